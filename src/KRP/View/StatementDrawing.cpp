#include "StatementDrawing.h"

#include "KREditor/Model/ContactMemZone.h"

namespace kr::view {

// The statement drawing of the editor library comes with its element and
// box drawing; until then a statement only takes its place in the rows.
void DrawStatement(CDC*, CContactMemZone* statement, CKRMXView*, DWORD y, int, int)
{
    if (statement)
        statement->SetTopPosition(y);
}

int CommentBlockHeight(CContactMemZone*, CKRMXView*) { return 0; }

} // namespace kr::view
