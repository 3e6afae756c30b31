// Continuation rows: a ladder block wider than the grid is stored in bands of
// rows joined by pairs of continuation marks. Editing and conversion work on
// an unwrapped copy of the block and wrap it again afterwards.
#include <algorithm>
#include <vector>

#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "EDR_Continuation";
// Results other than 0 stop the operation. This one covers a missing document, view or row array
// as well as a row range outside the document.
constexpr int kNoContinuationDocument = 1030;
constexpr int kUnpairedMark = 1114;
// Returned whenever GetParametersToShift leaves no end row: no row starts with an incoming mark,
// the first such row is row 0 with no band above it, or a modified row meets an unmodified band.
constexpr int kNoIncomingMark = 1144;

bool EndsWithOutgoing(const CContactMemZone* row)
{
    return row->GetSize() > 0 && row->GetAt(row->GetSize() - 1)->GetLadderSymbol() == SymbolContinue;
}

bool StartsWithIncoming(const CContactMemZone* row)
{
    return row->GetSize() > 0 && row->GetAt(0)->GetLadderSymbol() == SymbolContinueFirst;
}

bool HasMark(const CContactMemZoneArray* rows)
{
    for (int r = 0; r < rows->GetSize(); ++r) {
        if (EndsWithOutgoing(rows->GetAt(r)) || StartsWithIncoming(rows->GetAt(r)))
            return true;
    }
    return false;
}

// A row of the document's width with only the rail, at least width cells wide.
CContactMemZone* NewBlankRow(CKRMXDoc* doc, int width)
{
    auto* row = new CContactMemZone(doc);
    row->GrowAt(std::max(width, 1));
    row->GetAt(0)->SetBranch(kLeftRail);
    return row;
}

// RemoveAt only takes the pointer out of the row, so the cell is fetched first and deleted here.
void RemoveCell(CContactMemZone* row, int index)
{
    CContact* cell = row->GetAt(index);
    row->RemoveAt(index);
    delete cell;
}

// The number of a new mark: the front of the list when it has one, else the
// counter, which then moves on.
CString TakeNumber(CStringArray& numbers, int& counter)
{
    if (numbers.GetSize() > 0) {
        CString number = numbers[0];
        numbers.RemoveAt(0);
        return number;
    }
    CString number;
    number.Format("%d", counter++);
    return number;
}

// The index stays at first because the following rows slide up after each removal; a count beyond
// the end stops there.
void DeleteRowsFrom(CContactMemZoneArray* rows, int first, int count)
{
    for (int i = 0; i < count && first < rows->GetSize(); ++i) {
        delete rows->GetAt(first);
        rows->RemoveAt(first);
    }
}

// Puts the rows in place of count statements from first and leaves rows
// empty: the rows are already the caller's own copies, made for the edit or
// the conversion, so they move into the program rather than being copied a
// second time. The statements are exchanged in place as far as the counts
// agree, so that a block whose height stays moves none of the statements
// after it.
void ReplaceRows(CContactMemZoneArray* document, int first, int count, CContactMemZoneArray* rows)
{
    // A first past the end becomes an append, and the count is cut to the statements that exist.
    // With count 3 and five rows, three statements are exchanged in place and two are inserted
    // after them.
    first = std::clamp(first, 0, static_cast<int>(document->GetSize()));
    count = std::clamp(count, 0, static_cast<int>(document->GetSize()) - first);
    const int n = rows->GetSize();
    const int common = std::min(count, n);
    for (int i = 0; i < common; ++i) {
        delete document->GetAt(first + i);
        document->SetAt(first + i, rows->GetAt(i));
    }
    if (count > n) {
        for (int i = n; i < count; ++i)
            delete document->GetAt(first + i);
        document->RemoveAt(first + n, count - n);
    } else if (n > count) {
        CContactMemZoneArray added;
        for (int i = count; i < n; ++i)
            added.Add(rows->GetAt(i));
        document->InsertAt(first + count, &added);
    }
    // The document now holds these pointers; leaving them in rows would give each statement two
    // holders.
    rows->RemoveAll();
}

} // namespace

