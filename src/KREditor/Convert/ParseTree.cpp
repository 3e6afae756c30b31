/*
 * Builds circuits as binary trees and lays them out as rows of ladder cells. Leaves gather
 * elements through AddContact, Convine joins nodes in series or in parallel, and LayOut then walks
 * the tree bottom up, turning each leaf into a one-row block and merging the blocks of each pair
 * of subtrees into one. Laying out either copies the elements or takes them out of the leaves, so
 * ownership of the cells depends on the entry point used. The vertical lines between rows are kept
 * as branch bits in the cells and are set while blocks are joined. The stacks and the instruction
 * list at the end own the pointers they hold until these are popped or handed on.
 */
#include "ParseTree.h"

#include <algorithm>
#include <stdexcept>

#include "Mnemonic.h"

namespace {

// SymbolNone counts as an output here because a leaf that begins with it is a label, which LayOut
// refuses to draw.
bool IsOutputLike(LadderSymbol s) { return s == SymbolNone || IsOutputSymbol(s); }

bool IsContactLike(LadderSymbol s) { return IsContactSymbol(s) || s == SymbolCompare; }

void DeleteBlock(CContactMemZoneArray* block)
{
    if (!block)
        return;
    for (CContactMemZone* row : *block)
        delete row;
    delete block;
}

int RowWidth(const CContactMemZoneArray* block) { return block->GetSize() > 0 ? block->GetAt(0)->GetSize() : 0; }

// Gives null outside the block, so the branch search can probe column - 1 or a short row without
// checking first.
CContact* BlockCellAt(CContactMemZoneArray* rows, int row, int column)
{
    if (row < 0 || row >= rows->GetSize() || column < 0)
        return nullptr;
    CContactMemZone* r = rows->GetAt(row);
    return column < r->GetSize() ? r->GetAt(column) : nullptr;
}

// Fills a row up with count elements: lines when the row ends in an
// element, empty cells when it ends empty.
void FillRow(CContactMemZone* row, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* filler = new CContact;
        // The last cell is looked at again for each filler, so the first one decides the rest: a
        // line is followed by lines, an empty cell by empty cells. A row without cells gets empty
        // ones.
        if (row->GetSize() > 0 && row->GetAt(row->GetSize() - 1)->GetLadderSymbol() != SymbolNone)
            filler->SetLadderSymbol(SymbolLine);
        row->Add(filler);
    }
}

// Adds count empty cells at the end of a row.
void FillRowWithEmpties(CContactMemZone* row, int count)
{
    for (int i = 0; i < count; ++i)
        row->Add(new CContact);
}

// An element moved into a new row carries what a copy of it would: nothing
// of the monitoring of the row it came from.
CContact* Unmonitored(CContact* element)
{
    element->SetMonitorView(nullptr);
    element->SetSpare(0);
    for (int slot = 0; slot < CContact::kMonitorSlots; ++slot)
        element->SetMonitorIndex(slot, -1);
    return element;
}

} // namespace

// ---- CParseTree -----------------------------------------------------------

CParseTree::CParseTree(CContactArray* contacts) : m_pContacts(contacts) { }

CParseTree::CParseTree(LadderOperation operation, CParseTree* left, CParseTree* right)
        : m_Operation(operation), m_pRight(right), m_pLeft(left)
{
    if (left)
        left->m_pParent = this;
    if (right)
        right->m_pParent = this;
}

// Subtrees go recursively, but the elements stay alive, since the tree only points to them.
CParseTree::~CParseTree()
{
    DropContacts();
    delete m_pRight;
    delete m_pLeft;
}

void CParseTree::DropContacts()
{
    // The node's own array is a member and must not be deleted. A deleted array leaves m_pContacts
    // dangling, which is why Flush sets it to null afterwards.
    if (m_pContacts) {
        m_pContacts->RemoveAll();
        if (m_pContacts != &m_OwnContacts)
            delete m_pContacts;
    }
}

bool CParseTree::IsEmptyNode() const { return (!m_pContacts || m_pContacts->GetSize() == 0) && !m_pLeft && !m_pRight; }

// The leaf must hold at least one element; callers test that first.
LadderSymbol CParseTree::FirstSymbol() const { return m_pContacts->GetAt(0)->GetLadderSymbol(); }

