/*
 * Checks the output pane on a plain QMainWindow, without the program around it. The append methods
 * add lines to the list of one tab and bring that tab to the front; tabs 0 and 1 collect lines,
 * while tab 3 shows help on one instruction, taken from a source the test supplies. Lines reads a
 * tab's list back as UTF-8, and the edit commands are sent to a list directly. A fake clock
 * supplies the time, so the stamps can be compared exactly.
 */
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QTabWidget>

#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

#include "FakeClock.h"
#include "FrameFixture.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Resources/AppResource.h"
#include "qt/QtPlatform.h"
#include "UserLocale.h"

namespace output_wnd_test {

namespace {

class OutputWndTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running on a pane that was not created.
    void SetUp() override { ASSERT_TRUE(m_pane.Create(IDS_OUTPUT_WND, &m_frame, 100, 100, ID_OUTPUT_WND)); }
    std::vector<std::string> Lines(int tab)
    {
        std::vector<std::string> out;
        for (int i = 0; i < m_pane.GetList(tab)->count(); ++i)
            out.push_back(U8(m_pane.GetList(tab)->item(i)->text()));
        return out;
    }
    krtest::FakeClock m_clock;
    QMainWindow m_frame;
    // Declared after the frame and so destroyed before it: a Qt parent deletes the children it
    // still has, and this pane is a member, not a heap object.
    COutputWnd m_pane;
};

TEST_F(OutputWndTest, HasFourCaptionedTabsAndItsCaption)
{
    EXPECT_EQ(U8(m_pane.windowTitle()), "输出");
    EXPECT_EQ(m_pane.GetDlgCtrlID(), ID_OUTPUT_WND);
    ASSERT_EQ(m_pane.GetTabs()->count(), 4);
    EXPECT_EQ(U8(m_pane.GetTabs()->tabText(0)), "项目");
    EXPECT_EQ(U8(m_pane.GetTabs()->tabText(3)), "指令说明");
}

TEST_F(OutputWndTest, LinesCarryTheTimeAndActivateTheirTab)
{
    m_pane.AppendTab0Line(CString::FromUtf8("项目已打开"));
    m_pane.AppendTab0Line("second");
    m_pane.AppendTab1Line("view");
    EXPECT_EQ(m_pane.GetTabs()->currentIndex(), 1);
    auto tab0 = Lines(0);
    ASSERT_EQ(tab0.size(), 2u);
    // " <time>>>text": two lines within the same second carry the same time text.
    EXPECT_EQ(tab0[0].substr(0, 1), " ");
    size_t mark0 = tab0[0].find(">>"), mark1 = tab0[1].find(">>");
    ASSERT_NE(mark0, std::string::npos);
    EXPECT_EQ(tab0[0].substr(mark0 + 2), "项目已打开");
    EXPECT_EQ(tab0[0].substr(0, mark0), tab0[1].substr(0, mark1));
    // Position 0 is the blank, so a mark beyond 1 means there is some time text between them.
    EXPECT_GT(mark0, 1u);
    EXPECT_EQ(Lines(1).size(), 1u);
}

// A line's date is in the form of the user's locale where one is set, and
// in the Chinese form where none is (or the one named is not on the machine).
TEST_F(OutputWndTest, TheDateFollowsTheUsersLocaleOrIsChinese)
{
    const char* zone = std::getenv("TZ");
    // Copied, because setenv may invalidate the text that getenv returned.
    const std::string savedZone = zone ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::time_t when = 1797384227; // 2026-12-16 01:23:47 UTC, a Wednesday
    struct Case {
        const char* locale; // LC_ALL; null: the environment the tests run in
        const char* line;
    };
    const Case cases[] = {
        {nullptr, " 2026年12月16日 01:23:47>>x"},
        {"POSIX", " 2026年12月16日 01:23:47>>x"},
        {"xx_YY.UTF-8", " 2026年12月16日 01:23:47>>x"},
        {krtest::UserLocaleEnvironment::kName, " Mi 16.12.2026 01:23:47>>x"},
    };
    for (const Case& c : cases) {
        if (c.locale && c.locale == std::string(krtest::UserLocaleEnvironment::kName) &&
            !krtest::UserLocaleEnvironment::Available()) {
            // Reported as a failure and not skipped, but the loop goes on, so other cases are
            // still checked.
            ADD_FAILURE() << "this machine cannot make a locale (localedef, package locales)";
            continue;
        }
        // Lives for one pass, so the locale environment of one case ends before the next begins.
        std::optional<krtest::UserLocaleEnvironment> user;
        if (c.locale)
            user.emplace(c.locale);
        kr::SetProgramLocale();
        // The seconds already ticked are taken off so that base and ticks together give the wanted
        // time: at a tick count of 5000 the base is set 5 seconds earlier.
        m_clock.SetWallClock(when - static_cast<std::time_t>(m_clock.TickCount() / 1000));
        m_pane.AppendTab0Line("x");
        // Lines pile up in the tab from pass to pass, so the last one belongs to this case.
        EXPECT_EQ(Lines(0).back(), c.line) << (c.locale ? c.locale : "(none)");
    }
    // The user environment of the last case is gone by now; this call brings the program's locale
    // back in line with the tests' own.
    kr::SetProgramLocale();
    if (zone)
        ::setenv("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(OutputWndTest, HelpTabShowsOnlyTheLastInstruction)
{
    std::vector<std::string> asked;
    // Notes every request and knows only MOV; any other name gets no lines.
    m_pane.SetHelpSource([&](const CString& name) {
        asked.push_back(name.ToUtf8());
        std::vector<CString> lines;
        if (name == "MOV")
            lines = {CString::FromUtf8("传送数据"), "MOV S D"};
        return lines;
    });
    m_pane.AppendTab3Line("MOV");
    m_pane.AppendTab3Line("MOV");
    // Asking for MOV twice leaves three lines, not six: the tab is emptied before it is filled.
    EXPECT_EQ(Lines(3), (std::vector<std::string>{"指令：MOV", "传送数据", "MOV S D"}));
    m_pane.AppendTab3Line("XYZ");
    EXPECT_EQ(Lines(3), (std::vector<std::string>{"指令：XYZ"}));
    // The repeated MOV was asked for again, so the pane does not keep earlier answers.
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(m_pane.GetTabs()->currentIndex(), 3);
}

TEST_F(OutputWndTest, ClearTabsKeepsTheHelpTab)
{
    m_pane.AppendTab0Line("a");
    m_pane.AppendTab1Line("b");
    m_pane.GetList(2)->addItem("c");
    m_pane.AppendTab3Line("LD");
    m_pane.ClearTabs();
    EXPECT_TRUE(Lines(0).empty());
    EXPECT_TRUE(Lines(1).empty());
    EXPECT_TRUE(Lines(2).empty());
    // Without a help source the tab holds just the heading line for LD.
    EXPECT_EQ(Lines(3).size(), 1u);
}

TEST_F(OutputWndTest, ListCommandsFollowSelectionAndKind)
{
    COutputList* list = m_pane.GetList(0);
    // Asks the list alone whether it would enable a command, as a menu does before it opens.
    auto state = [&](UINT id) {
        CCmdUI ui(id);
        RouteUpdate({list}, ui);
        return ui.IsEnabled();
    };
    EXPECT_FALSE(state(ID_EDIT_COPY));
    EXPECT_FALSE(state(ID_EDIT_CLEAR_ALL));
    m_pane.AppendTab0Line("one");
    m_pane.AppendTab0Line("two");
    // There are rows but none is current: deleting one needs a selection, deleting them all only
    // needs rows.
    EXPECT_FALSE(state(ID_EDIT_CLEAR));
    EXPECT_TRUE(state(ID_EDIT_CLEAR_ALL));
    list->setCurrentRow(1);
    EXPECT_TRUE(state(ID_EDIT_COPY));
    ASSERT_TRUE(list->OnCommand(ID_EDIT_COPY));
    // The copied row includes its time stamp, so the text is looked for behind the mark.
    EXPECT_NE(U8(QApplication::clipboard()->text()).find(">>two"), std::string::npos);
    list->OnCommand(ID_EDIT_CLEAR);
    EXPECT_EQ(Lines(0).size(), 1u);
    list->OnCommand(ID_EDIT_CLEAR_ALL);
    EXPECT_TRUE(Lines(0).empty());

    // The help tab is the program's own: nothing of it can be deleted.
    COutputList* help = m_pane.GetList(3);
    m_pane.AppendTab3Line("LD");
    // A row is selected so that the disabled commands below can be put down to the list's kind and
    // not to a missing selection.
    help->setCurrentRow(0);
    EXPECT_EQ(help->m_nKind, COutputList::kReadOnlyKind);
    for (UINT id : {ID_EDIT_COPY, ID_EDIT_CLEAR, ID_EDIT_CLEAR_ALL}) {
        CCmdUI ui(id);
        RouteUpdate({help}, ui);
        EXPECT_FALSE(ui.IsEnabled()) << id;
    }
    // Sent past the disabled state on purpose: the list itself has to refuse it.
    help->OnCommand(ID_EDIT_CLEAR_ALL);
    EXPECT_EQ(Lines(3).size(), 1u);
}

} // namespace

} // namespace output_wnd_test
