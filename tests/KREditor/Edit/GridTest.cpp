#include <gtest/gtest.h>

#include <set>

#include "HostDoubles.h"
#include "LadderText.h"

namespace grid_test {

namespace {

using krtest::BlockText;
using krtest::MakeRow;
using krtest::Rows;
using krtest::RowText;
using Lines = std::vector<std::string>;

class Grid : public ::testing::Test {
protected:
    CTCoupler coupler;
};

TEST_F(Grid, InsertingAColumnAbsorbsABlankColumnFurtherRight)
{
    Rows rows{MakeRow("|[X0] [X1] - (Y0)", 5), MakeRow("|[X2] d. . (Y1)", 5)};
    coupler.InsertColumnAt(&rows, CPoint(1, 0));
    EXPECT_EQ(BlockText(&rows), (Lines{"|[X0] - [X1] (Y0) .", "|[X2] d. . (Y1) ."}))
        << "the line column is taken up; the vertical line stays in its column";

    // No blank column: every row grows.
    Rows full{MakeRow("|[X0] [X1] (Y0)")};
    coupler.InsertColumnAt(&full, CPoint(1, 0));
    EXPECT_EQ(BlockText(&full), (Lines{"|[X0] - [X1] (Y0)"}));
    // Only the last column blank: nothing is removed.
    Rows last{MakeRow("|[X0] (Y0) .")};
    coupler.InsertColumnAt(&last, CPoint(1, 0));
    EXPECT_EQ(BlockText(&last), (Lines{"|[X0] - (Y0) ."}));
}

TEST_F(Grid, InsertingAColumnMovesAWholeBoxAndTheRail)
{
    Rows rows{MakeRow("|[X0] {MOV D0 D2}", 6), MakeRow("|[X1] [X2] u. (Y0)", 6)};
    coupler.InsertColumnAt(&rows, CPoint(2, 0));
    EXPECT_EQ(BlockText(&rows), (Lines{"|[X0] - {MOV D0 D2} .", "|[X1] [X2] u. . (Y0) ."}));

    Rows rail{MakeRow("|[X0] (Y0)"), MakeRow("|. .")};
    coupler.InsertColumnAt(&rail, CPoint(0, 0));
    EXPECT_EQ(BlockText(&rail), (Lines{"|- [X0] (Y0)", "|. . ."}));
    EXPECT_EQ(rail[0]->GetAt(0)->GetBranch(), kLeftRail);
    EXPECT_EQ(rail[0]->GetAt(1)->GetBranch(), 0u);
}

TEST_F(Grid, CompareContactsAreKeptWholeAtTheCuts)
{
    // Columns 6: cuts at 5, 9, 13 ...
    const int columns = 6;
    Rows rows{MakeRow("|[X0] [X1] [X2] [X3] ?{LD= D0 D2} (Y0)")};
    coupler.ShiftCompareIns(&rows, columns);
    EXPECT_EQ(BlockText(&rows), (Lines{"|[X0] [X1] [X2] [X3] - ?{LD= D0 D2} (Y0)"}));

    Rows secure{MakeRow("|[X0] [X1] [X2] ?{LD= D0 D2} (Y0)")};
    coupler.InsertColumnSecurely(&secure, CPoint(0, 0), columns);
    EXPECT_EQ(BlockText(&secure), (Lines{"|- [X0] [X1] [X2] - ?{LD= D0 D2} (Y0)"}));
    // Too narrow a grid to hold a compare contact between the marks: left alone.
    Rows narrow{MakeRow("|?{LD= D0 D2}")};
    coupler.ShiftCompareIns(&narrow, 3);
    EXPECT_EQ(BlockText(&narrow), (Lines{"|?{LD= D0 D2}"}));
}

TEST_F(Grid, OutputsMoveAgainstTheRightRail)
{
    Rows rows{MakeRow("|[X0] [X1] [X2] [X3] [X4] [X5] [X6] [X7] d(Y0)", 12), MakeRow("|[X10] . . . . . . . u(Y1)", 12),
              MakeRow("|[X11]", 5)};
    coupler.MoveOutputToNextRPR(&rows, 12);
    EXPECT_EQ(BlockText(&rows),
              (Lines{"|[X0] [X1] [X2] [X3] [X4] [X5] [X6] [X7] d- - - (Y0)", "|[X10] . . . . . . . u- - - (Y1)",
                     "|[X11] . . . . . . . . . . ."}))
        << "lines in front of the coils; the vertical line stays in its column; a contact row is padded";

    // Width of the unwrapped block: the column count, then a middle segment more each time.
    for (const auto& [widest, expected] : std::vector<std::pair<int, int>>{{12, 12}, {13, 22}, {22, 22}, {23, 32}}) {
        Rows wide{MakeRow("|[X0]", widest)};
        coupler.MoveOutputToNextRPR(&wide, 12);
        EXPECT_EQ(wide[0]->GetSize(), expected) << widest;
    }
    // Outputs at the rail already and rows without elements stay.
    Rows done{MakeRow("|[X0] {MOV D0 D2}")};
    coupler.MoveOutputToNextRPR(&done, 4);
    EXPECT_EQ(BlockText(&done), (Lines{"|[X0] {MOV D0 D2}"}));
    // A row that ends in a box cut off before its last cell is not taken
    // for a row that ends in the coil at its start.
    Rows cut{MakeRow("|(Y0) - - {MOV}"), MakeRow("|[X0] (Y1)")};
    coupler.MoveOutputToNextRPR(&cut, 6);
    EXPECT_EQ(BlockText(&cut), (Lines{"|(Y0) - - {MOV} . .", "|[X0] - - - - (Y1)"}));
}

TEST_F(Grid, RightmostElementsAndRailElements)
{
    struct {
        const char* row;
        int start, end;
    } cases[] = {
        {"|[X0] (Y0) . .", 1, 2},
        {"|[X0] {MOV D0 D1}", 1, 4},
        {"|?{LD= D0 D2} -", 0, 3},
        {"|. . . .", 0, 1},
        // A first cell without its last: the element is what continues it,
        // up to the row's last cell.
        {"|(Y0) - - {MOV}", 3, 4},
        {"|(Y0) @Compare:LD= @CompareMiddle:D0 .", 1, 3},
        {"|(Y0) @Compare:LD= @CompareMiddle:D0", 1, 3},
        {"|(Y0) @OutBox:F @OutBoxInner:D0 @OutBoxClosing", 1, 4},
        // A last cell ends its element, whatever stray cell follows it.
        {"|[X0] {MOV D0 D1} @BoxMiddle:D2", 1, 4},
    };
    for (auto& c : cases) {
        Rows rows{MakeRow(c.row)};
        int start = -1;
        int end = -1;
        CContact* cell = coupler.GetMostRightElement(rows[0], start, end);
        EXPECT_EQ(start, c.start) << c.row;
        EXPECT_EQ(end, c.end) << c.row;
        EXPECT_EQ(cell, rows[0]->GetAt(c.end - 1)) << c.row;
    }
    const std::set<int> rail = {SymbolOut,     SymbolOutH,     SymbolOutHS,     SymbolOneCell,
                                SymbolBoxLast, SymbolContinue, SymbolOutBoxLast};
    for (int s = SymbolNone; s <= SymbolOutBoxLast; ++s)
        EXPECT_EQ(coupler.ShouldPlaceNextToRPR(s), rail.count(s) ? 1 : 0) << s;
}

TEST_F(Grid, InsertedRowsLetVerticalLinesPass)
{
    krtest::TestDoc doc;
    Rows rows{MakeRow("P1: |[X0] d. (Y0)"), MakeRow("|[X1] u. .")};
    rows[0]->SetInlineComment("note");
    rows[0]->SetStep(40);
    rows[0]->GetCode()->Add(7);
    coupler.InsertLineAt(&rows, 1, 2);
    EXPECT_EQ(BlockText(&rows), (Lines{"P1: |[X0] d. (Y0)", "|. b. .", "|. b. .", "|[X1] u. ."}));
    EXPECT_EQ(rows[1]->GetInlineComment(), "");
    EXPECT_EQ(rows[1]->GetStep(), -1);
    EXPECT_EQ(rows[1]->GetCode()->GetSize(), 0);

    coupler.InsertLineAt(&rows, 0, 1);
    EXPECT_EQ(RowText(rows[0]), "|. . .");
    // Appended under a row with a line going down: it arrives and ends there.
    Rows end{MakeRow("|[X0] d.")};
    coupler.InsertLineAt(&end, 1, 1);
    EXPECT_EQ(RowText(end[1]), "|. u.");
    Rows none;
    coupler.InsertLineAt(&none, 0, 3);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(Grid, BlankRowsClearingAndCopying)
{
    Rows rows{MakeRow("|. . ."), MakeRow("|. u. ."), MakeRow("P0: |. .")};
    EXPECT_EQ(coupler.IsBlankLine(rows[0]), 1);
    EXPECT_EQ(coupler.IsBlankLine(rows[1]), 0);
    EXPECT_EQ(coupler.IsBlankLine(rows[2]), 0) << "a label is never blank";

    Rows box{MakeRow("|[X0] d{MOV D0 D2} (Y0)")};
    coupler.ClearContact(&box, CPoint(3, 0));
    EXPECT_EQ(BlockText(&box), (Lines{"|[X0] d. . . (Y0)"}));

    Rows copy;
    coupler.CopyLadderBlock(&copy, 0, &rows, 1, 2);
    coupler.CopyLadderBlock(&copy, 1, &box, 0, 5);
    EXPECT_EQ(BlockText(&copy), (Lines{"|. u. .", "|[X0] d. . . (Y0)", "P0: |. ."}));
    EXPECT_NE(copy[0], rows[1]);

    Rows between{MakeRow("|[X0] d. d."), MakeRow("|. . ."), MakeRow("|. u. ."), MakeRow("|. . .")};
    coupler.ConnectVerticalLine(&between, 1);
    EXPECT_EQ(RowText(between[1]), "|. b. .");
    coupler.ConnectVerticalLine(&between, 3);
    EXPECT_EQ(RowText(between[3]), "|. . .");
}

} // namespace

} // namespace grid_test