void CParseTree::RemoveRightTree()
{
    delete m_pRight;
    m_pRight = nullptr;
}

void CParseTree::RemoveLeftTree()
{
    delete m_pLeft;
    m_pLeft = nullptr;
}

int CParseTree::AddContact(CContact* element)
{
    if (!element)
        return -1;
    if (!m_pContacts) {
        // The node's own array, and room for a whole application
        // instruction's cells: the leaves of every block converted are
        // filled a cell at a time.
        m_pContacts = &m_OwnContacts;
        m_pContacts->Std().reserve(4);
    }
    return m_pContacts->Add(element);
}

// The result may be a new root above this node, so the caller has to go on with the returned
// pointer. Joining B in series to a leaf holding A gives a new node with A's leaf on the left and
// B's on the right.
CParseTree* CParseTree::Convine(LadderOperation operation, CContact* element)
{
    if (!element)
        return nullptr;
    if (IsEmptyNode() || operation == LadderNone) {
        AddContact(element);
        return this;
    }
    auto* leaf = new CParseTree;
    leaf->AddContact(element);
    return new CParseTree(operation, this, leaf);
}

CParseTree* CParseTree::Convine(LadderOperation operation, CParseTree* tree)
{
    // This node is gone after the delete, and only the returned tree may be used. A marker node
    // without contacts or subtrees counts as empty too, whatever its operation.
    if (IsEmptyNode()) {
        delete this;
        return tree;
    }
    return new CParseTree(operation, this, tree);
}

// Puts the node back to its initial state for reuse; a parent that points to it is not told.
void CParseTree::Flush()
{
    DropContacts();
    delete m_pRight;
    delete m_pLeft;
    m_Operation = LadderNone;
    m_pContacts = nullptr;
    m_pRight = nullptr;
    m_pLeft = nullptr;
    m_pParent = nullptr;
}

void CParseTree::RemoveAll() { delete this; }

// Only the first element of a leaf is tested, so an output further along a run goes unnoticed.
bool CParseTree::AnyLeafBegins(bool (*test)(LadderSymbol)) const
{
    if (m_pLeft && m_pLeft->AnyLeafBegins(test))
        return true;
    if (m_pRight && m_pRight->AnyLeafBegins(test))
        return true;
    return m_pContacts && m_pContacts->GetSize() > 0 && test(FirstSymbol());
}

int CParseTree::HasOutEquivalent() const { return AnyLeafBegins(IsOutputLike) ? 1 : 0; }

int CParseTree::AllOutEquivalent() const
{
    if (m_pLeft && !m_pLeft->AllOutEquivalent())
        return 0;
    if (m_pRight && !m_pRight->AllOutEquivalent())
        return 0;
    if (!m_pContacts || m_pContacts->GetSize() == 0)
        return 0;
    return IsOutputLike(FirstSymbol()) ? 1 : 0;
}

int CParseTree::HasAndEquivalent() const { return AnyLeafBegins(IsContactLike) ? 1 : 0; }

// Outputs are looked for in the whole tree, but push, read and pop only in this node's own
// operation.
int CParseTree::AllLoadEquivalent() const
{
    return !HasOutEquivalent() && m_Operation != LadderPush && m_Operation != LadderRead && m_Operation != LadderPop
        ? 1
        : 0;
}

CContactMemZoneArray* CParseTree::MakeLadderBlock(CString& errorText) const { return LayOut(errorText, false); }

CContactMemZoneArray* CParseTree::TakeLadderBlock(CString& errorText) { return LayOut(errorText, true); }

