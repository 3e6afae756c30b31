// A new user's first sessions in the main window: what the communication
// settings, the recent projects and the new program windows keep between
// commands and runs, the ribbon's monitor and comment-mode buttons, printing
// on a machine without a printer, and what is left of a project once none
// is open.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>

#include <utility>

#include "AppFixture.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/PageSetupDlg.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Panes/MonitorView.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/LadderView.h"
#include "KRP/View/MonitorResource.h"
#include "LadderText.h"
#include "ProjectFixture.h"
#include "PumpEvents.h"
#include "qt/QtModal.h"
#include "Registry.h"
#include "ScopedModalRunner.h"
#include "Screenshot.h"

namespace first_session_test {

namespace {

using krtest::ScriptedApp;

// The platform is part of the name, so a run under xvfb and one offscreen keep their pictures side
// by side instead of overwriting each other. The caller adds the file extension.
QString Artifact(const QString& name)
{
    const QString path = krtest::ArtifactsDir();
    const QString platform = QGuiApplication::platformName() == "xcb" ? "xvfb" : "offscreen";
    return path + "/" + name + "-" + platform;
}

using krtest::Settle;

// Counts pixels with a grey value below 100 on the scale of 0 to 255. White paper (255) and mid
// grey (128) are left out, so a blank page gives 0.
int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

// Meets every modal dialog in place of its loop.
using Modal = krtest::ScopedModalRunner;

// Gives each test a project folder and scripted answers for message boxes and pickers, but no
// running application: a test that restarts the program makes its own ScriptedApp for each run.
// The settings one run leaves behind are what the next run is checked against.
class FirstSession : public krtest::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(kr::CreateDirectories(m_location));
    }

    // A new project through File > New, with the programs made in the
    // program list that follows.
    void NewProject(ScriptedApp& app, const char* name, std::vector<ScriptedApp::TaskAnswer> programs = {})
    {
        NewProjectThroughTheMenu(app, m_location, name, "LQ60E", std::move(programs));
        ASSERT_EQ(app.m_ProjTitle, name);
    }
    // The program's window, opened and in front.
    CKRMXMainView* OpenProgram(ScriptedApp& app, const char* name)
    {
        // A failed opening is recorded without ending the test, and null is returned, so callers
        // check the view before they use it.
        const CString path = kr::JoinPath(app.GetProjectDataPath(), CString(name) + ".tld");
        CKRMXMainDoc* doc = app.OpenDocumentFile(path);
        EXPECT_NE(doc, nullptr) << name;
        return doc ? app.FindProgramView(doc) : nullptr;
    }
    // The command states are refreshed first, so the enabled mark, the check mark and the text are
    // those of this moment. A test therefore asks again after every command instead of trusting a
    // state it read earlier. The id must be on the ribbon: a missing one is reported, but null is
    // still returned and the callers use the result directly.
    static QAction* Button(ScriptedApp& app, UINT id)
    {
        app.GetMainFrame()->UpdateCommandUI();
        QAction* action = app.GetMainFrame()->GetRibbonBar()->FindCommand(id);
        EXPECT_NE(action, nullptr) << id;
        return action;
    }

    krtest::ScriptedMessageBox m_box;
    krtest::ScriptedDialogs m_pickers;
};

// What the communication settings dialog shows as a user sees it: the
// transport chosen, the port list's text and the address.
struct CommShown {
    QString transport;
    QString port;
    QString address;
};

CommShown ReadComm(QDialog& dialog)
{
    CommShown shown;
    for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
        if (radio->isChecked())
            shown.transport = radio->text();
    if (auto* ports = dialog.findChild<QComboBox*>())
        shown.port = ports->currentText();
    QStringList parts;
    for (QSpinBox* field : dialog.findChildren<QSpinBox*>())
        parts << QString::number(field->value());
    shown.address = parts.join('.');
    return shown;
}

