#pragma once
#include "CString.h"
#include "MessageBox.h"

class CCanAxisEdit;
class CCanGroupEdit;
class CKRMXApp;
class CKRMXMainDoc;
class CProgramViewTree;
class CProjectContainer;
class CTaskEdit;

// What the models of the configuration dialogs need of the application:
// the records they edit, and the documents, panes and dialogs their
// commits touch. The application implements it; each model works on its
// own copies until its commit, which is the only step that reaches here.
class IConfigHost {
public:
    // The application object the libraries share, and the open project.
    virtual CKRMXApp& GetAppRecord() = 0;
    virtual CProjectContainer& GetProject() = 0;
    virtual CString GetProjectDataPath() = 0;
    virtual int SaveProjXmlFile() = 0;
    virtual void SetPlcModelName(CString name) = 0;
    virtual bool IsKnownPlcModel(const CString& model) = 0;
    // The I/O defaults of the project's model.
    virtual int ProjFpgaDataInit() = 0;

    // ---- programs ---------------------------------------------------------------
    // A new program (its dialog names and saves it); the open document of a
    // program file, null when none is open; a program file opened.
    virtual CKRMXMainDoc* OnFileNew() = 0;
    virtual CKRMXMainDoc* FindProgramDocument(const CString& path) = 0;
    virtual void OpenLadder(const CString& path) = 0;
    // The number of the next program made in a task dialog.
    virtual int IncTaskDlgCount() = 0;
    // The program names the last project's programs left behind are forgotten.
    virtual void ClearProgramNames() = 0;

    // ---- windows ----------------------------------------------------------------
    virtual CProgramViewTree& GetProgramTree() = 0;
    virtual void InitProjectPanes() = 0;
    virtual void ShowProjectCaption(const CString& caption) = 0;
    virtual void RedrawMainWindow() = 0;
    virtual void AppendProjectLine(const CString& text) = 0;
    virtual void AddToRecentFileList(const CString& path) = 0;
    // A message of the string table with its "%s" filled.
    virtual void ShowFormattedMessage(UINT id, const CString& text, UINT type = MB_ICONERROR) = 0;

    // ---- editor settings -----------------------------------------------------------
    // The rows of a variable table, and every open ladder view taking the
    // application's display settings now, each keeping its top statement.
    virtual int GetVariLineNum() = 0;
    virtual void SetVariLineNum(int rows) = 0;
    virtual void ApplyDisplaySettings() = 0;

    // ---- dialogs, each modal; IDOK or IDCANCEL --------------------------------
    virtual int RunProgramPassword(const CString& digest) = 0;
    virtual int RunTaskDialog(CTaskEdit& edit) = 0;
    virtual int RunProgramList() = 0;
    // The windows of one CAN axis and of one axis group.
    virtual int RunCanAxis(CCanAxisEdit& edit) = 0;
    virtual int RunCanGroup(CCanGroupEdit& edit) = 0;

protected:
    ~IConfigHost() = default;
};
