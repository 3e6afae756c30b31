// The online dialogs and the project conversion as the running program
// reaches them: commands routed through the real main window to the editor
// library and the plug-in as they were loaded, with the controller
// simulated; each modal dialog is met by the test in place of its loop.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTreeView>
#include <algorithm>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>

#include "AppFixture.h"
#include "FakeClock.h"
#include "FileSystem.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Dialogs/BatchMonitorDialog.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/Dialogs/DownloadDialog.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KREditor/Dialogs/JumpDialogs.h"
#include "KREditor/Dialogs/ProjConvertDlg.h"
#include "KREditor/Dialogs/RemoteDialog.h"
#include "KREditor/Dialogs/ReplaceDialogs.h"
#include "KREditor/Dialogs/UploadDialog.h"
#include "KREditor/Dialogs/ValueDialogs.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/PaneModels/ProgramViewTree.h"
#include "KRP/Panes/MonitorGridWnd.h"
#include "KRP/Panes/MonitorView.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/LadderView.h"
#include "LadderText.h"
#include "PumpEvents.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "qt/QtWaitCursor.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"
#include "Simulator.h"
#include "SimulatorLink.h"
#include "UiThread.h"

namespace krtest::main_window_online_test {
namespace {

class MainWindowOnline : public AppTest {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        AppTest::SetUp();
        m_box.AllowUnscripted();
        const int port = sim.Start(0);
        ASSERT_GT(port, 0);
        LinkToSimulator(port);
    }
    void TearDown() override
    {
        kr::SetModalRunner(m_previousRunner);
        sim.Stop();
        AppTest::TearDown();
    }

    // The project "Demo" for LQ60E with the converted programs "Main" and
    // "Sub", saved as the program leaves it.
    CString MakeProject()
    {
        CKRMXMainApp app(KR_BIN_DIR);
        EXPECT_TRUE(app.InitInstance({}));
        const CString data = StartProject(app);
        WriteProgram(app, data, "Main", {"[X0] [/X1] ~ (Y0)", "[M5] ~ (Y1)", "[D0.3] ~ (M10)", "~ #{END}"});
        WriteProgram(app, data, "Sub", {"[X5] ~ (Y5)", "~ #{END}"});
        app.m_TaskList = MainAndSubTasks();
        app.ExitInstance();
        return Archive();
    }
    // Meets every modal dialog: notes it and lets the answer decide.
    void Meet(std::function<int(QDialog&)> answer)
    {
        kr::ModalRunner previous = kr::SetModalRunner(std::move(answer));
        if (!m_runnerSet) {
            m_previousRunner = std::move(previous);
            m_runnerSet = true;
        }
    }

    CString MakeBoxProject();
    // The box project's archive opened by the application, its main window
    // shown and "Main" in a window of it; null when any of it failed. The
    // archive is made before the application: making it takes an
    // application of its own.
    CKRMXMainDoc* OpenBoxProject(CKRMXMainApp& app, const CString& archive)
    {
        if (!app.InitInstance({archive}))
            return nullptr;
        CMainFrame* frame = app.GetMainFrame();
        frame->setGeometry(0, 0, 1280, 800);
        frame->show();
        CKRMXMainDoc* main = Document(app, "Main");
        return main && app.OpenDocumentFile(main->GetPathName()) == main ? main : nullptr;
    }
    void DownloadThroughTheWindow(CMainFrame* frame);
    // The box project open with "Main" in its window, downloaded (no
    // restart), and the statements the controller now holds.
    struct Downloaded {
        CKRMXMainDoc* main = nullptr;
        CMainFrame* frame = nullptr;
        CKRMXMainView* view = nullptr;
        QWidget* window = nullptr;
        std::vector<std::string> statements;
    };
    Downloaded OpenAndDownload(CKRMXMainApp& app, const CString& archive)
    {
        Downloaded d;
        d.main = OpenBoxProject(app, archive);
        if (!d.main)
            return d;
        d.frame = app.GetMainFrame();
        d.view = app.FindProgramView(d.main);
        d.window = dynamic_cast<CLadderViewWnd*>(d.frame->MDIGetActive()->widget());
        m_box.Clear();
        m_box.Expect(IDNO); // no restart
        DownloadThroughTheWindow(d.frame);
        d.statements = krtest::BlockText(d.main->m_pContactMemZoneArray);
        return d;
    }
    // The device replace from the ribbon: every `from` of the program
    // becomes `to`, without a question for each; then its window is closed.
    void ReplaceThroughTheWindow(CMainFrame* frame, const char* from, const char* to);
    // A line typed at the program's window: its first key opens the entry
    // window, the rest goes into the window's field, then Enter.
    void TypeLine(QWidget* window, const std::string& line);
    // A key of the program's window as the user presses it, with the main
    // window active and its commands brought up to date first.
    static void Key(CMainFrame* frame, QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        window->setFocus();
        frame->UpdateCommandUI();
        QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
    }
    // Monitoring started from its command, its questions given the answers:
    // the message boxes it showed on the way by their ids, then
    // "monitoring" when it started, which is stopped again.
    std::vector<std::string> StartMonitoring(CMainFrame* frame, CKRMXMainView* view, std::vector<int> answers = {})
    {
        m_box.Clear();
        for (int answer : answers)
            m_box.Expect(answer);
        EXPECT_TRUE(frame->RouteCommand(2051));
        std::vector<std::string> seen;
        for (const ScriptedMessageBox::Shown& shown : m_box.All())
            seen.push_back(std::to_string(shown.stringId));
        if (view->GetViewMode() == 1) {
            seen.push_back("monitoring");
            EXPECT_TRUE(frame->RouteCommand(2901));
        }
        return seen;
    }
    // Lets the windows follow what just happened.
    static void Settle()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        Pump([&] { return std::chrono::steady_clock::now() > until; });
    }
    // Keeps a picture of the window as build/artifacts/<name>-<platform>.png.
    static void KeepShot(QWidget* window, const char* name)
    {
        const QString platform = QGuiApplication::platformName() == "xcb" ? "xvfb" : "offscreen";
        const QImage shot =
            platform == "xvfb" ? QGuiApplication::primaryScreen()->grabWindow(0).toImage() : window->grab().toImage();
        const QString path = krtest::ArtifactsDir();
        EXPECT_TRUE(shot.save(path + "/" + name + "-" + platform + ".png"));
    }

    krsim::CControllerSim sim;
    ScriptedMessageBox m_box;
    kr::ModalRunner m_previousRunner;
    bool m_runnerSet = false;
};

