// Conversions as the running program makes them, from the main window with
// a project open and the simulated controller: the program size in the
// status bar follows each conversion at once, whichever command ran it, and
// the unchecked start of monitoring offers the conversion in its own words.
#include <QAction>
#include <QComboBox>
#include <QDialog>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "AppFixture.h"
#include "KREditor/Dialogs/DownloadDialog.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KREditor/Dialogs/ProjConvertDlg.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Resources/AppResource.h"
#include "LadderText.h"
#include "PumpEvents.h"
#include "QtTestApp.h"
#include "ScopedModalRunner.h"
#include "ScriptedMessageBox.h"
#include "Simulator.h"
#include "SimulatorLink.h"

namespace krtest::conversion_window_test {
namespace {

constexpr UINT kConvert = 2048;
constexpr UINT kMonitorStart = 2051;
constexpr UINT kMonitorStartUnchecked = 2093;
constexpr UINT kMonitorStop = 2901;
constexpr UINT kDownload = 2053;
constexpr UINT kEditProtection = 2078;
constexpr UINT kModelConversion = 2090;

class ConversionWindow : public AppTest {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        AppTest::SetUp();
        m_box.AllowUnscripted();
        const int port = sim.Start(0);
        ASSERT_GT(port, 0);
        LinkToSimulator(port);
        {
            CKRMXMainApp maker(KR_BIN_DIR);
            ASSERT_TRUE(maker.InitInstance({}));
            const CString data = StartProject(maker);
            maker.SetProjectId("KR_20240305090703");
            WriteProgram(maker, data, "Main", {"[X0] [/X1] ~ (Y0)", "[M5] ~ (Y1)", "~ #{END}"});
            WriteProgram(maker, data, "Sub", {"[X5] ~ (Y5)", "~ #{END}"});
            maker.m_TaskList = MainAndSubTasks();
            maker.ExitInstance();
        }
        m_app = std::make_unique<CKRMXMainApp>(KR_BIN_DIR);
        ASSERT_TRUE(m_app->InitInstance({Archive()}));
        frame = m_app->GetMainFrame();
        frame->setGeometry(0, 0, 1280, 800);
        frame->show();
        main = Document(*m_app, "Main");
        sub = Document(*m_app, "Sub");
        ASSERT_TRUE(main && sub);
        ASSERT_EQ(m_app->OpenDocumentFile(main->GetPathName()), main);
        view = m_app->FindProgramView(main);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        sim.Stop();
        AppTest::TearDown();
    }

    // A statement entered at the top of the program and not yet converted.
    static void EnterUnconverted(CKRMXMainDoc* doc)
    {
        CContactMemZone* entered = MakeRow("[X7] ~ (Y7)", doc->GetColumns());
        entered->SetModified(1);
        doc->InsertStatement(0, entered);
        doc->SetModifiedFlag(1);
    }
    // A command as the user gives it: its ribbon button, enabled.
    void Press(UINT command)
    {
        frame->UpdateCommandUI();
        QAction* button = frame->GetRibbonBar()->FindCommand(command);
        ASSERT_NE(button, nullptr) << command;
        ASSERT_TRUE(button->isEnabled()) << command;
        button->trigger();
    }
    // Every program downloaded from the ribbon, the restart declined.
    void DownloadAll()
    {
        ScopedModalRunner download([](QDialog& dialog) {
            if (auto* select = dynamic_cast<CDownloadSelProgDlg*>(&dialog)) {
                select->OnAllSel();
                select->OnOK();
            } else if (auto* progress = dynamic_cast<CTransferProgressDialog*>(&dialog)) {
                EXPECT_TRUE(Pump([&] { return !progress->IsBusy(); }));
            } else {
                return static_cast<int>(QDialog::Rejected);
            }
            return dialog.result();
        });
        m_box.Clear();
        m_box.Expect(IDNO); // no restart
        Press(kDownload);
        EXPECT_EQ(m_box.Count(), 1u);
    }
    std::string ShownSize() const { return frame->GetStatusBarText(ID_INDICATOR_STATE).ToUtf8(); }
    // The status bar's text for the programs' steps as they now stand.
    std::string SizeNow() const
    {
        return "程序容量：" + std::to_string(main->m_StepCount + sub->m_StepCount) + "/65535步";
    }

