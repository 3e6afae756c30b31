#include <gtest/gtest.h>

#include "ConvertFixture.h"
#include "KREditor/Coupler/TCoupler.h"

namespace block_rules_test {

namespace {

using krtest::BlockText;
using krtest::MakeBlock;
using Strings = std::vector<std::string>;

class BlockRules : public krtest::ConvertTest {
protected:
    int Analyze(int& first, int& last, int skip = 1) { return coupler->AnalyzeLadderBlock(&doc, first, last, skip); }
};

TEST_F(BlockRules, FindsTheBlockAroundARow)
{
    SetProgram({});
    int first = 0, last = 0;
    EXPECT_EQ(Analyze(first, last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);

    // A row carried on by continuation marks to a later row, with an
    // unrelated row between: one block from the mark to its partner.
    SetProgram({"[X0] ~ >5", "[X1] ~ (Y1)", "<5 ~ (Y0)", "[X2] ~ (Y2)"});
    first = last = 0;
    EXPECT_EQ(Analyze(first, last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    first = last = 2;
    EXPECT_EQ(Analyze(first, last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    // Rows joined by a vertical line; column 1 is the rail and does not join.
    first = last = 3;
    EXPECT_EQ(Analyze(first, last), 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 3);
    // Past the last row: the END statement alone.
    first = last = 99;
    EXPECT_EQ(Analyze(first, last), 0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(coupler->AnalyzeLadderBlock(nullptr, first, last, 1), 1030);
}

TEST_F(BlockRules, ABlockThatRunsIntoEndIsNotClosed)
{
    // A continuation mark without a partner keeps the block open.
    SetProgram({"<7 ~ (Y0)"});
    int first = 0, last = 0;
    EXPECT_EQ(Analyze(first, last), 1114);
    // A row whose line goes down into the END statement.
    SetProgram({"[X0] d[X1] ~ (Y0)"});
    Statement(1)->GetAt(1)->SetBranch(kLineUp);
    first = last = 0;
    EXPECT_EQ(Analyze(first, last), 1114);
    EXPECT_TRUE(coupler->IsContinueToLower(&doc, 0));
    EXPECT_TRUE(coupler->IsContinueToUpper(&doc, 1));
}

TEST_F(BlockRules, LabelsStandOnTheFirstRowWithAnElement)
{
    SetProgram({"[X0] d[X1] ~ (Y0)", ". u[X2]"});
    tagLadderError error;
    EXPECT_EQ(coupler->CheckLabelPosition(&doc, 0, 1, &error), 0);
    Statement(0)->SetKeyString("P1");
    EXPECT_EQ(coupler->CheckLabelPosition(&doc, 0, 1, &error), 0);
    Statement(0)->SetKeyString("");
    Statement(1)->SetKeyString("P1");
    EXPECT_EQ(coupler->CheckLabelPosition(&doc, 0, 1, &error), -1);
    EXPECT_EQ(error.Column, 0);
    EXPECT_EQ(error.Row, 1);
    EXPECT_EQ(error.MessageId, 59489);
    EXPECT_FALSE(error.Text.IsEmpty());

    SetProgram({""});
    Statement(0)->SetKeyString("P2");
    tagLadderError empty;
    EXPECT_EQ(coupler->CheckLabelPosition(&doc, 0, 0, &empty), -1);
    EXPECT_EQ(empty.Row, 0);
}

struct ConnectionCase {
    const char* name;
    std::vector<std::string> rows;
    int result;
    int column;
    int row;
};

TEST_F(BlockRules, ChecksHowCellsAreConnected)
{
    const ConnectionCase cases[] = {
        {"line between", {"[X0] - (Y0)"}, 0, 1, 0},
        {"gap", {"[X0] . (Y0)"}, 1136, 1, 0},
        {"element hanging in the air", {". [X0] (Y0)"}, 1136, 1, 0},
        {"line down out of the block", {"[X0] d(Y0)"}, 1136, 1, 0},
        {"line up out of the block", {"[X0] u(Y0)"}, 1136, 1, 0},
        {"line down meets nothing", {"[X0] d(Y0)", "[X1] ."}, 1136, 2, 1},
        {"parallel branch", {"[X0] d(Y0)", "[X1] u."}, 0, 1, 0},
        {"branch of lines only", {"[X0] d(Y0)", "- u."}, 1143, 0, 1},
        {"row ends in a contact", {"[X0] [X1]"}, 1143, 2, 0},
        {"output without condition", {"- (Y0)"}, 1144, 1, 0},
        {"END on the rail", {"#{END}"}, 0, 1, 0},
        {"END after a contact", {"[X0] #{END}"}, 1144, 1, 0},
        {"box after a contact", {"[X0] {MOV K1 D0}"}, 0, 1, 0},
    };
    for (const ConnectionCase& c : cases) {
        auto block = MakeBlock({});
        for (const std::string& r : c.rows)
            block->Add(krtest::MakeRow(r));
        tagLadderError error;
        EXPECT_EQ(coupler->CheckConnection(block.get(), &error), c.result) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(error.Column, c.column) << c.name;
            EXPECT_EQ(error.Row, c.row) << c.name;
            EXPECT_FALSE(error.Text.IsEmpty()) << c.name;
            EXPECT_EQ(error.MessageId, 0) << c.name;
        }
    }
}

TEST_F(BlockRules, CompactionRemovesWhatCarriesNothing)
{
    auto empty = MakeBlock({". . .", ". . ."});
    coupler->CompressCM(empty.get());
    EXPECT_EQ(empty->GetSize(), 0);

    // Columns of lines and empty cells go; their vertical bits move into the
    // cells that take their place. The last column stays.
    auto columns = MakeBlock({"[X0] d- - (Y0)", "[X1] u. . ."});
    coupler->CompressCM(columns.get());
    EXPECT_EQ(BlockText(columns.get()), (Strings{"[X0] d(Y0)", "[X1] u."}));
    auto last = MakeBlock({"[X0] - -"});
    coupler->CompressCM(last.get());
    EXPECT_EQ(BlockText(last.get()), (Strings{"[X0] -"}));

    // A contact slides left over a line; the vertical bits stay with their columns.
    auto slide = MakeBlock({"[A] - [B] (Y0)", "[C] [D] [E] ."});
    coupler->CompressCM(slide.get());
    EXPECT_EQ(BlockText(slide.get()), (Strings{"[A] [B] - (Y0)", "[C] [D] [E] ."}));
}

TEST_F(BlockRules, InlineCommentsGatherOnTheFirstStatement)
{
    SetProgram({"", "", "", "", "", "", "", ""});
    Statement(7)->SetInlineComment("seven");
    coupler->MoveInlineComment(&doc, 5, 7);
    EXPECT_EQ(Statement(5)->GetInlineComment(), "seven");
    EXPECT_EQ(Statement(7)->GetInlineComment(), "");
    Statement(6)->SetInlineComment("six");
    coupler->MoveInlineComment(&doc, 5, 7);
    EXPECT_EQ(Statement(5)->GetInlineComment(), "seven");
    EXPECT_EQ(Statement(6)->GetInlineComment(), "");
}

} // namespace

} // namespace block_rules_test
