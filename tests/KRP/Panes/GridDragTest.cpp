/*
 * Exercises dragging rows in a tree grid by sending synthetic mouse and key events to the window
 * drawn over it. The fixture builds two groups, and the tests compare the visible rows and child
 * nodes after a drop, a cancelled drag and a sign box click. The grid holds the data and the drag
 * state, while the window turns events into grid actions and shows the cursor, so both sides are
 * checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "KRP/Panes/MonitorGridWnd.h"
#include "QtTestApp.h"

namespace grid_drag_test {

namespace {

using Node = CBaseGridCtrl::CTreeItem;

// A tree grid whose moved rows keep their data.
struct TreeGrid : CBaseGridCtrl {
    // Hands back a new heap object, so the moved row does not depend on the source row's data.
    CItemInfo* CopyData(CItemInfo* info) override
    {
        auto* copy = new CItemInfo;
        copy->CopyFrom(*info);
        return copy;
    }
};

CItemInfo* Row(const char* name, const char* value)
{
    auto* info = new CItemInfo;
    info->SetItemText(name);
    info->SetSubItemText(0, value);
    return info;
}

// The window over a tree grid, driven by the mouse events a user's hand makes.
struct GridDrag : ::testing::Test {
    GridDrag()
    {
        // Qt needs its application object before a widget can be created.
        krtest::EnsureQtApplication();
        inputs = grid.InsertRootItem(Row("INPUTS", ""));
        outputs = grid.InsertRootItem(Row("OUTPUTS", ""));
        grid.InsertItem(inputs, Row("X0", "ON"));
        grid.InsertItem(inputs, Row("X1", "OFF"));
        grid.InsertItem(outputs, Row("Y0", "ON"));
        // OUTPUTS stays closed, so Y0 has no row of its own and OUTPUTS itself is row 3. The row
        // numbers in the tests rest on this.
        grid.Expand(inputs, 0); // rows: INPUTS X0 X1 OUTPUTS
        wnd = new CMonitorGridWnd(grid, {"Name", "Value", "Format", "Type", "Comment"});
        wnd->resize(560, 200);
        wnd->header()->resizeSection(0, 160);
        wnd->header()->resizeSection(1, 120);
        wnd->show();
        QApplication::processEvents();
    }
    ~GridDrag() override
    {
        // The window was built on a reference to the grid, so it goes first; the grid member is
        // destroyed only after this body ends.
        delete wnd;
        QApplication::processEvents();
    }
    QPoint At(int row, int column = 1) const { return wnd->CellRect(row, column).center(); }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // A Qt move event names no button of its own; what is held down travels in the separate
        // button set.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, wnd->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(wnd->viewport(), &event);
    }
    // Presses on a row, moves far enough to start a drag and on over the target.
    void DragOnto(int from, int to)
    {
        Mouse(QEvent::MouseButtonPress, At(from), Qt::LeftButton);
        // The first move only has to pass the drag threshold: with a start distance of 10 it goes
        // 12 pixels sideways. The button is not released here, so a test can look at the drag half
        // way.
        Mouse(QEvent::MouseMove, At(from) + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
        Mouse(QEvent::MouseMove, At(to, 0), Qt::LeftButton);
    }
    // Joins the names of the rows now on show with single spaces; children of a closed node do not
    // appear.
    std::string Rows() const
    {
        std::string rows;
        for (int r = 0; r < grid.GetItemCount(); ++r)
            rows += (r ? " " : "") + std::string(grid.GetItemText(r, 0).GetString());
        return rows;
    }

    TreeGrid grid;
    CMonitorGridWnd* wnd = nullptr;
    Node* inputs = nullptr;
    Node* outputs = nullptr;
};

TEST_F(GridDrag, ARowDraggedOntoAnotherMovesUnderIt)
{
    DragOnto(2, 0); // X1 onto its own parent: refused
    ASSERT_TRUE(grid.m_dragging);
    EXPECT_FALSE(wnd->OpenEditor()); // the press's in-cell editor gave way to the drag
    EXPECT_EQ(wnd->viewport()->cursor().shape(), Qt::ForbiddenCursor);

    // The refused target did not end the drag, so the same one goes on to a row that accepts it.
    Mouse(QEvent::MouseMove, At(3, 0), Qt::LeftButton); // onto OUTPUTS
    EXPECT_TRUE(grid.IsDropHilited(3));
    EXPECT_FALSE(grid.IsDropHilited(0));
    EXPECT_EQ(wnd->viewport()->cursor().shape(), Qt::DragMoveCursor);
    QApplication::processEvents();
    const QString artifacts = QString(KR_BIN_DIR) + "/../artifacts";
    QDir().mkpath(artifacts);
    EXPECT_TRUE(wnd->grab().save(artifacts + "/grid-drag.png"));

    Mouse(QEvent::MouseButtonRelease, At(3, 0), Qt::NoButton);
    EXPECT_FALSE(grid.m_dragging);
    EXPECT_NE(QWidget::mouseGrabber(), wnd->viewport());
    EXPECT_EQ(wnd->viewport()->cursor().shape(), Qt::ArrowCursor);
    // OUTPUTS was closed: X1 waits there until it is opened.
    EXPECT_EQ(Rows(), "INPUTS X0 OUTPUTS");
    ASSERT_EQ(grid.NumChildren(outputs), 2);
    // X1 is appended after Y0, and its value OFF came along through CopyData.
    EXPECT_EQ(outputs->m_children[1]->m_info->GetSubItemText(0), CString("OFF"));
    // With X1 gone from above it, OUTPUTS has moved up from row 3 to row 2, and the selection is
    // on it.
    EXPECT_EQ(grid.GetSelectedItem(), 2);
}

TEST_F(GridDrag, EscapeGivesTheDragUp)
{
    DragOnto(1, 3);
    ASSERT_TRUE(grid.m_dragging);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(wnd, &escape);
    EXPECT_FALSE(grid.m_dragging);
    EXPECT_NE(QWidget::mouseGrabber(), wnd->viewport());
    // A release over a valid target after Escape must move nothing, so OUTPUTS keeps its single
    // child.
    Mouse(QEvent::MouseButtonRelease, At(3, 0), Qt::NoButton);
    EXPECT_EQ(Rows(), "INPUTS X0 X1 OUTPUTS");
    EXPECT_EQ(grid.NumChildren(outputs), 1);
}

TEST_F(GridDrag, ASignBoxClickStartsNoDrag)
{
    const QRect row = wnd->CellRect(3, 0);
    // Half an image width from the left edge lands on the sign box of OUTPUTS. The press opens
    // that node, which is why Y0 joins the rows below, and the 40-pixel move that follows drags
    // nothing.
    const QPoint sign(grid.m_imageWidth / 2, row.center().y());
    Mouse(QEvent::MouseButtonPress, sign, Qt::LeftButton);
    Mouse(QEvent::MouseMove, sign + QPoint(0, 40), Qt::LeftButton);
    EXPECT_FALSE(grid.m_dragging);
    Mouse(QEvent::MouseButtonRelease, sign + QPoint(0, 40), Qt::NoButton);
    EXPECT_EQ(Rows(), "INPUTS X0 X1 OUTPUTS Y0");
}

} // namespace

} // namespace grid_drag_test
