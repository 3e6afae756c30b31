/*
 * Drives CMainFrame as a user or the window system would and checks what it does with its panes,
 * status bar, placement, help, commands and closing. The fixture puts an in-memory settings store
 * in place before a test, so placements written by OnDestroy can be read back by the next frame's
 * LoadFrame. Tests of the ladder editor build a coupler, document, view and command map on the
 * stack and join them to the frame through AddLadderWindow. Message boxes are answered in advance
 * through m_box, so an Expect has to precede the call that asks.
 */
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWhatsThis>
#include <QWindow>

#include <cstdlib>

#include "FileSystem.h"
#include "FrameFixture.h"
#include "HostDoubles.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Panes/DockablePane.h"
#include "KRP/Resources/AppResource.h"
#include "Registry.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "SettingsKey.h"
#include "TempDir.h"

namespace main_frame_test {

namespace {

using krtest::kSettingsKey;

// An editor object whose command texts and device collection the tests set and count.
class TextCoupler : public CTCoupler {
public:
    // The count comes first because operator[] on the map would add an empty entry for an unknown
    // id.
    CString LoadMessageString(UINT id) override { return texts.count(id) ? texts[id] : CString(); }
    // Nothing is collected: the count alone tells how many views the frame asked for.
    void SetMonitorDevices(CScrollView*) override { ++collected; }
    std::map<UINT, CString> texts;
    int collected = 0;
};

class MainFrameTest : public ::testing::Test {
protected:
    // The store that was in place is kept, and TearDown puts it back before m_store is destroyed
    // with the fixture.
    void SetUp() override { m_saved = kr::SetSettingsStore(&m_store); }
    void TearDown() override { kr::SetSettingsStore(m_saved); }

