/*
 * Checks, mostly from tables, how monitor values become cell text and how typed text becomes the
 * number to write. Display takes a value text, a type, a format and a rounding function; entry
 * fills a MonitorWrite, whose fields are read only after the parser has accepted the text. The two
 * directions meet in signed decimal text: an unsigned 65535 is written as -1, and -1 is displayed
 * as 65535. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "KRP/View/MonitorResource.h"
#include "KRP/View/MonitorValue.h"

namespace monitor_value_test {

namespace {

// The last test counts from BIN to TIM with ++id, so these ids must stay consecutive, with BIN the
// lowest and TIM the highest.
enum : UINT {
    BIN = IDS_MONITOR_FORMAT_BIN,
    DEC = IDS_MONITOR_FORMAT_DEC,
    HEX = IDS_MONITOR_FORMAT_HEX,
    BIT = IDS_MONITOR_TYPE_BIT,
    S16 = IDS_MONITOR_TYPE_S16,
    S32 = IDS_MONITOR_TYPE_S32,
    U16 = IDS_MONITOR_TYPE_U16,
    U32 = IDS_MONITOR_TYPE_U32,
    FLT = IDS_MONITOR_TYPE_FLOAT,
    CHR = IDS_MONITOR_TYPE_CHARS,
    TIM = IDS_MONITOR_TYPE_TIME,
};

// Stands in for the plug-in's rounding, visibly.
CString Round(const CString& text) { return "r(" + text + ")"; }

struct DisplayCase {
    const char* value;
    UINT type;
    UINT format;
    const char* shown;
};

TEST(MonitorValue, DisplayByTypeAndFormat)
{
    // Some values worked out: 93784005 ms is 86400000 + 7200000 + 180000 + 4000 + 5, hence
    // 1d2h3m4s5ms. Octal 377 is 3 * 64 + 7 * 8 + 7 = 255, hence FF. 16961 is 0x4241, and its low
    // byte comes first. The time -2147483648 is the edge case, because its magnitude does not fit
    // a signed 32-bit number.
    const DisplayCase cases[] = {
        {"ON", BIT, BIN, "ON"},
        {"ON", BIT, DEC, "1"},
        {"OFF", BIT, DEC, "0"},
        {"ON", BIT, HEX, "H0001"},
        {"OFF", BIT, HEX, "H0000"},
        {"-1", U16, DEC, "65535"},
        {"-1", U16, HEX, "HFFFF"},
        {"-1", U16, BIN, "1111 1111 1111 1111"},
        {"123", U16, DEC, "123"},
        {"-1", S16, DEC, "-1"},
        {"-1", S32, DEC, "-1"},
        {"-1", S32, HEX, "HFFFFFFFF"},
        {"-1", S32, BIN, "1111 1111 1111 1111 1111 1111 1111 1111"},
        {"-1", U32, DEC, "4294967295"},
        {"0", S16, BIN, "0000 0000 0000 0000"},
        {"255", S16, HEX, "H00FF"},
        {"70000", S16, HEX, "H1170"}, // low 16 bits only
        {"12abc", S16, DEC, "12abc"}, // decimal texts shown as they come
        {"abc", S16, HEX, "H0000"},   // no leading digits: 0
        // Texts in the view's radix are read by that radix, not as decimals.
        {"H00FF", S16, DEC, "255"},
        {"HFFFF", S16, DEC, "-1"},
        {"HFFFF", U16, DEC, "65535"},
        {"o377", S32, HEX, "H000000FF"},
        {"0000000011111111", S16, DEC, "255"},
        {"H0041", CHR, DEC, "A"},
        {"16961", CHR, BIN, "AB"}, // 'A' low, 'B' high
        {"256", CHR, HEX, ""},     // a zero low byte ends the text
        {"93784005", TIM, DEC, "T#1d2h3m4s5ms"},
        {"-1000", TIM, HEX, "T#-0d0h0m1s0ms"},
        {"0", TIM, BIN, "T#0d0h0m0s0ms"},
        {"-2147483648", TIM, DEC, "T#-24d20h31m23s648ms"},
        {"1065353216", FLT, DEC, "r(1.000000)"}, // bit pattern of 1.0
        {"2139095040", FLT, DEC, "-"},           // +infinity
        {"2143289344", FLT, HEX, "-"},           // NaN
        {"1", FLT, DEC, "r(0.000000)"},          // a subnormal: rounded without exponent
        {"1.5", FLT, DEC, "1.5"},                // already a floating-point text
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMonitorValue(c.value, c.type, c.format, Round), CString(c.shown))
            << c.value << " type " << c.type << " format " << c.format;
}

TEST(MonitorValue, FloatDisplayKeepsExponentAndHidesLostValues)
{
    // 1e20f: the mantissa is rounded, the exponent kept.
    EXPECT_EQ(FormatMonitorValue("1621981420", FLT, DEC, Round), CString("r(1.000000)e+20"));
    // A value that rounds to zero must not read as zero.
    const auto toZero = [](const CString&) { return CString("0.0"); };
    // As a bit pattern, 1 is the smallest subnormal, about 1.4e-45. It is not zero, so once
    // rounding has made it "0.0" the cell shows "-"; a true 0 keeps its "0.0".
    EXPECT_EQ(FormatMonitorValue("1", FLT, DEC, toZero), CString("-"));
    EXPECT_EQ(FormatMonitorValue("0", FLT, DEC, toZero), CString("0.0"));
}

// In refused rows the value, width and cell are placeholders that the test does not compare.
struct EntryCase {
    const char* typed;
    UINT type;
    UINT format;
    bool accepted;
    const char* value; // what is written
    // In this table 0 goes with the 16-bit types, 1 with the 32-bit integers and times, and 2 with
    // floats, whose value stays a floating-point text.
    int width;
    // Differs from the written value for unsigned decimals: 65535 is written as -1, but the cell
    // keeps 65535.
    const char* cell; // what the cell keeps after the write
};

TEST(MonitorValue, EntryWritesByTypeAndFormat)
{
    // The limits follow the row's type. 65535 fits U16 and 65536 does not; H80000000 fits 32 bits
    // and is written as -2147483648. T#1h30m is 3600000 + 30 * 60000 = 5400000 ms, while T#30d
    // would be 2592000000, above the signed limit of 2147483647. Time units have to run from large
    // to small, so T#1s2d is refused.
    const EntryCase cases[] = {
        {"1.5", FLT, DEC, true, "1.5", 2, "1.5"},
        {"AB", CHR, HEX, true, "16961", 0, "AB"},
        {"A", CHR, DEC, true, "65", 0, "A"},
        {"ABC", CHR, DEC, false, "", 0, ""},
        {"T#1h30m", TIM, DEC, true, "5400000", 1, "5400000"},
        {"T#55", TIM, DEC, true, "0", 1, "0"},
        {"T#-1s", TIM, DEC, true, "-1000", 1, "-1000"},
        {"1h30m", TIM, DEC, false, "", 0, ""},
        {"T#1", TIM, DEC, false, "", 0, ""},
        {"T#1s2d", TIM, DEC, false, "", 0, ""},
        {"T#1x", TIM, DEC, false, "", 0, ""},
        {"T#30d", TIM, DEC, false, "", 0, ""}, // beyond a 32-bit count
        {"1111 1111 1111 1111", S16, BIN, true, "-1", 0, "-1"},
        {"  0000 0000 1111 1111 ", U16, BIN, true, "255", 0, "255"},
        {"11 11", S16, BIN, false, "", 0, ""},
        {"11111111111111111111", S16, BIN, false, "", 0, ""},  // twenty digits
        {"1 0000 0000 0000 0000", U16, BIN, false, "", 0, ""}, // more than the word holds
        {"1111 1111 1111 1111 1111 1111 1111 1111", U32, BIN, true, "-1", 1, "-1"},
        {"1012", S16, BIN, false, "", 0, ""},
        {"HFFFF", S16, HEX, true, "-1", 0, "-1"},
        {"hff", U16, HEX, true, "255", 0, "255"},
        {"H7FFFFFFF", S32, HEX, true, "2147483647", 1, "2147483647"},
        {"H80000000", U32, HEX, true, "-2147483648", 1, "-2147483648"},
        {"7FFF", S32, HEX, false, "", 0, ""},
        {"H", S32, HEX, false, "", 0, ""},
        {"H123456789", S32, HEX, false, "", 0, ""},
        {"H10000", S16, HEX, false, "", 0, ""},
        {"HG1", S16, HEX, false, "", 0, ""},
        {"65535", U16, DEC, true, "-1", 0, "65535"},
        {"65536", U16, DEC, false, "", 0, ""},
        {"-1", U16, DEC, false, "", 0, ""},
        {"4294967295", U32, DEC, true, "-1", 1, "4294967295"},
        {"4294967296", U32, DEC, false, "", 0, ""},
        {"99999999999999999999999", U32, DEC, false, "", 0, ""},
        {"-5", S16, DEC, true, "-5", 0, "-5"},
        {"-70000", S32, DEC, true, "-70000", 1, "-70000"},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so that no field can pass on what an earlier case left in
        // it.
        MonitorWrite write;
        const bool accepted = ParseMonitorEntry(c.typed, c.type, c.format, write);
        ASSERT_EQ(accepted, c.accepted) << c.typed << " type " << c.type;
        if (!accepted)
            continue;
        EXPECT_FALSE(write.IsBit) << c.typed;
        EXPECT_EQ(write.Value, CString(c.value)) << c.typed;
        EXPECT_EQ(write.Width, c.width) << c.typed;
        EXPECT_EQ(write.CellText, CString(c.cell)) << c.typed;
    }
}

TEST(MonitorValue, BitEntry)
{
    // The words are accepted in any letter case. The "H" form counts only in the HEX format, so H1
    // is refused under DEC. A lone "H" reads as 0 here, although the S32 table above refuses it.
    // Numbers other than 0 and 1 are refused, and so is an empty text.
    struct {
        const char* typed;
        UINT format;
        int bit; // -1: refused
    } const cases[] = {
        {"on", DEC, 1},  {"True", BIN, 1}, {"1", DEC, 1},   {"OFF", HEX, 0}, {"false", DEC, 0},
        {"0", BIN, 0},   {"H1", HEX, 1},   {"H1", DEC, -1}, {"H", HEX, 0},   {"H0001", HEX, 1},
        {"H2", HEX, -1}, {"2", DEC, -1},   {"", DEC, -1},   {"HX", HEX, -1},
    };
    for (const auto& c : cases) {
        MonitorWrite write;
        const bool accepted = ParseMonitorEntry(c.typed, BIT, c.format, write);
        EXPECT_EQ(accepted, c.bit >= 0) << c.typed;
        if (accepted) {
            EXPECT_TRUE(write.IsBit);
            EXPECT_EQ(write.Bit, c.bit) << c.typed;
        }
    }
}

TEST(MonitorValue, TimeTextRoundTrips)
{
    // Covers zero, both sides of the step from milliseconds to seconds, and both signs. The lowest
    // value is -INT32_MAX, whose magnitude still fits int32_t.
    for (int32_t ms : {0, 1, 999, 1000, 93784005, -93784005, INT32_MAX, -INT32_MAX}) {
        int32_t back = 0;
        ASSERT_TRUE(ParseTimeText(FormatTimeText(ms), back)) << ms;
        EXPECT_EQ(back, ms);
    }
}

TEST(MonitorValue, TextsAreOneSourceAndSurviveUpperCasing)
{
    for (UINT id = BIN; id <= TIM; ++id) {
        CString text = MonitorText(id);
        ASSERT_FALSE(text.IsEmpty()) << id;
        // MakeUpper changes the string it is called on, so it works on a copy; otherwise both
        // sides of the comparison would change together.
        EXPECT_EQ(CString(text).MakeUpper(), text) << id;
        // Looking a text up must return the id it came from, so two ids in this range cannot share
        // the same text.
        EXPECT_EQ(MonitorTextId(text, BIN, TIM), id);
    }
    // Two characters are packed into one 16-bit word, so CHR is not wide, unlike floats and times.
    EXPECT_TRUE(IsWideMonitorType(FLT) && IsWideMonitorType(TIM) && !IsWideMonitorType(CHR));
}

} // namespace

} // namespace monitor_value_test
