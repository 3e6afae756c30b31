// The ladder text of the tests: what a text builds, and that reading back
// gives the text again, so that a comparison of texts misses nothing.
#include <gtest/gtest.h>

#include <memory>

#include "HostDoubles.h"
#include "LadderText.h"

namespace ladder_text_test {

namespace {

using krtest::MakeRow;
using krtest::RowText;

TEST(LadderText, ReadsBackAsWritten)
{
    for (const char* text : {
             "|[X0] [/X1] [+X2] [+/X3] [-X4] [-/X5] (Y0)",
             "[X0] d- b. u(T0 K100)",
             "P10: |{MOV K10 D0} ?{LD= D0 K10} #{DMOV K1 D0} >7",
             "|<7 {SET} {MOV D0} . @Inv @OutH:T0/K10 @RowContinue",
             "@BoxMiddle:D0 [X0]! {MOV K1 D0}! -^4",
             "|@Reserved17 @OutBox:FUNC/Mix @OutBoxInner:D0 @OutBoxClosing @OutBoxLast:D2",
             // Cells that cannot be one token read back one by one.
             "{MOV} d@BoxMiddle:K1 @BoxLast:D0",
             "?{LD=} @CompareMiddle:D0! @CompareLast:K1",
         }) {
        std::unique_ptr<CContactMemZone> row(MakeRow(text));
        EXPECT_EQ(RowText(row.get()), text);
    }
}

TEST(LadderText, BuildsTheCellsItNames)
{
    std::unique_ptr<CContactMemZone> row(MakeRow("P1: [X0] u{MOV K1 D0}! d(T0 K5)", 8));
    ASSERT_EQ(row->GetSize(), 8);
    EXPECT_EQ(row->GetKeyString(), "P1");
    EXPECT_EQ(row->GetAt(0)->GetBranch(), 0u) << "no rail without a document";
    const struct {
        LadderSymbol symbol;
        const char* operand;
        UINT branch;
        int continues;
    } cells[] = {
        {SymbolContact, "X0", 0, 0}, {SymbolBox, "MOV", kLineUp, 1},  {SymbolBoxMiddle, "K1", 0, 1},
        {SymbolBoxLast, "D0", 0, 1}, {SymbolOut, "T0", kLineDown, 0}, {SymbolNone, "", 0, 0},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row->GetAt(i)->GetLadderSymbol(), cells[i].symbol);
        EXPECT_EQ(row->GetAt(i)->GetOperand(), cells[i].operand);
        EXPECT_EQ(row->GetAt(i)->GetBranch(), cells[i].branch);
        EXPECT_EQ(row->GetAt(i)->IsContinueToLeft(), cells[i].continues);
    }
    EXPECT_EQ(row->GetAt(4)->GetSubString(), "K5");

    // In a document the row carries the rail; lines fill up to the width.
    krtest::TestDoc doc;
    std::unique_ptr<CContactMemZone> end(MakeRow("[X0] ~ #{END}", 5, &doc));
    EXPECT_EQ(RowText(end.get()), "|[X0] - - - #{END}");
    EXPECT_EQ(end->GetAt(0)->GetBranch(), kLeftRail);
}

TEST(LadderText, BadTextIsRefused)
{
    for (const char* text : {"[X0", "X0", "?[X0]", "@Nothing", "(Y0 K1 K2)", "[X0]x"})
        EXPECT_THROW(krtest::ParseCells(text), std::invalid_argument) << text;
}

} // namespace

} // namespace ladder_text_test
