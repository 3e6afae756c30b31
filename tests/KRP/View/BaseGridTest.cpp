/*
 * Runs the tree grid without a window: a recording host takes the place of the view, and each
 * forest test calls the grid and compares the texts of its rows. The grid announces row changes to
 * the host, which builds a second list of rows from them, and Rows() checks that list against the
 * grid whenever a test asks for the texts. During a drag the host also answers for geometry,
 * scrolling, mouse capture and the timer, so a test moves the pointer and makes the ticks itself.
 * The drawing tests at the end need no host and read the calls noted by a recording device
 * context.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KRP/View/BaseGridCtrl.h"
#include "RecordingDC.h"

namespace base_grid_test {

namespace {

using Node = CBaseGridCtrl::CTreeItem;

// Keeps its own copy of the rows from the Begin/End calls alone, so a test
// sees whether a view following the notifications stays in step.
class RecordingHost : public CGridHost {
public:
    explicit RecordingHost(CBaseGridCtrl& grid) : m_grid(grid) { }
    // The new rows are not in the grid yet at this point, so just the range is kept, with both
    // ends included; EndInsertRows reads the nodes.
    void BeginInsertRows(int first, int last) override { m_pending = {first, last}; }
    void EndInsertRows() override
    {
        // Ascending order keeps each insert position valid. With A B in the mirror and rows 1 to 2
        // announced, a1 goes in at 1 and then a2 at 2, which gives A a1 a2 B.
        for (int r = m_pending.first; r <= m_pending.second; ++r)
            m_mirror.insert(m_mirror.begin() + r, m_grid.GetTreeItem(r));
    }
    void BeginRemoveRows(int first, int last) override
    {
        // The range includes its last row while erase excludes its end, hence the + 1. Removal
        // needs no look at the grid, so it is finished here and EndRemoveRows has nothing left to
        // do.
        m_mirror.erase(m_mirror.begin() + first, m_mirror.begin() + last + 1);
    }
    void EndRemoveRows() override { }
    void RowsChanged(int, int) override { }
    void EnsureVisible(int row) override { visible.push_back(row); }
    void SetRedraw(bool) override { }
    void OpenTextEditor(int row, int column, const CString& text, Opening) override
    {
        // Written as row,column:text, so an editor opened on an empty cell in row 0, column 1
        // reads "0,1:".
        editors.push_back(std::to_string(row) + "," + std::to_string(column) + ":" + text.GetString());
    }
    void OpenList(int, int, const CStringList&, const CString&, Opening) override { ++lists; }
    // Columns run from 0 to 4; the key test relies on 4 being the last one.
    int ColumnCount() const override { return 5; }
    void InvalidateParent() override { }

    // A window of `shown` rows of 20 pixels, scrolled down by `top` rows.
    void BeginDragImage(int row, CPoint) override
    {
        imageRow = row;
        capture = true;
    }
    void MoveDragImage(CPoint) override { }
    void EndDragImage() override
    {
        imageRow = -1;
        capture = false;
    }
    bool HasCapture() const override { return capture; }
    void SetDropFeedback(bool allowed) override { dropAllowed = allowed; }
    int RowAt(CPoint point) const override
    {
        // Division rounds toward zero, so a y of -5 would also give the top row; the test for y >=
        // 0 below rules that out. Scrolled down by 3, a y of 96 is row 3 + 4 = 7.
        const int row = top + point.y / 20;
        return point.y >= 0 && row < m_grid.GetItemCount() ? row : -1;
    }
    CRect ClientRect() const override { return CRect(0, 0, 400, shown * 20); }
    bool ScrollByLine(int step) override
    {
        const int before = top;
        // With fewer rows than the window shows, the difference is negative; the inner max lifts
        // it to 0, because std::clamp needs an upper bound no lower than its lower one.
        top = std::clamp(top + step, 0, std::max(0, m_grid.GetItemCount() - shown));
        // Tells the grid whether the list moved. At either end it did not, and the tick can then
        // do something else.
        return top != before;
    }
    // Nothing ticks by itself: the interval is noted, 0 means stopped, and Hold calls OnTimer for
    // as long as it is not 0.
    void StartDragTimer(UINT ms) override { timer = ms; }
    void StopDragTimer() override { timer = 0; }

    // Compares node pointers rather than texts, so two nodes with the same text in the wrong order
    // would still be noticed.
    bool InStep() const
    {
        // Checked first, so that the loop below cannot index past the mirror's end.
        if (static_cast<int>(m_mirror.size()) != m_grid.GetItemCount())
            return false;
        for (int r = 0; r < m_grid.GetItemCount(); ++r)
            if (m_mirror[static_cast<size_t>(r)] != m_grid.GetTreeItem(r))
                return false;
        return true;
    }

    std::vector<std::string> editors;
    std::vector<int> visible;
    int lists = 0;
    int shown = 10;
    int top = 0;
    int imageRow = -1;
    bool capture = false;
    bool dropAllowed = true;
    UINT timer = 0;

private:
    CBaseGridCtrl& m_grid;
    // First and last row of the insertion under way, set by BeginInsertRows and used by
    // EndInsertRows.
    std::pair<int, int> m_pending;
    // Not owned. The pointers are compared but not followed.
    std::vector<Node*> m_mirror;
};

// Allocated with new and handed straight to an insert call; the tests do not delete it afterwards.
CItemInfo* Info(const char* name)
{
    auto* info = new CItemInfo;
    info->SetItemText(name);
    return info;
}

// Two roots A and B, each with two children; a1 has a child x.
struct ForestGrid {
    ForestGrid()
    {
        // The host must be set before the first insert, or the mirror would miss the rows of A and
        // B.
        grid.SetHost(&host);
        A = grid.InsertRootItem(Info("A"));
        B = grid.InsertRootItem(Info("B"));
        // Without the third argument of InsertItem a child gets no row, so the forest starts with
        // just A and B on show.
        a1 = grid.InsertItem(A, Info("a1"));
        a2 = grid.InsertItem(A, Info("a2"));
        x = grid.InsertItem(a1, Info("x"));
        b1 = grid.InsertItem(B, Info("b1"));
        b2 = grid.InsertItem(B, Info("b2"));
    }
    // Each call is a check as well as a query: it fails the test if a node's stored row index or
    // the host's mirror disagrees with the grid.
    std::string Rows() const
    {
        std::string rows;
        for (int r = 0; r < grid.GetItemCount(); ++r) {
            rows += rows.empty() ? "" : " ";
            rows += grid.GetItemText(r, 0).GetString();
            EXPECT_EQ(grid.GetTreeItem(r)->m_rowIndex, r);
        }
        EXPECT_TRUE(host.InStep());
        return rows;
    }
    // The base grid's copies are empty rows; the grids that drag copy their data.
    struct CopyingGrid : CBaseGridCtrl {
        CItemInfo* CopyData(CItemInfo* info) override
        {
            auto* copy = new CItemInfo;
            // A drop puts copies in the new place, so the texts must come along for the tests to
            // recognise the moved rows.
            copy->CopyFrom(*info);
            return copy;
        }
    } grid;
    // Declared after grid because it is bound to it, and members are constructed in order of
    // declaration.
    RecordingHost host{grid};
    // These point to the nodes first inserted. A dropped node is a copy, so after a drop the tests
    // look it up under its new parent.
    Node *A, *B, *a1, *a2, *x, *b1, *b2;
};

// The forest is separate from the fixture so that a test can also build fresh ones of its own, as
// DragSequences does for each case.
struct Forest : ::testing::Test, ForestGrid { };

TEST_F(Forest, ChildrenWithoutRowsLeaveTheirParentCollapsed)
{
    EXPECT_EQ(Rows(), "A B");
    // Counts nodes, shown or not: two roots, four children and x.
    EXPECT_EQ(grid.GetCount(), 7);
    EXPECT_TRUE(A->m_collapsed && a1->m_collapsed);
    EXPECT_EQ(grid.NodeToIndex(a1), -1);
    // Depth starts at 1 for a root, so a1 has 2 and x has 3.
    EXPECT_EQ(x->m_indent, 3);
}

TEST_F(Forest, ExpandAndCollapse)
{
    EXPECT_EQ(grid.Expand(A, 0), 2); // the last child's row
    EXPECT_EQ(Rows(), "A a1 a2 B");
    EXPECT_EQ(grid.Expand(A, 0), 0);  // already expanded: its own row
    EXPECT_EQ(grid.Expand(a2, 2), 2); // no children
    EXPECT_EQ(grid.Expand(a1, 1), 2);
    EXPECT_EQ(Rows(), "A a1 x a2 B");

    grid.Collapse(A); // the grandchild's row goes too
    EXPECT_EQ(Rows(), "A B");
    // Collapsing A also marks a1 collapsed. Otherwise a1 would count as open after the next Expand
    // while x had no row.
    EXPECT_TRUE(a1->m_collapsed);
    grid.Expand(A, 0); // only the direct children come back
    EXPECT_EQ(Rows(), "A a1 a2 B");

    int last = -1;
    // The second argument returns the last row of the opened subtree: B is at row 3, so b1 is 4
    // and b2 is 5.
    grid.ExpandAll(B, last);
    EXPECT_EQ(Rows(), "A a1 a2 B b1 b2");
    EXPECT_EQ(last, 5);
    grid.Collapse(a2); // childless: nothing
    EXPECT_EQ(Rows(), "A a1 a2 B b1 b2");
}

TEST_F(Forest, RootInsertedAtAPositionLandsAmongRoots)
{
    grid.Expand(A, 0);
    // The position counts roots, not rows: C becomes root 1, yet its row is 3, behind A and its
    // two shown children.
    Node* C = grid.InsertRootItem(Info("C"), 1);
    EXPECT_EQ(Rows(), "A a1 a2 C B");
    EXPECT_EQ(grid.GetRootIndex(C), 1);
    EXPECT_EQ(C->m_parent, nullptr);
    EXPECT_EQ(C->m_indent, 1);
    grid.InsertRootItem(Info("D"), 0);
    grid.InsertRootItem(Info("E"), 9); // no such root: at the end
    EXPECT_EQ(Rows(), "D A a1 a2 C B E");
}

TEST_F(Forest, InsertWithRowsOnlyUnderAShownParent)
{
    grid.Expand(A, 0);
    grid.InsertItem(A, Info("a3"), TRUE);
    EXPECT_EQ(Rows(), "A a1 a2 a3 B");
    grid.InsertItem(B, Info("b3"), TRUE); // B is collapsed: no row
    EXPECT_EQ(Rows(), "A a1 a2 a3 B");
    // b3 joined the tree although it got no row.
    EXPECT_EQ(grid.NumChildren(B), 3);
    // On the stack because the insert is refused: with no parent the grid returns null and the
    // info stays with the caller.
    CItemInfo orphan;
    EXPECT_EQ(grid.InsertItem(nullptr, &orphan), nullptr);
}

TEST_F(Forest, DeleteRemovesTheSubtreeAndItsRows)
{
    grid.Expand(A, 0);
    grid.Expand(a1, 1);
    grid.DeleteItemEx(a1, 1);
    EXPECT_EQ(Rows(), "A a2 B");
    // a1 took x with it, so 7 nodes become 5. The selection stays at row 1, which now holds a2.
    EXPECT_EQ(grid.GetCount(), 5);
    EXPECT_EQ(grid.GetSelectedItem(), 1);
    grid.DeleteItemEx(A, 0);
    EXPECT_EQ(Rows(), "B");
    EXPECT_EQ(grid.GetRootCount(), 1);
    grid.DeleteAll();
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(grid.GetCount(), 0);
    // A second call on the empty grid must do no harm.
    grid.DeleteAll();
    EXPECT_EQ(grid.GetRootCount(), 0);
}

TEST_F(Forest, SortReordersTheTreeNotTheRows)
{
    grid.InsertItem(A, Info("C"));
    grid.InsertItem(A, Info("a0"));
    grid.Expand(A, 0);
    EXPECT_EQ(Rows(), "A a1 a2 C a0 B");
    grid.Sort(A, FALSE);
    // Sorting changes the order of the children but leaves the shown rows alone; the new order
    // appears once the parent is collapsed and expanded again.
    EXPECT_EQ(Rows(), "A a1 a2 C a0 B");
    grid.Collapse(A);
    grid.Expand(A, 0);
    EXPECT_EQ(Rows(), "A C a0 a1 a2 B"); // ordinal: upper case first

    grid.Sort(b1, TRUE); // one child or none: nothing
    EXPECT_EQ(grid.NumChildren(b1), 0);
}

TEST_F(Forest, DragAndDrop)
{
    grid.Expand(A, 0);
    grid.Expand(B, 3);
    EXPECT_EQ(Rows(), "A a1 a2 B b1 b2");
    struct {
        int drag, drop;
    } const refused[] = {{1, 1}, {1, 0}, {0, 3}, {3, 0}}; // itself, its parent, a root dragged
    for (const auto& r : refused)
        EXPECT_FALSE(grid.CanDrop(r.drag, r.drop)) << r.drag << "->" << r.drop;

    // a1 (with x) onto b1: the copy gets a row under b1, its subtree waits collapsed.
    EXPECT_TRUE(grid.DropRow(1, 4));
    EXPECT_EQ(Rows(), "A a2 B b1 a1 b2");
    // Looked up through b1, since a1 was replaced by a copy. The count stays at 7: two nodes were
    // copied and two removed.
    Node* moved = b1->m_children.at(0);
    EXPECT_EQ(moved->m_children.at(0)->m_info->GetItemText(), CString("x"));
    EXPECT_TRUE(moved->m_collapsed);
    EXPECT_EQ(grid.GetCount(), 7);
    EXPECT_FALSE(grid.CanDrop(3, 4)); // onto its own descendant

    // Onto a collapsed node: shown once that node is expanded.
    EXPECT_TRUE(grid.DropRow(5, 4));
    // b2 was dropped on the collapsed copy of a1, so it has no row until that node opens, and then
    // it follows x.
    EXPECT_EQ(Rows(), "A a2 B b1 a1");
    grid.Expand(moved, 4);
    EXPECT_EQ(Rows(), "A a2 B b1 a1 x b2");
}

// The pointer over a row of the test window, clear of the scrolling bands.
CPoint Over(const RecordingHost& host, int row) { return CPoint(60, (row - host.top) * 20 + 18); }

// Holds the pointer still for a while: the drag timer ticks every 300 ms while it runs.
void Hold(CBaseGridCtrl& grid, const RecordingHost& host, int ms)
{
    // The first tick comes after a full interval: 299 ms gives none, 300 one and 900 three. A
    // timer stopped by a tick ends the loop early.
    for (int t = CBaseGridCtrl::kDragTimerMs; t <= ms && host.timer != 0; t += CBaseGridCtrl::kDragTimerMs)
        grid.OnTimer();
}

// Every node with its depth, collapsed or not: where a drop put the subtree.
std::string Tree(const std::vector<Node*>& nodes)
{
    std::string out;
    for (const Node* node : nodes) {
        // Each node starts with a space and one dot per level below the root, so x at depth 3
        // becomes " ..x" and the expected trees begin with a space.
        out +=
            " " + std::string(static_cast<size_t>(node->m_indent - 1), '.') + node->m_info->GetItemText().GetString();
        out += Tree(node->m_children);
    }
    return out;
}

TEST_F(Forest, DragSequences)
{
    // Rows are counted as they stand when the step begins. After holding on B at row 3 has opened
    // it, row 5 in the next step is b2.
    struct Step {
        int row; // -1: below the last row
        int heldMs;
    };
    struct Case {
        const char* what;
        int source;
        std::vector<Step> steps;
        const char* rows;
        const char* tree;
    } const cases[] = {
        {"onto a collapsed node, let go at once", 1, {{3, 0}}, "A .a2 B", " A .a2 B .b1 .b2 .a1 ..x"},
        {"held on a collapsed node: it opens", 1, {{3, 300}}, "A .a2 B .b1 .b2 .a1", " A .a2 B .b1 .b2 .a1 ..x"},
        {"not held long enough to open", 2, {{1, 299}}, "A .a1 B", " A .a1 ..x ..a2 B .b1 .b2"},
        {"held on a sibling that opens", 2, {{1, 600}}, "A .a1 ..x ..a2 B", " A .a1 ..x ..a2 B .b1 .b2"},
        {"onto a leaf that opened under the pointer",
         1,
         {{3, 300}, {5, 0}},
         "A .a2 B .b1 .b2 ..a1",
         " A .a2 B .b1 .b2 ..a1 ...x"},
        {"onto its parent", 1, {{0, 0}}, "A .a1 .a2 B", " A .a1 ..x .a2 B .b1 .b2"},
        {"onto itself, opened by holding", 1, {{1, 300}}, "A .a1 ..x .a2 B", " A .a1 ..x .a2 B .b1 .b2"},
        {"onto its own child", 1, {{1, 300}, {2, 0}}, "A .a1 ..x .a2 B", " A .a1 ..x .a2 B .b1 .b2"},
        {"a root", 0, {{3, 0}}, "A .a1 .a2 B", " A .a1 ..x .a2 B .b1 .b2"},
        {"below the last row", 1, {{-1, 600}}, "A .a1 .a2 B", " A .a1 ..x .a2 B .b1 .b2"},
    };
    for (const Case& c : cases) {
        // A drop changes the forest, so each case gets a new one.
        ForestGrid fresh;
        CBaseGridCtrl& g = fresh.grid;
        RecordingHost& h = fresh.host;
        g.Expand(fresh.A, 0);
        ASSERT_TRUE(g.OnBegindrag(c.source, Over(h, c.source))) << c.what;
        EXPECT_TRUE(h.capture);
        for (const Step& step : c.steps) {
            // A y of 150 would be row 7, past the four rows shown, and it is well inside the
            // window's 200 pixels, so it neither hits a row nor scrolls.
            g.OnMouseMove(step.row < 0 ? CPoint(60, 150) : Over(h, step.row), CBaseGridCtrl::DragLeft);
            EXPECT_EQ(g.m_dropTarget, step.row) << c.what;
            EXPECT_EQ(g.IsDropHilited(step.row), step.row >= 0) << c.what;
            Hold(g, h, step.heldMs);
        }
        // Read before the release, because it is the feedback given during the drag that must
        // match the outcome.
        const bool allowed = h.dropAllowed;
        const BOOL moved = g.OnLButtonUp();
        fresh.Rows(); // in step with the window
        std::string rows;
        for (int r = 0; r < g.GetItemCount(); ++r)
            rows += (r ? " " : "") + std::string(static_cast<size_t>(g.GetTreeItem(r)->m_indent - 1), '.') +
                g.GetItemText(r, 0).GetString();
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(Tree(g.m_rootItems), c.tree) << c.what;
        // The pointer told beforehand whether the drop would be taken.
        EXPECT_EQ(allowed, static_cast<bool>(moved)) << c.what;
        // The same clean-up is expected whether the drop was taken or refused.
        EXPECT_FALSE(g.m_dragging);
        EXPECT_FALSE(h.capture);
        EXPECT_EQ(h.timer, 0u);
        EXPECT_EQ(g.m_dropTarget, -1);
    }
}

TEST_F(Forest, AGivenUpDragDropsNothingLater)
{
    grid.Expand(A, 0);
    grid.Expand(B, 3);
    const std::string before = Rows();
    enum {
        Escape,
        RightButton,
        MiddleButton,
        LostCapture
    };
    // One grid serves all four ways, since none of them may change a row.
    for (int way : {Escape, RightButton, MiddleButton, LostCapture}) {
        ASSERT_TRUE(grid.OnBegindrag(1, Over(host, 1)));
        grid.OnMouseMove(Over(host, 4), CBaseGridCtrl::DragLeft);
        EXPECT_TRUE(host.dropAllowed);
        // Escape ends the drag directly. For the others the grid finds out at the next mouse move,
        // from the button passed to it or from the host no longer having the capture.
        if (way == Escape)
            grid.EndDrag();
        else if (way == LostCapture)
            host.capture = false;
        grid.OnMouseMove(Over(host, 4),
                         way == RightButton        ? CBaseGridCtrl::DragRight
                             : way == MiddleButton ? CBaseGridCtrl::DragMiddle
                                                   : CBaseGridCtrl::DragLeft);
        EXPECT_FALSE(grid.m_dragging) << way;
        EXPECT_EQ(host.imageRow, -1) << way;
        EXPECT_FALSE(grid.OnLButtonUp()) << way; // the next click's release
        EXPECT_EQ(Rows(), before) << way;
    }

    // The rows go while a row is dragged: the drag goes with them.
    ASSERT_TRUE(grid.OnBegindrag(1, Over(host, 1)));
    grid.OnMouseMove(Over(host, 4), CBaseGridCtrl::DragLeft);
    grid.DeleteAll();
    EXPECT_FALSE(grid.m_dragging);
    EXPECT_FALSE(grid.OnLButtonUp());
    // A tick that arrives after the drag has ended must find nothing to do.
    grid.OnTimer();
    EXPECT_EQ(Rows(), "");
}

TEST_F(Forest, HoldingNearAnEdgeScrollsALineATick)
{
    for (int i = 0; i < 20; ++i)
        grid.InsertItem(B, Info(("c" + std::to_string(i)).c_str()));
    grid.Expand(B, 1); // rows: A B b1 b2 c0 .. c19
    // Five rows make the window 100 pixels high, so the pointer at y 96 lies in the lower
    // scrolling band.
    host.shown = 5;
    ASSERT_TRUE(grid.OnBegindrag(2, Over(host, 2)));
    const CPoint bottom(60, 5 * 20 - 4);
    grid.OnMouseMove(bottom, CBaseGridCtrl::DragLeft);
    EXPECT_EQ(host.timer, CBaseGridCtrl::kDragTimerMs);
    Hold(grid, host, 900);
    // Three ticks scroll three lines, and the pointer, still on the fifth visible row, is now over
    // row 3 + 4 = 7, which is c3.
    EXPECT_EQ(host.top, 3);
    // The highlight follows the rows that scroll under the pointer.
    EXPECT_EQ(grid.m_dropTarget, 7);
    EXPECT_TRUE(grid.OnLButtonUp());
    // Taking b1 away from row 2 moves c3 up from row 7 to 6, and the copy of b1 appears right
    // below it.
    EXPECT_EQ(grid.NumChildren(grid.GetTreeItem(6)), 1); // b1 went under c3
    EXPECT_EQ(grid.GetTreeItem(7)->m_info->GetItemText(), CString("b1"));

    // At the top already: the tick stops the timer and the list stays.
    host.top = 0;
    host.shown = 10;
    ASSERT_TRUE(grid.OnBegindrag(3, Over(host, 3)));
    grid.OnMouseMove(CPoint(60, 2), CBaseGridCtrl::DragLeft);
    EXPECT_EQ(host.timer, CBaseGridCtrl::kDragTimerMs);
    grid.OnTimer(); // no line to scroll: the collapsed A under the pointer opens instead
    EXPECT_EQ(host.timer, 0u);
    EXPECT_EQ(host.top, 0);
    EXPECT_EQ(grid.GetItemText(1, 0), CString("a1"));
    // Away from the edges and over a leaf: no timer at all.
    grid.OnMouseMove(Over(host, 4), CBaseGridCtrl::DragLeft);
    EXPECT_EQ(grid.GetItemText(4, 0), CString("b2"));
    EXPECT_EQ(host.timer, 0u);
    grid.EndDrag();
}

TEST_F(Forest, SignBoxClicksExpandAndCollapse)
{
    const CRect row0(0, 0, 400, 20);
    // Root depth 1, image 16: the box is centred at x 8.
    EXPECT_TRUE(grid.HitTestOnSign(0, CPoint(100, 10), row0, 20));
    // False means the click was used up by the box, true that it missed it. The same point opens A
    // the first time and closes it the second.
    EXPECT_FALSE(grid.HitTestOnSign(0, CPoint(8, 10), row0, 20));
    EXPECT_EQ(Rows(), "A a1 a2 B");
    // After opening, the last child's row is brought into view; after closing, the node's own row.
    EXPECT_EQ(host.visible.back(), 2);
    EXPECT_FALSE(grid.HitTestOnSign(0, CPoint(8, 10), row0, 20));
    EXPECT_EQ(Rows(), "A B");
    EXPECT_EQ(host.visible.back(), 0);
}

TEST_F(Forest, SelectNodeOpensItsAncestors)
{
    // x is hidden two levels down, so A and then a1 must open before it has a row to select.
    EXPECT_EQ(grid.SelectNode(x), 2);
    EXPECT_EQ(Rows(), "A a1 x a2 B");
    EXPECT_EQ(grid.GetSelectedItem(), 2);
    // Next and previous walk the tree depth first: x comes after its parent a1 and before a2.
    // Going back from A stays at A.
    EXPECT_EQ(grid.GetNext(A, a1, TRUE), x);
    EXPECT_EQ(grid.GetPrev(A, a2, TRUE), x);
    EXPECT_EQ(grid.GetPrev(A, A, TRUE), A);
}

TEST_F(Forest, KeysAndDoubleClicks)
{
    grid.SetSelectedItem(0);
    grid.m_curColumn = 0;
    // At the first and last column the key still counts as handled, but the column does not move.
    EXPECT_TRUE(grid.OnKey(CBaseGridCtrl::KeyLeft));
    EXPECT_EQ(grid.m_curColumn, 0);
    grid.m_curColumn = 4;
    EXPECT_TRUE(grid.OnKey(CBaseGridCtrl::KeyRight));
    EXPECT_EQ(grid.m_curColumn, 4);
    for (int column : {2, 3, 4}) {
        grid.m_curColumn = column;
        grid.OnDblclk();
    }
    // Double clicks in columns 2 to 4 open no text editor; columns 0 and 1 do.
    EXPECT_TRUE(host.editors.empty());
    grid.m_curColumn = 1;
    grid.OnDblclk();
    EXPECT_TRUE(grid.OnKey(CBaseGridCtrl::KeyReturn));
    grid.m_curColumn = 0;
    grid.OnDblclk();
    EXPECT_EQ(host.editors, (std::vector<std::string>{"0,1:", "0,1:", "0,0:A"}));

    EXPECT_TRUE(grid.OnKey(CBaseGridCtrl::KeyAdd));
    EXPECT_EQ(Rows(), "A a1 a2 B");
    EXPECT_TRUE(grid.OnKey(CBaseGridCtrl::KeySubtract));
    EXPECT_EQ(Rows(), "A B");
    // Multiply opens the whole subtree, so x shows too, where Add opened one level.
    EXPECT_TRUE(grid.OnKey(CBaseGridCtrl::KeyMultiply));
    EXPECT_EQ(Rows(), "A a1 x a2 B");
    grid.SetSelectedItem(1);
    EXPECT_TRUE(grid.OnKey(CBaseGridCtrl::KeyDelete));
    EXPECT_EQ(Rows(), "A a2 B");
    EXPECT_EQ(grid.GetSelectedItem(), 1);

    grid.SetSelectedItem(-1); // below the last row: the new-row editor
    grid.OnDblclk();
    EXPECT_EQ(host.editors.back(), "-1,0:");
}

TEST_F(Forest, EndOfAnEdit)
{
    CGridEdit edit;
    edit.Item = 0;
    edit.SubItem = 1;
    // Without text the cell keeps what it had, which tells a cancelled edit from one that was
    // emptied.
    edit.HasText = false; // cancelled
    grid.OnEndlabeledit(edit);
    EXPECT_EQ(grid.GetItemText(0, 1), CString());
    edit.HasText = true;
    edit.Text = "abc";
    grid.OnEndlabeledit(edit);
    // Text entered in column 1 is turned to upper case.
    EXPECT_EQ(grid.GetItemText(0, 1), CString("ABC"));
    edit.SubItem = 4; // a comment keeps its case
    edit.Text = "Pump on";
    grid.OnEndlabeledit(edit);
    EXPECT_EQ(grid.GetItemText(0, 4), CString("Pump on"));

    edit.Item = -1;
    edit.SubItem = 0;
    edit.Text = "";
    grid.OnEndlabeledit(edit); // an empty new row is no row
    EXPECT_EQ(Rows(), "A B");
    edit.Text = "new";
    // Item -1 with a text adds a root at the end, and column 0 keeps its lower case.
    grid.OnEndlabeledit(edit);
    EXPECT_EQ(Rows(), "A B new");
    EXPECT_TRUE(grid.IsRootItem(grid.GetTreeItem(2)));
}

TEST(GridDrawing, ShortensTextsToTheirCells)
{
    krtest::RecordingDC dc; // 8 pixels a character
    EXPECT_EQ(CBaseGridCtrl::MakeShortString(&dc, "abc", 40, 4), CString("abc"));
    EXPECT_EQ(CBaseGridCtrl::MakeShortString(&dc, "abcdefgh", 60, 4), CString("ab..."));
    // At least one character stays in front of the dots, even though "a..." takes 32 pixels and
    // the cell has 10.
    EXPECT_EQ(CBaseGridCtrl::MakeShortString(&dc, "abcdefgh", 10, 4), CString("a..."));
    EXPECT_EQ(CBaseGridCtrl::MakeShortString(&dc, "", 1, 4), CString(""));
    // A double-byte character is never cut in half.
    const CString wide = CString::FromUtf8("监视软元件");
    EXPECT_EQ(CBaseGridCtrl::MakeShortString(&dc, wide, 50, 4), CString::FromUtf8("监...").GetString());
}

TEST(GridDrawing, RowCellsAlignedUnlessShortened)
{
    CBaseGridCtrl grid;
    auto* info = Info("D0");
    // Sub-item 0 is column 1 of the row, since column 0 holds the item's own text.
    info->SetSubItemText(0, "12");
    info->SetSubItemText(1, "a long text here");
    grid.InsertRootItem(info);
    krtest::RecordingDC dc;
    grid.DrawItem(&dc, 0, CRect(0, 0, 300, 20), {100, 100, 100}, {0, DT_RIGHT, DT_RIGHT}, false);
    const std::string calls = dc.Text();
    EXPECT_NE(calls.find("\"12\" DT_RIGHT"), std::string::npos) << calls;
    // 16 characters need 128 pixels and the column has 100, so the text is cut and drawn without
    // DT_RIGHT, while the short "12" keeps its alignment.
    EXPECT_NE(calls.find("\"a long...\" DT_VCENTER"), std::string::npos) << calls;
}

} // namespace

} // namespace base_grid_test
