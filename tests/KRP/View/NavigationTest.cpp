// Rows and program steps, the jump to a step, and the search order shown
// in place of the whole program.
#include "FileSystem.h"
#include "KRP/Document/MainDoc.h"
#include "RecordingDC.h"
#include "ViewFixture.h"

namespace navigation_test {

namespace {

using krtest::ViewTest;

constexpr int kIndicatorViewKind = 0xE70A;

class NavigationTest : public ViewTest {
protected:
    // Rows 0 (step 0), 1 (-1), 2 (5), 3 (-1, END).
    CKRMXMainDoc* StepProgram()
    {
        CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)", "[X1] ~ (Y1)", "[X2] ~ (Y2)"});
        const int steps[] = {0, -1, 5, -1};
        for (int i = 0; i < 4; ++i)
            doc->m_pContactMemZoneArray->GetAt(i)->SetStep(steps[i]);
        return doc;
    }
    CContactMemZone* Statement(CKRMXDoc* doc, int i) { return doc->m_pContactMemZoneArray->GetAt(i); }
};

TEST_F(NavigationTest, RowsAndStepsTranslateBothWays)
{
    CKRMXMainDoc* doc = StepProgram();
    auto* view = Show(doc);
    CTCoupler* c = Coupler();
    struct RowCase {
        int row, step, nextBlockRow;
    };
    // The count (4) and beyond end searches: no step, no next block.
    const RowCase rows[] = {{-1, 0, 0}, {0, 0, 2}, {1, 0, 2}, {2, 5, 4}, {3, 5, -1}, {4, -1, -1}, {9, -1, -1}};
    for (const RowCase& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(c->GetStepFromRow(r.row, view), r.step);
        EXPECT_EQ(c->GetNextBlockRow(r.row, view), r.nextBlockRow);
    }
    struct StepCase {
        int step, row;
        unsigned long statement;
    };
    // A step past the last numbered statement is on the last row.
    const StepCase steps[] = {{0, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 2, 2}, {7, 3, 2}, {99, 3, 2}};
    for (const StepCase& s : steps) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(c->GetRowFromStep(s.step, view), s.row);
        EXPECT_EQ(c->SearchStepNo(doc, static_cast<unsigned long>(s.step)), s.statement);
    }
    // Nothing numbered at or above: no step, no statement.
    Statement(doc, 0)->SetStep(-1);
    EXPECT_EQ(c->GetStepFromRow(1, view), -1);
    EXPECT_EQ(c->SearchStepNo(doc, 4), static_cast<unsigned long>(-1));
    // The asks about rows beyond the end added nothing.
    EXPECT_EQ(doc->GetContactMemZoneSize(), 4);
}

TEST_F(NavigationTest, ALadderBlockIsCollectedWhole)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)", "[X2] d[X3] ~ (Y2)", ". u[X4]", "[X5] ~ (Y3)"});
    auto* view = Show(doc);
    CContactMemZoneArray block;
    ASSERT_EQ(Coupler()->GetLadderBlock(view, 2, &block), 1);
    ASSERT_EQ(block.GetSize(), 2);
    EXPECT_EQ(block[0], Statement(doc, 1));
    EXPECT_EQ(block[1], Statement(doc, 2));
    for (int row : {-1, 5, 99}) {
        CContactMemZoneArray none;
        EXPECT_EQ(Coupler()->GetLadderBlock(view, row, &none), 0) << row;
        EXPECT_TRUE(none.IsEmpty());
    }
    EXPECT_EQ(Coupler()->GetLadderBlock(nullptr, 0, &block), 0);
    EXPECT_EQ(Coupler()->GetLadderBlock(view, 0, nullptr), 0);
}

