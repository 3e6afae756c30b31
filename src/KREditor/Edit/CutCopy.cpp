// Cut, copy and paste of cells and whole statements through the
// application's cut buffer and the clipboard, the line buffer of copy line
// and paste line, and the device comments that travel with the cells.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "ClipboardBlock.h"
#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/DownloadInfo.h"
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

constexpr const char* kTag = "EDR_CutCopy";

// Shows the error box for refusals of paste and copy line too, not just of cuts.
void RefuseCut(UINT id) { kr::edit::ShowMessage(id, MB_ICONERROR); }

} // namespace

namespace kr::edit {

// Widens a range of rows to the ladder blocks that hold its ends: the start comes from the block
// of the first row, the end from the block of the last. Where the analysis returns nonzero, that
// end stays at the row given. With blocks at rows 2-4 and 5-7, the range 3-5 becomes 2-7.
void BlockRows(CTCoupler* editor, CKRMXDoc* doc, int first, int last, int& blockFirst, int& blockLast)
{
    // AnalyzeLadderBlock writes its result into both arguments, so each end is looked up with
    // fresh copies and the unused half is dropped.
    int a = first;
    int b = first;
    blockFirst = editor->AnalyzeLadderBlock(doc, a, b, 0) == 0 ? a : first;
    a = last;
    b = last;
    blockLast = editor->AnalyzeLadderBlock(doc, a, b, 0) == 0 ? b : last;
}

// Flags rows for conversion. Both ends are clamped to the program, so callers may pass a range
// that reaches past it, and a range with last below first does nothing.
void MarkModified(CKRMXDoc* doc, int first, int last)
{
    for (int r = std::max(first, 0); r <= last && r < doc->GetContactMemZoneSize(); ++r)
        doc->GetContactMemZone(r)->SetModified(1);
}

// Returns true when there is nothing to ask or the user answers Yes. On false the caller has to
// give up, so it is called before the program is changed. A Yes also resets the state in the
// binding that raised the question.
bool AskDownloadAfterConversion(CTCoupler* editor, CKRMXDoc* doc, CKRMXView* view)
{
    using namespace kr::edit::ids;

    if (!editor->QueryDownloadingAfterConversion(doc))
        return true;
    if (ShowMessage(kDownloadAfterConversion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (CCustomDLL* binding = editor->GetCustomDLL())
        binding->ResetDownloadingAfterConversion(doc);
    view->m_StatusRefresh = 1;
    return true;
}

// Frees the number of an output box, which is stored as text in the cell. It must run before the
// cell is cleared or given a new text, as the number is read from there. Other symbols are passed
// over.
void ReleaseCalcNumber(CKRMXDoc* doc, CContact* cell)
{
    if (doc && cell->GetLadderSymbol() == SymbolOutBox)
        doc->SetCalcFlag(std::atoi(cell->GetSubString().GetString()), 0);
}

// Gives an output box a number of its own and flags it as taken, the counterpart of
// ReleaseCalcNumber. A negative number is still written as the text of the cell, but no flag is
// set for it.
void DrawCalcNumber(CKRMXDoc* doc, CContact* cell)
{
    const int number = doc->GetEmptyCalcNo();
    CString text;
    text.Format("%d", number);
    cell->SetSubString(text);
    if (number >= 0)
        doc->SetCalcFlag(number, 1);
}

// Removes the halves of vertical lines that the neighbouring rows still hold towards a cleared
// area. After clearing rows 3-4, columns 2-5, row 2 loses its kLineDown and row 5 its kLineUp in
// those columns. Column 1 is left out, as the loop starts at 2 at the earliest.
void CutLinesAcrossEdges(CTCoupler* editor, CKRMXDoc* doc, int r1, int r2, int c1, int c2)
{
    bool aboveCut = false;
    bool belowCut = false;
    for (int c = std::max(c1, 2); c <= c2; ++c) {
        if (CContact* above = r1 > 0 ? editor->GetContact(doc, r1 - 1, c) : nullptr;
            above && (above->GetBranch() & kLineDown)) {
            above->SetBranch(above->GetBranch() & ~kLineDown);
            aboveCut = true;
        }
        if (CContact* below = editor->GetContact(doc, r2 + 1, c); below && (below->GetBranch() & kLineUp)) {
            below->SetBranch(below->GetBranch() & ~kLineUp);
            belowCut = true;
        }
    }
    // A row that lost half a line is code of another shape now.
    int first = 0;
    int last = 0;
    // The block is looked up after the lines are gone, so the marked rows are those of the block
    // as it now stands.
    if (aboveCut) {
        BlockRows(editor, doc, r1 - 1, r1 - 1, first, last);
        MarkModified(doc, first, last);
    }
    if (belowCut) {
        BlockRows(editor, doc, r2 + 1, r2 + 1, first, last);
        MarkModified(doc, first, last);
    }
}

// Gives the rows that undo must keep for a cleared selection: the blocks of the selection and of
// the row on either side, since CutLinesAcrossEdges changes those rows as well. The neighbours are
// clamped: rows 0-2 of a ten-row program are looked up as 0-3.
void EdgeRows(CTCoupler* editor, CKRMXDoc* doc, int r1, int r2, int& first, int& last)
{
    const int n = doc->GetContactMemZoneSize();
    BlockRows(editor, doc, std::max(r1 - 1, 0), std::min(r2 + 1, n - 1), first, last);
}

} // namespace kr::edit

// Entry for the three block commands: kind 1 copies, 2 cuts and any other value pastes. The query
// can refuse the command before anything is touched.
void CTCoupler::CutBuffer(CView* v, int kind)
{
    KR_TRACE(kTag);
    auto* view = dynamic_cast<CKRMXView*>(v);
    if (!view || !IsQueryBlockOperation(kind))
        return;
    // Lives until the function returns, so it also covers the messages shown further down in
    // CutCopy and Paste.
    kr::CResourceModuleGuard resources(kr::kEditorModule);
    if (kind == 1 || kind == 2)
        CutCopy(view, kind);
    else
        Paste(view);
    view->Invalidate(TRUE);
}

// Works in a fixed order: empty the buffer, settle the range, test it, copy the cells, check the
// block, and only then change the program under undo. Copying is allowed in a document locked for
// editing, cutting is not.
void CTCoupler::CutCopy(CKRMXView* view, int kind)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!app || !doc || (kind == 2 && doc->IsEditLocked()))
        return;
    CCutBuffer& buffer = app->m_CutBuffer;
    // The buffer is emptied ahead of the range tests, so a command that stops there leaves nothing
    // to paste. Resetting the comment flag lets the first comment collected below record its
    // source document.
    buffer.RemoveAll();
    buffer.m_HasOutput = 0;
    buffer.m_HasContinuation = 0;
    buffer.SetCommentDoc(nullptr);
    buffer.SetCommentFlag(0);

