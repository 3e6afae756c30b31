// Where a ladder block begins and ends, and the rules its cells must keep
// before it can be converted.
#include <algorithm>

#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "ConvertTypes.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "EDR_Convert";

// Fills the error with a position of the block and the message of the id.
int Fail(tagLadderError* error, int id, int column, int row)
{
    using namespace kr::convert;

    // The error is optional; without it the caller still gets the id. MessageId is left alone
    // here.
    if (error) {
        error->Column = column;
        error->Row = row;
        error->Text = Message(static_cast<UINT>(id));
    }
    return id;
}

// An empty last cell is allowed, but a plain line is not: a row may not run to the right edge
// without an output or a continuation.
bool CanEndRow(LadderSymbol s)
{
    return s == SymbolNone || IsCoilSymbol(s) || s == SymbolOneCell || s == SymbolBoxLast || s == SymbolContinue ||
        s == SymbolOutBoxClosing;
}

} // namespace

int CLadderConverter::IsContinueToUpper(CKRMXDoc* doc, int row)
{
    using namespace kr::convert;

    if (!doc || row <= 0)
        return 0;
    const CContactMemZone* here = m_Editor.GetContactMemZone(doc, row);
    const CContactMemZone* above = m_Editor.GetContactMemZone(doc, row - 1);
    if (!here || here->GetSize() == 0)
        return 0;
    // The mark in the first cell decides by itself, even when the row above cannot be read.
    if (here->GetAt(0)->GetLadderSymbol() == SymbolRowContinue)
        return 1;
    if (!above)
        return 0;
    // Column 1 is the rail: its bits join nothing. The row above was read
    // last; its cells are asked first, so that the cells of this row are
    // mostly not read here at all but when its block is worked on.
    const int columns =
        std::min({m_Editor.GetColumns(doc), static_cast<int>(here->GetSize()), static_cast<int>(above->GetSize())});
    // Both halves are needed in the same column: a line going down that meets no line going up
    // does not join the rows.
    for (int c = 1; c < columns; ++c)
        if (HasDown(above->GetAt(c)) && HasUp(here->GetAt(c)))
            return 1;
    return 0;
}

int CLadderConverter::IsContinueToLower(CKRMXDoc* doc, int row)
{
    if (!doc || row >= m_Editor.GetContactMemZoneSize(doc) - 1)
        return 0;
    return IsContinueToUpper(doc, row + 1);
}

int CLadderConverter::IsEmptyLine(CKRMXDoc* doc, int row)
{
    if (!doc || row < 0 || row >= m_Editor.GetContactMemZoneSize(doc))
        return 0;
    return m_Host.IsBlankLine(m_Editor.GetContactMemZone(doc, row));
}

// Widens first and last in place to cover whole blocks, following vertical lines and pairs of
// continuation marks. Returns 0 or a message id. The last statement of the document never closes a
// block: reaching it in the scan gives kBlockNotClosed, and a range that starts there is returned
// as that one statement.
int CLadderConverter::AnalyzeLadderBlock(CKRMXDoc* doc, int& first, int& last, int skipEmpty)
{
    using namespace kr::convert;

    if (!doc)
        return kNoDocument;
    const int n = m_Editor.GetContactMemZoneSize(doc);
    if (first < 0)
        first = 0;
    // last is limited before the two are compared, so with 10 statements a range of 12 to 15
    // becomes 9 to 9.
    if (last >= n)
        last = n - 1;
    if (first > last)
        first = last;
    while (IsContinueToUpper(doc, first))
        --first;
    if (skipEmpty) {
        // last moves along with first, so the range keeps its length. The loop ends at the end of
        // the document, where IsEmptyLine returns 0.
        while (IsEmptyLine(doc, first)) {
            ++first;
            ++last;
        }
    }
    if (first >= n - 1) {
        first = last = n - 1;
        return 0;
    }
    const int columns = m_Editor.GetColumns(doc);
    for (;;) {
        int outs = 0;
        int ins = 0;
        bool restart = false;
        for (int r = first;; ++r) {
            if (r >= n - 1)
                return kBlockNotClosed;
            // GetContact counts columns from 1, so this is the last cell of the row; Cell and
            // GetAt count from 0.
            CContact* end = m_Editor.GetContact(doc, r, columns);
            if (!end)
                return 0;
            if (end->GetLadderSymbol() == SymbolContinue)
                ++outs;
            CContact* start = m_Editor.GetContact(doc, r, 1);
            if (!start)
                return 0;
            if (start->GetLadderSymbol() == SymbolContinueFirst) {
                // Looks upwards for the nearest outgoing mark with the same number. If it lies
                // above the block, the block is extended to it and counted afresh: with first at 8
                // and the partner at 5, the scan starts again from 5. Each restart lowers first,
                // so the restarts come to an end.
                int k = r - 1;
                for (; k >= 0; --k) {
                    CContact* mark = m_Editor.GetContact(doc, k, columns);
                    if (mark && mark->GetLadderSymbol() == SymbolContinue && mark->GetOperand() == start->GetOperand())
                        break;
                }
                if (k >= 0 && k < first) {
                    first = k;
                    restart = true;
                    break;
                }
                ++ins;
            }
            // The block ends at the first row, not before the requested last, that no vertical
            // line joins to the next and where as many continuations have come in as gone out.
            if (r >= last && !IsContinueToLower(doc, r) && ins == outs) {
                last = r;
                return 0;
            }
        }
        if (!restart)
            return 0;
    }
}

