// Deleting in the ladder: elements, lines and selected rectangles inside the
// rows, and whole rows, with the steps of a running controller's program
// when its changes are sent after conversion.
#include <algorithm>
#include <cstdlib>

#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"
#include "UndoScope.h"

namespace {

constexpr const char* kTag = "EDR_Delete";

// Gives 0 when there is no application object. The deletions compare the result with 1: in that
// mode a cleared cell is left holding a plain line, otherwise it is left empty.
int InputMode()
{
    CKRMXApp* app = GetKRMXApp();
    return app ? app->m_InsertMode : 0;
}

// Recognises END only as a one-cell element with exactly that operand. A null cell counts as not
// END, so callers can pass the result of GetContact unchecked.
bool IsEndInstruction(const CContact* cell)
{
    return cell && cell->GetLadderSymbol() == SymbolOneCell && cell->GetOperand() == "END";
}

// True when the cell belongs to the element on its left, which is how the callers find the extent
// of a box or compare contact wider than one cell. A missing cell ends the element.
bool ContinuesLeft(CTCoupler* editor, CKRMXDoc* doc, int row, int column)
{
    CContact* cell = editor->GetContact(doc, row, column);
    return cell && cell->IsContinueToLeft();
}

// Clears a cell; true when it held something. An empty cell is left as it
// is: clearing it would still rewrite what it keeps besides its element.
bool ClearCell(CContact* cell)
{
    if (cell->GetLadderSymbol() == SymbolNone)
        return false;
    cell->Clear();
    return true;
}

// A row holding a continuation mark is one band of a wrapped rung: alone it
// would leave the other half of its pair behind.
bool HoldsContinuationMark(const CContactMemZone* row)
{
    for (const CContact* cell : *row)
        if (cell->GetLadderSymbol() == SymbolContinue || cell->GetLadderSymbol() == SymbolContinueFirst)
            return true;
    return false;
}

} // namespace

// ---- inside the rows ----------------------------------------------------------------

void CTCoupler::DeleteElement(CKRMXView* view, int key)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || doc->IsEditLocked())
        return;
    int t = view->m_CursorColumn;
    // Key 8 is Backspace and takes the cell left of the cursor: at column 5 it deletes column 4.
    // At column 1 it stays there, since column 0 is the label and not a cell.
    if (key == 8 && t > 1)
        --t;
    const int row = view->m_CursorRow;
    const int n = GetContactMemZoneSize(doc);
    if (row < 0 || row >= n)
        return;
    int a = row;
    int b = row;
    // Widens a and b from the cursor row to the rows of its block. The undo record and the changed
    // mark both cover that range, although only the cursor row is edited.
    kr::edit::BlockRows(this, doc, row, row, a, b);

    // Column 0 has no contact cell, so the label is handled here through the key string of the
    // row, and the cursor is not moved afterwards.
    if (t == 0) {
        CContactMemZone* statement = GetContactMemZone(doc, row);
        if (statement->GetKeyString().IsEmpty())
            return;
        DrawSearchOrder(view, 0);
        CUndoScope undo(doc, this);
        if (!undo)
            return;
        undo->SetElementDelete(nullptr, view, 0, a, 0, b);
        kr::edit::MarkModified(doc, a, b);
        doc->SetModifiedFlag(1);
        statement->SetKeyString(CString());
        undo.Commit();
        return;
    }

    if (view->GetLadderViewKind() == 0 && row >= n - 1) {
        kr::edit::Stop(kEndStatement);
        return;
    }
    CContact* target = GetContact(doc, row, t);
    if (!target)
        return;
    if (IsEndInstruction(target)) {
        kr::edit::Stop(kEndInstruction);
        return;
    }
    if (CContact* first = GetContact(doc, row, 1); first && first->GetLadderSymbol() == SymbolRowContinue)
        return;
    const int columns = GetColumns(doc);
    int s = t;
    // Finds the full extent of the element, so that no part of it stays behind. For a box in
    // columns 3 to 5 with the cursor on 4, this loop steps back to 3 because cell 4 continues to
    // the left and cell 3 does not; the next loop goes on to 5 and stops because cell 6 does not
    // continue.
    while (s > 1 && ContinuesLeft(this, doc, row, s))
        --s;
    int e = t;
    while (e < columns && ContinuesLeft(this, doc, row, e + 1))
        ++e;

    // A cell already as the deletion leaves it changes nothing: the cursor
    // moves on without a record.
    const LadderSymbol left = InputMode() == 1 ? SymbolLine : SymbolNone;
    bool changes = false;
    for (int c = s; c <= e; ++c)
        if (CContact* cell = GetContact(doc, row, c); cell && cell->GetLadderSymbol() != left)
            changes = true;
    if (changes) {
        DrawSearchOrder(view, 0);
        CUndoScope undo(doc, this);
        if (!undo)
            return;
        // The record has to be made before the loop below, while the cells still hold what an undo
        // must bring back.
        undo->SetElementDelete(nullptr, view, s, a, e, b);
        for (int c = s; c <= e; ++c) {
            CContact* cell = GetContact(doc, row, c);
            if (!cell)
                break;
            // Has to come before Clear, while the cell still holds the element whose number is
            // being released.
            kr::edit::ReleaseCalcNumber(doc, cell);
            cell->Clear();
            cell->SetLadderSymbol(left);
        }
        kr::edit::MarkModified(doc, a, b);
        doc->SetModifiedFlag(1);
        undo.Commit();
    }
    // Reached whether or not a cell changed, so repeated presses walk along the row: to the left
    // for Backspace, to the right for any other key.
    view->MoveCursor(key == 8 ? 0 : 1, 1);
}

