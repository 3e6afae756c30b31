// Copy in one running program, paste in another, through the system's
// clipboard. The offscreen clipboard belongs to one process, so the test
// needs a real X server: it runs under Xvfb and is skipped elsewhere.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "MessageBox.h"
#include "qt/QtPlatform.h"
#include "QtTestApp.h"
#include "Settings.h"
#include "ViewFixture.h"

namespace clipboard_process_test {

namespace {

constexpr const char* kRole = "KR_CLIPBOARD_ROLE";

class ClipboardProcessTest : public krtest::ViewTest {
protected:
    void SetUp() override
    {
        krtest::EnsureQtApplication();
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a real X server";
        ViewTest::SetUp();
        // Only the clipboard is taken from the Qt platform: boxes stay
        // scripted and settings in memory.
        kr::InstallQtPlatform("KRTest", "ClipboardProcessTest");
        kr::SetMessageBoxService(&m_boxes);
        kr::SetSettingsStore(&m_store);
        m_boxes.AllowUnscripted();
        m_app->m_QueryBlockOperation = 1;
    }
    void TearDown() override
    {
        if (QGuiApplication::platformName() != "xcb")
            return;
        kr::UninstallQtPlatform();
        kr::SetMessageBoxService(&m_boxes);
        ViewTest::TearDown();
    }
};

TEST_F(ClipboardProcessTest, AnotherRunningProgramPastesTheCopiedCells)
{
    if (const char* role = std::getenv(kRole); role && std::string(role) == "paste") {
        CKRMXMainDoc* doc = Program({"[X5] ~ (Y5)"});
        CKRMXMainView* view = Show(doc);
        view->m_CursorColumn = 2;
        view->m_CursorRow = 0;
        view->OnEditPaste();
        std::printf("ROW=%s\n", krtest::RowText(doc->GetContactMemZone(0)).c_str());
        std::printf("BOXES=%zu\n", m_boxes.Count());
        std::fflush(stdout);
        return;
    }
    CKRMXMainDoc* doc = Program({"[X0] [X1] ~ (Y0)"});
    CKRMXMainView* view = Show(doc);
    view->m_CursorColumn = 2;
    view->m_CursorRow = 0;
    view->OnEditCopy();

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRole, "paste");
    other.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&other, &QProcess::finished, &loop, &QEventLoop::quit);
    // This program serves the clipboard to the other one while it runs.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    other.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ClipboardProcessTest.AnotherRunningProgramPastesTheCopiedCells"});
    ASSERT_TRUE(other.waitForStarted(30000));
    loop.exec();
    ASSERT_EQ(other.state(), QProcess::NotRunning);
    const std::string out = other.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("ROW=|[X5] [X1] - - - - - - - - - (Y5)"), std::string::npos) << out;
    EXPECT_NE(out.find("BOXES=0"), std::string::npos) << out;
    EXPECT_EQ(other.exitCode(), 0) << out;
}

} // namespace

} // namespace clipboard_process_test
