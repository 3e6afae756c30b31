#pragma once
#include "Collections.h"
#include "ConvertTypes.h"
#include "KREditor/Model/ContactMemZone.h"

using CContactArray = CArray<CContact*, CContact*>;

// A circuit read from a ladder block: leaves are runs of elements in series,
// inner nodes join two subtrees in series or in parallel. A node owns its
// subtrees and its contacts array, never the elements in it.
class KREDITOR_API CParseTree {
public:
    // An empty node.
    CParseTree() = default;
    // A leaf that takes the array over.
    explicit CParseTree(CContactArray* contacts);
    // An inner node (or a marker node with two null operands).
    CParseTree(LadderOperation operation, CParseTree* left, CParseTree* right);
    ~CParseTree();
    CParseTree(const CParseTree&) = delete;
    CParseTree& operator=(const CParseTree&) = delete;

    LadderOperation GetOperation() const { return m_Operation; }
    void SetOperation(LadderOperation operation) { m_Operation = operation; }
    CContactArray* GetContacts() const { return m_pContacts; }
    CParseTree* GetLeft() const { return m_pLeft; }
    void SetLeft(CParseTree* left) { m_pLeft = left; }
    CParseTree* GetRight() const { return m_pRight; }
    void SetRight(CParseTree* right) { m_pRight = right; }
    CParseTree* GetParent() const { return m_pParent; }
    void SetParent(CParseTree* parent) { m_pParent = parent; }

    void RemoveRightTree();
    void RemoveLeftTree();
    // The element's index in the leaf, -1 for no element.
    int AddContact(CContact* element);
    // Adds one element: into this node when it is empty or the operation is
    // 0, else as a new leaf joined to this node. Null for no element.
    CParseTree* Convine(LadderOperation operation, CContact* element);
    // Joins a tree to this one; an empty node gives way to the tree.
    CParseTree* Convine(LadderOperation operation, CParseTree* tree);
    void Flush();
    // Deletes the whole tree rooted here, this node included.
    void RemoveAll();

    int HasOutEquivalent() const;
    int AllOutEquivalent() const;
    int HasAndEquivalent() const;
    int AllLoadEquivalent() const;

    // Lays the tree out as ladder rows that the caller owns. Null on
    // failure: the text is empty for a malformed node or an empty leaf, and
    // holds the label of a label leaf.
    CContactMemZoneArray* MakeLadderBlock(CString& errorText) const;
    // The same layout with the elements of the leaves taken over instead of
    // copied; the leaves laid out are left empty.
    CContactMemZoneArray* TakeLadderBlock(CString& errorText);
    // Joins two laid-out blocks in series (2) or in parallel; consumes both.
    static CContactMemZoneArray* AddContactMemZoneArray(int operation, CContactMemZoneArray* first,
                                                        CContactMemZoneArray* second);
    // The vertical line where the outputs of a taller first block meet the
    // second block of a series join, at the second block's first column.
    static void AddContactSetBranch(int column, int firstRows, int secondRows, CContactMemZoneArray* rows);

    // Never read or written; kept with the node.
    CByteArray Bytes;

private:
    CContactMemZoneArray* LayOut(CString& errorText, bool take) const;
    // A leaf whose elements lay out as one row.
    bool IsRowLeaf() const;
    // Puts the leaf's elements at the end of a row: themselves when taken,
    // else copies.
    void PutElements(CContactMemZone* row, bool take) const;
    bool IsEmptyNode() const;
    // Whether a leaf of the tree begins with an element that passes the test.
    bool AnyLeafBegins(bool (*test)(LadderSymbol)) const;
    LadderSymbol FirstSymbol() const;

    // Empties the contacts array and deletes it unless it is the node's own.
    void DropContacts();

    LadderOperation m_Operation = LadderNone;
    // Either a taken-over array or m_OwnContacts, which saves an allocation
    // for each leaf filled element by element.
    CContactArray* m_pContacts = nullptr;
    CContactArray m_OwnContacts;
    CParseTree* m_pRight = nullptr;
    CParseTree* m_pLeft = nullptr;
    CParseTree* m_pParent = nullptr;
};

// Parse trees waiting to be joined; the top is the last element. Trees still
// held when the stack goes are deleted with it.
class KREDITOR_API CTreeStack : public CArray<CParseTree*, CParseTree*> {
public:
    CTreeStack() = default;
    ~CTreeStack();
    CTreeStack(const CTreeStack&) = delete;
    CTreeStack& operator=(const CTreeStack&) = delete;

    void Push(CParseTree* tree) { Add(tree); }
    CParseTree* Pop();
    CParseTree* Top() const;
    int IsEmpty() const { return GetSize() == 0 ? 1 : 0; }
};

// Pending join operations (2 or 3); the top is the last element.
class KREDITOR_API CWordStack : public CWordArray {
public:
    void Push(WORD value) { Add(value); }
    // Callers test IsEmpty first; an empty stack throws.
    WORD Pop();
    int IsEmpty() const { return GetSize() == 0 ? 1 : 0; }
};