    // A program window holding a ladder view of a document of the coupler.
    CChildFrame* AddLadderWindow(CMainFrame& frame, krtest::TestView& view, CCommandMap& target)
    {
        // The child is handed to the frame and not deleted here. The view, its document and the
        // command map are passed by address and stay the calling test's own.
        auto* child = new CChildFrame;
        child->SetView(new QWidget, &view, view.doc, &target);
        frame.AddChildFrame(child);
        return child;
    }

    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_saved = nullptr;
    // Expect queues the answer to a coming box; Count and Last tell how many boxes came up and
    // what the latest one said.
    krtest::ScriptedMessageBox m_box;
};

TEST_F(MainFrameTest, PanesAreCaptionedWithTheMonitorPaneHidden)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    struct Pane {
        CDockablePane* pane;
        const char* caption;
        UINT id;
        bool shown;
    };
    // The monitor pane is the one pane expected to be hidden after LoadFrame.
    for (const Pane& p : {Pane{frame.GetProgramView(), "工程", ID_PROGRAM_VIEW, true},
                          Pane{frame.GetParameterView(), "参数", ID_PARAMETER_VIEW, true},
                          Pane{frame.GetOutputWnd(), "输出", ID_OUTPUT_WND, true},
                          Pane{frame.GetMonitorView(), "监视", ID_MONITOR_VIEW, false},
                          Pane{frame.GetPropertiesWnd(), "指令列表", ID_PROPERTIES_WND, true}}) {
        EXPECT_EQ(U8(p.pane->windowTitle()), p.caption);
        EXPECT_EQ(p.pane->GetDlgCtrlID(), p.id);
        EXPECT_EQ(p.pane->IsPaneVisible() != FALSE, p.shown) << p.caption;
    }
    EXPECT_EQ(frame.dockWidgetArea(frame.GetParameterView()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.GetOutputWnd()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.GetPropertiesWnd()), Qt::RightDockWidgetArea);
    // Each call turns a pane to the opposite of its state after loading, so a call that did
    // nothing would fail the checks.
    frame.ShowMonitorView(TRUE);
    frame.ShowOutputView(FALSE);
    EXPECT_TRUE(frame.GetMonitorView()->IsPaneVisible());
    EXPECT_FALSE(frame.GetOutputWnd()->IsPaneVisible());
}

// Enters What's This mode by command for one pane after another and clicks into the middle of its
// contents, as the mode expects from a user.
TEST_F(MainFrameTest, ContextHelpOnAPaneSaysWhatThePaneIsFor)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    frame.show();
    // The monitor pane starts hidden and has to be on show before it can be clicked.
    frame.ShowMonitorView(TRUE);
    auto shownHelp = [] {
        // The help popup is a class private to Qt, so it can be found only by its class name among
        // the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && QByteArray(w->metaObject()->className()) == "QWhatsThat")
                return true;
        return false;
    };
    // A braced list in a range-for needs elements of one type, hence the casts of the derived
    // panes to CDockablePane.
    for (CDockablePane* pane :
         {static_cast<CDockablePane*>(frame.GetProgramView()), static_cast<CDockablePane*>(frame.GetParameterView()),
          static_cast<CDockablePane*>(frame.GetOutputWnd()), frame.GetMonitorView(),
          static_cast<CDockablePane*>(frame.GetPropertiesWnd())}) {
        SCOPED_TRACE(U8(pane->windowTitle()));
        // An rfind that starts at position 0 can match only there, so this asks whether the help
        // text begins with the pane's caption and a full-width colon.
        EXPECT_EQ(U8(pane->whatsThis()).rfind(U8(pane->windowTitle()) + "：", 0), 0u) << U8(pane->whatsThis());
        // The context help command, then a click into the pane's contents.
        EXPECT_TRUE(frame.RouteCommand(ID_CONTEXT_HELP));
        ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
        QWidget* inside = pane->widget();
        const QPointF at(inside->width() / 2, inside->height() / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The last button argument is the state after the event: left is down after the press,
            // and no button is down after the release.
            QMouseEvent click(type, at, inside->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers at once and passes the application's event filters, which is
            // where What's This mode picks up the click.
            QApplication::sendEvent(inside, &click);
        }
        EXPECT_TRUE(shownHelp());
        // Without this the popup of one pane would still be visible and let the check for the next
        // pane pass.
        QWhatsThis::hideText();
        QWhatsThis::leaveWhatsThisMode();
    }
}

TEST_F(MainFrameTest, StatusBarPanesByIndicator)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    // Each text carries the number of its own indicator, so a text that lands in the wrong pane
    // shows up below.
    for (UINT id : {ID_INDICATOR_MODEL, ID_INDICATOR_STATE, ID_INDICATOR_OVR, ID_INDICATOR_DOWNLOAD}) {
        CString text;
        text.Format("pane %u", id);
        frame.SetStatusBar(static_cast<int>(id), text);
    }
    frame.SetStatusBar(ID_INDICATOR_VIEW_KIND, "view kind");
    EXPECT_EQ(frame.GetStatusBarText(ID_INDICATOR_MODEL), "pane 59144");
    EXPECT_EQ(frame.GetStatusBarText(ID_INDICATOR_STATE), "pane 59145");
    EXPECT_EQ(frame.GetStatusBarText(ID_INDICATOR_OVR), "pane 59140");
    EXPECT_EQ(frame.GetStatusBarText(ID_INDICATOR_DOWNLOAD), "pane 59147");
    EXPECT_EQ(frame.GetStatusBarText(ID_INDICATOR_VIEW_KIND), "view kind");
    // Any other indicator shares the last pane.
    frame.SetStatusBar(12345, "other");
    // The text for 12345 has replaced "view kind", while the download pane keeps its own text.
    EXPECT_EQ(frame.GetStatusBarText(ID_INDICATOR_VIEW_KIND), "other");
    EXPECT_EQ(frame.GetStatusBarText(ID_INDICATOR_DOWNLOAD), "pane 59147");
}

// Follows a placement through three frames: the first writes it in OnDestroy, the second reads it
// in LoadFrame, and the third reads it with the show command changed to maximised.
TEST_F(MainFrameTest, PlacementIsKeptInTheUsersSettings)
{
    // Rectangles that lie within any screen the tests run on.
    {
        // First start: nothing stored, the frame keeps the size it was given.
        CMainFrame frame;
        frame.resize(500, 350);
        ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
        EXPECT_EQ(frame.size(), QSize(500, 350));
        frame.setGeometry(120, 80, 560, 400);
        // OnDestroy is called directly, since it is the step that writes the placement to the
        // settings.
        frame.OnDestroy();
    }
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmLen"), CMainFrame::kPlacementLength);
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmShowCmd"), CMainFrame::kShowNormal);
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmLeft"), 120u);
    // The stored right and bottom are left plus width and top plus height: 120 + 560 = 680 and 80
    // + 400 = 480. QRect::right() would give 679, one less.
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmRight"), 680u);
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmBottom"), 480u);
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
        EXPECT_EQ(frame.geometry(), QRect(120, 80, 560, 400));
    }
    // A run that ended maximised starts maximised, restoring to the stored rectangle.
    WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmShowCmd", CMainFrame::kShowMaximized);
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    frame.ShowFrame();
    EXPECT_TRUE(frame.windowState() & Qt::WindowMaximized);
    // While the window is maximised, geometry() gives the large rectangle; normalGeometry() is the
    // one it will restore to.
    EXPECT_EQ(frame.normalGeometry(), QRect(120, 80, 560, 400));
}