// Clicks the button instead of calling accept(), so the dialog's own handling of OK runs as it
// does for a user. The button is found by its role, which does not depend on the language of its
// text.
void PressOk(QDialog& dialog)
{
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->click();
}

TEST_F(FirstSession, TheCommunicationSettingsShowWhatWasSavedInThisRunAndTheNext)
{
    // A serial port the list cannot know: a pseudo-terminal, as the
    // simulator offers one.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname may reuse its buffer on a later call, so the path is copied at once. The master side
    // stays open until the end of the test, because the device path is only good for as long as it
    // is.
    const QString pty = QString::fromUtf8(::ptsname(master));

    // One entry for each time the dialog opens, read before anything is changed in it. Entry 0 is
    // the untouched dialog, 1 shows the network settings just saved, 2 is what stood there before
    // the switch to the serial line, and 3 belongs to the second run.
    std::vector<CommShown> shown;
    std::function<void(QDialog&)> change;
    // The handler holds `change` by reference, so each step below sets what the next dialog is to
    // do, and null means to confirm it as shown. Reading comes before changing, otherwise the
    // entry would show the test's own input instead of what the program had kept.
    Modal modal([&](QDialog& dialog) {
        EXPECT_EQ(QByteArray(dialog.metaObject()->className()), "CComDialog");
        shown.push_back(ReadComm(dialog));
        if (change)
            change(dialog);
        PressOk(dialog);
        return dialog.result();
    });
    const QString network = QString::fromUtf8("网络通信");
    const QString serial = QString::fromUtf8("串口通信");
    {
        ScriptedApp app(KR_BIN_DIR);
        ASSERT_TRUE(app.InitInstance({}));
        NewProject(app, "Demo");
        // The network and the simulator's address chosen and kept.
        change = [&](QDialog& dialog) {
            for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
                if (radio->text() == network)
                    radio->click();
            // The array has four parts and the index is not checked, so the dialog may have no
            // more than four spin boxes.
            const int address[4] = {127, 0, 0, 1};
            int i = 0;
            for (QSpinBox* field : dialog.findChildren<QSpinBox*>())
                field->setValue(address[i++]);
        };
        ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2990));
        // Opened again and confirmed as shown: the same address.
        change = nullptr;
        ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2990));
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].transport, network);
        EXPECT_EQ(shown[1].address, "127.0.0.1");
        // Reading the registry as well shows that the address was stored, not merely remembered by
        // the running application.
        EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\CustomDLL\\Zo", "IPAddr"), "127.0.0.1");
        // Then the serial line, by the device's path.
        change = [&](QDialog& dialog) {
            for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
                if (radio->text() == serial)
                    radio->click();
            // The path is typed into the list's edit field, since the device is not among the
            // entries to choose from.
            dialog.findChild<QComboBox*>()->setEditText(pty);
        };
        ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2990));
        // The first application is shut down and destroyed at the end of this block, before the
        // second is made, so the second can only show what was stored.
        app.ExitInstance();
    }
    // The next run shows all of it again.
    change = nullptr;
    ScriptedApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2990));
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].transport, serial);
    // The port was entered as a device path but is shown under a COM name. The number behind that
    // name ties the stored values together: if Port holds "5", the list shows "COM5", and the
    // value "5" under SerialDevices holds the path of the pseudo-terminal.
    EXPECT_TRUE(shown[3].port.startsWith("COM")) << shown[3].port.toStdString();
    // Choosing the serial line did not discard the network address.
    EXPECT_EQ(shown[3].address, "127.0.0.1");
    const CString port = ReadRegString(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\CustomDLL\\Zo", "Port");
    EXPECT_EQ(QString::fromStdString("COM" + port.Std()), shown[3].port);
    EXPECT_EQ(QString::fromStdString(
                  ReadRegString(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\CustomDLL\\Zo\\SerialDevices", port).Std()),
              pty);
    app.ExitInstance();
    ::close(master);
}

TEST_F(FirstSession, TheRecentProjectsAreThereAfterARestart)
{
    {
        ScriptedApp app(KR_BIN_DIR);
        ASSERT_TRUE(app.InitInstance({}));
        NewProject(app, "First");
        NewProject(app, "Second");
        app.ExitInstance();
    }
    ScriptedApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({}));
    // The ids of the list run on from ID_FILE_MRU_FILE1 with the newest project first. Second was
    // made after First, so it holds the first place and First the next one; the third place has no
    // project and is disabled.
    QAction* first = Button(app, ID_FILE_MRU_FILE1);
    QAction* second = Button(app, ID_FILE_MRU_FILE1 + 1);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(first->text().toStdString(), "Second.qvdf2");
    EXPECT_EQ(second->text().toStdString(), "First.qvdf2");
    EXPECT_FALSE(Button(app, ID_FILE_MRU_FILE1 + 2)->isEnabled());
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(app.m_ProjTitle, "First");
    // The project opened goes to the top of the list.
    EXPECT_EQ(Button(app, ID_FILE_MRU_FILE1)->text().toStdString(), "First.qvdf2");
    app.ExitInstance();
}

// Adds one application that is already running when the test body starts, for tests that need only
// a single run.
class MainWindowSession : public FirstSession {
protected:
    void SetUp() override
    {
        FirstSession::SetUp();
        ASSERT_TRUE(app.InitInstance({}));
    }
    void TearDown() override
    {
        // Shutting down may raise message boxes that the test has no script for, so they are
        // allowed before the application exits. The base class is torn down last, after the
        // application has finished with what it set up.
        m_box.AllowUnscripted();
        app.ExitInstance();
        FirstSession::TearDown();
    }
    // A member of the derived class, so it is destroyed before the scripted message boxes and
    // pickers of the base class, which thus outlive it. It is constructed before SetUp runs, and
    // only InitInstance waits for the base class to be set up.
    ScriptedApp app{KR_BIN_DIR};
};

TEST_F(MainWindowSession, TheMonitorButtonsAreOfferedWhenTheirKeysWork)
{
    NewProject(app, "Demo", {{"Main", "1", 1}});
    CKRMXMainView* view = OpenProgram(app, "Main");
    ASSERT_NE(view, nullptr);
    // The states checked below belong to the active window, so the program must be in front.
    ASSERT_EQ(app.GetActiveView(), view);
    // Editing: F2 starts monitoring, so does the button; nothing to stop.
    EXPECT_TRUE(Button(app, 2051)->isEnabled());
    EXPECT_FALSE(Button(app, 2901)->isEnabled());
    EXPECT_FALSE(Button(app, 2909)->isEnabled());
    // Monitoring: the stop key's command and the stop of all are offered.
    app.m_pCoupler->MonitorOn(view, 0);
    // View mode 1 is monitoring and 0 is editing. Monitoring was started through the coupler and
    // not with the button, so the checks that follow look only at how the buttons react to the
    // mode.
    ASSERT_EQ(view->GetViewMode(), 1);
    EXPECT_FALSE(Button(app, 2051)->isEnabled());
    EXPECT_TRUE(Button(app, 2901)->isEnabled());
    EXPECT_TRUE(Button(app, 2909)->isEnabled());
    // Boxes that come up while monitoring stops are not what this test is about, so they need no
    // script.
    m_box.AllowUnscripted();
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2901));
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_TRUE(Button(app, 2051)->isEnabled());
}

