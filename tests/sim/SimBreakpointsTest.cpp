// Break points set from the ladder view into the controller's debug table,
// a break in debug run shown at its statement, single steps, and the edge
// trigger of the monitor.
#include "Interface/DebugInfo.h"
#include "Interface/KeyCodes.h"
#include "MonitorFixture.h"

namespace krtest::sim_breakpoints_test {
namespace {

using krsim::Fault;
using krsim::FaultKind;

class Breakpoints : public MonitorTest {
protected:
    void SetUp() override
    {
        SetLadder({"[X0] ~ (Y0)", "[X1] ~ (Y1)", "[X2] ~ (Y2)"});
        Download();
        sim.SetRunMode(2);
    }
    int StepOf(int row) { return doc.m_pContactMemZoneArray->GetAt(row)->GetStep(); }
    int Toggle(int row)
    {
        view.m_CursorRow = row;
        return coupler->SetBreakPoint(&view);
    }
    std::vector<int32_t> Held()
    {
        const krsim::SimDebugTable t = sim.DebugTable();
        return std::vector<int32_t>(t.Steps.begin(), t.Steps.begin() + t.StepCount);
    }
    std::vector<int> Marked()
    {
        std::vector<int> rows;
        for (int r = 0; r < doc.m_pContactMemZoneArray->GetSize(); ++r)
            if (doc.m_pContactMemZoneArray->GetAt(r)->IsBreakPoint())
                rows.push_back(r);
        return rows;
    }
};

TEST_F(Breakpoints, TogglingKeepsTheStepsInOrderAndMarksTheirStatements)
{
    ASSERT_LT(StepOf(0), StepOf(1));
    ASSERT_LT(StepOf(1), StepOf(2));
    EXPECT_EQ(Toggle(2), 0);
    EXPECT_EQ(Toggle(0), 0);
    EXPECT_EQ(Toggle(1), 0); // between the two
    EXPECT_EQ(Held(), (std::vector<int32_t>{StepOf(0), StepOf(1), StepOf(2)}));
    EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Toggle(1), 0); // set already: taken out
    EXPECT_EQ(Held(), (std::vector<int32_t>{StepOf(0), StepOf(2)}));
    EXPECT_EQ(Marked(), (std::vector<int>{0, 2}));
    EXPECT_GT(view.wholeRepaints, 0);
    EXPECT_EQ(boxes.Count(), 0u);

    // -1 reads and marks only; a step the program does not hold does not
    // keep the later ones unmarked.
    krsim::SimDebugTable table;
    table.StepCount = 2;
    table.Steps[0] = StepOf(1) + 1;
    table.Steps[1] = StepOf(2);
    sim.SetDebugTable(table);
    sim.ClearRequests();
    EXPECT_EQ(coupler->ChangeStepBreak(&view, -1), 0);
    EXPECT_EQ(Marked(), (std::vector<int>{2}));
    EXPECT_EQ(sim.DebugTable().StepCount, 2);

