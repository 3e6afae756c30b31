// What the program windows show and do while they are monitored, in the
// running program: the main window with a project, the editor library and
// the plug-in as they were loaded, and the simulated controller. The status
// pane in the program's window, the run state in the status bar, which
// windows are read, and the program password as the user entered it.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <memory>
#include <set>

#include "AppFixture.h"
#include "KREditor/Dialogs/DownloadDialog.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KREditor/Md5/Md5.h"
#include "KRP/Dialogs/ProgPwdIpt.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/PaneModels/ProgramViewTree.h"
#include "KRP/Resources/AppResource.h"
#include "PumpEvents.h"
#include "qt/QtModal.h"
#include "QtTestApp.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"
#include "Simulator.h"
#include "SimulatorLink.h"

namespace krtest::monitor_windows_test {
namespace {

constexpr UINT kDownload = 2053;
constexpr UINT kMonitorStart = 2051;
constexpr UINT kMonitorStop = 2901;
constexpr UINT kDeletePassword = 3051;

class MonitorWindows : public AppTest {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        AppTest::SetUp();
        m_box.AllowUnscripted();
        const int port = sim.Start(0);
        ASSERT_GT(port, 0);
        LinkToSimulator(port);
        m_previousRunner = kr::SetModalRunner([this](QDialog& dialog) { return answer(dialog); });
    }
    void TearDown() override
    {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        kr::SetModalRunner(m_previousRunner);
        sim.Stop();
        AppTest::TearDown();
    }

    // "Demo" with the converted programs "Main" and "Sub", "Main" protected
    // by the password when one is given, opened in the main window at a
    // usable size; null when any of it failed.
    CMainFrame* OpenProject(const char* password = nullptr)
    {
        {
            CKRMXMainApp maker(KR_BIN_DIR);
            EXPECT_TRUE(maker.InitInstance({}));
            const CString data = StartProject(maker);
            maker.SetProjectId("KR_20240305090703");
            if (password)
                maker.m_PasswordMap["Main"] = MD5DigestText(password);
            WriteProgram(maker, data, "Main", {"[X0] [/X1] ~ (Y0)", "[M5] ~ (Y1)", "~ #{END}"});
            WriteProgram(maker, data, "Sub", {"[X5] ~ (Y5)", "[M6] ~ (Y6)", "~ #{END}"});
            maker.m_TaskList = MainAndSubTasks();
            maker.ExitInstance();
        }
        m_app = std::make_unique<CKRMXMainApp>(KR_BIN_DIR);
        if (!m_app->InitInstance({Archive()}))
            return nullptr;
        CMainFrame* frame = m_app->GetMainFrame();
        frame->setGeometry(0, 0, 1280, 800);
        frame->show();
        return frame;
    }
    // The program's window, opened or brought to the front.
    CChildFrame* Window(const char* title)
    {
        CKRMXMainDoc* doc = Document(*m_app, title);
        if (!doc || m_app->OpenDocumentFile(doc->GetPathName()) != doc)
            return nullptr;
        return m_app->GetMainFrame()->MDIGetActive();
    }
    static CKRMXMainView* ViewOf(CChildFrame* window)
    {
        auto* ladder = window ? dynamic_cast<CLadderViewWnd*>(window->widget()) : nullptr;
        return ladder ? ladder->GetView() : nullptr;
    }

