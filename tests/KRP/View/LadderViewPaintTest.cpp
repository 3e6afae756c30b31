// What the ladder view paints and prints, how it scrolls through a long
// program, and its life: the font, the monitor timer, frame numbers and
// the editor's requests.
#include <algorithm>

#include "KRP/Resources/AppResource.h"
#include "RecordingDC.h"
#include "Registry.h"
#include "UiThread.h"
#include "ViewFixture.h"

namespace ladder_view_paint_test {

namespace {

using krtest::RecordingDC;
using krtest::ViewTest;

std::vector<int> Indexes(CKRMXDoc* doc, const std::vector<CContactMemZone*>& drawn)
{
    std::vector<int> out;
    for (CContactMemZone* s : drawn) {
        int i = 0;
        while (i < doc->GetContactMemZoneSize() && doc->m_pContactMemZoneArray->GetAt(i) != s)
            ++i;
        out.push_back(i);
    }
    return out;
}

std::vector<int> Range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

class PaintTest : public ViewTest {
protected:
    void Paint(krtest::NotingView* view)
    {
        RecordingDC dc;
        view->drawn.clear();
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
    }
};

TEST_F(PaintTest, ALongProgramPaintsOnlyTheStatementsInTheWindow)
{
    // 16384 statements of four steps: a program of 65536 steps.
    CKRMXMainDoc* doc = Program(std::vector<std::string>(16383, "[X0] ~ (Y0)"));
    auto* view = Show(doc, 1000, 450);
    Paint(view);
    EXPECT_EQ(Indexes(doc, view->drawn), Range(0, 9));

    // Dragging the thumb scrolls only once it is let go.
    view->OnVScroll(SB_THUMBTRACK, 45 * 100);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 0);
    view->OnVScroll(SB_THUMBPOSITION, 45 * 100);
    Paint(view);
    EXPECT_EQ(Indexes(doc, view->drawn), Range(100, 109));

    view->OnVScroll(SB_BOTTOM, 0);
    view->OnVScroll(SB_ENDSCROLL, 0);
    Paint(view);
    EXPECT_EQ(Indexes(doc, view->drawn), Range(16374, 16383));

    // The cursor sent to the end scrolls there as well.
    view->OnVScroll(SB_TOP, 0);
    view->m_CursorRow = 0;
    view->MoveCursor(3, 8000);
    Paint(view);
    const std::vector<int> shown = Indexes(doc, view->drawn);
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), 8000) != shown.end());
    EXPECT_LE(shown.size(), 11u);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 16384);
}

TEST_F(PaintTest, WithLineCommentsTheViewScrollsByWholeStatements)
{
    std::vector<std::string> rows(30, "[X0] ~ (Y0)");
    CKRMXMainDoc* doc = Program(rows);
    for (int i = 0; i < 30; i += 3)
        doc->m_pContactMemZoneArray->GetAt(i)->SetInlineComment(CString::FromUtf8("注释\r\n第二行"));
    m_app->m_LineComment = 1;
    auto* view = Show(doc, 1000, 450);
    Paint(view);
    ASSERT_EQ(view->m_CharHeight, 16);

    struct Step {
        UINT code;
        int firstLine;
    };
    // Down a line at a time, a page (the statement the window's bottom
    // cuts comes to the top), up a line, a page, to the top.
    const Step steps[] = {{SB_LINEDOWN, 1},  {SB_LINEDOWN, 2}, {SB_PAGEDOWN, 9}, {SB_LINEUP, 8},
                          {SB_PAGEDOWN, 15}, {SB_PAGEUP, 8},   {SB_TOP, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "code " << s.code);
        view->OnVScroll(s.code, 0);
        view->OnVScroll(SB_ENDSCROLL, 0);
        EXPECT_EQ(view->m_FirstLine, s.firstLine);
        // The window's top is always the top of a statement's comment block.
        EXPECT_EQ(view->GetScrollPos(SB_VERT), view->GetStatementsHeight(s.firstLine));
        Paint(view);
        ASSERT_FALSE(view->drawn.empty());
        EXPECT_EQ(Indexes(doc, view->drawn).front(), s.firstLine);
        EXPECT_LE(view->drawn.size(), 11u);
    }
    // The wheel moves one statement a notch, however far it turns.
    view->OnMouseWheel(0, -360, CPoint());
    EXPECT_EQ(view->m_FirstLine, 1);
    view->OnMouseWheel(0, 120, CPoint());
    EXPECT_EQ(view->m_FirstLine, 0);
}

