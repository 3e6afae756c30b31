// Statements: the comment block and its height, the step column, the band,
// the remark, the cells with their background, the monitor derivations and
// the top positions. Four columns of 65, rows 45 high, text 16 high.
#include "DrawFixture.h"

namespace statement_draw_test {

namespace {

using krtest::DrawTest;
using krtest::ViewText;
using Calls = std::vector<std::string>;

using krtest::kPen;

class StatementDrawTest : public DrawTest {
protected:
    // A statement of the cells, converted (not modified), with a step number.
    CContactMemZone* Statement(const std::string& cells, int step = -1)
    {
        CContactMemZone* s = AddStatement(cells);
        s->SetModified(0);
        s->SetStep(step);
        return s;
    }
    Calls Draw(CContactMemZone* s, unsigned long y, int first, int last)
    {
        dc.ClearCalls();
        s->DrawContactMemZone2(&dc, &view, y, first, last);
        return dc.Calls();
    }
};

TEST_F(StatementDrawTest, AStatementWithCommentsLabelStepAndRemark)
{
    UseComments({{"P0", "主循环"}}, 0);
    app.m_LineComment = 1;
    app.m_DispRemark = 1;
    CContactMemZone* s = Statement("[X0] - - (Y0)");
    s->SetModified(1);
    s->SetStep(5);
    s->SetKeyString("P0");
    s->SetInlineComment("a\r\nb");
    s->GetAt(3)->SetNote("Remark");
    Calls drawn = Draw(s, 100, 0, 5);
    ASSERT_GE(drawn.size(), 15u);
    EXPECT_EQ(Calls(drawn.begin(), drawn.begin() + 15),
              (Calls{
                  // Three lines of 16 and 2: 50 high, over all cells but the last.
                  "Rectangle 67,100,260,150" + kPen + " brush(0xC0C0C0)",
                  "LineTo 68,150 -> 260,150" + kPen,
                  "LineTo 260,150 -> 260,101" + kPen,
                  "TextOut 68,101 \"a\" " + ViewText(),
                  "TextOut 68,117 \"b\" " + ViewText(),
                  "TextOut 68,133 \"[主循环]\" " + ViewText(),
                  "TextOut 56,150 \"*\" " + ViewText(),
                  // The band of a modified statement, as wide as the scrolled area.
                  "FillRect 0,150,1000,195 brush(0xC0C0C0)",
                  "TextOut 14,164 \"    5\" " + ViewText(),
                  // The remark right of the last cell: 17 "W" wide, H - 4 high.
                  "Rectangle 327,150,463,191" + kPen + " brush(0xC0C0C0)",
                  "LineTo 328,191 -> 463,191" + kPen,
                  "LineTo 463,191 -> 463,151" + kPen,
                  "TextOut 328,151 \"Remark\" " + ViewText(),
                  "TextOut 1,150 \"P0\" " + ViewText(),
                  "LineTo 65,150 -> 65,172" + kPen,
              }));
    EXPECT_EQ(s->GetTopPosition(), 150u);
    EXPECT_EQ(s->GetStatementHeight(&view), 50);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s->GetAt(i)->GetMyRect(), CRect(65 * (i + 1), 150, 65 * (i + 2), 195)) << i;
        EXPECT_EQ(s->GetAt(i)->GetBackColor(), 0xC0C0C0u) << i;
    }
}

TEST_F(StatementDrawTest, WithoutCommentBlocksOnlyTheMarkShows)
{
    CContactMemZone* s = Statement("[X0] - - (Y0)", 0);
    s->SetInlineComment("first line");
    Calls drawn = Draw(s, 100, 0, 4);
    EXPECT_EQ(drawn[0], "TextOut 56,100 \"*\" " + ViewText());
    EXPECT_EQ(s->GetTopPosition(), 100u);
    EXPECT_EQ(s->GetStatementHeight(&view), 0);
    // A label comment alone makes a block of its own.
    UseComments({{"P1", "Start"}}, 0);
    app.m_LineComment = 1;
    CContactMemZone* labelled = Statement("[X0] - - (Y0)");
    labelled->SetKeyString("P1");
    Draw(labelled, 100, 0, 4);
    EXPECT_EQ(Only("TextOut 68"), (Calls{"TextOut 68,101 \"[Start]\" " + ViewText()}));
    EXPECT_EQ(labelled->GetTopPosition(), 118u);
}

