// Grid primitives of the editor object: column and row insertion, outputs
// moved against the right rail, compare contacts kept whole at the wrap cuts.
#include <algorithm>

#include "EditInternal.h"
#include "KREditor/Convert/BlockLog.h"
#include "KREditor/Convert/LadderConverter.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"

namespace {

// Edits the cell grid of a ladder block in place, where a cell's branch bits carry the vertical
// lines and the left rail. Column insertion is the basic step: it pushes elements right in all
// rows at once, and the two compare routines repeat it until no compare contact straddles a wrap
// cut or a pass limit is reached. Moving outputs to the right rail and inserting lines also
// rewrite branch bits, so that vertical lines stay in their columns. Cells removed from a row go
// through FreeCell, because a block log may take them over.
constexpr const char* kTag = "EDR_Grid";

// Wrapping needs room for a compare contact (three cells) between the two
// cells a middle segment adds; narrower grids are not shifted.
constexpr int kMinWrapColumns = 5;

bool IsCompareTail(const CContact* cell)
{
    return cell && (cell->GetLadderSymbol() == SymbolCompareMiddle || cell->GetLadderSymbol() == SymbolCompareLast);
}

// A missing cell counts as blank, and so does a plain line, since either can be given up without
// losing an element. IsBlankLine is stricter: a line symbol makes a row non-blank there.
bool IsBlankCell(const CContact* cell)
{
    return !cell || cell->GetLadderSymbol() == SymbolNone || cell->GetLadderSymbol() == SymbolLine;
}

CContact* NewCell(LadderSymbol symbol, UINT branch)
{
    auto* cell = new CContact();
    cell->SetLadderSymbol(symbol);
    cell->SetBranch(branch);
    return cell;
}

// The first row, cell index at a wrap cut holding the middle or last cell of
// a compare contact; false when none does.
bool FindSplitCompare(const CContactMemZoneArray* rows, int columns, int& rowIndex, int& cut)
{
    for (int r = 0; r < rows->GetSize(); ++r) {
        const CContactMemZone* row = rows->GetAt(r);
        // With 12 columns the cuts fall at cells 11, 21, 31 and so on. Both shifting routines
        // refuse fewer than 5 columns, which also keeps this step positive so that the loop ends.
        for (int x = columns - 1; x < row->GetSize(); x += columns - 2) {
            if (IsCompareTail(row->GetAt(x))) {
                rowIndex = r;
                cut = x;
                return true;
            }
        }
    }
    return false;
}

int WidestRow(const CContactMemZoneArray* rows)
{
    int widest = 0;
    for (int r = 0; r < rows->GetSize(); ++r)
        widest = std::max(widest, static_cast<int>(rows->GetAt(r)->GetSize()));
    return widest;
}

// Passes of the shifting loops stop at this count whatever the rows hold: a
// damaged block cannot keep them going.
int PassLimit(const CContactMemZoneArray* rows) { return 4 * (WidestRow(rows) + 1) * (rows->GetSize() + 1); }

} // namespace

// Takes over a cell that the caller has already removed from its row. With a block log active the
// cell is handed to the log instead of being deleted, so the caller must not use it afterwards in
// either case.
void CTCoupler::FreeCell(CContact* cell)
{
    if (kr::convert::CBlockLog* log = Converter().BlockLog())
        log->Retire(cell);
    else
        delete cell;
}