// Removes the vertical line in the cursor column over count row boundaries, from the cursor row
// down. A line between two rows is stored twice, as kLineDown in the upper cell and kLineUp in the
// lower one, and both halves have to be cleared together.
void CTCoupler::DeleteVerticalLines(CView* v, int count)
{
    KR_TRACE(kTag);
    auto* view = dynamic_cast<CKRMXView*>(v);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || doc->IsEditLocked() || view->GetLadderViewKind() == 1 || count < 1)
        return;
    const int R = view->m_CursorRow;
    const int x = view->m_CursorColumn;
    // The lowest row touched is R + count, and it must lie above the last row. With 10 rows and
    // the cursor on row 6, a count of 2 reaches row 8 and is accepted, while 3 reaches row 9 and
    // is refused.
    if (R < 0 || R + count >= GetContactMemZoneSize(doc) - 1)
        return;
    bool any = false;
    // Checks every pair before anything is changed, which is why the second loop can use the cells
    // without testing them. One half of a line is enough to count as something to delete.
    for (int i = 0; i < count; ++i) {
        CContact* upper = GetContact(doc, R + i, x);
        CContact* lower = GetContact(doc, R + i + 1, x);
        if (!upper || !lower)
            return;
        if ((upper->GetBranch() & kLineDown) || (lower->GetBranch() & kLineUp))
            any = true;
    }
    if (!any)
        return;
    int first = R;
    int last = R + count;
    int unused = 0;
    // The record must reach from the top of the block holding the first row to the bottom of the
    // block holding the last, so each call keeps one bound and drops the other into unused.
    kr::edit::BlockRows(this, doc, R, R, first, unused);
    kr::edit::BlockRows(this, doc, R + count, R + count, unused, last);
    CUndoScope undo(doc, this);
    if (!undo)
        return;
    undo->SetElementChange(nullptr, view, x, first, x, last);
    int covered = -1;
    for (int i = 0; i < count; ++i) {
        const int r = R + i;
        // Marks each block once, on meeting its first row. If that block ends at row 6, covered
        // becomes 6 and the rows up to 6 skip the lookup, which therefore runs before any line of
        // that block is cut.
        if (r > covered) {
            int a = r;
            int b = r;
            kr::edit::BlockRows(this, doc, r, r, a, b);
            kr::edit::MarkModified(doc, a, b);
            covered = b;
        }
        CContact* upper = GetContact(doc, r, x);
        CContact* lower = GetContact(doc, r + 1, x);
        upper->SetBranch(upper->GetBranch() & ~kLineDown);
        lower->SetBranch(lower->GetBranch() & ~kLineUp);
    }
    doc->SetModifiedFlag(1);
    undo.Commit();
}

