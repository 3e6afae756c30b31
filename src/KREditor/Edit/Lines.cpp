// Drawing the ladder's wiring at the cursor: horizontal lines, vertical lines
// down from the cursor cell and continuation marks.
#include <algorithm>

#include "EditInternal.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "EDR_Lines";

// The rows a line placement edits, freed with it unless written back.
struct CLineBlock {
    ~CLineBlock()
    {
        for (CContactMemZone* row : rows)
            delete row;
    }
    // Gives null outside the block, which lets SetVerticalLine probe for a missing row and insert
    // it.
    CContactMemZone* Row(int y) const { return y >= 0 && y < rows.GetSize() ? rows.GetAt(y) : nullptr; }
    void MarkModified()
    {
        for (CContactMemZone* row : rows)
            row->SetModified(1);
    }
    CContactMemZoneArray rows;
    CPoint position;
    CStringArray numbers;
};

// Returns 0, the failure result of the line methods, so that they can show the message and leave
// in one statement.
int RefuseLines(int id)
{
    kr::edit::ShowMessage(static_cast<UINT>(id), MB_ICONSTOP);
    return 0;
}

} // namespace

int CTCoupler::SetHorizontalLine(CKRMXView* view, int count)
{
    KR_TRACE(kTag);
    CKRMXDoc* doc = view->GetDocument();
    const int cursorRow = view->m_CursorRow;
    CLineBlock block;
    // The cursor column counts from 1 and cells from 0. The row starts as the document row, but
    // after RemoveContinuationLines position.y is used as an index into block.rows.
    block.position = CPoint(view->m_CursorColumn - 1, cursorRow);
    if (int id = RemoveContinuationLines(view, doc, &block.rows, block.position, &block.numbers, 0, 0, -1, -1))
        return RefuseLines(id);
    // The undo step is taken only once the block has been accepted, and before
    // AddContinuationLines hands the edited rows back.
    DrawSearchOrder(view, 0);
    AddLadderBlockToUndoBuffer(view, 0);

    CPoint& p = block.position;
    CContactMemZone* row = block.Row(p.y);
    if (!row || p.x < 0)
        return RefuseLines(1100);
    count = std::max(count, 1);
    // Insert mode makes room first: a column is added for each place of the line that is past the
    // row's end, occupied, or the last cell of the block's first row. With count 3 and two free
    // cells before a contact, only the third pass asks for a column. It is inserted at p, not at
    // x, so existing cells move right together.
    if (m_InputMode == 1) {
        p.x = kr::edit::ElementStart(row, p.x);
        const int cells = GetContactMemZone(static_cast<CView*>(view), cursorRow)->GetSize();
        for (int i = 0; i < count; ++i) {
            const int x = p.x + i;
            const bool railEnd = p.y == 0 && x == block.rows.GetAt(0)->GetSize() - 1;
            if (x >= row->GetSize() || row->GetAt(x)->GetLadderSymbol() != SymbolNone || railEnd)
                InsertColumnSecurely(&block.rows, p, cells);
        }
    }
    // The lines stay inside the row: a count beyond its end draws up to it.
    count = std::min(count, static_cast<int>(row->GetSize()) - static_cast<int>(p.x));
    // With 12 cells, p.x 10 and a count of 5, the limit above leaves two cells to draw. Each is
    // cleared first so that nothing of its old element stays under the line.
    for (int i = 0; i < count; ++i) {
        ClearContact(&block.rows, CPoint(p.x + i, p.y));
        row->GetAt(p.x + i)->SetLadderSymbol(SymbolLine);
    }

    block.MarkModified();
    doc->SetModifiedFlag(1);
    if (int id = AddContinuationLines(view, doc, &block.rows, p, &block.numbers, 0, -1, -1))
        return RefuseLines(id);
    return 1;
}