// Fills in the range only when either end is negative. With the cursor on row 7 it gives 7 to 7;
// with rowAbove it gives 6 to 7, or 6 to 6 when the input mode is 1.
void CTCoupler::BlockRowsAtCursor(CKRMXView* view, int rowAbove, int& first, int& last)
{
    if (first >= 0 && last >= 0)
        return;
    const int row = view->m_CursorRow;
    first = rowAbove ? row - 1 : row;
    last = rowAbove && m_InputMode == 1 ? row - 1 : row;
}

// Either end may be -1 for the array's own first or last row, and rows outside the array are
// ignored.
int CTCoupler::HasContinuationLines(CContactMemZoneArray* rows, int first, int last)
{
    if (!rows)
        return 0;
    if (first == -1)
        first = 0;
    if (last == -1)
        last = rows->GetSize() - 1;
    for (int r = std::max(first, 0); r <= last && r < rows->GetSize(); ++r) {
        if (EndsWithOutgoing(rows->GetAt(r)) || StartsWithIncoming(rows->GetAt(r)))
            return 1;
    }
    return 0;
}

// Finds the first band: outgoing becomes the first row that ends in an outgoing mark, endRow the
// row above the first incoming mark. With marks on rows 0 and 2 that gives 0 and 1. The caller
// must pass both as -1, since a nonnegative outgoing is kept and an endRow not found is left
// alone.
void CTCoupler::GetParametersToShift(CContactMemZoneArray* rows, int& outgoing, int& endRow, int checkModified)
{
    bool endFound = false;
    bool refused = false;
    for (int r = 0; r < rows->GetSize(); ++r) {
        const CContactMemZone* row = rows->GetAt(r);
        if (outgoing < 0 && EndsWithOutgoing(row))
            outgoing = r;
        if (!StartsWithIncoming(row))
            continue;
        // Only the first incoming mark sets the end, but the loop goes on so that the modified
        // check sees every band border.
        if (!endFound) {
            endRow = r - 1;
            endFound = true;
        }
        // An edited band above a band that was not edited cannot be joined
        // without losing track of which part changed.
        if (checkModified && r > 0 && rows->GetAt(r - 1)->IsModified() && !row->IsModified())
            refused = true;
    }
    if (refused)
        endRow = -1;
}

// Makes the parts of both bands equally high, so that each row has its partner at a fixed
// distance. A part runs from one mark to the row before the next. If outgoing is 0, endRow 1 and
// the second band has rows 2 to 4 with one mark, the parts are 2 and 3 high, so one line goes in
// at row 2 and endRow becomes 2.
void CTCoupler::AdjustShiftingLines(CContactMemZoneArray* rows, int outgoing, int& endRow, CPoint& point)
{
    if (outgoing < 0 || endRow < 0)
        return;
    int i = outgoing;
    int j = endRow + 1;
    while (i <= endRow) {
        int upper = 1;
        for (++i; i <= endRow && !EndsWithOutgoing(rows->GetAt(i)); ++i)
            ++upper;
        int lower = 0;
        if (j < rows->GetSize()) {
            lower = 1;
            for (++j; j < rows->GetSize() && !StartsWithIncoming(rows->GetAt(j)); ++j)
                ++lower;
        }
        if (lower > upper) {
            const int added = lower - upper;
            InsertLineAt(rows, i, added);
            // The point follows its row down when lines are inserted at or above it.
            if (point.y >= i)
                point.y += added;
            // The first band grew, so its end and the position in the second band move too;
            // padding the second band moves only j.
            endRow += added;
            i += added;
            j += added;
        } else if (lower < upper) {
            const int added = upper - lower;
            InsertLineAt(rows, j, added);
            if (point.y >= j)
                point.y += added;
            j += added;
        }
    }
}