TEST_F(MainWindowOnline, TheOnlineCommandsOpenTheirDialogs)
{
    const CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CKRMXMainDoc* main = Document(app, "Main");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(app.OpenDocumentFile(main->GetPathName()), main);
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_EQ(app.GetActiveView(), view);
    frame->resize(1280, 800);
    frame->show();

    std::vector<std::string> met;
    QString typedDevice;
    Meet([&](QDialog& dialog) {
        if (auto* setReset = dynamic_cast<CSetResetDialog*>(&dialog))
            met.push_back("set/reset " + setReset->OperandEdit()->text().toStdString());
        else if (auto* value = dynamic_cast<CChangeValueDialog*>(&dialog))
            met.push_back("value " + value->OperandEdit()->text().toStdString());
        else if (dynamic_cast<CRemoteDialog*>(&dialog))
            met.push_back("remote");
        else if (dynamic_cast<CBatchStringDialog*>(&dialog))
            met.push_back("string");
        // The plug-in's own dialogs, known here by their class names only.
        else if (QByteArray(dialog.metaObject()->className()) == "CDebugDialog")
            met.push_back("break conditions");
        else if (QByteArray(dialog.metaObject()->className()) == "CComDialog")
            met.push_back("communication");
        else if (auto* select = dynamic_cast<CSelectOmDialog*>(&dialog)) {
            // The batch monitor's device: its kind from the list, its number typed.
            met.push_back("device");
            const int digits = static_cast<int>(typedDevice.toStdString().find_first_of("0123456789"));
            select->DeviceBox()->setCurrentText(typedDevice.left(digits));
            select->NumberEdit()->setText(typedDevice.mid(digits));
            select->accept();
            return dialog.result();
        } else
            met.push_back("unknown");
        return int(QDialog::Rejected);
    });

    // The cursor on M5 (row 1), then on D0.3 (row 2): set/reset takes bit
    // devices only.
    struct Case {
        UINT id;
        int row;
        const char* dialog;
    };
    const Case cases[] = {
        {2069, 1, "set/reset M5"}, {2069, 2, "set/reset "},       {2070, 2, "value D0.3"},
        {2068, 0, "remote"},       {2065, 0, "break conditions"}, {2990, 0, "communication"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        met.clear();
        view->m_CursorColumn = 1;
        view->m_CursorRow = c.row;
        EXPECT_TRUE(frame->RouteCommand(c.id));
        EXPECT_EQ(met, std::vector<std::string>{c.dialog});
    }

    // A batch monitor of words: its set button opens the string dialog.
    met.clear();
    typedDevice = "D0";
    EXPECT_TRUE(frame->RouteCommand(2094));
    ASSERT_EQ(view->m_BatchMonitors.GetSize(), 1);
    auto* words = dynamic_cast<CBatchMonitorDialog*>(view->m_BatchMonitors[0]->Dialog);
    ASSERT_NE(words, nullptr);
    words->Grid()->setCurrentCell(0, 0);
    words->OnCmdSet();
    EXPECT_EQ(met, (std::vector<std::string>{"device", "string"}));

    // A batch monitor of bits: the set/reset dialog a double click opens
    // gives the activation back to that window when the user closes it.
    met.clear();
    typedDevice = "M0";
    EXPECT_TRUE(frame->RouteCommand(2094));
    ASSERT_EQ(view->m_BatchMonitors.GetSize(), 2);
    auto* bits = dynamic_cast<CBatchMonitorDialog*>(view->m_BatchMonitors[1]->Dialog);
    ASSERT_NE(bits, nullptr);
    ASSERT_TRUE(Pump([&] { return bits->isVisible(); }));
    Meet([&](QDialog& dialog) {
        auto* setReset = dynamic_cast<CSetResetDialog*>(&dialog);
        if (!setReset)
            return int(QDialog::Rejected);
        met.push_back("set/reset " + setReset->OperandEdit()->text().toStdString());
        setReset->show();
        EXPECT_TRUE(Pump([&] { return QApplication::activeWindow() == setReset; }));
        setReset->reject();
        return setReset->result();
    });
    met.clear();
    bits->SelectCell(0, 0);
    bits->OnDblClickGrdMonitor();
    EXPECT_EQ(met, (std::vector<std::string>{"set/reset M0"}));
    EXPECT_TRUE(Pump([&] { return QApplication::activeWindow() == bits; }));

    view->CloseBatchMonitor();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.ExitInstance();
}

TEST_F(MainWindowOnline, AModelConversionReconvertsEveryProgramAndSaysSo)
{
    const CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(app.GetPlcModel(), PLC_LQ60E);
    std::vector<CKRMXMainDoc*> programs = {Document(app, "Main"), Document(app, "Sub")};
    for (CKRMXMainDoc* doc : programs) {
        ASSERT_NE(doc, nullptr);
        // Code that only a new conversion gives back.
        for (int n = 0; n + 1 < doc->GetContactMemZoneSize(); ++n)
            doc->GetContactMemZone(n)->GetCode()->RemoveAll();
    }
    ASSERT_EQ(app.OpenDocumentFile(programs[0]->GetPathName()), programs[0]);

    // Cancelled: the model stays and nothing is converted.
    int shownIndex = -1;
    int choose = -1;
    Meet([&](QDialog& dialog) {
        auto* convert = dynamic_cast<CProjConvertDlg*>(&dialog);
        if (!convert)
            return int(QDialog::Rejected);
        shownIndex = convert->ModelList()->currentIndex();
        EXPECT_TRUE(kr::SaveScreenshot(convert, CString(KR_BIN_DIR) + "/../artifacts/project_conversion.png"));
        if (choose < 0)
            return int(QDialog::Rejected);
        convert->ModelList()->setCurrentIndex(choose);
        convert->OnOK();
        return convert->result();
    });
    EXPECT_TRUE(frame->RouteCommand(2090));
    EXPECT_EQ(shownIndex, 3);
    Pump([] { return kr::RunPostedWork() == 0; });
    EXPECT_EQ(app.GetPlcModel(), PLC_LQ60E);
    EXPECT_TRUE(programs[1]->GetContactMemZone(0)->GetCode()->IsEmpty());

    choose = 5;
    EXPECT_TRUE(frame->RouteCommand(2090));
    EXPECT_EQ(app.GetPlcModel(), PLC_LQ60G);
    EXPECT_EQ(app.IsPlcModelChanged(), 1);
    // The conversion follows once the command is over, on the view's key.
    EXPECT_TRUE(Pump([&] { return app.m_pCoupler->m_ModelConvertRequest == 0; }));
    for (CKRMXMainDoc* doc : programs)
        for (int n = 0; n + 1 < doc->GetContactMemZoneSize(); ++n) {
            SCOPED_TRACE(doc->GetTitle().Std() + " " + std::to_string(n));
            EXPECT_FALSE(doc->GetContactMemZone(n)->GetCode()->IsEmpty());
            EXPECT_FALSE(doc->GetContactMemZone(n)->IsModified());
        }
    QListWidget* projectTab = frame->GetOutputWnd()->GetList(0);
    ASSERT_GT(projectTab->count(), 0);
    const std::string line = projectTab->item(projectTab->count() - 1)->text().toStdString();
    EXPECT_NE(line.find("LQ60E"), std::string::npos) << line;
    EXPECT_NE(line.find("LQ60G"), std::string::npos) << line;
    EXPECT_LT(line.find("LQ60E"), line.find("LQ60G")) << line;
    app.ExitInstance();
}

// The project "Demo" with one converted scan program "Main" whose boxes
// hold wide values, saved as the program leaves it.
CString MainWindowOnline::MakeBoxProject()
{
    CKRMXMainApp maker(KR_BIN_DIR);
    EXPECT_TRUE(maker.InitInstance({}));
    const CString data = StartProject(maker);
    maker.SetProjectId("KR_20240305090703");
    WriteProgram(maker, data, "Main",
                 {"[/X0] ~ {MOV K100 D0}", "[/X0] ~ {DMOV K-1234567 D10}", "[/X0] ~ {ADD D0 K5 D20}", "[/X0] ~ (Y0)",
                  "~ #{END}"});
    maker.m_TaskList = MainAndSubTasks();
    maker.m_TaskList.resize(1);
    maker.m_TaskList[0].ProgType = 1;
    maker.ExitInstance();
    return Archive();
}

// Routes the download command and meets its dialogs as the user does: every
// program chosen, the transfer waited for.
void MainWindowOnline::DownloadThroughTheWindow(CMainFrame* frame)
{
    Meet([&](QDialog& dialog) {
        if (auto* select = dynamic_cast<CDownloadSelProgDlg*>(&dialog)) {
            select->OnAllSel();
            select->OnOK();
            return dialog.result();
        }
        if (auto* progress = dynamic_cast<CTransferProgressDialog*>(&dialog)) {
            EXPECT_TRUE(Pump([&] { return !progress->IsBusy(); }));
            return dialog.result();
        }
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(frame->RouteCommand(2053));
}

void MainWindowOnline::ReplaceThroughTheWindow(CMainFrame* frame, const char* from, const char* to)
{
    int runs = 0;
    Meet([&](QDialog& dialog) {
        auto* replace = dynamic_cast<COmReplaceDlg*>(&dialog);
        if (!replace)
            return int(QDialog::Rejected);
        replace->SourceStartEdit()->setText(from);
        replace->SourceEndEdit()->setText(from);
        replace->DestinationEdit()->setText(to);
        replace->WithoutAskingBox()->setChecked(true);
        replace->AllStepsRadio()->click();
        replace->ReplaceButton()->click();
        ++runs;
        return int(QDialog::Rejected);
    });
    frame->UpdateCommandUI();
    QAction* button = frame->GetRibbonBar()->FindCommand(2033);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->trigger();
    EXPECT_EQ(runs, 1);
}

void MainWindowOnline::TypeLine(QWidget* window, const std::string& line)
{
    int entered = 0;
    Meet([&](QDialog& dialog) {
        if (QByteArray(dialog.metaObject()->className()) != "CInputInstructionDialog")
            return int(QDialog::Rejected);
        dialog.show();
        auto* edit = dialog.findChild<QLineEdit*>();
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return int(QDialog::Rejected);
        QTest::keyClicks(edit, QString::fromStdString(line.substr(1)));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << line << " refused";
        ++entered;
        return dialog.result();
    });
    QTest::keyClicks(window, QString::fromStdString(line.substr(0, 1)));
    EXPECT_EQ(entered, 1) << line;
}

TEST_F(MainWindowOnline, MonitoringShowsTheValuesWithinTheirBoxesAndThePaneAtAUsableSize)
{
    const CString archive = MakeBoxProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = app.GetMainFrame();
    CKRMXMainDoc* main = Document(app, "Main");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(app.OpenDocumentFile(main->GetPathName()), main);
    frame->setGeometry(0, 0, 1280, 800);
    frame->show();
    m_box.Clear();
    m_box.Expect(IDNO); // no restart: the test runs the controller itself
    DownloadThroughTheWindow(frame);
    sim.SetRunMode(1);
    sim.Scan(3);
    // A 32-bit value as wide as its box can hold, and a long 16-bit one.
    for (const tagMEMORY_TABLE& row : app.m_DownloadInfo.MemTable)
        if (row.OmName && std::string(row.OmName) == "D") {
            sim.SetWord(row.Address + 10, 0x2B79);
            sim.SetWord(row.Address + 11, 0xFFED);
            sim.SetWord(row.Address + 20, 0x7FFF);
        }

    EXPECT_TRUE(frame->RouteCommand(2051));
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_TRUE(Pump([&] { return view->GetViewMode() == 1; }));
    for (int i = 0; i < 3; ++i)
        view->OnTimer(CKRMXMainView::kMonitorTimer);
    // The windows lay themselves out.
    const auto laidOut = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    Pump([&] { return std::chrono::steady_clock::now() > laidOut; });

    // The monitor pane opened beside the output pane with room for its
    // columns: name, value, format and type all in sight.
    auto* pane = dynamic_cast<CMonitorView*>(frame->GetMonitorView());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsPaneVisible());
    auto* grid = pane->findChild<QTreeView*>("MonitorGrid203");
    ASSERT_NE(grid, nullptr);
    EXPECT_GE(grid->viewport()->height(), 100);
    for (int column = 0; column < 4; ++column)
        EXPECT_LE(grid->header()->sectionViewportPosition(column) + grid->header()->sectionSize(column),
                  grid->viewport()->width())
            << column;
    KeepShot(frame, "monitoring-main-window");
    EXPECT_TRUE(frame->RouteCommand(2901));
    app.ExitInstance();
}

// The column of the statement's cell that names the operand; 0 when none does.
int ColumnOf(CKRMXDoc* doc, int row, const char* operand)
{
    CContactMemZone* statement = doc->GetContactMemZone(row);
    for (int i = 0; i < statement->GetSize(); ++i)
        if (statement->GetAt(i) && statement->GetAt(i)->GetOperand() == operand)
            return i + 1;
    return 0;
}

TEST_F(MainWindowOnline, RegisteredDevicesGetARowWithTheirValueUntilTheyAreRemoved)
{
    const CString archive = MakeBoxProject();
    CKRMXMainApp app(KR_BIN_DIR);
    CKRMXMainDoc* main = OpenBoxProject(app, archive);
    ASSERT_NE(main, nullptr);
    CMainFrame* frame = app.GetMainFrame();
    m_box.Clear();
    m_box.Expect(IDNO);
    DownloadThroughTheWindow(frame);
    sim.SetRunMode(1);
    sim.Scan(3);
    EXPECT_TRUE(frame->RouteCommand(2051));
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_TRUE(Pump([&] { return view->GetViewMode() == 1; }));
    auto* window = dynamic_cast<CLadderViewWnd*>(frame->MDIGetActive()->widget());
    ASSERT_NE(window, nullptr);
    window->setFocus();
    CMonitorGridCtrl& grid = dynamic_cast<CMonitorView*>(frame->GetMonitorView())->MonitorGrid();
    auto* shown = frame->GetMonitorView()->findChild<QTreeView*>("MonitorGrid203");
    ASSERT_NE(shown, nullptr);
    auto rows = [&] {
        std::vector<std::string> texts;
        for (int row = 0; row < grid.GetItemCount(); ++row)
            texts.push_back(grid.GetItemText(row, CMonitorGridCtrl::ColName).Std() + "=" +
                            grid.GetItemText(row, CMonitorGridCtrl::ColValue).Std());
        EXPECT_EQ(shown->model()->rowCount(), grid.GetItemCount()) << "what the pane shows";
        return texts;
    };
    auto cycle = [&] {
        for (int i = 0; i < 3; ++i)
            view->OnTimer(CKRMXMainView::kMonitorTimer);
        Settle();
    };
    ASSERT_TRUE(rows().empty());
    m_box.Clear();

    // F6 on the result of the ADD, then the ribbon's button on the MOV's.
    view->m_CursorRow = 2;
    view->m_CursorColumn = ColumnOf(main, 2, "D20");
    ASSERT_GT(view->m_CursorColumn, 0);
    QTest::keyClick(window, Qt::Key_F6);
    EXPECT_EQ(rows(), (std::vector<std::string>{"D20=-"}));
    cycle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"D20=105"}));
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Up);
    ASSERT_EQ(CPoint(view->m_CursorColumn, view->m_CursorRow), CPoint(ColumnOf(main, 0, "D0"), 0));
    QAction* registration = frame->GetRibbonBar()->FindCommand(2054);
    ASSERT_NE(registration, nullptr);
    ASSERT_TRUE(registration->isEnabled());
    registration->trigger();
    cycle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"D20=105", "D0=100"}));
    EXPECT_EQ(app.m_pCoupler->GetMonitorEntries().GetSize(), 2);
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
    // The values follow the controller.
    for (const tagMEMORY_TABLE& row : app.m_DownloadInfo.MemTable)
        if (row.OmName && std::string(row.OmName) == "D")
            sim.SetWord(row.Address + 0, 7);
    cycle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"D20=105", "D0=7"}));
    KeepShot(frame, "monitor-registration");

    // Shift+F6 asks, then takes every row with its entry.
    m_box.Expect(IDYES);
    QTest::keyClick(window, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(m_box.Count(), 1u);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(app.m_pCoupler->GetMonitorEntries().GetSize(), 0);
    cycle();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(frame->RouteCommand(2901));
    app.ExitInstance();
}

