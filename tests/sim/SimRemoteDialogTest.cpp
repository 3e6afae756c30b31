// The remote run-control dialog against the simulated controller: RUN after
// clearing the break points, STOP, reset, nothing without a choice, and
// closed by the end of monitoring.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "KREditor/Dialogs/RemoteDialog.h"
#include "MonitorFixture.h"
#include "QtTestApp.h"

namespace krtest::sim_remote_dialog_test {
namespace {

// Each test starts with a stopped controller, a downloaded one-rung ladder and a debug table of
// two steps. A command that clears the break points therefore shows as a StepCount of 0, and one
// that leaves them alone as 2.
class RemoteDialog : public MonitorTest {
protected:
    RemoteDialog() { dialog.Attach(coupler); }
    void SetUp() override
    {
        SetLadder({"[X0] ~ (Y0)"});
        Download();
        sim.SetRunMode(0);
        krsim::SimDebugTable table;
        table.StepCount = 2;
        table.Steps[0] = 4;
        table.Steps[1] = 8;
        sim.SetDebugTable(table);
    }
    // Document types of the requests since the last call.
    std::vector<DWORD> Sent()
    {
        // Every call also empties the simulator's request log, so a call whose result is dropped
        // marks the point from which the next one counts.
        std::vector<DWORD> types;
        for (const CByteArray& r : sim.Requests())
            types.push_back(TypeOf(kr::DocDecode(r).get()));
        sim.ClearRequests();
        return types;
    }
    static bool Has(const std::vector<DWORD>& types, DWORD type)
    {
        return std::find(types.begin(), types.end(), type) != types.end();
    }
    // Members are initialised in declaration order, so this one must stay above the dialog: Qt
    // widgets need an application object before they are built.
    bool qt = (EnsureQtApplication(), true);
    CRemoteDialog dialog{&view};
};

TEST_F(RemoteDialog, RunClearsTheBreakPointsFirstAndTheStateFollowsEachCommand)
{
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.StateText()->text(), "STOP");
    EXPECT_EQ(dialog.CheckedChoice(), CRemoteDialog::IDC_RUN);
    EXPECT_TRUE(dialog.IsRefreshing());
    // Drops what opening the dialog sent, so that the search below sees the command's own
    // requests.
    Sent();

    boxes.Expect(IDYES);
    dialog.OnCmdExecute();
    EXPECT_EQ(boxes.Last().stringId, 1405u);
    EXPECT_EQ(sim.RunMode(), 1u);
    EXPECT_EQ(sim.DebugTable().StepCount, 0);
    const std::vector<DWORD> types = Sent();
    const auto write = std::find(types.begin(), types.end(), 11u);
    const auto run = std::find(types.begin(), types.end(), 16u);
    // Both must be found before they are compared: a missing run request would leave its iterator
    // at end(), and the order check would pass without any run.
    ASSERT_NE(write, types.end());
    ASSERT_NE(run, types.end());
    EXPECT_LT(write, run) << "the break points go before the controller runs";
    EXPECT_EQ(dialog.StateText()->text(), "RUN") << "shown at once, not at the next refresh";

    dialog.Choose(CRemoteDialog::IDC_STOP);
    boxes.Expect(IDYES);
    dialog.OnCmdExecute();
    EXPECT_EQ(sim.RunMode(), 0u);
    EXPECT_EQ(dialog.StateText()->text(), "STOP");

    dialog.Choose(CRemoteDialog::IDC_RESET);
    boxes.Expect(IDYES);
    dialog.OnCmdExecute();
    EXPECT_EQ(sim.Resets(), 1);
    EXPECT_FALSE(dialog.Ended());
}

TEST_F(RemoteDialog, NothingIsSentWithoutAChoiceAYesOrASupportedMode)
{
    ASSERT_TRUE(dialog.OnInitDialog());
    struct Case {
        const char* name;
        int choice;
        int answer;
        UINT lastMessage;
    };
    // The question 1405 comes up even with no choice made, since it is the only box in that case.
    // Pause is confirmed first and turned down afterwards with 1682, so it needs a second answer.
    const Case cases[] = {
        {"no choice", 0, IDYES, 1405},
        {"answered No", CRemoteDialog::IDC_RESET, IDNO, 1405},
        {"pause", CRemoteDialog::IDC_PAUSE, IDYES, 1682},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.Choose(c.choice);
        Sent();
        boxes.Clear();
        boxes.Expect(c.answer);
        if (c.lastMessage != 1405)
            boxes.Expect(IDOK);
        dialog.OnCmdExecute();
        EXPECT_EQ(boxes.Last().stringId, c.lastMessage);
        const std::vector<DWORD> types = Sent();
        EXPECT_FALSE(Has(types, 16) || Has(types, 17) || Has(types, 11));
        EXPECT_EQ(sim.Resets(), 0);
        // Still the two steps from SetUp: the break points are not cleared ahead of a command that
        // is then not sent.
        EXPECT_EQ(sim.DebugTable().StepCount, 2);
    }
}

TEST_F(RemoteDialog, AMonitoringViewCannotBeResetAndTheEndOfMonitoringClosesTheDialog)
{
    ASSERT_EQ(coupler->QueryMonitor(&view), 0);
    coupler->MonitorOn(&view, 1);
    view.m_ViewMode = 1;
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_FALSE(dialog.Radio(CRemoteDialog::IDC_RESET)->isEnabled());
    EXPECT_TRUE(dialog.Radio(CRemoteDialog::IDC_STOP)->isEnabled());

    // The coupler has to know the open dialog, because MonitorOff ends it through this pointer and
    // then resets the pointer to null.
    coupler->SetOpenDialog(&dialog);
    coupler->MonitorOff(&view, 0);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_FALSE(dialog.IsRefreshing());
    EXPECT_EQ(coupler->GetOpenDialog(), nullptr);
}

TEST_F(RemoteDialog, AControllerThatStopsAnsweringEndsTheDialogAtTheNextRefresh)
{
    ASSERT_TRUE(dialog.OnInitDialog());
    // The fault is set only after the dialog has opened, so the opening succeeds and the refresh
    // is the first to meet it.
    sim.InjectFault(krsim::Fault{krsim::FaultKind::Refuse, 4, 14}, -1);
    boxes.Expect(IDOK);
    // The timer handler is called directly, so the test needs neither an event loop nor a wait.
    dialog.OnTimer(CRemoteDialog::kTimerId);
    EXPECT_EQ(boxes.Last().stringId, 1210u);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_FALSE(dialog.IsRefreshing());
    sim.ClearFaults();
}

} // namespace
} // namespace krtest::sim_remote_dialog_test
