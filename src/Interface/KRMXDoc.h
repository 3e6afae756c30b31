#pragma once
#include "CString.h"
#include "Interface/LadderTypes.h"

class CTCoupler;
class CUndoBuffer;
struct DownloadInfo;

// One ladder program document. The main program's document implements the
// operations; the editor library and the plug-in call them and read and
// write the data members below in place.
class CKRMXDoc : public CDocument {
public:
    static constexpr int kCalcNumbers = 1024;

    virtual CUndoBuffer* MakeUndoBuffer() = 0;
    virtual void RemoveUndoBuffer() = 0;
    virtual void SetInsertedLinesToUndoBuffer(int start, int count) = 0;
    // The program password digest; empty without a password.
    virtual CString GetPwdMd5() = 0;
    virtual void SetPwdMd5(CString digest) = 0;
    virtual void SetPwdPass(int entered) = 0;
    // 1 when the user entered the program's password in this session.
    virtual int GetPwdPass() { return 0; }
    virtual DownloadInfo* GetDownloadInfo() = 0;
    virtual CString GetProjLocation() = 0;
    virtual CString GetProjFileTitle() = 0;
    virtual int SearchOpenedFile(CString name) = 0;
    // The editor object of the process; null before it exists.
    virtual CTCoupler* GetCoupler() = 0;
    virtual int GetColumns() = 0;
    virtual int GetContactMemZoneSize() = 0;
    // Statement n, appending empty statements until it exists.
    virtual CContactMemZone* GetContactMemZone(int n) = 0;
    virtual CContact* GetContact(int column, int row) = 0;
    virtual void SetStatusBar(int viewMode) = 0;
    virtual DWORD GetLadderCheckSum() = 0;
    virtual void SetLadderCheckSum(DWORD sum) = 0;
    virtual void SetIOModuleFlag(int flag) = 0;
    virtual int GetIOModuleFlag() = 0;
    virtual int SetCalcFlag(int n, int flag) = 0;
    virtual int GetEmptyCalcNo() = 0;
    virtual CView* GetFirstView() = 0;
    // Registers a target whose new contents were written under its
    // temporary name; saving the document moves them over their targets.
    virtual void AddTempFile(CString path) = 0;
    virtual void SetModifiedFlag(int modified) = 0;

    // What changed, for the views told of it (bits).
    enum UpdateHint : int {
        // Statements, cells, labels or comments: the views show the program again.
        HintProgram = 1,
        // The program's size in steps: the status bar shows it again.
        HintSteps = 2,
    };
    // Tells every view of the program once that the program changed, after
    // the change is complete; the views repaint from this alone. sender is
    // the view the change came from, or null.
    virtual void UpdateAllViews(CView* sender, int hint = HintProgram) = 0;

    // Edits are refused while the program is monitored or protected. The two
    // flags stay apart so that the end of monitoring never lifts a
    // protection the user set.
    int IsEditLocked() const { return m_Monitoring || m_EditProtect ? 1 : 0; }

    CString m_ProgramPath;
    CString m_ProgramFilePath;
    CString m_CommentDbPath;
    int m_NewProgram = 0;
    int m_ReadOnlyResult = 0;
    CContactMemZoneArray* m_pContactMemZoneArray = nullptr;
    int m_MonitorEntryChanged = 0;
    int m_Columns = 12;
    // Continuation marks: the pair counter and the number of the next mark.
    int m_ContinuationCount = 1;
    int m_NextContinuation = 1;
    int m_StepCount = 0;
    CParameter m_Parameter;
    // 1 while the editor monitors the program; set and cleared by the editor
    // alone.
    int m_Monitoring = 0;
    int m_Saved = 0;
    CArray<CUndoBuffer*, CUndoBuffer*> m_UndoBuffers;
    CDaoDatabase* m_pCommentDb = nullptr;
    int m_NewSave = 0;
    DWORD m_LadderCheckSum = 0;
    int m_CalcFlags[kCalcNumbers] = {};
    CStringArray m_TempFiles;

    // The object code of all statements in order, rebuilt by each conversion
    // and by loading a program file.
    CByteArray m_ProgramCode;
    CString m_ProgramFileName;
    // The program's name within the project.
    CString m_ProgramName;
    // The user's protection of the program against edits (command 2078 is
    // the only writer).
    int m_EditProtect = 0;
    int m_Downloaded = 0;
    // 1 when a file of the program exists but is not both readable and writable.
    int m_ReadOnly = 0;
    // Set, read and cleared only by the plug-in's conversion queries.
    int m_DownloadAfterConversion = 0;
};