// Strips the border column between two bands: the last cell of each upper row and the first cell
// of its partner, whether or not they hold a mark. Returns 0 when a pair's numbers differ. The
// numbers of matching pairs go into numbers in row order, for AddContinuationLines to use again.
int CTCoupler::ClearContinuationLineNext(CKRMXDoc* doc, CContactMemZoneArray* rows, int outgoing, int& endRow,
                                         CStringArray* numbers)
{
    if (outgoing < 0 || endRow < 0)
        return 0;
    const int columns = doc ? GetColumns(doc) : 0;
    for (int i = outgoing; i <= endRow;) {
        // The partner stands one band height below. The height is worked out anew each time
        // because endRow grows when the first band gets a row.
        const int p = i + (endRow - outgoing + 1);
        while (p >= rows->GetSize())
            rows->Add(NewBlankRow(doc, columns));
        CContactMemZone* upper = rows->GetAt(i);
        CContactMemZone* lower = rows->GetAt(p);
        const bool out = EndsWithOutgoing(upper);
        const bool in = StartsWithIncoming(lower);
        if (out && !in) {
            // The partner is missing from the second band: a blank row in the
            // first band moves this row down to where its partner stands.
            rows->InsertAt(i, NewBlankRow(doc, std::max(columns, static_cast<int>(upper->GetSize()))));
            ConnectVerticalLine(rows, i);
            ++endRow;
            continue;
        }
        if (!out && in) {
            // Here the upper row has no mark, so a blank row becomes its partner and the marked
            // row moves down one. The first band keeps its height, and the same i is examined
            // again.
            rows->InsertAt(p, NewBlankRow(doc, columns));
            ConnectVerticalLine(rows, p);
            continue;
        }
        if (out && in) {
            if (upper->GetAt(upper->GetSize() - 1)->GetOperand() != lower->GetAt(0)->GetOperand())
                return 0;
            if (numbers)
                numbers->Add(lower->GetAt(0)->GetOperand());
        }
        if (upper->GetSize() > 0)
            RemoveCell(upper, upper->GetSize() - 1);
        if (lower->GetSize() > 0)
            RemoveCell(lower, 0);
        ++i;
    }
    return 1;
}

// Appends each row of the second band to its partner in the first and removes the emptied row. It
// expects the border cells to be gone already, as ClearContinuationLineNext leaves them.
void CTCoupler::ShiftRungElementsUnderEndLine(CContactMemZoneArray* rows, int outgoing, int endRow, CPoint& point,
                                              int pointBelow)
{
    const int second = endRow + 1;
    const int height = second - outgoing;
    // From the bottom up, so that removing a row does not shift the pairs still to come.
    for (int k = height - 1; k >= 0; --k) {
        const int lowerIndex = second + k;
        if (outgoing + k < 0 || lowerIndex >= rows->GetSize())
            continue;
        CContactMemZone* upper = rows->GetAt(outgoing + k);
        CContactMemZone* lower = rows->GetAt(lowerIndex);
        const int width = upper->GetSize();
        // With pointBelow, a point on the second band's top row already means the place just under
        // the first band, so it keeps its index.
        const bool onLower = point.y == lowerIndex && !(k == 0 && pointBelow);
        const bool belowLower = pointBelow && point.y > 0 && point.y - 1 == lowerIndex;
        if (onLower || belowLower) {
            // The lower row has lost its first cell, so old column x is now x - 1 behind the upper
            // row's cells. With an upper width of 10, column 3 becomes 12, and columns 0 and 1
            // both become 10.
            point.x = point.x == 0 ? width : width + point.x - 1;
            point.y -= height;
        } else if (point.y > lowerIndex) {
            --point.y;
        }
        // The cells move into the upper row; the emptied row goes.
        *upper += lower;
        lower->RemoveAll();
        rows->RemoveAt(lowerIndex);
        delete lower;
    }
}