// Opens one column at point.x in all rows; point.y is not used. Every row first gives up the
// nearest blank column to the right, if there is one, and then gains a cell at the insertion
// point. With 12 cells, x = 3 and a blank column at 7, cells 3 to 6 move to 4 to 7 and cells from
// 8 on stay where they are. Without such a column the rows grow by one.
void CTCoupler::InsertColumnAt(CContactMemZoneArray* rows, CPoint point)
{
    if (!rows || rows->GetSize() == 0)
        return;
    const int x = std::max(0, static_cast<int>(point.x));
    const int width = rows->GetAt(0)->GetSize();

    // A column of empty cells and lines to the right takes up the shift.
    int blank = -1;
    for (int c = x + 1; c < width && blank < 0; ++c) {
        bool all = true;
        for (int r = 0; r < rows->GetSize() && all; ++r) {
            const CContactMemZone* row = rows->GetAt(r);
            // A row that ends before this column has nothing to lose there, so it does not stop
            // the column from counting as blank.
            all = c >= row->GetSize() || IsBlankCell(row->GetAt(c));
        }
        if (all)
            blank = c;
    }
    // A blank last column is not used up; the block grows instead.
    if (blank >= 0 && blank < width - 1) {
        for (int r = 0; r < rows->GetSize(); ++r) {
            CContactMemZone* row = rows->GetAt(r);
            if (blank >= row->GetSize())
                continue;
            CContact* absorbed = row->GetAt(blank);
            // The absorbed cell may carry vertical lines. They pass to its right neighbour in
            // every row alike, so the rows still join up.
            if (blank + 1 < row->GetSize())
                row->GetAt(blank + 1)->SetBranch(row->GetAt(blank + 1)->GetBranch() | absorbed->GetBranch());
            row->RemoveAt(blank);
            FreeCell(absorbed);
        }
    }

    for (int r = 0; r < rows->GetSize(); ++r) {
        CContactMemZone* row = rows->GetAt(r);
        // A row too short to reach the insertion point gets one empty cell at its end and no
        // vertical line.
        if (x >= row->GetSize()) {
            row->Add(NewCell(SymbolNone, 0));
            continue;
        }
        // The insertion point moves back to the start of the element that covers x, since a cell
        // put in the middle would tear a box or compare contact apart. Rows can therefore open at
        // different cells.
        const int at = x == 0 ? 0 : kr::edit::ElementStart(row, x);
        CContact* old = row->GetAt(at);
        // An element moved away from its left neighbour stays connected
        // through the new line; vertical lines stay in their column.
        CContact* cell = NewCell(old->GetLadderSymbol() != SymbolNone ? SymbolLine : SymbolNone,
                                 at == 0 ? kLeftRail : old->GetBranch());
        // The branch bits now belong to the new cell. Leaving them here as well would draw the
        // vertical line twice, one column apart.
        old->SetBranch(0);
        row->InsertAt(at, cell);
    }
}

// Inserts a column and then repairs what the shift did to compare contacts, pushing a split one
// right until its head stands at the cut. If its last cell is at cut 11, its head is at 9, and two
// more columns bring the head to 11.
void CTCoupler::InsertColumnSecurely(CContactMemZoneArray* rows, CPoint point, int columns)
{
    if (!rows || rows->GetSize() == 0)
        return;
    InsertColumnAt(rows, point);
    if (columns < kMinWrapColumns)
        return;
    for (int pass = PassLimit(rows); pass > 0; --pass) {
        int r = 0;
        int cut = 0;
        if (!FindSplitCompare(rows, columns, r, cut))
            return;
        // The cell left of the cut still belongs to the split contact, so its element start is the
        // contact's head.
        CPoint at(kr::edit::ElementStart(rows->GetAt(r), cut - 1), 0);
        InsertColumnAt(rows, at);
    }
}

// Moves compare contacts off the wrap cuts of a whole block without inserting a column first. An
// insertion shifts all rows and can push a contact of a row already visited onto a cut, so the
// rows are scanned again until a pass changes nothing.
void CTCoupler::ShiftCompareIns(CContactMemZoneArray* rows, int columns)
{
    if (!rows || columns < kMinWrapColumns)
        return;
    bool changed = true;
    for (int pass = PassLimit(rows); changed && pass > 0; --pass) {
        changed = false;
        for (int r = 0; r < rows->GetSize(); ++r) {
            for (int x = columns - 1; x < rows->GetAt(r)->GetSize(); x += columns - 2) {
                // Two insertions clear a contact whose last cell lies on the cut; the guard bounds
                // the loop for damaged rows. Reading cell x again is valid because an insertion
                // never shortens a row.
                for (int guard = 3; guard > 0 && IsCompareTail(rows->GetAt(r)->GetAt(x)); --guard) {
                    InsertColumnAt(rows, CPoint(x, 0));
                    changed = true;
                }
            }
        }
    }
}

