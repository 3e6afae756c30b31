#pragma once
#include <QString>

#include "CString.h"
#include "KREditor/KREditorExport.h"

class CKRMXView;
class QLineEdit;
class QWidget;

namespace kr {
namespace replace {
struct CellPlace;
} // namespace replace

// A text of the editor's string table for the screen.
QString EditorText(UINT id);
// What a field holds, in the texts' encoding.
CString FieldText(const QLineEdit* field);
// A field's entry refused: the message says what to type, then the field
// has the focus with its text selected for the correction.
void RefuseEntry(QLineEdit* field, const QString& message);
// Keeps the text of the edit within a number of GBK bytes, the unit of every
// length of the system: a character that would pass the limit is not taken.
KREDITOR_API void LimitGbkBytes(QLineEdit* edit, int bytes);
// Moves a window of the view's beside an element's cell (client
// coordinates of the view), under its row or above it, so that the window
// never hides what it points at.
KREDITOR_API void MoveBeside(QWidget* window, CKRMXView* view, const replace::CellPlace& place);
// The same for a search window beside the hit it shows: the element at the
// view's cursor.
void MoveBesideTheHit(QWidget* window, CKRMXView* view);
// Where the tests and the user look at what a dialog shows.
KREDITOR_API bool SaveScreenshot(QWidget* widget, const CString& path);

} // namespace kr