    // Every program downloaded as the user does it, the restart declined;
    // then the controller runs.
    void Download(CMainFrame* frame)
    {
        answer = [](QDialog& dialog) {
            if (auto* select = dynamic_cast<CDownloadSelProgDlg*>(&dialog)) {
                select->OnAllSel();
                select->OnOK();
            } else if (auto* progress = dynamic_cast<CTransferProgressDialog*>(&dialog)) {
                EXPECT_TRUE(Pump([&] { return !progress->IsBusy(); }));
            } else
                return int(QDialog::Rejected);
            return dialog.result();
        };
        m_box.Clear();
        m_box.Expect(IDNO);
        EXPECT_TRUE(frame->RouteCommand(kDownload));
        sim.SetRunMode(1);
        sim.SetScanTime(12);
        sim.Scan(2);
    }
    // The project open and downloaded, "Main" in the window in front.
    CChildFrame* DownloadedMain()
    {
        CMainFrame* frame = OpenProject();
        CChildFrame* window = frame ? Window("Main") : nullptr;
        if (window)
            Download(frame);
        return window;
    }
    // Monitoring of the window's program started from its window.
    static void StartMonitor(CMainFrame* frame, CChildFrame* window)
    {
        frame->GetMdiArea()->setActiveSubWindow(window);
        EXPECT_TRUE(frame->RouteCommand(kMonitorStart));
        EXPECT_TRUE(Pump([&] { return ViewOf(window)->GetViewMode() == 1; }));
    }
    static void Tick(CChildFrame* window) { ViewOf(window)->OnTimer(CKRMXMainView::kMonitorTimer); }

    // The monitor status pane docked in the program window: its one child
    // beside the view that shows the scan time.
    static QWidget* StatusPane(CChildFrame* window)
    {
        QWidget* pane = nullptr;
        for (QLabel* label : window->findChildren<QLabel*>("ScanTime"))
            if (!pane)
                pane = label->parentWidget();
            else
                ADD_FAILURE() << "a second status pane";
        return pane;
    }

    krsim::CControllerSim sim;
    ScriptedMessageBox m_box;
    std::unique_ptr<CKRMXMainApp> m_app;
    std::function<int(QDialog&)> answer = [](QDialog&) { return int(QDialog::Rejected); };
    kr::ModalRunner m_previousRunner;
};

TEST_F(MonitorWindows, TheStatusPaneShowsTheScanTimeInTheProgramWindowWhileItIsMonitored)
{
    CChildFrame* window = DownloadedMain();
    ASSERT_NE(window, nullptr);
    CMainFrame* frame = m_app->GetMainFrame();
    StartMonitor(frame, window);
    Tick(window);

    QWidget* pane = StatusPane(window);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->parentWidget(), window) << "docked in the program's own window";
    EXPECT_TRUE(pane->isVisible());
    // Above the ladder, across the window, not over it.
    const QRect ladder = window->widget()->geometry();
    EXPECT_LE(pane->geometry().bottom(), ladder.top());
    EXPECT_EQ(pane->width(), ladder.width());
    auto* scan = pane->findChild<QLabel*>("ScanTime");
    EXPECT_EQ(scan->text().toStdString(), "扫描时间：12.000 ms   ●");
    SaveScreenshot(frame, "monitor-status-pane");
    Tick(window);
    EXPECT_EQ(scan->text().toStdString(), "扫描时间：12.000 ms") << "the marker blinks from one cycle to the next";

    EXPECT_TRUE(frame->RouteCommand(kMonitorStop));
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(ViewOf(window)->GetViewMode(), 0);

    // The next start shows the same pane again.
    StartMonitor(frame, window);
    EXPECT_EQ(StatusPane(window), pane);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(frame->RouteCommand(kMonitorStop));
}

TEST_F(MonitorWindows, ALostLinkEndsMonitoringAndTheRunStateWithIt)
{
    CChildFrame* window = DownloadedMain();
    ASSERT_NE(window, nullptr);
    CMainFrame* frame = m_app->GetMainFrame();
    const CString programSize = frame->GetStatusBarText(ID_INDICATOR_STATE);
    StartMonitor(frame, window);
    Tick(window);
    ASSERT_EQ(frame->GetStatusBarText(ID_INDICATOR_STATE), "RUN");

    sim.Stop();
    m_box.Clear();
    Tick(window);
    EXPECT_EQ(ViewOf(window)->GetViewMode(), 0);
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("无法与PLC通信"), std::string::npos) << m_box.Last().text;
    EXPECT_EQ(frame->GetStatusBarText(ID_INDICATOR_STATE), programSize);
    const QWidget* pane = StatusPane(window);
    EXPECT_TRUE(pane && !pane->isVisible());
}

