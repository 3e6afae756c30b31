#pragma once
#include "Canvas.h"

class CContactMemZone;
class CKRMXView;

// The statements draw themselves through the editor library; the view
// decides only which of them, where and which columns.
namespace kr::view {

// Draws the statement with its comment block from y, columns from .. to,
// and records the top of its row as the statement's top position.
void DrawStatement(CDC* dc, CContactMemZone* statement, CKRMXView* view, DWORD y, int fromColumn, int toColumn);
// The height of the statement's comment block above its row; 0 when none
// is shown.
int CommentBlockHeight(CContactMemZone* statement, CKRMXView* view);

} // namespace kr::view