// Clears count columns from the cursor to the right, together with the remaining cells of any
// element they touch. Returns 1 when something was removed and 0 when the call was refused or the
// cells were already empty.
int CTCoupler::DeleteHorizontalLines(CView* v, int count)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    auto* view = dynamic_cast<CKRMXView*>(v);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || doc->IsEditLocked())
        return 0;
    const int R = view->m_CursorRow;
    const int x = view->m_CursorColumn;
    const int n = GetContactMemZoneSize(doc);
    if (view->GetLadderViewKind() == 0 && R >= n - 1) {
        kr::edit::Stop(kEndStatement);
        return 0;
    }
    if (R < 0 || R >= n || x < 1)
        return 0;
    int a = R;
    int b = R;
    kr::edit::BlockRows(this, doc, R, R, a, b);
    CUndoScope undo(doc, this);
    if (!undo)
        return 0;
    // Reaches to the end of the row and not just over count columns, because an element that
    // starts inside the range can extend beyond it.
    undo->SetElementChange(nullptr, view, x, a, GetContactMemZone(doc, a)->GetSize(), b);
    const int columns = GetColumns(doc);
    bool deleted = false;
    for (int i = 0; i < count && x + i <= columns; ++i) {
        CContact* target = GetContact(doc, R, x + i);
        if (!target)
            break;
        // Walks left from the target to clear the head and middle cells of a box or compare
        // contact that the target is part of. A SymbolCompareLast cell ends the walk, since it
        // closes a different element that stands before the target.
        for (int c = x + i - 1; c >= 1; --c) {
            CContact* cell = GetContact(doc, R, c);
            const int s = cell->GetLadderSymbol();
            if (s == SymbolBox || s == SymbolBoxMiddle || s == SymbolCompare || s == SymbolCompareMiddle) {
                deleted |= ClearCell(cell);
                continue;
            }
            if (!cell->IsContinueToLeft() || s == SymbolCompareLast)
                break;
        }
        // The |= matters here: ClearCell runs even when deleted is already true, which a
        // short-circuiting || would prevent.
        deleted |= ClearCell(target);
        for (int c = x + i + 1; c <= columns; ++c) {
            CContact* cell = GetContact(doc, R, c);
            if (!cell || !cell->IsContinueToLeft())
                break;
            deleted |= ClearCell(cell);
        }
    }
    // Leaves before the block is marked, the document flagged and the record committed, so a
    // deletion over empty cells does not count as a change.
    if (!deleted)
        return 0;
    kr::edit::MarkModified(doc, a, b);
    doc->SetModifiedFlag(1);
    undo.Commit();
    return 1;
}

// Empties the selected rectangle without removing rows. The corners may have been dragged in any
// direction, so they are sorted first. The whole rectangle is checked before the first cell is
// cleared: one END or one row continuation in it refuses everything.
void CTCoupler::DeleteBlock(CKRMXView* view)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || doc->IsEditLocked())
        return;
    if (view->GetLadderViewKind() != 0)
        DrawSearchOrder(view, 0);
    const int r1 = std::min(view->m_SelectStartRow, view->m_SelectEndRow);
    const int r2 = std::max(view->m_SelectStartRow, view->m_SelectEndRow);
    const int c1 = std::min(view->m_SelectStartColumn, view->m_SelectEndColumn);
    const int c2 = std::max(view->m_SelectStartColumn, view->m_SelectEndColumn);
    const int n = GetContactMemZoneSize(doc);
    if (r1 < 0 || r2 >= n - 1) {
        kr::edit::Stop(kEndInstruction);
        view->Invalidate(TRUE);
        return;
    }
    for (int r = r1; r <= r2; ++r) {
        if (CContact* first = GetContact(doc, r, 1); first && first->GetLadderSymbol() == SymbolRowContinue) {
            kr::edit::Stop(kBoxPosition);
            return;
        }
        // Starts at column 1 even if the selection includes column 0, because the label column has
        // no contact cell to test.
        for (int c = std::max(c1, 1); c <= c2; ++c)
            if (IsEndInstruction(GetContact(doc, r, c))) {
                kr::edit::Stop(kEndInstruction);
                return;
            }
    }
    int first = r1;
    int last = r2;
    kr::edit::BlockRows(this, doc, r1, r2, first, last);
    int keptFirst = first;
    int keptLast = last;
    // The record takes in more than the block when needed, because CutLinesAcrossEdges below also
    // changes cells in rows next to the rectangle. Only first to last are marked as changed.
    kr::edit::EdgeRows(this, doc, r1, r2, keptFirst, keptLast);
    CUndoScope undo(doc, this);
    if (!undo)
        return;
    undo->SetElementDelete(nullptr, view, c1, keptFirst, c2, keptLast);
    kr::edit::MarkModified(doc, first, last);
    const bool insert = InputMode() == 1;
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            if (c == 0) {
                GetContactMemZone(doc, r)->SetKeyString(CString());
                continue;
            }
            CContact* cell = GetContact(doc, r, c);
            if (!cell)
                break;
            cell->Clear();
            // Column 1 must keep its left rail bit, or the row would lose its connection to the
            // rail. In the other columns all vertical lines go.
            cell->SetBranch(c == 1 ? kLeftRail : 0);
            if (insert)
                cell->SetLadderSymbol(SymbolLine);
        }
    }
    // Clearing a cell removes only its own half of a vertical line. This removes the halves left
    // in the rows above and below the rectangle, and so has to follow the loop.
    kr::edit::CutLinesAcrossEdges(this, doc, r1, r2, c1, c2);
    doc->SetModifiedFlag(1);
    undo.Commit();
}

