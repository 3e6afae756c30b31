/*
 * Tests AnalyseOperand, which turns an operand text into a tagOPERAND_INFO, together with the
 * table lookups and number checks around it. A large case list covers devices, digit groups,
 * constants, index registers and malformed texts; floats and strings have tests of their own
 * because they fill other fields. Most tests use the fixture's device table and some change its
 * counts to show that the parser reads it in place. One test removes the table, which leaves
 * constants as the operands that still parse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "KRPlugin/Instructions/Instruction.h"
#include "PluginDeviceTable.h"

namespace operand_parse_test {

namespace {

// One operand text and what the parse must give; fields left empty are not
// checked.
struct ParseCase {
    const char* text;
    int result;
    // Null here means that the device name is not compared.
    const char* device = nullptr;
    std::optional<int> number = {};
    // 1 for a plain operand; for a digit group four bits for each digit, so K5M0 gives 20.
    std::optional<int> bits = {};
    // Set when the operand is 32 bits wide: a group of more than four digits, a constant that does
    // not fit 16 bits, or a device such as LC or LZ.
    std::optional<int> isDouble = {};
    // -1 without an index register. Z registers use their own number, 0 to 11, and LZ follows in
    // steps of two: LZ0 is 12 and LZ1 is 14.
    std::optional<int> index = {};
    // The bit of a word operand, 15 for D10.F, or -1 when no bit is named.
    std::optional<int> bitNo = {};
};

// The codes separate kinds of failure: -1 for a text that cannot be read, -2 for a number past the
// device's end, -3 for one too large to hold. X17 is octal and gives 15, while X18 has a digit
// that octal lacks. A group must fit as a whole: X370 is 248, and 248 + 32 bits runs past the 256
// X points, so K8X370 gives -2. K32767 still fits 16 bits and K32768 does not. HFFFFFFFF fills 32
// bits and reads as -1.
const ParseCase kCases[] = {
    // Devices, upper-casing, number forms and the first fitting row.
    {"d100", 0, "D", 100, 1, 0, -1, -1},
    {"X17", 0, "X", 15},
    {"X18", -1},
    {"X8", -1},
    {"W1F", 0, "W", 31},
    {"BA", 0, "B", 10},
    {"SB1FF", 0, "SB", 511},
    {"SB200", -2},
    {"SM100", 0, "SM", 100},
    {"SD5", 0, "SD", 5},
    {"TS3", 0, "TS", 3},
    {"ST3", 0, "ST", 3},
    {"LC63", 0, "LC", 63, 1, 1},
    {"LCV0", 0, "LCV", 0, 1, 1},
    {"LZ1", 0, "LZ", 1, 1, 1},
    {"LZ2", -2},
    {"Z11", 0, "Z", 11, 1, 0},
    {"D7999", 0, "D", 7999},
    {"D8000", -2},
    {"P5000", 0, "P", 5000},
    {"N99", 0, "N", 99},
    {"I9999", 0, "I", 9999},
    // Digit groups.
    {"K4M0", 0, "M", 0, 16, 0, -1, -1},
    {"K8M0", 0, "M", 0, 32, 1},
    {"K5M0", 0, "M", 0, 20, 1},
    {"K4X10", 0, "X", 8, 16},
    {"K8X370", -2},
    {"K9M0", -1},
    {"K0M0", -1},
    {"K4D0", -1},
    {"K4M0Z1", 0, "M", 0, 16, 0, 1},
    // Decimal and hexadecimal constants.
    {"K5", 0, "K", 5, 1, 0, -1},
    {"K-5", 0, "K", -5, 1, 0},
    {"K32767", 0, "K", 32767, 1, 0},
    {"K32768", 0, "K", 32768, 1, 1},
    {"K-32768", 0, "K", -32768, 1, 0},
    {"K-32769", 0, "K", -32769, 1, 1},
    {"K40000", 0, "K", 40000, 1, 1},
    {"K-2147483648", 0, "K", std::numeric_limits<int>::min(), 1, 1},
    {"K2147483648", -3},
    {"K1234567890123", -1},
    {"K+5", -1},
    {"K", -1},
    {"K-", -1},
    {"H1F", 0, "H", 31, 1, 0},
    {"h1f", 0, "H", 31},
    {"H10000", 0, "H", 65536, 1, 1},
    {"HFFFFFFFF", 0, "H", -1, 1, 1},
    {"H123456789", -1},
    {"HCV1", -1},
    {"H", -1},
    {"H-1", -1},
    // Bits of words and index registers.
    {"D10.F", 0, "D", 10, 1, 0, -1, 15},
    {"D10.10", -1},
    {"D10.", -1},
    {"M0.1", -1},
    {"TV0.1", -1},
    {"LCV0.1", -1},
    {"K4M0.1", -1},
    {"D0Z1", 0, "D", 0, 1, 0, 1, -1},
    {"D0Z11", 0, "D", 0, 1, 0, 11},
    {"D0Z12", -1},
    {"D0LZ0", 0, "D", 0, 1, 0, 12},
    {"D0LZ1", 0, "D", 0, 1, 0, 14},
    {"D0LZ2", -1},
    {"D0Z", -1},
    {"D0LZ", -1},
    {"D0Z1Z1", -1},
    {"D0Z99999999999999", -1},
    {"S0Z1", -1},
    {"Z0Z1", -1},
    {"LZ0LZ0", -1},
    {"K5Z0", -1},
    {"K5LZ0", 0, "K", 5, 1, 0, 12},
    {"H5LZ1", 0, "H", 5, 1, 0, 14},
    // Malformed texts.
    {"", -1},
    {"D", -1},
    {"ZZ", -1},
    {"Q5", -1},
    {"T", -1},
    {"D-1", -1},
    {"D1X", -1},
    {"D 1", -1},
    {" D1", -1},
    {"D\"1\"", -1},
    {"\xB0\xA1", -1},
    {"D1\xB0\xA1", -1},
    {"X77777777777", -2},
    {"X40000000000", -2},
    {"X777777777777", -1},
    {"D123456789012", -3},
    {"D1234567890123", -1},
    {"D99999999999", -3},
};

TEST_F(DefaultTableTest, ParsesOperandTexts)
{
    for (const ParseCase& c : kCases) {
        SCOPED_TRACE(c.text);
        tagOPERAND_INFO info;
        // Ends the test on a wrong code, since the comparisons below would otherwise read a record
        // from a parse that went differently. For refused texts the code is the whole check.
        ASSERT_EQ(AnalyseOperand(c.text, &info), c.result);
        if (c.result != 0)
            continue;
        if (c.device) {
            EXPECT_EQ(info.Device, c.device);
        }
        if (c.number) {
            EXPECT_EQ(info.Number, *c.number);
        }
        if (c.bits) {
            EXPECT_EQ(info.Bits, *c.bits);
        }
        if (c.isDouble) {
            EXPECT_EQ(info.IsDouble, *c.isDouble);
        }
        if (c.index) {
            EXPECT_EQ(info.Index, *c.index);
        }
        if (c.bitNo) {
            EXPECT_EQ(info.BitNo, *c.bitNo);
        }
        // Constants have a row as well, so code that gets 0 can read TableItem without asking what
        // kind of operand it has.
        ASSERT_NE(info.TableItem, nullptr);
        EXPECT_STREQ(info.TableItem->OmName, info.Device.GetString());
    }
}

TEST_F(DefaultTableTest, DeviceOperandsCopyTheirRowsLimits)
{
    tagOPERAND_INFO info;
    ASSERT_EQ(AnalyseOperand("D100", &info), 0);
    // The record points at the row inside the table and owns no copy, so the table has to outlive
    // it. MaxNumber is the last valid number, not the count: 7999 for 8000 D words.
    EXPECT_EQ(info.TableItem, &block.Row("D"));
    EXPECT_EQ(info.MaxNumber, 7999u);
    EXPECT_EQ(info.BaseAddress, 3268u);

    // Constants leave the two copies as the caller set them.
    tagOPERAND_INFO constant;
    constant.MaxNumber = 77;
    constant.BaseAddress = 88;
    ASSERT_EQ(AnalyseOperand("K5", &constant), 0);
    EXPECT_EQ(constant.MaxNumber, 77u);
    EXPECT_EQ(constant.BaseAddress, 88u);
    EXPECT_EQ(constant.TableItem->Kind, MemKindConstant);
    EXPECT_EQ(constant.TableItem->KindBit, kKindBitConstant);
}

TEST_F(DefaultTableTest, FloatingPointConstants)
{
    struct FloatCase {
        const char* text;
        int result;
        const char* floatText = nullptr;
        float value = 0.0f;
    };
    // Without an exponent the text is rounded, so E3 becomes 3.0; with one it keeps its spelling,
    // as 1E5 does. The kept text may have 13 characters: 12345680000.0 fits, 123456800000.0 has 14
    // and is refused. E-0 becomes plain zero, but E-0E1 keeps its sign and is refused. E1E-50
    // falls to zero and passes, while E1E-40 would be a denormal float and is refused.
    const FloatCase cases[] = {
        {"E1.5", 0, "1.5", 1.5f},
        {"E3", 0, "3.0", 3.0f},
        {"E-0", 0, "0.0", 0.0f},
        {"E1E5", 0, "1E5", 1e5f},
        {"E-2.5E-3", 0, "-2.5E-3", -2.5e-3f},
        {"E+2", 0, "2.0", 2.0f},
        {"E1.23456789", 0, "1.234568", 1.234568f},
        {"E123456789", 0, "123456800.0", 123456800.0f},
        // The length counts after rounding: what is kept must read again.
        {"E12345678901", 0, "12345680000.0", 12345680000.0f},
        {"E1.23456789012345", 0, "1.234568", 1.234568f},
        {"E123456789012", -1},
        {"E8781987981987", -1},
        {"E1.", 0, "1.0", 1.0f},
        {"E1E-50", 0, "1E-50", 0.0f},
        {"E-0E1", -1},
        {"E1E39", -1},
        {"E1E400", -1},
        {"E-1E-400", -1},
        {"E1E-40", -1},
        {"E", -1},
        {"E-", -1},
        {"E.5", -1},
        {"E1.2.3", -1},
        {"E1E", -1},
        {"E1E-", -1},
        {"E1E5.0", -1},
        {"E1.5L", -1},
        {"E1Z0", -1},
        {"E12345678901234", -1},
        {"ENAN", -1},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.text);
        tagOPERAND_INFO info;
        ASSERT_EQ(AnalyseOperand(c.text, &info), c.result);
        if (c.result != 0)
            continue;
        EXPECT_EQ(info.Device, "E");
        EXPECT_EQ(info.FloatText, c.floatText);
        EXPECT_FLOAT_EQ(info.FloatValue, c.value);
        EXPECT_EQ(info.IsDouble, 1);
        EXPECT_EQ(info.TableItem->KindBit, kKindBitFloat);
        // The canonical text must parse again, or an accepted constant could not be written back
        // and reread.
        CString canonical;
        GetOperandString(&canonical, &info);
        tagOPERAND_INFO again;
        EXPECT_EQ(AnalyseOperand(canonical, &again), 0) << canonical.Std();
    }
}

TEST_F(DefaultTableTest, StringConstants)
{
    tagOPERAND_INFO info;
    ASSERT_EQ(AnalyseOperand("\"abc\"", &info), 0);
    EXPECT_EQ(info.StringText, "abc");
    EXPECT_EQ(info.Device, "\"");
    EXPECT_EQ(info.TableItem->KindBit, kKindBitString);
    EXPECT_EQ(info.IsDouble, 0);

    // The record is reused on purpose: the abc of the parse before must give way to the empty
    // text.
    ASSERT_EQ(AnalyseOperand("\"\"", &info), 0);
    EXPECT_EQ(info.StringText, "");
    // A lone quote parses as an empty string here, although a whole line that ends in an open
    // quote is refused when it is split into words.
    ASSERT_EQ(AnalyseOperand("\"", &info), 0);
    EXPECT_EQ(info.StringText, "");
    ASSERT_EQ(AnalyseOperand("\"\xB0\xA1 b\"", &info), 0);
    EXPECT_EQ(info.StringText, "\xB0\xA1 b");

    // The limit of 32 applies to the text between the quotes; the two marks are not counted.
    CString longest = "\"" + CString('x', 32) + "\"";
    EXPECT_EQ(AnalyseOperand(longest, &info), 0);
    EXPECT_EQ(AnalyseOperand("\"" + CString('x', 33) + "\"", &info), -1);
    EXPECT_EQ(AnalyseOperand("\"ABC", &info), -1);
    EXPECT_EQ(AnalyseOperand("ABC\"", &info), -1);
    // A quote inside the text could not be written back as one operand.
    EXPECT_EQ(AnalyseOperand("\"\"\"", &info), -1);
    EXPECT_EQ(AnalyseOperand("\"a\" \"b\"", &info), -1);
}

TEST_F(DefaultTableTest, DeviceAbsentFromTheModelGivesMinusThree)
{
    // A count of zero means that the model lacks the device, which is reported apart from a number
    // that is merely too high.
    block.SetCount(OmR, 0);
    tagOPERAND_INFO info;
    EXPECT_EQ(AnalyseOperand("R0", &info), -3);
    EXPECT_EQ(AnalyseOperand("D0", &info), 0);
}

TEST_F(DefaultTableTest, RangeFollowsTheCurrentRows)
{
    // The table is read in place: a new count is seen at once.
    block.SetCount(OmD, 100);
    tagOPERAND_INFO info;
    EXPECT_EQ(AnalyseOperand("D99", &info), 0);
    EXPECT_EQ(AnalyseOperand("D100", &info), -2);
}

TEST_F(DefaultTableTest, BadInputNeverCrashes)
{
    EXPECT_EQ(AnalyseOperand("D100", nullptr), -1);
    tagOPERAND_INFO info;
    EXPECT_EQ(AnalyseOperand(CString('D', 100000), &info), -1);
    EXPECT_EQ(AnalyseOperand("D" + CString('1', 100000), &info), -1);
    EXPECT_EQ(AnalyseOperand("K" + CString('9', 100000), &info), -1);
    EXPECT_EQ(AnalyseOperand("E" + CString('9', 100000), &info), -1);
    EXPECT_EQ(AnalyseOperand("\"" + CString('x', 100000) + "\"", &info), -1);
    // The zero byte is part of the CString's length, so the text is not D1 and must be refused,
    // not read up to the zero.
    EXPECT_EQ(AnalyseOperand(CString("D1\0", 3), &info), -1);
    // Tries the 255 non-zero byte values alone, after a device and after a constant. A single
    // character may be accepted, as the lone quote is; the longer texts may parse too, so the
    // check there is that no positive code comes back.
    for (int c = 1; c < 256; ++c) {
        CString one(static_cast<char>(c));
        int r = AnalyseOperand(one, &info);
        EXPECT_TRUE(r == -1 || r == 0) << c;
        EXPECT_LE(AnalyseOperand("D1" + one, &info), 0);
        EXPECT_LE(AnalyseOperand("K4" + one, &info), 0);
    }
}

TEST(OperandParseWithoutTable, OnlyConstantsParse)
{
    // The table pointer is shared state, so this test clears it itself instead of relying on what
    // ran before. K5LZ0 fails although K5 parses, because the LZ register needs its row.
    SetOperandTable(nullptr);
    tagOPERAND_INFO info;
    EXPECT_EQ(AnalyseOperand("K5", &info), 0);
    EXPECT_EQ(AnalyseOperand("E1.5", &info), 0);
    EXPECT_EQ(AnalyseOperand("D0", &info), -1);
    EXPECT_EQ(AnalyseOperand("K5LZ0", &info), -1);
    EXPECT_EQ(GetTableItem("D"), nullptr);
    EXPECT_EQ(GetOmNum("Z"), 0);
    EXPECT_EQ(SearchMemoryTable(0), -1);
}

TEST_F(DefaultTableTest, RowLookupsByName)
{
    // Names must match in case. For GetOmNo, 0 is both the row of X and the answer for an unknown
    // name; GetTableItem tells the two apart by returning null.
    EXPECT_EQ(GetTableItem("D"), &block.Row("D"));
    EXPECT_EQ(GetTableItem("d"), nullptr);
    EXPECT_EQ(GetOmNo("X"), 0);
    EXPECT_EQ(GetOmNo("D"), 13);
    EXPECT_EQ(GetOmNo("LCP"), 35);
    EXPECT_EQ(GetOmNo("Q"), 0);
    EXPECT_EQ(GetOmNum("Z"), 12);
    EXPECT_EQ(GetOmNum("LZ"), 2);
    EXPECT_EQ(GetOmNum("Q"), 0);
}

TEST_F(DefaultTableTest, RowOfAControllerAddress)
{
    // Rows are not sorted by address: R is row 15 but starts at 11284, behind Z, row 18, at 11268.
    // A search that stopped at the first row starting past the address would miss Z. Addresses
    // between areas or past the last one give -1.
    const std::pair<WORD, int> cases[] = {
        {0, 0},      // X
        {15, 0},     // last word of X
        {16, 1},     // Y
        {1304, 9},   // T, which covers its four sub-device areas
        {2391, 9},   // last word of TP
        {2492, 11},  // CV lies in C's area
        {3012, 12},  // LCV lies in LC's area
        {3267, 12},  // last word of LCP
        {3268, 13},  // D
        {11268, 18}, // Z
        {11282, 19}, // the last word of LZ1
        {11283, -1}, // between LZ and R
        {11284, 15}, // R
        {30484, 40}, // I
        {30739, 40}, {30740, -1}, {65535, -1},
    };
    for (auto [address, row] : cases)
        EXPECT_EQ(SearchMemoryTable(address), row) << address;
}

TEST(OperandHelpers, FloatCheckAndHexText)
{
    // Builds the float from its bit pattern, so that negative zero, denormals and not-a-number
    // reach the check exactly; memcpy does this without breaking the aliasing rules.
    auto check = [](DWORD bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return chkFloatVal(&f);
    };
    EXPECT_EQ(check(0x3FC00000), 0);  // 1.5
    EXPECT_EQ(check(0x00000000), 0);  // +0
    EXPECT_EQ(check(0x80000000), -3); // -0
    EXPECT_EQ(check(0x7F800000), -1); // infinity
    EXPECT_EQ(check(0x7FC00000), -1); // not a number
    EXPECT_EQ(check(0x00000001), -2); // denormal
    EXPECT_EQ(check(0x80800000), 0);  // smallest negative normal
    EXPECT_EQ(chkFloatVal(nullptr), -1);

    // Empty, null and non-hexadecimal texts give 0, the same as a real zero, so a caller that must
    // tell them apart has to check the text first.
    EXPECT_EQ(htoi("1F"), 31);
    EXPECT_EQ(htoi("ff"), 255);
    EXPECT_EQ(htoi(""), 0);
    EXPECT_EQ(htoi(nullptr), 0);
    EXPECT_EQ(htoi("zz"), 0);
}

} // namespace

} // namespace operand_parse_test