TEST_F(MainWindowSession, TheProgramWindowDoesWhatOtherWindowsAskOfItByMessage)
{
    NewProject(app, "Demo", {{"Main", "1", 1}});
    CKRMXMainView* view = OpenProgram(app, "Main");
    ASSERT_NE(view, nullptr);
    CKRMXMainDoc* doc = view->GetMainDocument();
    const int statements = doc->GetContactMemZoneSize();
    for (int i = 0; i < 3; ++i)
        view->SendMessage(WM_USER);
    EXPECT_EQ(doc->GetContactMemZoneSize(), statements + 3);
    view->m_CursorRow = 0;
    // Two lines go in and one comes out, so the total is the three from before plus 2 - 1, which
    // makes four.
    view->SendMessage(WM_USER + 6, 2);
    view->SendMessage(WM_USER + 7, 1);
    EXPECT_EQ(doc->GetContactMemZoneSize(), statements + 4);

    // Each move starts where the one before it ended, so the order of the table matters. From
    // column 1, row 0: three down gives row 3, one up gives row 2, two to the right gives column 3
    // and one to the left gives column 2.
    struct Move {
        UINT message;
        WPARAM count;
        int column;
        int row;
    };
    view->m_CursorColumn = 1;
    for (const Move& move : {Move{WM_USER + 2, 3, 1, 3}, Move{WM_USER + 1, 1, 1, 2}, Move{WM_USER + 4, 2, 3, 2},
                             Move{WM_USER + 3, 1, 2, 2}}) {
        view->SendMessage(move.message, move.count);
        EXPECT_EQ(CPoint(view->m_CursorColumn, view->m_CursorRow), CPoint(move.column, move.row))
            << move.message - WM_USER;
    }

    // The answer must be scripted before the message is sent, because SendMessage comes back only
    // once the box has been answered. That answer is its return value.
    m_box.Expect(IDNO);
    EXPECT_EQ(view->SendMessage(WM_USER + 5, IDS_MONITOR_SET_VALUE, MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_MONITOR_SET_VALUE));
    EXPECT_EQ(m_box.Last().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

    // Monitor pane rows: each one an entry of the editor; a constant is
    // refused with its message and gets none.
    CMonitorGridCtrl& grid = dynamic_cast<CMonitorView*>(app.GetMainFrame()->GetMonitorView())->MonitorGrid();
    // One answer is enough, since of the three operands only K10 raises a box. The count of 2
    // below includes the question answered with No above.
    m_box.Expect(IDOK);
    for (const char* text : {"d100", "K10", "M5"}) {
        // The message carries the address of this local string. That works because SendMessage
        // returns before the string goes out of scope; a posted message would find it gone.
        CString operand = text;
        view->SendMessage(WM_USER + 9, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&operand));
    }
    EXPECT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_MONITOR_SET_VALUE));
    // K10 leaves no gap: M5 takes row 1, directly after D100, which was sent in lower case. The
    // editor's entries have the same order as the rows, so an index is good for both lists.
    ASSERT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(grid.GetItemText(0, CMonitorGridCtrl::ColName), "D100");
    EXPECT_EQ(grid.GetItemText(1, CMonitorGridCtrl::ColName), "M5");
    ASSERT_EQ(app.m_pCoupler->GetMonitorEntries().GetSize(), 2);
    EXPECT_EQ(app.m_pCoupler->GetMonitorEntries()[1]->GetOperand(), "M5");

    // Clearing takes the entries with the rows: a row added next shows its
    // own device's value, not that of an entry left behind.
    view->SendMessage(WM_USER + 10);
    EXPECT_EQ(grid.GetItemCount(), 0);
    EXPECT_EQ(app.m_pCoupler->GetMonitorEntries().GetSize(), 0);
    CString operand = "D7";
    view->SendMessage(WM_USER + 9, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&operand));
    // Had the two old entries stayed, there would be three now, and entry 0 would still be D100
    // beside a row that reads D7.
    ASSERT_EQ(app.m_pCoupler->GetMonitorEntries().GetSize(), 1);
    EXPECT_EQ(app.m_pCoupler->GetMonitorEntries()[0]->GetOperand(), grid.GetItemText(0, CMonitorGridCtrl::ColName));
}