// Taking leaves the leaves' arrays empty: the tree holds pointers to its
// elements, not the elements themselves.
CContactMemZoneArray* CParseTree::LayOut(CString& errorText, bool take) const
{
    if (m_pLeft && m_pRight) {
        CContactMemZoneArray* left = m_pLeft->LayOut(errorText, take);
        if (!left)
            return nullptr;
        // A label leaf fails IsRowLeaf and takes the general path below, where its own LayOut
        // reports the label.
        if (m_Operation == LadderAnd && m_pRight->IsRowLeaf()) {
            // Elements in series after a block: straight onto its first
            // row, the rows below it padded, as a block of one row would be
            // joined.
            const int rows = left->GetSize();
            // The width is taken before the elements go in, because it is the column where they
            // start. With two rows of 3 cells and a leaf of 2 elements, the first row grows to 5,
            // the second gets 2 empty cells, and the branch is set at column 3.
            const int width = RowWidth(left);
            const int added = m_pRight->m_pContacts->GetSize();
            m_pRight->PutElements(left->GetAt(0), take);
            for (int i = 1; i < rows; ++i)
                FillRowWithEmpties(left->GetAt(i), added);
            AddContactSetBranch(width, rows, 1, left);
            return left;
        }
        CContactMemZoneArray* right = m_pRight->LayOut(errorText, take);
        // The left block belongs to nobody else yet, so it is freed here. When taking, its leaves
        // have already been emptied and the tree cannot be laid out again.
        if (!right) {
            DeleteBlock(left);
            return nullptr;
        }
        return AddContactMemZoneArray(m_Operation, left, right);
    }
    if (m_pLeft || m_pRight || !m_pContacts || m_pContacts->GetSize() == 0) {
        errorText.Empty();
        return nullptr;
    }
    if (FirstSymbol() == SymbolNone) {
        errorText = m_pContacts->GetAt(0)->GetOperand();
        return nullptr;
    }
    auto* row = new CContactMemZone;
    PutElements(row, take);
    auto* block = new CContactMemZoneArray;
    block->Add(row);
    return block;
}

bool CParseTree::IsRowLeaf() const
{
    return !m_pLeft && !m_pRight && m_pContacts && m_pContacts->GetSize() > 0 && FirstSymbol() != SymbolNone;
}

void CParseTree::PutElements(CContactMemZone* row, bool take) const
{
    // Room is reserved only for a fresh row; a row that is being extended is left to its own
    // growth.
    if (row->IsEmpty())
        row->Std().reserve(m_pContacts->Std().size());
    for (CContact* element : *m_pContacts)
        row->Add(take ? Unmonitored(element) : element->DupContact());
    // The row holds the elements now, so the leaf must forget them.
    if (take)
        m_pContacts->RemoveAll();
}

// Both joins rely on the rows of a block being equally wide, as the width is read from the first
// row alone; the padding below keeps that true for the result.
CContactMemZoneArray* CParseTree::AddContactMemZoneArray(int operation, CContactMemZoneArray* first,
                                                         CContactMemZoneArray* second)
{
    if (!first || !second)
        return nullptr;
    const int ra = first->GetSize();
    const int rb = second->GetSize();
    const int wa = RowWidth(first);
    const int wb = RowWidth(second);
    // The joined block is built in the first one's array: its rows come
    // first either way.
    if (operation == LadderAnd) {
        for (int i = 0; i < ra; ++i) {
            CContactMemZone* row = first->GetAt(i);
            const int start = row->GetSize();
            if (i < rb) {
                CContactMemZone* other = second->GetAt(i);
                for (CContact* c : *other)
                    row->Add(Unmonitored(c));
                // The cells now belong to the joined row, so the old row is emptied before it is
                // deleted, and its slot is cleared so that the second block keeps no pointer to
                // it.
                other->RemoveAll();
                delete other;
                second->SetAt(i, nullptr);
            }
            // Tops the row up to start + wb. Where the second block has no row at this height,
            // that means wb empty cells, which also give the vertical line a cell to be marked in.
            FillRowWithEmpties(row, start + wb - row->GetSize());
        }
        // Rows of the second block below the first block's last one have nothing to their left and
        // are shifted by wa columns to stay aligned.
        for (int i = ra; i < rb; ++i) {
            auto* row = new CContactMemZone;
            CContactMemZone* other = second->GetAt(i);
            row->Std().reserve(static_cast<size_t>(wa + other->GetSize()));
            row->GrowAt(wa);
            for (CContact* c : *other)
                row->Add(Unmonitored(c));
            other->RemoveAll();
            delete other;
            second->SetAt(i, nullptr);
            first->Add(row);
        }
        // Must come after the padding, since the bits can only be set in cells that exist.
        AddContactSetBranch(wa, ra, rb, first);
    } else {
        for (int i = 0; i < ra; ++i) {
            CContactMemZone* row = first->GetAt(i);
            if (wb > wa)
                FillRow(row, wb - wa);
            if (row->GetSize() > 0) {
                CContact* c = row->GetAt(0);
                // The left-hand line runs from the top row down to the second block's first row.
                // With two rows in each block, row 0 gets down, row 1 up and down, row 2 up, and
                // row 3 is left alone. Bits from inner joins are kept by the OR.
                c->SetBranch(c->GetBranch() | (i > 0 ? kLineUp : 0u) | kLineDown);
            }
        }
        for (int i = 0; i < rb; ++i) {
            CContactMemZone* row = second->GetAt(i);
            if (wa > wb)
                FillRow(row, wa - wb);
            if (i == 0 && row->GetSize() > 0)
                row->GetAt(0)->SetBranch(row->GetAt(0)->GetBranch() | kLineUp);
            first->Add(row);
        }
    }
    delete second;
    return first;
}