// Where the frame goes on screen layouts the tests do not run on.
TEST_F(MainFrameTest, PlacementsAreFittedToTheScreens)
{
    // This area comes first in the lists below and so counts as the primary one. Its room runs
    // from (8, 32) and measures 1584 x 960.
    const QRect wide(0, 0, 1600, 1000);
    const QRect right(1600, 0, 1280, 1024);
    // The room a fitted frame gets on an area: its title bar and borders fit too.
    auto room = [](const QRect& area) { return area.adjusted(8, 32, -8, -8); };
    // A wanted rectangle and the areas go in; an empty result stands for a placement that has lost
    // its screen and is judged by size and centre instead.
    struct Case {
        const char* name;
        QRect wanted;
        QList<QRect> areas;
        QRect fitted; // empty: centred in the primary area's room
    } const cases[] = {
        {"within the screen", QRect(100, 100, 800, 600), {wide}, QRect(100, 100, 800, 600)},
        {"within the second screen", QRect(1700, 100, 1000, 700), {wide, right}, QRect(1700, 100, 1000, 700)},
        {"larger than the screen", QRect(0, 0, 1920, 1200), {wide}, QRect(8, 32, 1584, 960)},
        {"right and bottom edges cut", QRect(1200, 700, 800, 600), {wide}, QRect(792, 392, 800, 600)},
        {"left and top edges cut", QRect(-300, -20, 800, 600), {wide}, QRect(8, 32, 800, 600)},
        {"mostly on the second screen", QRect(2400, 600, 800, 600), {wide, right}, QRect(2072, 416, 800, 600)},
        {"on a screen that is gone", QRect(1700, 100, 1000, 700), {wide}, QRect()},
        {"far out of sight", QRect(-5000, 9000, 2000, 1500), {wide}, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rectangle that sticks out is moved before it is shrunk. With 800 x 600 wanted at
        // (1200, 700), the room ends at 1592 and 992, which gives 1592 - 800 = 792 and 992 - 600 =
        // 392. On the second screen the room ends at 2872 and 1016, which gives 2072 and 416.
        const QRect fitted = CMainFrame::FitPlacement(c.wanted, c.areas);
        if (c.fitted.isValid()) {
            EXPECT_EQ(fitted, c.fitted);
            continue;
        }
        EXPECT_TRUE(room(wide).contains(fitted));
        // The size survives the loss of the screen as far as it fits: 1000 x 700 stays, while 2000
        // x 1500 comes down to 1584 x 960.
        EXPECT_EQ(fitted.size(), c.wanted.size().boundedTo(room(wide).size()));
        // QRect works out its centre in whole pixels, so the two centres may differ by one pixel
        // in each direction.
        EXPECT_LE((fitted.center() - room(wide).center()).manhattanLength(), 2);
    }
    // A first start: the size asked for when it fits, centred; smaller when not.
    for (const QSize& preferred : {QSize(1200, 800), QSize(1900, 1100), QSize(1700, 500)}) {
        // Width and height are limited separately: 1900 x 1100 becomes 1584 x 960, but 1700 x 500
        // becomes 1584 x 500 and keeps its height.
        const QRect placed = CMainFrame::FirstPlacement(preferred, {wide, right});
        EXPECT_TRUE(room(wide).contains(placed)) << preferred.width() << "x" << preferred.height();
        EXPECT_EQ(placed.size(), preferred.boundedTo(room(wide).size()));
        EXPECT_LE((placed.center() - room(wide).center()).manhattanLength(), 2);
    }
}

// The frame as a new user gets it, and with placements from another screen
// layout, on the screen the test runs on (KR_SCREEN_SIZE names the one the
// test is meant to see).
TEST_F(MainFrameTest, TheFrameOpensWithinTheScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // A run that names a screen size must really have that screen; otherwise the test would pass
    // without trying the layout it was started for.
    if (const char* expected = std::getenv("KR_SCREEN_SIZE")) {
        const QSize size = screen->geometry().size();
        ASSERT_EQ(std::to_string(size.width()) + "x" + std::to_string(size.height()), expected);
    }
    // Task bars and the like are left out of this area, so a frame inside it is not covered by
    // them.
    const QRect area = screen->availableGeometry();
    // The stored rectangles are built from the real area, so they miss it in the intended way on a
    // screen of any size.
    struct Case {
        const char* name;
        QRect stored; // empty: a first start
    } const cases[] = {
        {"first start", QRect()},
        {"stored larger than the screen", QRect(0, 0, area.width() + 400, area.height() + 300)},
        {"stored beyond the right and bottom edges", QRect(area.right() - 100, area.bottom() - 100, 600, 400)},
        {"stored on a screen left of this one", QRect(area.left() - 3000, area.top() + 50, 900, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a store of its own, so that a first start finds nothing left by the case
        // before it. It is declared ahead of the frame and therefore outlives it.
        kr::CMemorySettingsStore store;
        kr::ISettingsStore* saved = kr::SetSettingsStore(&store);
        if (c.stored.isValid()) {
            WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmLen", CMainFrame::kPlacementLength);
            WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmShowCmd", CMainFrame::kShowNormal);
            // A position left of the screen is negative and wraps when stored as a DWORD: with the
            // area at 0, -3000 is kept as 4294964296.
            WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmLeft", static_cast<DWORD>(c.stored.left()));
            WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmTop", static_cast<DWORD>(c.stored.top()));
            WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmRight",
                          static_cast<DWORD>(c.stored.left() + c.stored.width()));
            WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmBottom",
                          static_cast<DWORD>(c.stored.top() + c.stored.height()));
        }
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
        frame.ShowFrame();
        // Lets pending window events take effect before the geometry is read.
        QCoreApplication::processEvents();
        // frameGeometry includes the title bar and borders, which geometry() leaves out; these too
        // must lie on the screen.
        EXPECT_TRUE(area.contains(frame.frameGeometry()))
            << frame.frameGeometry().x() << "," << frame.frameGeometry().y() << " " << frame.frameGeometry().width()
            << "x" << frame.frameGeometry().height();
        if (!c.stored.isValid()) {
            // FirstPlacement centres in the room inside the title bar and borders. With 32 pixels
            // off the top and 8 off the bottom, that centre lies 12 below the centre of the area;
            // the rest of the 40 is slack.
            EXPECT_LE((frame.geometry().center() - area.center()).manhattanLength(), 40);
        }
        frame.hide();
        kr::SetSettingsStore(saved);
    }
}

// On a real X server (the tests run it under Xvfb) a new user's first start,
// as they would see it: the whole frame on the screen, kept as a screenshot.
TEST_F(MainFrameTest, FirstStartOnARealScreenShowsTheWholeFrame)
{
    // Other platform plugins have no real window manager or screen to photograph, so the test is
    // skipped there.
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server";
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    frame.ShowFrame();
    // Handles events in slices of up to 50 ms until the window is exposed and at least 500 ms have
    // gone by, which gives it time to be painted. After 5000 ms the loop gives up and the checks
    // below decide.
    for (QElapsedTimer waited; !frame.windowHandle() || !frame.windowHandle()->isExposed() || waited.elapsed() < 500;) {
        if (!waited.isValid())
            waited.start();
        if (waited.elapsed() > 5000)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(screen->availableGeometry().contains(frame.frameGeometry()));
    const QString artifacts = krtest::ArtifactsDir();
    const QString shot = artifacts + "/mainframe-first-start.png";
    // Window 0 means the whole screen, so the picture also shows where the frame stands on it.
    ASSERT_TRUE(screen->grabWindow(0).save(shot)) << shot.toStdString();
}

// A placement with its right edge at 100 and its left at 500 has a width of -400. LoadFrame must
// ignore it and leave the frame at the size it had.
TEST_F(MainFrameTest, PlacementWithoutAreaOrUnwritableSettingsChangesNothing)
{
    WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmLen", 44);
    WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmLeft", 500);
    WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmRight", 100);
    CMainFrame frame;
    frame.resize(640, 480);
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    EXPECT_EQ(frame.size(), QSize(640, 480));
    m_store.SetReadOnly(true);
    frame.OnDestroy();
    // The read-only store has refused the frame's placement, and OnDestroy has to get through that
    // quietly; the old value of 500 is still there.
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kSettingsKey, "WinFrmLeft"), 500u);
}