// The box project's "Main" monitored in the main window, D20 entered in the
// monitor pane through its new-row cell, as the user enters it.
class PaneValueOnline : public MainWindowOnline {
protected:
    void SetUp() override
    {
        MainWindowOnline::SetUp();
        const CString archive = MakeBoxProject();
        m_app = std::make_unique<CKRMXMainApp>(KR_BIN_DIR);
        CKRMXMainDoc* main = OpenBoxProject(*m_app, archive);
        ASSERT_NE(main, nullptr);
        frame = m_app->GetMainFrame();
        m_box.Clear();
        m_box.Expect(IDNO);
        DownloadThroughTheWindow(frame);
        sim.SetRunMode(1);
        for (const tagMEMORY_TABLE& row : m_app->m_DownloadInfo.MemTable)
            if (row.OmName && std::string(row.OmName) == "D")
                d20 = row.Address + 20;
        ASSERT_NE(d20, 0u);
        view = m_app->FindProgramView(main);
        pane = dynamic_cast<CMonitorView*>(frame->GetMonitorView());
        ASSERT_NE(pane, nullptr);
        wnd = pane->GridWindow();
        Monitor();
        QTest::mouseDClick(wnd->viewport(), Qt::LeftButton, {}, QPoint(20, wnd->viewport()->height() - 5));
        ASSERT_NE(qobject_cast<CMonitorEditCtrl*>(wnd->OpenEditor()), nullptr);
        QTest::keyClicks(wnd->OpenEditor(), "D20");
        QTest::keyClick(wnd->OpenEditor(), Qt::Key_Return);
        ASSERT_EQ(pane->MonitorGrid().GetItemCount(), 1);
        m_box.Clear();
    }
    void TearDown() override
    {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        MainWindowOnline::TearDown();
    }
    void Monitor()
    {
        EXPECT_TRUE(frame->RouteCommand(2051));
        ASSERT_TRUE(Pump([&] { return view->GetViewMode() == 1 && wnd->isVisible(); }));
        Tick(3);
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
    }
    void Tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            view->OnTimer(CKRMXMainView::kMonitorTimer);
        Settle();
    }
    // D20's value cell opened by a double click, and a value typed over its
    // text, without Return.
    void Type(const char* value)
    {
        const QPoint cell = wnd->CellRect(0, CMonitorGridCtrl::ColValue).center();
        QTest::mouseClick(wnd->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(wnd->viewport(), Qt::LeftButton, {}, cell);
        auto* edit = qobject_cast<CMonitorEditCtrl*>(wnd->OpenEditor());
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(Pump([&] { return edit->hasFocus(); }));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromLatin1(value));
    }

    std::unique_ptr<CKRMXMainApp> m_app;
    CMainFrame* frame = nullptr;
    CKRMXMainView* view = nullptr;
    CMonitorView* pane = nullptr;
    CMonitorGridWnd* wnd = nullptr;
    DWORD d20 = 0;
};

