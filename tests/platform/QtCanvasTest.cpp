/*
 * Draws through GDI-style calls on canvases backed by Qt and compares the outcome with Windows'
 * pixel, colour and font rules. CImageDC paints on an image of its own, while CQtDC works on a
 * painter, PDF writer or recorded picture it is handed. A test usually draws first, then reads
 * single pixels back through At, or hands the whole image to a golden comparison. The canvas keeps
 * its selected pen, brush and font, its origin and its clip between calls, so the order of the
 * drawing calls decides the result.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <string>

#include "GoldenPicture.h"
#include "qt/QtCanvas.h"
#include "QtTestApp.h"
#include "TempDir.h"

namespace qt_canvas_test {

namespace {

class QtCanvasTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; Qt needs an application object before fonts
    // can be measured or text drawn.
    static void SetUpTestSuite() { krtest::EnsureQtApplication(); }
};

// Pixels as COLORREF, to compare with the colours the drawing used.
COLORREF At(const QImage& image, int x, int y)
{
    // The channels are repacked because the two formats order them differently: pure red is
    // 0xFFFF0000 as a QRgb but 0x000000FF as a COLORREF. Alpha is dropped.
    QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST_F(QtCanvasTest, ShapesKeepTheSystemsPixelRules)
{
    CImageDC dc(40, 30);
    dc.MoveTo(2, 2);
    dc.LineTo(10, 2);
    dc.MoveTo(2, 4);
    dc.LineTo(2, 9);
    dc.Rectangle(12, 2, 20, 8);
    CBrush red(kRed);
    dc.FillRect(CRect(22, 2, 26, 6), &red);
    // Scrolled by 10 and clipped: document x 28 .. 40 reaches pixels 20 .. 23 only.
    dc.SetViewportOrg(-10, 0);
    // The clip is given in document coordinates, so the origin has to be set first. With the two
    // calls swapped, the clip would stay at pixels 30 .. 33 while the fill landed on 18 .. 29, and
    // nothing would be painted.
    dc.IntersectClipRect(30, 10, 34, 20);
    dc.FillRect(CRect(28, 10, 40, 12), &red);
    const QImage& image = dc.GetImage();

    struct Expect {
        int x, y;
        COLORREF color;
        const char* why;
    } expected[] = {
        {2, 2, kBlack, "a line starts on its first point"},
        {9, 2, kBlack, "and runs up to its last"},
        {10, 2, kWhite, "which it leaves out"},
        {2, 8, kBlack, "vertical too"},
        {2, 9, kWhite, "vertical end point"},
        {12, 2, kBlack, "rectangle's top-left corner"},
        {19, 7, kBlack, "its outline ends at right - 1, bottom - 1"},
        {20, 2, kWhite, "right edge left out"},
        {12, 8, kWhite, "bottom edge left out"},
        {15, 5, kWhite, "filled with the white stock brush"},
        {22, 2, kRed, "fill from its top-left corner"},
        {25, 5, kRed, "to right - 1, bottom - 1"},
        {26, 5, kWhite, "fill leaves the right edge out"},
        {25, 6, kWhite, "and the bottom edge"},
        {20, 10, kRed, "clipped fill, first pixel"},
        {23, 11, kRed, "clipped fill, last pixel"},
        {19, 10, kWhite, "left of the clip"},
        {24, 10, kWhite, "right of the clip"},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(At(image, e.x, e.y), e.color) << e.x << "," << e.y << ": " << e.why;
}

TEST_F(QtCanvasTest, ABorrowedPainterIsLimitedToItsPaintAreaAndLeftAsFound)
{
    // As a widget's paint event hands it over: its own painter, its update rectangle.
    QImage image(40, 20, QImage::Format_RGB32);
    // A new QImage holds uninitialised memory, so the white expected outside the paint area has to
    // be put there.
    image.fill(Qt::white);
    QPainter painter(&image);
    // A pen unlike the default, so that a canvas that fails to put it back shows.
    painter.setPen(Qt::green);
    {
        const CRect area(10, 0, 20, 20);
        CQtDC dc(&painter, &area);
        EXPECT_FALSE(dc.IsPrinting());
        // The width of the whole device, not the 10 pixels of the paint area.
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 40);
        CRect box;
        // Asked before the origin moves: the box is in logical coordinates, and after the shift by
        // -5 the same area would read 15 .. 25.
        dc.GetClipBox(&box);
        EXPECT_EQ(box, area);
        dc.SetViewportOrg(-5, 0);
        CBrush red(kRed);
        // Shifted by -5 this covers pixels -5 .. 39, the full width of the image, so only the
        // paint area can keep pixels 9 and 20 white.
        dc.FillRect(CRect(0, 0, 45, 5), &red);
    }
    // Checked after the canvas is gone but before end(), since an inactive painter no longer has
    // the state to compare.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_TRUE(painter.worldTransform().isIdentity());
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
    EXPECT_EQ(At(image, 9, 2), kWhite);
    EXPECT_EQ(At(image, 10, 2), kRed);
    EXPECT_EQ(At(image, 19, 2), kRed);
    EXPECT_EQ(At(image, 20, 2), kWhite);
}

TEST_F(QtCanvasTest, InversionIsAnXorThatUndoesItself)
{
    CImageDC dc(30, 10);
    // Black up to x = 9 and white beyond, so the inversion at 5 .. 14 crosses both.
    dc.FillSolidRect(CRect(0, 0, 10, 10), kBlack);
    // The complement of the wanted colour, RGB(255, 135, 40). XOR with white gives 255^255,
    // 255^135, 255^40 = 0, 120, 215; XOR with black gives the brush itself.
    const COLORREF mark = RGB(0, 120, 215) ^ 0xFFFFFF;
    CBrush brush(mark);
    dc.SelectObject(&brush);
    dc.PatBlt(5, 0, 10, 5, PATINVERT);
    dc.PatBlt(20, 0, 10, 10, PATINVERT);
    dc.PatBlt(20, 0, 10, 10, PATINVERT);
    dc.DrawFocusRect(CRect(0, 5, 10, 10));
    dc.DrawFocusRect(CRect(0, 5, 10, 10));
    dc.DrawFocusRect(CRect(20, 5, 30, 10));
    const QImage& image = dc.GetImage();
    EXPECT_EQ(At(image, 7, 2), mark) << "black XOR the brush";
    EXPECT_EQ(At(image, 12, 2), RGB(0, 120, 215)) << "white turns into the colour the brush was made for";
    EXPECT_EQ(At(image, 2, 2), kBlack) << "outside the area";
    EXPECT_EQ(At(image, 25, 2), kWhite) << "a second inversion restores";
    // One pixel right of the frame's corner, the same place where the single frame at x = 20
    // leaves a dot, so a frame that was not undone would show here.
    EXPECT_EQ(At(image, 1, 5), kBlack) << "a focus frame drawn twice is gone";
    EXPECT_EQ(At(image, 21, 5), kBlack) << "a focus frame shows as inverted dots";
    EXPECT_EQ(At(image, 20, 5), kWhite);
}

TEST_F(QtCanvasTest, FontsMeasureChineseTextByCellOrCharacterHeight)
{
    CImageDC dc(10, 10);
    CFont cell, character;
    cell.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "");
    character.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH, "");
    TEXTMETRIC tm;
    // Metrics and extents describe the selected font, so each font is selected before it is
    // measured.
    dc.SelectObject(&cell);
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_LE(tm.tmHeight, 16) << "a positive height is the whole cell";
    EXPECT_GE(tm.tmHeight, 14);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(dc.GetTextExtent("A").cy, tm.tmHeight);

    dc.SelectObject(&character);
    dc.GetTextMetrics(&tm);
    // The 16 pixels cover the character without its internal leading, while tmHeight includes it.
    EXPECT_GT(tm.tmHeight, 16) << "a negative height leaves the leading out";
    CSize one = dc.GetTextExtent(CString::FromUtf8("梯"));
    CSize three = dc.GetTextExtent(CString::FromUtf8("梯形图"));
    EXPECT_EQ(three.cx, 3 * one.cx);
    // A full-width character is about twice as wide as a "?", so a bound of one and a half tells
    // them apart: with a "?" 8 pixels wide, the character must exceed 12.
    EXPECT_GT(one.cx, dc.GetTextExtent("?").cx * 3 / 2) << "a Chinese character is measured, not a stand-in";
}

// Drawing like the ladder's: rail, contact, coil with its shadow, comment
// box, error band, Chinese text, opaque marker, aligned text, inversion,
// focus frame, scroll arrow, dashed and wide lines. KR_WRITE_GOLDEN=1
// writes the golden picture afresh (look at it before committing it).
TEST_F(QtCanvasTest, DrawingMatchesTheGoldenPicture)
{
    CImageDC dc(260, 120);
    CFont small, text;
    small.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, "");
    text.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "");
    CFont* oldFont = dc.SelectObject(&small);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(4, 8, "    0");

    dc.MoveTo(40, 0);
    dc.LineTo(40, 120);
    dc.MoveTo(40, 30);
    // Stops at pixel 59; the contact's upright drawn next fills x = 60. The uprights run to 41 so
    // that their last pixel is 40, which centres them on the line at y = 30.
    dc.LineTo(60, 30);
    dc.MoveTo(60, 20);
    dc.LineTo(60, 41);
    dc.MoveTo(72, 20);
    dc.LineTo(72, 41);
    dc.MoveTo(72, 30);
    dc.LineTo(110, 30);

    CBrush fore(kBlack);
    CBrush* oldBrush = dc.SelectObject(&fore);
    // The shadow comes first, one pixel right and down. The white coil then covers it except for a
    // strip along the right and bottom; in reverse order the black would hide the coil.
    dc.RoundRect(111, 23, 141, 39, 6, 6);
    dc.SelectObject(oldBrush);
    dc.RoundRect(110, 22, 140, 38, 6, 6);

    CBrush silver(RGB(192, 192, 192));
    dc.SelectObject(&silver);
    dc.Rectangle(150, 10, 250, 40);
    dc.SelectObject(oldBrush);
    // The box's outline ends at x = 249, y = 39, so these lines lie just outside it as a shadow.
    // The first leaves out (250, 40), but the second starts there and closes the corner, ending at
    // y = 11.
    dc.MoveTo(151, 40);
    dc.LineTo(250, 40);
    dc.LineTo(250, 10);

    dc.FillSolidRect(CRect(0, 60, 260, 80), RGB(254, 255, 0));
    dc.SelectObject(&text);
    dc.TextOut(44, 62, CString::FromUtf8("梯形图编程"));
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(128, 0, 0));
    dc.SetTextColor(RGB(255, 255, 0));
    dc.TextOut(4, 90, "Stop>");
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    CRect comment(150, 44, 250, 58);
    dc.SelectObject(&small);
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    dc.DrawText(CString::FromUtf8("注释"), &comment, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    dc.SelectObject(oldFont);

    CBrush selection(RGB(0, 120, 215) ^ 0xFFFFFF);
    dc.SelectObject(&selection);
    // Comes after the band and the Chinese text so that it inverts them too: the band's RGB(254,
    // 255, 0) becomes RGB(1, 120, 40).
    dc.PatBlt(30, 55, 100, 45, PATINVERT);
    dc.SelectObject(oldBrush);
    dc.DrawFocusRect(CRect(150, 70, 200, 90));
    CRect arrow(230, 70, 247, 90);
    dc.DrawFrameControl(&arrow, DFC_SCROLL, DFCS_SCROLLDOWN);

    // Width 1, because GDI's dashed style applies only to pens no wider than that.
    CPen dash(PS_DASH, 1, RGB(0, 128, 0));
    CPen wide(PS_SOLID, 3, kRed);
    CPen* oldPen = dc.SelectObject(&dash);
    dc.MoveTo(150, 100);
    dc.LineTo(250, 100);
    dc.SelectObject(&wide);
    dc.MoveTo(150, 110);
    dc.LineTo(250, 110);
    dc.SelectObject(oldPen);
    const QImage& image = dc.GetImage();

    krtest::ExpectGoldenPicture(image, "canvas.png", "platform/canvas.png");
}

TEST_F(QtCanvasTest, PrintersGetPaperMetricsAndAVisibleInversion)
{
    krtest::TempDir dir;
    const std::string path = dir.Utf8("page.pdf");
    QPdfWriter pdf(QString::fromStdString(path));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    {
        // The inner scope ends the canvas, and with it the painting, before the file is read
        // below.
        CQtDC dc(&pdf);
        ASSERT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
        const int paper = dc.GetDeviceCaps(PHYSICALWIDTH);
        const int margin = dc.GetDeviceCaps(PHYSICALOFFSETX);
        // 210 / 25.4 * 600 = 4961 dots; the margin is 10 / 25.4 * 600 = 236.
        EXPECT_NEAR(paper, 4961, 5) << "210 mm";
        EXPECT_NEAR(margin, 236, 5) << "10 mm";
        // Paper, margin and printable width may each be rounded on their own, hence the tolerance.
        EXPECT_NEAR(dc.GetDeviceCaps(HORZRES) + 2 * margin, paper, 2);
        // The mode goes first, since GDI ignores extents set in the default mode. One unit is then
        // 1/96 inch: 600 / 96 = 6.25 dots, so x = 100 lies at dot 625.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(96, 96);
        dc.SetViewportExt(600, 600);
        dc.TextOut(10, 10, CString::FromUtf8("梯形图"));
        dc.LineTo(100, 0);
        EXPECT_TRUE(dc.PatBlt(0, 0, 50, 20, PATINVERT));
    }
    EXPECT_EQ(krtest::ReadFileBytes(dir.File("page.pdf")).substr(0, 4), "%PDF");

    // A device that cannot XOR shows the area half covered by the colour
    // that inverting white paper would give.
    QPicture picture;
    {
        // A QPicture records drawing commands and has no pixels to read, so it is replayed on a
        // white image once the canvas has ended.
        CQtDC dc(static_cast<QPaintDevice*>(&picture));
        EXPECT_FALSE(dc.IsPrinting());
        CBrush mark(RGB(0, 120, 215) ^ 0xFFFFFF);
        dc.SelectObject(&mark);
        dc.PatBlt(0, 0, 10, 10, PATINVERT);
    }
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawPicture(0, 0, picture);
    }
    COLORREF shade = At(image, 5, 5);
    // Halfway between white and RGB(0, 120, 215): (255 + 0) / 2 = 127, (255 + 120) / 2 = 187, (255
    // + 215) / 2 = 235. A pattern of solid dots would fail here, as one pixel has to hold the
    // mixed colour.
    EXPECT_NEAR(GetRValue(shade), 127, 3);
    EXPECT_NEAR(GetGValue(shade), 187, 3);
    EXPECT_NEAR(GetBValue(shade), 235, 3);
}

} // namespace

} // namespace qt_canvas_test
