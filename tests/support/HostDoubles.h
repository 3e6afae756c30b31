/*
 * Answers the host's virtual calls from plain members or fixed values, and writes much of what was
 * asked into counters and lists the test can read afterwards. The document owns its statements and
 * its undo records; inserted lines are passed on to the newest record, if there is one. A view
 * borrows its document by plain pointer, so the document must stay alive while the view is used,
 * and m_ViewKind decides whether the view works on the document's statements or on its own.
 * Drawing and scrolling calls do nothing.
 */
#pragma once
// Small implementations of the main program's application, document, view
// and undo record, for tests of the editor library and the plug-in that run
// without the main program.
#include <string>
#include <vector>

#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Coupler/TCoupler.h"
#include "MessageBox.h"

namespace krtest {

class TestApp : public CKRMXApp {
public:
    TestApp() : CKRMXApp("KRP") { }
    void FindPlcData(int model) override { foundModel = model; }
    CString GetAppName() override { return appName; }
    CString GetAppSubName() override { return appSubName; }
    CString GetProjectDataPath() override { return CString(); }
    CString GetWorkProjectPath() override { return CString(); }
    CString GetWorkRootPath() override { return CString(); }
    CDocument* GetActiveDocument() override { return activeDoc; }
    CView* GetActiveView() override { return activeView; }
    void SetPLCNameToStatusBar(CString name) override { statusBarName = name; }
    void EnterMenuMode() override { ++menuEntered; }
    void GetProgramDocuments(CArray<CKRMXDoc*, CKRMXDoc*>& documents) override
    {
        // Emptied first, so a caller that reuses its array gets exactly the current
        // programDocuments, in their order, and no leftovers.
        documents.RemoveAll();
        for (CKRMXDoc* d : programDocuments)
            documents.Add(d);
    }

    CString appName = "QVD";
    CString appSubName = "KR";
    int foundModel = 0;
    int menuEntered = 0;
    CString statusBarName;
    CDocument* activeDoc = nullptr;
    CView* activeView = nullptr;
    std::vector<CKRMXDoc*> programDocuments;
};

// Keeps the name of each recording call in calls, in order; no program data is saved, so UndoData
// reports 1 without restoring a thing.
class TestUndo : public CUndoBuffer {
public:
    void RemoveAll() override { }
    int UndoData(CDocument*, CView*) override { return 1; }
    int SetElementChange(CDocument*, CView*, int mode, int first, int column, int last) override
    {
        // This call also keeps its arguments in the record's fields, so a test can check which
        // range was changed; the delete and row variants leave only their names.
        m_Operation = OperationElementChange;
        m_Mode = mode;
        m_First = first;
        m_Column = column;
        m_Last = last;
        return Record("ElementChange");
    }
    int SetElementDelete(CDocument*, CView*, int, int, int, int) override { return Record("ElementDelete"); }
    int SetElementChangeRow(CDocument*, CView*, int, int, int) override { return Record("ElementChangeRow"); }
    int SetElementDeleteRow(CDocument*, CView*, int, int, int) override { return Record("ElementDeleteRow"); }
    int SetLineInsert(CDocument*, CView*, int, int) override { return Record("LineInsert"); }
    int SetLineDelete(CDocument*, CView*, int, int, int) override { return Record("LineDelete"); }
    int SetStepsChange(CDocument*, CView*, int, int, int, int) override { return Record("StepsChange"); }
    int SetStepsChangeAt(CDocument*, CView*, int) override { return Record("StepsChangeAt"); }
    int SetStepsChangeAt2(CDocument*, CView*, int) override { return Record("StepsChangeAt2"); }
    void AddLineInsert(int start, int count) override
    {
        // The latest start replaces the earlier one while the counts add up: from a count below 1,
        // inserts of 2 at 4 and then 3 at 7 leave start 7 and count 5.
        m_InsertStart = start;
        m_InsertCount = m_InsertCount < 1 ? count : m_InsertCount + count;
        Record("AddLineInsert");
    }
    int SetReplacingLadder(CView*) override { return Record("ReplacingLadder"); }
    int SetComment(int kind, CString operand, CString comment) override
    {
        m_Operation = static_cast<OperationType>(kind);
        m_Text1 = operand;
        m_Text2 = comment;
        return Record("Comment");
    }
    int SetCommonData(OperationType, CDocument*, CView*, int, int, int, int) override { return Record("CommonData"); }