// With two monitored program windows, a minimised one is not read, and a
// maximised one in front is read alone.
TEST_F(MonitorWindows, OnlyTheWindowsTheUserSeesAreRead)
{
    CMainFrame* frame = OpenProject();
    ASSERT_NE(frame, nullptr);
    CChildFrame* main = Window("Main");
    CChildFrame* sub = Window("Sub");
    ASSERT_TRUE(main && sub);
    Download(frame);
    StartMonitor(frame, main);
    StartMonitor(frame, sub);

    // The views whose elements the next registration sends to the
    // controller, after a tick of the window in front.
    auto registered = [&] {
        CChildFrame* front = frame->MDIGetActive();
        ViewOf(front)->SetMonitorEntryFlag(1);
        Tick(front);
        EXPECT_EQ(ViewOf(front)->GetViewMode(), 1);
        std::set<CView*> views;
        CMultiMonitorManage& manager = m_app->m_MultiMonitor;
        for (int i = 0; i < manager.GetSizeMultiMonitorDataContact(); ++i)
            views.insert(manager.GetMultiMonitorDataContact(i)->GetMonitorView());
        return views;
    };
    const std::set<CView*> both = {ViewOf(main), ViewOf(sub)};
    const std::set<CView*> mainOnly = {ViewOf(main)};

    main->showNormal();
    sub->showNormal();
    frame->GetMdiArea()->setActiveSubWindow(main);
    EXPECT_EQ(registered(), both);

    sub->showMinimized();
    frame->GetMdiArea()->setActiveSubWindow(main);
    ASSERT_TRUE(sub->isMinimized());
    EXPECT_FALSE(ViewOf(sub)->m_MonitorCells.IsEmpty());
    EXPECT_EQ(registered(), mainOnly);

    sub->showNormal();
    main->showMaximized();
    frame->GetMdiArea()->setActiveSubWindow(main);
    ASSERT_TRUE(main->isMaximized() && !sub->isMaximized());
    EXPECT_EQ(registered(), mainOnly);

    EXPECT_TRUE(frame->RouteCommand(2909));
}

TEST_F(MonitorWindows, AnEnteredPasswordIsNotAskedForAgainToDeleteIt)
{
    CMainFrame* frame = OpenProject("secret1");
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(m_app->m_PasswordMap["Main"].IsEmpty());

    int asked = 0;
    answer = [&](QDialog& dialog) {
        auto* password = dynamic_cast<CProgPwdIpt*>(&dialog);
        if (!password)
            return int(QDialog::Rejected);
        ++asked;
        password->GetPasswordEdit()->setText("secret1");
        password->OnOK();
        return dialog.result();
    };
    CProgramViewTree& tree = m_app->GetProgramTree();
    HTREEITEM node = nullptr;
    for (int kind = 0; kind < CProgramViewTree::kKinds && !node; ++kind)
        for (HTREEITEM n = tree.GetChildItem(tree.GetRootNode(kind)); n; n = tree.GetNextSiblingItem(n))
            if (tree.GetItemText(n) == "Main")
                node = n;
    ASSERT_NE(node, nullptr);
    tree.SelectItem(node);
    tree.OnDblClkTree();
    ASSERT_EQ(asked, 1);
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    ASSERT_EQ(frame->MDIGetActive()->windowTitle(), "Main");

    // Any other window asking for the password would be a second asking.
    int otherWindows = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++otherWindows;
            modal->close();
        }
    });
    watch.start(50);
    m_box.Clear();
    m_box.Expect(IDYES);
    EXPECT_TRUE(frame->RouteCommand(kDeletePassword));
    watch.stop();
    EXPECT_EQ(otherWindows, 0);
    ASSERT_EQ(m_box.Count(), 1u) << "only the question whether to delete it";
    EXPECT_TRUE(m_app->m_PasswordMap["Main"].IsEmpty());
}

} // namespace
} // namespace krtest::monitor_windows_test