TEST_F(MainFrameTest, PromptsAndToolTipsComeFromTheLadderEditor)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    CString prompt;
    // Without a program window: the program's own texts.
    ASSERT_TRUE(frame.GetMessageString(ID_FILE_OPEN, prompt));
    EXPECT_EQ(prompt.ToUtf8(), "打开已有的项目");
    EXPECT_EQ(frame.GetToolTipText(ID_FILE_OPEN).ToUtf8(), "打开");

    TextCoupler coupler;
    krtest::TestDoc doc(&coupler);
    krtest::TestView view(&doc);
    CCommandMap target;
    AddLadderWindow(frame, view, target);
    // The part before the line feed is the status bar prompt and the part after it the tool tip.
    coupler.texts[2005] = CString::FromUtf8("输入常开触点\n常开触点");
    coupler.texts[2006] = "no line feed";
    coupler.texts[2007] =
        CString('x', 100) + "\n" + CString::FromUtf8("常开") + CString('y', 74) + CString::FromUtf8("触点");
    ASSERT_TRUE(frame.GetMessageString(2005, prompt));
    EXPECT_EQ(prompt.ToUtf8(), "输入常开触点");
    EXPECT_EQ(frame.GetToolTipText(2005).ToUtf8(), "常开触点");
    // No line feed: no prompt from the editor, a tool tip of the whole text.
    prompt.Empty();
    EXPECT_FALSE(frame.GetMessageString(2006, prompt));
    EXPECT_EQ(frame.GetToolTipText(2006), "no line feed");
    // A tool tip is cut to 79 bytes, never inside a character.
    CString tip = frame.GetToolTipText(2007);
    // A Chinese character takes two bytes here. The tip starts with 4 bytes of 常开 and 74 of y,
    // which makes 78; a 79th byte would be the first half of 触, so the cut falls before it.
    EXPECT_EQ(tip.GetLength(), 78);
    EXPECT_EQ(tip.Right(1), "y");
}