// ---- printing ------------------------------------------------------------------------

// Two single rows, a block of two, one more row and END.
const std::vector<std::string> kBlocks = {
    "[X0] ~ (Y0)", "[X1] ~ (Y1)", "[X2] d[X3] ~ (Y2)", ". u[X4]", "[X5] ~ (Y3)",
};

std::vector<int> Rows(const CDWordArray& a)
{
    std::vector<int> out;
    for (DWORD v : a)
        out.push_back(static_cast<int>(v));
    return out;
}

TEST_F(PaintTest, PagesEndBeforeABlockThatDoesNotFit)
{
    auto* view = Show(Program(kBlocks));
    struct Case {
        int paperHeight;
        std::vector<int> first, last;
    };
    const Case cases[] = {
        // Three rows a page: the block moves to the second page whole.
        {180, {0, 2, 5}, {1, 4, 5}},
        // Paper for less than one row: still one row a page, never stuck.
        {50, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        // Everything on one page.
        {1000, {0}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paperHeight);
        RecordingDC paper(true, 1000, c.paperHeight);
        CPrintInfo info;
        view->OnBeginPrinting(&paper, &info);
        EXPECT_EQ(Rows(view->GetPageFirstRows()), c.first);
        EXPECT_EQ(Rows(view->GetPageLastRows()), c.last);
        EXPECT_EQ(info.GetMaxPage(), c.first.size());
        view->OnEndPrinting(&paper, &info);
    }
}

TEST_F(PaintTest, ATallBlockIsSplitWhereThePageEnds)
{
    auto* view = Show(Program({"[X0] d[X1] ~ (Y0)", ". b[X2]", ". b[X3]", ". u[X4]"}));
    RecordingDC paper(true, 1000, 180);
    CPrintInfo info;
    view->OnBeginPrinting(&paper, &info);
    EXPECT_EQ(Rows(view->GetPageFirstRows()), (std::vector<int>{0, 3}));
    EXPECT_EQ(Rows(view->GetPageLastRows()), (std::vector<int>{2, 4}));
}

TEST_F(PaintTest, NarrowPaperPrintsThePageColumnsWithTheirRailsAndNumbers)
{
    auto* view = Show(Program(kBlocks));
    struct Case {
        int paperWidth, remark;
        int across, columnsPerPage;
    };
    const Case cases[] = {
        {400, 0, 3, 6},   // 13 columns (band and ladder), 6 to a page
        {400, 1, 3, 6},   // the remark column as well
        {1000, 0, 1, 13}, // all on one page: as many columns as there are
        {30, 0, 13, 1},   // a column wider than the paper: one a page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paperWidth);
        m_app->m_DispRemark = c.remark;
        RecordingDC paper(true, c.paperWidth, 1000);
        CPrintInfo info;
        view->OnBeginPrinting(&paper, &info);
        EXPECT_EQ(view->GetPagesAcross(), c.across);
        EXPECT_EQ(view->GetColumnsPerPage(), c.columnsPerPage);
        EXPECT_EQ(info.GetMaxPage(), static_cast<UINT>(c.across));
        view->OnEndPrinting(&paper, &info);
    }

    // Three page columns: the left rail on the first, the right rail after
    // the one column printed on the last, no rail on the middle one.
    m_app->m_DispRemark = 0;
    RecordingDC paper(true, 400, 1000);
    CPrintInfo info;
    view->OnBeginPrinting(&paper, &info);
    EXPECT_EQ(view->m_PrintLayout, 1);
    const std::string rails = std::to_string(view->GetRowsPerPage() * 45);
    const std::string left = "LineTo 65,0 -> 65," + rails;
    for (UINT page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        paper.ClearCalls();
        info.m_nCurPage = page;
        view->OnPrepareDC(&paper, &info);
        view->OnDraw(&paper);
        const std::string text = paper.Text();
        EXPECT_EQ(text.find(left) != std::string::npos, page != 2);
        EXPECT_EQ(text.find("LineTo 845,0"), std::string::npos);
        EXPECT_NE(text.find("\"- " + std::to_string(page) + " -\""), std::string::npos);
    }
    view->OnEndPrinting(&paper, &info);
    EXPECT_EQ(view->m_PrintLayout, 0);
}

TEST_F(PaintTest, PrintingAsksToConvertAModifiedProgramAndReportsOutputThatFailed)
{
    CKRMXMainDoc* doc = Program(kBlocks);
    auto* view = Show(doc);
    ASSERT_TRUE(view->OnCommand(ID_FILE_PRINT));
    EXPECT_EQ(m_window.jobs, (std::vector<bool>{false}));
    EXPECT_EQ(m_boxes.Count(), 0u);

    // The output could not be made (no printer, a file that cannot be
    // written): said once.
    m_window.printFails = true;
    m_boxes.Expect(IDOK);
    view->OnFilePrint();
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().stringId, static_cast<UINT>(CKRMXMainView::kNoPrinterMessage));
    EXPECT_EQ(m_window.jobs.size(), 2u);
    m_window.jobs.pop_back();

    m_window.printFails = false;
    view->m_ViewMode = 1;
    CCmdUI preview(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(view->OnUpdateCommand(preview));
    EXPECT_FALSE(preview.IsEnabled());
    view->OnFilePrintPreview();
    EXPECT_EQ(m_window.jobs.size(), 1u);
    CCmdUI print(ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(view->OnUpdateCommand(print));
    EXPECT_TRUE(print.IsEnabled());
    view->m_ViewMode = 0;
    view->m_SelectActive = 1;
    view->OnFilePrintPreview();
    EXPECT_EQ(m_window.jobs, (std::vector<bool>{false, true}));
    EXPECT_EQ(view->m_SelectActive, 0);
}

// ---- life -------------------------------------------------------------------------------

TEST_F(ViewTest, TheFontHasTheSameSizeOnFirstShowAndOnActivationAtAnyResolution)
{
    CKRMXMainDoc* doc = Program({});
    for (int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        m_window.dpi = dpi;
        m_app->m_FontSize = 9;
        auto* view = Show(doc);
        view->OnInitialUpdate();
        LOGFONT font{};
        ASSERT_NE(view->GetViewFont().GetLogFont(&font), 0);
        EXPECT_EQ(font.lfHeight, 9 * dpi / 72);
        view->OnActivateView(TRUE, view, nullptr);
        view->GetViewFont().GetLogFont(&font);
        EXPECT_EQ(font.lfHeight, 9 * dpi / 72);
        m_app->m_FontSize = 12;
        view->OnActivateView(TRUE, view, nullptr);
        view->GetViewFont().GetLogFont(&font);
        EXPECT_EQ(font.lfHeight, 12 * dpi / 72);
    }
}

TEST_F(ViewTest, TheMonitorTimerTicksWhileTheViewMonitorsUntilTheProgramCloses)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)"});
    auto* view = Show(doc);
    m_window.activeChild = false;
    view->OnInitialUpdate();
    EXPECT_EQ(m_window.maximized, 1);
    ASSERT_TRUE(kr::IsTimerSet(view, CKRMXMainView::kMonitorTimer));

    kr::FireTimer(view, CKRMXMainView::kMonitorTimer);
    EXPECT_EQ(view->ticks, 0);
    // The editor's monitor start puts the view into monitor mode.
    view->m_ViewMode = 1;
    kr::FireTimer(view, CKRMXMainView::kMonitorTimer);
    kr::FireTimer(view, CKRMXMainView::kMonitorTimer);
    EXPECT_EQ(view->ticks, 2);
    // Escape paused it; the next scroll lets it go on.
    view->m_MonitorPause = 1;
    kr::FireTimer(view, CKRMXMainView::kMonitorTimer);
    EXPECT_EQ(view->ticks, 2);
    view->OnVScroll(SB_LINEDOWN, 0);
    kr::FireTimer(view, CKRMXMainView::kMonitorTimer);
    EXPECT_EQ(view->ticks, 3);
    // The tick reads the modifier keys: Shift+Ctrl+F4 does nothing while monitoring.
    m_window.keys = KEY_SHIFT | KEY_CTRL;
    kr::FireTimer(view, CKRMXMainView::kMonitorTimer);
    EXPECT_TRUE(view->IsKeyDropped(VK_F4, false));
    EXPECT_FALSE(view->IsKeyDropped(VK_RETURN, false));
    view->m_ViewMode = 0;
    EXPECT_FALSE(view->IsKeyDropped(VK_F4, false));
    kr::FireTimer(view, CKRMXMainView::kMonitorTimer);
    EXPECT_EQ(view->ticks, 4);

    // Closing the program ends the timer and closes the window.
    doc->OnCloseDocument();
    EXPECT_FALSE(kr::IsTimerSet(view, CKRMXMainView::kMonitorTimer));
    EXPECT_EQ(m_window.closed, 1);
    m_views.clear();
}

