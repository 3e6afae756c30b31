// Instruction boxes and compare contacts, cell by cell and as statements.
// Cells are 65 wide and 45 high; a statement at y 100 has its cells at x
// 65, 130, 195 and 260, centre line y 122, boxes from y 112 to 132.
#include "DrawFixture.h"

namespace box_draw_test {

namespace {

using krtest::DrawTest;
using krtest::ViewText;
using Calls = std::vector<std::string>;

using krtest::kPen;

class BoxDrawTest : public DrawTest {
protected:
    // Draws the document's statement at y 100 and returns its calls.
    Calls DrawStatement(CContactMemZone* s)
    {
        dc.ClearCalls();
        s->SetModified(0);
        s->DrawContactMemZone2(&dc, &view, 100, 0, doc.m_Columns);
        return dc.Calls();
    }
};

TEST_F(BoxDrawTest, AMoveIsThreeBoxesWithLeadsAndShadows)
{
    CContactMemZone* s = AddStatement("{MOV D0 D1} .");
    EXPECT_EQ(DrawStatement(s),
              (Calls{
                  // The left rail, on the first cell's edge.
                  "LineTo 65,100 -> 65,122" + kPen,
                  "LineTo 65,122 -> 65,146" + kPen,
                  // MOV: a lead from the rail, a shadow under the box.
                  "LineTo 65,122 -> 71,122" + kPen,
                  "Rectangle 71,112,130,132" + kPen + " brush(0xFFFFFF)",
                  "LineTo 130,132 -> 71,132" + kPen,
                  "TextOut 74,114 \"MOV\" " + ViewText(),
                  // D0: a shadow under the box.
                  "Rectangle 130,112,195,132" + kPen + " brush(0xFFFFFF)",
                  "LineTo 195,132 -> 130,132" + kPen,
                  "TextOut 133,114 \"D0\" " + ViewText(),
                  // D1: a lead on the right, a shadow right and under.
                  "LineTo 260,122 -> 254,122" + kPen,
                  "Rectangle 195,112,254,132" + kPen + " brush(0xFFFFFF)",
                  "LineTo 254,132 -> 254,112" + kPen,
                  "LineTo 254,132 -> 195,132" + kPen,
                  "TextOut 198,114 \"D1\" " + ViewText(),
              }));
}

TEST_F(BoxDrawTest, MonitoredOperandsShowTheirValuesAndTheMnemonicNone)
{
    CContactMemZone* s = AddStatement("{MOV K10 D0} .");
    view.m_ViewMode = 1;
    s->GetAt(0)->SetMonitorValue(7);
    s->GetAt(1)->SetMonitorValue(10);
    s->GetAt(2)->SetMonitorValue(0xFFFF);
    DrawStatement(s);
    // The constant has no value; D0 as a signed word, right-aligned at the
    // bottom of its cell on the window colour, within its box: the box ends
    // at 254, the rail runs at 260. Its shadow at 132 stays whole and a row
    // clear under it: a 13-pixel font, whose letters take the rows 134 to
    // 144, the cell's last; the window colour behind them ends with the cell.
    EXPECT_EQ(Only("FillSolidRect"), (Calls{"FillSolidRect 196,134,253,145 0xFFFFFF"}));
    EXPECT_EQ(Only("TextOut").back(), "TextOut 241,134 \"-1\" font(\"\",13,400) text(0xFF0000) bk(transparent)");
    EXPECT_EQ(dc.GetTextColor(), 0x000000u);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
}

TEST_F(BoxDrawTest, ATrueComparisonFillsItsFirstCell)
{
    CContactMemZone* s = AddStatement("?{D>= D0 K100} (Y0)");
    view.m_ViewMode = 1;
    s->GetAt(1)->SetMonitorValue(100);
    Calls drawn = DrawStatement(s);
    EXPECT_EQ(s->GetAt(0)->GetCmpVal(), 1);
    EXPECT_EQ(Calls(drawn.begin() + 5, drawn.begin() + 8),
              (Calls{
                  "TextOut 74,114 \"D>=\" " + ViewText(),
                  "Rectangle 71,112,130,132" + kPen + " brush(0xFF0000)",
                  "TextOut 74,114 \"D>=\" font(\"View\",16,400) text(0xFFFFFF) bk(transparent)",
              }));
    EXPECT_EQ(Only("Rectangle").size(), 4u) << "only the first cell is filled";

    s->GetAt(1)->SetMonitorValue(99);
    DrawStatement(s);
    EXPECT_EQ(s->GetAt(0)->GetCmpVal(), 0);
    EXPECT_EQ(Only("Rectangle").size(), 3u);
}

TEST_F(BoxDrawTest, AnEnergisedMasterControlIsInvertedInItsDeviceCell)
{
    CContactMemZone* s = AddStatement("{MC N0 M0} .");
    view.m_ViewMode = 1;
    s->GetAt(2)->SetMonitorValue(1);
    DrawStatement(s);
    // White turns into the monitor colour: the brush is its inverse.
    EXPECT_EQ(Only("PatBlt"), (Calls{"PatBlt 195,112,254,132 PATINVERT brush(0x00FFFF)"}));
    EXPECT_EQ(coupler->m_MCHighlight, 0);

    s->GetAt(2)->SetMonitorValue(0);
    DrawStatement(s);
    EXPECT_TRUE(Only("PatBlt").empty());
    // In edit mode the flag is set by the MC cell and not consumed.
    view.m_ViewMode = 0;
    DrawStatement(s);
    EXPECT_EQ(coupler->m_MCHighlight, 1);
}

TEST_F(BoxDrawTest, AStaleMasterControlFlagDoesNotMarkAnotherStatement)
{
    // A paint that draws the MC cell but not its device cell, then the next
    // statement: its last box cell, energised, is not an MC output.
    CContactMemZone* mc = AddStatement("{MC N0 M0} .");
    CContactMemZone* move = AddStatement("{MOV K1 D0} .");
    view.m_ViewMode = 1;
    move->GetAt(2)->SetMonitorValue(1);
    mc->DrawContactMemZone2(&dc, &view, 100, 0, 1);
    EXPECT_EQ(coupler->m_MCHighlight, 1);
    DrawStatement(move);
    EXPECT_TRUE(Only("PatBlt").empty());
}

TEST_F(BoxDrawTest, AnMcrBreaksTheLeftRailInEveryMode)
{
    CContactMemZone* s = AddStatement("#{MCR N0} .");
    s->GetAt(0)->SetOperand("MCR");
    DrawStatement(s);
    // Along x = W from the middle of the row down, in the cell's background.
    EXPECT_EQ(Only("LineTo 65,123"), (Calls{"LineTo 65,123 -> 65,145 pen(solid,1,0xFFFFFF)"}));
    s->SetModified(1);
    dc.ClearCalls();
    s->DrawContactMemZone2(&dc, &view, 100, 0, doc.m_Columns);
    EXPECT_EQ(Only("LineTo 65,123"), (Calls{"LineTo 65,123 -> 65,145 pen(solid,1,0xC0C0C0)"}));
}

TEST_F(BoxDrawTest, BitInstructionsAreInvertedWhileTheirBitIsSet)
{
    CContactMemZone* s = AddStatement("{SET D0.3} . .");
    for (int i = 0; i < 2; ++i)
        s->GetAt(i)->SetAdditionalInfo(3);
    view.m_ViewMode = 1;
    const std::string setCell = "PatBlt 72,113,129,131 PATINVERT brush(0x00FFFF)";
    const std::string bitCell = "PatBlt 131,113,188,131 PATINVERT brush(0x00FFFF)";
    struct Case {
        UINT word;
        Calls inverted;
    } const cases[] = {
        // The SET cell takes the device's word; the device cell tests its bit.
        {0x0008, {bitCell}},
        {0x0001, {setCell, bitCell}},
        {0x0004, {}},
        {0x000C, {bitCell}},
    };
    for (const Case& c : cases) {
        s->GetAt(1)->SetMonitorValue(c.word);
        DrawStatement(s);
        EXPECT_EQ(Only("PatBlt"), c.inverted) << c.word;
    }
    // The MC kind is never inverted by this rule.
    s->GetAt(1)->SetAdditionalInfo(2);
    s->GetAt(1)->SetMonitorValue(1);
    DrawStatement(s);
    EXPECT_EQ(Only("PatBlt"), (Calls{setCell}));
}

TEST_F(BoxDrawTest, AFiveCellBoxShowsItsSecondTextLineByLine)
{
    std::unique_ptr<CContact> cell(NewCell(SymbolOutBoxInner, "CALC", "a=1\r\nb=2\r\nc"));
    Calls drawn = DrawCell(cell.get());
    // R5 = 130 + 4 * 65 = 390: the box ends dx before it, a lead to it.
    EXPECT_EQ(drawn,
              (Calls{
                  "LineTo 390,122 -> 384,122" + kPen,
                  "Rectangle 65,112,384,132" + kPen + " brush(0xFFFFFF)",
                  "LineTo 384,132 -> 384,112" + kPen,
                  "LineTo 384,132 -> 65,132" + kPen,
                  "TextOut 74,106 \"CALC\" " + ViewText(),
                  "TextOut 74,122 \"a=1\" " + ViewText(),
              }));
    // With device comments the box is six times as deep and every line shows,
    // stepping by the point size (12 for a 16-pixel font).
    app.m_DisplayComment = 1;
    DrawCell(cell.get());
    EXPECT_EQ(Only("Rectangle"), (Calls{"Rectangle 65,112,384,182" + kPen + " brush(0xFFFFFF)"}));
    EXPECT_EQ(Only("TextOut 74,1"),
              (Calls{
                  "TextOut 74,106 \"CALC\" " + ViewText(),
                  "TextOut 74,122 \"a=1\" " + ViewText(),
                  "TextOut 74,134 \"b=2\" " + ViewText(),
                  "TextOut 74,146 \"c\" " + ViewText(),
              }));
}

TEST_F(BoxDrawTest, PrintedPartsOfAWideBoxAppearOnlyOnPaper)
{
    std::unique_ptr<CContact> middle(NewCell(SymbolOutBoxClosing));
    std::unique_ptr<CContact> last(NewCell(SymbolOutBoxLast));
    EXPECT_TRUE(DrawCell(middle.get()).empty());
    EXPECT_TRUE(DrawCell(last.get()).empty());

    view.m_PrintLayout = 1;
    EXPECT_EQ(DrawCell(middle.get()),
              (Calls{
                  "LineTo 65,112 -> 130,112" + kPen,
                  "LineTo 65,131 -> 130,131" + kPen,
                  "LineTo 65,132 -> 130,132" + kPen,
              }));
    EXPECT_EQ(DrawCell(last.get()),
              (Calls{
                  "LineTo 130,122 -> 124,122" + kPen,
                  "LineTo 65,112 -> 123,112" + kPen,
                  "LineTo 123,112 -> 123,131" + kPen,
                  "LineTo 123,131 -> 65,131" + kPen,
                  "LineTo 65,132 -> 124,132" + kPen,
                  "LineTo 124,113 -> 124,132" + kPen,
              }));
    // The first part: an outline in white, then only its top and bottom edges.
    std::unique_ptr<CContact> first(NewCell(SymbolOutBoxInner, "CALC"));
    Calls drawn = DrawCell(first.get());
    EXPECT_EQ(Calls(drawn.begin(), drawn.begin() + 4),
              (Calls{
                  "Rectangle 65,112,130,132 pen(solid,0,0xFFFFFF) brush(0xFFFFFF)",
                  "LineTo 65,112 -> 130,112" + kPen,
                  "LineTo 65,131 -> 130,131" + kPen,
                  "LineTo 65,132 -> 130,132" + kPen,
              }));
}

TEST_F(BoxDrawTest, AOneCellBoxWithTwoTexts)
{
    std::unique_ptr<CContact> cell(NewCell(SymbolOutBox, "F", "x"));
    EXPECT_EQ(DrawCell(cell.get()),
              (Calls{
                  "LineTo 65,122 -> 71,122" + kPen,
                  "Rectangle 71,112,130,132" + kPen + " brush(0xFFFFFF)",
                  "LineTo 130,132 -> 130,112" + kPen,
                  "LineTo 130,132 -> 71,132" + kPen,
                  "TextOut 74,110 \"F\" " + ViewText(),
                  "TextOut 95,122 \"x\" " + ViewText(),
              }));
}

} // namespace

} // namespace box_draw_test