TEST_F(MainWindowSession, TheCommentEntryModesAreRibbonButtonsThatSwitchTheirDisplayOn)
{
    NewProject(app, "Demo", {{"Main", "1", 1}});
    ASSERT_NE(OpenProgram(app, "Main"), nullptr);
    // Both displays start switched off, so finding them on later shows that the command did it.
    app.m_DisplayComment = 0;
    app.m_DispRemark = 0;
    // Ties a command to its place in m_CommentEntryMode and, through a pointer to member, to the
    // display flag it must switch on.
    struct Mode {
        UINT id;
        int index;
        int ScriptedApp::*shown;
    };
    const Mode modes[] = {{2129, 0, &ScriptedApp::m_DisplayComment},
                          {2130, 1, &ScriptedApp::m_DispRemark},
                          {2131, 2, &ScriptedApp::m_LineComment}};
    // No mode is switched off between the rounds: 2130 is chosen while 2129 is still on, which is
    // what tests that only one can be active. The loop ends with 2131 on, and the step after it
    // depends on that.
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.id);
        QAction* button = Button(app, mode.id);
        ASSERT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->isChecked());
        ASSERT_TRUE(app.GetMainFrame()->RouteCommand(mode.id));
        // On, alone, and its comments shown.
        for (const Mode& other : modes)
            EXPECT_EQ(app.m_CommentEntryMode[other.index], other.id == mode.id ? 1 : 0) << other.id;
        EXPECT_EQ(app.*mode.shown, 1);
        EXPECT_TRUE(Button(app, mode.id)->isChecked());
    }
    // Chosen again: off, the display left as it is.
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2131));
    EXPECT_EQ(app.m_CommentEntryMode[2], 0);
    EXPECT_EQ(app.m_LineComment, 1);
    EXPECT_FALSE(Button(app, 2131)->isChecked());

    // In device-comment mode a double-click on a device opens its comment,
    // not the element's entry.
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2129));
    CKRMXMainView* view = app.FindProgramView(Document(app, "Main"));
    ASSERT_NE(view, nullptr);
    CContactMemZoneArray* rows = view->GetMainDocument()->m_pContactMemZoneArray;
    // The row is put straight into the document's array, which from then on holds the pointer. At
    // index 0 it lies under the cursor position set next.
    rows->InsertAt(0, krtest::MakeRow("[X0] ~ (Y0)", view->GetMainDocument()->GetColumns(), view->GetMainDocument()));
    view->m_CursorColumn = 1;
    view->m_CursorRow = 0;
    std::vector<std::string> met;
    // Only records which dialog came up and cancels it. Exactly one is expected, so an element
    // entry opening before or after the comment dialog would fail the test too.
    Modal modal([&](QDialog& dialog) {
        met.push_back(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    });
    const CRect cell = view->GetCursorRect(1, 0);
    view->OnLButtonDblClk(0, cell.CenterPoint());
    ASSERT_EQ(met.size(), 1u);
    EXPECT_NE(met[0].find("Comment"), std::string::npos) << met[0];
}