    std::vector<std::string> calls;

private:
    int Record(const char* what)
    {
        calls.push_back(what);
        return 1;
    }
};

// A program document with its statements in memory; no file behind it.
class TestDoc : public CKRMXDoc {
public:
    explicit TestDoc(CTCoupler* editor = nullptr) : coupler(editor)
    {
        m_pContactMemZoneArray = new CContactMemZoneArray;
    }
    ~TestDoc() override
    {
        // The array holds plain pointers, so each statement has to be deleted before the array
        // that lists it.
        for (CContactMemZone* s : *m_pContactMemZoneArray)
            delete s;
        delete m_pContactMemZoneArray;
        for (CUndoBuffer* u : m_UndoBuffers)
            delete u;
    }

    // Appends n statements of empty cells, the first cell on the left rail.
    void AddStatements(int n)
    {
        for (int i = 0; i < n; ++i)
            m_pContactMemZoneArray->Add(new CContactMemZone(this));
    }

    // The document keeps the new record and frees it; the returned pointer is good until
    // RemoveUndoBuffer drops that record or the document ends.
    CUndoBuffer* MakeUndoBuffer() override
    {
        auto* u = new TestUndo;
        m_UndoBuffers.Add(u);
        return u;
    }
    void RemoveUndoBuffer() override
    {
        if (m_UndoBuffers.GetSize() > 0) {
            delete m_UndoBuffers[m_UndoBuffers.GetSize() - 1];
            m_UndoBuffers.RemoveAt(m_UndoBuffers.GetSize() - 1);
        }
    }
    void SetInsertedLinesToUndoBuffer(int start, int count) override
    {
        if (m_UndoBuffers.GetSize() > 0)
            m_UndoBuffers[m_UndoBuffers.GetSize() - 1]->AddLineInsert(start, count);
    }
    CString GetPwdMd5() override { return pwdMd5; }
    void SetPwdMd5(CString digest) override
    {
        pwdMd5 = digest;
        // A new password digest counts as an edit of the document, while SetPwdPass leaves
        // modified as it was.
        modified = 1;
    }
    void SetPwdPass(int entered) override { pwdPass = entered; }
    int GetPwdPass() override { return pwdPass; }
    DownloadInfo* GetDownloadInfo() override { return nullptr; }
    CString GetProjLocation() override { return CString(); }
    CString GetProjFileTitle() override { return CString(); }
    int SearchOpenedFile(CString) override { return 0; }
    CTCoupler* GetCoupler() override { return coupler; }
    int GetColumns() override { return m_Columns; }
    int GetContactMemZoneSize() override { return m_pContactMemZoneArray->GetSize(); }
    // Reading past the end lengthens the document: asking for statement 5 when there are 3 adds
    // statements 3, 4 and 5 and returns the last. n must not be negative.
    CContactMemZone* GetContactMemZone(int n) override
    {
        while (n >= m_pContactMemZoneArray->GetSize())
            m_pContactMemZoneArray->Add(new CContactMemZone(this));
        return m_pContactMemZoneArray->GetAt(n);
    }
    // Rows count from 0 but columns from 1, so column 1 is the cell at index 0. Unlike
    // GetContactMemZone it adds nothing: a row past the end, column 0 or a column past the
    // statement's last cell gives null.
    CContact* GetContact(int column, int row) override
    {
        if (row >= GetContactMemZoneSize())
            return nullptr;
        CContactMemZone* s = m_pContactMemZoneArray->GetAt(row);
        return column >= 1 && column <= s->GetSize() ? s->GetAt(column - 1) : nullptr;
    }
    void SetStatusBar(int) override { }
    DWORD GetLadderCheckSum() override { return m_LadderCheckSum; }
    void SetLadderCheckSum(DWORD sum) override { m_LadderCheckSum = sum; }
    void SetIOModuleFlag(int) override { }
    int GetIOModuleFlag() override { return 0; }
    // The calculation numbers in use, kept as the program's document keeps them.
    int SetCalcFlag(int n, int flag) override
    {
        // Valid numbers run from 0 to kCalcNumbers - 1; a flag of 0 frees a number again.
        if (n < 0 || n >= kCalcNumbers)
            return -1;
        m_CalcFlags[n] = flag;
        return 0;
    }
    // Gives the lowest free number without reserving it, so the caller must mark it with
    // SetCalcFlag or the next call gives the same one; -1 means that none is free.
    int GetEmptyCalcNo() override
    {
        for (int n = 0; n < kCalcNumbers; ++n)
            if (m_CalcFlags[n] == 0)
                return n;
        return -1;
    }
    CView* GetFirstView() override { return firstView; }
    void AddTempFile(CString path) override
    {
        if (!path.IsEmpty())
            m_TempFiles.Add(path);
    }
    void SetModifiedFlag(int flag) override { modified = flag; }
    void UpdateAllViews(CView*, int hint) override { updates.push_back(hint); }
    BOOL DoFileSave() override
    {
        ++saves;
        SetTitle("saved as");
        return TRUE;
    }

