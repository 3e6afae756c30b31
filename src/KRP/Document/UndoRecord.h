#pragma once
#include <vector>

#include "Interface/LadderTypes.h"
#include "Interface/UndoBuffer.h"

class CKRMXDoc;

// The statement list of the program a record is made for, beyond what
// every program document offers. The program document makes the records
// and is one, so a record knows it only through this.
class IUndoStatements {
public:
    virtual ~IUndoStatements() = default;
    virtual CContactMemZoneArray* GetContactMemZoneArray() = 0;
    // Takes the statement into the program at n (the end when n is beyond it).
    virtual void InsertStatement(int n, CContactMemZone* statement) = 0;
    // Deletes statement n when there is one.
    virtual void DeleteLine(int n) = 0;
    virtual void DeleteAllStatements() = 0;
};

// One undo record of a ladder edit: copies of the statements the edit is
// about to change, the lines it inserted, the program size before it, or
// for a comment edit the comment to put back. The document makes records
// and deletes them; the editor fills them through the recorders.
//
// A record only keeps and puts back: the views learn of an undo from the
// document, never from the record.
class CLadderUndoBuffer : public CUndoBuffer {
public:
    CLadderUndoBuffer() = default;
    ~CLadderUndoBuffer() override;
    CLadderUndoBuffer(const CLadderUndoBuffer&) = delete;
    CLadderUndoBuffer& operator=(const CLadderUndoBuffer&) = delete;

    void RemoveAll() override;
    // Puts the program back as the record found it; 1, or 0 without a
    // program document.
    int UndoData(CDocument* doc, CView* view) override;
    int SetElementChange(CDocument* doc, CView* view, int mode, int first, int column, int last) override;
    int SetElementDelete(CDocument* doc, CView* view, int mode, int first, int column, int last) override;
    int SetElementChangeRow(CDocument* doc, CView* view, int mode, int column, int row) override;
    int SetElementDeleteRow(CDocument* doc, CView* view, int mode, int column, int row) override;
    int SetLineInsert(CDocument* doc, CView* view, int first, int last) override;
    // Rows first..last are kept; kept > 0 says that the edit leaves that
    // many of them out, the others staying in place until the undo.
    int SetLineDelete(CDocument* doc, CView* view, int first, int last, int kept) override;
    int SetStepsChange(CDocument* doc, CView* view, int mode, int first, int column, int last) override;
    int SetStepsChangeAt(CDocument* doc, CView* view, int column) override;
    int SetStepsChangeAt2(CDocument* doc, CView* view, int column) override;
    void AddLineInsert(int start, int count) override;
    int SetReplacingLadder(CView* view) override;
    int SetComment(int kind, CString operand, CString comment) override;
    int SetCommonData(OperationType op, CDocument* doc, CView* view, int mode, int first, int column,
                      int last) override;

    // Takes what an edit may change outside the statements the record copies:
    // the step of every statement (removing or inserting rows renumbers the
    // ones after them) and the continuation mark counters. The document calls
    // it as it makes the record, before the edit starts.
    void KeepProgramState(IUndoStatements* doc);

private:
    // The program document of the edit, null for any other; its statement
    // list with it.
    static CKRMXDoc* DocumentOf(CDocument* doc, CView* view, IUndoStatements** statements = nullptr);
    // Takes the oldest saved statement out of the record.
    CContactMemZone* TakeSaved();
    void RestoreProgramState(CKRMXDoc* doc, IUndoStatements* statements) const;

    std::vector<int> m_StatementSteps;
    int m_ContinuationCount = 0;
    int m_NextContinuation = 0;
    bool m_ProgramStateKept = false;
};