TEST_F(MainWindowSession, NewProgramWindowsTakeTheShapeOfTheOthers)
{
    NewProject(app, "Demo", {{"Main", "1", 1}, {"Sub", "2", 1}});
    QMdiArea* area = app.GetMainFrame()->GetMdiArea();
    // Large enough that a window of 500 by 300 fits in it.
    app.GetMainFrame()->resize(1280, 800);
    CKRMXMainView* main = OpenProgram(app, "Main");
    ASSERT_NE(main, nullptr);
    auto* mainFrame = static_cast<QMdiSubWindow*>(app.GetMainFrame()->MDIGetActive());
    ASSERT_NE(mainFrame, nullptr);
    EXPECT_TRUE(mainFrame->isMaximized());
    // Maximised like the first.
    CKRMXMainView* sub = OpenProgram(app, "Sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(app.GetMainFrame()->MDIGetActive()->isMaximized());
    // The user gives the windows a size of their own: the next window opens
    // at that size.
    for (QMdiSubWindow* window : area->subWindowList())
        window->showNormal();
    app.GetMainFrame()->MDIGetActive()->resize(500, 300);
    sub->GetMainDocument()->OnCloseDocument();
    // Qt deletes a closed window later, from the event loop, which does not run here. Sending the
    // deferred deletions by hand gets rid of the old window before the program is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(OpenProgram(app, "Sub"), nullptr);
    QMdiSubWindow* reopened = app.GetMainFrame()->MDIGetActive();
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->isMaximized());
    // The size to match is that of Main's window as it is now, the one that stayed open, and not
    // the fixed numbers used above.
    EXPECT_EQ(reopened->size(), mainFrame->size());
}

