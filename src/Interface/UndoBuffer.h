#pragma once
#include "CString.h"
#include "Interface/LadderTypes.h"

// Kinds of undo record, as stored.
enum OperationType : int {
    OperationNone = 0,
    OperationElementChange = 1,
    OperationElementDelete = 2,
    OperationLineInsert = 3,
    OperationLineDelete = 4,
    OperationStepsChange = 5,
    OperationReplaceLadder = 8,
    OperationDeviceComment = 10,
    OperationLabelComment = 11,
};

// One undo record of a ladder edit. The main program's record implements the
// operations; the editor library creates records through the document and
// fills them through these operations only.
class CUndoBuffer {
public:
    virtual ~CUndoBuffer() = default;
    virtual void RemoveAll() = 0;
    virtual int UndoData(CDocument* doc, CView* view) = 0;
    virtual int SetElementChange(CDocument* doc, CView* view, int mode, int first, int column, int last) = 0;
    virtual int SetElementDelete(CDocument* doc, CView* view, int mode, int first, int column, int last) = 0;
    virtual int SetElementChangeRow(CDocument* doc, CView* view, int mode, int column, int row) = 0;
    virtual int SetElementDeleteRow(CDocument* doc, CView* view, int mode, int column, int row) = 0;
    // A line insertion from row first: the rows from there to the end are kept.
    virtual int SetLineInsert(CDocument* doc, CView* view, int first, int last) = 0;
    virtual int SetLineDelete(CDocument* doc, CView* view, int first, int last, int kept) = 0;
    virtual int SetStepsChange(CDocument* doc, CView* view, int mode, int first, int column, int last) = 0;
    virtual int SetStepsChangeAt(CDocument* doc, CView* view, int column) = 0;
    virtual int SetStepsChangeAt2(CDocument* doc, CView* view, int column) = 0;
    // Lines the edit inserted from row start: count is added to those
    // recorded before (replaces them when none were).
    virtual void AddLineInsert(int start, int count) = 0;
    // A snapshot of the whole program, restored as a whole.
    virtual int SetReplacingLadder(CView* view) = 0;
    virtual int SetComment(int kind, CString operand, CString comment) = 0;
    // What every recorder above comes down to; 1 recorded, 0 when the
    // document has no statement.
    virtual int SetCommonData(OperationType op, CDocument* doc, CView* view, int mode, int first, int column,
                              int last) = 0;

    OperationType m_Operation = OperationNone;
    int m_InsertStart = -1;
    int m_InsertCount = 0;
    int m_Mode = 0;
    int m_First = 0;
    int m_Column = 0;
    int m_Last = 0;
    int m_Steps = -1;
    CContactMemZoneArray m_Statements;
    CArray<CContact*, CContact*> m_Elements;
    CString m_Text1;
    CString m_Text2;
    // Device comments the edit changed along with the program, each with
    // the comment it had before (empty: none): undoing the edit writes them
    // back, the last change first.
    CStringArray m_CommentOperands;
    CStringArray m_CommentsBefore;
};
