// Fitted texts, device comments cut between GBK characters, and the text
// cutting of comment blocks and remarks. The recording canvas makes every
// byte half as wide as the font is high: 8 pixels in the 16-pixel view font.
#include "DrawFixture.h"
#include "qt/QtCanvas.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "Settings.h"

namespace fitted_text_test {

namespace {

using krtest::DrawTest;
using krtest::ViewText;
using Calls = std::vector<std::string>;

// Counts the measurements, each fitting step being one.
class MeasuringDC : public krtest::RecordingDC {
public:
    CSize GetTextExtent(const CString& text) const override
    {
        ++measured;
        return RecordingDC::GetTextExtent(text);
    }
    using RecordingDC::GetTextExtent;
    mutable int measured = 0;
};

class FittedTextTest : public DrawTest {
protected:
    FittedTextTest()
    {
        previous = kr::SetSettingsStore(&store);
        WriteRegString(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\Settings", "FontName", "Ladder Face");
        measuring.SelectObject(&font);
    }
    ~FittedTextTest() override { kr::SetSettingsStore(previous); }

    kr::CMemorySettingsStore store;
    kr::ISettingsStore* previous = nullptr;
    MeasuringDC measuring;
};

TEST_F(FittedTextTest, ATextThatFitsKeepsTheSelectedFont)
{
    // 16 pixels at 96 dots per inch are 12 points.
    EXPECT_EQ(coupler->GetAdjustedFont(&measuring, "ABCDEFGH", 64), 12);
    EXPECT_EQ(measuring.measured, 1) << "measured once, no smaller font made";
    measuring.measured = 0;
    coupler->DrawTextByAdjustedFont(&measuring, 5, 7, "ABCDEFGH", 64, 0, TRANSPARENT);
    EXPECT_EQ(measuring.Calls(), (Calls{"TextOut 5,7 \"ABCDEFGH\" " + ViewText()}));
}

TEST_F(FittedTextTest, AWideTextShrinksPointByPointNeverBelowOne)
{
    // 10 points make a font of 13 pixels, 6 a byte: 60 fits; 11 points do not.
    EXPECT_EQ(coupler->GetAdjustedFont(&dc, "ABCDEFGHIJ", 60), 10);
    EXPECT_EQ(coupler->GetAdjustedFont(&dc, CString('W', 200), 1), 1);

    coupler->DrawTextByAdjustedFont(&dc, 5, 7, "ABCDEFGHIJ", 60, 0, TRANSPARENT);
    coupler->DrawTextByAdjustedFont(&dc, 5, 30, CString('W', 4), 1, 0, TRANSPARENT);
    // Written in the face the user chose, the top kept at y; the view font
    // is selected again afterwards.
    EXPECT_EQ(dc.Calls(),
              (Calls{
                  "TextOut 5,7 \"ABCDEFGHIJ\" font(\"Ladder Face\",13,400) text(0x000000) bk(transparent)",
                  "TextOut 5,30 \"WWWW\" font(\"Ladder Face\",1,400) text(0x000000) bk(transparent)",
              }));
    EXPECT_EQ(dc.GetTextExtent("A").cy, 16);
}

// A real font's line measures a little less than the cell it was made for:
// the fitting starts from the size the font was made for, not one less.
TEST_F(FittedTextTest, ARealFontReadsAsTheSizeItWasMadeFor)
{
    krtest::EnsureQtApplication();
    CImageDC image(100, 50);
    for (const int points : {6, 9, 72}) {
        CFont made;
        made.CreateFont(MulDiv(points, image.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                        DEFAULT_CHARSET, 0, 0, 0, 0, "WenQuanYi Micro Hei");
        image.SelectObject(&made);
        EXPECT_EQ(coupler->GetAdjustedFont(&image, "8", 1000), points);
    }
}

TEST_F(FittedTextTest, AnOpaqueTextIsRightAlignedOnTheWindowColour)
{
    coupler->DrawTextByAdjustedFont(&dc, 10, 20, "AB", 40, 0, OPAQUE);
    // A text wider than its band starts at x.
    coupler->DrawTextByAdjustedFont(&dc, 10, 50, "ABCDEFGH", 40, 12, OPAQUE);
    EXPECT_EQ(dc.Calls(),
              (Calls{
                  "FillSolidRect 10,20,50,36 0xFFFFFF",
                  "TextOut 34,20 \"AB\" font(\"View\",16,400) text(0x000000) bk(opaque,0xFFFFFF)",
                  "FillSolidRect 10,50,50,66 0xFFFFFF",
                  "TextOut 10,50 \"ABCDEFGH\" font(\"View\",16,400) text(0x000000) bk(opaque,0xFFFFFF)",
              }));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST_F(FittedTextTest, CommentsAreCutIntoLinesBetweenCharacters)
{
    struct Case {
        const char* comment; // UTF-8
        int bytes;           // the view's comment length
        std::vector<const char*> lines;
    } const cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", 16, {"ABCDEFGH", "IJKLMNOP"}},
        {"ABCDEFGHIJKLMNOPQRST", 32, {"ABCDEFGH", "IJKLMNOP", "QRST"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 32, {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "YZ012345"}},
        // Four characters of two bytes each to a line.
        {"一二三四五六七八九十", 32, {"一二三四", "五六七八", "九十"}},
        // A character that would start at the eighth byte opens the next line.
        {"A一二三四五", 16, {"A一二三", "四五"}},
        {"ABCDEFG一二三四五六七", 32, {"ABCDEFG", "一二三四", "五六七"}},
        {"ABC", 16, {"ABC"}},
    };
    for (const Case& c : cases) {
        UseComments({{"D7", c.comment}});
        view.m_CommentBytes = c.bytes;
        dc.ClearCalls();
        coupler->DrawComment(&dc, &view, CRect(65, 100, 130, 145), CString("D7"));
        Calls expected;
        const int ys[] = {145, 156, 167, 178};
        for (size_t i = 0; i < c.lines.size(); ++i)
            expected.push_back("TextOut 66," + std::to_string(ys[i]) + " \"" + c.lines[i] +
                               "\" font(\"View\",16,400) text(0x009000) bk(transparent)");
        EXPECT_EQ(dc.Calls(), expected) << c.comment << " in " << c.bytes;
        EXPECT_EQ(dc.GetTextColor(), 0x000000u);
    }
}

TEST_F(FittedTextTest, AllLinesOfACommentShareTheSizeOfTheLongest)
{
    UseComments({{"M3", "ABCDEFGHIJ"}});
    coupler->DrawComment(&dc, &view, CRect(0, 0, 40, 45), CString("m3"));
    // 8 bytes in 40 pixels need 8 points (11 pixels); "IJ" would fit as it is.
    EXPECT_EQ(dc.Calls(),
              (Calls{
                  "TextOut 1,45 \"ABCDEFGH\" font(\"Ladder Face\",11,400) text(0x009000) bk(transparent)",
                  "TextOut 1,56 \"IJ\" font(\"Ladder Face\",11,400) text(0x009000) bk(transparent)",
              }));
}

TEST_F(FittedTextTest, NoCommentNoText)
{
    UseComments({});
    std::unique_ptr<CContact> empty(NewCell(SymbolContact, ""));
    coupler->DrawComment(&dc, &view, CRect(65, 100, 130, 145), empty.get());
    coupler->DrawComment(&dc, &view, CRect(65, 100, 130, 145), CString("X7"));
    EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(FittedTextTest, ALabelShowsItsDeviceCommentInTheStepColumn)
{
    UseComments({{"P0", "标签说明"}}, 0);
    UseComments({{"P0", "指针"}}, 1);
    app.m_DisplayComment = 1;
    CContactMemZone* s = AddStatement("- - - (Y0)");
    s->SetKeyString("P0");
    dc.ClearCalls();
    s->DrawContactMemZone2(&dc, &view, 100, 0, 4);
    EXPECT_EQ(Only("TextOut 1,"),
              (Calls{
                  "TextOut 1,100 \"P0\" " + ViewText(),
                  "TextOut 1,145 \"指针\" font(\"View\",16,400) text(0x009000) bk(transparent)",
              }));
}

TEST_F(FittedTextTest, LeadBytesAreFoundByWalkingFromTheStart)
{
    const CString text = CString("AB") + CString::FromUtf8("一");
    EXPECT_EQ(coupler->IsLeadByte(text, 2), 1);
    for (int i : {0, 1, 3, 4, -1})
        EXPECT_EQ(coupler->IsLeadByte(text, i), 0) << i;
    // A byte that looks like a lead byte but is the second of a character.
    const CString tail = CString::FromUtf8("丂丂"); // 0x81 0x40 0x81 0x40
    EXPECT_EQ(coupler->IsLeadByte(tail, 2), 1);
    EXPECT_EQ(coupler->IsLeadByte(CString::FromUtf8("亖"), 1), 0); // 0x81 0x81
}

// A monitored value as the recording canvas wrote it.
struct WrittenValue {
    int x = 0, y = 0, pixels = 0;
    std::string text, clip;
};

// The texts written in the monitor colour, the monitored values.
std::vector<WrittenValue> WrittenValues(const Calls& calls)
{
    std::vector<WrittenValue> out;
    for (const std::string& c : calls) {
        if (c.rfind("TextOut ", 0) != 0 || c.find("text(0xFF0000)") == std::string::npos)
            continue;
        WrittenValue v;
        const size_t open = c.find('"'), close = c.find('"', open + 1);
        std::sscanf(c.c_str(), "TextOut %d,%d", &v.x, &v.y);
        v.text = c.substr(open + 1, close - open - 1);
        v.pixels = std::stoi(c.substr(c.find(',', c.find("font(")) + 1));
        const size_t clip = c.find(" clip(");
        v.clip = clip == std::string::npos ? "" : c.substr(clip + 1);
        out.push_back(v);
    }
    return out;
}

// A value under a box, under a compare contact and under a timer coil, in
// view fonts of 6, 12 and 72 points, in rows from the lowest the options
// take to the highest: the value is written in no less than 6 points (8
// pixels), its letters between the second row under the symbol's shadow and
// the cell's last row, within its cell's width, on a band of the window
// colour that stays in the cell and off the shadow.
TEST_F(FittedTextTest, AMonitoredValueIsReadableInItsCellAtEverySizeAndRowHeight)
{
    view.m_ViewMode = 1;
    struct Kind {
        const char* cells;
        int column; // of the value, from 0
        UINT value, count;
        const char* text;
    } const kinds[] = {
        {"{MOV K10 D0} .", 2, 0x8000, 0, "-32768"},
        {"?{D>= D0 K100} (Y0)", 1, 100, 0, "100"},
        {"[X0] - - (T0 K50)", 3, 1, 23, "2300ms"},
    };
    const int W = app.m_ColumnWidth;
    for (const int pixels : {8, 16, 96}) {
        CFont viewFont;
        viewFont.CreateFont(pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "View");
        dc.SelectObject(&viewFont);
        for (const int H : {35, 36, 40, 45, 100}) {
            app.m_LineHeight = H;
            for (const Kind& k : kinds) {
                SCOPED_TRACE(std::string(k.cells) + " in " + std::to_string(pixels) + " pixels, row " +
                             std::to_string(H));
                CContactMemZone* s = AddStatement(k.cells);
                s->GetAt(k.column)->SetMonitorValue(k.value);
                s->GetAt(k.column)->SetMonitorCount(k.count);
                s->SetModified(0);
                dc.ClearCalls();
                s->DrawContactMemZone2(&dc, &view, 100, 0, doc.m_Columns);
                doc.m_pContactMemZoneArray->RemoveAll();
                delete s;

                const int L = W * (k.column + 1), B = 100 + H;
                const int shadow = (100 + B) / 2 + 2 * (H / 8);
                const std::vector<WrittenValue> values = WrittenValues(dc.Calls());
                ASSERT_EQ(values.size(), 1u) << dc.Text();
                const WrittenValue& v = values[0];
                EXPECT_EQ(v.text, k.text);
                EXPECT_GE(v.pixels, 8) << "smaller than 6 points";
                // The recording canvas has no leading; its ascent is the
                // height less a fifth, and digits stand on the baseline.
                EXPECT_GE(v.y, shadow + 2) << "a row clear of the shadow";
                EXPECT_LE(v.y + v.pixels - v.pixels / 5 - 1, B - 1) << "the letters end in the cell";
                EXPECT_GE(v.x, L);
                EXPECT_LE(v.x + static_cast<int>(v.text.size()) * (v.pixels / 2), L + W) << "within its column";
                EXPECT_EQ(v.clip, "") << "nothing to cut";
                const Calls band = Only("FillSolidRect");
                ASSERT_EQ(band.size(), 1u);
                CRect r;
                std::sscanf(band[0].c_str(), "FillSolidRect %d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
                EXPECT_GT(r.top, shadow) << band[0];
                EXPECT_LE(r.bottom, B) << band[0];
            }
        }
    }
    dc.SelectObject(&font);
}

// At the smallest size a value too wide for its cell keeps its right end
// behind a cut mark; on a canvas of 192 dots per inch, where 6 points are 16
// pixels and a row 35 pixels high has 8 rows under the shadow, it keeps its
// size and is clipped to those rows, its letters ending on the last.
TEST_F(FittedTextTest, AValueThatCannotFitAtTheSmallestSizeIsCut)
{
    view.m_ViewMode = 1;
    view.m_MonitorRadix = 2;
    app.m_ColumnWidth = 45;
    CContactMemZone* s = AddStatement("{MOV K10 D0} .");
    s->GetAt(2)->SetMonitorValue(0x8001);
    s->SetModified(0);
    auto draw = [&] {
        dc.ClearCalls();
        s->DrawContactMemZone2(&dc, &view, 100, 0, doc.m_Columns);
        const std::vector<WrittenValue> values = WrittenValues(dc.Calls());
        return values.size() == 1 ? values[0] : WrittenValue();
    };
    // D0's cell is 135 to 180, its box ends at 176 and its value at 175: 39
    // pixels from 136, of which the mark's three dots take 12 and six bits 24.
    WrittenValue v = draw();
    EXPECT_EQ(v.text, "...000001");
    EXPECT_EQ(v.pixels, 8);
    EXPECT_EQ(v.x, 136 + 39 - 36);
    EXPECT_EQ(v.clip, "");

    view.m_MonitorRadix = 10;
    app.m_LineHeight = 35;
    dc.SetDeviceCaps(LOGPIXELSY, 192);
    CFont sixPoints;
    sixPoints.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "View");
    dc.SelectObject(&sixPoints);
    // The shadow at 100 + 17 + 8 = 125, the band from 127 to 134; in the
    // width, the mark and one digit.
    v = draw();
    EXPECT_EQ(v.text, "...7");
    EXPECT_EQ(v.pixels, 16);
    EXPECT_EQ(v.y, 135 - 13);
    EXPECT_EQ(v.clip, "clip(136,127,175,135)");
    CRect whole;
    dc.GetClipBox(&whole);
    EXPECT_EQ(whole, CRect(0, 0, 1024, 768)) << "the clip is lifted after the value";
    dc.SelectObject(&font);
}

std::vector<std::string> Texts(const CStringArray& lines)
{
    std::vector<std::string> out;
    for (const CString& l : lines)
        out.push_back(l.ToUtf8());
    return out;
}

TEST(TextCutting, CommentBlocksBreakAtCarriageReturns)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } const cases[] = {
        {"A\r\nB", {"A", "B"}},
        {"A\r\n", {"A"}},
        {"\r\nA", {"", "A"}},
        {"A\r\n\r\nB", {"A", "", "B"}},
        {"", {}},
        // The character after a carriage return goes whatever it is.
        {"A\rXB", {"A", "B"}},
    };
    for (const Case& c : cases) {
        CStringArray lines;
        lines.Add("left over");
        SepalateByLineFeed(&lines, c.text);
        EXPECT_EQ(Texts(lines), c.lines) << c.text;
    }
}

TEST(TextCutting, RemarksAreThreeSegmentsOfSixteenBytes)
{
    const std::string a40(40, 'a');
    const std::string a50(50, 'a');
    const std::string wide16 = "一二三四五六七八九十一二三四五六"; // 32 bytes
    struct Case {
        std::string text;
        std::vector<std::string> segments;
    } const cases[] = {
        {"short", {"short"}},
        {std::string(16, 'x'), {std::string(16, 'x')}},
        {a40, {a40.substr(0, 16), a40.substr(16, 16), a40.substr(32)}},
        {a50, {a50.substr(0, 16), a50.substr(32 - 16, 16), a50.substr(32)}},
        // 15 bytes and one character: the character stays whole.
        {std::string(15, 'x') + "一", {std::string(15, 'x') + "一", ""}},
        {wide16, {"一二三四五六七八", "九十一二三四五六"}},
        {"x一二三四五六七八yz", {"x一二三四五六七八", "yz"}},
        {std::string(16, 'x') + std::string(15, 'y') + "一z", {std::string(16, 'x'), std::string(15, 'y') + "一", "z"}},
    };
    for (const Case& c : cases) {
        CStringArray segments;
        SepalateByTwoLineFeed(&segments, CString::FromUtf8(c.text));
        EXPECT_EQ(Texts(segments), c.segments) << c.text;
    }
}

} // namespace

} // namespace fitted_text_test
