#pragma once
// Fakes of the three interfaces through which the main program's models,
// documents and panes reach the application: each answers from plain
// members, owns the records it hands out and writes down the calls that
// change something, so that a model is tested without starting the program.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/ConfigModels/ConfigHost.h"
#include "KRP/Document/DocumentHost.h"
#include "KRP/PaneModels/PaneHost.h"
#include "KRP/PaneModels/ProgramViewTree.h"
#include "KRP/Project/ProjectContainer.h"

namespace krtest {

// A project whose parts are written to and read from a folder of the test's,
// or, without one, from the work folder of the project it made or opened.
// With an editor object it reads device texts as the application does, and
// makes new projects with the editor's comment file.
class FakeProject : public CProjectContainer {
public:
    explicit FakeProject(CKRMXApp& app) : CProjectContainer(app.m_DownloadInfo, app.m_FuncSettings), m_app(app)
    {
        AttachRecords();
    }
    CString GetProjectDataPath() override
    {
        return dataPath.IsEmpty() && !m_ProjTitle.IsEmpty() ? CProjectContainer::GetProjectDataPath() : dataPath;
    }
    bool AnalyseDevice(const CString& text, tagOPERAND_INFO& info) override
    {
        CCustomDLL* binding = coupler ? AsEditorObject(coupler)->GetCustomDLL() : nullptr;
        return binding && !text.IsEmpty() && AsLdrRoot(coupler)->ConvertOperand(text) == 1 &&
            binding->AnalyseOperand(text, &info, CString()) == 0;
    }

    // The model is the application record's too, as the application object
    // is both; the tests' record only notes the model it is asked to find.
    void SetPlcModelName(CString name) override
    {
        CProjectContainer::SetPlcModelName(name);
        m_app.SetPlcModelName(name);
        m_app.m_PlcCatalogue.FindPlcData(m_app.m_PlcModel);
    }

    CString dataPath;
    CTCoupler* coupler = nullptr;

protected:
    CTCoupler* GetProjectCoupler() override { return coupler; }
    const PlcTypeData* GetCurrentPlcTypeData() override { return m_app.GetPlcTypeData(); }

private:
    CKRMXApp& m_app;
};

// The application record and an open project, as every host hands them out;
// a fake of more than one interface holds one of them.
struct FakeRecords {
    TestApp app;
    FakeProject project{app};
    int saves = 0;
    int saveAnswer = 1;
    // What a changing call did, in order: "save", "views", "rows 20" ...
    std::vector<std::string> calls;

    void Note(const std::string& call) { calls.push_back(call); }
    int Save()
    {
        ++saves;
        Note("save");
        return saveAnswer;
    }
};

class FakeConfigHost : public IConfigHost, public virtual FakeRecords {
public:
    CKRMXApp& GetAppRecord() override { return app; }
    CProjectContainer& GetProject() override { return project; }
    CString GetProjectDataPath() override { return project.GetProjectDataPath(); }
    int SaveProjXmlFile() override { return Save(); }
    void SetPlcModelName(CString name) override { Note("model " + name.ToUtf8()); }
    bool IsKnownPlcModel(const CString& model) override
    {
        for (const CString& known : knownModels)
            if (known == model)
                return true;
        return false;
    }
    int ProjFpgaDataInit() override { return 1; }

    CKRMXMainDoc* OnFileNew() override { return nullptr; }
    CKRMXMainDoc* FindProgramDocument(const CString&) override { return nullptr; }
    void OpenLadder(const CString& path) override { Note("open " + path.ToUtf8()); }
    int IncTaskDlgCount() override { return ++taskDlgCount; }
    void ClearProgramNames() override { Note("clear names"); }

    CProgramViewTree& GetProgramTree() override { return tree; }
    void InitProjectPanes() override { Note("panes"); }
    void ShowProjectCaption(const CString& caption) override { Note("caption " + caption.ToUtf8()); }
    void RedrawMainWindow() override { Note("redraw"); }
    void AppendProjectLine(const CString& text) override { Note("line " + text.ToUtf8()); }
    void AddToRecentFileList(const CString& path) override { Note("recent " + path.ToUtf8()); }
    void ShowFormattedMessage(UINT id, const CString& text, UINT) override
    {
        Note("message " + std::to_string(id) + " " + text.ToUtf8());
    }

    int GetVariLineNum() override { return variLineNum; }
    void SetVariLineNum(int rows) override
    {
        variLineNum = rows;
        Note("rows " + std::to_string(rows));
    }
    void ApplyDisplaySettings() override { Note("views"); }

    // Each dialog answers IDCANCEL unless its script says otherwise.
    int RunProgramPassword(const CString&) override { return Answer(password); }
    int RunTaskDialog(CTaskEdit& edit) override { return taskDialog ? taskDialog(edit) : IDCANCEL; }
    int RunProgramList() override { return Answer(programList); }
    int RunCanAxis(CCanAxisEdit& edit) override { return canAxis ? canAxis(edit) : IDCANCEL; }
    int RunCanGroup(CCanGroupEdit& edit) override { return canGroup ? canGroup(edit) : IDCANCEL; }

