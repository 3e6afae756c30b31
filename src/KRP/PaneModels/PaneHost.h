#pragma once
#include <vector>

#include "CString.h"
#include "Interface/LoadInfo.h"

class CDocument;
class CKRMXApp;
class CProjectContainer;
class CView;

// What the program, parameter and instruction trees need of the
// application: the records they list and the windows and dialogs their
// nodes open. The application implements it; without a host (a frame on
// its own) the trees fill and mark, but open nothing.
class IPaneHost {
public:
    // The application object the libraries share, and the open project.
    virtual CKRMXApp& GetAppRecord() = 0;
    virtual CProjectContainer& GetProject() = 0;
    virtual CString GetProjectDataPath() = 0;
    virtual int SaveProjXmlFile() = 0;

    // ---- programs and variable tables ------------------------------------------
    virtual void OpenLadder(const CString& path) = 0;
    // Opens a variable table, making an empty one when the file is not there.
    virtual void OpenVariable(const CString& path) = 0;
    virtual void SetCurVariName(CString name) = 0;

    // ---- dialogs, each modal; IDOK or IDCANCEL --------------------------------
    virtual int RunProgramPassword(const CString& digest) = 0;
    virtual int RunNewTask(int type) = 0;
    virtual int RunProgramList() = 0;
    virtual void RunInterruptSettings(const CString& name) = 0;
    virtual void RunCanNetList(int kind, const CString& name) = 0;
    virtual void RunDeviceMemory(int number, const CString& name) = 0;
    virtual void RunDeviceInitVal(int number, const CString& name) = 0;
    // The plug-in's settings of a parameter-tree node.
    virtual int InvokeProjectTreeNodeCommand(int nodeType, bool withView) = 0;

    // ---- the instruction palette ------------------------------------------------
    // The basic (first) and applied (second) instruction lists.
    virtual const std::vector<CmdFuncItem>& GetBasicInstructions() const = 0;
    virtual const std::vector<CmdFuncItem>& GetAppliedInstructions() const = 0;
    virtual void ShowInstructionHelp(const CString& name) = 0;
    // The instruction entered at the cursor of the view, through the editor library.
    virtual int InvokePaletteCommand(int command, CDocument* doc, CView* view) = 0;

protected:
    ~IPaneHost() = default;
};
