/*
 * Holds the handling of typed instruction lines to known answers: cutting a line into words,
 * judging it, and rewriting its letter case and number forms. DevideString does the cutting, while
 * CheckInstructionString answers for a whole line with 0 or a negative code. Tests that judge
 * devices run on the DefaultTableTest fixture, because device ranges come from the table it
 * supplies; splitting and upper-casing run as plain tests. Very long and double-byte inputs are
 * mixed in to show that they too get a defined answer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KRPlugin/Instructions/Instruction.h"
#include "PluginDeviceTable.h"

namespace instructions_instruction_check_test {

namespace {

// Returns the words as a std::vector so that a case compares the whole list at once, order and
// count included. The return code is stored when the caller passes a pointer; cases that look at
// words alone leave it out.
std::vector<CString> Split(const char* line, int* result = nullptr)
{
    CStringArray words;
    int r = DevideString(words, line);
    if (result)
        *result = r;
    return words.Std();
}

TEST(DevideString, SplitsLinesIntoWords)
{
    using W = std::vector<CString>;
    // An empty line still gives one word, the empty one, rather than an empty list.
    EXPECT_EQ(Split(""), W{""});
    EXPECT_EQ(Split("END"), W{"END"});
    EXPECT_EQ(Split("MOV  D0   D1"), (W{"MOV", "D0", "D1"}));
    EXPECT_EQ(Split("  MOV D0 D1  "), (W{"MOV", "D0", "D1"}));
    // Without quotes a line keeps its mnemonic and four operands.
    EXPECT_EQ(Split("A B C D E F G"), (W{"A", "B", "C", "D", "E"}));
    // The quote marks stay on their word and the blank between them does not separate, so this
    // line has four words, not five.
    EXPECT_EQ(Split("SEND \"A B\" D0 K1"), (W{"SEND", "\"A B\"", "D0", "K1"}));
    EXPECT_EQ(Split("SEND \"\" D0"), (W{"SEND", "\"\"", "D0"}));
    EXPECT_EQ(Split("X \"a\" K1 \"b c\" K2"), (W{"X", "\"a\"", "K1", "\"b c\"", "K2"}));
    EXPECT_EQ(Split("SEND D0 \"A\""), (W{"SEND", "D0", "\"A\""}));
    // A space after the first byte of a double-byte character belongs to it.
    EXPECT_EQ(Split("LD \xB0 X0 Y0"), (W{"LD", "\xB0 X0", "Y0"}));
    // A line that starts with a quote is split at its spaces.
    EXPECT_EQ(Split("\"A B\" C"), (W{"\"A", "B\"", "C"}));
}

TEST(DevideString, RefusesQuotesInTheWrongPlace)
{
    // A quoted text must be closed and must stand apart from its neighbours. The lines break this
    // in turn: no blank before the quote, none after it, no closing quote, a second string left
    // open, and two strings touching.
    for (const char* line : {"SEND\"A\" D0", "SEND \"A\"D0", "SEND \"AB", "SEND \"A\" \"B", "X \"a\"\"b\""}) {
        int result = 0;
        Split(line, &result);
        EXPECT_EQ(result, -1) << line;
    }
}

TEST_F(DefaultTableTest, ChecksInstructionLines)
{
    // In this list -3 marks a 32-bit source in a 16-bit MUL or DIV, and -1 the other refusals.
    // K40000 is 32-bit because it exceeds 32767, K8M0 because it spans 8 x 4 = 32 bits. Block
    // lengths count too: with D7999 as the last D, MCPY D7998 D0 K3 would reach D8000 and is
    // refused, while MSET D0 D7998 K2 ends on D7999 and passes.
    const std::pair<const char*, int> cases[] = {
        {"END", 0},
        {"", 0},
        {"   ", 0},
        {"LD X0", 0},
        {"MOV D0 D1", 0},
        {"MOV D0 ZZ", -1},
        {"MOV d0 k4m0", 0},
        // Timer and counter coils take a set value of a constant or a word.
        {"OUT T0 K10", 0},
        {"OUT T0 D5", 0},
        {"OUT C0 SW5", 0},
        {"OUT T0 H10", -1},
        {"OUT T0 K-1", -1},
        {"OUT T0", -1},
        {"OUT M0", 0},
        // Sub-devices are never written in a line.
        {"LD TS0", -1},
        {"MOV LCV0 D0", -1},
        {"MOV HCV0 D0", -1},
        {"MOV CV0 D0", -1},
        // The call target of FUNC is not an operand.
        {"FUNC anything D0", 0},
        {"FUNC anything ZZ", -1},
        // 16-bit multiplication and division take no 32-bit source.
        {"MUL K40000 D0 D2", -3},
        {"MULP D0 K40000 D2", -3},
        {"DIV K4M0 K8M0 D2", -3},
        {"MUL K4000 D0 D2", 0},
        {"DMUL K40000 D0 D2", 0},
        {"MUL K4000", -1},
        {"BSET D0 K16", -1},
        {"BSET D0 K15", 0},
        {"SHL D0 K17", -1},
        {"SHLP D0 K16", 0},
        {"WSHR D0 K0", -1},
        {"BSHR K4M0 K1", -1},
        {"BSHR M0Z1 K1", -1},
        {"BSHR M0 K1", 0},
        {"RST K4M0", -1},
        {"RST T0Z1", -1},
        {"RST T0", 0},
        {"RST D0Z1", 0},
        {"MC N0 K4M0", -1},
        {"MC N0 M0", 0},
        {"FOR K0", -1},
        {"FOR H8000", -1},
        {"FOR K1", 0},
        {"FOR D0", 0},
        {"CALL P0Z1", -1},
        {"CALL P0", 0},
        {"CJ P3Z1", -1},
        {"CJP P3Z1", -1},
        {"CJ P3", 0},
        {"WSUM D0 D1 K-1", -1},
        {"WSUMP D0 D1 K1", 0},
        {"WSUM D0 D1", -1},
        {"DECO M0 D0 K4", 0},
        {"DECO M0 D0 K9", -1},
        {"DECO K4M0 D0 K4", -1},
        {"DECO M7676 D0 K8", -1},
        {"ENCO M0 D0 K8", 0},
        {"ENCO M7670 D0 K8", -1},
        {"SER D0 D1 D2 K0", -1},
        {"SER D0 D1 D2 K1", 0},
        {"DDV D0 D1 K5", -1},
        {"DDV D0 D1 K4", 0},
        {"DDV D0 D7998 K4", -1},
        {"MCPY D7998 D0 K3", -1},
        {"MSET D0 D7998 K2", 0},
        {"MSET D0 D0 K0", -1},
        // Quoted strings are one operand word each.
        {"SEND \"A B\" D0 K1", 0},
        {"SEND \""
         "0123456789012345678901234567890123"
         "\" D0",
         -1},
        {"MOV \"", -1},
        {"SEND \"A\"D0", -1},
        // Up to eight operands fill the operand records; a ninth is refused.
        {"X \"A\" K1 K2 K3 K4 K5 K6 K7", 0},
        {"X \"A\" K1 K2 K3 K4 K5 K6 K7 K8", -1},
        // Operands past the fourth of a line without quotes are not looked at.
        {"SMOV D0 K1 K2 D1 ZZ", 0},
        // Anything typed gets an answer.
        {"\xB0\xA1\xB0\xA1", 0},
        {"MOV \xB0\xA1 D0", -1},
        {"MOV D0 \"\"\"", -1},
    };
    for (auto [line, result] : cases)
        EXPECT_EQ(CheckInstructionString(line), result) << line;
    // A mnemonic that the instruction table does not hold is accepted here, whatever its length.
    EXPECT_EQ(CheckInstructionString(CString('A', 100000)), 0);
    EXPECT_EQ(CheckInstructionString("MOV " + CString(' ', 50000) + "D0 D1"), 0);
    EXPECT_EQ(CheckInstructionString("MOV D" + CString('9', 50000) + " D1"), -1);
    EXPECT_EQ(CheckInstructionString("X \"a\" \"a\" \"a\" \"a\""), 0);
    CString manyStrings = "X";
    for (int i = 0; i < 1000; ++i)
        manyStrings += " \"s\"";
    // Quotes lift the four-operand cut of a plain line, so the strings past the eighth are counted
    // and the line is refused.
    EXPECT_EQ(CheckInstructionString(manyStrings), -1);
}

TEST(MakeUpperExceptStrParam, KeepsQuotedTextsAsTyped)
{
    // An unclosed quote protects nothing, so the text after it is upper-cased too. In \xB0\x61 the
    // second byte equals the letter a but belongs to a double-byte character; raising it would
    // turn it into another character.
    const std::pair<const char*, const char*> cases[] = {
        {"mov \"ab\" d0", "MOV \"ab\" D0"},
        {"x \"a\" y \"b\" z", "X \"a\" Y \"b\" Z"},
        {"mov \"ab d0", "MOV \"AB D0"},
        {"\"ab\"", "\"ab\""},
        {"", ""},
        {"d0 \xB0\xA1", "D0 \xB0\xA1"},
        {"d0 \xB0\x61", "D0 \xB0\x61"},
        {"MOV \"AB\" D0", "MOV \"AB\" D0"},
    };
    for (auto [in, out] : cases) {
        CString text = in;
        MakeUpperExceptStrParam(&text);
        EXPECT_EQ(text, out) << in;
    }
    MakeUpperExceptStrParam(nullptr);
}

TEST_F(DefaultTableTest, CanonicalFormRewritesTheBufferInPlace)
{
    // Texts that do not parse stay as typed: zz is not even upper-cased, and D8000 lies past the
    // last D.
    const std::pair<const char*, const char*> cases[] = {
        {"d100", "D100"},   {"X017", "X17"}, {"H00FF", "HFF"}, {"K007", "K7"},     {"k4m0", "K4M0"},
        {"d0lz1", "D0LZ1"}, {"E3", "E3.0"},  {"zz", "zz"},     {"D8000", "D8000"}, {"\"ab\"", "\"ab\""},
    };
    for (auto [in, out] : cases) {
        // The result overwrites the input and can be longer, as E3 becomes E3.0, so the buffer
        // needs room beyond the text itself.
        char buffer[128] = {};
        std::strcpy(buffer, in);
        GetCanonicalForm(buffer);
        EXPECT_STREQ(buffer, out) << in;
    }
    char empty[128] = {};
    GetCanonicalForm(empty);
    EXPECT_STREQ(empty, "");
    GetCanonicalForm(nullptr);
    EXPECT_EQ(CheckOperandString("anything"), 0);
}

} // namespace

} // namespace instructions_instruction_check_test