TEST_F(MainWindowSession, WithoutAProjectNothingOfTheLastOneIsShown)
{
    NewProject(app, "Demo", {{"Main", "1", 1}});
    ASSERT_NE(OpenProgram(app, "Main"), nullptr);
    CMainFrame* frame = app.GetMainFrame();
    // The status texts and the monitor row must be there first; otherwise finding them empty at
    // the end would prove nothing.
    EXPECT_FALSE(frame->GetStatusBarText(ID_INDICATOR_MODEL).IsEmpty());
    EXPECT_FALSE(frame->GetStatusBarText(ID_INDICATOR_STATE).IsEmpty());
    app.AddMonitorGridRow("D0");
    auto* pane = dynamic_cast<CMonitorView*>(frame->GetMonitorView());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->MonitorGrid().GetItemCount(), 1);

    // File > New, given up in its dialog: the project is closed.
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_NEW));
    ASSERT_TRUE(app.m_ProjTitle.IsEmpty());
    for (UINT indicator : {ID_INDICATOR_MODEL, ID_INDICATOR_STATE, ID_INDICATOR_OVR, ID_INDICATOR_DOWNLOAD})
        EXPECT_TRUE(frame->GetStatusBarText(static_cast<int>(indicator)).IsEmpty())
            << indicator << ": " << frame->GetStatusBarText(static_cast<int>(indicator)).ToUtf8();
    EXPECT_EQ(pane->MonitorGrid().GetItemCount(), 0);
}

TEST_F(MainWindowSession, TheControllerCommandsOfTheApplicationWorkWithoutAProgramWindow)
{
    // Nothing open: the application answers for these commands itself.
    for (UINT id : {2170u, 2171u, 2996u})
        EXPECT_TRUE(Button(app, id)->isEnabled()) << id;
    // The update asks first; No leaves the program running.
    m_box.Expect(IDNO);
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2996));
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_UPDATE_QUESTION));
    // A second instance leaves the controller to the first.
    app.m_FirstInstance = 0;
    // Button refreshes the command states on each call, so the changed flag takes effect without
    // any further step.
    for (UINT id : {2170u, 2171u, 2996u})
        EXPECT_FALSE(Button(app, id)->isEnabled()) << id;
    // Put back before TearDown, so the application does not shut down as a second instance.
    app.m_FirstInstance = 1;
}

