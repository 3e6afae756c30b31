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
#include <string>

#include "DialogKeys.h"
#include "FileSystem.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Frame/VariableViewWnd.h"
#include "KRP/Panes/ParameterView.h"
#include "KRP/View/VariableView.h"
#include "LadderText.h"
#include "ProgramProcess.h"
#include "ProjectFixture.h"
#include "qt/QtCellGrid.h"
#include "qt/QtPlatform.h"

namespace end_from_outside_test {

namespace {

// Set in the process that runs the program.
constexpr const char* kRole = "KR_END_FROM_OUTSIDE";
// Written by that process once the requests may come: the archive's path.
constexpr const char* kReady = "ready";

enum class Way {
    MainLoop,        // the main window waits for the user
    MessageBox,      // Quit's question about the changed program is open
    TwoRequests,     // one request right after the other
    AfterFailedSave, // a program's save whose project could not be packed
};

struct Case {
    Way way;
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
        if (GetParam().way == Way::AfterFailedSave) {
            // A part whose place is taken cannot be written: the program is
            // saved into the work folder, the archive stays as it was.
            const CString taskInfo = kr::JoinPath(app.GetProjectDataPath(), "Task.Info");
            ASSERT_TRUE(kr::RemoveFile(taskInfo) && kr::CreateDirectories(taskInfo));
            m_box.Expect(IDOK);
            program->OnFileSave();
            ASSERT_EQ(m_box.Count(), 1u);
            ASSERT_FALSE(program->IsModified());
        }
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

    program.Stop();
    if (c.way == Way::TwoRequests)
        program.Stop();
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(krtest::ReadFileBytes(archive) == saved) << "the archive was written";
    EXPECT_EQ(inode(), savedInode) << "the archive was replaced";
    // The work folder goes with what was never saved; after a save the
    // archive could not take, it holds that save.
    const CString workRoot = kr::JoinPath(archive.Left(archive.ReverseFind('/')), "~$Demo");
    EXPECT_EQ(kr::PathExists(workRoot), c.way == Way::AfterFailedSave);
    const std::string settings = krtest::ReadFileBytes(home.File("config/KR/KRP.ini"));
    EXPECT_NE(settings.find("WinFrmLen=dword:44"), std::string::npos) << "the placement was not kept";
    EXPECT_TRUE(kr::ListDirectory(home.Path(), "KRP-*").empty()) << "the process's own folder stayed";
}

INSTANTIATE_TEST_SUITE_P(Ways, EndFromOutside,
                         ::testing::Values(Case{Way::MainLoop, "MainLoop"}, Case{Way::MessageBox, "MessageBox"},
                                           Case{Way::TwoRequests, "TwoRequests"},
                                           Case{Way::AfterFailedSave, "AfterFailedSave"}),
                         [](const ::testing::TestParamInfo<Case>& each) { return std::string(each.param.name); });

} // namespace

} // namespace end_from_outside_test