// Unwraps a copy of the block, appended to rows, and leaves the document's statements alone. On
// success point.y counts from the start of the block. The copy is made before marks are looked
// for, so the caller has rows to edit even when the block was never wrapped.
int CTCoupler::RemoveContinuationLines(CKRMXView* view, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint& point,
                                       CStringArray* numbers, int rowAbove, int checkModified, int first, int last)
{
    KR_TRACE_DETAIL(kTag);
    if (!rows)
        return kNoContinuationDocument;
    if (first < 0 || last < 0) {
        if (!view)
            return kNoContinuationDocument;
        BlockRowsAtCursor(view, rowAbove, first, last);
    }
    if (int result = AnalyzeLadderBlock(doc, first, last, 0))
        return result;
    CContactMemZoneArray* document = doc ? GetContactMemZoneArray(doc) : nullptr;
    if (!document || first < 0 || last >= document->GetSize() || first > last)
        return kNoContinuationDocument;
    CopyLadderBlock(rows, rows->GetSize(), document, first, last - first + 1);
    point.y -= first;
    if (!HasContinuationLines(document, first, last))
        return 0;

    const int pointBelow = m_InputMode == 1 && rowAbove ? 1 : 0;
    // Each pass joins the second band onto the first; a block cannot need
    // more passes than it has rows.
    for (int pass = rows->GetSize() + 1; HasMark(rows); --pass) {
        if (pass == 0)
            return kUnpairedMark;
        int outgoing = -1;
        int endRow = -1;
        // The three steps after this depend on each other: the bands are levelled, then their
        // border cells stripped, then the rows joined. Three bands take two passes, the joined
        // band being the first band of the next.
        GetParametersToShift(rows, outgoing, endRow, checkModified);
        if (endRow == -1)
            return kNoIncomingMark;
        AdjustShiftingLines(rows, outgoing, endRow, point);
        if (!ClearContinuationLineNext(doc, rows, outgoing, endRow, numbers))
            return kUnpairedMark;
        ShiftRungElementsUnderEndLine(rows, outgoing, endRow, point, pointBelow);
    }
    return 0;
}

