// A program ended from outside (a kill, the end of the session) asks
// nothing and writes nothing of the project, wherever the request finds it.
// The test program starts itself again as the program: that process runs
// the program's own windows and end, a variable table and a program changed
// since the project was saved, and is sent the requests as a real process.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "DialogKeys.h"
#include "FileSystem.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Frame/VariableViewWnd.h"
#include "KRP/Panes/ParameterView.h"
#include "KRP/Project/ProjectResource.h"
#include "KRP/View/VariableView.h"
#include "LadderText.h"
#include "ProgramProcess.h"
#include "ProjectFixture.h"
#include "qt/QtCellGrid.h"
#include "qt/QtPlatform.h"
#include "Registry.h"
#include "SettingsKey.h"

namespace end_from_outside_test {

namespace {

// Set in the process that runs the program.
constexpr const char* kRole = "KR_END_FROM_OUTSIDE";
// Written by that process once the requests may come: the archive's path.
constexpr const char* kReady = "ready";

enum class Way {
    MainLoop,          // the main window waits for the user
    MessageBox,        // Quit's question about the changed program is open
    TwoRequests,       // one request right after the other
    AfterFailedSave,   // a program's save whose project could not be packed
    AfterFailedSaveAs, // a Save As that failed and could not put back what it wrote
};

// Each way of asking: a kill, Ctrl+C in the terminal, the end of the session.
struct Case {
    Way way;
    int signal;
    const char* name;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class EndFromOutside : public krtest::ProjectTest, public ::testing::WithParamInterface<Case> {
protected:
    static bool InProgram() { return std::getenv(kRole) != nullptr; }
    // The process that runs the program needs it; the test's own does not.
    void SetUp() override
    {
        if (InProgram())
            krtest::ProjectTest::SetUp();
    }
    void TearDown() override
    {
        if (InProgram())
            krtest::ProjectTest::TearDown();
    }

    // What the user left: a saved project with a table and a program, both
    // changed since.
    void ChangeTableAndProgram()
    {
        NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
        CMainFrame* main = app.GetMainFrame();
        main->show();
        main->activateWindow();
        QApplication::setActiveWindow(main);
        for (QAction* action : main->GetParameterView()->findChildren<QAction*>())
            if (action->text() == QString::fromUtf8("新建变量表"))
                action->trigger();
        ASSERT_EQ(app.GetVariableTemplate().GetDocuments().size(), 1u);
        CVariableDoc* table = app.GetVariableTemplate().GetDocuments()[0];
        CVariableViewWnd* window = app.FindVariableWindow(table);
        ASSERT_NE(window, nullptr);
        window->GetGridView()->FocusEditor();
        for (const char* cell : {"VAR_GLOBAL", "SPEED", "W"}) {
            krtest::Type(QString::fromUtf8(cell));
            krtest::Press(Qt::Key_Tab);
        }
        main->UpdateCommandUI();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(table->IsModified());
        ASSERT_TRUE(window->GetView()->Grid().SetCurrentCell(1, CVariableView::ColComment));
        window->GetGridView()->FocusEditor();
        krtest::Type(QString::fromUtf8("速度"));
        krtest::Press(Qt::Key_Tab);
        ASSERT_TRUE(table->IsModified());

        CKRMXMainDoc* program = app.FindProgramDocument(ProgramFile("Main"));
        ASSERT_NE(program, nullptr);
        program->InsertStatement(0, krtest::MakeRow("[X7] ~ (Y7)", program->GetColumns()));
        program->SetModifiedFlag(1);
        const Way way = GetParam().way;
        if (way != Way::AfterFailedSave && way != Way::AfterFailedSaveAs)
            return;
        // A part whose place is taken cannot be written: the program is
        // saved into the work folder, the archive stays as it was.
        const CString taskInfo = kr::JoinPath(app.GetProjectDataPath(), "Task.Info");
        ASSERT_TRUE(kr::RemoveFile(taskInfo) && kr::CreateDirectories(taskInfo));
        if (way == Way::AfterFailedSave) {
            m_box.Expect(IDOK);
            program->OnFileSave();
            ASSERT_EQ(m_box.Count(), 1u);
            ASSERT_FALSE(program->IsModified());
            return;
        }
        // The Save As says that the project could not be saved; by then
        // something has taken the work project folder's place, so what it
        // wrote cannot be put back, and it says so too.
        const CString work = app.GetWorkProjectPath();
        m_box.onShow = [&](const kr::MessageBoxRequest& request) {
            if (request.stringId != IDS_PROJECT_SAVE_FAILED)
                return;
            ASSERT_TRUE(kr::MoveFileReplace(work, work + ".taken"));
            krtest::WriteFileBytes(work, "not a folder");
        };
        m_pickers.Answer(kr::JoinPath(m_location, "Copy.qvdf2"));
        m_box.Expect(IDOK);
        m_box.Expect(IDOK);
        ASSERT_TRUE(main->RouteCommand(ID_FILE_SAVE_AS));
        m_box.onShow = nullptr;
        ASSERT_EQ(m_box.Count(), 2u);
        ASSERT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_WORK_RESTORE_FAILED));
        ASSERT_TRUE(program->IsModified());
    }

