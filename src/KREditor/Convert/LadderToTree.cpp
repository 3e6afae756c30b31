// A ladder block read as a circuit: regions cut at vertical junctions into
// parts in series, and at complete branch rows into parts in parallel.
#include <memory>

#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Mnemonic.h"
#include "ParseTree.h"

namespace {

// Ends the parse of the whole block: the recursion unwinds with null.
void Abandon(int& flag, tagLadderError* error, int column, int row)
{
    using namespace kr::convert;

    // The flag is set even when the caller passes no error record.
    flag = 1;
    if (error) {
        error->MessageId = kNoCondition;
        error->Column = column;
        error->Row = row;
    }
}

// The parse of one block starts with the outermost call of the recursion.
class CParseDepth {
public:
    CParseDepth(int& depth, int& abandoned) : m_depth(depth)
    {
        // Only the outermost call clears the flag, so an abandonment deep in the recursion stays
        // visible to every caller above it.
        if (m_depth++ == 0)
            abandoned = 0;
    }
    ~CParseDepth() { --m_depth; }
    CParseDepth(const CParseDepth&) = delete;
    CParseDepth& operator=(const CParseDepth&) = delete;

private:
    int& m_depth;
};

int BlockWidth(const CContactMemZoneArray* block)
{
    return block && block->GetSize() > 0 ? block->GetAt(0)->GetSize() : 0;
}

} // namespace

// Tries a cut into series parts first, then into parallel rows, and reads a single row directly.
// The region includes row to.y but excludes column to.x. The caller owns the returned tree; null
// means failure.
CParseTree* CLadderConverter::ConvertDocumentToParseTree(CContactMemZoneArray* block, CPoint& from, CPoint& to,
                                                         int* result, tagLadderError* error)
{
    CParseDepth depth(m_ParseDepth, m_ParseAbandoned);
    int x = 0;
    const int found = FindBranchToBelow(block, &to, &from, &x, error);
    if (m_ParseAbandoned)
        return nullptr;
    if (found) {
        // A separate corner, because ConvertOr may lower its to.y and the right part still needs
        // the full height. With columns 0..9 and a junction at 4, left takes 0..3 and right 4..9.
        CPoint leftTo(x, to.y);
        std::unique_ptr<CParseTree> left(ConvertOr(block, from, leftTo, result, error, 0));
        if (!left)
            return nullptr;
        CPoint rightFrom(x, from.y);
        CParseTree* right = ConvertOr(block, rightFrom, to, result, error, 0);
        if (!right)
            return nullptr;
        return new CParseTree(LadderAnd, left.release(), right);
    }
    // Several rows without a series cut must split in parallel; insisting on it keeps this method
    // and ConvertOr from calling each other forever on the same region.
    if (from.y < to.y)
        return ConvertOr(block, from, to, result, error, 1);
    return ConvertAnd(block, from, to, result, error);
}

// Looks for the rightmost column where the region can be cut in series; note that to comes before
// from here. Returns 1 with the column in junction, otherwise 0.
int CLadderConverter::FindBranchToBelow(CContactMemZoneArray* block, CPoint* to, CPoint* from, int* junction,
                                        tagLadderError* error)
{
    using namespace kr::convert;

    if (!block || !to || !from || !junction)
        return 0;
    const int x0 = from->x, y0 = from->y, x1 = to->x, y1 = to->y;
    bool found = false;
    // Both edge columns are left out, so neither side of a cut is empty.
    for (int x = x1 - 1; x >= x0 + 1; --x) {
        if (!HasDown(Cell(block, y0, x)))
            continue;
        found = true;
        int y = y0 + 1;
        while (y <= y1 && HasDown(Cell(block, y, x)))
            ++y;
        bool below = true;
        // The line ends at row y, and the column must be blank beneath it. With links down from
        // rows 0 and 1 only, y is 2 and rows 3 onward are checked.
        for (int k = y + 1; k <= y1 && below; ++k)
            below = SymbolOf(Cell(block, k, x)) == SymbolNone;
        if (below) {
            *junction = x;
            return 1;
        }
    }
    // Only a region spanning the whole block width gives up here; a narrower one may still split
    // into parallel rows.
    if (found && x0 == 0 && x1 == BlockWidth(block))
        Abandon(m_ParseAbandoned, error, x0 + 1, y0);
    return 0;
}