TEST_F(StatementDrawTest, ALaterPrintedPageDrawsOnlyItsCellsBelowTheBlockHeight)
{
    krtest::RecordingDC paper(true);
    paper.SelectObject(&font);
    app.m_LineComment = 1;
    CContactMemZone* s = Statement("[X0] [X1] [X2] (Y0)", 7);
    s->SetModified(1);
    s->SetStep(7);
    s->SetKeyString("P0");
    s->SetInlineComment("a");
    s->DrawContactMemZone2(&paper, &view, 100, 2, 4);
    // No block, mark, step number, label or band: the cells 2 and 3 from
    // x 0, below the room the block takes on the first page.
    EXPECT_EQ(s->GetTopPosition(), 118u);
    for (const std::string& call : paper.Calls())
        EXPECT_EQ(call.find("FillRect"), std::string::npos) << call;
    Calls texts;
    for (const std::string& call : paper.Calls())
        if (call.rfind("TextOut", 0) == 0)
            texts.push_back(call);
    EXPECT_EQ(texts,
              (Calls{
                  "TextOut 25,118 \"X2\" " + krtest::FittedText(15),
                  "TextOut 74,132 \"Y0\" " + ViewText(),
              }));
    EXPECT_EQ(s->GetAt(2)->GetMyRect(), CRect(0, 118, 65, 163));
    // The cells carry the statement's colour on paper as well.
    EXPECT_EQ(s->GetAt(3)->GetBackColor(), 0xC0C0C0u);
}

TEST_F(StatementDrawTest, StepNumbersBreakpointsAndTheStopMarker)
{
    CContactMemZone* none = Statement("- - - (Y0)");
    none->SetBreakPoint(1);
    view.m_ViewMode = 1;
    Draw(none, 100, 0, 4);
    EXPECT_TRUE(Only("TextOut 14").empty()) << "no code, no step number";

    CContactMemZone* s = Statement("- - - (Y0)", 3);
    s->SetBreakPoint(1);
    Draw(s, 100, 0, 4);
    EXPECT_EQ(Only("TextOut 14"),
              (Calls{"TextOut 14,114 \"    3\" font(\"View\",16,400) text(0xFFFFFF) bk(opaque,0xFF0000)"}));
    view.m_ViewMode = 0;
    Draw(s, 100, 0, 4);
    EXPECT_EQ(Only("TextOut 14"), (Calls{"TextOut 14,114 \"    3\" " + ViewText()}));

    coupler->breakStep = 3;
    Draw(s, 100, 0, 4);
    EXPECT_EQ(Only("TextOut 14"),
              (Calls{
                  "TextOut 14,114 \"    3\" " + ViewText(),
                  "TextOut 14,101 \"Stop>\" font(\"View\",16,400) text(0x00FFFF) bk(opaque,0x000080)",
              }));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.GetTextColor(), 0x000000u);
}

TEST_F(StatementDrawTest, AConversionErrorOutranksAModification)
{
    CContactMemZone* s = Statement("- - - (Y0)");
    s->SetModified(1);
    s->SetConvertError(1);
    Draw(s, 100, 0, 4);
    EXPECT_EQ(Only("FillRect"), (Calls{"FillRect 0,100,1000,145 brush(0x00FFFE)"}));
    EXPECT_EQ(s->GetAt(0)->GetBackColor(), 0x00FFFEu);
    // The band reaches at least the client's right edge.
    view.SetClient(CRect(0, 0, 1200, 600), CSize(1000, 2000));
    Draw(s, 100, 0, 4);
    EXPECT_EQ(Only("FillRect"), (Calls{"FillRect 0,100,1200,145 brush(0x00FFFE)"}));
    // On paper no band; the cells still get the colour.
    krtest::RecordingDC paper(true);
    s->SetConvertError(0);
    s->DrawContactMemZone2(&paper, &view, 100, 0, 4);
    for (const std::string& call : paper.Calls())
        EXPECT_EQ(call.find("FillRect"), std::string::npos) << call;
    EXPECT_EQ(s->GetAt(0)->GetBackColor(), 0xC0C0C0u);
}

