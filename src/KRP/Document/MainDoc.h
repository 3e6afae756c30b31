#pragma once
#include <vector>

#include "Archive.h"
#include "Interface/KRMXDoc.h"
#include "KRP/Commands/CommandTarget.h"
#include "UndoRecord.h"

class CKRMXApp;
class CLadderDocTemplate;
class CProjectContainer;
class IDocumentHost;
class CPlugIn;

// The document of one ladder program of the open project: its statements,
// undo records and files, and the application's settings that the editor
// library and the plug-in reach through it. Documents are made, found and
// deleted by the application's program template; one never outlives its
// application.
//
// A program file is written beside its target and renamed over it; the
// plug-in's settings files that were registered with AddTempFile follow it
// only after the program itself was saved.
class CKRMXMainDoc : public CKRMXDoc, public ICommandTarget, public IUndoStatements {
public:
    static constexpr int kUndoRecords = 10;
    static constexpr const char* kProgramExtension = ".tld";
    static constexpr const char* kNewProgramExtension = ".krp";

    CKRMXMainDoc(IDocumentHost* host, CLadderDocTemplate* owner);
    ~CKRMXMainDoc() override;
    CKRMXMainDoc(const CKRMXMainDoc&) = delete;
    CKRMXMainDoc& operator=(const CKRMXMainDoc&) = delete;

    // ---- operations the editor library and the plug-in call ----------------
    CUndoBuffer* MakeUndoBuffer() override;
    void RemoveUndoBuffer() override;
    void SetInsertedLinesToUndoBuffer(int start, int count) override;
    // The user's Undo: the newest record puts the program back and goes, for
    // good (a record an edit pushed out of a full list stays out), and the
    // views are told once. 0 when there was nothing to undo.
    int UndoLastEdit(CView* view);
    CString GetPwdMd5() override;
    void SetPwdMd5(CString digest) override;
    void SetPwdPass(int entered) override;
    int GetPwdPass() override;
    DownloadInfo* GetDownloadInfo() override;
    CString GetProjLocation() override;
    CString GetProjFileTitle() override;
    int SearchOpenedFile(CString name) override;
    CTCoupler* GetCoupler() override;
    int GetColumns() override { return m_Columns; }
    int GetContactMemZoneSize() override { return m_pContactMemZoneArray->GetSize(); }
    // Null for a negative n.
    CContactMemZone* GetContactMemZone(int n) override;
    CContact* GetContact(int column, int row) override;
    void SetStatusBar(int viewMode) override;
    DWORD GetLadderCheckSum() override { return m_LadderCheckSum; }
    void SetLadderCheckSum(DWORD sum) override { m_LadderCheckSum = sum; }
    void SetIOModuleFlag(int flag) override;
    int GetIOModuleFlag() override;
    int SetCalcFlag(int n, int flag) override;
    int GetEmptyCalcNo() override;
    CView* GetFirstView() override { return m_Views.empty() ? nullptr : m_Views.front(); }
    void AddTempFile(CString path) override;
    // Setting the flag also drops what the views show of their own.
    void SetModifiedFlag(int modified) override;
    void UpdateAllViews(CView* sender, int hint = HintProgram) override;

    // ---- statements ------------------------------------------------------------
    CContactMemZoneArray* GetContactMemZoneArray() override { return m_pContactMemZoneArray; }
    CContactMemZoneArray* GetContactMemZoneArray(int) { return m_pContactMemZoneArray; }
    void GrowContactMemZone();
    // A new empty statement at n (the end when n is beyond it).
    void InsertLine(int n);
    // Takes the statement into the program at n (the end when n is beyond it).
    void InsertStatement(int n, CContactMemZone* statement) override;
    // Deletes statement n when there is one.
    void DeleteLine(int n) override;
    void DeleteAllStatements() override;
    CPlugIn* GetPlugIn();
    IDocumentHost* GetHost() const { return m_pHost; }
    // A program's name as its windows and the program pane show it: the
    // file name of its path without the extension.
    static CString FileTitleOf(const CString& path);