// ---- whole rows ---------------------------------------------------------------------

int CTCoupler::GetDeletionStep(CKRMXView* view, int& first, int& end)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || !QueryDownloadingAfterConversion(doc))
        return 6;
    const int s1 = std::min(view->m_SelectStartRow, view->m_SelectEndRow);
    const int s2 = std::max(view->m_SelectStartRow, view->m_SelectEndRow);
    int modified = 0;
    int rows = 0;
    // A missing row counts as modified, so it never contributes steps to the range.
    for (int r = s1; r <= s2; ++r, ++rows)
        if (CContactMemZone* s = GetContactMemZone(doc, r); !s || s->IsModified())
            ++modified;
    // When every selected row has changed since conversion, none of them has valid steps to remove
    // from the controller, and the deletion stays local without a question.
    if (modified == rows) {
        first = -1;
        return 6;
    }
    // With changed and unchanged rows mixed, the steps cannot be sent as one consistent range. The
    // user either gives up the deletion or goes on with downloading after conversion switched off,
    // which is why callers query that state again before sending.
    if (modified > 0) {
        if (kr::edit::ShowMessage(1417, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 7;
        Binding().ResetDownloadingAfterConversion(doc);
        view->m_StatusRefresh = 1;
    }
    first = -1;
    int steps = 0;
    for (int r = s1; r <= s2; ++r) {
        CContactMemZone* s = GetContactMemZone(doc, r);
        if (!s || s->IsModified())
            continue;
        if (first < 0 && s->GetStep() >= 0)
            first = s->GetStep();
        // Adds up the steps of the unchanged rows. Two rows at steps 10 and 13 that occupy 3 and 4
        // steps give first = 10 and end = 17, one past the last step removed.
        steps += s->GetOccupation();
    }
    end = first + steps;
    return 6;
}

namespace {

// Removes steps first..end from the running controller before the rows go
// locally, so that the two never disagree: false, after telling the user,
// when the controller did not take the change (the rows then stay).
bool SendDeletion(CTCoupler* editor, CKRMXView* view, int first, int end)
{
    using namespace kr::edit::ids;

    // Starts as false, so a download that returns without setting it is treated as not done.
    bool written = false;
    editor->DownloadDuringRun(view, first, end, first, &written);
    if (!written)
        kr::edit::ShowMessage(kControllerUnchanged, MB_ICONSTOP);
    return written;
}

} // namespace

// Deletes the cursor row and keeps a copy of it in the line buffer. The order matters: the
// controller is changed first, then the undo record is made, the copy taken, the neighbours' lines
// trimmed, and only then is the row removed.
void CTCoupler::DeleteLine(CKRMXView* view, CKRMXDoc* doc, int)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app || !view || !doc || doc->IsEditLocked() || !IsQueryBlockOperation(2))
        return;
    const int R = view->m_CursorRow;
    const int n = GetContactMemZoneSize(doc);
    if (view->GetLadderViewKind() == 0 && R >= n - 1) {
        kr::edit::Stop(kEndStatement);
        return;
    }
    CContact* firstCell = GetContact(doc, R, 1);
    if (!firstCell || firstCell->GetLadderSymbol() == SymbolRowContinue)
        return;
    CContactMemZone* statement = GetContactMemZone(doc, R);
    if (HoldsContinuationMark(statement)) {
        kr::edit::Stop(kBadPosition);
        return;
    }
    int a = R;
    int b = R;
    const bool found = AnalyzeLadderBlock(doc, a, b, 0) == 0;
    // Without a whole block the range falls back to the single row. The found flag then prevents
    // both the sending to the controller and the marking of a block.
    if (!found)
        a = b = R;
    // Steps are sent only when the row is an unchanged block of its own. Taking one row out of a
    // larger block alters the logic of the rows that remain, so that block is marked as changed
    // instead.
    const bool online = QueryDownloadingAfterConversion(doc) && found && a == R && b == R && !statement->IsModified();
    DrawSearchOrder(view, 0);
    int firstStep = -1;
    int endStep = -1;
    if (online) {
        // GetDeletionStep reads its rows from the selection, so the selection is set to this one
        // row for the call and put back afterwards, also when the deletion is then abandoned.
        const int saved[2] = {view->m_SelectStartRow, view->m_SelectEndRow};
        view->m_SelectStartRow = view->m_SelectEndRow = R;
        const int go = GetDeletionStep(view, firstStep, endStep);
        view->m_SelectStartRow = saved[0];
        view->m_SelectEndRow = saved[1];
        if (go == 7)
            return;
        if (firstStep >= 0 && !SendDeletion(this, view, firstStep, endStep))
            return;
    }

    // The rows next to it lose the halves of lines that end in the row: they
    // are kept too, also when the row's block is not whole.
    const int keptFirst = R > 0 ? std::min(a, R - 1) : a;
    // The last row is never included. With 10 rows, deleting row 4 as its own block keeps rows 3
    // to 5, while deleting row 8 keeps 7 and 8, because row 9 is the last.
    const int keptLast = R + 1 < n - 1 ? std::max(b, R + 1) : b;
    CUndoScope undo(doc, this);
    if (!undo)
        return;
    undo->SetLineDelete(doc, view, keptFirst, keptLast, 1);
    if (found)
        kr::edit::MarkModified(doc, a, b);
    // A duplicate is stored because the row itself is about to be removed, and it is taken before
    // the lines around the row are trimmed.
    app->SetLineBuffer(statement->DupContactMemZone(-1));
    AddComment2CutBuffer(doc, statement);
    // Lines that end or start in the row go with it; lines through it stay.
    const int columns = GetColumns(doc);
    // Starts at column 2, as column 1 carries the left rail. A cell with only kLineUp is the lower
    // end of a line, so the cell above loses its kLineDown; only kLineDown is the mirrored case.
    // With both bits set, the halves above and below meet once the row is gone and form a joined
    // line again.
    for (int c = 2; c <= columns; ++c) {
        CContact* cell = GetContact(doc, R, c);
        if (!cell)
            break;
        const UINT bits = cell->GetBranch();
        if (R > 0 && (bits & kLineUp) && !(bits & kLineDown))
            if (CContact* above = GetContact(doc, R - 1, c))
                above->SetBranch(above->GetBranch() & ~kLineDown);
        if (R + 1 < n - 1 && (bits & kLineDown) && !(bits & kLineUp))
            if (CContact* below = GetContact(doc, R + 1, c))
                below->SetBranch(below->GetBranch() & ~kLineUp);
    }
    // DeleteStatements is given only a count, so the cursor row tells it where to start.
    view->m_CursorRow = R;
    view->DeleteStatements(1);
    view->m_SelectActive = 0;
    doc->SetModifiedFlag(1);
    // Steps are renumbered only when the row stood alone. A larger block has just been marked as
    // changed.
    if (a == b)
        RenumSteps(view);
    undo.Commit();
    if (view->m_CursorRow >= GetContactMemZoneSize(doc))
        view->m_CursorRow = std::max(0, view->m_CursorRow - 1);
}

