#include <gtest/gtest.h>

#include "HostDoubles.h"
#include "LadderRows.h"

namespace {

using krtest::Cell;
using krtest::MakeRow;
using krtest::Rows;
using krtest::Text;
using Lines = std::vector<std::string>;

constexpr int kContact = SymbolContact;
constexpr int kCoil = SymbolOut;
constexpr int kLine = SymbolLine;

class Grid : public ::testing::Test {
protected:
    CTCoupler coupler;
};

TEST_F(Grid, InsertingAColumnAbsorbsABlankColumnFurtherRight)
{
    Rows rows{MakeRow({{kContact, "X0"}, {kContact, "X1"}, {kLine}, {kCoil, "Y0"}}, 5),
              MakeRow({{kContact, "X2"}, {0, "", 2}, {0}, {kCoil, "Y1"}}, 5)};
    coupler.InsertColumnAt(&rows, CPoint(1, 0));
    EXPECT_EQ(Text(rows), (Lines{"1:X0 - 1:X1 10:Y0 .", "1:X2 .^2 . 10:Y1 ."}))
        << "the line column is taken up; the vertical line stays in its column";

    // No blank column: every row grows.
    Rows full{MakeRow({{kContact, "X0"}, {kContact, "X1"}, {kCoil, "Y0"}})};
    coupler.InsertColumnAt(&full, CPoint(1, 0));
    EXPECT_EQ(Text(full), (Lines{"1:X0 - 1:X1 10:Y0"}));
    // Only the last column blank: nothing is removed.
    Rows last{MakeRow({{kContact, "X0"}, {kCoil, "Y0"}, {0}})};
    coupler.InsertColumnAt(&last, CPoint(1, 0));
    EXPECT_EQ(Text(last), (Lines{"1:X0 - 10:Y0 ."}));
}

TEST_F(Grid, InsertingAColumnMovesAWholeBoxAndTheRail)
{
    Rows rows{MakeRow({{kContact, "X0"}, {SymbolBox, "MOV"}, {SymbolBoxMiddle, "D0"}, {SymbolBoxLast, "D2"}}, 6),
              MakeRow({{kContact, "X1"}, {kContact, "X2"}, {0, "", 1}, {kCoil, "Y0"}}, 6)};
    coupler.InsertColumnAt(&rows, CPoint(2, 0));
    EXPECT_EQ(Text(rows), (Lines{"1:X0 - 14:MOV 15:D0 16:D2 .", "1:X1 1:X2 .^1 . 10:Y0 ."}));

    Rows rail{MakeRow({{kContact, "X0"}, {kCoil, "Y0"}}), MakeRow({{0}, {0}})};
    coupler.InsertColumnAt(&rail, CPoint(0, 0));
    EXPECT_EQ(Text(rail), (Lines{"- 1:X0 10:Y0", ". . ."}));
    EXPECT_EQ(rail[0]->GetAt(0)->GetBranch(), 3u);
    EXPECT_EQ(rail[0]->GetAt(1)->GetBranch(), 0u);
}

TEST_F(Grid, CompareContactsAreKeptWholeAtTheCuts)
{
    // Columns 6: cuts at 5, 9, 13 ...
    const int columns = 6;
    Rows rows{MakeRow({{kContact, "X0"},
                       {kContact, "X1"},
                       {kContact, "X2"},
                       {kContact, "X3"},
                       {SymbolCompare, "LD="},
                       {SymbolCompareMiddle, "D0"},
                       {SymbolCompareLast, "D2"},
                       {kCoil, "Y0"}})};
    coupler.ShiftCompareIns(&rows, columns);
    EXPECT_EQ(Text(rows), (Lines{"1:X0 1:X1 1:X2 1:X3 - 23:LD= 24:D0 25:D2 10:Y0"}));

    Rows secure{MakeRow({{kContact, "X0"},
                         {kContact, "X1"},
                         {kContact, "X2"},
                         {SymbolCompare, "LD="},
                         {SymbolCompareMiddle, "D0"},
                         {SymbolCompareLast, "D2"},
                         {kCoil, "Y0"}})};
    coupler.InsertColumnSecurely(&secure, CPoint(0, 0), columns);
    EXPECT_EQ(Text(secure), (Lines{"- 1:X0 1:X1 1:X2 - 23:LD= 24:D0 25:D2 10:Y0"}));
    // Too narrow a grid to hold a compare contact between the marks: left alone.
    Rows narrow{MakeRow({{SymbolCompare, "LD="}, {SymbolCompareMiddle, "D0"}, {SymbolCompareLast, "D2"}})};
    coupler.ShiftCompareIns(&narrow, 3);
    EXPECT_EQ(Text(narrow), (Lines{"23:LD= 24:D0 25:D2"}));
}

TEST_F(Grid, OutputsMoveAgainstTheRightRail)
{
    Rows rows{MakeRow({{kContact, "X0"},
                       {kContact, "X1"},
                       {kContact, "X2"},
                       {kContact, "X3"},
                       {kContact, "X4"},
                       {kContact, "X5"},
                       {kContact, "X6"},
                       {kContact, "X7"},
                       {kCoil, "Y0", 2}},
                      12),
              MakeRow({{kContact, "X10"}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {kCoil, "Y1", 1}}, 12),
              MakeRow({{kContact, "X11"}}, 5)};
    coupler.MoveOutputToNextRPR(&rows, 12);
    EXPECT_EQ(Text(rows),
              (Lines{"1:X0 1:X1 1:X2 1:X3 1:X4 1:X5 1:X6 1:X7 -^2 - - 10:Y0", "1:X10 . . . . . . . -^1 - - 10:Y1",
                     "1:X11 . . . . . . . . . . ."}))
        << "lines in front of the coils; the vertical line stays in its column; a contact row is padded";

    // Width of the unwrapped block: the column count, then a middle segment more each time.
    for (const auto& [widest, expected] : std::vector<std::pair<int, int>>{{12, 12}, {13, 22}, {22, 22}, {23, 32}}) {
        Rows wide{MakeRow({{kContact, "X0"}}, widest)};
        coupler.MoveOutputToNextRPR(&wide, 12);
        EXPECT_EQ(wide[0]->GetSize(), expected) << widest;
    }
    // Outputs at the rail already and rows without elements stay.
    Rows done{MakeRow({{kContact, "X0"}, {SymbolBox, "MOV"}, {SymbolBoxMiddle, "D0"}, {SymbolBoxLast, "D2"}})};
    coupler.MoveOutputToNextRPR(&done, 4);
    EXPECT_EQ(Text(done), (Lines{"1:X0 14:MOV 15:D0 16:D2"}));
}

TEST_F(Grid, RightmostElementsAndRailElements)
{
    struct {
        Cell cells[4];
        int start, end;
    } cases[] = {
        {{{kContact, "X0"}, {kCoil, "Y0"}, {0}, {0}}, 1, 2},
        {{{kContact, "X0"}, {SymbolBox, "MOV"}, {SymbolBoxMiddle, "D0"}, {SymbolBoxLast, "D1"}}, 1, 4},
        {{{SymbolCompare, "LD="}, {SymbolCompareMiddle, "D0"}, {SymbolCompareLast, "D2"}, {kLine}}, 0, 3},
        {{{0}, {0}, {0}, {0}}, 0, 1},
    };
    for (auto& c : cases) {
        Rows rows{MakeRow({c.cells[0], c.cells[1], c.cells[2], c.cells[3]})};
        int start = -1;
        int end = -1;
        CContact* cell = coupler.GetMostRightElement(rows[0], start, end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(cell, rows[0]->GetAt(c.end - 1));
    }
    for (int s = 0; s <= 29; ++s) {
        bool rail = s == 10 || s == 11 || s == 12 || s == 13 || s == 16 || s == 20 || s == 29;
        EXPECT_EQ(coupler.ShouldPlaceNextToRPR(s), rail ? 1 : 0) << s;
    }
}

TEST_F(Grid, InsertedRowsLetVerticalLinesPass)
{
    krtest::TestDoc doc;
    Rows rows{MakeRow({{kContact, "X0"}, {0, "", 2}, {kCoil, "Y0"}}), MakeRow({{kContact, "X1"}, {0, "", 1}, {0}})};
    rows[0]->SetKeyString("P1");
    rows[0]->SetInlineComment("note");
    rows[0]->SetStep(40);
    rows[0]->GetCode()->Add(7);
    coupler.InsertLineAt(&rows, 1, 2);
    EXPECT_EQ(Text(rows), (Lines{"[P1] 1:X0 .^2 10:Y0", ". .^3 .", ". .^3 .", "1:X1 .^1 ."}));
    EXPECT_EQ(rows[1]->GetInlineComment(), "");
    EXPECT_EQ(rows[1]->GetStep(), -1);
    EXPECT_EQ(rows[1]->GetCode()->GetSize(), 0);

    coupler.InsertLineAt(&rows, 0, 1);
    EXPECT_EQ(Text(rows[0]), ". . .");
    // Appended under a row with a line going down: it arrives and ends there.
    Rows end{MakeRow({{kContact, "X0"}, {0, "", 2}})};
    coupler.InsertLineAt(&end, 1, 1);
    EXPECT_EQ(Text(end[1]), ". .^1");
    Rows none;
    coupler.InsertLineAt(&none, 0, 3);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(Grid, BlankRowsClearingAndCopying)
{
    Rows rows{MakeRow({{0}, {0}, {0}}), MakeRow({{0}, {0, "", 1}, {0}}), MakeRow({{0}, {0}})};
    rows[2]->SetKeyString("P0");
    EXPECT_EQ(coupler.IsBlankLine(rows[0]), 1);
    EXPECT_EQ(coupler.IsBlankLine(rows[1]), 0);
    EXPECT_EQ(coupler.IsBlankLine(rows[2]), 0) << "a label is never blank";

    Rows box{MakeRow(
        {{kContact, "X0", 0}, {SymbolBox, "MOV", 2}, {SymbolBoxMiddle, "D0"}, {SymbolBoxLast, "D2"}, {kCoil, "Y0"}})};
    coupler.ClearContact(&box, CPoint(3, 0));
    EXPECT_EQ(Text(box), (Lines{"1:X0 .^2 . . 10:Y0"}));

    Rows copy;
    coupler.CopyLadderBlock(&copy, 0, &rows, 1, 2);
    coupler.CopyLadderBlock(&copy, 1, &box, 0, 5);
    EXPECT_EQ(Text(copy), (Lines{". .^1 .", "1:X0 .^2 . . 10:Y0", "[P0] . ."}));
    EXPECT_NE(copy[0], rows[1]);

    Rows between{MakeRow({{kContact, "X0"}, {0, "", 2}, {0, "", 2}}), MakeRow({{0}, {0}, {0}}),
                 MakeRow({{0}, {0, "", 1}, {0}}), MakeRow({{0}, {0}, {0}})};
    coupler.ConnectVerticalLine(&between, 1);
    EXPECT_EQ(Text(between[1]), ". .^3 .");
    coupler.ConnectVerticalLine(&between, 3);
    EXPECT_EQ(Text(between[3]), ". . .");
}

} // namespace