    const int columns = GetColumns(doc);
    const bool selection = view->m_SelectActive != 0;
    const bool wholeLines = selection && view->m_SelectAll != 0;
    // Columns count from 1. Without a selection and with the cursor in column 0, c1 stays 0 and
    // the range test below ends the command.
    int r1 = view->m_CursorRow;
    int r2 = r1;
    int c1 = 0;
    int c2 = 0;
    if (selection) {
        // A selection may have been drawn upwards or to the left, so its start can lie behind its
        // end.
        r1 = std::min(view->m_SelectStartRow, view->m_SelectEndRow);
        r2 = std::max(view->m_SelectStartRow, view->m_SelectEndRow);
        c1 = std::max(1, std::min(view->m_SelectStartColumn, view->m_SelectEndColumn));
        c2 = std::max(view->m_SelectStartColumn, view->m_SelectEndColumn);
        if (wholeLines) {
            c1 = 1;
            c2 = columns;
        }
    } else if (view->m_CursorColumn != 0) {
        c1 = view->m_CursorColumn;
        // The cursor may stand on any cell of a wide element; step left to the cell where the
        // element begins.
        for (;;) {
            CContact* cell = GetContact(doc, r1, c1);
            if (!cell)
                return;
            if (c1 <= 1 || !cell->IsContinueToLeft())
                break;
            --c1;
        }
        c2 = view->m_CursorColumn;
        if (CContact* cell = GetContact(doc, r1, c2)) {
            // A compare contact takes three cells, so the end lies two cells after SymbolCompare
            // and one after SymbolCompareMiddle: with SymbolCompare in column 4, c2 becomes 6. For
            // a single element c2 serves just the test for emptiness; the copy loop finds the end
            // by itself.
            if (cell->GetLadderSymbol() == SymbolCompare)
                c2 += 2;
            else if (cell->GetLadderSymbol() == SymbolCompareMiddle)
                c2 += 1;
        }
        c2 = std::min(c2, columns);
    }
    const int rowCount = GetContactMemZoneSize(static_cast<CView*>(view));
    r2 = std::min(r2, rowCount - 1);
    if (c1 < 1 || r1 < 0 || r1 > r2)
        return;

    // A range without symbols or lines is not worth copying. The left rail alone does not count as
    // content, and with the cursor in column 1 no branch bits count at all.
    bool empty = true;
    for (int r = r1; r <= r2 && empty; ++r)
        for (int c = c1; c <= c2 && empty; ++c) {
            CContact* cell = GetContact(doc, r, c);
            if (!cell)
                continue;
            const UINT bits = cell->GetBranch();
            const bool bareBits = bits == 0 || bits == kLeftRail || view->m_CursorColumn == 1;
            if (cell->GetLadderSymbol() != SymbolNone || !bareBits)
                empty = false;
        }
    if (empty)
        return;
    // In this view the last row is the END statement, which can be neither cut nor copied.
    if (view->GetLadderViewKind() == 0 && r2 >= rowCount - 1) {
        view->m_SelectActive = 0;
        RefuseCut(kEndStatement);
        return;
    }