    // The program's part: it waits in the main loop or under Quit's
    // question, with the program's own message boxes and settings, and
    // ends only by a request.
    void RunProgram()
    {
        ChangeTableAndProgram();
        if (HasFatalFailure())
            return;
        kr::InstallQtPlatform("KR", "KRP");
        app.EndOnStopRequests();
        const CString ready = kr::JoinPath(kr::FromOsPath(std::getenv("HOME")), kReady);
        auto tellReady = [&] {
            krtest::WriteFileBytes(ready + ".new", app.GetArchivePath().Std());
            ::rename(kr::ToOsPath(ready + ".new").c_str(), kr::ToOsPath(ready).c_str());
        };
        if (GetParam().way == Way::MessageBox) {
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    watch.stop();
                    tellReady();
                }
            });
            watch.start(20);
            app.GetMainFrame()->UpdateCommandUI();
            app.GetMainFrame()->GetRibbonBar()->FindCommand(ID_APP_EXIT)->trigger();
        } else {
            tellReady();
            QApplication::exec();
        }
        // Only a request ends this process.
        std::fflush(stdout);
        ::_exit(3);
    }
};

TEST_P(EndFromOutside, NothingIsAskedAndTheArchiveStaysAsLastSaved)
{
    if (InProgram()) {
        RunProgram();
        return;
    }
    const Case c = GetParam();
    krtest::TempDir home;
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name();
    krtest::ProgramProcess program(home, {filter}, QCoreApplication::applicationFilePath().toStdString(),
                                   {std::string(kRole) + "=1"});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(krtest::WaitFor(home.File(kReady), std::chrono::seconds(120)));
    const CString archive = CString(krtest::ReadFileBytes(home.File(kReady)).c_str());
    const std::string saved = krtest::ReadFileBytes(archive);
    ASSERT_FALSE(saved.empty());
    // A save replaces the archive even where it packs the same bytes.
    auto inode = [&] {
        struct stat st { };
        return ::stat(kr::ToOsPath(archive).c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t savedInode = inode();

    program.Signal(c.signal);
    if (c.way == Way::TwoRequests)
        program.Stop();
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(krtest::ReadFileBytes(archive) == saved) << "the archive was written";
    EXPECT_EQ(inode(), savedInode) << "the archive was replaced";
    // The work folder goes with what was never saved; after a save the
    // archive could not take, it holds that save, and after a Save As that
    // could not take back what it wrote, the copy of what was there before.
    const CString workRoot = kr::JoinPath(archive.Left(archive.ReverseFind('/')), "~$Demo");
    EXPECT_EQ(kr::PathExists(workRoot), c.way == Way::AfterFailedSave || c.way == Way::AfterFailedSaveAs);
    const std::string settings = krtest::ReadFileBytes(home.File("config/KR/KRP.ini"));
    EXPECT_NE(settings.find("WinFrmLen=dword:44"), std::string::npos) << "the placement was not kept";
    EXPECT_TRUE(kr::ListDirectory(home.Path(), "KRP-*").empty()) << "the process's own folder stayed";
}

INSTANTIATE_TEST_SUITE_P(Ways, EndFromOutside,
                         ::testing::Values(Case{Way::MainLoop, SIGTERM, "MainLoopKilled"},
                                           Case{Way::MainLoop, SIGINT, "MainLoopInterrupted"},
                                           Case{Way::MainLoop, SIGHUP, "MainLoopHungUp"},
                                           Case{Way::MessageBox, SIGHUP, "MessageBoxHungUp"},
                                           Case{Way::TwoRequests, SIGINT, "TwoRequests"},
                                           Case{Way::AfterFailedSave, SIGTERM, "AfterFailedSave"},
                                           Case{Way::AfterFailedSaveAs, SIGINT, "AfterFailedSaveAs"}),
                         [](const ::testing::TestParamInfo<Case>& each) { return std::string(each.param.name); });

// A request that comes while the main window is still being built, never
// shown, leaves the placement saved before: the window has none of its own
// yet. The program's settings are read as the program reads them, except
// that reading the window's placement takes long (a home folder on a slow
// network, say); the request comes during that wait.
constexpr const char* kStartRole = "KR_END_AT_START";

class SlowPlacementStore : public kr::ISettingsStore {
public:
    SlowPlacementStore(kr::ISettingsStore& store, std::function<void()> reading)
            : m_store(store), m_reading(std::move(reading))
    { }
    bool KeyExists(HKEY root, const CString& key) override { return m_store.KeyExists(root, key); }
    bool CreateKey(HKEY root, const CString& key) override { return m_store.CreateKey(root, key); }
    std::optional<kr::SettingValue> Read(HKEY root, const CString& key, const CString& name) override
    {
        if (key == krtest::kSettingsKey && name == "WinFrmShowCmd" && m_reading) {
            std::exchange(m_reading, nullptr)();
            ::Sleep(60000);
        }
        return m_store.Read(root, key, name);
    }
    bool Write(HKEY root, const CString& key, const CString& name, const kr::SettingValue& value) override
    {
        return m_store.Write(root, key, name, value);
    }
    bool DeleteValue(HKEY root, const CString& key, const CString& name) override
    {
        return m_store.DeleteValue(root, key, name);
    }
    bool DeleteKey(HKEY root, const CString& key) override { return m_store.DeleteKey(root, key); }

private:
    kr::ISettingsStore& m_store;
    std::function<void()> m_reading;
};

TEST(EndFromOutsideAtStart, AWindowNeverShownLeavesTheSavedPlacement)
{
    if (std::getenv(kStartRole)) {
        kr::InstallQtPlatform("KR", "KRP");
        const std::pair<const char*, DWORD> placement[] = {{"WinFrmLeft", 40},   {"WinFrmTop", 30},
                                                           {"WinFrmRight", 840}, {"WinFrmBottom", 630},
                                                           {"WinFrmShowCmd", 1}, {"WinFrmLen", 44}};
        for (const auto& [name, value] : placement)
            ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, krtest::kSettingsKey, name, value));
        const CString ready = kr::JoinPath(kr::FromOsPath(std::getenv("HOME")), kReady);
        SlowPlacementStore slow(kr::GetSettingsStore(), [&] { krtest::WriteFileBytes(ready, "reading"); });
        kr::SetSettingsStore(&slow);
        CKRMXMainApp app(KR_BIN_DIR);
        app.EndOnStopRequests();
        app.InitInstance({});
        // Only a request ends this process.
        std::fflush(stdout);
        ::_exit(3);
    }
    krtest::TempDir home;
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name();
    krtest::ProgramProcess program(home, {filter}, QCoreApplication::applicationFilePath().toStdString(),
                                   {std::string(kStartRole) + "=1"});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(krtest::WaitFor(home.File(kReady), std::chrono::seconds(120)));
    const CString settingsFile = home.File("config/KR/KRP.ini");
    const std::string saved = krtest::ReadFileBytes(settingsFile);
    ASSERT_NE(saved.find("WinFrmRight=dword:840"), std::string::npos);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(20)), 0);
    EXPECT_EQ(krtest::ReadFileBytes(settingsFile), saved) << "the placement was written over";
    EXPECT_TRUE(kr::ListDirectory(home.Path(), "KRP-*").empty()) << "the process's own folder stayed";
}

} // namespace

} // namespace end_from_outside_test
