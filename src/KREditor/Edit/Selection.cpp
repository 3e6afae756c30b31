// The cursor's walk between element heads, the selection's moving end and
// the question before block operations.
#include <algorithm>

#include "EditInternal.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Coupler/TCoupler.h"
#include "MessageBox.h"

namespace {

// Where Tab stops: the cells an element starts in.
bool IsTabStop(int s) { return (s >= SymbolContact && s <= SymbolBox) || s == SymbolCompare || s == SymbolOutBox; }

// Outcome of examining one cursor position: None lets the walk go on, Here ends it with a redraw,
// Rest ends it without one.
enum class WalkStop {
    None,
    Here,
    Rest
};

// Whether the cursor stops at its column of its row.
WalkStop Examine(CTCoupler* editor, CKRMXView* view)
{
    const int row = view->m_CursorRow;
    if (row < 0 || row >= editor->GetContactMemZoneSize(static_cast<CView*>(view)))
        return WalkStop::Rest;
    // Column 0 belongs to the statement itself, not to a cell, so it is a stop only when the
    // statement's key string is not empty.
    if (view->m_CursorColumn == 0) {
        CContactMemZone* statement = editor->GetContactMemZone(static_cast<CView*>(view), row);
        return statement && !statement->GetKeyString().IsEmpty() ? WalkStop::Here : WalkStop::None;
    }
    CContact* cell = editor->GetContact(static_cast<CView*>(view), row, view->m_CursorColumn);
    // A position without a cell ends the walk at once, leaving the cursor where it is.
    if (!cell)
        return WalkStop::Rest;
    return IsTabStop(cell->GetLadderSymbol()) ? WalkStop::Here : WalkStop::None;
}

} // namespace

// Moves the view's own cursor step by step, so wherever the loop returns is the new position.
// Columns run from 0 up to and including the column count.
void CTCoupler::MoveCursorToNextSymbol(CKRMXView* view)
{
    if (!view)
        return;
    const int columns = GetColumns(static_cast<CView*>(view));
    const int lastRow = GetContactMemZoneSize(static_cast<CView*>(view)) - 1;
    for (;;) {
        ++view->m_CursorColumn;
        // With 10 columns, row 3 column 10 is followed by row 4 column 0. The last row has no
        // successor, so there the cursor is held at the last column.
        if (view->m_CursorColumn > columns) {
            if (view->m_CursorRow >= lastRow) {
                view->m_CursorColumn = columns;
                return;
            }
            ++view->m_CursorRow;
            view->m_CursorColumn = 0;
        }
        switch (Examine(this, view)) {
        case WalkStop::Here: view->Invalidate(TRUE); return;
        case WalkStop::Rest: return;
        case WalkStop::None: break;
        }
    }
}

void CTCoupler::MoveCursorToPrevSymbol(CKRMXView* view)
{
    if (!view)
        return;
    const int columns = GetColumns(static_cast<CView*>(view));
    for (;;) {
        --view->m_CursorColumn;
        // The wrap runs backwards here: row 4 column 0 is followed by the last column of row 3.
        // Nothing precedes row 0 column 0, so the cursor is held there.
        if (view->m_CursorColumn < 0) {
            if (view->m_CursorRow <= 0) {
                view->m_CursorColumn = 0;
                view->m_CursorRow = 0;
                return;
            }
            --view->m_CursorRow;
            view->m_CursorColumn = columns;
        }
        switch (Examine(this, view)) {
        case WalkStop::Here: view->Invalidate(TRUE); return;
        case WalkStop::Rest: return;
        case WalkStop::None: break;
        }
    }
}

void CTCoupler::SetEndPoint(CView* v, int, int delta)
{
    auto* view = dynamic_cast<CKRMXView*>(v);
    if (!view)
        return;
    const int row = view->m_CursorRow + delta;
    if (row < 0)
        return;
    // The rows are stored in ascending order whichever way the selection grows. With the anchor at
    // 5, a moving end at 7 gives 5 to 7, and one at 3 gives 3 to 5.
    if (row >= view->m_DragAnchorRow) {
        view->m_SelectEndRow = row;
        view->m_SelectStartRow = view->m_DragAnchorRow;
    } else {
        view->m_SelectStartRow = row;
        view->m_SelectEndRow = view->m_DragAnchorRow;
    }
    const int n = GetContactMemZoneSize(v);
    if (view->m_SelectEndRow >= n)
        view->m_SelectEndRow = n - 1;
    // The moving end is not negative at this point, so only a negative anchor can bring the start
    // below 0.
    if (view->m_SelectStartRow < 0)
        view->m_SelectStartRow = 0;
    if (view->m_SelectAll) {
        CKRMXDoc* doc = view->GetDocument();
        if (CContactMemZone* end = GetContactMemZone(v, view->m_SelectEndRow))
            view->m_SelectEndColumn = end->GetSize();
        kr::edit::BlockRows(this, doc, view->m_SelectStartRow, view->m_SelectEndRow, view->m_SelectStartRow,
                            view->m_SelectEndRow);
    }
}

// Resets the selection only; the cursor and the drag anchor keep their values, and no redraw is
// requested.
void CTCoupler::ClearSelectionFlags(CKRMXView* view)
{
    if (!view)
        return;
    view->m_SelectActive = 0;
    view->m_SelectAll = 0;
    view->m_SelectStartColumn = 0;
    view->m_SelectStartRow = 0;
    view->m_SelectEndColumn = 0;
    view->m_SelectEndRow = 0;
}

// Returns 1 at the first modified statement; an empty program gives 0.
int CTCoupler::IsNotConverted(CView* view)
{
    const int n = GetContactMemZoneSize(view);
    for (int i = 0; i < n; ++i)
        if (CContactMemZone* statement = GetContactMemZone(view, i); statement && statement->IsModified())
            return 1;
    return 0;
}

// A nonzero application setting answers yes without asking, and it is tested before the range of
// kind.
int CTCoupler::IsQueryBlockOperation(int kind)
{
    auto* app = GetKRMXApp();
    if (app && app->m_QueryBlockOperation != 0)
        return 1;
    if (kind < 1 || kind > 3)
        return 0;
    // Kinds 1 to 3 select messages 1408 to 1410, so kind 2 asks with 1409. Any answer but Yes
    // gives 0.
    return kr::edit::ShowMessage(static_cast<UINT>(1407 + kind), MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}