    // The cells are copied first and the cut changes the program only once
    // the copy is known to fit the clipboard: a refused cut loses nothing.
    int blockFirst = r1;
    int blockLast = r2;
    // Holds the program's own cells in the order of their copies, row by row, so that the cut can
    // clear exactly what was copied. The pointers are used up before any row is deleted.
    std::vector<CContact*> taken;
    // Hands a duplicate of the cell to the buffer, collects its device comment and returns its
    // symbol. The left rail belongs to column 1 and not to the element, so it is taken off here;
    // Paste puts it back when a cell lands in column 1.
    auto take = [&](CContact* cell, int column) {
        CContact* copy = cell->DupContact();
        if (column == 1)
            copy->SetBranch(copy->GetBranch() & ~kLeftRail);
        const int s = copy->GetLadderSymbol();
        buffer.AddContact(copy);
        AddComment2CutBuffer(doc, copy);
        taken.push_back(cell);
        return s;
    };
    if (selection) {
        buffer.m_WholeStatements = wholeLines ? 1 : 0;
        buffer.m_Width = c2 - c1 + 1;
        buffer.m_Height = r2 - r1 + 1;
        // The block limits are taken before the cut, because clearing cells can change where the
        // blocks begin and end.
        kr::edit::BlockRows(this, doc, r1, r2, blockFirst, blockLast);
        if (!wholeLines) {
            // An edge inside any element of several cells, as the message
            // says: part of a compare contact or an output box pasted
            // elsewhere is no element the conversion can read.
            for (int r = r1; r <= r2; ++r) {
                CContact* left = GetContact(doc, r, c1);
                CContact* right = GetContact(doc, r, c2);
                const int ls = left ? left->GetLadderSymbol() : 0;
                const int rs = right ? right->GetLadderSymbol() : 0;
                if (ContinuesElement(ls) || kr::edit::ElementGoesOn(rs) || rs == SymbolRowContinue) {
                    buffer.RemoveAll();
                    RefuseCut(kBoxCut);
                    return;
                }
            }
        }
        // Asked before the first cell is copied, and only for a cut of whole statements. On No the
        // buffer is left empty.
        if (wholeLines && kind == 2 && !kr::edit::AskDownloadAfterConversion(this, doc, view)) {
            buffer.RemoveAll();
            return;
        }
        // Rows are stored one after the other, the order in which Paste reads them. Paste insists
        // on width times height elements, so a missing cell discards the block instead of leaving
        // a gap.
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c) {
                CContact* cell = GetContact(doc, r, c);
                if (!cell) {
                    buffer.RemoveAll();
                    return;
                }
                const int s = take(cell, c);
                if (kr::edit::MarksOutput(s))
                    buffer.m_HasOutput = 1;
                if (s == SymbolContinue)
                    buffer.m_HasContinuation = 1;
            }
            if (wholeLines) {
                // Whole statements also carry their row object with label and inline comment.
                // Step, modified state and top position are set on the duplicate by hand.
                CContactMemZone* source = GetContactMemZone(doc, r);
                CContactMemZone* copy = source->DupContactMemZone(-1);
                copy->m_Step = source->GetStep();
                copy->m_Modified = source->IsModified();
                copy->SetTopPosition(source->GetTopPosition());
                buffer.AddContactMemZone(copy);
                AddComment2CutBuffer(doc, source);
            }
        }
    } else {
        buffer.m_WholeStatements = 0;
        buffer.m_Width = 0;
        buffer.m_Height = 1;
        kr::edit::BlockRows(this, doc, r1, r1, blockFirst, blockLast);
        // Takes cells to the right until one has a symbol that ends an element; that last cell is
        // still copied. A compare contact passes SymbolCompare and SymbolCompareMiddle and stops
        // after the cell that follows, which gives a width of 3.
        for (int c = c1; c <= columns; ++c) {
            CContact* cell = GetContact(doc, r1, c);
            if (!cell)
                break;
            const int s = take(cell, c);
            ++buffer.m_Width;
            if (kr::edit::MarksOutput(s))
                buffer.m_HasOutput = 1;
            if (s == SymbolContinue)
                buffer.m_HasContinuation = 1;
            if (!kr::edit::MarksOutput(s) && s != SymbolContinue && s != SymbolBoxMiddle && s != SymbolCompare &&
                s != SymbolCompareMiddle && s != SymbolOutBoxClosing && s != SymbolOutBoxLast)
                break;
        }
    }

    // A nonzero result ends the command here, while the program is still unchanged.
    if (UINT refused = kr::edit::CheckClipboardBlock(buffer)) {
        (void)refused;
        kr::edit::PutOnClipboard(buffer);
        return;
    }

    if (kind == 2) {
        DrawSearchOrder(view, 0);
        CUndoScope undo(doc, this);
        if (!undo)
            return;
        if (wholeLines) {
            // Undo takes the rows while they still hold their cells, so this comes before the
            // clearing.
            undo->SetLineDelete(nullptr, view, r1, r2, -1);
            // The numbers are released in a pass before the clearing, since they are read from the
            // text of the cells.
            for (CContact* cell : taken)
                kr::edit::ReleaseCalcNumber(doc, cell);
            for (CContact* cell : taken)
                cell->Clear();
            // DeleteStatements is told just how many rows to remove, so the cursor is first put on
            // the top row of the selection.
            view->m_CursorRow = r1;
            view->DeleteStatements(r2 - r1 + 1);
            view->m_SelectActive = 0;
            view->m_SelectAll = 0;
            RenumSteps(view);
        } else {
            // Clearing a selection also changes lines in the rows next to it, so undo keeps those
            // blocks too. A single element leaves its neighbours alone and needs only its own
            // block.
            if (selection) {
                int keptFirst = blockFirst;
                int keptLast = blockLast;
                kr::edit::EdgeRows(this, doc, r1, r2, keptFirst, keptLast);
                undo->SetElementChange(nullptr, view, c1, keptFirst, c2, keptLast);
            } else {
                undo->SetElementDelete(nullptr, view, 0, blockFirst, 0, blockLast);
            }
            // The list of cells is flat, so the column is counted along and wraps at the right
            // edge: for columns 2-4 it runs 2, 3, 4, 2, 3, 4.
            int c = c1;
            for (CContact* cell : taken) {
                kr::edit::ReleaseCalcNumber(doc, cell);
                cell->Clear();
                cell->SetLadderSymbol(SymbolNone);
                // A cleared block leaves the rail in the first column and no
                // lines inside; a single element keeps the lines at its edges.
                if (selection) {
                    cell->SetBranch(c == 1 ? kLeftRail : 0);
                    c = c == c2 ? c1 : c + 1;
                }
            }
            if (selection)
                kr::edit::CutLinesAcrossEdges(this, doc, r1, r2, c1, c2);
            // Uses the limits found before the cut, so rows that the cut has split off from the
            // block are converted again as well.
            kr::edit::MarkModified(doc, blockFirst, blockLast);
        }
        doc->SetModifiedFlag(1);
        undo.Commit();
    }

    kr::edit::PutOnClipboard(buffer);
    // A copied selection stays shown, so that the user sees what was taken.
    if (kind == 2)
        view->m_SelectActive = 0;
}

