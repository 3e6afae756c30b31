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
    // ones after them), the continuation mark counters, and what the
    // conversion made of the program beside its statements: the object
    // code, the program's entry in the code table that the monitor start
    // and the download read, and the ladder checksum. The document calls it
    // as it makes the record, before the edit starts.
    void KeepProgramState(IUndoStatements* doc);

private:
    // The program document of the edit, null for any other; its statement
    // list with it.
    static CKRMXDoc* DocumentOf(CDocument* doc, CView* view, IUndoStatements** statements = nullptr);
    // Takes the oldest saved statement out of the record.
    CContactMemZone* TakeSaved();
    void RestoreProgramState(CKRMXDoc* doc, IUndoStatements* statements) const;
    // After the statements rows first.. (count of them) were put back: when
    // every statement is again converted as it was when the record was
    // made, what the conversion made of the program then comes back with
    // them; otherwise the rows put back wait for a conversion, so that
    // nothing compares code the program no longer shows.
    void RestoreConvertedState(CKRMXDoc* doc, IUndoStatements* statements, int first, int count) const;
    // Whether each statement is converted, refused or waiting as it was when
    // the record was made, with the same code.
    bool ConvertedAsKept(const CContactMemZoneArray& statements) const;

    std::vector<int> m_StatementSteps;
    int m_ContinuationCount = 0;
    int m_NextContinuation = 0;
    bool m_ProgramStateKept = false;
    // Each statement's conversion when the record was made: its code's size
    // and its marks, and the code of all of them in order.
    struct StatementConversion {
        int codeSize = 0;
        int modified = 0;
        int refused = 0;
        bool operator==(const StatementConversion&) const = default;
    };
    std::vector<StatementConversion> m_StatementConversions;
    CByteArray m_StatementCode;
    // The program's object code, its ladder checksum and its entry in the
    // code table then. The code is most often the statements' code in
    // order, and the entry that code: each is kept once.
    bool m_ProgramCodeIsStatements = false;
    CByteArray m_ProgramCode;
    DWORD m_LadderCheckSum = 0;
    enum class TableEntry {
        None,
        ProgramCode,
        Own
    };
    TableEntry m_TableEntry = TableEntry::None;
    CByteArray m_TableCode;
};