// Returns the offset of the first labelled row from first, or -1 without a label. A range outside
// the document also gives 0, the same as a label on the first row.
int CLadderConverter::GetLabelPosition(CKRMXDoc* doc, int first, int last)
{
    if (first < 0 || last >= m_Editor.GetContactMemZoneSize(doc))
        return 0;
    for (int i = first; i <= last; ++i)
        if (!m_Editor.GetContactMemZone(doc, i)->GetKeyString().IsEmpty())
            return i - first;
    return -1;
}

// A label must stand on the first row of the block, and that row must not be empty. For a block of
// rows 4 to 7 with its first label on row 6, the error gets row 2 and column 0. A block without a
// label passes.
int CLadderConverter::CheckLabelPosition(CKRMXDoc* doc, int first, int last, tagLadderError* error)
{
    using namespace kr::convert;

    const int p = GetLabelPosition(doc, first, last);
    bool wrong = p > 0;
    if (p == 0) {
        wrong = true;
        const int columns = m_Editor.GetColumns(doc);
        for (int c = 1; c <= columns; ++c)
            if (SymbolOf(m_Editor.GetContact(doc, first, c)) != SymbolNone)
                wrong = false;
    }
    if (!wrong)
        return 0;
    Fail(error, kLabelPosition, 0, p);
    // The return value is just -1 here, so the id reaches the caller through MessageId.
    if (error)
        error->MessageId = kLabelPosition;
    return -1;
}

// Checks the joins of the cells, then short circuits and row ends, then the conditions of outputs,
// and returns the id of the first failure. A null or empty block passes.
int CLadderConverter::CheckConnection(CContactMemZoneArray* block, tagLadderError* error)
{
    using namespace kr::convert;

    if (!block || block->GetSize() == 0)
        return 0;
    const int rows = block->GetSize();
    const int width = block->GetAt(0)->GetSize();

    // An element's output must lead on, and vertical lines must meet.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c <= width - 2; ++c) {
            CContact* left = Cell(block, r, c);
            CContact* next = Cell(block, r, c + 1);
            const LadderSymbol s = SymbolOf(left);
            // After an empty cell an element may stand only if a vertical line reaches it from
            // above.
            if (!left || s == SymbolNone || s == SymbolRowContinue) {
                if (next && !IsEmptyCell(next) && !HasUp(next))
                    return Fail(error, kConnection, c + 1, r);
            } else if (!next || (IsEmptyCell(next) && !HasUp(next))) {
                // The other way round, an element must lead to another element or to a vertical
                // line going up.
                return Fail(error, kConnection, c + 1, r);
            }
        }
        for (int c = 1; c <= width - 1; ++c) {
            CContact* x = Cell(block, r, c);
            if (!x)
                continue;
            if (HasDown(x)) {
                if (r == rows - 1)
                    return Fail(error, kConnection, c, r);
                CContact* below = Cell(block, r + 1, c);
                if (!below)
                    return Fail(error, kConnection, c, r);
                if (!HasUp(below))
                    return Fail(error, kConnection, c + 1, r + 1);
                // The line from above ends in an empty cell, goes no further down and has nothing
                // to its left, so it joins nothing.
                if (IsEmptyCell(below) && !HasDown(below) && IsEmptyCell(Cell(block, r + 1, c - 1)))
                    return Fail(error, kConnection, c + 1, r + 1);
            }
            if (HasUp(x) && r == 0)
                return Fail(error, kConnection, c, 0);
        }
    }

    // No branch made only of lines, and a row ends in a cell that can end it.
    for (int r = 0; r < rows; ++r) {
        // Down and up lines are checked separately. s is the column of the previous such line, or
        // 0 for the start of the row. With down lines at 2 and 5 and plain lines in cells 2, 3 and
        // 4, the branch has no element in it and column 2 is reported.
        for (UINT bit : {kLineDown, kLineUp}) {
            int s = 0;
            for (int c = 1; c <= width - 1; ++c) {
                CContact* x = Cell(block, r, c);
                if (!x || !(x->GetBranch() & bit))
                    continue;
                bool lines = true;
                for (int k = s; k < c; ++k)
                    if (SymbolOf(Cell(block, r, k)) != SymbolLine)
                        lines = false;
                if (lines)
                    return Fail(error, kShortCircuit, s, r);
                s = c;
            }
        }
        if (!CanEndRow(SymbolOf(Cell(block, r, width - 1))))
            return Fail(error, kShortCircuit, width, r);
    }

    // An output needs a condition; a left-rail instruction may not have one.
    for (int r = 0; r < rows; ++r) {
        bool seen = false;
        for (int c = 0; c < block->GetAt(r)->GetSize(); ++c) {
            CContact* x = Cell(block, r, c);
            const LadderSymbol s = x->GetLadderSymbol();
            if (IsCoilSymbol(s) || s == SymbolOutBox) {
                if (!seen)
                    return Fail(error, kNoCondition, 1, r);
                break;
            }
            if (s == SymbolOneCell || s == SymbolBox) {
                // An unknown mnemonic is passed over: it is neither checked nor counted as a
                // condition.
                const int category = InstructionCategory(x->GetOperand());
                if (category < 0)
                    continue;
                // A stand-alone instruction must have nothing but lines before it, any other needs
                // a condition. The break then ends the row, so only its first output is checked.
                if (category == CategoryStandAlone ? seen : !seen)
                    return Fail(error, kNoCondition, 1, r);
                break;
            }
            // Empty cells count as well, so an output on a branch row with empty cells to its left
            // is accepted.
            if (s != SymbolLine)
                seen = true;
        }
    }
    return 0;
}

