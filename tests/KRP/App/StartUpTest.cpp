/*
 * Drives CKRMXMainApp from construction through InitInstance to ExitInstance and checks what it
 * leaves in the settings store, the main frame and the temporary folder. Settings are written to
 * the fixture's store before the application reads them, and message box answers are queued before
 * the call that shows the box. Besides the normal start, the tests cover a second instance beside
 * the first, a folder without the editor library, and reading the user settings without any
 * start-up.
 */
#include <gtest/gtest.h>

#include <QMdiArea>

#include <cstdlib>

#include "AppFixture.h"
#include "FakeClock.h"
#include "FileSystem.h"
#include "HostDoubles.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/App/MainApp.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Panes/DockablePane.h"
#include "KRP/Resources/AppResource.h"
#include "Registry.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "SettingsKey.h"
#include "TempDir.h"

namespace start_up_test {

namespace {

using krtest::kSettingsKey;

// Runs the program's start-up in this process against the built libraries,
// with settings, clock, message boxes and the user's folders of its own.
class StartUpTest : public krtest::AppTest {
protected:
    static CString BinFolder() { return CString(KR_BIN_DIR); }

    // As fixture members these exist before the test body creates an application and outlive it,
    // so they cover start-up and exit alike.
    krtest::FakeClock m_clock;
    krtest::ScriptedMessageBox m_box;
};

TEST_F(StartUpTest, BindsTheEditorReadsSeededSettingsAndShowsTheFrame)
{
    // Two keys are seeded so that the clean-up can be told from a general wipe: after start-up the
    // whole Korvendale branch must be gone, while Software\Other keeps its place.
    m_store.Write(HKEY_CURRENT_USER, "Software\\Korvendale\\KRP\\Workspace", "Layout", DWORD{7});
    m_store.Write(HKEY_CURRENT_USER, "Software\\Other", "Kept", DWORD{1});
    CKRMXMainApp app(BinFolder());
    ASSERT_TRUE(app.InitInstance({}));

    ASSERT_NE(app.GetEditorPlugIn(), nullptr);
    EXPECT_EQ(app.GetEditorPlugIn()->GetName(), BinFolder() + "/libKREditor.so");
    EXPECT_TRUE(app.GetEditorPlugIn()->IsBound("NewPLC"));
    ASSERT_NE(app.m_pCoupler, nullptr);
    // The node data refers to the coupler through a CLdrRoot pointer, so the application's pointer
    // is converted to that type before the two are compared.
    EXPECT_EQ(app.m_NodeData.Coupler, static_cast<CLdrRoot*>(app.m_pCoupler));
    EXPECT_EQ(app.GetAppName(), "QVD");
    EXPECT_EQ(app.m_FirstInstance, 1);
    // The splash window was shown for its two seconds.
    EXPECT_GE(m_clock.Slept(), 2000u);

    // The editor seeded the view settings before they were read.
    EXPECT_EQ(app.m_ColumnWidth, 65);
    EXPECT_EQ(app.m_LineHeight, 45);
    EXPECT_EQ(app.m_FontSize, 9);
    EXPECT_EQ(app.m_VariLineNum, 512);
    EXPECT_FALSE(app.m_FontName.IsEmpty());

    // Only the framework's own key went.
    EXPECT_FALSE(m_store.KeyExists(HKEY_CURRENT_USER, "Software\\Korvendale"));
    EXPECT_TRUE(m_store.KeyExists(HKEY_CURRENT_USER, "Software\\Other"));

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->GetMdiArea()->subWindowList().isEmpty());

    // The version record filled the record the plug-in holds; the palette's
    // commands are split after the first 34.
    EXPECT_EQ(app.m_LoadInfo.VersionHead, "QVD Forge2");
    // Guards the lines below: with 34 commands or fewer the second list would have no front
    // element and the unsigned subtraction could wrap. With 40 commands, list A holds 34, list B
    // holds 6, and B starts with the command at index 34.
    ASSERT_GT(app.m_CmdFuncList.size(), CKRMXMainApp::kFirstHelpListSize);
    EXPECT_EQ(app.m_CmdHelpListA.size(), CKRMXMainApp::kFirstHelpListSize);
    EXPECT_EQ(app.m_CmdHelpListB.size(), app.m_CmdFuncList.size() - CKRMXMainApp::kFirstHelpListSize);
    EXPECT_EQ(app.m_CmdHelpListB.front(), app.m_CmdFuncList[CKRMXMainApp::kFirstHelpListSize]);
    // The output pane shows the help that came with it.
    const CString first = app.m_CmdHelpMap.begin()->first;
    // The list gains one row for the command itself and one per help text, so a command with three
    // texts gives a count of four.
    frame->GetOutputWnd()->AppendTab3Line(first);
    EXPECT_EQ(frame->GetOutputWnd()->GetList(3)->count(), 1 + static_cast<int>(app.m_CmdHelpMap[first].Txt.size()));