// Printing on a machine without a printer: the print dialog offers a PDF
// file, the preview shows the pages, and the page set-up chosen holds for
// the next print. The printed page is kept as a picture.
TEST_F(MainWindowSession, AProgramPrintsAndPreviewsWithoutAPrinter)
{
    // Checked before any project exists; the same button must be enabled further down, once a
    // program is open.
    EXPECT_FALSE(Button(app, ID_FILE_PRINT_SETUP)->isEnabled()) << "nothing to print";
    NewProject(app, "Demo", {{"Main", "1", 1}});
    CKRMXMainView* view = OpenProgram(app, "Main");
    ASSERT_NE(view, nullptr);
    CKRMXMainDoc* doc = view->GetMainDocument();
    CContactMemZoneArray* rows = doc->m_pContactMemZoneArray;
    // The array holds plain pointers and RemoveAll drops them without freeing, so the statements
    // are deleted first. Until RemoveAll has run, the array points at freed statements and nothing
    // may read the document.
    for (CContactMemZone* s : *rows)
        delete s;
    rows->RemoveAll();
    for (const char* row :
         {"[X0] [/X1] ~ (Y0)", "[Y0] ~ (T0 K50)", "[T0] ~ {MOV K100 D0}", "[M0] [X2] ~ (Y1)", "~ #{END}"})
        rows->Add(krtest::MakeRow(row, doc->GetColumns(), doc));
    ASSERT_EQ(app.m_pCoupler->ConvertLadder(view), 0);
    ASSERT_EQ(doc->OnFileSave(), 1);
    CMainFrame* frame = app.GetMainFrame();
    frame->resize(1280, 800);
    Settle();

    const QString pdf = Artifact("print") + ".pdf";
    // A file left by an earlier run would otherwise satisfy the check that the PDF exists.
    QFile::remove(pdf);
    // Stays at -1 if the preview has no page widget, so the check for more than 0 pages fails in
    // that case as well.
    int previewPages = -1;
    std::vector<std::string> met;
    // Plays the user for all three dialogs and tells them apart by type. Any other dialog is
    // cancelled and noted under its class name, so it shows up as a wrong count or a wrong entry
    // in `met`.
    Modal modal([&](QDialog& dialog) {
        if (auto* setup = dynamic_cast<CPageSetupDlg*>(&dialog)) {
            met.push_back("page setup");
            setup->Landscape()->click();
            setup->grab().save(Artifact("page-setup") + ".png");
            setup->OnOK();
            return setup->result();
        }
        if (auto* preview = dynamic_cast<QPrintPreviewDialog*>(&dialog)) {
            met.push_back("preview");
            EXPECT_EQ(preview->windowTitle().toStdString(), "打印预览");
            auto* pages = preview->findChild<QPrintPreviewWidget*>();
            if (pages) {
                preview->resize(900, 700);
                preview->show();
                // The pages are laid out only once the preview has a size and is visible, so the
                // count is taken after the update and after the events have settled.
                pages->updatePreview();
                Settle();
                previewPages = pages->pageCount();
                preview->grab().save(Artifact("print-preview") + ".png");
                preview->hide();
            }
            return int(QDialog::Rejected);
        }
        if (auto* print = dynamic_cast<QPrintDialog*>(&dialog)) {
            // The format is noted before the next line changes it, so `met` tells what the program
            // offered by itself.
            met.push_back(print->printer()->outputFormat() == QPrinter::PdfFormat ? "print to PDF" : "print");
            // Set to PDF even where a printer exists: no paper is used, and the steps below have a
            // file to look at.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }
        met.push_back(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(Button(app, ID_FILE_PRINT_SETUP)->isEnabled());
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_PRINT_SETUP));
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_GT(previewPages, 0);
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_PRINT));
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
    ASSERT_EQ(met.size(), 3u);
    EXPECT_EQ(met[0], "page setup");
    EXPECT_EQ(met[1], "preview");
    // With a default printer installed the dialog may start with that one, so the PDF offer is
    // only demanded where there is none.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        EXPECT_EQ(met[2], "print to PDF");
    }
    ASSERT_TRUE(QFile::exists(pdf));

    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is missing: run scripts/setup.sh";
    const QString png = Artifact("print-page1");
    QProcess convert;
    // Draws the first page alone at 60 dots per inch. With -singlefile no page number is added to
    // the name, so the picture is exactly `png` plus ".png". An A4 page lying across would come to
    // about 702 by 496 pixels.
    convert.start(pdftoppm, {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    // The page set-up held: the page lies across; and the ladder is on it.
    EXPECT_GT(page.width(), page.height());
    // A page of that size has some 348,000 pixels, so 300 dark ones are a low bar for the ladder's
    // lines and texts, yet one that an empty page cannot reach.
    EXPECT_GT(DarkPixels(page), 300);
}

} // namespace

} // namespace first_session_test
