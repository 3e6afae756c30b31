// The online dialogs and the project conversion as the running program
// reaches them: commands routed through the real main window to the editor
// library and the plug-in as they were loaded, with the controller
// simulated; each modal dialog is met by the test in place of its loop.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <chrono>
#include <thread>

#include "../KRP/App/AppFixture.h"
#include "FileSystem.h"
#include "KREditor/Dialogs/BatchMonitorDialog.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/Dialogs/JumpDialogs.h"
#include "KREditor/Dialogs/ProjConvertDlg.h"
#include "KREditor/Dialogs/RemoteDialog.h"
#include "KREditor/Dialogs/ValueDialogs.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/View/LadderView.h"
#include "LadderText.h"
#include "PumpEvents.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "ScriptedMessageBox.h"
#include "Simulator.h"
#include "UiThread.h"

namespace krtest {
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
        const char* comm = "Software\\KR\\KRPLC\\CustomDLL\\Zo";
        WriteRegString(HKEY_CURRENT_USER, comm, "CommType", "2");
        WriteRegString(HKEY_CURRENT_USER, comm, "IPAddr", "127.0.0.1");
        WriteRegString(HKEY_CURRENT_USER, comm, "IPPort", std::to_string(port).c_str());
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

} // namespace
} // namespace krtest