// Pastes the cut buffer at the cursor. The checks on size, capacity and position come before the
// undo scope, so a refusal there leaves the rows untouched. After that, room is made by inserting
// rows or by overwriting, and the cells are filled in row by row.
void CTCoupler::Paste(CKRMXView* view)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!app || !doc || doc->IsEditLocked())
        return;
    CCutBuffer& buffer = app->m_CutBuffer;
    // A limit of -1 means that the number of comments or notes is not limited.
    int statementLimit = -1;
    int noteLimit = -1;
    Binding().GetCommentNumLimit(&statementLimit, &noteLimit);

    const bool whole = buffer.m_WholeStatements != 0 && buffer.m_Statements.GetSize() > 0;
    // The product of width and height is formed in 64 bits below, as two large values could
    // overflow an int and match the element count by accident.
    const int width = buffer.m_Width;
    const int height = buffer.m_Height;
    const int columns = GetColumns(doc);
    // The buffer may hold a block from outside: the paste walks exactly
    // width x height elements and, for statements, one per row.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height != buffer.m_Elements.GetSize() ||
        (whole && buffer.m_Statements.GetSize() < height))
        return;

    int row0 = view->m_CursorRow;
    const int rowCount = GetContactMemZoneSize(doc);
    if (row0 < 0 || row0 >= rowCount)
        return;
    if (whole) {
        // The steps of the pasted rows are added to those of the program before anything is
        // inserted, so a program that would grow too large is refused as a whole.
        int steps = doc->m_StepCount;
        for (int i = 0; i < height; ++i)
            steps += buffer.m_Statements[i]->GetOccupation();
        if (steps > GetProgramCapacity()) {
            RefuseCut(kCapacityExceeded);
            return;
        }
        // Rows of a wider program would lose their right-hand cells.
        if (width > columns) {
            RefuseCut(kTooWide);
            return;
        }
        if (!kr::edit::AskDownloadAfterConversion(this, doc, view))
            return;
    } else {
        const int x = view->m_CursorColumn;
        CContactMemZone* target = GetContactMemZone(doc, row0);
        const int cells = target ? static_cast<int>(target->GetSize()) : 0;
        const CContact* first = buffer.m_Elements[0];
        if (x == 0) {
            RefuseCut(kBoxPosition);
            return;
        }
        // The last pasted column is x + width - 1 and may not pass the last cell. In a row of 12
        // cells a block 3 wide fits at column 10; at 11 the sum is 14, more than 13, and it is
        // refused.
        if (x + width > cells + 1) {
            RefuseCut(kTooWide);
            return;
        }
        // Outputs and continuations belong in the last column. A block ending before it may hold
        // neither, and a block ending on it must hold at least one of them.
        if (x + width - 1 != cells) {
            if (buffer.m_HasOutput) {
                RefuseCut(kOutputNotAtEnd);
                return;
            }
            if (buffer.m_HasContinuation) {
                RefuseCut(kContinuationNotAtEnd);
                return;
            }
        } else if (!buffer.m_HasOutput && !buffer.m_HasContinuation) {
            RefuseCut(kBoxPosition);
            return;
        }
        if (!first)
            return;
        // This symbol opens a continued row and is accepted in the first column only.
        if (first->GetLadderSymbol() == SymbolContinueFirst && x != 1) {
            RefuseCut(kBoxPosition);
            return;
        }
    }

    DrawSearchOrder(view, 0);
    CUndoScope undo(doc, this);
    if (!undo)
        return;
    int blockFirst = row0;
    int blockLast = row0;
    kr::edit::BlockRows(this, doc, row0, row0, blockFirst, blockLast);
    // Whole statements are always inserted. A block of cells comes without rows and overwrites,
    // even in insert mode.
    const bool insert = (whole || app->m_InsertMode == 1) && buffer.m_Statements.GetSize() > 0;
    if (insert) {
        undo->SetLineInsert(nullptr, view, blockFirst, blockLast);
        // Rows put inside a block change it, so it is marked while its row numbers still hold. At
        // the first row of the block the new rows go in front of it and the block just moves down.
        if (row0 > blockFirst)
            kr::edit::MarkModified(doc, blockFirst, blockLast);
        InsertLineAt(GetContactMemZoneArray(doc), row0, height);
        RecalcTopPosition(view);
    } else {
        const int n = rowCount;
        // Counts the rows missing before the last one, which must stay behind the pasted block.
        // With 10 rows, row0 = 8 and height = 3, extra is 2: the paste needs rows 8-10, and row 8
        // is the last existing one it overwrites.
        const int extra = std::max(0, row0 + height - n + 1);
        int lastFirst = 0;
        int lastBlock = 0;
        kr::edit::BlockRows(this, doc, std::max(0, row0 + height - extra - 1), std::max(0, row0 + height - extra - 1),
                            lastFirst, lastBlock);
        // Pasted lines can join the blocks on either side, which are then
        // marked for conversion: they are kept with the rows, and so is END
        // when the rows reach it.
        int keptFirst = blockFirst;
        int keptLast = extra > 0 ? n - 1 : lastBlock;
        int unused = 0;
        if (blockFirst > 0)
            kr::edit::BlockRows(this, doc, blockFirst - 1, blockFirst - 1, keptFirst, unused);
        if (keptLast + 1 < n)
            kr::edit::BlockRows(this, doc, keptLast + 1, keptLast + 1, unused, keptLast);
        // Undo records the old rows before the insertion shifts them; the added rows are reported
        // separately afterwards.
        undo->SetElementChange(nullptr, view, view->m_CursorColumn, keptFirst, view->m_CursorColumn + width - 1,
                               keptLast);
        if (row0 > blockFirst)
            kr::edit::MarkModified(doc, blockFirst, blockLast);
        if (extra > 0) {
            // The missing rows are inserted at the last row, which moves down. The cursor is
            // borrowed to give the position and then put back.
            view->m_CursorRow = n - 1;
            view->InsertStatements(extra);
            doc->SetInsertedLinesToUndoBuffer(n - 1, extra);
            view->m_CursorRow = row0;
        }
    }

    // Collects the label numbers in use, read after the first character of the label. A pasted
    // label whose number is already here is dropped, so no number is added twice; that also holds
    // between the pasted rows themselves.
    std::set<int> labels;
    for (int r = 0; r < GetContactMemZoneSize(doc); ++r) {
        const CString label = GetContactMemZone(doc, r)->GetKeyString();
        if (!label.IsEmpty())
            labels.insert(std::atoi(label.Mid(1).GetString()));
    }
    // Counts afresh at each call, because comments and notes pasted a moment ago already use up
    // the limit.
    auto countStatements = [&](auto has) {
        int n = 0;
        for (int r = 0; r < GetContactMemZoneSize(doc); ++r)
            if (has(GetContactMemZone(doc, r)))
                ++n;
        return n;
    };

    // Runs through the elements of the whole block and moves on even when a cell is skipped, which
    // keeps the later cells in step.
    int next = 0;
    for (int i = 0; i < height; ++i) {
        const int row = row0 + i;
        CContactMemZone* target = GetContactMemZone(doc, row);
        if (!target)
            break;
        int x = view->m_CursorColumn;
        if (whole) {
            const CContactMemZone* source = buffer.m_Statements[i];
            const CString label = source->GetKeyString();
            if (!label.IsEmpty() && labels.count(std::atoi(label.Mid(1).GetString())) == 0) {
                target->SetKeyString(label);
                labels.insert(std::atoi(label.Mid(1).GetString()));
            }
            // The cells may differ from the code the source was converted
            // to (new calculation numbers, a dropped label, another
            // program): the statement is converted again before it is sent.
            target->SetModified(1);
            target->SetTopPosition(source->GetTopPosition());
            const CString comment = source->GetInlineComment();
            if (!comment.IsEmpty()) {
                if (statementLimit != -1 && countStatements([](CContactMemZone* s) {
                                                return !s->GetInlineComment().IsEmpty();
                                            }) >= statementLimit) {
                    kr::edit::ShowMessage(kStatementCommentLimit, MB_OK | MB_ICONEXCLAMATION);
                } else {
                    // The binding checks the document with the comment already in place, so the
                    // comment is set first and taken out again when it is refused.
                    target->SetInlineComment(comment);
                    if (!Binding().CheckInputComment(doc)) {
                        kr::edit::ShowMessage(kStatementCommentLimit, MB_OK | MB_ICONEXCLAMATION);
                        target->SetInlineComment(CString());
                    }
                }
            }
            // Whole statements start in column 1, wherever the cursor stands.
            x = 1;
        }
        // Elements that the pasted cells cut through on the left end before them.
        for (int c = x - 1; c >= 1; --c) {
            CContact* cell = GetContact(doc, row, c);
            // Without a cell the paste ends early. What was pasted so far stays, so it is finished
            // like a complete paste, with comments, modified flag and commit.
            if (!cell) {
                PasteCommentFromCutBuffer(doc);
                doc->SetModifiedFlag(1);
                undo.Commit();
                return;
            }
            const int s = cell->GetLadderSymbol();
            // The front part of an element whose end is overwritten would be left incomplete. Its
            // cells become plain line, which keeps the connection to the pasted cells.
            if (kr::edit::ElementGoesOn(s)) {
                kr::edit::ReleaseCalcNumber(doc, cell);
                cell->Clear();
                cell->SetLadderSymbol(SymbolLine);
                continue;
            }
            if (!cell->IsContinueToLeft() || IsElementTail(s))
                break;
        }
        for (int k = 0; k < width; ++k) {
            const CContact* source = buffer.m_Elements[next++];
            CContact* cell = GetContact(doc, row, x + k);
            if (!source || !cell)
                continue;
            // Read before Clear. The lines already present at the left edge of the target are
            // joined to those of the first pasted cell; further right the lines of the source
            // replace the old ones.
            const UINT kept = cell->GetBranch();
            kr::edit::ReleaseCalcNumber(doc, cell);
            cell->Clear();
            cell->SetLadderSymbol(source->GetLadderSymbol());
            UINT bits = source->GetBranch() | (k == 0 ? kept : 0);
            // There is no row above the first one for a line to lead to.
            if (row == 0)
                bits &= ~kLineUp;
            cell->SetOperand(source->GetOperand());
            cell->SetOperandVL(source->GetOperandVL());
            cell->SetInstructionCode(source->GetInstructionCode());
            // The number in the source may be in use in this program, so an output box gets a
            // fresh one instead of the copied text.
            if (source->GetLadderSymbol() == SymbolOutBox) {
                kr::edit::DrawCalcNumber(doc, cell);
            } else {
                cell->SetSubString(source->GetSubString());
            }
            const int s = source->GetLadderSymbol();
            if ((IsCoilSymbol(s) || s == SymbolBoxLast || s == SymbolOutBoxLast) && !source->GetNote().IsEmpty()) {
                // A note sits on the last cell of its statement, so looking at that cell is enough
                // to count the statements that have one.
                auto hasNote = [](CContactMemZone* st) {
                    return st->GetSize() > 0 && !st->GetAt(st->GetSize() - 1)->GetNote().IsEmpty();
                };
                if (noteLimit != -1 && countStatements(hasNote) >= noteLimit) {
                    kr::edit::ShowMessage(kNoteLimit, MB_OK | MB_ICONEXCLAMATION);
                } else {
                    cell->SetNote(source->GetNote());
                    if (!Binding().CheckInputComment(doc)) {
                        kr::edit::ShowMessage(kNoteLimit, MB_OK | MB_ICONEXCLAMATION);
                        cell->SetNote(CString());
                    }
                }
            }
            cell->SetContinueToLeft(source->IsContinueToLeft());
            // Restores the rail that was taken off when the cell was copied.
            if (x + k == 1)
                bits |= kLeftRail;
            cell->SetBranch(bits);
        }
        if (whole) {
            RenumSteps(view);
        } else {
            // Cells to the right that continued an overwritten element have lost their beginning.
            // They become plain line, except in the last column, which is left empty.
            for (int c = x + width; c <= columns; ++c) {
                CContact* cell = GetContact(doc, row, c);
                if (!cell || !cell->IsContinueToLeft())
                    break;
                cell->Clear();
                cell->SetLadderSymbol(c == columns ? SymbolNone : SymbolLine);
            }
            int a = row;
            int b = row;
            // A row left empty is passed over by the block search: the block
            // found after it was not pasted into.
            if (AnalyzeLadderBlock(doc, a, b, 1) == 0 && a <= row)
                kr::edit::MarkModified(doc, a, b);
            else
                target->SetModified(1);
        }
    }
    PasteCommentFromCutBuffer(doc);
    doc->SetModifiedFlag(1);
    undo.Commit();
}