// Searches upward from the bottom for a row filled from edge to edge, which starts the lower
// parallel part. Lowers the caller's to.y when it drops blank bottom rows.
CParseTree* CLadderConverter::ConvertOr(CContactMemZoneArray* block, CPoint& from, CPoint& to, int* result,
                                        tagLadderError* error, int mustSplit)
{
    using namespace kr::convert;

    CParseDepth depth(m_ParseDepth, m_ParseAbandoned);
    const int x0 = from.x, y0 = from.y, x1 = to.x;
    int y = to.y;
    for (;;) {
        if (y <= y0) {
            // No row splits off, so the region, perhaps now shorter, is tried for a series cut
            // instead.
            if (!mustSplit)
                return ConvertDocumentToParseTree(block, from, to, result, error);
            Abandon(m_ParseAbandoned, error, x0 + 1, y0);
            return nullptr;
        }
        int x = x0;
        while (x < x1) {
            CContact* c = Cell(block, y, x);
            // A link up at the left edge is the shared start of the branches; further right it
            // ties the row to the one above, so the row is no separate branch.
            if (SymbolOf(c) == SymbolNone || (x > x0 && HasUp(c)))
                break;
            ++x;
        }
        if (x >= x1)
            break;
        bool empty = true;
        for (int k = x0; k < x1 && empty; ++k)
            empty = SymbolOf(Cell(block, y, k)) == SymbolNone;
        if (empty)
            --to.y;
        --y;
    }
    // Incomplete rows under y stay with the lower part: for rows 0..3 with row 2 complete, top
    // gets 0..1 and bottom 2..3.
    CPoint topTo(x1, y - 1);
    std::unique_ptr<CParseTree> top(ConvertDocumentToParseTree(block, from, topTo, result, error));
    if (!top)
        return nullptr;
    CPoint bottomFrom(x0, y);
    CParseTree* bottom = ConvertDocumentToParseTree(block, bottomFrom, to, result, error);
    if (!bottom)
        return nullptr;
    return new CParseTree(LadderOr, top.release(), bottom);
}

CParseTree* CLadderConverter::ConvertAnd(CContactMemZoneArray* block, CPoint& from, CPoint& to, int* result,
                                         tagLadderError* error)
{
    using namespace kr::convert;

    CParseDepth depth(m_ParseDepth, m_ParseAbandoned);
    const int y = from.y;
    const int x1 = to.x;
    // Frees the partial tree and reports a 1-based column with a 0-based row.
    auto fail = [&](CParseTree* tree, int column) -> CParseTree* {
        delete tree;
        if (result)
            *result = kConnection;
        if (error) {
            error->Text = Message(kConnection);
            error->Column = column;
            error->Row = y;
        }
        return nullptr;
    };
    CParseTree* tree = new CParseTree;
    for (int x = from.x; x < x1; ++x) {
        CContact* cell = Cell(block, y, x);
        if (!cell)
            continue;
        const LadderSymbol s = cell->GetLadderSymbol();
        if (s == SymbolNone) {
            // A blank cell breaks the series unless it links to the row above.
            if (!HasUp(cell))
                return fail(tree, x + 1);
            continue;
        }
        if (IsSingleCellSymbol(s)) {
            tree = tree->Convine(LadderAnd, cell);
            continue;
        }
        if (!IsElementHead(s))
            continue;
        const int start = x;
        tree = tree->Convine(LadderAnd, cell);
        // The element's remaining cells go to the node holding its head: the right child, or the
        // tree itself when it has none.
        CParseTree* leaf = tree->GetRight() ? tree->GetRight() : tree;
        bool closed = false;
        while (!closed && x + 1 < x1) {
            // Advances the outer loop's x too, so scanning resumes after the closing cell.
            CContact* next = Cell(block, y, ++x);
            if (!next)
                break;
            leaf->Convine(LadderNone, next);
            const LadderSymbol n = next->GetLadderSymbol();
            closed = s == SymbolOutBox ? n == SymbolOutBoxLast : (n == SymbolBoxLast || n == SymbolCompareLast);
        }
        // An element cut off before its closing cell cannot be read.
        if (!closed)
            return fail(tree, start + 1);
    }
    return tree;
}