    CTCoupler* coupler;
    CString pwdMd5;
    int pwdPass = 0;
    int modified = 0;
    int saves = 0;
    CView* firstView = nullptr;
    // The hints of each change the views were told of.
    std::vector<int> updates;
};

// A ladder view over a document, with its own statement array for kind 1.
class TestView : public CKRMXView {
public:
    // m_pViewZoneArray points at a member, so code that goes through that pointer and code that
    // asks for the view's own array see the same statements.
    explicit TestView(CKRMXDoc* document) : doc(document) { m_pViewZoneArray = &own; }
    ~TestView() override
    {
        for (CContactMemZone* s : own)
            delete s;
    }
    CKRMXDoc* GetDocument() override { return doc; }
    void CloseBatchMonitor() override { }
    void DrawSelectRange(CDC*) override { }
    // Zero picks the document's array, which the view shares and does not free; other values pick
    // own.
    CContactMemZoneArray* GetContactMemZoneArray(int ownArray) override
    {
        return ownArray ? &own : doc->m_pContactMemZoneArray;
    }
    int GetContactMemZoneSize() override { return GetContactMemZoneArray(m_ViewKind)->GetSize(); }
    CContactMemZone* GetContactMemZone(int n) override
    {
        // m_ViewKind goes straight in as the choice of array, so with kind 0 a read past the end
        // adds statements to the document itself.
        CContactMemZoneArray* rows = GetContactMemZoneArray(m_ViewKind);
        while (n >= rows->GetSize())
            rows->Add(new CContactMemZone(doc));
        return rows->GetAt(n);
    }
    CContact* GetContactForView(int, int) override { return nullptr; }
    void ResetViewSize() override { }
    int GetColumnWidth() override { return 65; }
    int GetLineHeight(int) override { return 45; }
    int GetTopStatement() override { return 0; }
    void SetVScrollToStatement(int) override { }
    int GetStatementsHeight(int) override { return 0; }
    void OnChangeWindowTop() override { }
    void ResetScrollSize(int, int) override { }
    void DrawCursor(CDC*) override { }
    int GetViewMode() override { return m_ViewMode; }
    void ShowMonEntry(int) override { }
    void ShowOutInfo(int) override { }
    int GetMonitorEntryFlag() override { return 0; }
    void SetMonitorEntryFlag(int) override { }
    int GetMonitorFrameNo() override { return -1; }
    void ResetMonitorFrameNo() override { }
    CPoint MoveCursor(int direction, int count) override
    {
        // The cursor stays where it is: the request is noted and the current position returned, so
        // code that moves twice gets the same position both times.
        moves.push_back({direction, count});
        return CPoint(m_CursorColumn, m_CursorRow);
    }
    void AppendStatement() override { }
    void InsertStatements(int) override { }
    void DeleteStatements(int) override { }
    int ShowMessage(UINT, UINT) override { return IDOK; }
    BOOL IsFrameVisible() override { return frameVisible; }
    void ConvertProgram() override { ++conversions; }

    BOOL frameVisible = TRUE;
    int conversions = 0;

    CKRMXDoc* doc;
    // The cursor moves asked for: direction, count.
    std::vector<std::pair<int, int>> moves;
    CContactMemZoneArray own;
};

} // namespace krtest