void CParseTree::AddContactSetBranch(int column, int firstRows, int secondRows, CContactMemZoneArray* rows)
{
    if (!rows)
        return;
    // n becomes the number of rows down to the lowest one where the second block has an element in
    // its first column; the line has to reach up to that row, n - 1.
    int n = 0;
    for (int r = secondRows - 1; r >= 0; --r) {
        CContact* c = BlockCellAt(rows, r, column);
        if (c && c->GetLadderSymbol() != SymbolNone) {
            n = r + 1;
            break;
        }
    }
    if (n == 0)
        return;
    bool started = false;
    // Climbs from the bottom row and starts the line at the lowest row whose cell before the
    // column is filled. With 4 first rows, n = 1 and row 3 empty there, row 2 gets up, row 1 up
    // and down, and row 0 only down. If the first block is no taller than n, nothing is drawn.
    for (int r = firstRows - 1; r >= n - 1; --r) {
        CContact* at = BlockCellAt(rows, r, column);
        if (!started) {
            CContact* before = BlockCellAt(rows, r, column - 1);
            if (r > n - 1 && before && before->GetLadderSymbol() != SymbolNone) {
                started = true;
                if (at)
                    at->SetBranch(at->GetBranch() | kLineUp);
            }
            continue;
        }
        if (!at)
            continue;
        UINT bits = at->GetBranch();
        if (r > n - 1)
            bits |= kLineUp;
        if (r < firstRows - 1)
            bits |= kLineDown;
        at->SetBranch(bits);
    }
}

// ---- stacks -----------------------------------------------------------------

CTreeStack::~CTreeStack()
{
    for (CParseTree* tree : *this)
        delete tree;
    RemoveAll();
}

// The popped tree passes to the caller, as the destructor no longer sees it; Top leaves it with
// the stack.
CParseTree* CTreeStack::Pop()
{
    if (GetSize() == 0)
        return nullptr;
    CParseTree* top = GetAt(GetSize() - 1);
    RemoveAt(GetSize() - 1);
    return top;
}

CParseTree* CTreeStack::Top() const { return GetSize() == 0 ? nullptr : GetAt(GetSize() - 1); }

WORD CWordStack::Pop()
{
    // Any WORD could be a stored value, so none is free to signal an empty stack.
    if (GetSize() == 0)
        throw std::invalid_argument("CWordStack::Pop");
    WORD top = GetAt(GetSize() - 1);
    RemoveAt(GetSize() - 1);
    return top;
}

// ---- instruction list -------------------------------------------------------

int CMnemonic::IsLoadInstruction() const { return Text.GetLength() >= 2 && Text[0] == 'L' && Text[1] == 'D' ? 1 : 0; }

CMnemonicArray::~CMnemonicArray()
{
    for (CMnemonic* line : *this)
        delete line;
    RemoveAll();
}

int CMnemonicArray::Append(CMnemonicArray* other)
{
    // Appending a list to itself would insert a range into its own storage and then clear the
    // whole list.
    if (other == this)
        throw std::invalid_argument("CMnemonicArray::Append");
    const int first = GetSize();
    if (!other)
        return first;
    Std().insert(Std().end(), other->Std().begin(), other->Std().end());
    // The lines have moved over, and emptying the other list keeps its destructor from deleting
    // them a second time. The result is the index of the first line moved, or the present size
    // when there was none.
    other->RemoveAll();
    return first;
}