TEST_F(ViewTest, ATickTheEditorFailsEndsMonitoringWithItsMessage)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)"});
    auto* view = Show(doc);
    view->editorTicks = true;
    view->OnInitialUpdate();
    // A link that cannot be opened.
    const char* comm = "Software\\KR\\KRPLC\\CustomDLL\\Zo";
    WriteRegString(HKEY_CURRENT_USER, comm, "CommType", "2");
    WriteRegString(HKEY_CURRENT_USER, comm, "IPAddr", "not an address");
    Coupler()->MonitorOn(view, 1);
    ASSERT_EQ(view->GetViewMode(), 1);
    ASSERT_EQ(m_app->m_MultiMonitor.GetSizeMultiMonitorView(), 1);

    m_boxes.Expect(IDOK);
    kr::FireTimer(view, CKRMXMainView::kMonitorTimer);
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(m_app->m_MultiMonitor.GetSizeMultiMonitorView(), 0);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    // The open failure's own text, with the application's names in it.
    CString expected;
    expected.Format(Coupler()->LoadMessageString(static_cast<UINT>(Coupler()->GetCommOpenError(-1))).GetString(),
                    m_app->GetAppName().GetString(), m_app->GetAppSubName().GetString());
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(m_boxes.Last().text, expected.ToUtf8());

    // Monitoring is over: later ticks ask nothing and say nothing.
    kr::FireTimer(view, CKRMXMainView::kMonitorTimer);
    EXPECT_EQ(view->ticks, 1);
    EXPECT_EQ(m_boxes.Count(), 1u);
}