// The reverse of RemoveContinuationLines: cuts rows that are too wide into bands, adds the marks
// and puts the result into the document. On success with rows to place, the statements move into
// the document and rows ends up empty. With a view the block at the cursor or the given range is
// replaced; without one nothing is replaced and the rows go in at the document's start.
int CTCoupler::AddContinuationLines(CKRMXView* view, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint& point,
                                    CStringArray* numbers, int rowAbove, int first, int last)
{
    KR_TRACE_DETAIL(kTag);
    CContactMemZoneArray* document = doc ? GetContactMemZoneArray(doc) : nullptr;
    if (!document || !rows)
        return kNoContinuationDocument;
    if (view) {
        BlockRowsAtCursor(view, rowAbove, first, last);
        if (int result = AnalyzeLadderBlock(doc, first, last, 0))
            return result;
        if (first < 0 || last >= document->GetSize() || first > last)
            return kNoContinuationDocument;
    } else {
        first = 0;
    }
    if (rows->GetSize() == 0)
        return 0;
    // The statements first .. last give way to the rows at the end.
    const int replaced = view ? last - first + 1 : 0;

    const int columns = GetColumns(doc);
    ShiftCompareIns(rows, columns);
    MoveOutputToNextRPR(rows, columns);
    // Done after the two steps above, so that the rail sits on whichever cell is now first in each
    // row.
    for (int r = 0; r < rows->GetSize(); ++r) {
        if (rows->GetAt(r)->GetSize() > 0)
            rows->GetAt(r)->GetAt(0)->SetBranch(kLeftRail);
    }

    // Row 0 alone decides whether to wrap. Below 3 columns a band with a border cell on both sides
    // would have no room for content, and the cutting loop would never shorten its row.
    if (rows->GetAt(0)->GetSize() <= columns || columns < 3) {
        for (int i = 0; i < rows->GetSize(); ++i) {
            if (view && point.y == i) {
                view->m_CursorColumn = point.x + 1;
                view->m_CursorRow = first + i;
            }
        }
        ReplaceRows(document, first, replaced, rows);
        return 0;
    }

    const int sources = rows->GetSize();
    CStringArray outgoingNumbers;
    CStringArray incomingNumbers;
    // Two copies of the list, because outgoing and incoming marks each use it up separately. Both
    // are drawn in the same order, band by band and row by row, so the two ends of a pair get the
    // same number. Once the lists run out, this holds only if the document's two counters start
    // out equal.
    if (numbers) {
        outgoingNumbers.Copy(*numbers);
        incomingNumbers.Copy(*numbers);
        numbers->RemoveAll();
    }
    std::vector<int> continues(static_cast<size_t>(sources), 0);
    bool firstPass = true;
    // The source rows stay at indexes 0 to sources - 1 and shrink from the left, while finished
    // segments are added behind them. The loop ends at the first source row that has no cells
    // left.
    for (int r = 0; rows->GetAt(r)->GetSize() > 0;) {
        CContactMemZone* source = rows->GetAt(r);
        const bool left = !firstPass;
        const bool right = firstPass || source->GetSize() > columns - 1;
        // Room is kept for the border cells. With 11 columns, a row of 25 cells is cut into 10, 9
        // and 6: the first band adds a cell on the right, the second on both sides, the last on
        // the left.
        const int cut = std::min(static_cast<int>(source->GetSize()), left && right ? columns - 2 : columns - 1);

        CContactMemZone* segment = source->DupContactMemZone(cut);
        // The key string and inline comment stay with the first band only, or each further band
        // would repeat them.
        if (!firstPass) {
            segment->SetKeyString(CString());
            segment->SetInlineComment(CString());
        }
        for (int c = 0; c < cut; ++c)
            RemoveCell(source, 0);

        if (left) {
            auto* cell = new CContact();
            cell->SetBranch(kLeftRail);
            // The incoming mark is set only if this row's previous band ended with an outgoing
            // one; otherwise the border cell carries just the rail.
            if (continues[static_cast<size_t>(r)]) {
                cell->SetLadderSymbol(SymbolContinueFirst);
                cell->SetOperand(TakeNumber(incomingNumbers, doc->m_NextContinuation));
            }
            segment->InsertAt(0, cell);
        }
        if (right) {
            auto* cell = new CContact();
            const CContact* before = segment->GetSize() > 0 ? segment->GetAt(segment->GetSize() - 1) : nullptr;
            const CContact* next = source->GetSize() > 0 ? source->GetAt(0) : nullptr;
            // An empty cell before the cut needs no mark when what follows is
            // empty too, or a line that arrives from the row above.
            bool needed = next &&
                !(before && before->GetLadderSymbol() == SymbolNone &&
                  (next->GetLadderSymbol() == SymbolNone || (next->GetBranch() & kLineUp)));
            if (needed) {
                cell->SetLadderSymbol(SymbolContinue);
                cell->SetOperand(TakeNumber(outgoingNumbers, doc->m_ContinuationCount));
            }
            continues[static_cast<size_t>(r)] = needed ? 1 : 0;
            // The border cell is added even without a mark, because unwrapping removes one cell
            // from each side of the cut regardless.
            segment->Add(cell);
        }
        rows->Add(segment);

        if (view && point.y == r) {
            // A point beyond the cut is carried into the next band. With 11 columns, x = 12
            // becomes 2 after the first cut of 10, and the second band puts the cursor in column
            // 4, one more for its left border cell.
            if (point.x >= cut) {
                point.x -= cut;
            } else if (point.x >= 0) {
                view->m_CursorColumn = point.x + 1 + (left ? 1 : 0);
                // The source rows in front are deleted later, so their number is taken off the
                // segment's index.
                view->m_CursorRow = first + rows->GetSize() - 1 - sources;
                // A negative x ends the search, so later bands of the same row leave the cursor
                // alone.
                point.x = -1;
            }
        }
        if (++r == sources) {
            r = 0;
            firstPass = false;
        }
    }
    DeleteRowsFrom(rows, 0, sources);
    // Rows that are blank in the last band are dropped, but at least one row stays.
    while (rows->GetSize() > 1 && IsBlankLine(rows->GetAt(rows->GetSize() - 1)))
        DeleteRowsFrom(rows, rows->GetSize() - 1, 1);
    ReplaceRows(document, first, replaced, rows);
    return 0;
}
