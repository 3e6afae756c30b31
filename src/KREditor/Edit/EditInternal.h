#pragma once
#include <algorithm>
#include <string_view>
#include <vector>

#include "CString.h"

struct tagOPERAND_INFO;
class CContact;
class CContactMemZone;
class CKRMXDoc;
class CKRMXView;
class CTCoupler;

// Helpers shared by the editing sources of the editor object.
namespace kr::edit {

// The first cell of the element that the cell at x belongs to.
int ElementStart(const CContactMemZone* row, int x);

// Shows a message of the editor's string table; the box's answer.
int ShowMessage(UINT id, UINT type);
// An edit the position refuses: its message, with the stop sign.
void Stop(UINT id);
// The editor object of the view's program; null without one.
CTCoupler* CouplerOf(CKRMXView* view);

// The first and last rows of the ladder blocks around rows first..last; a
// row whose block is not found stands for itself.
void BlockRows(CTCoupler* editor, CKRMXDoc* doc, int first, int last, int& blockFirst, int& blockLast);
// Marks statements first..last for conversion.
void MarkModified(CKRMXDoc* doc, int first, int last);
// The download-after-conversion question of edits that remove converted
// code: false when the user keeps the setting and the edit stops.
bool AskDownloadAfterConversion(CTCoupler* editor, CKRMXDoc* doc, CKRMXView* view);
// A calculation cell gives its number back to the document, or draws a new
// one: a number names one cell only.
void ReleaseCalcNumber(CKRMXDoc* doc, CContact* cell);
void DrawCalcNumber(CKRMXDoc* doc, CContact* cell);
// Vertical lines that crossed the top or bottom edge of a cleared rectangle
// lose their half outside it; the rows that lost one are marked for conversion.
void CutLinesAcrossEdges(CTCoupler* editor, CKRMXDoc* doc, int r1, int r2, int c1, int c2);
// The rows a rectangle cleared over rows r1..r2 may change: the blocks from
// the row above it to the row below it.
void EdgeRows(CTCoupler* editor, CKRMXDoc* doc, int r1, int r2, int& first, int& last);

} // namespace kr::edit
