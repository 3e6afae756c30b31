// Contacts, coils, lines and continuation marks in one cell. The cell is x
// 65 .. 130, y 100 .. 145: W 65, H 45, centre (97, 122).
#include "DrawFixture.h"

namespace element_draw_test {

namespace {

using krtest::DrawTest;
using krtest::ViewText;
using Calls = std::vector<std::string>;

using krtest::kPen;

// The operand keeps a row clear of the bars' tops at 113: the view's
// 16-pixel font, whose letters stand 13 pixels high, would reach them.
TEST_F(DrawTest, AnOpenContactIsTwoBarsWithLeadsAndItsOperandCentredOnTop)
{
    std::unique_ptr<CContact> cell(NewCell(SymbolContact, "X0"));
    EXPECT_EQ(DrawCell(cell.get()),
              (Calls{
                  "LineTo 65,122 -> 90,122" + kPen,
                  "LineTo 90,113 -> 90,132" + kPen,
                  "LineTo 104,113 -> 104,132" + kPen,
                  "LineTo 104,122 -> 130,122" + kPen,
                  "TextOut 90,100 \"X0\" " + krtest::FittedText(15),
              }));
}

TEST_F(DrawTest, ContactMarksAndTheMonitoredFill)
{
    view.m_ViewMode = 1;
    // Closed contact, not energised: the gap is filled and a slash crosses it.
    std::unique_ptr<CContact> closed(NewCell(SymbolContactNot, "X1"));
    EXPECT_EQ(DrawCell(closed.get()),
              (Calls{
                  "FillRect 92,113,103,132 brush(0xFF0000)",
                  "LineTo 65,122 -> 90,122" + kPen,
                  "LineTo 90,113 -> 90,132" + kPen,
                  "LineTo 104,113 -> 104,132" + kPen,
                  "LineTo 104,122 -> 130,122" + kPen,
                  "LineTo 109,113 -> 85,132" + kPen,
                  "TextOut 90,100 \"X1\" " + krtest::FittedText(15),
              }));
    // A rising edge: an up arrow; MEF: a straight line with a down arrow.
    std::unique_ptr<CContact> rising(NewCell(SymbolRising, "X2"));
    rising->SetMonitorValue(1);
    Calls drawn = DrawCell(rising.get());
    EXPECT_EQ(Calls(drawn.begin() + 5, drawn.begin() + 8),
              (Calls{
                  "LineTo 97,114 -> 97,131" + kPen,
                  "LineTo 96,115 -> 99,115" + kPen,
                  "LineTo 95,116 -> 100,116" + kPen,
              }));
    std::unique_ptr<CContact> mef(NewCell(SymbolMef));
    EXPECT_EQ(DrawCell(mef.get()),
              (Calls{
                  "FillRect 92,113,103,132 brush(0xFFFFFF)",
                  "LineTo 65,122 -> 130,122" + kPen,
                  "LineTo 97,114 -> 97,131" + kPen,
                  "LineTo 96,129 -> 99,129" + kPen,
                  "LineTo 95,128 -> 100,128" + kPen,
                  "TextOut 97,100 \"\" " + ViewText(),
              }));
}

TEST_F(DrawTest, ContactFillFollowsTheMonitoredValues)
{
    const std::string on = "FillRect 92,113,103,132 brush(0xFF0000)";
    const std::string off = "FillRect 92,113,103,132 brush(0xFFFFFF)";
    struct Case {
        LadderSymbol symbol;
        UINT value, previous;
        bool on;
    } const cases[] = {
        {SymbolContact, 1, 0, true},     {SymbolContact, 2, 0, false},    {SymbolContactNot, 0, 1, true},
        {SymbolContactNot, 1, 1, false}, {SymbolRising, 1, 0, true},      {SymbolRising, 1, 1, false},
        {SymbolRisingNot, 1, 0, false},  {SymbolRisingNot, 0, 0, true},   {SymbolFalling, 0, 1, true},
        {SymbolFalling, 0, 0, false},    {SymbolFallingNot, 0, 1, false}, {SymbolFallingNot, 1, 1, true},
        {SymbolInv, 1, 0, false},        {SymbolMep, 1, 0, false},
    };
    view.m_ViewMode = 1;
    for (const Case& c : cases) {
        std::unique_ptr<CContact> cell(NewCell(c.symbol, "M0"));
        cell->SetMonitorValue(c.value);
        cell->SetMonitorOldValue(c.previous);
        EXPECT_EQ(DrawCell(cell.get()).front(), c.on ? on : off)
            << "symbol " << c.symbol << " V " << c.value << " P " << c.previous;
    }
    // Outside monitoring nothing is filled.
    view.m_ViewMode = 0;
    std::unique_ptr<CContact> cell(NewCell(SymbolContactNot, "M0"));
    DrawCell(cell.get());
    EXPECT_TRUE(Only("FillRect").empty());
}

TEST_F(DrawTest, AVariableShowsItsNameAndNotItsDevice)
{
    std::unique_ptr<CContact> cell(NewCell(SymbolContact, "M5000"));
    cell->SetOperandVL("start");
    DrawCell(cell.get());
    EXPECT_EQ(Only("TextOut"), (Calls{"TextOut 80,100 \"start\" " + krtest::FittedText(15)}));
    // Letters below the baseline keep clear of the bars as well: the whole
    // line of the font fits the 12 rows above them.
    cell->SetOperandVL("grip");
    DrawCell(cell.get());
    EXPECT_EQ(Only("TextOut"), (Calls{"TextOut 85,100 \"grip\" " + krtest::FittedText(12)}));
}

TEST_F(DrawTest, BranchLinesReachIntoTheCommentArea)
{
    std::unique_ptr<CContact> cell(NewCell(SymbolNone, "", "", 3));
    EXPECT_EQ(DrawCell(cell.get()),
              (Calls{
                  "LineTo 65,100 -> 65,122" + kPen,
                  "LineTo 65,122 -> 65,146" + kPen,
              }));
    app.m_DisplayComment = 1;
    EXPECT_EQ(DrawCell(cell.get()),
              (Calls{
                  "LineTo 65,82 -> 65,122" + kPen,
                  "LineTo 65,122 -> 65,168" + kPen,
              }));
    view.m_CommentBytes = 32;
    EXPECT_EQ(DrawCell(cell.get()).back(), "LineTo 65,122 -> 65,191" + kPen);
}

TEST_F(DrawTest, CellsWithoutAnElementDrawOnlyTheirBranchLines)
{
    for (LadderSymbol s : {SymbolNone, SymbolReserved17, SymbolReserved19, SymbolRowContinue}) {
        std::unique_ptr<CContact> cell(NewCell(s, "X0", "", 1));
        EXPECT_EQ(DrawCell(cell.get()), (Calls{"LineTo 65,100 -> 65,122" + kPen})) << s;
    }
    std::unique_ptr<CContact> cell(NewCell(SymbolNone));
    dc.ClearCalls();
    coupler->DrawVerticalLine(&dc, CRect(65, 100, 130, 145), cell.get());
    EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(DrawTest, LinesAndContinuationArrows)
{
    std::unique_ptr<CContact> line(NewCell(SymbolLine));
    EXPECT_EQ(DrawCell(line.get()), (Calls{"LineTo 65,122 -> 130,122" + kPen}));
    // Arrow sizes W / 8 = 8 and H / 8 = 5.
    std::unique_ptr<CContact> out(NewCell(SymbolContinue, "3"));
    EXPECT_EQ(DrawCell(out.get()),
              (Calls{
                  "LineTo 65,122 -> 97,122" + kPen,
                  "LineTo 97,122 -> 89,117" + kPen,
                  "LineTo 97,122 -> 89,127" + kPen,
                  "TextOut 100,114 \"3\" " + ViewText(),
              }));
    std::unique_ptr<CContact> in(NewCell(SymbolContinueFirst, "3"));
    EXPECT_EQ(DrawCell(in.get()),
              (Calls{
                  "LineTo 97,122 -> 130,122" + kPen,
                  "LineTo 130,122 -> 122,117" + kPen,
                  "LineTo 130,122 -> 122,127" + kPen,
                  "TextOut 68,114 \"3\" " + ViewText(),
              }));
}

TEST_F(DrawTest, ACoilIsARoundedBodyWithAShadow)
{
    std::unique_ptr<CContact> cell(NewCell(SymbolOut, "Y0"));
    // dx 6, e 5: the body 71,112 .. 124,132, the shadow one pixel further.
    EXPECT_EQ(DrawCell(cell.get()),
              (Calls{
                  "LineTo 65,122 -> 71,122" + kPen,
                  "RoundRect 72,113,125,133 corner 12,12" + kPen + " brush(0x000000)",
                  "RoundRect 71,112,124,132 corner 12,12" + kPen + " brush(0xFFFFFF)",
                  "LineTo 130,122 -> 124,122" + kPen,
                  "TextOut 74,114 \"Y0\" " + ViewText(),
              }));
}

TEST_F(DrawTest, TimerAndCounterSetValues)
{
    struct Case {
        LadderSymbol symbol;
        const char* operand;
        const char* setValue;
        const char* shown; // nullptr: no set value
    } const cases[] = {
        // Resolutions of the plug-in: 100 ms (OUT), 10 ms (OUTH), 1 ms (OUTHS).
        {SymbolOut, "T0", "K100", "10000ms"},
        {SymbolOutH, "T0", "K100", "H 1000ms"},
        {SymbolOutHS, "T0", "K100", "HS 100ms"},
        {SymbolOutH, "T0", "D10", "H D10"},
        // A hexadecimal set value is its value, H64 = 100.
        {SymbolOutH, "T0", "H64", "H 1000ms"},
        {SymbolOut, "ST2", "k5", "500ms"},
        {SymbolOut, "C0", "k20", "20"},
        {SymbolOut, "C0", " D5", "D5"},
        {SymbolOut, "LC0", "K70000", "70000"},
        {SymbolOut, "M0", "K10", nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CContact> cell(NewCell(c.symbol, c.operand, c.setValue));
        DrawCell(cell.get());
        Calls texts = Only("TextOut");
        ASSERT_FALSE(texts.empty());
        if (!c.shown) {
            EXPECT_EQ(texts.size(), 1u) << c.operand;
            continue;
        }
        ASSERT_EQ(texts.size(), 2u) << c.operand << " " << c.setValue;
        EXPECT_NE(texts[1].find("TextOut 71,100 \"" + std::string(c.shown) + "\""), std::string::npos) << texts[1];
    }
}

// The coil's body begins 12 pixels below the cell's top: the set value
// above it keeps its own font while its letters fit with a pixel to spare,
// and a smaller one otherwise, so that no font size puts them on the edge.
TEST_F(DrawTest, ATimersSetValueNeverReachesItsCoil)
{
    for (int pixels : {12, 13, 14, 16, 20, 24, 32}) {
        SCOPED_TRACE(pixels);
        CFont large;
        large.CreateFont(pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "View");
        dc.SelectObject(&large);
        std::unique_ptr<CContact> cell(NewCell(SymbolOutH, "T0", "K100"));
        DrawCell(cell.get());
        const Calls texts = Only("TextOut");
        ASSERT_EQ(texts.size(), 2u);
        const std::string& set = texts[1];
        ASSERT_EQ(set.rfind("TextOut 71,100 \"H 1000ms\" font(", 0), 0u) << set;
        const size_t comma = set.find(',', set.find("font("));
        const int height = std::stoi(set.substr(comma + 1));
        EXPECT_LE(height - height / 5, 11) << set; // the recording canvas's ascent
        if (pixels - pixels / 5 <= 11) {
            EXPECT_EQ(height, pixels) << "a font that fits stays";
        }
    }
    dc.SelectObject(&font);
}

TEST_F(DrawTest, AMonitoredCoilShowsItsStateAndItsCount)
{
    view.m_ViewMode = 1;
    std::unique_ptr<CContact> cell(NewCell(SymbolOut, "T0", "K100"));
    cell->SetMonitorValue(1);
    cell->SetMonitorCount(150);
    Calls drawn = DrawCell(cell.get());
    // Filled once more in the monitor colour; the count as time, right-aligned
    // at the bottom on the window colour within the coil's width (it ends at
    // 124, the rail runs at 130), under the coil's shadow at 132 with a row
    // clear: a 13-pixel font, whose letters take the rows 134 to 144, the
    // cell's last; the operand in the inverted colour.
    EXPECT_EQ(Calls(drawn.begin() + 4, drawn.end()),
              (Calls{
                  "RoundRect 71,112,124,132 corner 12,12" + kPen + " brush(0xFF0000)",
                  "FillSolidRect 65,134,124,145 0xFFFFFF",
                  "TextOut 82,134 \"15000ms\" font(\"\",13,400) text(0xFF0000) bk(transparent)",
                  "TextOut 74,114 \"T0\" font(\"View\",16,400) text(0x00FFFF) bk(transparent)",
                  // The set value keeps clear of the coil's edge at 112: a
                  // 13-pixel font, whose letters stand 11 pixels high.
                  "TextOut 71,100 \"10000ms\" font(\"\",13,400) text(0x000000) bk(transparent)",
              }));

    // Counts past 2^24 keep every digit (1 ms resolution).
    cell->SetLadderSymbol(SymbolOutHS);
    cell->SetMonitorValue(0);
    cell->SetMonitorCount(16777217);
    DrawCell(cell.get());
    EXPECT_NE(Only("TextOut")[0].find("\"16777217ms\""), std::string::npos) << Only("TextOut")[0];
    // Not energised: no second fill, the operand in the text colour.
    EXPECT_EQ(Only("RoundRect").size(), 2u);
    EXPECT_NE(Only("TextOut")[1].find("text(0x000000)"), std::string::npos);
}

TEST_F(DrawTest, WithoutTheOperandParserACoilShowsItsPlainCount)
{
    CTCoupler unbound;
    view.m_ViewMode = 1;
    std::unique_ptr<CContact> cell(NewCell(SymbolOutH, "T0", "K100"));
    cell->SetMonitorCount(150);
    dc.ClearCalls();
    int column = 0;
    unbound.DrawElement(&dc, &view, CRect(65, 100, 130, 145), column, cell.get());
    // No time and no set value: the parser could not tell a timer.
    EXPECT_EQ(Only("TextOut"),
              (Calls{
                  "TextOut 106,134 \"150\" font(\"\",13,400) text(0xFF0000) bk(transparent)",
                  "TextOut 74,114 \"T0\" " + ViewText(),
              }));
}

TEST_F(DrawTest, DeviceCommentsGoUnderTheCell)
{
    UseComments({{"X0", "A启动按钮开关"}});
    app.m_DisplayComment = 1;
    std::unique_ptr<CContact> cell(NewCell(SymbolContact, "x0"));
    DrawCell(cell.get());
    const Calls texts = Only("TextOut");
    // Lines of 8 bytes, 7 where the eighth would start a character, at T + H
    // and T + H * 5 / 4.
    EXPECT_EQ(Calls(texts.begin() + 1, texts.end()),
              (Calls{
                  "TextOut 66,145 \"A启动按\" font(\"View\",16,400) text(0x009000) bk(transparent)",
                  "TextOut 66,156 \"钮开关\" font(\"View\",16,400) text(0x009000) bk(transparent)",
              }));
    EXPECT_EQ(dc.GetTextColor(), 0x000000u);
}

} // namespace

} // namespace element_draw_test