// A link that goes while a value waits in the pane's cell ends monitoring
// with one message, which says that the value was not written; nothing
// tried to write it.
TEST_F(PaneValueOnline, ALostLinkIsToldOnceAndNamesTheValueLeftUnwritten)
{
    Type("999");
    const int port = sim.Port();
    sim.Stop();
    Tick();
    EXPECT_EQ(view->GetViewMode(), 0);
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("无法与PLC通信"), std::string::npos) << m_box.Last().text;
    EXPECT_NE(m_box.Last().text.find("D20：输入的值“999”未写入PLC。"), std::string::npos) << m_box.Last().text;
    EXPECT_EQ(wnd->OpenEditor(), nullptr);
    EXPECT_NE(sim.Word(d20), 999);

    // The controller back: a value typed is written when the user stops
    // monitoring, as a click elsewhere writes it.
    ASSERT_EQ(sim.Start(port), port);
    Monitor();
    ASSERT_EQ(pane->MonitorGrid().GetItemCount(), 1);
    m_box.Clear();
    Type("321");
    EXPECT_TRUE(frame->RouteCommand(2901));
    Settle();
    EXPECT_EQ(sim.Word(d20), 321);
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;

    // A write that fails later is told by its own message, and so is the
    // next lost tick, which has no value to name.
    Monitor();
    Type("555");
    sim.Stop();
    QTest::keyClick(wnd->OpenEditor(), Qt::Key_Return);
    Settle();
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, 1210u);
    Tick();
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_NE(m_box.Last().text.find("无法与PLC通信"), std::string::npos) << m_box.Last().text;
    EXPECT_EQ(m_box.Last().text.find("未写入"), std::string::npos) << m_box.Last().text;
}

// A value cell opened, by a double click or by Tab, and left as it came
// holds nothing typed: a link lost in a tick closes it, and the one message
// names no value as left unwritten.
TEST_F(PaneValueOnline, ALostLinkNamesNoValueForACellOpenedAndLeftUntyped)
{
    const auto focus = [] { return QApplication::focusWidget(); };
    const auto tab = [&] {
        QTest::keyClick(focus(), Qt::Key_Tab);
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"a double click",
         [&] {
             const QPoint cell = wnd->CellRect(0, CMonitorGridCtrl::ColValue).center();
             QTest::mouseClick(wnd->viewport(), Qt::LeftButton, {}, cell);
             QTest::mouseDClick(wnd->viewport(), Qt::LeftButton, {}, cell);
         }},
        // From the output pane's list in front, the control before the grid:
        // into D20's device cell, on to its value.
        {"Tab",
         [&] {
             COutputWnd* output = frame->GetOutputWnd();
             output->GetList(output->GetTabs()->currentIndex())->setFocus();
             tab();
             tab();
         }},
    };
    const int port = sim.Port();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        auto* edit = qobject_cast<CMonitorEditCtrl*>(wnd->OpenEditor());
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->EditsValue());
        ASSERT_TRUE(Pump([&] { return edit->hasFocus(); }));
        m_box.Clear();
        sim.Stop();
        Tick();
        EXPECT_EQ(view->GetViewMode(), 0);
        ASSERT_EQ(m_box.Count(), 1u);
        EXPECT_NE(m_box.Last().text.find("无法与PLC通信"), std::string::npos) << m_box.Last().text;
        EXPECT_EQ(m_box.Last().text.find("未写入"), std::string::npos) << m_box.Last().text;
        EXPECT_EQ(wnd->OpenEditor(), nullptr);
        ASSERT_EQ(sim.Start(port), port);
        Monitor();
    }
}

