// Batch monitor windows: the page layouts of each device family, paging,
// the title, the words registered for the monitor cycle, and the window
// fed by the cycle from the simulated controller.
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "KREditor/Dialogs/BatchMonitorDialog.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/Online/BatchMonitor.h"
#include "MonitorFixture.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "Resources.h"

namespace krtest::sim_batch_monitor_test {
namespace {

// Takes the expected text from the editor's own string resources, so the tests need no copy of the
// wording.
CString EditorText(UINT id)
{
    CString text;
    kr::LoadModuleString("KREditor", id, text);
    return text;
}

// Fixture for both levels of the feature: Page builds the page model alone, Open a real window on
// the monitored view. The destructor body runs before the base fixture is torn down, so windows
// still open are closed while the view and coupler exist.
class BatchMonitor : public MonitorTest {
protected:
    BatchMonitor() { EnsureQtApplication(); }
    ~BatchMonitor() override
    {
        for (CBatchMonitorDialog* w : windows)
            w->DestroyWindow();
        // No event loop runs here, so deletions the windows have pending are carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The device comes first, then the style, and comments and width last, as changes to a page
    // that already has its layout. A refused start is reported but does not stop the test.
    CBatchMonitorPage Page(const char* start, int width = CBatchMonitorPage::Width16, bool comments = false)
    {
        CBatchMonitorPage page(coupler);
        EXPECT_EQ(page.SetStart(start), 0) << start;
        page.ChangeStyle();
        if (comments)
            page.SetComments(true);
        // Width16 means "leave the width alone" here, so a device that starts out wider keeps its
        // own: Page("LZ0") comes back as Width32.
        if (width != CBatchMonitorPage::Width16)
            page.SetWidth(width);
        return page;
    }
    CBatchMonitorDialog* Open(const char* start)
    {
        auto* w = new CBatchMonitorDialog;
        // Answers the device choice at once, so no dialog waits for a user. The lambda keeps just
        // the pointer, so the text must outlive the window's use of it; the callers pass literals.
        w->SetChooser(
            [start](CString& device) {
                device = start;
                return true;
            },
            {});
        EXPECT_EQ(w->InvokeBatchMonitor(&view), 1);
        windows.push_back(w);
        return w;
    }
    std::vector<CBatchMonitorDialog*> windows;
};

TEST_F(BatchMonitor, EachFamilyHasItsLayoutPageAndWords)
{
    // words is the number of 16-bit words the page registers for reading, which differs from shown
    // for bit devices and 32-bit counters.
    struct Case {
        const char* start;
        int width;
        bool comments;
        int rows, columns, shown, pageSize, words;
        const char* titleEnd;
        std::vector<std::tuple<int, int, const char*>> cells; // row, column, text
    };
    // Bits share words: M0 to M99 need words 0 to 6, since 99 / 16 is 6. X counts in octal, so X77
    // is the 64th point and four words are enough. Each D takes one word at either width, but the
    // 32-bit view labels every second row. An LC takes two words and two rows, so five fit in a
    // column group and LC5 opens the next one.
    const Case cases[] = {
        {"M0", 0, false, 10, 10, 100, 100, 7, "M0-99", {{0, 0, "M0"}, {9, 0, "M9"}, {0, 1, "M10"}, {9, 9, "M99"}}},
        // M5..M104 lies in words 0 to 6.
        {"M5", 0, false, 10, 10, 100, 100, 7, "M5-104", {{0, 0, "M5"}}},
        {"X0", 0, false, 8, 8, 64, 64, 4, "X0-77", {{0, 0, "X0"}, {7, 0, "X7"}, {0, 1, "X10"}, {7, 7, "X77"}}},
        {"M0", 0, true, 10, 4, 20, 20, 2, "M0-19", {{0, 0, "M0"}, {0, 2, "M10"}}},
        {"D0", 0, false, 10, 8, 40, 40, 40, "D0-39", {{1, 0, "D1"}, {0, 2, "D10"}, {0, 1, ""}}},
        {"D0", 1, false, 10, 8, 40, 40, 40, "D0-39", {{0, 0, "D0"}, {1, 0, ""}, {2, 0, "D2"}, {0, 2, "D10"}}},
        {"D0", 0, true, 10, 6, 20, 20, 20, "D0-19", {{0, 3, "D10"}}},
        {"T0", 0, false, 10, 12, 40, 40, 40, "T0-39", {{0, 0, "T0"}, {0, 3, "T10"}}},
        {"C0", 0, true, 10, 8, 20, 20, 20, "C0-19", {{0, 4, "C10"}}},
        {"LC0", 0, false, 10, 8, 20, 20, 40, "LC0-19", {{0, 0, "LC0"}, {1, 0, ""}, {2, 0, "LC1"}, {0, 2, "LC5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.comments ? " with comments" : "") + " width " + std::to_string(c.width));
        CBatchMonitorPage page = Page(c.start, c.width, c.comments);
        EXPECT_EQ(page.Rows(), c.rows);
        EXPECT_EQ(page.Columns(), c.columns);
        EXPECT_EQ(page.ShownCount(), c.shown);
        EXPECT_EQ(page.PageSize(), c.pageSize);
        EXPECT_EQ(page.WordCount(), c.words);
        // Only the tail is compared, because the text before the range depends on the device
        // family and the language.
        const std::string title = page.Title().ToUtf8();
        EXPECT_EQ(title.substr(title.size() - std::string(c.titleEnd).size()), c.titleEnd) << title;
        // M5 has Prev enabled although less than a full page lies before it.
        EXPECT_EQ(page.PrevEnabled(), page.Start().Number > 0);
        EXPECT_TRUE(page.NextEnabled());
        for (const auto& [row, column, text] : c.cells)
            EXPECT_EQ(page.Cell(row, column), text) << row << "," << column;
    }
    // The family of timers and counters stands in the title.
    EXPECT_NE(Page("T0").Title().Find(EditorText(533)), -1);
}

TEST_F(BatchMonitor, WidthsFollowTheDeviceKind)
{
    CBatchMonitorPage lz = Page("LZ0");
    EXPECT_EQ(lz.GetWidth(), CBatchMonitorPage::Width32);
    EXPECT_FALSE(lz.GetButtons().enabled[0]) << "no 16-bit view of a 32-bit register";
    EXPECT_EQ(lz.Cell(1, 0), "LZ1");
    EXPECT_EQ(lz.WordCount(), 2 * lz.ShownCount());

    CBatchMonitorPage m = Page("M0");
    EXPECT_FALSE(m.GetButtons().formatShown);
    EXPECT_FALSE(m.GetButtons().widthShown);
    EXPECT_TRUE(m.BitButtons());
    EXPECT_FALSE(Page("D0").BitButtons());
}

TEST_F(BatchMonitor, PagingStopsAtTheAreasEndAndRegistersNoWordBeyondIt)
{
    CBatchMonitorPage page = Page("M0");
    const int highest = static_cast<int>(page.Start().MaxNumber);
    page.Next();
    EXPECT_EQ(page.Start().Number, 100);
    EXPECT_TRUE(page.PrevEnabled());
    page.Prev();
    EXPECT_EQ(page.Start().Number, 0);
    page.Prev();
    EXPECT_EQ(page.Start().Number, 0) << "Prev is closed on the first page";

    // Both ends count, so 31 devices are left, fewer than the 100 of a full page.
    page.JumpTo(highest - 30);
    EXPECT_EQ(page.ShownCount(), 31);
    EXPECT_FALSE(page.NextEnabled());
    const int first = highest - 30;
    // Counts the words from the first to the last device, both included. If highest were 1023,
    // first would be 993 and the words 62 and 63, so two.
    EXPECT_EQ(page.WordCount(), highest / 16 - first / 16 + 1);

    // A 32-bit view of D ending on the last D: its second word is not read.
    CBatchMonitorPage d = Page("D0", CBatchMonitorPage::Width32);
    const int lastD = static_cast<int>(d.Start().MaxNumber);
    // Three registers are left. They are shown as two pairs, hence 4, but only three words exist
    // to be read.
    d.JumpTo(lastD - 2);
    EXPECT_EQ(d.ShownCount(), 4);
    EXPECT_EQ(d.WordCount(), 3);
    EXPECT_FALSE(d.NextEnabled());
}

TEST_F(BatchMonitor, ValuesShowInTheFormatAndWidthChosen)
{
    CBatchMonitorPage page(coupler);
    ASSERT_EQ(page.SetStart("D0"), 0);
    page.ChangeStyle();
    CWordArray words;
    // The low word comes first: 0xFFFE and 0x0001 make 0x0001FFFE, or 131070, while 0xFFFE alone
    // is -2 as a signed word. Text also takes the low byte first, so 0x4241 reads "AB", and zero
    // bytes show as dots.
    for (WORD w : {0xFFFE, 0x0001, 0x4241, 0x0000})
        words.Add(w);
    struct Case {
        int format, width, index;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, "-2"},   {1, 0, 0, "H FFFE"}, {2, 0, 1, "0000 0000 0000 0001"},
        {3, 0, 2, "AB"},   {0, 1, 0, "131070"}, {1, 1, 0, "H 0001FFFE"},
        {3, 1, 2, "AB.."}, {0, 1, 3, ""}, // its second word was not read
    };
    for (const Case& c : cases)
        EXPECT_EQ(page.FormatValue(words, c.index, c.format, c.width), c.text) << c.format << c.width << c.index;
    CWordArray one;
    one.Add(0x0000);
    one.Add(0x3FC0); // 1.5
    // Width 2 reads the pair as a float, 0x3FC00000. Only the first three characters are compared,
    // leaving the number of decimals open.
    EXPECT_EQ(page.FormatValue(one, 0, 0, 2).Left(3), "1.5");
}

TEST_F(BatchMonitor, TheWindowKeepsItsRecordAndShowsWhatTheCycleReads)
{
    SetLadder({"[X0] ~ (Y0)"});
    Download();
    ASSERT_EQ(coupler->QueryMonitor(&view), 0);
    coupler->MonitorOn(&view, 1);
    sim.SetWord(WordAddress("M", 0, true), 0x0005);  // M0 and M2
    sim.SetWord(WordAddress("M", 16, true), 0x8000); // M31

    CBatchMonitorDialog* window = Open("M0");
    ASSERT_EQ(view.m_BatchMonitors.GetSize(), 1);
    // Kept across the paging below to show that the window updates this same record.
    tagBATCH_MONITOR_OM* record = view.m_BatchMonitors[0];
    EXPECT_EQ(record->Dialog, window);
    EXPECT_EQ(record->FirstOm, "M0");
    EXPECT_EQ(record->WordCount, 7);
    EXPECT_TRUE(window->windowTitle().endsWith("M0-99"));
    EXPECT_FALSE(window->Button(CBatchMonitorDialog::IDC_PREV)->isEnabled());

    // The ladder's turn, then the window's.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(Tick(), 0);
    QTableWidget* grid = window->Grid();
    // Set bits are yellow and clear ones white. Cells fill column by column, ten to a column, so
    // M31 is at row 1, column 3.
    auto colour = [&](int row, int column) { return grid->item(row, column)->background().color(); };
    EXPECT_EQ(colour(0, 0), QColor(255, 255, 0));
    EXPECT_EQ(colour(1, 0), QColor(255, 255, 255));
    EXPECT_EQ(colour(2, 0), QColor(255, 255, 0));
    EXPECT_EQ(colour(1, 3), QColor(255, 255, 0)); // M31
    EXPECT_TRUE(kr::SaveScreenshot(window, CString(KR_BIN_DIR) + "/../artifacts/batch_monitor_bits.png"));

    window->OnCmdNext();
    EXPECT_EQ(record->FirstOm, "M100");
    EXPECT_EQ(view.m_BatchMonitors.GetSize(), 1) << "one record for the window, updated";

    CBatchMonitorDialog* timers = Open("T0");
    ASSERT_EQ(view.m_BatchMonitors.GetSize(), 2);
    EXPECT_EQ(timers->Button(CBatchMonitorDialog::IDC_SET)->text(), kr::ToQString(EditorText(520)));
    EXPECT_TRUE(kr::SaveScreenshot(timers, CString(KR_BIN_DIR) + "/../artifacts/batch_monitor_timers.png"));
    CBatchMonitorDialog* words = Open("D0");
    words->OnWidth(CBatchMonitorPage::Width32);
    // With both halves 0xFFFF the pair D0 and D1 reads as -1 in row 0. Row 1 stays blank because
    // D1 is the upper half of that pair.
    sim.SetWord(WordAddress("D", 0), 0xFFFF);
    sim.SetWord(WordAddress("D", 1), 0xFFFF);
    // The ladder and the three open windows take turns, so four cycles are needed to reach the
    // last window.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(Tick(), 0);
    EXPECT_TRUE(words->Radio(CBatchMonitorDialog::IDC_32BIT)->isChecked());
    EXPECT_EQ(words->Grid()->item(0, 1)->text(), "-1");
    EXPECT_EQ(words->Grid()->item(1, 0)->text(), "");
    EXPECT_EQ(words->Grid()->item(2, 0)->text(), "D2");
    EXPECT_TRUE(kr::SaveScreenshot(words, CString(KR_BIN_DIR) + "/../artifacts/batch_monitor_words.png"));

    // Closing a window takes its record out; the view's close takes them all.
    window->DestroyWindow();
    ASSERT_EQ(view.m_BatchMonitors.GetSize(), 2);
    EXPECT_NE(view.m_BatchMonitors[0]->Dialog, window);
    // Each DestroyWindow takes its own record out of the array, so the loop always closes entry 0;
    // counting an index upwards would skip windows.
    while (!view.m_BatchMonitors.IsEmpty())
        view.m_BatchMonitors[0]->Dialog->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // These windows are gone, and the fixture's destructor would otherwise call DestroyWindow
    // through dead pointers.
    windows.clear();
}

TEST_F(BatchMonitor, ADeviceWithAnIndexOrADigitGroupIsRefused)
{
    for (const char* bad : {"D0Z1", "K4M0", "K10", "NOPE"}) {
        // A fresh page for each text, so HasDevice cannot reflect an earlier one.
        CBatchMonitorPage page(coupler);
        EXPECT_EQ(page.SetStart(bad), 1024) << bad;
        EXPECT_FALSE(page.HasDevice());
    }
}

} // namespace
} // namespace krtest::sim_batch_monitor_test