TEST_F(MainFrameTest, HelpIsSoughtUnlessShiftOrCtrlIsHeld)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    // With a modifier held no file is looked for, so no box reports a missing one; the box is how
    // this test notices the search.
    frame.InvokeHelp(Qt::ShiftModifier);
    frame.InvokeHelp(Qt::ControlModifier);
    EXPECT_EQ(m_box.Count(), 0u);
    // A frame without the program looks beside the executable, where the
    // build puts no help file.
    m_box.Expect(IDOK);
    frame.InvokeHelp(Qt::NoModifier);
    ASSERT_EQ(m_box.Count(), 1u);
    // The message must name the full path that was tried.
    EXPECT_NE(m_box.Last().text.find(kr::JoinPath(kr::GetProgramFolder(), "HELP.chm").ToUtf8()), std::string::npos)
        << m_box.Last().text;
}

TEST_F(MainFrameTest, ClosingWhileMonitoringAsksOnceAndStopsEveryView)
{
    krtest::TestApp app;
    TextCoupler coupler;
    krtest::TestDoc doc(&coupler);
    krtest::TestView view(&doc);
    // View mode 1 is what makes the frame treat this view as being monitored.
    view.m_ViewMode = 1;
    app.m_MultiMonitor.m_monitorViews.Add(&view);
    std::vector<UINT> sent;
    CCommandMap target;
    // Records the ids that reach the view. The map only notes them, so the view stays in mode 1
    // even after a stop command.
    target.OnRange(2000, 3999, [&](UINT id) { sent.push_back(id); });

    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    AddLadderWindow(frame, view, target);
    frame.show();
    m_box.Expect(IDCANCEL);
    // Cancel refuses the close and leaves the monitoring alone: no command has been sent.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_STOP_MONITOR_TO_CLOSE));
    m_box.Expect(IDOK);
    EXPECT_TRUE(frame.close());
    // One 2909 is sent for the whole frame, where closing a single program window sends 2901.
    EXPECT_EQ(sent, std::vector<UINT>{2909});
    EXPECT_EQ(m_box.Count(), 2u);
}