// A batch monitor's read tells of the lost link itself: the value left
// unwritten is named in the output pane, not in a message of its own.
TEST_F(PaneValueOnline, ABatchMonitorsLostReadNamesTheValueInTheOutputPane)
{
    Meet([&](QDialog& dialog) {
        auto* select = dynamic_cast<CSelectOmDialog*>(&dialog);
        if (!select)
            return int(QDialog::Rejected);
        select->DeviceBox()->setCurrentText("D");
        select->NumberEdit()->setText("0");
        select->accept();
        return dialog.result();
    });
    EXPECT_TRUE(frame->RouteCommand(2094));
    ASSERT_EQ(view->m_BatchMonitors.GetSize(), 1);
    // The next tick is the batch monitor's.
    for (int i = 0; i < 2 && view->m_BatchTurn != 1; ++i)
        Tick();
    ASSERT_EQ(view->m_BatchTurn, 1);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    m_box.Clear();
    Type("999");
    sim.Stop();
    Tick();
    EXPECT_EQ(view->GetViewMode(), 0);
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, 1210u);
    QListWidget* lines = frame->GetOutputWnd()->GetList(1);
    ASSERT_GT(lines->count(), 0);
    EXPECT_TRUE(lines->item(lines->count() - 1)->text().endsWith(QString::fromUtf8("D20：输入的值“999”未写入PLC。")))
        << lines->item(lines->count() - 1)->text().toStdString();
    view->CloseBatchMonitor();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the program pane and the window show of a program: its node's text,
// the window's title and whether the program counts as changed.
std::vector<std::string> ProgramAsShown(CKRMXMainApp& app, CKRMXMainDoc* doc)
{
    std::vector<std::string> texts;
    CProgramViewTree& tree = app.GetProgramTree();
    for (int kind = 0; kind < CProgramViewTree::kKinds; ++kind)
        for (HTREEITEM n = tree.GetChildItem(tree.GetRootNode(kind)); n; n = tree.GetNextSiblingItem(n))
            texts.push_back(tree.GetItemText(n).ToUtf8());
    for (QMdiSubWindow* window : app.GetMainFrame()->GetMdiArea()->subWindowList())
        if (window->isVisible())
            texts.push_back(window->windowTitle().toStdString());
    texts.push_back(doc->IsModified() ? "modified" : "unchanged");
    return texts;
}

TEST_F(MainWindowOnline, ADownloadAndMonitoringAnnounceOnceAndLeaveTheProgramAsItWas)
{
    const CString archive = MakeBoxProject();
    CKRMXMainApp app(KR_BIN_DIR);
    CKRMXMainDoc* main = OpenBoxProject(app, archive);
    ASSERT_NE(main, nullptr);
    CMainFrame* frame = app.GetMainFrame();
    const std::vector<std::string> before = ProgramAsShown(app, main);
    ASSERT_EQ(before.back(), "unchanged");
    m_box.Clear();
    m_box.Expect(IDYES); // restart
    DownloadThroughTheWindow(frame);
    Settle();
    EXPECT_EQ(ProgramAsShown(app, main), before);
    // The restart is announced once, however the box was closed.
    EXPECT_EQ(std::count_if(m_box.All().begin(), m_box.All().end(),
                            [](const auto& b) { return b.text.find("PLC正在重新启动") != std::string::npos; }),
              1);

    EXPECT_TRUE(frame->RouteCommand(2051));
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_TRUE(Pump([&] { return view->GetViewMode() == 1; }));
    for (int i = 0; i < 3; ++i)
        view->OnTimer(CKRMXMainView::kMonitorTimer);
    EXPECT_TRUE(frame->RouteCommand(2901));
    Settle();
    EXPECT_EQ(ProgramAsShown(app, main), before);

    // Monitoring ended by a controller that went away leaves no mark either.
    EXPECT_TRUE(frame->RouteCommand(2051));
    ASSERT_TRUE(Pump([&] { return view->GetViewMode() == 1; }));
    EXPECT_EQ(ProgramAsShown(app, main)[0], "Main *") << "the mark of a program being monitored";
    sim.Stop();
    m_box.Clear();
    view->OnTimer(CKRMXMainView::kMonitorTimer);
    Settle();
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(ProgramAsShown(app, main), before);
    app.ExitInstance();
}

