// The editor monitoring a program the simulated controller runs: the cells
// that changed light up and repaint, nothing else does; the controller's
// state comes with every reading.
#include <functional>

#include "FakeClock.h"
#include "MonitorFixture.h"
#include "QtTestApp.h"

namespace krtest::sim_monitor_test {
namespace {

class Monitoring : public MonitorTest {
protected:
    // The repainted rectangles since the last call, in document cells
    // (column, row) of their top-left corners.
    std::vector<std::pair<int, int>> Repainted()
    {
        std::vector<std::pair<int, int>> cells;
        for (const MonitorView::Repaint& r : view.rects) {
            EXPECT_FALSE(r.erase);
            cells.push_back({r.rect.left / 65, r.rect.top / 45});
        }
        view.rects.clear();
        return cells;
    }
};

TEST_F(Monitoring, AProgramDownloadedAndRunLightsTheCellsThatChangedAndOnlyThose)
{
    SetLadder({"[X0] ~ (Y0)", "[X1] ~ (Y1)"});
    Download();
    ASSERT_EQ(coupler->QueryMonitor(&view), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    coupler->MonitorOn(&view, 1);
    ASSERT_EQ(view.m_MonitorCells.GetSize(), 4);
    EXPECT_EQ(view.entryFlag, 1);

    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(view.entryFlag, 0);
    EXPECT_EQ(app.statusIndicator, 59145);
    EXPECT_EQ(app.statusText, "RUN");
    EXPECT_TRUE(Repainted().empty()); // all off, as before
    // X0 and X1 share their 16-bit group, Y0 and Y1 theirs.
    EXPECT_EQ(sim.MonitorFrame(0).size(), 2u);

    CCustomDLL* binding = coupler->GetCustomDLL();
    ASSERT_EQ(binding->OperandBitWrite(coupler, &app.m_DownloadInfo, "X0", 1, 1), 0);
    sim.Scan(3);
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(Cell("X0", SymbolContact)->GetMonitorValue(), 1u);
    EXPECT_EQ(Cell("Y0", SymbolOut)->GetMonitorValue(), 1u);
    EXPECT_EQ(Cell("Y1", SymbolOut)->GetMonitorValue(), 0u);
    const std::vector<std::pair<int, int>> lit = {{0, 0}, {5, 0}};
    EXPECT_EQ(Repainted(), lit);

    // Nothing changed: nothing is drawn again.
    sim.Scan(2);
    ASSERT_EQ(Tick(), 0);
    EXPECT_TRUE(Repainted().empty());

    ASSERT_EQ(binding->OperandBitWrite(coupler, &app.m_DownloadInfo, "X0", 0, 1), 0); // value 0, one bit
    sim.Scan();
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(Cell("Y0", SymbolOut)->GetMonitorValue(), 0u);
    EXPECT_EQ(Repainted(), lit);

    sim.SetRunMode(0);
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(app.statusText, "STOP");
    sim.SetRunMode(2);
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(app.statusText, "DEBUG-RUN");
}

TEST_F(Monitoring, ATimerOfTheEditorsCodeShowsItsValueRising)
{
    SetLadder({"[X0] ~ (T0 K100)"});
    Download();
    sim.SetScanTime(100); // one count of the 100 ms timer per scan
    coupler->MonitorOn(&view, 1);
    ASSERT_EQ(Tick(), 0);
    ASSERT_EQ(coupler->GetCustomDLL()->OperandBitWrite(coupler, &app.m_DownloadInfo, "X0", 1, 1), 0);
    sim.Scan(3);
    ASSERT_EQ(Tick(), 0);
    CContact* timer = Cell("T0", SymbolOut);
    EXPECT_EQ(timer->GetMonitorValue(), 1u); // the coil is driven
    EXPECT_EQ(timer->GetMonitorCount(), 3u);
    Repainted();
    // Only the timer's value changes now: only its cell is drawn again.
    sim.Scan(4);
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(timer->GetMonitorCount(), 7u);
    EXPECT_EQ(timer->GetOldMonitorCount(), 3u);
    const std::vector<std::pair<int, int>> counting = {{5, 0}};
    EXPECT_EQ(Repainted(), counting);
}

TEST_F(Monitoring, AChangedProgramIsFoundBeforeMonitoringStarts)
{
    SetLadder({"[X0] ~ (Y0)"});
    Download();
    ASSERT_EQ(coupler->QueryMonitor(&view), 0); // verify after the download

    // The program was edited and converted, but not downloaded: what is
    // compared is the code of its statements, not the block last packaged.
    const CByteArray downloaded = Code();
    CContactMemZone* first = doc.m_pContactMemZoneArray->GetAt(0);
    first->GetAt(0)->SetOperand("X1");
    first->SetModified(1);
    boxes.AllowUnscripted();
    ASSERT_EQ(coupler->ConvertLadder(&view), 0);
    boxes.AllowUnscripted(false);
    boxes.Clear();
    ASSERT_FALSE(Code() == downloaded);
    blocks["MAIN1"] = downloaded;
    boxes.Expect(IDOK);
    EXPECT_EQ(coupler->QueryMonitor(&view), 2);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, 1214u);
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));

    // A program the project does not list is monitored without a check;
    // a project without its identity is not.
    boxes.Clear();
    doc.SetTitle("OTHER");
    EXPECT_EQ(coupler->QueryMonitor(&view), 0);
    app.m_DownloadInfo.ProjectIdentity = "KR";
    boxes.Expect(IDOK);
    EXPECT_EQ(coupler->QueryMonitor(&view), -1);
    EXPECT_EQ(boxes.Last().stringId, 4105u);
    app.m_DownloadInfo.ProjectIdentity = "KR_";
    EXPECT_EQ(coupler->QueryMonitor(&view), 0);
}

