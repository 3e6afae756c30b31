/*
 * These table-driven tests follow a line of ladder text from splitting, through the search for its
 * row in the instruction table, to the rules by which its operands settle the row and their own
 * widths. Words runs the splitting alone; Analyse passes the split words on to the second
 * IsInstruction and collects its result, message, copied row and operands. A line is either
 * accepted with result 1, a row and operands, or refused with result 0 and a message number.
 * Expected rows and devices rest on the shipped plug-in and the default device table, so a change
 * to either can move them.
 */
#include "EditFixture.h"

namespace instruction_analysis_test {

namespace {

using WordList = std::vector<std::string>;

// Adds nothing to the base; it only gives these tests a suite name of their own.
class InstructionAnalysis : public PluginEditorTest { };

TEST_F(InstructionAnalysis, SplittingLines)
{
    // Outside quotes one space ends a word. After MOV in "MOV  K10 D0" the second space starts the
    // rest, which stays unsplit as " K10 D0". Next to a quoted string extra spaces are dropped
    // instead, and the words behind it are split as usual.
    const struct {
        const char* line;
        int result;
        // Compared on failure too: the words found before the fault stay in the list, so a caller
        // has to look at the result before using them.
        WordList words;
    } cases[] = {
        {"MOV K10 D0", 0, {"MOV", "K10", "D0"}},
        {"MOV K10 D0 ", 0, {"MOV", "K10", "D0"}},
        {"", 0, {""}},
        {"END", 0, {"END"}},
        // A run of spaces ends the splitting: the rest is the last word.
        {"MOV  K10 D0", 0, {"MOV", " K10 D0"}},
        {" MOV K10", 0, {" MOV K10"}},
        // A quoted string with a space is one word, quotes kept.
        {"PRINT \"A B\" D0", 0, {"PRINT", "\"A B\"", "D0"}},
        {"PRINT \"A B\"", 0, {"PRINT", "\"A B\""}},
        {"PRINT  \"A\" \"B C\"  D1 D2", 0, {"PRINT", "\"A\"", "\"B C\"", "D1", "D2"}},
        {"PRINT \"\" D0", 0, {"PRINT", "\"\"", "D0"}},
        // A space after the first byte of a double-byte character belongs
        // to that character.
        {"LD \xB0 X0", 0, {"LD", "\xB0 X0"}},
        // Badly placed or unterminated quotes.
        {"PRINT\"A\" D0", -1, {}},
        {"PRINT \"A\"B", -1, {"PRINT"}},
        {"PRINT \"A B", -1, {"PRINT"}},
        {"PRINT \"A\" \"B", -1, {"PRINT", "\"A\""}},
        {"\"A\" B", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int result = 99;
        EXPECT_EQ(Words(c.line, &result), c.words);
        EXPECT_EQ(result, c.result);
    }
    // MOV K10 D0 takes three columns, one for each of its words.
    CStringArray words;
    coupler->AnalyzeInstruction(words, "MOV K10 D0");
    EXPECT_EQ(coupler->GetInstructionColumns(words), 3);
}

TEST_F(InstructionAnalysis, OverlongLinesSplitWithoutLimit)
{
    // One operand of 100000 characters still counts as one word of three; below, 100000 spaces
    // between quotes separate nothing and stay in the second word.
    std::string line = "MOV " + std::string(100000, 'K') + " D0";
    EXPECT_EQ(Words(line.c_str()).size(), 3u);
    std::string quoted = "PRINT \"" + std::string(100000, ' ') + "\"";
    EXPECT_EQ(Words(quoted.c_str()).size(), 2u);
}

// The lookup ignores case and takes off a leading D and a trailing P, so DMOVP reaches MOV. In
// compare contacts the D stands behind LD or AND, as in LDD=, and a bare = counts as LD=. The
// forms are not open to every row: INVP and DLD find nothing.
TEST_F(InstructionAnalysis, FindingARowByItsMnemonic)
{
    const struct {
        const char* mnemonic;
        const char* row; // nullptr: not found
    } cases[] = {
        {"MOV", "MOV"},     {"mov", "MOV"},      {"DMOV", "MOV"},       {"MOVP", "MOV"},
        {"DMOVP", "MOV"},   {"=", "LD="},        {"D=", "LD="},         {"LDD=", "LD="},
        {"AND<>", "AND<>"}, {"ANDD<>", "AND<>"}, {"DBKCMP=", "BKCMP="}, {"OUT", "OUT"},
        {"INVP", nullptr},  {"DLD", nullptr},    {"XYZ", nullptr},      {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        tagINSTRUCTION_TABLE row{};
        int found = coupler->IsInstruction(CString(c.mnemonic), &row);
        EXPECT_EQ(found, c.row ? 1 : 0);
        // The row is compared only after a hit; a miss has already failed the expectation above.
        if (c.row && found) {
            EXPECT_STREQ(row.MnemonicText, c.row);
        }
    }
}

// Row codes of the shipped table that the coil rules choose between.
enum : DWORD {
    // The codes are grouped by device, not by mnemonic: 27 to 29 are OUT, OUTH and OUTHS on T, and
    // 30 to 32 are the same three on ST.
    kOut = 26,
    kOutT = 27,
    kOutST = 30,
    kOutC = 33,
    kOutLC = 34,
    kOutF = 35,
    kOutHT = 28,
    // OUTH on an ST device. The two names below belong to OUTHS, with the device behind the
    // underscore: OUTHS ST5 gives 32 and OUTHS T5 gives 29.
    kOutHST = 31,
    kOutHST_S = 32,
    kOutHST_T = 29,
    kSet = 36,
    kRst = 37,
    kSetF = 38,
    kRstF = 39,
};

// One mnemonic stands for several rows, and the device of the first operand picks among them: OUT
// T5 K10 gives 27, OUT C5 K10 gives 33. OUTH on a counter is refused with 1103, not with the 1138
// of an unknown mnemonic.
TEST_F(InstructionAnalysis, CoilRowsFollowTheFirstOperand)
{
    const struct {
        const char* line;
        DWORD code; // 0: refused
        int message;
    } cases[] = {
        {"OUT Y0", kOut, 0},
        {"OUT F3", kOutF, 0},
        {"OUT T5 K10", kOutT, 0},
        {"OUT ST5 K10", kOutST, 0},
        {"OUT C5 K10", kOutC, 0},
        {"OUT LC5 K100000", kOutLC, 0},
        {"OUTH T5 K10", kOutHT, 0},
        {"OUTH ST5 K10", kOutHST, 0},
        {"OUTHS T5 K10", kOutHST_T, 0},
        {"OUTHS ST5 K10", kOutHST_S, 0},
        {"OUTH C5 K10", 0, 1103},
        {"OUTHS D0 K10", 0, 1103},
        {"SET M0", kSet, 0},
        {"SET F3", kSetF, 0},
        {"RST D0", kRst, 0},
        {"RST F3", kRstF, 0},
        {"set f3", kSetF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Analysis a = Analyse(c.line);
        EXPECT_EQ(a.result, c.code ? 1 : 0);
        if (c.code) {
            EXPECT_EQ(a.row.InsCode, c.code);
        } else {
            EXPECT_EQ(a.message, c.message);
        }
    }
}

// The row follows the device assigned to the variable, not the letters of its name; otherwise SET
// Fan would be taken for a SET of an F device.
TEST_F(InstructionAnalysis, CoilRowsFollowTheDeviceOfAVariable)
{
    // "Fan" begins with F but stands for an output; "Alarm" stands for F3;
    // "Tank" stands for a counter, "Sub" for a timer.
    AddVariable("Vari1", 1, "Fan", "BOOL", "Y0");
    AddVariable("Vari1", 2, "Alarm", "BOOL", "F3");
    AddVariable("Vari1", 3, "Tank", "WORD", "C5");
    AddVariable("Vari1", 4, "Sub", "WORD", "ST2");
    EXPECT_EQ(Analyse("SET Fan").row.InsCode, kSet);
    EXPECT_EQ(Analyse("OUT Fan").row.InsCode, kOut);
    EXPECT_EQ(Analyse("SET Alarm").row.InsCode, kSetF);
    EXPECT_EQ(Analyse("OUT Alarm").row.InsCode, kOutF);
    EXPECT_EQ(Analyse("OUT Tank K10").row.InsCode, kOutC);
    EXPECT_EQ(Analyse("OUTH Sub K10").row.InsCode, kOutHST);
    // A counter behind a variable reads its current value in a box.
    Analysis a = Analyse("MOV Tank D0");
    // Has to stop the test on failure, because a refused line leaves the operands empty and
    // operands[0] would then read outside the vector.
    ASSERT_EQ(a.result, 1);
    EXPECT_EQ(a.operands[0].Device, "CV");
    EXPECT_EQ(a.operands[0].Number, 5);
}

// A line becomes 32-bit through the D prefix or through an LC device, as in RST LC5. K100000 does
// not fit 16 bits, so it passes in DMOV and with OUT LC5, but is refused in MOV and with OUT C5.
TEST_F(InstructionAnalysis, ThirtyTwoBitRules)
{
    const struct {
        const char* line;
        int message;              // 0: accepted
        // The mask tells which operands can be 32-bit, lowest bit first; it does not say that they
        // are. MOV K10 D0 has mask 0x3 with both operands 16-bit, while DESTR with 0x1 widens only
        // its first operand and DEVAL with 0x2 only its second.
        DWORD doubleMask;         // of the copied row
        std::vector<int> doubles; // OpDword of each operand
    } cases[] = {
        {"DMOVP D0 D2", 0, 0x3, {1, 1}},
        {"DMOV K100000 D0", 0, 0x3, {1, 1}},
        {"MOV K10 D0", 0, 0x3, {0, 0}},
        {"MOV K100000 D0", 1103, 0, {}},
        {"FLT D0 D2", 0, 0x3, {0, 0}},
        {"OUT LC5 K100000", 0, 0x3, {1, 1}},
        {"OUT C5 K100000", 1103, 0, {}},
        {"RST LC5", 0, 0x1, {1}},
        {"LD LC5", 0, 0x1, {1}},
        {"MUL D0 D2 D4", 0, 0x7, {0, 0, 0}},
        {"DMUL D0 D2 LZ0", 1103, 0, {}},
        {"DWSUM D0 K4M0 D10", 1103, 0, {}},
        {"DWSUM D0 Z0 D10", 1103, 0, {}},
        {"DWSUM D0 D2 D10", 0, 0x7, {1, 1, 1}},
        // Operands of these 32-bit instructions stay 16-bit.
        {"DESTR D0 D2 D4", 0, 0x1, {1, 0, 0}},
        {"DEVAL D0 D2", 0, 0x2, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Analysis a = Analyse(c.line);
        if (c.message) {
            EXPECT_EQ(a.result, 0);
            EXPECT_EQ(a.message, c.message);
            // A refused line must hand back no operands, even where some of them could be parsed.
            EXPECT_TRUE(a.operands.empty());
            continue;
        }
        ASSERT_EQ(a.result, 1) << a.message;
        EXPECT_EQ(a.row.DoubleMask, c.doubleMask);
        // The sizes must agree before the loop, which indexes both lists by the same number.
        ASSERT_EQ(a.operands.size(), c.doubles.size());
        for (size_t i = 0; i < c.doubles.size(); ++i)
            EXPECT_EQ(a.operands[i].IsDouble, c.doubles[i]) << "operand " << i + 1;
    }
}

// The short forms = and D= share the row of LD=, so only the operands' widths tell them apart.
TEST_F(InstructionAnalysis, CompareFormsAndOperandCounts)
{
    Analysis a = Analyse("= D0 D2");
    ASSERT_EQ(a.result, 1);
    EXPECT_STREQ(a.row.MnemonicText, "LD=");
    a = Analyse("D= D0 D2");
    ASSERT_EQ(a.result, 1);
    EXPECT_STREQ(a.row.MnemonicText, "LD=");
    EXPECT_EQ(a.row.DoubleMask, 0x3u);
    // MOV takes two operands. One, three or ten of them give the same message as an unknown
    // mnemonic, so 1138 alone does not tell which of these was wrong.
    for (const char* line : {"MOV K1", "MOV K1 D0 D2", "XYZ D0", "", "MOV D0 D1 D2 D3 D4 D5 D6 D7 D8 D9"}) {
        SCOPED_TRACE(line);
        a = Analyse(line);
        EXPECT_EQ(a.result, 0);
        EXPECT_EQ(a.message, 1138);
    }
}

// In a box a timer or counter means its current value, so T5 becomes device TV with the number 5
// kept, and LC2 becomes LCV, 32-bit. In the contact LD T5 the device stays T.
TEST_F(InstructionAnalysis, TimersAndCountersInBoxesNameTheirValue)
{
    Analysis a = Analyse("MOV T5 D0");
    ASSERT_EQ(a.result, 1);
    EXPECT_EQ(a.operands[0].Device, "TV");
    EXPECT_EQ(a.operands[0].Number, 5);
    a = Analyse("LD T5");
    ASSERT_EQ(a.result, 1);
    EXPECT_EQ(a.operands[0].Device, "T");
    a = Analyse("DMOV LC2 D0");
    ASSERT_EQ(a.result, 1);
    EXPECT_EQ(a.operands[0].Device, "LCV");
    EXPECT_EQ(a.operands[0].IsDouble, 1);
}

// An operand that names no known device ends in 1138, a constant out of range in 4110.
TEST_F(InstructionAnalysis, OperandParseFailuresBecomeMessages)
{
    Analysis a = Analyse("MOV Q0 D0");
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.message, 1138);
    EXPECT_TRUE(a.operands.empty());
    // Beyond the 32-bit range the plug-in answers -3.
    a = Analyse("MOV K99999999999 D0");
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.message, 4110);
    // Which message a device number of 5000 digits gets is left open; it must only be refused with
    // one.
    a = Analyse(("MOV D" + std::string(5000, '9') + " D0").c_str());
    EXPECT_EQ(a.result, 0);
    EXPECT_NE(a.message, 0);
}

} // namespace

} // namespace instruction_analysis_test
