#pragma once
// The three host interfaces over one project, for the settings models whose
// checks reach what only a made project has: the device table read through
// the editor object and the controller-model plug-in, the program files and
// their documents, the program and parameter trees. The project is made as
// File > New makes one (the new-project form, then the program list), in a
// temporary folder, without starting the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeClock.h"
#include "FileSystem.h"
#include "HostFakes.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/ConfigModels/NewProjectForm.h"
#include "KRP/Document/DocTemplate.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/PaneModels/ParameterViewTree.h"
#include "Library.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "TaskScripts.h"
#include "TempDir.h"
#include "TestPaths.h"

namespace krtest {

class FakeProjectHost : public FakeConfigHost, public FakeDocumentHost, public FakePaneHost, public DialogScripts {
public:
    // The editor library bound by name and its editor object made over the
    // project's settings block with the plug-in beside the program, as the
    // program's start-up makes them; the catalogue read from there too.
    FakeProjectHost() : m_editor(std::make_unique<CPlugIn>(LoadLibrary(EditorPath()), EditorPath()))
    {
        app.m_ProgramFolder = CString(KR_BIN_DIR) + "/";
        app.LoadPlcTypeXml();
        knownModels = CNewProjectForm::ModelNames();
        tempFolder = m_temp.Path() + "/";
        m_editor->InitPlugIn();
        project.coupler =
            m_editor->NewPLC(app.m_ProgramFolder + "KRPlugin.krp", &app.m_DownloadInfo, &project.m_LoadInfo);
        app.m_pCoupler = project.coupler;
    }
    ~FakeProjectHost()
    {
        m_programs.CloseAllDocuments();
        // What a test wrote into the folder and never saved goes with it.
        CProjectContainer::CUnsavedGivenUp done(project, true);
        project.DeleteWorkFolder();
        app.m_pCoupler = nullptr;
        m_editor->DeletePLC(AsLdrRoot(project.coupler));
        project.coupler = nullptr;
    }
    FakeProjectHost(const FakeProjectHost&) = delete;
    FakeProjectHost& operator=(const FakeProjectHost&) = delete;

    // A new project of the model in the folder, with the programs the tasks
    // name (each made in the program list the form opens); false when the
    // form refused.
    bool NewProject(const CString& folder, const char* name, const char* model, std::vector<TaskAnswer> programs)
    {
        programList = [this, programs](CProgramListEdit& edit) {
            for (const TaskAnswer& program : programs) {
                tasks.push_back(program);
                edit.OnProgViewNew();
            }
            return true;
        };
        CNewProjectForm form(this);
        form.OnCreate();
        form.m_ProjName = name;
        form.m_Model = model;
        form.m_Folder = folder;
        const bool made = form.Commit();
        programList = nullptr;
        return made;
    }

    // ---- what every host hands out ---------------------------------------------
    CKRMXApp& GetAppRecord() override { return app; }
    CProjectContainer& GetProject() override { return project; }
    CString GetProjectDataPath() override { return project.GetProjectDataPath(); }
    int SaveProjXmlFile() override
    {
        Save();
        return project.SaveProjXmlFile();
    }
    void OpenLadder(const CString& path) override
    {
        Note("open " + path.ToUtf8());
        m_programs.OpenDocumentFile(path);
    }
    int RunProgramPassword(const CString& digest) override { return AnswerPassword(digest); }
    int RunProgramList() override { return AnswerProgramList(this); }

    // ---- the settings models' host ---------------------------------------------
    void SetPlcModelName(CString name) override
    {
        FakeConfigHost::SetPlcModelName(name);
        project.SetPlcModelName(name);
    }
    CKRMXMainDoc* OnFileNew() override { return m_programs.OpenDocumentFile(CString()); }
    CKRMXMainDoc* FindProgramDocument(const CString& path) override
    {
        for (CKRMXMainDoc* doc : m_programs.GetDocuments())
            if (doc->GetPathName() == path)
                return doc;
        return nullptr;
    }
    int RunTaskDialog(CTaskEdit& edit) override { return AnswerTaskDialog(edit); }
    CProgramViewTree& GetProgramTree() override { return programTree; }
    void InitProjectPanes() override
    {
        FakeConfigHost::InitProjectPanes();
        programTree.InitProgramView();
        parameterTree.InitParameterView();
    }

    // ---- the program documents' host ----------------------------------------------
    CPlugIn* GetEditorPlugIn() const override { return m_editor.get(); }
    CPlugIn* GetPlugIn(CString name) override { return m_editor->IsName(name) ? m_editor.get() : nullptr; }

    // ---- the trees' host ---------------------------------------------------------
    int RunNewTask(int type) override
    {
        newTaskKinds.push_back(type);
        return CTaskEdit::RunNewInProject(*this, type);
    }

    // The dialogs run from the scripts, not from the settings fake's answers.
    using DialogScripts::programList;

private:
    static CString EditorPath() { return CString(KR_BIN_DIR) + "/libKREditor.so"; }

    TempDir m_temp;
    std::unique_ptr<CPlugIn> m_editor;
    CLadderDocTemplate m_programs{this};

public:
    CProgramViewTree programTree{this};
    CParameterViewTree parameterTree{this};
};

// A test of a settings model over a project made on the fakes in a temporary
// folder, with settings, clock, message boxes and pickers of its own.
class ProjectHostTest : public ::testing::Test {
protected:
    // A new project with the programs the tasks name.
    void NewProject(const char* name, const char* model = "LQ60E", std::vector<TaskAnswer> programs = {})
    {
        ASSERT_TRUE(host.NewProject(m_location, name, model, std::move(programs)));
    }
    CString ProgramFile(const char* name)
    {
        return kr::JoinPath(host.GetProjectDataPath(), CString(name) + CKRMXMainDoc::kProgramExtension);
    }
    std::vector<std::string> ProgramNames()
    {
        std::vector<std::string> names;
        for (const TaskInfo& task : project.m_TaskList)
            names.push_back(task.ProgName.ToUtf8());
        return names;
    }

    // Installed before anything of the project is made, put back after.
    struct Surroundings {
        Surroundings() : saved(kr::SetSettingsStore(&store)) { ::setenv("XDG_DATA_HOME", home.Utf8("").c_str(), 1); }
        ~Surroundings()
        {
            kr::SetSettingsStore(saved);
            ::unsetenv("XDG_DATA_HOME");
        }
        kr::CMemorySettingsStore store;
        kr::ISettingsStore* saved;
        TempDir home;
    } m_surroundings;
    TempDir m_tmp;
    CString m_location = m_tmp.File("P");
    FakeClock m_clock;
    ScriptedMessageBox m_box;
    ScriptedDialogs m_pickers;
    FakeProjectHost host;
    CProjectContainer& project = host.project;
};

} // namespace krtest