// Deletes all selected rows. The last row of the document cannot be part of the selection. Both
// the user's refusal and a failed transfer to the controller return before the undo record, with
// the rows still in place.
void CTCoupler::DeleteLines(CKRMXView* view, CKRMXDoc* doc)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    if (!view || !doc || doc->IsEditLocked())
        return;
    const int s1 = std::min(view->m_SelectStartRow, view->m_SelectEndRow);
    const int s2 = std::max(view->m_SelectStartRow, view->m_SelectEndRow);
    const int n = GetContactMemZoneSize(doc);
    if (s1 < 0 || s2 >= n - 1) {
        kr::edit::Stop(kEndStatement);
        view->Invalidate(TRUE);
        return;
    }
    if (!IsQueryBlockOperation(2))
        return;
    DrawSearchOrder(view, 0);
    view->m_CursorRow = s1;
    int firstStep = -1;
    int endStep = -1;
    if (GetDeletionStep(view, firstStep, endStep) == 7)
        return;
    // The state is queried again because GetDeletionStep may have reset it after the user's
    // answer. In that case the rows are deleted only locally.
    if (QueryDownloadingAfterConversion(doc) && firstStep >= 0 && !SendDeletion(this, view, firstStep, endStep))
        return;
    CUndoScope undo(doc, this);
    if (!undo)
        return;
    undo->SetLineDelete(nullptr, view, s1, s2, -1);
    view->DeleteStatements(s2 - s1 + 1);
    view->m_SelectActive = 0;
    view->m_SelectAll = 0;
    doc->SetModifiedFlag(1);
    RenumSteps(view);
    undo.Commit();
    if (view->m_CursorRow >= GetContactMemZoneSize(doc))
        view->m_CursorRow = std::max(0, GetContactMemZoneSize(doc) - 1);
}