// An undone replace gives back the program the controller holds, code
// and all: monitoring starts on it. Done again, the replace makes a
// program the controller does not hold, and monitoring says so.
TEST_F(MainWindowOnline, AfterAnUndoneReplaceMonitoringComparesTheProgramTheWindowShows)
{
    const CString archive = MakeBoxProject();
    CKRMXMainApp app(KR_BIN_DIR);
    const Downloaded d = OpenAndDownload(app, archive);
    ASSERT_NE(d.window, nullptr);
    CKRMXMainDoc* main = d.main;
    CMainFrame* frame = d.frame;
    CKRMXMainView* view = d.view;
    QWidget* window = d.window;
    const std::vector<std::string>& downloaded = d.statements;
    auto held = [&] {
        const CByteArray& code = app.m_ProgramObjects["Main"];
        return std::vector<BYTE>(code.begin(), code.end());
    };
    const std::vector<BYTE> downloadedCode = held();
    const std::vector<std::string> monitors{"monitoring"};
    const std::vector<std::string> refused{"1214"};
    ASSERT_EQ(StartMonitoring(frame, view), monitors);

    ReplaceThroughTheWindow(frame, "D0", "D7");
    ASSERT_GT(ColumnOf(main, 0, "D7"), 0);
    ASSERT_NE(krtest::BlockText(main->m_pContactMemZoneArray), downloaded);
    Key(frame, window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(krtest::BlockText(main->m_pContactMemZoneArray), downloaded);
    EXPECT_EQ(held(), downloadedCode);
    EXPECT_EQ(StartMonitoring(frame, view), monitors);

    ReplaceThroughTheWindow(frame, "D0", "D7");
    ASSERT_NE(krtest::BlockText(main->m_pContactMemZoneArray), downloaded);
    EXPECT_EQ(StartMonitoring(frame, view), refused);
    EXPECT_EQ(m_box.Last().text, "PLC中的程序与当前程序不一致。\n请先停止PLC并写入程序。");
    app.ExitInstance();
}

// An entry converted with F4: undoing the conversion leaves the entry
// waiting for one, which monitoring asks for before it asks the
// controller; undoing the entry too gives back the program the controller
// holds. The entry made and converted again is refused.
TEST_F(MainWindowOnline, AfterAnUndoneConversionMonitoringAsksForTheConversionFirst)
{
    const CString archive = MakeBoxProject();
    CKRMXMainApp app(KR_BIN_DIR);
    const Downloaded d = OpenAndDownload(app, archive);
    ASSERT_NE(d.window, nullptr);
    CKRMXMainDoc* main = d.main;
    CMainFrame* frame = d.frame;
    CKRMXMainView* view = d.view;
    QWidget* window = d.window;
    const std::vector<std::string>& downloaded = d.statements;
    const std::vector<std::string> monitors{"monitoring"};
    auto enterAndConvert = [&] {
        view->m_CursorRow = 3;
        view->m_CursorColumn = ColumnOf(main, 3, "Y0");
        ASSERT_GT(view->m_CursorColumn, 0);
        TypeLine(window, "out y1");
        ASSERT_NE(krtest::BlockText(main->m_pContactMemZoneArray), downloaded);
        Key(frame, window, Qt::Key_F4);
        ASSERT_FALSE(main->GetContactMemZone(3)->IsModified());
    };
    enterAndConvert();
    Key(frame, window, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(main->GetContactMemZone(3)->IsModified()) << "the conversion undone";
    // Not converted: nothing is asked of the controller.
    EXPECT_EQ(StartMonitoring(frame, view, {IDNO}), (std::vector<std::string>{"1411", "1301"}));
    // Converted: the controller holds another program.
    EXPECT_EQ(StartMonitoring(frame, view, {IDYES}), (std::vector<std::string>{"1411", "1214"}));

    // The conversion, then the entry undone.
    Key(frame, window, Qt::Key_Z, Qt::ControlModifier);
    Key(frame, window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(krtest::BlockText(main->m_pContactMemZoneArray), downloaded);
    EXPECT_EQ(StartMonitoring(frame, view), monitors);

    enterAndConvert();
    EXPECT_EQ(StartMonitoring(frame, view), (std::vector<std::string>{"1214"}));
    app.ExitInstance();
}

// A statement deleted from a downloaded program, by its row or by its
// block, leaves no row waiting for a conversion, yet the program is not
// the one the controller runs: monitoring says so. Undone, the program is
// the controller's again and monitoring starts without a question;
// downloaded, the controller runs the program as it now stands.
TEST_F(MainWindowOnline, AStatementDeletedSinceTheDownloadIsAProgramTheControllerDoesNotHold)
{
    const CString archive = MakeBoxProject();
    CKRMXMainApp app(KR_BIN_DIR);
    const Downloaded d = OpenAndDownload(app, archive);
    ASSERT_NE(d.window, nullptr);
    CKRMXMainDoc* main = d.main;
    CMainFrame* frame = d.frame;
    CKRMXMainView* view = d.view;
    const std::vector<std::string>& downloaded = d.statements;
    const std::vector<std::string> monitors{"monitoring"};
    ASSERT_EQ(StartMonitoring(frame, view), monitors);

    // "ADD D0 K5 D20", a block of its own, deleted from the ribbon and the
    // question answered Yes.
    auto deleteThroughTheRibbon = [&](UINT command) {
        view->m_CursorRow = 2;
        view->m_CursorColumn = 1;
        frame->UpdateCommandUI();
        QAction* button = frame->GetRibbonBar()->FindCommand(command);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        m_box.Clear();
        m_box.Expect(IDYES);
        button->trigger();
        ASSERT_EQ(m_box.Count(), 1u);
        EXPECT_EQ(m_box.Last().stringId, 1409u);
        ASSERT_EQ(main->GetContactMemZoneSize(), static_cast<int>(downloaded.size()) - 1);
        for (int row = 0; row < main->GetContactMemZoneSize(); ++row)
            ASSERT_FALSE(main->GetContactMemZone(row)->IsModified()) << row;
    };
    for (UINT command : {2002u, 2081u}) {
        SCOPED_TRACE(command);
        deleteThroughTheRibbon(command);
        ASSERT_EQ(StartMonitoring(frame, view), (std::vector<std::string>{"1214"}));
        EXPECT_EQ(m_box.Last().text, "PLC中的程序与当前程序不一致。\n请先停止PLC并写入程序。");

        Key(frame, d.window, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(krtest::BlockText(main->m_pContactMemZoneArray), downloaded);
        EXPECT_EQ(StartMonitoring(frame, view), monitors);
    }

    deleteThroughTheRibbon(2002);
    m_box.Clear();
    m_box.Expect(IDNO); // no restart
    DownloadThroughTheWindow(frame);
    EXPECT_EQ(StartMonitoring(frame, view), monitors);
    app.ExitInstance();
}

TEST_F(MainWindowOnline, AFailedDownloadSaysOnceWhichFileOfTheProjectFailed)
{
    const CString archive = MakeBoxProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = app.GetMainFrame();
    CKRMXMainDoc* main = Document(app, "Main");
    ASSERT_EQ(app.OpenDocumentFile(main->GetPathName()), main);
    // The controller refuses the first frame: the project file's.
    sim.InjectFault({krsim::FaultKind::Refuse, 7, 85});
    m_box.Clear();
    // The link finds the refusal on the download's own thread; its message
    // is shown on the user-interface thread, the only one that may make a
    // window.
    std::vector<std::thread::id> threads;
    m_box.onShow = [&](const kr::MessageBoxRequest&) { threads.push_back(std::this_thread::get_id()); };
    kr::SetUiThread();
    DownloadThroughTheWindow(frame);
    kr::ClearUiThread();
    m_box.onShow = nullptr;
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().text, "[Demo.KRProj] 数据下载失败。");
    EXPECT_EQ(m_box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    app.ExitInstance();
}

// With no program window open the application clears the controller's
// devices and data itself; each clear asks first.
TEST_F(MainWindowOnline, TheControllerIsClearedWithoutAProgramWindow)
{
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_EQ(frame->MDIGetActive(), nullptr);
    struct Case {
        UINT id;
        UINT question;
        const char* latched;
    };
    for (const Case& c : {Case{2171, 1416, "(含锁存数据)"}, Case{2170, 1469, ""}}) {
        SCOPED_TRACE(c.id);
        frame->UpdateCommandUI();
        EXPECT_TRUE(frame->GetRibbonBar()->FindCommand(c.id)->isEnabled());
        m_box.Clear();
        m_box.Expect(IDNO);
        EXPECT_TRUE(frame->RouteCommand(c.id));
        ASSERT_EQ(m_box.Count(), 1u);
        EXPECT_EQ(m_box.Last().stringId, c.question);
        EXPECT_NE(m_box.Last().text.find(c.latched), std::string::npos) << m_box.Last().text;
    }
    app.ExitInstance();
}

// The program whose upload dialog is answered as the user does: the new
// project's name and folder, then OK, waiting for the transfer.
class UploadingApp : public CKRMXMainApp {
public:
    using CKRMXMainApp::CKRMXMainApp;
    int RunUploadDialog() override
    {
        kr::ModalRunner previous = kr::SetModalRunner([&](QDialog& shown) {
            auto* dialog = dynamic_cast<CUploadDialog*>(&shown);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->GetName()->setText(name);
            dialog->GetFolder()->setText(folder);
            dialog->OnOK();
            EXPECT_TRUE(Pump([&] { return !dialog->IsBusy(); }));
            return dialog->result();
        });
        const int result = CKRMXMainApp::RunUploadDialog();
        kr::SetModalRunner(previous);
        return result;
    }
    QString name;
    QString folder;
};

TEST_F(MainWindowOnline, AnUploadedProgramOpensAndIsMonitoredLikeAnyOtherProgram)
{
    const CString archive = MakeBoxProject();
    UploadingApp app(KR_BIN_DIR);
    ASSERT_NE(OpenBoxProject(app, archive), nullptr);
    CMainFrame* frame = app.GetMainFrame();
    m_box.Clear();
    m_box.Expect(IDNO);
    DownloadThroughTheWindow(frame);

    const CString into = m_tmp.File("Up");
    ASSERT_TRUE(kr::CreateDirectories(into));
    app.name = "Read";
    app.folder = QString::fromStdString(into.ToUtf8());
    m_box.Clear();
    m_box.Expect(IDYES); // the open project is closed for the one read
    m_box.Expect(IDOK);
    EXPECT_TRUE(frame->RouteCommand(2052));
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_UPLOAD_DONE));
    const auto laidOut = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    Pump([&] { return std::chrono::steady_clock::now() > laidOut; });
    // The closed project's windows wait hidden until they go; the read
    // program's window is in front, maximised as the first window is.
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* window : frame->GetMdiArea()->subWindowList())
        if (window->isVisible())
            shown.push_back(window);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->windowTitle().toStdString(), "Main");
    EXPECT_TRUE(shown[0]->isMaximized());
    KeepShot(frame, "uploaded-program");

    // The program read back is the one the controller holds: a change made
    // while it runs is checked against the sum of its code words, and
    // monitoring starts without converting it first.
    CKRMXMainDoc* main = Document(app, "Main");
    ASSERT_NE(main, nullptr);
    const std::vector<BYTE> held = sim.WordProgram();
    DWORD sum = 0;
    for (size_t i = 0; i + 4 <= held.size(); i += 4)
        sum += held[i] | held[i + 1] << 8 | held[i + 2] << 16 | static_cast<DWORD>(held[i + 3]) << 24;
    EXPECT_EQ(main->GetLadderCheckSum(), sum);
    sim.SetRunMode(1);
    sim.Scan(3);
    m_box.Clear();
    EXPECT_TRUE(frame->RouteCommand(2051));
    ASSERT_EQ(m_box.Count(), 0u) << m_box.Last().text;
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Pump([&] { return view->GetViewMode() == 1; }));
    for (int i = 0; i < 3; ++i)
        view->OnTimer(CKRMXMainView::kMonitorTimer);
    // The controller's values reach the program's boxes: D20 = D0 + 5.
    UINT d20 = 0;
    for (CContact* cell : view->m_MonitorCells)
        if (cell->GetOperand() == "D20")
            d20 = cell->GetMonitorValue();
    EXPECT_EQ(d20, 105u);
    KeepShot(frame, "uploaded-program-monitored");
    EXPECT_TRUE(frame->RouteCommand(2901));
    app.ExitInstance();
}