TEST_F(Monitoring, AControllerThatFallsSilentEndsMonitoringWithItsMessage)
{
    FakeClock clock;
    Watch(clock);
    SetLadder({"[X0] ~ (Y0)"});
    Download();
    coupler->MonitorOn(&view, 1);
    ASSERT_EQ(Tick(), 0);

    sim.InjectFault({krsim::FaultKind::Silence}, -1);
    EXPECT_EQ(Tick(), 1210);
    EXPECT_EQ(view.m_ViewMode, 0);
    EXPECT_EQ(app.m_MultiMonitor.GetSizeMultiMonitorView(), 0);
    EXPECT_EQ(app.m_MultiMonitor.GetSizeMultiMonitorFranmeCContact(0), 0);
    EXPECT_EQ(view.m_MonitorCells.GetSize(), 0);
}

TEST_F(Monitoring, ADamagedReplyIsDroppedAndCountedNeverShown)
{
    SetLadder({"[X0] ~ (Y0)"});
    Download();
    coupler->MonitorOn(&view, 1);
    ASSERT_EQ(Tick(), 0);
    ASSERT_EQ(coupler->GetCustomDLL()->OperandBitWrite(coupler, &app.m_DownloadInfo, "X0", 1, 1), 0);
    sim.Scan();

    for (int round = 1; round <= 2; ++round) {
        sim.InjectFault({krsim::FaultKind::BadSum, 0, 7});
        EXPECT_EQ(Tick(), 0);
        EXPECT_EQ(coupler->GetDroppedReplies(), round);
        EXPECT_EQ(Cell("Y0", SymbolOut)->GetMonitorValue(), 0u);
        EXPECT_EQ(view.m_ViewMode, 1);
    }
    // The next reading is whole again.
    EXPECT_EQ(Tick(), 0);
    EXPECT_EQ(Cell("Y0", SymbolOut)->GetMonitorValue(), 1u);
}

TEST_F(Monitoring, ALinkThatDoesNotOpenEndsMonitoringWithTheOpenMessage)
{
    SetLadder({"[X0] ~ (Y0)"});
    coupler->MonitorOn(&view, 1);
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr", "not an address");
    coupler->GetCustomDLL()->DeviceClose(coupler);
    const int result = Tick();
    EXPECT_NE(result, 0);
    EXPECT_EQ(result, coupler->GetCommOpenError(-1));
    EXPECT_EQ(view.m_ViewMode, 0);
}

TEST_F(Monitoring, RunControlSaysWhenTheLinkDoesNotOpen)
{
    // A serial port that is not there.
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "1");
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "Port", "9");
    const std::pair<const char*, std::function<int()>> operations[] = {
        {"status", [&] { return coupler->GetPlcStatus(); }},
        {"run", [&] { return coupler->ChangePlcStatus(1); }},
        {"reset", [&] { return coupler->RemoteReset(); }},
    };
    for (const auto& [name, operation] : operations) {
        boxes.Clear();
        boxes.Expect(IDOK);
        EXPECT_NE(operation(), 0) << name;
        ASSERT_EQ(boxes.Count(), 1u) << name;
        EXPECT_EQ(boxes.Last().stringId, 1210u) << name;
        EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP)) << name;
    }
    EXPECT_EQ(sim.Resets(), 0);

    // With the link there, they do their work and say nothing.
    boxes.Clear();
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "2");
    EXPECT_EQ(coupler->ChangePlcStatus(1), 0);
    EXPECT_EQ(coupler->GetPlcStatus(), 1);
    EXPECT_EQ(coupler->RemoteReset(), 0);
    EXPECT_EQ(sim.Resets(), 1);
    EXPECT_EQ(boxes.Count(), 0u);
}

// A view of its own document, to fill the multi-monitor manager.
struct OtherView {
    OtherView() : doc(nullptr), view(&doc) { }
    TestDoc doc;
    MonitorView view;
};

TEST_F(MonitorTest, StartingChecksTheLimitBeforeTheViewThenTheProgram)
{
    FakeClock clock;
    Watch(clock);
    EnsureQtApplication();
    SetLadder({"[X0] ~ (Y0)"});
    Download();
    CMultiMonitorManage& manager = app.m_MultiMonitor;
    std::vector<std::unique_ptr<OtherView>> others(31);
    for (auto& o : others) {
        o = std::make_unique<OtherView>();
        manager.AddMonitorView(&o->view);
    }

    // 31 others: this one may start; it is checked against the controller.
    sim.ClearRequests();
    ASSERT_EQ(coupler->StartMonitor(&view, 1), 0);
    EXPECT_FALSE(sim.Requests().empty());
    EXPECT_EQ(view.m_ViewMode, 1);
    ASSERT_NE(view.m_pMonitorStatus, nullptr);
    CMonitorStatusPane* pane = view.m_pMonitorStatus;

    // 32 views, this one among them: "too many" comes first, and nothing is
    // asked of the controller.
    sim.ClearRequests();
    boxes.Expect(IDOK);
    EXPECT_EQ(coupler->StartMonitor(&view, 1), 100);
    EXPECT_EQ(boxes.Last().stringId, 1217u);
    EXPECT_TRUE(sim.Requests().empty());
    manager.RemoveMonitorView(&others[0]->view);
    boxes.Clear();
    EXPECT_EQ(coupler->StartMonitor(&view, 1), 101);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(sim.Requests().empty());

    // A later start shows the same pane again.
    coupler->MonitorOff(&view, 0);
    ASSERT_EQ(coupler->StartMonitor(&view, 0), 0);
    EXPECT_EQ(view.m_pMonitorStatus, pane);
    for (auto& o : others)
        manager.RemoveMonitorView(&o->view);
}

} // namespace
} // namespace krtest::sim_monitor_test
