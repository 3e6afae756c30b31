// The multi-monitor manager: monitored views, the working-view stack, the
// frames of a cycle and the monitor pane's elements.
#include <gtest/gtest.h>

#include "HostDoubles.h"

namespace multi_monitor_manage_test {

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with no monitored views, an
// empty stack and empty frames.
class MultiMonitor : public ::testing::Test {
protected:
    // The application is made before the reference into it is bound.
    krtest::TestApp app;
    CMultiMonitorManage& manager = app.m_MultiMonitor;
    // There are more views than the 32 the manager takes, so views[35] can be asked about without
    // ever having been added.
    CView views[40];
};

TEST_F(MultiMonitor, StartCheckSaysTooManyBeforeAlreadyMonitored)
{
    EXPECT_EQ(manager.IsStartMonitor(&views[0]), 0);
    EXPECT_EQ(manager.AddMonitorView(&views[0]), 1);
    EXPECT_EQ(manager.IsStartMonitor(&views[0]), manager.m_alreadyMonitored);
    EXPECT_EQ(manager.AddMonitorView(&views[0]), -1);
    // views[0] is already listed, so the loop adds 31 more and fills the list at exactly 32.
    for (int i = 1; i < 32; ++i)
        manager.AddMonitorView(&views[i]);
    EXPECT_EQ(manager.GetSizeMultiMonitorView(), 32);
    // The full list is checked before the duplicate: views[0] is listed, yet the answer is now 100
    // and no longer 101.
    EXPECT_EQ(manager.IsStartMonitor(&views[0]), 100);
    EXPECT_EQ(manager.IsStartMonitor(&views[35]), 100);
    EXPECT_EQ(manager.m_tooManyViews, 100);
    EXPECT_EQ(manager.m_alreadyMonitored, 101);
    EXPECT_EQ(manager.m_operandsPerFrame, 200);
    EXPECT_EQ(manager.GetMultiMonitorView(32), nullptr);
    EXPECT_EQ(manager.GetMultiMonitorView(-1), nullptr);
}

TEST_F(MultiMonitor, WorkingViewStackHoldsFiveViewsEachOnce)
{
    EXPECT_EQ(manager.GetMultiMonitorWorkingView(), nullptr);
    // With nothing monitored there is no working view, so null matches it and a real view does
    // not.
    EXPECT_TRUE(manager.IsCanMonitor(nullptr));
    EXPECT_FALSE(manager.IsCanMonitor(&views[0]));

    for (int i = 0; i < 3; ++i)
        manager.AddMonitorView(&views[i]);
    // AddMonitorView also pushes the view: no push has been called yet, and the last view added is
    // on top.
    EXPECT_EQ(manager.GetTopStackMultiMonitorWorkingView(), &views[2]);
    EXPECT_EQ(manager.PushStackMultiMonitorWorkingView(&views[2]), -1);
    EXPECT_EQ(manager.PushStackMultiMonitorWorkingView(&views[0]), 0); // moves up
    EXPECT_EQ(manager.GetTopStackMultiMonitorWorkingView(), &views[0]);
    EXPECT_EQ(manager.m_workingViews.GetSize(), 3);
    // From the bottom the stack is now 1, 2, 0. Views 3 and 4 fill it to five, and view 5 pushes
    // out the bottom entry, leaving 2, 0, 3, 4, 5. These three are not monitored, so a push does
    // not require that.
    for (int i = 3; i < 6; ++i)
        manager.PushStackMultiMonitorWorkingView(&views[i]);
    ASSERT_EQ(manager.m_workingViews.GetSize(), 5);
    EXPECT_EQ(manager.m_workingViews[0], &views[2]); // views[1] dropped, the oldest

    // Removing the second of three monitored views takes it off the stack.
    manager.PushStackMultiMonitorWorkingView(&views[1]);
    EXPECT_EQ(manager.RemoveMonitorView(&views[1]), 1);
    EXPECT_EQ(manager.GetSizeMultiMonitorView(), 2);
    for (CView* v : manager.m_workingViews)
        EXPECT_NE(v, &views[1]);
    EXPECT_EQ(manager.RemoveMonitorView(&views[1]), 2); // not listed: the count
    EXPECT_EQ(manager.RemoveMonitorView(nullptr), -1);
    // Null pops whatever is on top. Pushing view 1 dropped view 2 and gave 0, 3, 4, 5, 1; removing
    // view 1 left 0, 3, 4, 5; this pop takes 5, so view 4 is on top.
    manager.PopStackMultiMonitorWorkingView(nullptr);
    EXPECT_EQ(manager.GetTopStackMultiMonitorWorkingView(), &views[4]);
}

TEST_F(MultiMonitor, TheActiveMonitoredViewBecomesTheWorkingView)
{
    manager.AddMonitorView(&views[0]);
    manager.AddMonitorView(&views[1]);
    app.activeView = &views[7]; // not monitored: the top of the stack
    EXPECT_EQ(manager.GetMultiMonitorWorkingView(), &views[1]);
    app.activeView = &views[0];
    EXPECT_TRUE(manager.IsCanMonitor(&views[0]));
    EXPECT_FALSE(manager.IsCanMonitor(&views[1]));
    // Asking IsCanMonitor was enough to change the stack: the active view 0 is monitored, so it
    // moved above view 1.
    EXPECT_EQ(manager.GetTopStackMultiMonitorWorkingView(), &views[0]);
    // The reset empties the stack but not the list of monitored views. With no active view either,
    // the manager falls back to the first entry of that list.
    manager.ResetStackMultiMonitorWorkingView();
    app.activeView = nullptr;
    EXPECT_EQ(manager.GetMultiMonitorWorkingView(), &views[0]); // the first monitored view
}

TEST_F(MultiMonitor, FramesAcceptOnlyNumbersZeroToThirtyOne)
{
    CContact a, b;
    manager.AddMultiMonitorFranmeCContact(0, &a);
    manager.AddMultiMonitorFranmeCContact(31, &b);
    manager.AddMultiMonitorFranmeCContact(32, &a);
    manager.AddMultiMonitorFranmeCContact(-1, &a);
    // Frame 0 still holds one element: the adds for 32 and -1 were dropped, not redirected to a
    // valid frame.
    EXPECT_EQ(manager.GetSizeMultiMonitorFranmeCContact(0), 1);
    EXPECT_EQ(manager.GetSizeMultiMonitorFranmeCContact(31), 1);
    EXPECT_EQ(manager.GetSizeMultiMonitorFranmeCContact(32), 0);
    EXPECT_EQ(manager.GetMultiMonitorFranmeCContact(31, 0), &b);
    EXPECT_EQ(manager.GetMultiMonitorFranmeCContact(31, 1), nullptr);
    EXPECT_EQ(manager.GetMultiMonitorFranmeCContact(32, 0), nullptr);
    manager.AllResetMultiMonitorFranmeCContact();
    EXPECT_EQ(manager.GetSizeMultiMonitorFranmeCContact(31), 0);
    EXPECT_EQ(manager.SetMultiMonitorFrameNum(3), 3);
    EXPECT_EQ(manager.GetMultiMonitorFrameNum(), 3);
}

TEST_F(MultiMonitor, PaneElementsJoinTheCycleWithoutTheirView)
{
    CContact a, b;
    // The element starts with a view so that the null found after the transfer shows it was
    // cleared.
    a.SetMonitorView(&views[0]);
    CArray<CContact*, CContact*> none;
    CArray<CContact*, CContact*> entries;
    entries.Add(&a);
    entries.Add(&b);
    manager.SetMonitorEntryOmGrid(entries);
    manager.SetMonitorEntryOmGrid(none); // an empty list keeps the old one
    EXPECT_EQ(manager.m_entryOmGrid.GetSize(), 2);
    manager.AddMonitorEntryOmGrid(nullptr);
    EXPECT_EQ(manager.m_entryOmGrid.GetSize(), 2);

    manager.MonitorEntryOmToDataContact();
    // Each call appends the pane's elements without looking for duplicates: 2 elements times 2
    // calls give 4 entries.
    manager.MonitorEntryOmToDataContact();
    EXPECT_EQ(manager.GetSizeMultiMonitorDataContact(), 4); // twice over
    EXPECT_EQ(a.GetMonitorView(), nullptr);
    EXPECT_EQ(manager.GetMultiMonitorDataContact(4), nullptr);

    manager.AddMultiMonitorFranmeCContact(2, &a);
    // The lists hold plain pointers, so an element must leave all of them before it is destroyed.
    // Here a is in frame 2, twice in the cycle's data and once in the pane: the data drops from 4
    // to 2 and the pane from 2 to 1.
    manager.ForgetElement(&a);
    EXPECT_EQ(manager.GetSizeMultiMonitorFranmeCContact(2), 0);
    EXPECT_EQ(manager.GetSizeMultiMonitorDataContact(), 2);
    ASSERT_EQ(manager.m_entryOmGrid.GetSize(), 1);
    EXPECT_EQ(manager.m_entryOmGrid[0], &b);
    // Null means something else here than in AddMonitorEntryOmGrid, which ignores it: the
    // remaining entry b is removed.
    manager.RemoveMonitorEntryOmGrid(nullptr);
    EXPECT_EQ(manager.m_entryOmGrid.GetSize(), 0);
}

TEST_F(MultiMonitor, ALadderViewIsTheFirstViewOfAnOpenProgram)
{
    krtest::TestDoc first, second;
    krtest::TestView view(&first), other(&first);
    // The integers are never read; their addresses serve as two distinct window handles.
    int handles[2];
    view.m_hWnd = &handles[0];
    other.m_hWnd = &handles[1];
    first.firstView = &view;
    app.programDocuments = {&first, &second};
    EXPECT_EQ(manager.IsExistMonitorView(view.m_hWnd), 1);
    // The second view belongs to the same open program, but only the handle of the program's
    // firstView counts.
    EXPECT_EQ(manager.IsExistMonitorView(other.m_hWnd), 0);
    EXPECT_EQ(manager.IsExistMonitorView(nullptr), 0);
}

} // namespace

} // namespace multi_monitor_manage_test
