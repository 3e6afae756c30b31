/*
 * Checks drawing state, coordinate mapping and text layout through RecordingDC, which writes
 * drawing calls as lines of text instead of painting. A line carries the pen, brush, font or
 * colours that call used, so a wrong selection or restore shows up in the text compared. Selecting
 * objects and moving the position write no line of their own, but later lines depend on them. Text
 * sizes are predictable: a byte is half the font height wide, which the expected positions rely
 * on.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Canvas.h"
#include "RecordingDC.h"

namespace canvas_test {

namespace {

TEST(RecordingCanvas, WritesEachCallWithTheStateItDrawsWith)
{
    krtest::RecordingDC dc;
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush silver(RGB(192, 192, 192));
    CPen* oldPen = dc.SelectObject(&red);
    CBrush* oldBrush = dc.SelectObject(&silver);
    dc.MoveTo(10, 20);
    dc.LineTo(30, 20);
    dc.Rectangle(CRect(0, 0, 10, 10));
    dc.SelectObject(oldPen);
    dc.PatBlt(0, 0, 10, 10, PATINVERT);
    dc.SelectObject(oldBrush);

    CFont font;
    ASSERT_TRUE(font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                                CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Face"));
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    CString step;
    step.Format("%5d", 12);
    CSize size = dc.GetTextExtent(step);
    EXPECT_EQ(size, CSize(30, 12));
    // Centres the text on y = 28: half of its height of 12 is taken off, which gives the 22
    // recorded below.
    dc.TextOut(14, 20 + 8 - size.cy / 2, step);
    dc.SelectObject(oldFont);

    dc.SetBkMode(OPAQUE);
    CRect cell(0, 40, 100, 60);
    // Four GBK bytes at 8 pixels are 32 wide, so right alignment starts at 100 - 32 = 68. The
    // 16-pixel line is centred in the 20-pixel cell at 40 + 2 = 42.
    dc.DrawText(CString::FromUtf8("注释"), &cell, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    dc.FillSolidRect(CRect(0, 0, 4, 4), RGB(255, 255, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 0)) << "filling with a colour leaves it as the background colour";

    // Colours are printed as COLORREF values, with blue in the high byte and red in the low one:
    // RGB(255, 0, 0) reads 0x0000FF.
    EXPECT_EQ(dc.Text(),
              "LineTo 10,20 -> 30,20 pen(solid,1,0x0000FF)\n"
              "Rectangle 0,0,10,10 pen(solid,1,0x0000FF) brush(0xC0C0C0)\n"
              "PatBlt 0,0,10,10 PATINVERT brush(0xC0C0C0)\n"
              "TextOut 14,22 \"   12\" font(\"Face\",12,400) text(0x000000) bk(transparent)\n"
              "DrawText 0,40,100,60 \"注释\" DT_RIGHT|DT_VCENTER|DT_SINGLELINE|DT_NOPREFIX at 68,42 "
              "font(\"\",16,400) text(0x000000) bk(opaque,0xFFFFFF)\n"
              "FillSolidRect 0,0,4,4 0x00FFFF\n");
}

TEST(Canvas, SelectedObjectsOutliveTheirOwnersAndComeBackOnRestore)
{
    krtest::RecordingDC dc;
    CPen* stock = dc.GetCurrentPen();
    {
        CPen dotted(PS_DOT, 0, RGB(1, 2, 3));
        EXPECT_EQ(dc.SelectObject(&dotted), stock);
    }
    dc.LineTo(5, 5);
    // The CPen selected above is already destroyed; the context must have kept its pen alive to
    // draw with it and to hand back a pointer that can be selected again.
    CPen* dotted = dc.SelectObject(stock);
    ASSERT_NE(dotted, nullptr);
    dc.LineTo(6, 6);
    dc.SelectObject(dotted);
    dc.LineTo(7, 7);
    CGdiObject* beforeWhite = dc.SelectStockObject(WHITE_PEN);
    dc.LineTo(8, 8);
    dc.SelectObject(beforeWhite);
    CPen never;
    EXPECT_EQ(dc.SelectObject(&never), nullptr) << "an object never made is not selected";
    EXPECT_EQ(dc.Calls().at(0), "LineTo 0,0 -> 5,5 pen(dot,0,0x030201)");
    EXPECT_EQ(dc.Calls().at(1), "LineTo 5,5 -> 6,6 pen(solid,0,0x000000)");
    EXPECT_EQ(dc.Calls().at(2), "LineTo 6,6 -> 7,7 pen(dot,0,0x030201)");
    EXPECT_EQ(dc.Calls().at(3), "LineTo 7,7 -> 8,8 pen(solid,0,0xFFFFFF)");

    // Saved states come back whole: objects, colours, modes, clip.
    CFont big;
    big.CreatePointFont(200, "Face");
    int first = dc.SaveDC();
    dc.SelectObject(&big);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.IntersectClipRect(10, 10, 20, 20);
    int second = dc.SaveDC();
    dc.SelectStockObject(NULL_PEN);
    EXPECT_EQ(second, first + 1);
    // -1 means the newest saved state, so only the NULL_PEN selection is undone. The font, colour,
    // mode and clip set after the first save stay until that state is restored by its number.
    ASSERT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetCurrentPen()->GetHandle()->style, PS_DOT);
    ASSERT_TRUE(dc.RestoreDC(first));
    EXPECT_FALSE(dc.RestoreDC(first)) << "a state restored is gone";
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    LOGFONT lf;
    ASSERT_EQ(dc.GetCurrentFont()->GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(lf.lfHeight, 16);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 1024, 768));
    EXPECT_EQ(big.GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
    // The size is given in tenths of a point: 20 * 96 / 72 = 26.67, rounded to 27. The minus sign
    // marks a character height rather than a cell height.
    EXPECT_EQ(lf.lfHeight, -27) << "20 points at 96 dots per inch";
}

TEST(Canvas, MappingAndClippingFollowScrollingAndPrinting)
{
    // A view scrolled by (100, 50) sees that much further into its document.
    krtest::RecordingDC screen;
    screen.SetViewportOrg(-100, -50);
    CRect box;
    EXPECT_EQ(screen.GetClipBox(&box), SIMPLEREGION);
    // The 1024 by 768 surface in logical coordinates: the origin of (-100, -50) adds 100 and 50 to
    // each edge.
    EXPECT_EQ(box, CRect(100, 50, 1124, 818));
    EXPECT_EQ(screen.IntersectClipRect(120, 60, 200, 100), SIMPLEREGION);
    screen.GetClipBox(&box);
    EXPECT_EQ(box, CRect(120, 60, 200, 100));
    CPoint p(120, 60);
    screen.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(20, 10));
    // The new rectangle is intersected with the clip already set, not with the surface, and the
    // two do not meet.
    EXPECT_EQ(screen.IntersectClipRect(0, 0, 10, 10), NULLREGION);
    EXPECT_EQ(screen.GetClipBox(&box), NULLREGION);

    // Paper: one logical unit is 1/96 inch on a 600 dots-per-inch printer.
    krtest::RecordingDC paper(true, 4800, 6600);
    paper.SetDeviceCaps(LOGPIXELSX, 600);
    paper.SetDeviceCaps(LOGPIXELSY, 600);
    ASSERT_TRUE(paper.IsPrinting());
    EXPECT_EQ(paper.SetWindowExt(96, 96), CSize(1, 1));
    EXPECT_EQ(paper.GetWindowExt(), CSize(1, 1)) << "extents mean nothing in MM_TEXT";
    paper.SetMapMode(MM_ANISOTROPIC);
    // Set again because the call made in MM_TEXT had no effect; the mode must be chosen before the
    // extents.
    paper.SetWindowExt(96, 96);
    paper.SetViewportExt(600, 600);
    CPoint corner(96, 48);
    paper.LPtoDP(&corner);
    EXPECT_EQ(corner, CPoint(600, 300));
    paper.GetClipBox(&box);
    // 4800 * 96 / 600 = 768 and 6600 * 96 / 600 = 1056.
    EXPECT_EQ(box, CRect(0, 0, 768, 1056));
    CFont tenPoints;
    tenPoints.CreatePointFont(100, "", &paper);
    LOGFONT lf;
    tenPoints.GetLogFont(&lf);
    // 10 points are 83.3 dots at 600 per inch, and 83.3 * 96 / 600 = 13.3 logical units.
    EXPECT_EQ(lf.lfHeight, -13) << "a point size in logical units";
}

TEST(Canvas, TextIsPlacedByAlignmentAndLaidOutByFormat)
{
    krtest::RecordingDC dc; // 16-pixel default font, 8 pixels a byte
    dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    // Three bytes are 24 wide, so the text starts at 76; its top is at 37, 13 pixels above the
    // baseline.
    dc.TextOut(100, 50, "abc");
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(10, 5);
    // With TA_UPDATECP the coordinates passed are ignored. The text starts at the current position
    // and moves it on by its width: 10, then 26, then 34.
    dc.TextOut(0, 0, "ab");
    dc.TextOut(0, 0, "c");
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(34, 5));
    dc.SetTextAlign(TA_LEFT | TA_TOP);

    CRect calc(0, 0, 0, 0);
    // Three lines of 16 make 48, and "three" sets the width of 40. "\r\n" and "\n" each count as
    // one break.
    EXPECT_EQ(dc.DrawText("one\r\nthree\nx", &calc, DT_CALCRECT), 48);
    EXPECT_EQ(calc, CRect(0, 0, 40, 48));
    CRect cell(0, 0, 100, 100);
    // A single '&' is a prefix and takes no room, a double one stands for '&'. The lines are
    // centred separately: (100 - 88) / 2 = 6 and (100 - 16) / 2 = 42.
    dc.DrawText("&Save && quit\r\nab", &cell, DT_CENTER);
    CRect bottom(0, 0, 100, 40);
    dc.DrawText("a&b", &bottom, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    ASSERT_EQ(dc.Calls().size(), 6u);
    EXPECT_NE(dc.Calls()[0].find(" at 76,37 "), std::string::npos) << dc.Calls()[0];
    EXPECT_NE(dc.Calls()[1].find(" at 10,5 "), std::string::npos) << dc.Calls()[1];
    EXPECT_NE(dc.Calls()[2].find(" at 26,5 "), std::string::npos) << dc.Calls()[2];
    EXPECT_EQ(dc.Calls()[3], "DrawText 0,0,0,0 \"one\\r\\nthree\\nx\" DT_CALCRECT -> 0,0,40,48");
    EXPECT_NE(dc.Calls()[4].find(" at 6,0;42,16 "), std::string::npos)
        << "'Save & quit' is 11 bytes: " << dc.Calls()[4];
    EXPECT_NE(dc.Calls()[5].find(" at 0,24 "), std::string::npos) << dc.Calls()[5];
}

TEST(Canvas, MulDivRoundsAsTheSystemDid)
{
    // Halves round away from zero: 3.5 gives 4 and -3.5 gives -4. A zero denominator or a result
    // too large for an int gives -1. The last case needs a 64-bit product, as INT_MAX * 2
    // overflows before the division brings it back into range.
    struct Case {
        int number, numerator, denominator, expected;
    } cases[] = {
        {16, 72, 96, 12}, {7, 1, 2, 4},  {-7, 1, 2, -4},      {7, -1, 2, -4},
        {12, 96, 72, 16}, {5, 3, 0, -1}, {INT_MAX, 4, 2, -1}, {INT_MAX, 2, 2, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
}

} // namespace

} // namespace canvas_test