TEST_F(StatementDrawTest, CompareContactsAreEvaluatedOnTheParsedSides)
{
    struct Case {
        const char* op;
        const char* left;
        UINT leftValue;
        const char* right;
        UINT rightValue;
        int result;
    } const cases[] = {
        {"D>=", "K100", 0, "D0", 100, 1},
        {"D>=", "H64", 0, "D0", 100, 1},
        {"D>=", "H64", 0, "D0", 101, 0},
        // HCV0 is a counter's value, not the hexadecimal constant "CV0".
        {"=", "HCV0", 100, "K100", 0, 1},
        {"=", "D0", 0xFFFB, "K-5", 0, 1},
        // A 16-bit compare reads words as signed; a 32-bit one does not.
        {"<", "D0", 0xFFFF, "K0", 0, 1},
        {"D<", "D0", 0xFFFF, "K0", 0, 0},
        {"D=", "D0", 0xFFFFFFFF, "K-1", 0, 1},
        {"=", "D0", 0xFFFF, "HFFFF", 0, 1},
        {">", "D0", 3, "D1", 2, 1},
        {"<=", "D0", 3, "D1", 2, 0},
        {"<>", "D0", 3, "D1", 2, 1},
        {"D<>", "D0", 2, "D1", 2, 0},
        {"D>", "D0", 0x80000000, "K0", 0, 0},
        // Not an operator: the last result stays.
        {"><", "D0", 1, "D1", 2, 7},
    };
    view.m_ViewMode = 1;
    for (const Case& c : cases) {
        CContactMemZone* s = Statement(std::string("?{") + c.op + " " + c.left + " " + c.right + "} (Y0)");
        s->GetAt(0)->SetCmpVal(7);
        s->GetAt(1)->SetMonitorValue(c.leftValue);
        s->GetAt(2)->SetMonitorValue(c.rightValue);
        Draw(s, 100, 0, 4);
        EXPECT_EQ(s->GetAt(0)->GetCmpVal(), c.result) << c.op << " " << c.left << " " << c.right;
    }
    // Outside monitoring nothing is evaluated.
    view.m_ViewMode = 0;
    CContactMemZone* s = Statement("?{= K1 K1} (Y0)");
    Draw(s, 100, 0, 4);
    EXPECT_EQ(s->GetAt(0)->GetCmpVal(), -1) << "not evaluated";
}

TEST_F(StatementDrawTest, BitInstructionsShowTheStateOfTheirDevice)
{
    view.m_ViewMode = 1;
    struct Case {
        const char* mnemonic;
        UINT shown;
    } const cases[] = {{"SET", 5}, {"RST", 5}, {"PLS", 5}, {"PLSN", 5}, {"SFT", 5}, {"SETB", 0}, {"set", 0}};
    for (const Case& c : cases) {
        CContactMemZone* s = Statement(". . {X M0}");
        s->GetAt(2)->SetOperand(c.mnemonic);
        s->GetAt(3)->SetMonitorValue(5);
        Draw(s, 100, 0, 4);
        EXPECT_EQ(s->GetAt(2)->GetMonitorValue(), c.shown) << c.mnemonic;
    }
    // In the last column there is no device cell to take it from.
    CContactMemZone* s = Statement(". . . {SET}");
    s->GetAt(3)->SetMonitorValue(9);
    Draw(s, 100, 0, 4);
    EXPECT_EQ(s->GetAt(3)->GetMonitorValue(), 9u);
}

TEST_F(StatementDrawTest, TopPositionsFollowTheCommentBlocks)
{
    for (int i = 0; i < 4; ++i)
        Statement("- - - (Y0)");
    CContactMemZoneArray& rows = *doc.m_pContactMemZoneArray;
    rows[1]->SetInlineComment("x");
    rows[2]->SetInlineComment("a\r\nb\r\n");
    auto tops = [&] {
        std::vector<DWORD> out;
        for (CContactMemZone* s : rows)
            out.push_back(s->GetTopPosition());
        return out;
    };
    coupler->RecalcTopPosition(&view);
    EXPECT_EQ(tops(), (std::vector<DWORD>{0, 45, 90, 135})) << "without blocks: index times pitch";

    app.m_LineComment = 1;
    coupler->RecalcTopPosition(&view);
    // Blocks of 18 and 34 (a trailing line break makes no line).
    EXPECT_EQ(tops(), (std::vector<DWORD>{0, 63, 142, 187}));
    // The painted positions agree: each statement starts a pitch below the
    // previous one's top.
    unsigned long y = 0;
    for (CContactMemZone* s : rows) {
        s->SetTopPosition(0);
        s->DrawContactMemZone2(&dc, &view, y, 0, 4);
        y = s->GetTopPosition() + view.GetLineHeight(0);
    }
    EXPECT_EQ(tops(), (std::vector<DWORD>{0, 63, 142, 187}));

    // With device comments the pitch grows to one and a half rows.
    app.m_DisplayComment = 1;
    coupler->RecalcTopPosition(&view);
    EXPECT_EQ(tops(), (std::vector<DWORD>{0, 85, 186, 253}));

    // A single statement keeps its position.
    for (int i = 3; i >= 1; --i) {
        delete rows[i];
        rows.RemoveAt(i);
    }
    rows[0]->SetTopPosition(77);
    coupler->RecalcTopPosition(&view);
    EXPECT_EQ(rows[0]->GetTopPosition(), 77u);
}