    int variLineNum = 512;
    int taskDlgCount = 0;
    std::vector<CString> knownModels;
    std::function<int()> password;
    std::function<int()> programList;
    std::function<int(CTaskEdit&)> taskDialog;
    std::function<int(CCanAxisEdit&)> canAxis;
    std::function<int(CCanGroupEdit&)> canGroup;
    CProgramViewTree tree;

private:
    static int Answer(const std::function<int()>& script) { return script ? script() : IDCANCEL; }
};

class FakeDocumentHost : public IDocumentHost, public virtual FakeRecords {
public:
    CKRMXApp& GetAppRecord() override { return app; }
    CProjectContainer& GetProject() override { return project; }
    const char* GetResourceHandle() const override { return resourceHandle; }
    bool HasMainWindow() const override { return false; }
    CPlugIn* GetEditorPlugIn() const override { return nullptr; }
    CPlugIn* GetPlugIn(CString) override { return nullptr; }
    const CString& GetTempFolder() const override { return tempFolder; }
    int SearchOpenedFile(CString name) override
    {
        for (const CString& open : openFiles)
            if (open == name)
                return 1;
        return 0;
    }

    bool TakeUploadLoadRequest() override
    {
        const bool requested = uploadLoadRequested;
        uploadLoadRequested = false;
        return requested;
    }
    bool HasUploadedFiles() const override { return !uploadedCode.empty(); }
    const CByteArray* FindUploadedCode(const CString& title) override
    {
        for (const auto& [name, code] : uploadedCode)
            if (name == title)
                return &code;
        return nullptr;
    }

    int AutoOMAllocation() override { return omAllocationAnswer; }
    int CheckHighSpeedCounter() override { return counterAnswer; }
    void OnProjSave() override { Note("project save"); }
    void OnProjSaveAs() override { Note("project save as"); }
    void HideActiveProgramWindow() override { Note("hide"); }

    const char* resourceHandle = nullptr;
    CString tempFolder;
    std::vector<CString> openFiles;
    bool uploadLoadRequested = false;
    std::vector<std::pair<CString, CByteArray>> uploadedCode;
    int omAllocationAnswer = 0;
    int counterAnswer = 0;
};

class FakePaneHost : public IPaneHost, public virtual FakeRecords {
public:
    CKRMXApp& GetAppRecord() override { return app; }
    CProjectContainer& GetProject() override { return project; }
    CString GetProjectDataPath() override { return project.GetProjectDataPath(); }
    int SaveProjXmlFile() override { return Save(); }

    void OpenLadder(const CString& path) override { Note("open " + path.ToUtf8()); }
    void OpenVariable(const CString& path) override { Note("variable " + path.ToUtf8()); }
    void SetCurVariName(CString name) override { Note("current variable " + name.ToUtf8()); }

    int RunProgramPassword(const CString&) override { return passwordAnswer; }
    int RunNewTask(int type) override
    {
        Note("new task " + std::to_string(type));
        return IDCANCEL;
    }
    int RunProgramList() override
    {
        Note("program list");
        return IDCANCEL;
    }
    void RunInterruptSettings(const CString& name) override { Note("interrupt " + name.ToUtf8()); }
    void RunCanNetList(int kind, const CString& name) override
    {
        Note("can " + std::to_string(kind) + " " + name.ToUtf8());
    }
    void RunDeviceMemory(int number, const CString& name) override
    {
        Note("memory " + std::to_string(number) + " " + name.ToUtf8());
    }
    void RunDeviceInitVal(int number, const CString& name) override
    {
        Note("initval " + std::to_string(number) + " " + name.ToUtf8());
    }
    int InvokeProjectTreeNodeCommand(int nodeType, bool) override
    {
        Note("node " + std::to_string(nodeType));
        return 0;
    }

    const std::vector<CmdFuncItem>& GetBasicInstructions() const override { return basic; }
    const std::vector<CmdFuncItem>& GetAppliedInstructions() const override { return applied; }
    void ShowInstructionHelp(const CString& name) override { Note("help " + name.ToUtf8()); }
    int InvokePaletteCommand(int command, CDocument*, CView*) override
    {
        Note("palette " + std::to_string(command));
        return 0;
    }

    int passwordAnswer = IDCANCEL;
    std::vector<CmdFuncItem> basic;
    std::vector<CmdFuncItem> applied;
};

// Each fake implements every operation of its interface.
static_assert(!std::is_abstract_v<FakeConfigHost>);
static_assert(!std::is_abstract_v<FakeDocumentHost>);
static_assert(!std::is_abstract_v<FakePaneHost>);

} // namespace krtest