TEST_F(MainFrameTest, ProgramWindowHidesOnCloseAndStopsItsMonitoring)
{
    krtest::TestApp app;
    TextCoupler coupler;
    krtest::TestDoc doc(&coupler);
    krtest::TestView view(&doc);
    std::vector<UINT> sent;
    CCommandMap target;
    target.OnRange(2000, 3999, [&](UINT id) { sent.push_back(id); });
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    frame.show();
    CChildFrame* child = AddLadderWindow(frame, view, target);

    // The view is not in mode 1 yet, so the command for monitoring is disabled and closing the
    // window sends nothing.
    CCmdUI ui(ID_MONITOR_MODE_ONLY);
    frame.RouteUpdate(ui);
    EXPECT_FALSE(ui.IsEnabled());
    child->close();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(child->isHidden());

    // close() only hid the window, so the same object can be shown again for the second half.
    child->show();
    view.m_ViewMode = 1;
    CCmdUI monitoring(ID_MONITOR_MODE_ONLY);
    frame.RouteUpdate(monitoring);
    EXPECT_TRUE(monitoring.IsEnabled());
    child->close();
    EXPECT_EQ(sent, std::vector<UINT>{2901});
    EXPECT_TRUE(child->isHidden());
    // Its document and view stay: it shows again as it was.
    child->show();
    EXPECT_EQ(child->GetActiveView(), &view);
}

TEST_F(MainFrameTest, MovingAProgramWindowRecollectsEveryMonitoredView)
{
    krtest::TestApp app;
    TextCoupler coupler;
    krtest::TestDoc doc(&coupler);
    // The three views share one document and so one coupler, whose counter adds up the calls for
    // them all.
    krtest::TestView views[3] = {krtest::TestView(&doc), krtest::TestView(&doc), krtest::TestView(&doc)};
    for (auto& v : views)
        app.m_MultiMonitor.m_monitorViews.Add(&v);
    CCommandMap target;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    CChildFrame* child = AddLadderWindow(frame, views[0], target);
    // Adding the window may already have collected devices; from here on the count belongs to
    // OnMove alone.
    coupler.collected = 0;
    child->OnMove();
    // Only the first view sits in the moved window, yet the other two are collected as well.
    EXPECT_EQ(coupler.collected, 3);
}

TEST_F(MainFrameTest, CommandsGoToTheViewThenTheFrameThenTheApplication)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    std::vector<std::string> ran;
    CCommandMap app;
    app.On(ID_FILE_NEW, [&] { ran.push_back("app new"); });
    // 2005 has a handler in the application and in the view, so the record shows which of them got
    // it.
    app.On(2005, [&] { ran.push_back("app 2005"); });
    frame.SetAppCommandTarget(&app);
    TextCoupler coupler;
    krtest::TestDoc doc(&coupler);
    krtest::TestView view(&doc);
    CCommandMap target;
    target.On(2005, [&] { ran.push_back("view 2005"); });
    // No program window exists yet, so the command falls through to the application.
    EXPECT_TRUE(frame.RouteCommand(2005));
    AddLadderWindow(frame, view, target);
    EXPECT_TRUE(frame.RouteCommand(2005));
    EXPECT_TRUE(frame.RouteCommand(ID_FILE_NEW));
    // No target has a handler for 2990, and RouteCommand reports that by returning false.
    EXPECT_FALSE(frame.RouteCommand(2990));
    EXPECT_EQ(ran, (std::vector<std::string>{"app 2005", "view 2005", "app new"}));
    // The frame's own status bar command.
    EXPECT_TRUE(frame.RouteCommand(ID_VIEW_STATUS_BAR));
    CCmdUI ui(ID_VIEW_STATUS_BAR);
    frame.RouteUpdate(ui);
    // The bar starts visible, so running the command once hides it and clears the check mark.
    EXPECT_EQ(ui.GetCheck(), 0);
}

} // namespace

} // namespace main_frame_test