TEST_F(StatementDrawTest, CommentBlockSizes)
{
    app.m_LineComment = 1;
    view.m_CharHeight = 12;
    CContactMemZone* s = Statement("- - - (Y0)");
    s->SetInlineComment("one\r\ntwo\r\nthree");
    EXPECT_EQ(s->GetStatementHeight(&view), 38);
    s->SetInlineComment("\r\nsecond");
    EXPECT_EQ(s->GetStatementHeight(&view), 26) << "a leading line break is an empty first line";

    // The block covers the cells drawn: all but the last on the screen, the
    // page's cells on a partial first printed page; lines are not clipped.
    struct Case {
        int last;
        int right;
    } const cases[] = {{4, 260}, {-1, 260}, {2, 195}, {5, 390}};
    s->SetInlineComment(CString::FromUtf8("一行很长很长很长很长很长很长很长的注释"));
    for (const Case& c : cases) {
        dc.ClearCalls();
        unsigned long y = 100;
        s->DrawInlineComment(&dc, s->GetInlineComment(), "", 65, y, &view, c.last);
        EXPECT_EQ(Only("Rectangle"),
                  (Calls{"Rectangle 67,100," + std::to_string(c.right) + ",114" + kPen + " brush(0xC0C0C0)"}))
            << c.last;
        EXPECT_EQ(y, 114u);
    }
    EXPECT_EQ(Only("TextOut").size(), 1u);
}

TEST_F(StatementDrawTest, TheRemarkBoxAfterAllCells)
{
    doc.m_Columns = 12;
    CContactMemZone* s = Statement("(Y0)");
    CContact* last = s->GetAt(11);
    last->SetNote("0123456789ABCDEFxyz");
    unsigned long y = 100;
    last->DrawRemark(&dc, 65, 20, y, &view, -1);
    EXPECT_EQ(y, 100u);
    // Its segments step by the text height, past the bottom of a low box.
    EXPECT_EQ(dc.Calls(),
              (Calls{
                  "Rectangle 847,100,983,116" + kPen + " brush(0xC0C0C0)",
                  "LineTo 848,116 -> 983,116" + kPen,
                  "LineTo 983,116 -> 983,101" + kPen,
                  "TextOut 848,101 \"0123456789ABCDEF\" " + ViewText(),
                  "TextOut 848,117 \"xyz\" " + ViewText(),
              }));
}

TEST_F(StatementDrawTest, TheOlderFormDrawsTheWholeRowWithoutMonitorValues)
{
    app.m_DispRemark = 1;
    view.m_ViewMode = 1;
    CContactMemZone* s = Statement("?{= D0 K0} (Y0)", 12);
    s->GetAt(0)->SetCmpVal(7);
    s->GetAt(3)->SetNote("n");
    coupler->breakStep = 12;
    dc.ClearCalls();
    s->DrawContactMemZone(&dc, &view, 100);
    EXPECT_EQ(s->GetAt(0)->GetCmpVal(), 7);
    // Step number and stop marker right-aligned in the step column; the
    // remark after all cells.
    EXPECT_EQ(Only("TextOut 24"),
              (Calls{
                  "TextOut 24,114 \"   12\" " + ViewText(),
                  "TextOut 24,101 \"Stop>\" font(\"View\",16,400) text(0x00FFFF) bk(opaque,0x000080)",
              }));
    EXPECT_EQ(Only("Rectangle 327"), (Calls{"Rectangle 327,100,463,141" + kPen + " brush(0xC0C0C0)"}));
    EXPECT_EQ(s->GetAt(3)->GetMyRect(), CRect(260, 100, 325, 145));
}

TEST_F(StatementDrawTest, DrawingLeavesAnOpenCommentTransactionToItsOwner)
{
    UseComments({{"X0", "old"}});
    app.m_DisplayComment = 1;
    CContactMemZone* s = Statement("[X0] - - (Y0)");
    ASSERT_TRUE(db.BeginTrans());
    coupler->SetComment("X0", "new", 1);
    Draw(s, 100, 0, 4);
    EXPECT_EQ(Only("TextOut 66,145"),
              (Calls{"TextOut 66,145 \"new\" font(\"View\",16,400) text(0x009000) bk(transparent)"}));
    db.Rollback();
    EXPECT_EQ(coupler->GetComment("X0", 1), "old") << "the drawing committed the owner's change";
    // Outside a transaction the drawing's own reading ends with the statement.
    Draw(s, 100, 0, 4);
    coupler->SetComment("X0", "newer", 1);
    EXPECT_EQ(coupler->GetComment("X0", 1), "newer");
}

} // namespace

} // namespace statement_draw_test
