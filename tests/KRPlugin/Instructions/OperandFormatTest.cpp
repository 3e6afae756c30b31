/*
 * Checks the way from parsed operands back to text and the helpers that edit operand texts.
 * Canonical covers the round trip: AnalyseOperand fills the operand record and GetOperandString
 * writes it out again. The stepping helpers change a text in place and leave the number as it was
 * when a step cannot be made. Float rounding and timer resolution are tested without a device
 * table, the other helpers mostly with the fixture's table.
 */
#include <gtest/gtest.h>

#include "KRPlugin/Instructions/Instruction.h"
#include "PluginDeviceTable.h"

namespace operand_format_test {

namespace {

// Parses a text and formats the result. The parse is checked with EXPECT because ASSERT cannot be
// used in a function that returns a value; after a failed parse the formatting still runs.
CString Canonical(const char* text)
{
    tagOPERAND_INFO info;
    EXPECT_EQ(AnalyseOperand(text, &info), 0) << text;
    CString out;
    GetOperandString(&out, &info);
    return out;
}

TEST_F(DefaultTableTest, FormatsParsedOperandsInTheFormTheParserReads)
{
    // Numbers come back in the device's own base without leading zeros: X017 gives X17 and W001F
    // gives W1F. Quoted text keeps its case, while the bit digit in D10.f is raised.
    const std::pair<const char*, const char*> cases[] = {
        {"D100Z2", "D100Z2"},       {"D0LZ1", "D0LZ1"},     {"K8M0", "K8M0"},     {"k4x10", "K4X10"}, {"H00FF", "HFF"},
        {"HFFFFFFFF", "HFFFFFFFF"}, {"X17", "X17"},         {"X017", "X17"},      {"BA", "BA"},       {"W001F", "W1F"},
        {"E1.5", "E1.5"},           {"E1.500", "E1.5"},     {"\"aB\"", "\"aB\""}, {"D10.f", "D10.F"}, {"K-5", "K-5"},
        {"K5LZ0", "K5LZ0"},         {"K4M0Z11", "K4M0Z11"}, {"LZ1", "LZ1"},       {"P5", "P5"},       {"TS3", "TS3"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(Canonical(in), out) << in;
}

TEST_F(DefaultTableTest, LzIndexFollowsTheNumberOfZRegisters)
{
    // LZ indexes are numbered after the Z registers, two apart. With 8 Z registers LZ1 becomes 8 +
    // 2 x 1 = 10, so the formatter must use the same count to find its way back to LZ1.
    block.SetCount(OmZ, 8);
    tagOPERAND_INFO info;
    ASSERT_EQ(AnalyseOperand("D0LZ1", &info), 0);
    EXPECT_EQ(info.Index, 10);
    CString out;
    GetOperandString(&out, &info);
    EXPECT_EQ(out, "D0LZ1");
}

TEST(GetOperandString, EmptyWithoutARow)
{
    // The output starts with old text to prove that it is cleared, not merely left alone, when
    // there is no operand or no table row.
    CString out = "old";
    GetOperandString(&out, nullptr);
    EXPECT_EQ(out, "");
    out = "old";
    tagOPERAND_INFO info;
    GetOperandString(&out, &info);
    EXPECT_EQ(out, "");
    GetOperandString(nullptr, &info);
}

TEST_F(DefaultTableTest, MakesOperandTextsFromNameAndNumber)
{
    struct Case {
        const char* device;
        LONG number;
        int result;
        const char* text;
    };
    // The number is written in the device's base: 8 becomes X10 in octal and 255 becomes WFF in
    // hexadecimal. An unknown or lower-case name gives -1 and clears the text.
    const Case cases[] = {
        {"", 70000, 0, "70000"}, {"", -5, 0, "-5"},    {"H", 255, 0, "HFF"}, {"HCV", 5, 0, "HCV5"}, {"X", 8, 0, "X10"},
        {"D", 5, 0, "D5"},       {"W", 255, 0, "WFF"}, {"Q", 1, -1, ""},     {"d", 1, -1, ""},
    };
    for (const Case& c : cases) {
        CString out = "old";
        EXPECT_EQ(MakeOperandString(&out, c.device, c.number), c.result) << c.device;
        EXPECT_EQ(out, c.text) << c.device;
    }
    EXPECT_EQ(MakeOperandString(nullptr, "D", 1), -1);
}

TEST_F(DefaultTableTest, StepsOperandsInTheirOwnNumberForm)
{
    auto step = [](void (*fn)(CString*), const char* text) {
        CString s = text;
        fn(&s);
        return s;
    };
    // The step follows the device's base, so X7 goes to X10 and B9 to BA. In a digit group the
    // device number moves, not the digit count. The range is not checked: D7999 steps to D8000,
    // past the last D. Even a text that does not parse comes back in upper case.
    const std::pair<const char*, const char*> increase[] = {
        {"d9", "D10"},
        {"X7", "X10"},
        {"B9", "BA"},
        {"K32767", "K32768"},
        {"K4M0", "K4M1"},
        {"zz", "ZZ"},
        {"D7999", "D8000"},
        {"E1.5", "E1.5"},
        {"\"ab\"", "\"ab\""},
        {"H0F", "H10"},
        // The largest number stays put rather than wrap to the smallest.
        {"K2147483647", "K2147483647"},
    };
    for (auto [in, out] : increase)
        EXPECT_EQ(step(IncreaseOperand, in), out) << in;
    const std::pair<const char*, const char*> decrease[] = {
        {"D0", "D0"}, {"D1", "D0"}, {"K0", "K-1"}, {"X10", "X7"}, {"K-2147483648", "K-2147483648"},
    };
    for (auto [in, out] : decrease)
        EXPECT_EQ(step(DecreaseOperand, in), out) << in;

    auto add = [](const char* text, int delta) {
        CString s = text;
        AddOperNum(&s, delta);
        return s;
    };
    // A step below device 0 is dropped whole, not cut short at D0; constants may go negative.
    EXPECT_EQ(add("D5", -6), "D5");
    EXPECT_EQ(add("D5", -5), "D0");
    EXPECT_EQ(add("K5", -10), "K-5");
    // 7 + 9 = 16, which is 20 in octal.
    EXPECT_EQ(add("x7", 9), "X20");
    EXPECT_EQ(add("K2147483647", 1), "K2147483647");
    IncreaseOperand(nullptr);
    AddOperNum(nullptr, 1);
}

TEST(GetOperandFloatRoundingString, KeepsSevenSignificantDigits)
{
    // Counting starts at the first non-zero digit, so 0.000123456789 keeps 1234568. Digits before
    // the point that fall away become zeros, as in 123456800.0, and a carry may add a place, as
    // 9.99999999 turns into 10.0. Negative zero loses its sign.
    const std::pair<const char*, const char*> cases[] = {
        {"3", "3.0"},
        {"1.500000", "1.5"},
        {"00012.30", "12.3"},
        {".5", "0.5"},
        {"1.23456789", "1.234568"},
        {"1.23456749", "1.234567"},
        {"0.000123456789", "0.0001234568"},
        {"0.000123456749", "0.0001234567"},
        {"0.99999999", "1.0"},
        {"0.0099999999", "0.01"},
        {"9.99999999", "10.0"},
        {"123456789", "123456800.0"},
        {"99999999", "100000000.0"},
        {"12345678.9", "12345680.0"},
        {"1234567.89", "1234568.0"},
        {"-0", "0.0"},
        {"-1.5", "-1.5"},
        {"+2", "2.0"},
        {"0", "0.0"},
        {"", "0.0"},
        {"1.", "1.0"},
        {"2.5E3", "2.5E3"},
        {"1.50000000000", "1.5"},
        {"0.10000000149", "0.1"},
        // A number with an exponent and no point gets the point before the exponent.
        {"1E5", "1.0E5"},
        {"-2e-3", "-2.0e-3"},
        // Anything that is not a decimal number is left alone.
        {"abc", "abc"},
        {"1.2.3", "1.2.3"},
        {"1E", "1E"},
        {"1Ex", "1Ex"},
        {"\xB0\xA1", "\xB0\xA1"},
    };
    for (auto [in, out] : cases) {
        CString text = in;
        GetOperandFloatRoundingString(&text);
        EXPECT_EQ(text, out) << in;
    }
    // The value, 10 to the power of 400, is beyond the range of a double, so the rounding has to
    // work on the digits of the text.
    CString longText = "1" + CString('0', 400);
    GetOperandFloatRoundingString(&longText);
    EXPECT_EQ(longText, "1" + CString('0', 400) + ".0");
    GetOperandFloatRoundingString(nullptr);
}

TEST(GetTimerInfo, ResolutionByCoil)
{
    float resolution = 0;
    CString unit;
    GetTimerInfo(&resolution, &unit, SymbolOutHS);
    EXPECT_FLOAT_EQ(resolution, 1.0f);
    EXPECT_EQ(unit, "ms");
    GetTimerInfo(&resolution, &unit, SymbolOutH);
    EXPECT_FLOAT_EQ(resolution, 10.0f);
    GetTimerInfo(&resolution, &unit, SymbolOut);
    EXPECT_FLOAT_EQ(resolution, 100.0f);
    GetTimerInfo(nullptr, nullptr, SymbolOut);
}

TEST_F(DefaultTableTest, TimerAndCounterAreaQuestions)
{
    // Names of timer and counter parts count, in either case; the plain T and C do not.
    for (const char* text : {"TS0", "TC5", "STP1", "CV0", "LCP0", "lcs3"})
        EXPECT_EQ(IsSpecifiedTcArea(text), 1) << text;
    for (const char* text : {"T0", "C0", "HCS0", "K5", "D0", "zz", ""})
        EXPECT_EQ(IsSpecifiedTcArea(text), 0) << text;
    // D99999 has an accepted device name but lies past the last D, so the answer is 0.
    EXPECT_EQ(IsTimerIndirectOM("D5"), 1);
    EXPECT_EQ(IsTimerIndirectOM("R5"), 0);
    EXPECT_EQ(IsTimerIndirectOM("D99999"), 0);
}

} // namespace

} // namespace operand_format_test