// Remembers the category of each mnemonic asked for, with -1 for an unknown one, because the table
// search is repeated for many cells. The memory is dropped when the table pointer changes.
int CLadderConverter::InstructionCategory(const CString& mnemonic)
{
    const tagINSTRUCTION_TABLE* table = GetInstructionTable();
    if (m_CategoriesOf != table) {
        m_Categories.clear();
        m_CategoriesOf = table;
    }
    auto found = m_Categories.find(mnemonic.Std());
    if (found != m_Categories.end())
        return found->second;
    tagINSTRUCTION_TABLE row{};
    const int category = IsInstruction(mnemonic, &row) ? static_cast<int>(row.Category) : -1;
    m_Categories.emplace(mnemonic.Std(), category);
    return category;
}

// Numbers the pairs of continuation marks from 0 in the order of their outgoing marks, so pairs
// numbered 7 and 3 become 0 and 1.
void CLadderConverter::RenumContinuationNumber(CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    CContactMemZoneArray* statements = m_Editor.GetContactMemZoneArray(doc);
    if (!statements)
        return;
    int n = statements->GetSize();
    int pairs = 0;
    int p = 0;
    // Statements known to carry no mark are passed without reading their cells.
    auto unmarked = [this](CContactMemZone* s) {
        const int facts = ConvertFacts(s);
        // A missing mark can be relied on only when the facts are known; otherwise the cells are
        // read.
        return (facts & CContactMemZone::FactsKnown) && !(facts & CContactMemZone::FactsMarked);
    };
    for (int i = 0; i < n && p < n; ++i) {
        CContactMemZone* s = statements->GetAt(i);
        if (unmarked(s))
            continue;
        if (s->GetSize() == 0 || s->GetAt(s->GetSize() - 1)->GetLadderSymbol() != SymbolContinue)
            continue;
        CContact* out = s->GetAt(s->GetSize() - 1);
        CString number = out->GetOperand();
        CContact* in = nullptr;
        // p is not reset between pairs: each search goes on after the last partner found. So a
        // mark that already has its new number cannot be taken for the old number of a later pair.
        while (++p < n) {
            CContactMemZone* t = statements->GetAt(p);
            if (unmarked(t))
                continue;
            if (t->GetSize() > 0 && t->GetAt(0)->GetLadderSymbol() == SymbolContinueFirst &&
                t->GetAt(0)->GetOperand() == number) {
                in = t->GetAt(0);
                break;
            }
        }
        // Without a partner the renumbering stops, and the marks from here on keep their old
        // numbers.
        if (!in)
            break;
        CString text;
        text.Format("%d", pairs);
        out->SetOperand(text);
        in->SetOperand(text);
        ++pairs;
    }
    // The numbers given run from 0 to pairs - 1, so pairs is both their count and the number after
    // them.
    doc->m_ContinuationCount = pairs;
    doc->m_NextContinuation = pairs;
}