// The pointer the program shows: its override cursor's shape, -1 for none.
int Pointer()
{
    const QCursor* shown = QApplication::overrideCursor();
    return shown ? static_cast<int>(shown->shape()) : -1;
}

// Notes each change of the pointer that the window's thread shows at its
// calls of the clock, with the clock's time, so that a test sees whether and
// when the wait cursor came. The controller's answer may be given a time on
// this clock (a slow link, as a serial port is), and a wait that shows the
// wait cursor may break off instead, as a broken link would.
class PointerAtWaits : public FakeClock {
public:
    struct Change {
        std::uint64_t at;
        int pointer;
    };
    std::uint64_t TickCount() override
    {
        Note();
        return FakeClock::TickCount();
    }
    void Sleep(DWORD ms) override
    {
        Note();
        FakeClock::Sleep(ms);
    }
    int WaitForDescriptor(int fd, short events, DWORD ms) override
    {
        const bool window = OnWindowThread();
        if (window) {
            Note();
            if (breakWhenShown && Pointer() == Qt::WaitCursor) {
                breakWhenShown = false;
                throw std::runtime_error("the link broke");
            }
            if (events & POLLOUT)
                m_asked = true;
        }
        const int r = FakeClock::WaitForDescriptor(fd, events, ms);
        if (window && r > 0 && (events & POLLIN) && m_asked) {
            m_asked = false;
            Advance(answerMs);
        }
        return r;
    }
    void Forget()
    {
        changes.clear();
        m_last = Pointer();
    }
    // The clock's time when the wait cursor first showed since Forget; 0
    // when it did not.
    std::uint64_t FirstShown() const
    {
        for (const Change& change : changes)
            if (change.pointer == Qt::WaitCursor)
                return change.at;
        return 0;
    }
    std::vector<Change> changes;
    std::atomic<DWORD> answerMs{0};
    bool breakWhenShown = false;

private:
    static bool OnWindowThread() { return QThread::currentThread() == qApp->thread(); }
    void Note()
    {
        if (!OnWindowThread())
            return;
        const int pointer = Pointer();
        if (pointer != m_last) {
            changes.push_back({FakeClock::TickCount(), pointer});
            m_last = pointer;
        }
    }
    int m_last = -1;
    bool m_asked = false;
};

// The Qt wait cursor, with one change while a test slices the waits: each
// time the window's thread checks on its wait, one slice of the link's wait
// for the lock passes on the clock, and the thread blocks a moment of real
// time only. The link's minute then takes 1200 checks and ends on the clock
// to the slice, as the wait measures it.
class SlicedWaits : public kr::IWaitCursorService {
public:
    static constexpr DWORD kSliceMs = 50;
    SlicedWaits(kr::IWaitCursorService& shown, FakeClock& clock) : m_shown(shown), m_clock(clock) { }
    void Begin(kr::WaitShow show) override { m_shown.Begin(show); }
    void End() override { m_shown.End(); }
    void Restart() override { m_shown.Restart(); }
    DWORD StillWaiting() override
    {
        if (!slicing || QThread::currentThread() != qApp->thread())
            return m_shown.StillWaiting();
        m_clock.Advance(kSliceMs);
        m_shown.StillWaiting();
        return 1;
    }
    std::atomic<bool> slicing{false};

private:
    kr::IWaitCursorService& m_shown;
    FakeClock& m_clock;
};

