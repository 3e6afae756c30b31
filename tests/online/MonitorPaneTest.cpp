// The monitor pane beside a ladder view that monitors the simulated
// controller: the view's timer ticks read the controller, and the pane's
// values follow the program as it runs.
#include <QMainWindow>

#include "../KRP/View/ViewFixture.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KRP/Panes/MonitorView.h"
#include "OnlineFixture.h"

namespace krtest::monitor_pane_test {
namespace {

// The application whose main window holds the monitor pane and whose
// active view is the test's.
class PaneApp : public OnlineApp {
public:
    // Hands back whatever the test last stored in document, which is null until the test sets it.
    CDocument* GetActiveDocument() override { return document; }
    // Counts the call before looking at the pane, so refreshes rises even while no pane is set.
    // The null check covers calls that come before the test has built its pane or after it has let
    // it go.
    void UpdateMonitorGrid() override
    {
        ++refreshes;
        if (pane)
            pane->MonitorGridUpdateData();
    }

    // Borrowed pointers: the objects belong to the test body, which resets them to null before its
    // locals are destroyed.
    CDocument* document = nullptr;
    CMonitorView* pane = nullptr;
    int refreshes = 0;
};

class MonitorPaneOnline : public OnlineTest {
protected:
    std::unique_ptr<DocumentApp> MakeApp() override { return std::make_unique<PaneApp>(); }
    // The cast holds because MakeApp above creates a PaneApp.
    PaneApp& App() { return static_cast<PaneApp&>(*m_app); }

    // The program converted, saved and downloaded as the only one of the
    // project; the controller left in STOP.
    void Download(CKRMXMainDoc* doc, CKRMXView* view)
    {
        // Conversion comes before saving and saving before the transfer, so the saved program is
        // the converted one. A failed ASSERT leaves this helper alone, not the calling test, which
        // then runs on.
        TaskInfo task;
        task.ProgID = 1;
        task.ProgName = doc->GetTitle();
        task.ExecuteOrder = 1;
        task.ProgType = 1;
        task.CycTime = 20;
        m_app->m_TaskList.push_back(task);
        ASSERT_EQ(Coupler()->ConvertLadder(view), 0);
        ASSERT_EQ(doc->OnFileSave(), 1);
        CDownloadSelProgDlg select(nullptr, m_app.get());
        select.OnInitDialog();
        // Row 0 is the single task pushed above.
        select.SetChecked(0, true);
        select.OnOK();
        ASSERT_EQ(select.result(), QDialog::Accepted);
        ASSERT_EQ(Coupler()->Download(view, doc, nullptr), 0);
    }
};

TEST_F(MonitorPaneOnline, ThePaneShowsTheValuesOfTheRunningProgram)
{
    const CString data = OpenEmptyProject();
    const CString comments = kr::JoinPath(data, CProjectContainer::kCommentFile);
    ASSERT_NE(Coupler()->CreateCommentFile(comments), 0);
    ASSERT_EQ(m_app->OpenDaoDatabase(comments), 1);
    m_app->SetPlcModel(103);
    CKRMXMainDoc* doc = AddProgram(data, "MAIN1", {"[X0] ~ (T0 K50)", "[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    FakeLadderWindow window;
    NotingView view(doc);
    view.SetWindow(&window);
    view.OnSize(0, 1000, 450);
    view.editorTicks = true;
    view.OnInitialUpdate();
    App().activeView = &view;
    App().document = doc;
    Download(doc, &view);
    ASSERT_EQ(m_boxes.Count(), 0u);
    // The run mode is set after the download, which left the controller stopped.
    sim.SetRunMode(1);
    sim.SetScanTime(100); // one count of the 100 ms timer per scan

    QMainWindow frame;
    frame.resize(1000, 260);
    // The dock widget becomes a child of frame, which deletes it. As frame is declared after view,
    // it goes first, and the pane with it.
    auto* pane = new CMonitorView(&frame, m_app.get());
    pane->Create(0, &frame, 980, 220, 203);
    frame.addDockWidget(Qt::BottomDockWidgetArea, pane);
    frame.show();
    QApplication::processEvents();
    App().pane = pane;
    CMonitorGridCtrl& grid = pane->MonitorGrid();

    Coupler()->MonitorOn(&view, 1);
    ASSERT_EQ(view.GetViewMode(), 1);
    // Each edit with Item -1 adds a row, so the rows stand in the order of this list: 0 is X0, 1
    // is Y0, 2 is T0 and 3 is D0.
    for (const char* name : {"X0", "Y0", "T0", "D0"}) {
        CGridEdit edit;
        edit.Item = -1;
        edit.HasText = true;
        edit.Text = name;
        grid.OnEndlabeledit(edit);
    }
    ASSERT_EQ(grid.GetItemCount(), 4);
    auto values = [&] {
        std::vector<std::string> v;
        for (int row = 0; row < grid.GetItemCount(); ++row)
            v.push_back(grid.GetItemText(row, CMonitorGridCtrl::ColValue).Std());
        return v;
    };

    kr::FireTimer(&view, CKRMXMainView::kMonitorTimer);
    const std::vector<std::string> still = values();
    // Both rungs hang on X0, so this one bit switches Y0 on and lets T0 count. The program does
    // not touch D0, which keeps the word set next.
    ASSERT_EQ(Coupler()->GetCustomDLL()->OperandBitWrite(Coupler(), &m_app->m_DownloadInfo, "X0", 1, 1), 0);
    sim.SetWord(3268, 1234); // D0
    sim.Scan(3);
    // Taken right before the tick, so a higher count afterwards must come from that tick.
    const int refreshes = App().refreshes;
    kr::FireTimer(&view, CKRMXMainView::kMonitorTimer);
    EXPECT_GT(App().refreshes, refreshes);
    const std::vector<std::string> running = values();
    EXPECT_NE(running[0], still[0]);
    EXPECT_NE(running[1], still[1]);
    EXPECT_EQ(running[2], "3");
    EXPECT_EQ(running[3], "1234");

    // Only the timer goes on.
    sim.Scan(4);
    kr::FireTimer(&view, CKRMXMainView::kMonitorTimer);
    const std::vector<std::string> later = values();
    EXPECT_EQ(later[0], running[0]);
    EXPECT_EQ(later[1], running[1]);
    // Three scans and four more make 7, still below the preset of 50.
    EXPECT_EQ(later[2], "7");
    EXPECT_EQ(later[3], "1234");
    EXPECT_EQ(m_boxes.Count(), 0u);

    grid.SetSelectedItem(2);
    KeepPicture(pane, "monitor-pane-running.png");
    Coupler()->MonitorOff(&view, 0);
    // The app outlives this function's locals, so its pointers to them are cleared here.
    App().pane = nullptr;
    App().activeView = nullptr;
    App().document = nullptr;
}

} // namespace
} // namespace krtest::monitor_pane_test