int CTCoupler::SetVerticalLine(CKRMXView* view, int count, int)
{
    KR_TRACE(kTag);
    CKRMXDoc* doc = view->GetDocument();
    const int cursorRow = view->m_CursorRow;
    const int lastRow = GetContactMemZoneSize(doc) - 1;
    count = std::max(count, 1);
    CLineBlock block;
    block.position = CPoint(view->m_CursorColumn - 1, cursorRow);
    // In insert mode, and where the line would reach the END statement, the
    // line runs through new rows of its own block.
    const bool addRows = m_InputMode == 1 || cursorRow + count >= lastRow;
    // The value -1 tells both continuation calls that no existing rows are to be joined. Otherwise
    // the cursor row and the row the line ends in are passed to both.
    const int joinFirst = addRows ? -1 : cursorRow;
    const int joinLast = addRows ? -1 : cursorRow + count;
    if (int id =
            RemoveContinuationLines(view, doc, &block.rows, block.position, &block.numbers, 0, 0, joinFirst, joinLast))
        return RefuseLines(id);
    CPoint& p = block.position;
    // The new rows go directly below the cursor's row, so the line runs through them and not
    // through what stood there before.
    if (addRows)
        InsertLineAt(&block.rows, p.y + 1, count);
    DrawSearchOrder(view, 0);

    int first = cursorRow;
    // With the cursor on row 8, a count of 2 and END on row 10, rows are added and last is 9, so
    // END stays outside. Away from END, row 4 with the same count gives 6.
    int last = m_InputMode == 1 ? cursorRow : cursorRow + count - (addRows ? 1 : 0);
    AnalyzeLadderBlock(doc, first, last, 0);
    m_pUndoBuffer->SetElementChange(doc, view, 1, first,
                                    GetContactMemZone(static_cast<CView*>(view), cursorRow)->GetSize(), last);
    if (p.x < 0 || !block.Row(p.y))
        return RefuseLines(1100);
    // Each step marks one join from both sides, since the upper and the lower cell each hold their
    // own half. With count 2 the first row gets down, the second up and down, the third up. The OR
    // keeps branches that are already there, and GrowAt comes first because a row may be shorter
    // than the cursor column.
    for (int i = 0; i < count; ++i) {
        CContactMemZone* upper = block.Row(p.y + i);
        upper->GrowAt(p.x + 1);
        upper->GetAt(p.x)->SetBranch(upper->GetAt(p.x)->GetBranch() | kLineDown);
        if (!block.Row(p.y + i + 1))
            InsertLineAt(&block.rows, p.y + i + 1, 1);
        CContactMemZone* lower = block.Row(p.y + i + 1);
        lower->GrowAt(p.x + 1);
        lower->GetAt(p.x)->SetBranch(lower->GetAt(p.x)->GetBranch() | kLineUp);
    }

    block.MarkModified();
    doc->SetModifiedFlag(1);
    if (int id = AddContinuationLines(view, doc, &block.rows, p, &block.numbers, 0, addRows ? -1 : cursorRow,
                                      addRows ? -1 : cursorRow + count))
        return RefuseLines(id);
    return 1;
}

int CTCoupler::SetContinuationLine(CKRMXView* view, CString label)
{
    KR_TRACE(kTag);
    CKRMXDoc* doc = view->GetDocument();
    CStringArray words;
    AnalyzeInstruction(words, label);
    // Unlike the two methods above, this one edits the document's cells in place, so the undo step
    // has to come before the first change.
    AddLadderBlockToUndoBuffer(view, 0);
    const int columns = GetColumns(doc);
    const int row = view->m_CursorRow;
    if (view->m_CursorColumn > 1) {
        // Fills the row with line up to where the mark goes and takes the cursor along. With 12
        // columns, a one-word label and the cursor at 5, columns 5 to 11 become line and the mark
        // lands in 12. From column 1 nothing is filled and the mark stays there.
        while (view->m_CursorColumn <= columns - words.GetSize()) {
            if (CContact* cell = GetContact(doc, row, view->m_CursorColumn)) {
                cell->SetLadderSymbol(SymbolLine);
                cell->SetOperand(CString());
                cell->SetOperandVL(CString());
            }
            ++view->m_CursorColumn;
        }
    }
    // ClearContact takes a cell index from 0, while GetContact below takes the column from 1.
    ClearContact(GetContactMemZoneArray(doc), CPoint(view->m_CursorColumn - 1, row));
    CContact* cell = GetContact(doc, row, view->m_CursorColumn);
    if (!cell)
        return RefuseLines(1100);
    cell->SetLadderSymbol(view->m_CursorColumn == 1 ? SymbolContinueFirst : SymbolContinue);
    // When the label yields a device, the device becomes the operand and the label is kept beside
    // it. Otherwise the label itself is the operand.
    const CString device = PreAllocationOM(label);
    cell->SetOperand(device.IsEmpty() ? label : device);
    cell->SetOperandVL(device.IsEmpty() ? CString() : label);
    int first = row;
    int last = row;
    // A result of 0 means first and last span the block, and all its rows are marked. Otherwise
    // only the edited row is known to have changed.
    if (AnalyzeLadderBlock(doc, first, last, 0) == 0) {
        for (int r = first; r <= last; ++r)
            GetContactMemZone(doc, r)->SetModified(1);
    } else {
        GetContactMemZone(doc, row)->SetModified(1);
    }
    return 1;
}