// Keeps one row in the application's line buffer, apart from the cut buffer. The END row and rows
// that continue the row above are not taken.
void CTCoupler::CopyLine(CKRMXView* view, CKRMXDoc* doc)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app || !view || !doc || doc->IsEditLocked())
        return;
    const int row = view->m_CursorRow;
    if (view->GetLadderViewKind() == 0 && row >= GetContactMemZoneSize(doc) - 1) {
        RefuseCut(kEndStatement);
        return;
    }
    CContact* first = GetContact(doc, row, 1);
    if (!first || first->GetLadderSymbol() == SymbolRowContinue)
        return;
    if (!IsQueryBlockOperation(1))
        return;
    CContactMemZone* statement = GetContactMemZone(doc, row);
    CContactMemZone* copy = statement->DupContactMemZone(-1);
    // The line buffer holds just the row, so the device comments go into the cut buffer, where
    // PasteLine picks them up.
    AddComment2CutBuffer(doc, statement);
    // Marked so that the row is converted again wherever it is pasted.
    copy->SetModified(1);
    app->SetLineBuffer(copy);
}

// Inserts the copied row at the cursor or, outside insert mode, replaces the row there. Both
// questions to the user and the position checks come before the undo scope.
void CTCoupler::PasteLine(CKRMXView* view, CKRMXDoc* doc)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app || !view || !doc || doc->IsEditLocked() || view->GetLadderViewKind() == 1)
        return;
    const bool insert = app->m_InsertMode == 1;
    const int row = view->m_CursorRow;
    const int n = GetContactMemZoneSize(doc);
    // Overwriting must not replace the last row, while inserting in front of it is allowed.
    if (!insert && row >= n - 1) {
        RefuseCut(kBadPosition);
        return;
    }
    CContact* first = GetContact(doc, row, 1);
    if (!first)
        return;
    if (first->GetLadderSymbol() == SymbolRowContinue && !insert) {
        RefuseCut(kBadPosition);
        return;
    }
    CContactMemZone* line = app->GetLineBuffer();
    if (!line)
        return;
    if (!kr::edit::AskDownloadAfterConversion(this, doc, view) || !IsQueryBlockOperation(3))
        return;

    CUndoScope undo(doc, this);
    if (!undo)
        return;
    AddLadderBlockToUndoBuffer(view, 0);
    int blockFirst = row;
    int blockLast = row;
    kr::edit::BlockRows(this, doc, row, row, blockFirst, blockLast);
    // Overwriting changes the block in any case, inserting only when the row goes inside it and
    // not in front of its first row.
    if ((!insert && row < n) || (insert && row != blockFirst))
        kr::edit::MarkModified(doc, blockFirst, blockLast);

    // A duplicate goes into the program and the buffer keeps its own row, so the same line can be
    // pasted again.
    CContactMemZone* copy = line->DupContactMemZone(-1);
    copy->SetModified(1);
    int statementLimit = -1;
    int noteLimit = -1;
    Binding().GetCommentNumLimit(&statementLimit, &noteLimit);
    if (!copy->GetInlineComment().IsEmpty()) {
        int commented = 0;
        for (int r = 0; r < n; ++r)
            if (!GetContactMemZone(doc, r)->GetInlineComment().IsEmpty())
                ++commented;
        if (statementLimit != -1 && commented >= statementLimit) {
            kr::edit::ShowMessage(kStatementCommentLimit, MB_OK | MB_ICONEXCLAMATION);
            // A comment over the limit is dropped, but the line itself is still pasted.
            copy->SetInlineComment(CString());
        } else if (!Binding().CheckInputComment(doc)) {
            kr::edit::ShowMessage(kStatementCommentRefused, MB_OK | MB_ICONEXCLAMATION);
            copy->SetInlineComment(CString());
        }
    }
    copy->SetDocument(doc);
    if (!copy->GetKeyString().IsEmpty()) {
        // A label may occur once in a program, so the copy loses its label if another row has it.
        // The row being overwritten is not compared, since its label goes with it.
        for (int r = 0; r < n; ++r) {
            if (!insert && r == row)
                continue;
            if (GetContactMemZone(doc, r)->GetKeyString() == copy->GetKeyString()) {
                copy->SetKeyString(CString());
                break;
            }
        }
    }
    CContactMemZoneArray* rows = GetContactMemZoneArray(doc);
    if (insert) {
        rows->InsertAt(row, copy);
        doc->SetInsertedLinesToUndoBuffer(row, 1);
    } else {
        // The array holds plain pointers, so the old row is deleted here and its place filled at
        // once with the copy.
        delete rows->GetAt(row);
        rows->SetAt(row, copy);
    }
    PasteCommentFromCutBuffer(doc);
    doc->SetModifiedFlag(1);
    undo.Commit();
}