TEST_F(NavigationTest, TheSearchOrderShowsTheFoundBlocksAndTheStatusBarSaysSo)
{
    m_app->mainWindow = true;
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)", "[X2] d[X3] ~ (Y2)", ". u[X4]", "[X5] ~ (Y3)"});
    // The second row of the block carries no step of its own.
    const int steps[] = {0, 4, -1, 12, 16};
    for (int i = 0; i < 5; ++i)
        Statement(doc, i)->SetStep(steps[i]);
    auto* view = Show(doc);
    m_app->activeView = view;
    CTCoupler* c = Coupler();

    // A hit on the block's second row, then one on row 3.
    c->AddSearchOrder(view, 2, 3);
    EXPECT_EQ(view->GetCursorPoint(), CPoint(3, 1));
    c->AddSearchOrder(view, 3, 1);
    EXPECT_EQ(view->GetCursorPoint(), CPoint(1, 2));
    c->DrawSearchOrderAndSetCursor(view);
    EXPECT_EQ(view->GetLadderViewKind(), 1);
    EXPECT_EQ(view->GetCursorPoint(), CPoint(1, 2));
    EXPECT_EQ(m_app->statusBar[kIndicatorViewKind], "搜索结果");
    ASSERT_EQ(view->GetContactMemZoneSize(), 3);
    EXPECT_EQ(view->GetContactMemZone(2), Statement(doc, 3));

    // The view draws the found statements, in the order found.
    krtest::RecordingDC dc;
    view->OnPrepareDC(&dc);
    view->OnDraw(&dc);
    EXPECT_EQ(view->drawn, (std::vector<CContactMemZone*>{Statement(doc, 1), Statement(doc, 2), Statement(doc, 3)}));

    // Back to the program: the cursor is on the same statement there.
    c->DrawSearchOrder(view, 0);
    EXPECT_EQ(view->GetLadderViewKind(), 0);
    EXPECT_EQ(view->GetCursorPoint().y, 3);
    EXPECT_EQ(m_app->statusBar[kIndicatorViewKind], "梯形图");
    EXPECT_EQ(view->m_SelectActive, 0);

    // On again: the cursor goes to the origin. The program's statements
    // outlive the list: emptying it deletes none.
    c->DrawSearchOrder(view, 1);
    EXPECT_EQ(view->GetCursorPoint(), CPoint(1, 0));
    c->DrawSearchOrder(view, 0);
    c->SearchResultClear(doc, view);
    EXPECT_TRUE(view->GetLadderViewZoneArray()->IsEmpty());
    EXPECT_EQ(Statement(doc, 3)->GetAt(0)->GetOperand(), "X5");
    // An empty list cannot be shown.
    m_app->statusBar.clear();
    c->DrawSearchOrder(view, 1);
    EXPECT_EQ(view->GetLadderViewKind(), 0);
    EXPECT_TRUE(m_app->statusBar.empty());
}

TEST_F(NavigationTest, AJumpPutsTheCursorOnTheStepsElement)
{
    const CString data = OpenEmptyProject();
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)", "[X1] [X2] ~ (Y1)", "[X3] ~ (Y2)"});
    for (CContactMemZone* s : *doc->m_pContactMemZoneArray) {
        s->SetModified(1);
        for (CContact* cell : *s)
            cell->SetOperandVL(cell->GetOperand());
    }
    auto* view = Show(doc);
    ASSERT_EQ(Coupler()->ConvertLadder(view), 0);
    ASSERT_EQ(doc->NewSaveFunc(kr::JoinPath(data, "Sub.tld")), 1);
    TaskInfo main;
    main.ProgID = 1;
    main.ProgName = "Main";
    TaskInfo sub;
    sub.ProgID = 2;
    sub.ProgName = "Sub";
    m_app->m_TaskList = {main, sub};
    ASSERT_EQ(m_app->m_DownloadInfo.Tasks, &m_app->m_TaskList);
    m_app->activeView = view;

    const int second = Statement(doc, 1)->GetStep();
    const int third = Statement(doc, 2)->GetStep();
    ASSERT_GT(second, 0);
    ASSERT_GT(third, second);
    struct Case {
        int step;
        CPoint cursor;
    };
    const Case cases[] = {{0, {1, 0}}, {second, {1, 1}}, {third, {1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        view->m_CursorColumn = 5;
        view->m_CursorRow = 0;
        EXPECT_EQ(Coupler()->JumpToStep(c.step, 2), 1);
        EXPECT_EQ(view->GetCursorPoint(), c.cursor);
        EXPECT_EQ(view->m_FirstLine, c.cursor.y);
    }
    // The second instruction of a statement: its element.
    int column = 0;
    for (int step = second + 1; step < third && column == 0; ++step) {
        view->m_CursorColumn = 5;
        ASSERT_EQ(Coupler()->JumpToStep(step, 2), 1);
        if (view->m_CursorColumn != 5)
            column = view->m_CursorColumn;
    }
    EXPECT_EQ(column, 2);
    // The program's own statements were not touched by the jump.
    EXPECT_EQ(doc->GetContactMemZoneSize(), 4);
    EXPECT_EQ(Statement(doc, 1)->GetAt(1)->GetStepSelect(), 0);

    // No such program, a negative step, a protected program not entered.
    EXPECT_EQ(Coupler()->JumpToStep(0, 7), 0);
    EXPECT_EQ(Coupler()->JumpToStep(-1, 2), 0);
    m_app->m_PasswordMap["Sub"] = "900150983cd24fb0d6963f7d28e17f72";
    m_boxes.Expect(IDOK);
    EXPECT_EQ(Coupler()->JumpToStep(0, 2), 0);
    EXPECT_EQ(m_boxes.Count(), 1u);
}

} // namespace

} // namespace navigation_test