    EXPECT_EQ(coupler->ChangeStepBreak(&view, -2), 0);
    EXPECT_TRUE(Held().empty());
    EXPECT_TRUE(Marked().empty());
}

TEST_F(Breakpoints, EachFailureShowsItsOwnMessageAndLeavesTheTableAsItWas)
{
    struct Case {
        const char* name;
        int fill;        // break steps held before
        DWORD mode;      // run mode of the controller
        DWORD faultType; // a request type refused; 0 none
        UINT message;
    };
    const Case cases[] = {
        {"the 17th break point", 16, 2, 0, 1213},
        {"a running controller", 1, 1, 0, 1221},
        {"the table not readable", 1, 2, 9, 1210},
        {"the table not written", 1, 2, 11, 1210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        krsim::SimDebugTable table;
        table.StepCount = c.fill;
        for (int i = 0; i < c.fill; ++i)
            table.Steps[static_cast<size_t>(i)] = 1000 + i;
        sim.SetDebugTable(table);
        sim.SetRunMode(c.mode);
        if (c.faultType)
            sim.InjectFault(Fault{FaultKind::Refuse, 4, c.faultType});
        boxes.Clear();
        boxes.Expect(IDOK);
        EXPECT_EQ(Toggle(0), static_cast<int>(c.message));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().stringId, c.message);
        EXPECT_EQ(sim.DebugTable().StepCount, c.fill);
        sim.ClearFaults();
    }
}

TEST_F(Breakpoints, ABreakInDebugRunShowsItsStatementAndStepsGoOnFromThere)
{
    ASSERT_EQ(Toggle(1), 0);
    ASSERT_EQ(coupler->QueryMonitor(&view), 0);
    coupler->MonitorOn(&view, 1);
    view.m_ViewMode = 1;
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(coupler->GetBreakStep(&view), -1) << "running: no break";

    sim.Scan(3);
    view.rects.clear();
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(coupler->GetPlcErrorCode(), 1000);
    EXPECT_EQ(coupler->GetBreakStep(&view), StepOf(1));
    // The step column is drawn again to show where the program stands.
    ASSERT_FALSE(view.rects.empty());
    EXPECT_EQ(view.rects.back().rect.left, 0);

    // One instruction: still inside the statement; the next one reaches
    // the statement after it.
    ASSERT_EQ(coupler->StepRun(&view), 0);
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(coupler->GetPlcErrorStep(), StepOf(1) + 2);
    EXPECT_EQ(coupler->GetBreakStep(&view), StepOf(1));
    ASSERT_EQ(coupler->StepRun(&view), 0);
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(coupler->GetBreakStep(&view), StepOf(2));
    EXPECT_EQ(coupler->GetNextStep(&view, static_cast<unsigned long>(StepOf(1))),
              static_cast<unsigned long>(StepOf(2)));

    view.m_ViewMode = 0;
    EXPECT_EQ(coupler->GetBreakStep(&view), -1) << "an editing view shows no break";
}

TEST_F(Breakpoints, TheEdgeTriggerTakesOnlyABitDeviceUnderTheCursor)
{
    Cell("X2", SymbolContact)->SetOperand("D0");
    struct Case {
        int row, column;
        bool rising;
        int result;
        UINT message; // 0 none
        int kind;
        const char* device;
    };
    const Case cases[] = {
        {0, 1, true, 0, 0, 1, "X0"},
        {1, 1, false, 0, 0, 2, "X1"},
        {2, 1, true, 1100, 1029, 2, "X1"}, // D0: a word device
        {0, 3, true, 1100, 1100, 2, "X1"}, // nothing under the cursor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.column);
        view.m_CursorRow = c.row;
        view.m_CursorColumn = c.column;
        view.entryFlag = 0;
        boxes.Clear();
        if (c.message)
            boxes.Expect(IDOK);
        EXPECT_EQ(c.rising ? coupler->RisingTrigger(&view) : coupler->FallingTrigger(&view), c.result);
        EXPECT_EQ(boxes.Count(), c.message ? 1u : 0u);
        if (c.message && boxes.Count()) {
            EXPECT_EQ(boxes.Last().stringId, c.message);
        }
        int kind = -1;
        CString device;
        coupler->GetTrigger(kind, device);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(device, c.device);
        EXPECT_EQ(view.entryFlag, c.result == 0 ? 1 : 0) << "a new kind refreshes the monitor windows";
    }
    coupler->SetTrigger(&view, 0, CString());
    int kind = -1;
    CString device;
    coupler->GetTrigger(kind, device);
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(device.IsEmpty());
}

// The monitor's keys and the double-click reach the controller as the
// operations themselves do.
TEST_F(Breakpoints, MonitorKeysAndTheDoubleClickSetTriggerAndBreakPoints)
{
    view.m_ViewMode = 1;
    auto key = [this](int state, UINT k) {
        view.m_KeyState = state;
        return coupler->OnKeyDown(&view, k, 1, 0);
    };
    auto trigger = [this] {
        int kind = -1;
        CString device;
        coupler->GetTrigger(kind, device);
        return std::to_string(kind) + " " + device.Std();
    };
    view.m_CursorRow = 0;
    view.m_CursorColumn = 1;
    EXPECT_EQ(key(KEY_CTRL, VK_F7), 1);
    EXPECT_EQ(trigger(), "1 X0");
    EXPECT_EQ(key(KEY_CTRL, VK_F8), 1);
    EXPECT_EQ(trigger(), "2 X0");
    // Escape alone pauses the monitor and keeps the trigger; with Shift it
    // takes the trigger away.
    EXPECT_EQ(key(0, VK_ESCAPE), 1);
    EXPECT_EQ(view.m_MonitorPause, 1);
    EXPECT_EQ(trigger(), "2 X0");
    EXPECT_EQ(key(KEY_SHIFT, VK_ESCAPE), 1);
    EXPECT_EQ(trigger(), "0 ");

    // Row header: the double-click, and Shift+Enter standing for it, toggle
    // the statement's break point.
    view.m_CursorRow = 1;
    view.m_CursorColumn = 0;
    coupler->OnLButtonDblClk(&view, 0, CPoint(5, 50));
    EXPECT_EQ(Held(), std::vector<int32_t>{StepOf(1)});
    EXPECT_EQ(key(KEY_SHIFT, VK_RETURN), 1);
    EXPECT_TRUE(Held().empty());
    view.m_ViewMode = 0;
    coupler->OnLButtonDblClk(&view, 0, CPoint(5, 50));
    EXPECT_TRUE(Held().empty());
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
} // namespace krtest::sim_breakpoints_test
