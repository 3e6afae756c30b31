#include <gtest/gtest.h>

#include <cstring>

#include "ConvertFixture.h"
#include "KREditor/Convert/ConvertInternal.h"
#include "KREditor/Coupler/TCoupler.h"

namespace object_code_test {

namespace {

using krtest::Ins;
using krtest::Op;
using WordList = std::vector<DWORD>;
using namespace krtest;

// The current values of the long counters.
constexpr DWORD kAddrLCV = 3012;

class ObjectCode : public krtest::ConvertTest {
protected:
    // Encodes the lines; the words, or the failure code with its text.
    WordList Encode(std::initializer_list<const char*> lines, int* failure = nullptr, CString* text = nullptr)
    {
        CMnemonicArray list;
        for (const char* l : lines)
            list.Add(CString(l));
        CByteArray code;
        CString message;
        const int r = coupler->ConvertMnemonicToObject(&doc, &list, &code, &message);
        if (failure)
            *failure = r;
        if (text)
            *text = message;
        return r == 0 ? krtest::Words(code) : WordList{};
    }
};

struct CodeCase {
    const char* line;
    WordList words;
};

DWORD FloatBits(float f)
{
    DWORD bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

TEST_F(ObjectCode, InstructionsBecomeWords)
{
    const CodeCase cases[] = {
        // Bit operands: the word holding the bit and the bit's mask.
        {"LD X0", {Ins(0, 1, 1), Op(kAddrX, 1)}},
        {"ANI X17", {Ins(3, 1, 1), Op(kAddrX + 0, 1u << 15)}},
        {"OUT Y0", {Ins(26, 1, 1), Op(kAddrY, 1)}},
        {"LD M21", {Ins(0, 1, 1), Op(kAddrM + 1, 1u << 5)}},
        {"LD T5", {Ins(0, 1, 1), Op(kAddrT, 1u << 5)}},
        // Bit of a word.
        {"LD D10.3", {Ins(0, 1, 10), Op(kAddrD + 10, 3 * 256)}},
        // Pulse form, constant and word device.
        {"MOVP K10 D0", {Ins(76, 2, 4, 2, 0, false, true), Op(10, 0), Op(kAddrD, 0)}},
        {"MOV H1F D2", {Ins(76, 2, 5, 2), Op(0x1F, 0), Op(kAddrD + 2, 0)}},
        {"MOV K-5 D0", {Ins(76, 2, 4, 2), Op(0xFFFB, 0xFFFF), Op(kAddrD, 0)}},
        // The 32-bit form: bit 18 and the 32-bit flag of the operands.
        {"DMOV D0 D2", {Ins(76, 2, 2, 2, 0, true), Op(kAddrD, 0x8000), Op(kAddrD + 2, 0x8000)}},
        // A digit group, indexed word and packed bit operands.
        {"MOV K4M16 D0", {Ins(76, 2, 10, 2), Op(kAddrM + 1, 4 * 16), Op(kAddrD, 0)}},
        {"MOV D0Z2 D1", {Ins(76, 2, 2, 2), Op(kAddrD, 2 * 16 + 0x4000), Op(kAddrD + 1, 0)}},
        // An indexed digit group: the index itself and 0x8000.
        {"MOV K4M0Z2 D0", {Ins(76, 2, 10, 2), Op(kAddrM, 2 + 0x8000 + 4 * 16), Op(kAddrD, 0)}},
        // Decimal constants are 16-bit up to K32767 and from K-32768.
        {"OUT LC0 K32767", {Ins(34, 2, 2, 4), Op(kAddrLCV, 0), Op(32767, 0)}},
        {"OUT LC0 K32768", {Ins(34, 2, 2, 8), Op(kAddrLCV, 0), Op(0x8000, 0)}},
        {"MOV K-32768 D0", {Ins(76, 2, 4, 2), Op(0x8000, 0xFFFF), Op(kAddrD, 0)}},
        {"SET M5", {Ins(36, 1, 1), Op(kAddrM, 5 * 256)}},
        // Four operands: an extension word with operand 4's kind.
        {"ZCP K10 K20 D0 M0", {Ins(75, 5, 4, 4, 2), 1u, Op(10, 0), Op(20, 0), Op(kAddrD, 0), Op(kAddrM, 0)}},
        // Pointer, nesting and float constant operands.
        {"CJ P3", {Ins(64, 1, 13), Op(3, 0)}},
        {"MC N1 M0", {Ins(46, 2, 14, 1), Op(1, 0), Op(kAddrM, 0)}},
        {"EMOV E1.5 D0", {Ins(176, 2, 12, 3, 0, true), FloatBits(1.5f), Op(kAddrD, 0x8000)}},
        // 32-bit by name: bit 18 set without a D form.
        {"SIN D0 D2", {0x033420C2, Op(kAddrD, 0x8000), Op(kAddrD + 2, 0x8000)}},
        // Labels and block instructions.
        {"P10", {364u | (10u << 20)}},
        {"END", {Ins(366, 0)}},
    };
    for (const CodeCase& c : cases) {
        int failure = -1;
        CString text;
        WordList expected{Ins(0, 1, 1), Op(kAddrX, 1)};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(Encode({"LD X0", c.line}, &failure, &text), expected)
            << c.line << " " << failure << " " << text.ToUtf8();
    }
    EXPECT_EQ(
        Encode({"LD X0", "LD X1", "AND-BLK", "M-PUSH", "M-READ", "M-POP"}),
        (WordList{Ins(0, 1, 1), Op(0, 1), Ins(0, 1, 1), Op(0, 2), Ins(18, 0), Ins(20, 0), Ins(21, 0), Ins(22, 0)}));
}

TEST_F(ObjectCode, TheThirtyTwoBitFollowsTheInstruction)
{
    // Instructions that are 32-bit by name set bit 18 as their D forms do,
    // and read back by their plain name; the others read back as written.
    const struct {
        const char* line;
        bool dword;
        const char* readBack;
    } cases[] = {
        {"SIN D0 D2", true, "SIN"},       {"DSIN D0 D2", true, "SIN"},       {"SINP D0 D2", true, "SINP"},
        {"DEG D0 D2", true, "DEG"},       {"DDEG D0 D2", true, "DEG"},       {"LOG10 D0 D2", true, "LOG10"},
        {"SETHSC K1 D0", true, "SETHSC"}, {"DSETHSC K1 D0", true, "SETHSC"}, {"EMOV D0 D2", true, "EMOV"},
        {"MOV D0 D2", false, "MOV"},      {"DMOV D0 D2", true, "DMOV"},      {"FLT D0 D2", false, "FLT"},
        {"DFLT D0 D2", true, "DFLT"},     {"LDD= D0 D2", true, "LDD="},      {"LD= D0 D2", false, "LD="},
    };
    for (const auto& c : cases) {
        int failure = -1;
        WordList w = Encode({"LD X0", c.line}, &failure);
        ASSERT_EQ(failure, 0) << c.line;
        const DWORD word = w.at(2);
        EXPECT_EQ((word >> 18) & 1u, c.dword ? 1u : 0u) << c.line;
        EXPECT_EQ(coupler->GetInstructionString(&word), c.readBack) << c.line;
    }
    // MOVEJOG is 32-bit by name too.
    const DWORD movejog = Ins(368, 3, 2, 2, 2, true);
    EXPECT_EQ(coupler->GetInstructionString(&movejog), "MOVEJOG");
}

TEST_F(ObjectCode, FuncTargetsAndStrings)
{
    app.m_FuncSettings.SetSize(3);
    app.m_FuncSettings[2].Name = "Mix";
    EXPECT_EQ(Encode({"LD X0", "FUNC Mix"}), (WordList{Ins(0, 1, 1), Op(0, 1), Ins(367, 1, 8), Op(2, 0)}));
    int failure = 0;
    EXPECT_TRUE(Encode({"LD X0", "FUNC Missing"}, &failure).empty());
    EXPECT_EQ(failure, 1148);
}

TEST_F(ObjectCode, StringOperandsArePackedInWholeWords)
{
    auto pack = [&](const char* text) {
        tagOPERAND_INFO info;
        EXPECT_EQ(coupler->GetCustomDLL()->AnalyseOperand(text, &info, ""), 0) << text;
        CWordArray values;
        int error = 0;
        WORD kind = coupler->ConvertOperand(&info, AttrWord, &values, error);
        EXPECT_EQ(kind, 15);
        return std::vector<WORD>(values.begin(), values.end());
    };
    EXPECT_EQ(pack("\"\""), (std::vector<WORD>{1, 0}));
    EXPECT_EQ(pack("\"A\""), (std::vector<WORD>{1, 'A'}));
    EXPECT_EQ(pack("\"AB\""), (std::vector<WORD>{2, 'A' | 'B' << 8, 0, 0}));
    EXPECT_EQ(pack("\"ABC\""), (std::vector<WORD>{2, 'A' | 'B' << 8, 'C', 0}));
    EXPECT_EQ(pack("\"ABCD\""), (std::vector<WORD>{2, 'A' | 'B' << 8, 'C' | 'D' << 8, 0}));
    EXPECT_EQ(pack("\"ABCDE\""), (std::vector<WORD>{2, 'A' | 'B' << 8, 'C' | 'D' << 8, 'E'}));
}

struct RefusalCase {
    std::vector<const char*> lines;
    int failure;
};

TEST_F(ObjectCode, RefusesWhatCannotBeEncoded)
{
    const RefusalCase cases[] = {
        {{"P99999"}, 1140},
        {{"INV"}, 1144},
        {{"P1", "M-PUSH"}, 1144},
        {{"MEP"}, 1144},
        // Labels are P labels only: I5 is checked as an instruction.
        {{"I5"}, 1138},
        // A jump target with an index would lose it.
        {{"LD X0", "CJ P3Z1"}, 1102},
        // A 32-bit constant where the instruction takes 16 bits.
        {{"LD X0", "MOV K32768 D0"}, 1103},
        {{"LD X0", "MOV K-32769 D0"}, 1103},
    };
    for (const RefusalCase& c : cases) {
        CMnemonicArray list;
        for (const char* l : c.lines)
            list.Add(CString(l));
        CByteArray code;
        CString text;
        EXPECT_EQ(coupler->ConvertMnemonicToObject(&doc, &list, &code, &text), c.failure) << c.lines[0];
        EXPECT_FALSE(text.IsEmpty()) << c.lines[0];
    }
    // A label is written with the table's label row only.
    CByteArray code;
    EXPECT_EQ(coupler->ConvertLabel("D0", &code), 1106);
    EXPECT_EQ(coupler->ConvertLabel("P", &code), 1106);
    EXPECT_EQ(code.GetSize(), 0);
    EXPECT_EQ(coupler->ConvertLabel("P7", &code), 0);
    EXPECT_EQ(krtest::Words(code), (WordList{364u | (7u << 20)}));
}

TEST_F(ObjectCode, ARefusedLineEndsTheListWithItsMessage)
{
    int failure = 0;
    CString text;
    // Not an instruction: refused by the line check with its message.
    Encode({"LD X0", "NOSUCH X1"}, &failure, &text);
    EXPECT_NE(failure, 0);
    EXPECT_FALSE(text.IsEmpty());
}

// Reads the operands of the one instruction (of at most three operands) that
// follows LD X0 back through the plug-in's decoder.
std::vector<std::string> ReadBack(CCustomDLL* binding, const WordList& w)
{
    std::vector<std::string> operands;
    const DWORD word = w.at(2);
    for (size_t k = 0; k + 3 < w.size(); ++k) {
        CWordArray values;
        values.Add(static_cast<WORD>(w[k + 3] & 0xFFFF));
        values.Add(static_cast<WORD>(w[k + 3] >> 16));
        const WORD kind = static_cast<WORD>((word >> (20 + 4 * k)) & 0xF);
        // The binding passes its arguments in the export's order: kind, values, code, index.
        operands.push_back(
            binding->ObjectToOperand(kind, &values, static_cast<WORD>(word & 0xFFF), static_cast<int>(k)).Std());
    }
    return operands;
}

TEST_F(ObjectCode, OperandsReadBackAsWritten)
{
    const std::vector<std::vector<std::string>> lines = {
        {"ANI", "X17"},
        {"AND", "M21"},
        {"AND", "T5"},
        {"AND", "C3"},
        {"AND", "D10.3"},
        {"MOV", "K4M16", "D0"},
        {"MOV", "D0Z2", "D1"},
        {"SET", "M5"},
        {"CJ", "P3"},
        {"MC", "N1", "M0"},
        {"EMOV", "E1.5", "D0"},
        {"MOV", "H001F", "D2"},
        {"DMOV", "D0", "D2"},
        {"MOV", "K-5", "D0"},
        // Timers and counters: contacts by their contact bit, indexed ones
        // packed; other instructions by their current value.
        {"AND", "T5Z1"},
        {"AND", "C3Z2"},
        {"OUT", "T5", "K100"},
        {"OUT", "C3", "K10"},
        {"MOV", "T5", "D0"},
        {"MOV", "C3", "D0"},
        {"RST", "T7"},
        {"DMOV", "LC2", "D0"},
        // Every indexed form.
        {"LD", "M5Z1"},
        {"OUT", "Y5Z1"},
        {"SET", "M5Z1"},
        {"RST", "M5Z1"},
        {"PLS", "M5Z1"},
        {"OUT", "F5Z1"},
        {"SET", "F5Z1"},
        {"CMP", "D0", "D1", "M5Z1"},
        {"ZRST", "M0Z1", "M5Z2"},
        {"MOV", "K4M0Z2", "D0"},
        {"MOV", "K2M3Z1", "D0Z3"},
        {"MOV", "D0LZ0", "D1"},
        {"MOV", "T5Z1", "D0"},
        {"MOV", "C3Z2", "D0"},
        {"OUT", "T5Z1", "K100"},
        {"DMOV", "D0Z1", "D2"},
        {"EMOV", "E1.5", "D0Z1"},
        {"EMOV", "D2Z1", "D0"},
    };
    for (const auto& words : lines) {
        std::string line = words[0];
        for (size_t k = 1; k < words.size(); ++k)
            line += " " + words[k];
        int failure = -1;
        WordList w = Encode({"LD X0", line.c_str()}, &failure);
        ASSERT_EQ(failure, 0) << line;
        std::vector<std::string> expected(words.begin() + 1, words.end());
        EXPECT_EQ(ReadBack(coupler->GetCustomDLL(), w), expected) << line;
    }
}

TEST(CheckMessages, EachRefusalOfTheCheckHasItsMessage)
{
    const std::pair<int, int> cases[] = {
        {-1, 4102},   {-120, 4095}, {-119, 4096}, {-110, 4096}, {-111, 4096}, {-100, 4097}, {-133, 4098}, {-131, 4099},
        {-130, 4099}, {-135, 4100}, {-136, 4101}, {-137, 4211}, {-200, 4125}, {-201, 4126}, {1138, 1138}, {-121, -121},
    };
    for (auto [code, message] : cases)
        EXPECT_EQ(kr::convert::CheckMessage(code), message) << code;
}

} // namespace

} // namespace object_code_test
