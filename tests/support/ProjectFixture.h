#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FakeClock.h"
#include "FileSystem.h"
#include "KRP/App/MainApp.h"
#include "KRP/ConfigModels/NewProjectForm.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Resources/AppResource.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "TaskScripts.h"
#include "TempDir.h"

namespace krtest {

// The application with its modal dialogs answered from scripts: each runs
// the dialog's own operations the way its window would, so that what a
// user does in a dialog is what a test does here.
class ScriptedApp : public CKRMXMainApp, public DialogScripts {
public:
    using CKRMXMainApp::CKRMXMainApp;

    // The program's own Qt dialogs run instead of the scripts; a test
    // drives them through kr::SetModalRunner.
    bool realDialogs = false;

    using TaskAnswer = krtest::TaskAnswer;

    int RunProgramPassword(const CString& digest) override { return AnswerPassword(digest); }
    int RunTaskDialog(CTaskEdit& edit) override
    {
        if (realDialogs)
            return CKRMXMainApp::RunTaskDialog(edit);
        return AnswerTaskDialog(edit);
    }
    int RunNewTask(int type) override
    {
        newTaskKinds.push_back(type);
        return CKRMXMainApp::RunNewTask(type);
    }
    // The script edits the list and answers whether OK is pressed.
    int RunProgramList() override
    {
        if (realDialogs)
            return CKRMXMainApp::RunProgramList();
        return AnswerProgramList(this);
    }
    // The script fills the form; create is pressed once.
    int RunNewProject() override
    {
        if (realDialogs)
            return CKRMXMainApp::RunNewProject();
        CNewProjectForm form(this);
        form.OnCreate();
        if (!newProject)
            return IDCANCEL;
        newProject(form);
        return form.Commit() ? IDOK : IDCANCEL;
    }
    void RunInterruptSettings(const CString& name) override
    {
        opened.push_back("interrupt " + name.ToUtf8());
        if (realDialogs)
            CKRMXMainApp::RunInterruptSettings(name);
    }
    void RunCanNetList(int kind, const CString& name) override
    {
        opened.push_back("can " + std::to_string(kind) + " " + name.ToUtf8());
        if (realDialogs)
            CKRMXMainApp::RunCanNetList(kind, name);
    }
    void RunDeviceMemory(int number, const CString& name) override
    {
        opened.push_back("memory " + std::to_string(number) + " " + name.ToUtf8());
        if (realDialogs)
            CKRMXMainApp::RunDeviceMemory(number, name);
    }
    void RunDeviceInitVal(int number, const CString& name) override
    {
        opened.push_back("initval " + std::to_string(number) + " " + name.ToUtf8());
        if (realDialogs)
            CKRMXMainApp::RunDeviceInitVal(number, name);
    }
    int InvokePaletteCommand(int command, CDocument* doc, CView* view) override
    {
        palette.push_back({command, doc, view});
        return 0;
    }

    std::function<void(CNewProjectForm&)> newProject;
    std::vector<std::string> opened;
    struct PaletteCall {
        int command;
        CDocument* doc;
        CView* view;
    };
    std::vector<PaletteCall> palette;
};

// A new project in the folder through File > New, with the programs the
// tasks name (each made in the program list that follows).
inline void NewProjectThroughTheMenu(ScriptedApp& app, const CString& folder, const char* name, const char* model,
                                     std::vector<ScriptedApp::TaskAnswer> programs)
{
    app.newProject = [&](CNewProjectForm& form) {
        form.m_ProjName = name;
        form.m_Model = model;
        form.m_Folder = folder;
    };
    app.programList = [&, programs](CProgramListEdit& edit) {
        for (const auto& program : programs) {
            app.tasks.push_back(program);
            edit.OnProgViewNew();
        }
        return true;
    };
    app.GetMainFrame()->RouteCommand(ID_FILE_NEW);
    app.newProject = nullptr;
    app.programList = nullptr;
}

// The program started in this process against the built libraries, with
// settings, clock, message boxes, pickers and folders of its own; projects
// are made under a temporary folder.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedStore = kr::SetSettingsStore(&m_store);
        ::setenv("XDG_DATA_HOME", m_home.Utf8("").c_str(), 1);
        ASSERT_TRUE(kr::CreateDirectories(m_location));
        ASSERT_TRUE(app.InitInstance({}));
    }
    void TearDown() override
    {
        m_box.AllowUnscripted();
        if (!m_programEnded)
            app.ExitInstance();
        kr::SetSettingsStore(m_savedStore);
        ::unsetenv("XDG_DATA_HOME");
    }

    // A new project through File > New with the programs the tasks name
    // (each made in the program list that follows).
    void NewProject(const char* name, const char* model = "LQ60E", std::vector<ScriptedApp::TaskAnswer> programs = {})
    {
        NewProjectThroughTheMenu(app, m_location, name, model, std::move(programs));
    }

    CString ProgramFile(const char* name) { return kr::JoinPath(app.GetProjectDataPath(), CString(name) + ".tld"); }

    std::vector<std::string> ProgramNames()
    {
        std::vector<std::string> names;
        for (const TaskInfo& task : app.m_TaskList)
            names.push_back(task.ProgName.ToUtf8());
        return names;
    }

    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_savedStore = nullptr;
    TempDir m_home;
    TempDir m_tmp;
    CString m_location = m_tmp.File("P");
    FakeClock m_clock;
    ScriptedMessageBox m_box;
    ScriptedDialogs m_pickers;
    ScriptedApp app{KR_BIN_DIR};
    // The test ran the program's end itself: it is not run again.
    bool m_programEnded = false;
};

} // namespace krtest