    // A file is planted in the temporary folder to show that ExitInstance removes leftovers along
    // with the folder. Both paths are copied first so they can be checked after the exit.
    CString upload = app.GetTempFolder() + "Upload.krp";
    krtest::WriteFileBytes(upload, "left over");
    CString temp = app.GetTempFolder();
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(app.GetEditorPlugIn(), nullptr);
    EXPECT_FALSE(kr::PathExists(upload));
    EXPECT_FALSE(kr::PathExists(temp));
}

TEST_F(StartUpTest, ActiveViewPanesAndModelNameGoThroughTheFrame)
{
    CKRMXMainApp app(BinFolder());
    // Before InitInstance there is no frame to ask, so the getters must return null and setting
    // the model name must simply do nothing harmful.
    EXPECT_EQ(app.GetActiveView(), nullptr);
    EXPECT_EQ(app.GetActiveDocument(), nullptr);
    app.SetPLCNameToStatusBar("LQ60E");
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainFrame();
    EXPECT_EQ(app.GetActiveView(), nullptr);

    app.SetPLCNameToStatusBar("LQ60E");
    EXPECT_EQ(frame->GetStatusBarText(ID_INDICATOR_MODEL).ToUtf8(), "PLC型号：LQ60E");

    // The document and view live on the stack and are destroyed before app, which was declared
    // earlier. ExitInstance at the end of the test therefore runs while both still exist.
    krtest::TestDoc doc;
    krtest::TestView view(&doc);
    auto* child = new CChildFrame;
    child->SetView(new QWidget, &view, &doc, nullptr);
    frame->AddChildFrame(child);
    EXPECT_EQ(app.GetActiveView(), &view);
    EXPECT_EQ(app.GetActiveDocument(), &doc);

    // A pane closed by its own button comes back with the next command.
    frame->GetOutputWnd()->close();
    // RouteUpdate fills in the state a menu would show: the command stays enabled but unchecked
    // while the pane is closed. Routing the command then shows the pane and sets its entry in
    // m_PaneVisible.
    CCmdUI ui(ID_VIEW_OUTPUT);
    frame->RouteUpdate(ui);
    EXPECT_TRUE(ui.IsEnabled());
    EXPECT_EQ(ui.GetCheck(), 0);
    EXPECT_TRUE(frame->RouteCommand(ID_VIEW_OUTPUT));
    EXPECT_TRUE(frame->GetOutputWnd()->IsPaneVisible());
    EXPECT_EQ(app.m_PaneVisible[CKRMXMainApp::PaneOutput], 1);
    EXPECT_TRUE(frame->RouteCommand(ID_VIEW_MONITOR));
    EXPECT_TRUE(frame->GetMonitorView()->IsPaneVisible());

    // The recent-file commands are there only for the files the list holds.
    CCmdUI recent(ID_FILE_MRU_FILE1);
    frame->RouteUpdate(recent);
    EXPECT_FALSE(recent.IsEnabled());
    app.AddToRecentFileList("/p/a.tld");
    app.AddToRecentFileList("/p/b.tld");
    // Adding a path that is already listed moves it to the front without duplicating it: the list
    // goes from a, to b and a, to a and b.
    app.AddToRecentFileList("/p/a.tld");
    EXPECT_EQ(app.GetRecentFileList(), (std::vector<CString>{"/p/a.tld", "/p/b.tld"}));
    // The command id's offset from ID_FILE_MRU_FILE1 is the index in the list, so offset 1 stands
    // for b.tld.
    CCmdUI second(ID_FILE_MRU_FILE1 + 1);
    frame->RouteUpdate(second);
    EXPECT_TRUE(second.IsEnabled());
    // Neither file is there: the entry says so.
    EXPECT_EQ(second.GetText().ToUtf8(), "b.tld（已不存在）");
    app.ExitInstance();
}

TEST_F(StartUpTest, SecondInstanceRunsWithTheFlagCleared)
{
    CKRMXMainApp first(BinFolder());
    ASSERT_TRUE(first.InitInstance({}));
    {
        // The inner scope lets the second application start, exit and be destroyed while the first
        // is still running. The first must keep its flag of 1 throughout.
        CKRMXMainApp second(BinFolder());
        ASSERT_TRUE(second.InitInstance({}));
        EXPECT_EQ(second.m_FirstInstance, 0);
        second.ExitInstance();
    }
    EXPECT_EQ(first.m_FirstInstance, 1);
    first.ExitInstance();
}

TEST_F(StartUpTest, WithoutTheEditorLibraryTheStartUpEnds)
{
    // An empty folder stands in for the program's folder, so loading the editor library fails.
    krtest::TempDir empty;
    CKRMXMainApp app(empty.Path());
    // The answer is queued before InitInstance, which shows the message box during the call.
    m_box.Expect(IDOK);
    EXPECT_FALSE(app.InitInstance({}));
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("libKREditor.so"), std::string::npos);
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    // ExitInstance must also cope with a start-up that ended before a main frame was made.
    app.ExitInstance();
}

TEST_F(StartUpTest, DisplaySettingsThatWouldBreakDrawingKeepTheirDefaults)
{
    // Zero is refused for the column width and line count, and so is the huge line height, which
    // is -16 when read as a signed 32-bit number. DisplayComment holds a usable value and is
    // taken, which shows that bad values are replaced one by one and the rest of the settings
    // still count.
    m_store.Write(HKEY_CURRENT_USER, kSettingsKey, "ColumnWidth", DWORD{0});
    m_store.Write(HKEY_CURRENT_USER, kSettingsKey, "LineHeight", DWORD{0xFFFFFFF0});
    m_store.Write(HKEY_CURRENT_USER, kSettingsKey, "VariLineNum", DWORD{0});
    m_store.Write(HKEY_CURRENT_USER, kSettingsKey, "DisplayComment", DWORD{1});
    // InitInstance is not called here, so the expected defaults come from the application itself
    // and not from values the editor seeds.
    CKRMXMainApp app;
    app.ReadUserSettings();
    EXPECT_EQ(app.m_ColumnWidth, 65);
    EXPECT_EQ(app.m_LineHeight, 45);
    EXPECT_EQ(app.m_VariLineNum, 512);
    EXPECT_EQ(app.m_DisplayComment, 1);
    EXPECT_EQ(app.m_FontSize, 9);
}

} // namespace

} // namespace start_up_test