// Deletes the whole block around the cursor after asking the user. The block is made the selection
// first, because GetDeletionStep takes its rows from there.
void CTCoupler::DeleteLadderBlock(CKRMXView* view, CKRMXDoc* doc)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    if (!view || !doc || doc->IsEditLocked())
        return;
    DrawSearchOrder(view, 0);
    view->Invalidate(TRUE);
    const int R = view->m_CursorRow;
    const int n = GetContactMemZoneSize(doc);
    if (R < 0 || R >= n - 1) {
        kr::edit::Stop(kBadPosition);
        return;
    }
    if (kr::edit::ShowMessage(kDeleteQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SearchResultClear(doc, view);
    CContact* firstCell = GetContact(doc, R, 1);
    if (!firstCell || firstCell->GetLadderSymbol() == SymbolRowContinue)
        return;
    int a = R;
    int b = R;
    kr::edit::BlockRows(this, doc, R, R, a, b);
    // Both bounds are inclusive: rows 3 to 5 make a count of 3.
    const int count = b - a + 1;
    view->m_SelectStartRow = a;
    view->m_SelectEndRow = b;
    int firstStep = -1;
    int endStep = -1;
    if (GetDeletionStep(view, firstStep, endStep) == 7)
        return;
    if (QueryDownloadingAfterConversion(doc) && firstStep >= 0 && !SendDeletion(this, view, firstStep, endStep))
        return;
    // The cursor may stand anywhere in the block, but the deletion has to begin at its first row.
    view->m_CursorRow = a;
    CUndoScope undo(doc, this);
    if (!undo)
        return;
    undo->SetLineDelete(doc, view, a, b, count);
    view->DeleteStatements(count);
    doc->SetModifiedFlag(1);
    ClearSelectionFlags(view);
    RenumSteps(view);
    undo.Commit();
    if (view->m_CursorRow >= GetContactMemZoneSize(doc))
        view->m_CursorRow = std::max(0, view->m_CursorRow - count);
}

namespace {

// Clears the elements of cells from..to (0-based) of the cursor row as the
// two cursor deletions do; whether anything was there.
bool ClearCells(CTCoupler* editor, CKRMXView* view, CKRMXDoc* doc, int from, int to)
{
    CContactMemZoneArray* rows = editor->GetContactMemZoneArray(doc);
    CContactMemZone* row = rows->GetAt(view->m_CursorRow);
    bool any = false;
    // The limits are clamped to the row at both ends, so a range wider than the row is harmless.
    // Cells are indexed from 0 here, while cursor columns count from 1.
    for (int i = std::max(from, 0); i <= to && i < row->GetSize(); ++i) {
        if (row->GetAt(i)->GetLadderSymbol() == SymbolNone)
            continue;
        any = true;
        editor->ClearContact(rows, CPoint(i, view->m_CursorRow));
    }
    return any;
}

} // namespace

// Shared body of the two cursor deletions. Column 0, the last row and a row continuation are
// refused with a message, while a locked document or a view of kind 1 is ignored silently.
static void DeleteOnSide(CTCoupler* editor, CKRMXView* view, CKRMXDoc* doc, bool fromCursor)
{
    using namespace kr::edit::ids;

    if (!view || !doc || doc->IsEditLocked() || view->GetLadderViewKind() == 1)
        return;
    const int R = view->m_CursorRow;
    const int x = view->m_CursorColumn;
    const int n = editor->GetContactMemZoneSize(doc);
    CContact* firstCell = editor->GetContact(doc, R, 1);
    if (R < 0 || R >= n - 1 || x == 0 || !firstCell || firstCell->GetLadderSymbol() == SymbolRowContinue) {
        kr::edit::Stop(kBadPosition);
        return;
    }
    CUndoScope undo(doc, editor);
    if (!undo)
        return;
    // The block has to be recorded before ClearCells runs, although it is not yet known whether
    // there is anything to clear. If nothing was, the function returns without committing.
    editor->AddLadderBlockToUndoBuffer(view, 0);
    const int columns = editor->GetColumns(doc);
    // Both directions include the cursor cell. With the cursor in column 4 of 11, deleting from
    // the cursor clears indexes 3 to 10, and deleting up to it clears 0 to 3.
    if (!(fromCursor ? ClearCells(editor, view, doc, x - 1, columns - 1) : ClearCells(editor, view, doc, 0, x - 1)))
        return;
    int a = R;
    int b = R;
    kr::edit::BlockRows(editor, doc, R, R, a, b);
    kr::edit::MarkModified(doc, a, b);
    doc->SetModifiedFlag(1);
    undo.Commit();
}

void CTCoupler::DeleteFromCursor(CKRMXView* view, CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    DeleteOnSide(this, view, doc, true);
}

void CTCoupler::DeleteUntilCursor(CKRMXView* view, CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    DeleteOnSide(this, view, doc, false);
}

// Removes the vertical line in the cursor column from the cursor row down to the end of the block.
// Lines higher up in the block stay, but the whole block is marked as changed.
void CTCoupler::DeleteVerticalLineInBlock(CKRMXView* view, CKRMXDoc* doc)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    if (!view || !doc || doc->IsEditLocked() || view->GetLadderViewKind() == 1)
        return;
    const int R = view->m_CursorRow;
    const int x = view->m_CursorColumn;
    const int n = GetContactMemZoneSize(doc);
    // Column 1 is refused along with column 0, because its branch bits hold the left rail.
    if (R < 0 || R >= n - 1 || x <= 1) {
        kr::edit::Stop(kBadPosition);
        return;
    }
    int a = R;
    int b = R;
    if (AnalyzeLadderBlock(doc, a, b, 0) != 0)
        return;
    bool any = false;
    // Stops before row b, since a line going down from the block's last row would lead out of it.
    // In a block of rows 2 to 5 with the cursor on 3, the boundaries 3-4 and 4-5 are looked at.
    for (int r = R; r < b; ++r)
        if (CContact* cell = GetContact(doc, r, x); cell && (cell->GetBranch() & kLineDown))
            any = true;
    if (!any)
        return;
    CUndoScope undo(doc, this);
    if (!undo)
        return;
    AddLadderBlockToUndoBuffer(view, 0);
    for (int r = R; r < b; ++r) {
        CContact* cell = GetContact(doc, r, x);
        if (!cell || !(cell->GetBranch() & kLineDown))
            continue;
        // Clears the upper half here and the matching kLineUp below, so that no row keeps half a
        // line. Rows without a line in this column are skipped, and gaps do not end the loop.
        cell->SetBranch(cell->GetBranch() & ~kLineDown);
        if (CContact* below = GetContact(doc, r + 1, x))
            below->SetBranch(below->GetBranch() & ~kLineUp);
    }
    kr::edit::MarkModified(doc, a, b);
    doc->SetModifiedFlag(1);
    undo.Commit();
}