// Copies the whole block around the cursor by selecting it and running the normal copy command.
// The selection stays visible afterwards, as after any copy.
void CTCoupler::CopyLadderBlock(CKRMXView* view, CKRMXDoc* doc)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    if (!view || !doc || doc->IsEditLocked())
        return;
    const int row = view->m_CursorRow;
    if (view->GetLadderViewKind() == 0 && row >= GetContactMemZoneSize(doc) - 1) {
        RefuseCut(kBadPosition);
        view->Invalidate(TRUE);
        return;
    }
    int first = row;
    int last = row;
    if (AnalyzeLadderBlock(doc, first, last, 0) != 0)
        return;
    view->m_SelectActive = 1;
    // Makes CutCopy take whole statements with their labels and comments, not just cells.
    view->m_SelectAll = 1;
    view->m_SelectStartColumn = 1;
    view->m_SelectStartRow = first;
    view->m_SelectEndColumn = GetColumns(doc);
    view->m_SelectEndRow = last;
    view->Invalidate(TRUE);
    CutBuffer(view, 1);
}

// Adds the comment of the cell's operand to the cut buffer. Cells without an operand, operands
// that cannot be analysed, constants and devices without a comment are passed over.
void CTCoupler::AddComment2CutBuffer(CKRMXDoc* doc, CContact* element)
{
    CKRMXApp* app = GetKRMXApp();
    if (!app || !element || element->GetOperand().IsEmpty())
        return;
    tagOPERAND_INFO info;
    if (Binding().AnalyseOperand(element->GetOperand(), &info, CString()) != 0 ||
        (info.TableItem && info.TableItem->Kind == MemKindConstant))
        return;
    const CString text = GetComment(element->GetOperand(), 1);
    if (text.IsEmpty())
        return;
    CCutBuffer& buffer = app->m_CutBuffer;
    // The text is added only when the device was accepted, so the two lists stay parallel;
    // PasteCommentFromCutBuffer reads both with one index.
    if (buffer.AddCommentDevice(ExtractOM(element->GetOperand())))
        buffer.AddCommentText(text);
    // The first comment collected fixes the source document, later ones leave it as it is. CutCopy
    // resets the flag for each new block.
    if (buffer.GetCommentFlag() == 0) {
        buffer.SetCommentDoc(doc);
        buffer.SetCommentFlag(1);
    }
}

