// The ladder view's cells and pixels: cursor moves, hit tests, the cursor
// frame, row heights with comments, and the selection a drag or a
// Shift-click makes.
#include "ViewFixture.h"

namespace ladder_view_geometry_test {

namespace {

using krtest::ViewTest;

// Three rungs and END; a box in the middle of the first and one that ends
// in the last column of the second.
const std::vector<std::string> kRows = {
    "[X0] [X1] {MOV K10 D0} ~ (Y0)",
    "[X2] ~ {MOV K1 D1}",
    "[X3] ~ (Y1)",
};

TEST_F(ViewTest, CursorMovesStayInsideTheProgram)
{
    struct Case {
        int column, row, direction, count;
        int toColumn, toRow;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 0, 1},    // left from column 1: the step band
        {0, 1, 0, 1, 12, 0},   // left from the band: last column of the row above
        {0, 0, 0, 1, 0, 0},    // left from the origin: stays
        {12, 3, 1, 1, 12, 3},  // right from the end of END: stays
        {12, 1, 1, 1, 1, 2},   // right from the last column: next row
        {12, 2, 1, 30, 12, 3}, // right far beyond END: ends on END
        {5, 3, 3, 1, 5, 3},    // down from END: stays
        {5, 1, 3, 5, 5, 1},    // down beyond END: stays
        {5, 2, 3, 2, 5, 2},    // down by two to just past END: stays
        {5, 1, 3, 2, 5, 3},    // down by two onto END
        {5, 0, 2, 1, 5, 0},    // up from row 0: stays
        {5, 2, 2, 5, 5, 0},    // up beyond row 0: row 0
        {3, 0, 3, 2, 3, 2},
    };
    CKRMXMainDoc* doc = Program(kRows);
    auto* view = Show(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " dir " << c.direction << " by " << c.count);
        view->m_CursorColumn = c.column;
        view->m_CursorRow = c.row;
        const CPoint moved = view->MoveCursor(c.direction, c.count);
        EXPECT_EQ(moved, CPoint(c.toColumn, c.toRow));
        EXPECT_EQ(view->GetCursorPoint(), CPoint(c.toColumn, c.toRow));
        // END stays the last statement: no move appends one.
        EXPECT_EQ(doc->GetContactMemZoneSize(), 4);
    }
}

TEST_F(ViewTest, StatementAccessBeyondTheEndGivesEndAndAppendsNothing)
{
    CKRMXMainDoc* doc = Program(kRows);
    auto* view = Show(doc);
    CContactMemZone* end = doc->m_pContactMemZoneArray->GetAt(3);
    EXPECT_EQ(view->GetContactMemZone(4), end);
    EXPECT_EQ(view->GetContactMemZone(70000), end);
    EXPECT_EQ(view->GetContactMemZone(-1), nullptr);
    EXPECT_EQ(view->GetContactForView(1, 4), nullptr);
    EXPECT_EQ(view->GetContactForView(13, 0), nullptr);
    EXPECT_EQ(view->GetContactForView(1, 0)->GetOperand(), "X0");
    EXPECT_EQ(view->GetStatementsHeight(100), 4 * 45);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 4);
}

TEST_F(ViewTest, PointsFallIntoCells)
{
    struct Case {
        int x, y;
        int column, row;
    };
    const Case cases[] = {
        {-5, 10, 0, 0},                                                 // left of the ladder: the step band
        {30, 10, 0, 0},                                                 // the step band
        {65, 10, 1, 0},                                                 // the left edge of column 1
        {65 * 20, 10, 12, 0},                                           // right of the last column: the last column
        {100, 45, 1, 0},                                                // on the border: the upper statement
        {100, 46, 1, 1},      {100, -3, 1, 0}, {100, 4 * 45 + 1, 1, 4}, // below END: the statement count
    };
    auto* view = Show(Program(kRows));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(view->PointToCell(c.x, c.y), CPoint(c.column, c.row));
    }
}

TEST_F(ViewTest, RowHeightFollowsTheCommentSettings)
{
    struct Case {
        int displayComment, commentLength, raw;
        int height;
    };
    const Case cases[] = {
        {0, 16, 0, 45}, {1, 16, 0, 67}, {1, 32, 0, 90}, {1, 16, 1, 45}, {1, 32, 1, 45},
    };
    auto* view = Show(Program(kRows));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayComment << " " << c.commentLength << " " << c.raw);
        m_app->m_DisplayComment = c.displayComment;
        view->m_CommentBytes = c.commentLength;
        EXPECT_EQ(view->GetLineHeight(c.raw), c.height);
        if (c.raw == 0) {
            EXPECT_EQ(view->GetCursorRect(2, 1).Height(), c.height);
        }
    }
}

TEST_F(ViewTest, InlineCommentsTakeTheirPlaceAboveTheirStatementOnlyWhenShown)
{
    CKRMXMainDoc* doc = Program(kRows);
    doc->m_pContactMemZoneArray->GetAt(1)->SetInlineComment(CString::FromUtf8("第二段\r\n两行"));
    auto* view = Show(doc);
    view->m_CharHeight = 16;
    const int block = 2 * 16 + 2;

    EXPECT_EQ(view->GetStatementsHeight(3), 3 * 45);
    m_app->m_LineComment = 1;
    EXPECT_EQ(view->GetStatementsHeight(1), 45);
    EXPECT_EQ(view->GetStatementsHeight(2), 2 * 45 + block);
    EXPECT_EQ(view->GetStatementsHeight(4), 4 * 45 + block);

    Coupler()->RecalcTopPosition(view);
    // The statement's row starts below its comment block; the block itself
    // belongs to the row above for a click.
    EXPECT_EQ(view->GetCursorRect(3, 1), CRect(3 * 65, 45 + block, 4 * 65, 2 * 45 + block));
    EXPECT_EQ(view->GetCursorRect(0, 2).top, 2 * 45 + block);
    EXPECT_EQ(view->PointToCell(100, 45 + block + 10).y, 1);
    EXPECT_EQ(view->PointToCell(100, 2 * 45 + block + 1).y, 2);
}