// The window's thread waits for the controller with the window taking no
// input: the pointer says so once a person would notice (the wait cursor
// within half a second), never for an exchange that ends sooner, and it goes
// however the wait ends, before any message.
TEST_F(MainWindowOnline, TheWindowShowsTheWaitCursorWhileItWaitsForTheController)
{
    const CString archive = MakeBoxProject();
    CKRMXMainApp app(KR_BIN_DIR);
    CKRMXMainDoc* main = OpenBoxProject(app, archive);
    ASSERT_NE(main, nullptr);
    CMainFrame* frame = app.GetMainFrame();
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_NE(view, nullptr);
    kr::CQtWaitCursor waitCursor;
    PointerAtWaits clock;
    SlicedWaits waits(waitCursor, clock);
    kr::IWaitCursorService* previous = kr::SetWaitCursorService(&waits);
    clock.SetRealGrace(2000);
    clock.SetPeerQuiet([this] { return sim.Quiet(); });
    std::vector<int> atBoxes;
    m_box.onShow = [&](const kr::MessageBoxRequest&) { atBoxes.push_back(Pointer()); };
    const auto shownAfter = [&](std::uint64_t start) {
        const std::uint64_t shown = clock.FirstShown();
        return shown ? static_cast<std::int64_t>(shown - start) : -1;
    };

    // The download runs on a thread of its own: its dialog shows the wait at
    // once, for the whole transfer.
    m_box.Clear();
    m_box.Expect(IDNO);
    Meet([&](QDialog& dialog) {
        if (auto* select = dynamic_cast<CDownloadSelProgDlg*>(&dialog)) {
            select->OnAllSel();
            select->OnOK();
        } else if (auto* progress = dynamic_cast<CTransferProgressDialog*>(&dialog)) {
            EXPECT_EQ(Pointer(), Qt::WaitCursor);
            EXPECT_TRUE(Pump([&] { return !progress->IsBusy(); }));
            EXPECT_EQ(Pointer(), -1);
        }
        return dialog.result();
    });
    EXPECT_TRUE(frame->RouteCommand(2053));
    EXPECT_EQ(atBoxes, std::vector<int>{-1}) << "the restart question";
    EXPECT_EQ(Pointer(), -1);

    // The clear of the devices sends its request itself, after the question:
    // the controller does not answer it, and the pointer is back for the
    // message that no answer came.
    sim.InjectFault({krsim::FaultKind::Silence, 0, 1, 10}, -1);
    m_box.Clear();
    atBoxes.clear();
    clock.Forget();
    std::uint64_t start = clock.FakeClock::TickCount();
    m_box.Expect(IDYES);
    EXPECT_TRUE(frame->RouteCommand(2171));
    EXPECT_GE(shownAfter(start), 0);
    EXPECT_LE(shownAfter(start), 500);
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(m_box.Last().stringId, 1210u);
    EXPECT_EQ(atBoxes, (std::vector<int>{-1, -1}));
    EXPECT_EQ(Pointer(), -1);
    sim.ClearFaults();

    // Another thread holds the link while the clear waits for it: after a
    // minute, and not a slice later, the clear gives up, its wait ends with
    // it, and the message that the controller did not answer comes then.
    CTCoupler* coupler = app.m_pCoupler;
    ASSERT_NE(coupler, nullptr);
    CCustomDLL* binding = coupler->GetCustomDLL();
    std::atomic<bool> holding{false};
    std::atomic<bool> letGo{false};
    std::thread holder;
    std::uint64_t heldAt = 0;
    std::uint64_t toldAt = 0;
    m_box.Clear();
    atBoxes.clear();
    m_box.Expect(IDYES);
    m_box.onShow = [&](const kr::MessageBoxRequest&) {
        atBoxes.push_back(Pointer());
        if (holder.joinable()) {
            waits.slicing = false;
            toldAt = clock.FakeClock::TickCount();
            return;
        }
        // At the question, before the clear sends: the link is taken from it.
        holder = std::thread([&] {
            CByteArray nothing;
            binding->krSendPacket(coupler, &nothing);
            holding = true;
            // The waiting thread moves the clock; should its wait stop
            // checking in, the clock goes on here, so that it still ends.
            const auto since = std::chrono::steady_clock::now();
            while (!letGo) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (std::chrono::steady_clock::now() - since > std::chrono::seconds(30))
                    clock.Advance(1000);
            }
            binding->ClearRecvBuff(coupler);
        });
        while (!holding)
            std::this_thread::yield();
        heldAt = clock.FakeClock::TickCount();
        waits.slicing = true;
    };
    clock.Forget();
    start = clock.FakeClock::TickCount();
    EXPECT_TRUE(frame->RouteCommand(2171));
    waits.slicing = false;
    letGo = true;
    if (holder.joinable())
        holder.join();
    EXPECT_GT(shownAfter(start), 0) << "a minute's wait is noticed";
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(m_box.Last().stringId, 1210u);
    EXPECT_GE(toldAt - heldAt, 60000u);
    EXPECT_LE(toldAt - heldAt, 60000u + SlicedWaits::kSliceMs);
    EXPECT_EQ(atBoxes, (std::vector<int>{-1, -1}));
    EXPECT_EQ(Pointer(), -1);
    m_box.onShow = [&](const kr::MessageBoxRequest&) { atBoxes.push_back(Pointer()); };

    // A controller that takes the connection and never answers: the check
    // before monitoring waits for it five times, and the message that the
    // link is lost comes once the pointer is back.
    sim.InjectFault({krsim::FaultKind::Silence}, -1);
    m_box.Clear();
    atBoxes.clear();
    clock.Forget();
    start = clock.FakeClock::TickCount();
    EXPECT_TRUE(frame->RouteCommand(2051));
    EXPECT_GE(shownAfter(start), 0);
    EXPECT_LE(shownAfter(start), 500);
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, 1210u);
    EXPECT_EQ(atBoxes, std::vector<int>{-1});
    EXPECT_EQ(Pointer(), -1);
    EXPECT_EQ(view->GetViewMode(), 0);

    // A wait that breaks off with an exception while it shows takes the
    // pointer with it and leaves the link free: monitoring starts next time.
    clock.breakWhenShown = true;
    EXPECT_THROW(frame->RouteCommand(2051), std::runtime_error);
    EXPECT_FALSE(clock.breakWhenShown) << "the wait showed before it broke";
    EXPECT_EQ(Pointer(), -1);
    sim.ClearFaults();
    m_box.Clear();
    EXPECT_TRUE(frame->RouteCommand(2051));
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
    ASSERT_TRUE(Pump([&] { return view->GetViewMode() == 1; }));
    EXPECT_EQ(Pointer(), -1);

    // Monitor cycles on a slow link, each answer 20 ms after its request:
    // the pointer never changes.
    sim.InjectFault({krsim::FaultKind::Delay, 20}, -1);
    clock.answerMs = 20;
    clock.Forget();
    start = clock.FakeClock::TickCount();
    for (int i = 0; i < 10; ++i)
        view->OnTimer(CKRMXMainView::kMonitorTimer);
    EXPECT_GE(clock.FakeClock::TickCount() - start, 200u) << "the answers took their time";
    EXPECT_TRUE(clock.changes.empty()) << clock.changes.size() << " changes, first at "
                                       << (clock.changes.empty() ? 0 : clock.changes[0].at - start) << " ms";
    EXPECT_EQ(view->GetViewMode(), 1);
    clock.answerMs = 0;
    sim.ClearFaults();

    // A monitor cycle that the controller stops answering: the wait cursor
    // once the wait is noticed, the ordinary pointer at the message.
    sim.InjectFault({krsim::FaultKind::Silence}, -1);
    m_box.Clear();
    atBoxes.clear();
    clock.Forget();
    start = clock.FakeClock::TickCount();
    view->OnTimer(CKRMXMainView::kMonitorTimer);
    EXPECT_GE(shownAfter(start), 0);
    EXPECT_LE(shownAfter(start), 500);
    EXPECT_GE(m_box.Count(), 1u);
    EXPECT_EQ(atBoxes, std::vector<int>(m_box.Count(), -1));
    EXPECT_EQ(Pointer(), -1);
    EXPECT_EQ(view->GetViewMode(), 0);

    m_box.onShow = nullptr;
    kr::SetWaitCursorService(previous);
    app.ExitInstance();
}

} // namespace
} // namespace krtest::main_window_online_test