TEST_F(ViewTest, MonitoringViewsOfOneProgramGetDifferentFrameNumbers)
{
    CKRMXMainDoc* doc = Program({});
    auto* first = Show(doc);
    auto* second = Show(doc);
    auto* third = Show(doc);
    first->m_ViewMode = second->m_ViewMode = 1;
    EXPECT_EQ(first->GetMonitorFrameNo(), 0);
    EXPECT_EQ(second->GetMonitorFrameNo(), 1);
    EXPECT_EQ(first->GetMonitorFrameNo(), 0);
    first->m_ViewMode = 0;
    first->ResetMonitorFrameNo();
    third->m_ViewMode = 1;
    EXPECT_EQ(third->GetMonitorFrameNo(), 0);
}

TEST_F(ViewTest, DeletingAStatementGivesBackEveryCalculationNumberInIt)
{
    // A short row: the calculation cell sits in the second column.
    CKRMXMainDoc* doc = Program({"[X0] @OutBox:CALC . . . . . . . . . .", "[X1] ~ (Y1)"});
    doc->m_pContactMemZoneArray->GetAt(0)->GetAt(1)->SetSubString("7");
    doc->SetCalcFlag(7, 1);
    auto* view = Show(doc);
    view->m_CursorRow = 0;
    view->DeleteStatements(1);
    EXPECT_EQ(doc->m_CalcFlags[7], 0);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 2);
    EXPECT_EQ(doc->m_pContactMemZoneArray->GetAt(0)->GetAt(0)->GetOperand(), "X1");

    view->InsertStatements(2);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 4);
    EXPECT_GE(m_window.wholeRepaints, 2);
}

} // namespace

} // namespace ladder_view_paint_test