    // ---- the framework's part ----------------------------------------------
    const CString& GetPathName() const { return m_strPathName; }
    void SetPathName(const CString& path);
    int IsModified() const { return m_Modified; }
    void SetTitle(const char* title) override;
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_Views; }
    // Saves under the document's path; FALSE, after a message, when it has
    // none or the save failed.
    BOOL DoFileSave() override;
    // Close, Save and Save As of the program's window. Save As reopens the
    // project, which closes this document before the call returns.
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;

    // ---- persistence -------------------------------------------------------
    virtual void Serialize(CArchive& ar);
    // Rebuilds the program from the uploaded object code; 0, or -1 when the
    // upload holds no code of this program or the code cannot be read.
    int SerializeBinary(CArchive& ar);
    virtual BOOL OnNewDocument();
    // FALSE, after a message, when the file cannot be read: the document
    // then holds nothing of it.
    virtual BOOL OnOpenDocument(const CString& path);
    virtual BOOL OnSaveDocument(const CString& path);
    // Deletes the document: nothing may use it afterwards.
    virtual void OnCloseDocument();
    // TRUE when the document may close: unchanged, saved, or the user
    // chose not to save it.
    virtual BOOL SaveModified();
    // The save question alone, with the given icon: IDYES, IDNO or
    // IDCANCEL, or 0 when the program has nothing to ask about. Nothing is
    // saved.
    int AskToSave(UINT icon);
    virtual void ReportSaveLoadException(const CString& path, const CException* e, BOOL saving, UINT defaultId);
    // Writes a program created by a dialog under the path; 1 saved.
    int NewSaveFunc(CString path);
    // Converts and saves this program, then the project; 1 saved, 0 when
    // anything was not saved (the user was told).
    int OnFileSave();
    // Converts the ladder of the first view before a save; nothing without one.
    void ConvertBeforeSave();
    // The program file written (after the read-only check); the title stays.
    int SaveProgramFile();
    // What saving the program changes of the document itself: kept before a
    // save that may have to be taken back, and put back when it is, so that
    // the program counts as unsaved again.
    struct SaveState {
        int modified = 0, newProgram = 0, saved = 0, newSave = 0;
        CString pathName, title, programPath, programFilePath, commentDbPath, programName;
        CStringArray tempFiles;
    };
    SaveState KeepSaveState() const;
    void RestoreSaveState(const SaveState& state);
    void OnProjSave();
    void OnFileSaveAs();
    void OnFileClose();
    // The title after this one: its trailing number counted up by one
    // ("Prog19" becomes "Prog20"); a title without one gets the number 1.
    static CString NextTitle(const CString& title);
    // -1 when a file of the program exists but cannot be both read and written.
    int ReadOnlyCheck(CString path);
    // Deletes the settings files registered and not yet saved; 0.
    int DeleteTempFiles();
    // Moves the registered settings files over their targets; 1 when all
    // were moved, else 0 after a message (those not moved stay registered).
    int FlushTempFiles();

private:
    // Program path, program file path and comment database path from the
    // path the program is read from or written to; the program's name is
    // the path's file title.
    void SetProgramPaths(const CString& path);
    void FreeUndoRecord(CUndoBuffer* record);
    void ClearEditorUndoPointer(CUndoBuffer* record);
    void MakeTitleUnique();
    // The program saved where the project keeps it, for a program that was
    // never saved; 0 after a message when there is no such place.
    int SaveNewProgram();
    // The status bar again for the program window in front, with the size
    // of all programs as they now stand.
    void ShowSizeOfProgramInFront();
    // The size of all programs, the view's among them, in the status bar.
    void ShowProgramSize(CView* view);
    // What the host holds; only with a host.
    CKRMXApp& App() const;
    CProjectContainer& Project() const;

    IDocumentHost* m_pHost;
    CLadderDocTemplate* m_pTemplate;
    CString m_strPathName;
    int m_Modified = 0;
    std::vector<CView*> m_Views;
    // The record the last MakeUndoBuffer dropped from a full list: it comes
    // back when the newest record is taken back (its edit was refused or
    // changed nothing) before the next one is made, so that a refused edit
    // costs no history. The user's Undo drops it for good.
    CUndoBuffer* m_pDroppedUndo = nullptr;
    // The path being read or written by Serialize.
    CString m_SerializePath;
};