// Collects the comments of a row's cells and of its label. Without a document the row's own size
// sets the number of cells; cells are indexed from 0 here, unlike the columns of GetContact.
void CTCoupler::AddComment2CutBuffer(CKRMXDoc* doc, CContactMemZone* statement)
{
    CKRMXApp* app = GetKRMXApp();
    if (!app || !statement)
        return;
    const int columns = doc ? GetColumns(doc) : statement->GetSize();
    for (int c = 0; c < columns && c < statement->GetSize(); ++c)
        AddComment2CutBuffer(doc, statement->GetAt(c));
    const CString label = statement->GetKeyString();
    if (label.IsEmpty())
        return;
    const CString text = GetComment(label, 1);
    if (text.IsEmpty())
        return;
    CCutBuffer& buffer = app->m_CutBuffer;
    if (buffer.AddCommentDevice(label))
        buffer.AddCommentText(text);
    if (buffer.GetCommentFlag() == 0) {
        buffer.SetCommentDoc(doc);
        buffer.SetCommentFlag(1);
    }
}

// Brings the collected device comments into another program. Within the source document they exist
// already, so nothing is asked there. One question covers the whole list, and any answer but Yes
// leaves the comments of the target as they are.
void CTCoupler::PasteCommentFromCutBuffer(CKRMXDoc* doc)
{
    using namespace kr::edit::ids;

    CKRMXApp* app = GetKRMXApp();
    if (!app || !doc)
        return;
    const CCutBuffer& buffer = app->m_CutBuffer;
    if (buffer.GetCommentFlag() != 1 || buffer.IsCommentSource(doc))
        return;
    if (kr::edit::ShowMessage(kTakeComments, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (int i = 0; i < buffer.GetCommentCount(); ++i)
        SetComment(buffer.GetCommentDevice(i), buffer.GetCommentText(i), 1);
}