// Inserts empty rows before the given index, modelled on the row above, or on the first row at
// index 0. The duplicate supplies the width; its key string, code, step, comment and cells are
// then reset.
void CTCoupler::InsertLineAt(CContactMemZoneArray* rows, int index, int count)
{
    if (!rows || rows->GetSize() == 0)
        return;
    index = std::clamp(index, 0, static_cast<int>(rows->GetSize()));
    for (int n = 0; n < count; ++n) {
        const CContactMemZone* model = rows->GetAt(index > 0 ? index - 1 : 0);
        CContactMemZone* row = model->DupContactMemZone(-1);
        row->SetKeyString(CString());
        if (row->GetCode())
            row->GetCode()->RemoveAll();
        row->SetStep(-1);
        row->SetInlineComment(CString());
        // Rows go in at the same index, each pushing the earlier ones down. Two rows added at the
        // end thus work out: the first gets only the upward line, and the second, landing above
        // it, gets both directions.
        const bool below = index < rows->GetSize();
        for (int c = 0; c < row->GetSize(); ++c) {
            CContact* cell = row->GetAt(c);
            cell->Clear();
            UINT branch = 0;
            if (c == 0)
                branch = kLeftRail;
            else if (index > 0 && (model->GetAt(c)->GetBranch() & kLineDown))
                branch = kLineUp | (below ? kLineDown : 0);
            cell->SetBranch(branch);
        }
        rows->InsertAt(index, row);
    }
}

// Finds the rightmost element by scanning from the right and returns its last cell, with start at
// its first cell and end one past its last. A head at 8 and a tail at 10 give start 8 and end 11.
// A row without any element yields cell 0 with start 0 and end 1; an empty or null row yields
// null.
CContact* CTCoupler::GetMostRightElement(CContactMemZone* row, int& start, int& end)
{
    start = 0;
    end = 1;
    if (!row || row->GetSize() == 0)
        return nullptr;
    bool tail = false;
    for (int i = row->GetSize() - 1; i >= 0 && start == 0; --i) {
        const int symbol = row->GetAt(i)->GetLadderSymbol();
        if (IsSingleCellSymbol(symbol) || symbol == SymbolContinue || symbol == SymbolContinueFirst ||
            symbol == SymbolRowContinue) {
            start = i;
            end = i + 1;
            break;
        }
        if (IsElementHead(symbol)) {
            start = i;
            // Cut off before its last cell, as a program file can hold it:
            // the element is the first cell and what continues it, never
            // the cell at 0, and it ends no row at the rail.
            if (!tail) {
                end = i + 1;
                while (end < row->GetSize() && ContinuesElement(row->GetAt(end)->GetLadderSymbol()))
                    ++end;
            }
            break;
        }
        if (IsElementTail(symbol)) {
            end = i + 1;
            tail = true;
        }
    }
    return row->GetAt(end - 1);
}

// Judges the last cell of an element, as GetMostRightElement returns it, which is why a box is
// listed by its last symbol. Contacts and compare contacts are absent and are not moved to the
// rail.
int CTCoupler::ShouldPlaceNextToRPR(int symbol)
{
    switch (symbol) {
    case SymbolOut:
    case SymbolOutH:
    case SymbolOutHS:
    case SymbolOneCell:
    case SymbolBoxLast:
    case SymbolContinue:
    case SymbolOutBoxLast: return 1;
    default: return 0;
    }
}