TEST_F(ViewTest, ADragSelectsWholeBoxes)
{
    struct Case {
        int fromColumn, fromRow, toColumn, toRow;
        int active;
        int startColumn, startRow, endColumn, endRow;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 0, 1, 0, 1, 0},     // one plain cell: nothing selected
        {2, 0, 4, 0, 1, 2, 0, 5, 0},     // into a box: to its last cell
        {5, 0, 2, 0, 1, 5, 0, 2, 0},     // backwards: the corners keep the drag's order
        {4, 0, 4, 0, 0, 4, 0, 4, 0},     // a click on a box selects nothing
        {1, 1, 11, 1, 1, 1, 1, 12, 1},   // a box that ends in the last column
        {11, 2, 11, 1, 1, 10, 2, 12, 1}, // upwards over that box
    };
    auto* view = Show(Program(kRows));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromColumn << "," << c.fromRow << " -> " << c.toColumn << "," << c.toRow);
        view->OnLButtonDown(0, CellPoint(c.fromColumn, c.fromRow));
        EXPECT_TRUE(m_window.captured);
        view->OnMouseMove(0, CellPoint(c.toColumn, c.toRow));
        view->OnLButtonUp(0, CellPoint(c.toColumn, c.toRow));
        EXPECT_FALSE(m_window.captured);
        EXPECT_EQ(view->m_Dragging, 0);
        EXPECT_EQ(view->m_SelectActive, c.active);
        if (c.active) {
            EXPECT_EQ(CPoint(view->m_SelectStartColumn, view->m_SelectStartRow), CPoint(c.startColumn, c.startRow));
            EXPECT_EQ(CPoint(view->m_SelectEndColumn, view->m_SelectEndRow), CPoint(c.endColumn, c.endRow));
        }
        // The cursor stays where the drag began.
        EXPECT_EQ(view->GetCursorPoint(), CPoint(c.fromColumn, c.fromRow));
    }
}

TEST_F(ViewTest, AShiftClickSelectsFromTheCursorAndRepaintsOnlyTheChange)
{
    auto* view = Show(Program(kRows));
    view->m_CursorColumn = 2;
    view->m_CursorRow = 0;
    view->m_KeyState = KEY_SHIFT;
    m_window.ClearRepaints();
    view->OnLButtonDown(0, CellPoint(4, 1));
    EXPECT_EQ(view->m_SelectActive, 1);
    EXPECT_EQ(CPoint(view->m_SelectStartColumn, view->m_SelectStartRow), CPoint(2, 0));
    EXPECT_EQ(CPoint(view->m_SelectEndColumn, view->m_SelectEndRow), CPoint(5, 1));
    EXPECT_EQ(view->GetCursorPoint(), CPoint(2, 0));
    EXPECT_FALSE(m_window.captured);
    EXPECT_EQ(m_window.wholeRepaints, 0);
    ASSERT_FALSE(m_window.rects.empty());
    // The old cursor cell, then the rectangle over the old selection (the
    // first cell) and the new one.
    EXPECT_EQ(m_window.rects.back(), CRect(65, 0, 6 * 65, 2 * 45));

    // The same cell again changes and repaints nothing.
    m_window.ClearRepaints();
    view->OnLButtonDown(0, CellPoint(4, 1));
    EXPECT_EQ(m_window.rects.size(), 1u);

    // A plain click ends the selection and moves the cursor.
    view->m_KeyState = 0;
    view->OnLButtonDown(0, CellPoint(7, 2));
    view->OnLButtonUp(0, CellPoint(7, 2));
    EXPECT_EQ(view->m_SelectActive, 0);
    EXPECT_EQ(view->GetCursorPoint(), CPoint(7, 2));

    // From the step band a Shift-click changes nothing.
    view->OnLButtonDown(0, CellPoint(0, 1));
    view->OnLButtonUp(0, CellPoint(0, 1));
    view->m_KeyState = KEY_SHIFT;
    view->OnLButtonDown(0, CellPoint(4, 2));
    EXPECT_EQ(view->GetCursorPoint(), CPoint(0, 1));
    EXPECT_EQ(view->m_SelectActive, 0);
}

TEST_F(ViewTest, ClicksBelowTheProgramInTheBandOrWhileMonitoringStartNoDrag)
{
    CKRMXMainDoc* doc = Program(kRows);
    auto* view = Show(doc);
    view->OnLButtonDown(0, CPoint(100, 10 * 45));
    EXPECT_EQ(view->GetCursorPoint(), CPoint(1, 0));
    EXPECT_EQ(view->m_Dragging, 0);

    view->OnLButtonDown(0, CellPoint(0, 2));
    EXPECT_EQ(view->GetCursorPoint(), CPoint(0, 2));
    EXPECT_EQ(view->m_Dragging, 0);

    view->m_ViewMode = 1;
    view->OnLButtonDown(0, CellPoint(3, 1));
    EXPECT_EQ(view->GetCursorPoint(), CPoint(3, 1));
    EXPECT_EQ(view->m_Dragging, 0);
    view->m_ViewMode = 0;
    doc->m_Monitoring = 1;
    view->m_KeyState = KEY_SHIFT;
    view->OnLButtonDown(0, CellPoint(5, 2));
    EXPECT_EQ(view->m_SelectActive, 0);
    EXPECT_EQ(view->m_Dragging, 0);
}

} // namespace

} // namespace ladder_view_geometry_test
