#pragma once
#include <QString>

#include "CString.h"
#include "KREditor/KREditorExport.h"

class QLineEdit;
class QWidget;

namespace kr {

// A text of the editor's string table for the screen.
QString EditorText(UINT id);
// A field's entry refused: the message says what to type, then the field
// has the focus with its text selected for the correction.
void RefuseEntry(QLineEdit* field, const QString& message);
// Keeps the text of the edit within a number of GBK bytes, the unit of every
// length of the system: a character that would pass the limit is not taken.
KREDITOR_API void LimitGbkBytes(QLineEdit* edit, int bytes);
// Where the tests and the user look at what a dialog shows.
KREDITOR_API bool SaveScreenshot(QWidget* widget, const CString& path);

} // namespace kr