    krsim::CControllerSim sim;
    ScriptedMessageBox m_box;
    std::unique_ptr<CKRMXMainApp> m_app;
    CMainFrame* frame = nullptr;
    CKRMXMainDoc* main = nullptr;
    CKRMXMainDoc* sub = nullptr;
    CKRMXMainView* view = nullptr;
};

class ProgramSize;

struct Way {
    const char* name;
    // The program that waits for its conversion; "Main" is in front.
    const char* program;
    // Gives the command and meets what it asks: the conversion's question
    // answered Yes, every dialog after it cancelled.
    std::function<void(ProgramSize&)> run;
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

class ProgramSize : public ConversionWindow, public ::testing::WithParamInterface<Way> {
public:
    void Press(UINT command) { ConversionWindow::Press(command); }
    // The command after Yes to the conversion's question.
    void PressAfterYes(UINT command)
    {
        m_box.Expect(IDYES);
        Press(command);
    }
    CKRMXMainApp& App() { return *m_app; }
    // A variable table's window in front of the program's.
    void OpenTable(const char* name)
    {
        m_app->SetCurVariName(name);
        m_app->OpenVariable(kr::JoinPath(m_app->GetProjectDataPath(), CString(name) + CVariableDoc::kExtension));
        ASSERT_EQ(m_app->GetActiveView(), nullptr) << "a program window in front";
    }
};

TEST_P(ProgramSize, TheStatusBarShowsTheSizeOfTheConvertedProgramAtOnce)
{
    ASSERT_EQ(ShownSize(), SizeNow());
    const std::string before = ShownSize();
    CKRMXMainDoc* waiting = Document(*m_app, GetParam().program);
    ASSERT_NE(waiting, nullptr);
    EnterUnconverted(waiting);
    ScopedModalRunner cancelled([](QDialog&) { return static_cast<int>(QDialog::Rejected); });

    GetParam().run(*this);

    ASSERT_FALSE(waiting->GetContactMemZone(0)->IsModified()) << "not converted";
    EXPECT_NE(SizeNow(), before) << "the entered statement counts";
    EXPECT_EQ(ShownSize(), SizeNow());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramSize,
    ::testing::Values(Way{"Convert", "Main", [](ProgramSize& test) { test.Press(kConvert); }},
                      // The controller holds no program yet: monitoring does not start,
                      // and the window stays in editing with the program converted.
                      Way{"Monitor", "Main", [](ProgramSize& test) { test.PressAfterYes(kMonitorStart); }},
                      Way{"Protect", "Main", [](ProgramSize& test) { test.PressAfterYes(kEditProtection); }},
                      Way{"Print", "Main", [](ProgramSize& test) { test.PressAfterYes(ID_FILE_PRINT); }},
                      Way{"Download", "Main", [](ProgramSize& test) { test.PressAfterYes(kDownload); }},
                      Way{"DownloadOfAnother", "Sub", [](ProgramSize& test) { test.PressAfterYes(kDownload); }},
                      Way{"Save", "Main", [](ProgramSize& test) { test.Press(ID_FILE_SAVE); }},
                      Way{"SaveOfAnother", "Sub", [](ProgramSize& test) { test.Press(ID_FILE_SAVE); }},
                      // The size counts every program, whichever window is
                      // in front.
                      Way{"SaveFromATable", "Main",
                          [](ProgramSize& test) {
                              test.OpenTable("T");
                              test.Press(ID_FILE_SAVE);
                          }},
                      // Another model: every program is converted anew once the command
                      // is over.
                      Way{"ModelConversion", "Sub",
                          [](ProgramSize& test) {
                              ScopedModalRunner choose([](QDialog& dialog) {
                                  auto* convert = dynamic_cast<CProjConvertDlg*>(&dialog);
                                  if (!convert)
                                      return static_cast<int>(QDialog::Rejected);
                                  convert->ModelList()->setCurrentIndex(5);
                                  convert->OnOK();
                                  return convert->result();
                              });
                              test.Press(kModelConversion);
                              EXPECT_TRUE(Pump([&] { return test.App().m_pCoupler->m_ModelConvertRequest == 0; }));
                          }}),
    [](const ::testing::TestParamInfo<Way>& each) { return std::string(each.param.name); });

// Started without the checks, from a window already monitored, monitoring
// offers the conversion of a program that waits for one in the words of
// monitoring, and No leaves the program unconverted.
TEST_F(ConversionWindow, TheUncheckedStartAsksInTheWordsOfMonitoring)
{
    DownloadAll();
    m_box.Clear();
    Press(kMonitorStart);
    ASSERT_TRUE(Pump([&] { return view->GetViewMode() == 1; }));
    ASSERT_EQ(m_box.Count(), 0u);
    EnterUnconverted(main);

    m_box.Expect(IDNO);
    m_box.Expect(IDOK);
    Press(kMonitorStartUnchecked);

    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(m_box.All()[0].stringId, 1411u);
    EXPECT_EQ(m_box.All()[0].text, "程序已修改但尚未转换。\n是否转换后开始监视？");
    EXPECT_EQ(m_box.All()[1].stringId, 1301u);
    EXPECT_EQ(m_box.All()[1].text, "程序尚未转换，没有开始监视。");
    EXPECT_TRUE(main->GetContactMemZone(0)->IsModified()) << "converted";
    Press(kMonitorStop);
    EXPECT_EQ(view->GetViewMode(), 0);
}

// A statement waiting for its conversion does not count in the program's
// size. Yes at the start of monitoring converts it into the code the
// controller holds, and monitoring starts: until the controller's state
// comes, the status bar shows the converted size, not the one before.
TEST_F(ConversionWindow, MonitoringStartedAfterTheConversionShowsTheConvertedSize)
{
    DownloadAll();
    const std::string converted = ShownSize();
    ASSERT_EQ(converted, SizeNow());
    // As an entry typed over the statement as it stood leaves it.
    main->GetContactMemZone(0)->SetModified(1);
    main->SetModifiedFlag(1);
    // Another window in front and "Main" again: the bar is drawn anew.
    ASSERT_EQ(m_app->OpenDocumentFile(sub->GetPathName()), sub);
    ASSERT_EQ(m_app->OpenDocumentFile(main->GetPathName()), main);
    ASSERT_NE(ShownSize(), converted) << "the statement still counts";

    m_box.Clear();
    m_box.Expect(IDYES);
    Press(kMonitorStart);
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, 1411u);
    ASSERT_EQ(view->GetViewMode(), 1) << "monitoring";
    EXPECT_EQ(ShownSize(), converted);
    Press(kMonitorStop);
}

// A monitored program leaves its controller's state in the pane the size
// shares. With no program window in front (a variable table's), a
// conversion of another program keeps that state there: the size comes
// back with a program window.
TEST_F(ConversionWindow, AConversionWithATableInFrontKeepsTheMonitoredState)
{
    DownloadAll();
    Press(kMonitorStart);
    ASSERT_TRUE(Pump([&] { return view->GetViewMode() == 1; }));
    view->OnTimer(CKRMXMainView::kMonitorTimer);
    ASSERT_TRUE(ShownSize() == "STOP" || ShownSize() == "RUN") << ShownSize();
    const std::string state = ShownSize();
    EnterUnconverted(sub);
    m_app->SetCurVariName("T");
    m_app->OpenVariable(kr::JoinPath(m_app->GetProjectDataPath(), CString("T") + CVariableDoc::kExtension));
    ASSERT_EQ(m_app->GetActiveView(), nullptr) << "a program window in front";

    Press(ID_FILE_SAVE);

    ASSERT_FALSE(sub->GetContactMemZone(0)->IsModified()) << "not converted";
    EXPECT_EQ(ShownSize(), state);
}

} // namespace
} // namespace krtest::conversion_window_test