void CTCoupler::MoveOutputToNextRPR(CContactMemZoneArray* rows, int columns)
{
    KR_TRACE_DETAIL(kTag);
    if (!rows || rows->GetSize() == 0)
        return;
    // The width of the unwrapped block: the column count, and a middle
    // segment more for each time the widest row needs one.
    int width = std::max(columns, 1);
    const int widest = WidestRow(rows);
    if (columns - 2 >= 1) {
        // With 12 columns and a widest row of 15 cells, the width goes from 12 to 22.
        while (widest > width)
            width += columns - 2;
    } else {
        width = std::max(width, widest);
    }
    for (int r = 0; r < rows->GetSize(); ++r) {
        CContactMemZone* row = rows->GetAt(r);
        int start = 0;
        int end = 1;
        CContact* element = GetMostRightElement(row, start, end);
        if (element && ShouldPlaceNextToRPR(element->GetLadderSymbol()) && end != width) {
            // Whatever follows the output is dropped first, so the fill below can count up to the
            // exact width.
            while (row->GetSize() > end) {
                CContact* cell = row->GetAt(end);
                row->RemoveAt(end);
                FreeCell(cell);
            }
            row->Std().reserve(static_cast<size_t>(width));
            // The lines go in before the output, and the branch bits pass to the newest line, so
            // they stay at column start. An output at cell 5 in a width of 12 gets six lines at 5
            // to 10 and ends at 11.
            while (row->GetSize() < width) {
                CContact* next = row->GetAt(start);
                row->InsertAt(start, NewCell(SymbolLine, next->GetBranch()));
                next->SetBranch(0);
            }
        } else {
            for (int i = 0; i < rows->GetSize(); ++i)
                rows->GetAt(i)->GrowAt(width);
        }
    }
}

void CTCoupler::ConnectVerticalLine(CContactMemZoneArray* rows, int row)
{
    if (!rows || row <= 0 || row >= rows->GetSize() - 1)
        return;
    CContactMemZone* here = rows->GetAt(row);
    const CContactMemZone* below = rows->GetAt(row + 1);
    for (int c = 1; c < here->GetSize() && c < below->GetSize(); ++c) {
        if (below->GetAt(c)->GetBranch() & kLineUp)
            here->GetAt(c)->SetBranch(here->GetAt(c)->GetBranch() | kLeftRail);
    }
}

// Returns 1 for a row without key string, symbols or vertical lines. The branch of cell 0 is
// ignored, because even an empty row carries the left rail there.
int CTCoupler::IsBlankLine(CContactMemZone* row)
{
    if (!row || !row->GetKeyString().IsEmpty())
        return 0;
    for (int c = 0; c < row->GetSize(); ++c) {
        const CContact* cell = row->GetAt(c);
        if (cell->GetLadderSymbol() != SymbolNone || (c > 0 && cell->GetBranch() != 0))
            return 0;
    }
    return 1;
}

// Clears the whole element that covers the point, not just the one cell. The cells stay in the
// row, so its width does not change.
void CTCoupler::ClearContact(CContactMemZoneArray* rows, CPoint point)
{
    if (!rows || point.y < 0 || point.y >= rows->GetSize())
        return;
    CContactMemZone* row = rows->GetAt(point.y);
    if (point.x < 0 || point.x >= row->GetSize())
        return;
    int x = kr::edit::ElementStart(row, point.x);
    row->GetAt(x)->Clear();
    for (++x; x < row->GetSize() && row->GetAt(x)->IsContinueToLeft(); ++x)
        row->GetAt(x)->Clear();
}

// Inserts duplicates, so the source keeps its own rows. Copying stops at the first index outside
// the source: a negative from copies nothing, and a count that is too large copies what is there.
void CTCoupler::CopyLadderBlock(CContactMemZoneArray* destination, int at, CContactMemZoneArray* source, int from,
                                int count)
{
    if (!destination || !source)
        return;
    for (int i = 0; i < count; ++i) {
        if (from + i < 0 || from + i >= source->GetSize())
            break;
        destination->InsertAt(std::clamp(at + i, 0, static_cast<int>(destination->GetSize())),
                              source->GetAt(from + i)->DupContactMemZone(-1));
    }
}
