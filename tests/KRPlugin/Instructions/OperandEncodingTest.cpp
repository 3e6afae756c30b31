#include <gtest/gtest.h>

#include "KRPlugin/Instructions/Instruction.h"
#include "PluginDeviceTable.h"

namespace operand_encoding_test {

namespace {

// Instruction codes of the rows the cases decode against.
constexpr WORD kLD = 0;
constexpr WORD kSET = 36;
constexpr WORD kMC = 46;
constexpr WORD kMOV = 76;
constexpr WORD kZRST = 104;
constexpr WORD kADPRW = 360;

CString Decode(WORD kind, DWORD v, WORD code = kMOV, int operandIndex = 0)
{
    CWordArray values;
    values.Add(LOWORD(v));
    values.Add(HIWORD(v));
    CString out = "old";
    ObjectToOperand(&out, kind, &values, code, operandIndex);
    return out;
}

struct DecodeCase {
    WORD kind;
    DWORD v;
    WORD code;
    int operandIndex;
    const char* text;
};

TEST_F(DefaultTableTest, DecodesObjectCodeOperands)
{
    // Areas of the default table: M at word 32, T at 1304, C at 2460 (CV at
    // 2492), LC at 3004 (LCV at 3012), D at 3268, LZ at 11280.
    const DecodeCase cases[] = {
        // Constants and labels.
        {4, 0xFFFFFFFB, kMOV, 0, "K-5"},
        {8, 70000, kMOV, 0, "K70000"},
        {5, 0x001F, kMOV, 0, "H001F"},
        {5, 0xABCD001F, kMOV, 0, "H001F"},
        {9, 0x0001E240, kMOV, 0, "H0001E240"},
        {12, 0x3FC00000, kMOV, 0, "E1.5"},
        {12, 0x3DCCCCCD, kMOV, 0, "E0.1"},
        {12, 0xC2F6E979, kMOV, 0, "E-123.456"},
        {12, 0x7FC00000, kMOV, 0, ""},
        {12, 0x7F800000, kMOV, 0, ""},
        {11, 5, kMOV, 0, "I5"},
        {13, 10, kMOV, 0, "P10"},
        {14, 3, kMOV, 0, "N3"},
        // Bit operands: a word address and a bit mask.
        {1, (0x0002u << 16) | 33, kLD, 0, "M17"},
        {1, (0x8000u << 16) | 0, kLD, 0, "X17"},
        {1, 33, kLD, 0, ""},
        // Packed bit operands of word positions and device ranges.
        {1, (5u << 24) | 33, kSET, 0, "M21"},
        {1, 0x40000000u | (3u << 20) | (5u << 24) | 33, kSET, 0, "M21Z3"},
        {1, (2u << 24) | 33, kZRST, 0, "M18"},
        // Device words.
        {2, 3368, kMOV, 0, "D100"},
        {2, 0x40000000u | (2u << 20) | 3368, kMOV, 0, "D100Z2"},
        {3, 3368, kMOV, 1, "D100"},
        {2, 11282, kMOV, 0, "LZ1"},
        {2, 2492 + 5, kMOV, 0, "C5"},
        {2, 3012 + 10, kMOV, 0, "LC5"},
        {2, 1304 + 64 + 7, kMOV, 0, "T7"},
        // A contact packs its timer as the word and bit of the contact.
        {2, 1304 + 1 + (5u << 24), kLD, 0, "T21"},
        {2, 0x40000000u | (1u << 20) | (5u << 24) | 1304, kLD, 0, "T5Z1"},
        // An indexed single bit of a word position is written as a word
        // operand of its packed form: never a digit group.
        {2, 0x40000000u | (1u << 20) | (5u << 24) | 32, kSET, 0, "M5Z1"},
        {2, 0x40000000u | (1u << 20) | (5u << 24) | 32, kZRST, 1, "M5Z1"},
        {2, 32 + 1 + (1u << 28), kMOV, 0, "M20"},
        {2, 32 + 1 + (4u << 24), kMOV, 0, "K4M16"},
        {2, 32 + 1 + (3u << 24), 21, 0, "M19"},
        {2, 3, kMC, 0, "N3"},
        {2, 30484 + 6, kMOV, 0, "I6"},
        {2, 11283, kMOV, 0, ""},
        // Bits of words and digit groups.
        {10, (3u << 24) | 3278, kMOV, 0, "D10.3"},
        {10, (4u << 20) | 33, kMOV, 0, "K4M16"},
        {10, 0x80000000u | (2u << 16) | (4u << 20) | (4u << 24) | 33, kMOV, 0, "K4M20Z2"},
        {10, (4u << 20) | 33, kADPRW, 4, "K4M16"},
        {10, (4u << 20) | 3268, kMOV, 0, ""},
        {10, (9u << 20) | 33, kMOV, 0, ""},
        {10, 33, kMOV, 0, ""},
        // No operand.
        {0, 1234, kMOV, 0, ""},
        {6, 1234, kMOV, 0, ""},
        {7, 1234, kMOV, 0, ""},
        {4, 5, 41, 0, ""},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(Decode(c.kind, c.v, c.code, c.operandIndex), c.text)
            << "kind " << c.kind << " value " << std::hex << c.v;
}

TEST_F(DefaultTableTest, DecodesStringOperands)
{
    auto decode = [](std::initializer_list<WORD> words) {
        CWordArray values;
        for (WORD w : words)
            values.Add(w);
        CString out;
        ObjectToOperand(&out, 15, &values, kMOV, 0);
        return out;
    };
    // The text, low byte first, up to a zero byte or the end of the values;
    // the word count of the object code is not among them.
    EXPECT_EQ(decode({'A' | ('B' << 8), 'C', 0}), "\"ABC\"");
    EXPECT_EQ(decode({'A' | ('B' << 8), 'C' | ('D' << 8), 0}), "\"ABCD\"");
    EXPECT_EQ(decode({0}), "\"\"");
    EXPECT_EQ(decode({'x' | ('y' << 8)}), "\"xy\"");
    EXPECT_EQ(decode({}), "\"\"");
}

TEST_F(DefaultTableTest, DecodingRefusesMissingWords)
{
    CString out = "old";
    ObjectToOperand(&out, 4, nullptr, kMOV, 0);
    EXPECT_EQ(out, "");
    CWordArray one;
    one.Add(5);
    out = "old";
    ObjectToOperand(&out, 4, &one, kMOV, 0);
    EXPECT_EQ(out, "");
    ObjectToOperand(nullptr, 4, &one, kMOV, 0);
    // An operand index past the row's eight positions reads as no attribute.
    EXPECT_EQ(Decode(1, (0x0002u << 16) | 33, kSET, 99), "M17");
}

std::vector<WORD> Words(const char* operand, WORD mode, int* result = nullptr)
{
    tagOPERAND_INFO info;
    EXPECT_EQ(AnalyseOperand(operand, &info), 0) << operand;
    CWordArray out;
    int r = ConvertOperand(&info, mode, &out);
    if (result)
        *result = r;
    return out.Std();
}

TEST_F(DefaultTableTest, ConvertsOperandsToLinkWords)
{
    using W = std::vector<WORD>;
    // Bit access: the word that holds the bit and the bit's mask.
    EXPECT_EQ(Words("D10.3", 1), (W{3278, 0x0008}));
    EXPECT_EQ(Words("M17", 1), (W{33, 0x0002}));
    EXPECT_EQ(Words("X0", 1), (W{0, 0x0001}));
    // Word access: the address and a flags word.
    EXPECT_EQ(Words("D100", 2), (W{3368, 0}));
    EXPECT_EQ(Words("D100Z2", 2), (W{3368, 0x4020}));
    EXPECT_EQ(Words("LZ1", 2), (W{11282, 0}));
    EXPECT_EQ(Words("K4M0", 2), (W{32, 0x0040}));
    EXPECT_EQ(Words("K8M17Z1", 2), (W{33, 0x8000 | 0x4010 | 0x0080 | 0x0100}));
    // Timers and counters are read as their values, counted from their own row.
    EXPECT_EQ(Words("T5", 2), (W{1304 + 5, 0}));
    EXPECT_EQ(Words("LC3", 2), (W{3004 + 6, 0}));
    // Constants: low and high half.
    EXPECT_EQ(Words("K70000", 0), (W{4464, 1}));
    EXPECT_EQ(Words("K-1", 3), (W{0xFFFF, 0xFFFF}));

    int result = 0;
    EXPECT_TRUE(Words("D10", 1, &result).empty());
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(Words("T0", 1, &result).empty());
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(Words("P5", 2, &result).empty());
    EXPECT_EQ(result, -1);

    CWordArray out;
    tagOPERAND_INFO empty;
    EXPECT_EQ(ConvertOperand(nullptr, 2, &out), -1);
    EXPECT_EQ(ConvertOperand(&empty, 2, &out), -1);
    EXPECT_EQ(ConvertOperand(&empty, 2, nullptr), -1);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(DefaultTableTest, DebugAddressesOfOperands)
{
    const std::pair<const char*, DWORD> cases[] = {
        {"D5", 3273},
        {"D5:32", 0x10000000 | 3273},
        {"D5:16", 3273},
        {"D5:abc", 3273},
        {"D5Z1", 0x60100000 | 3273},
        {"M17", 0x01000000 | 33},
        {"M17Z2", 0x41200000 | 33},
        {"K4M16", 0x10400000 | 33},
        {"K4M16Z1", 0x90410000 | 33},
        {"LZ1", 11282},
        {"LCV2", 3012 + 4},
        {"LCV2Z1", 0x60100000 | (3012 + 4)},
        {"K5", 0xFFFFFFFF},
        {"T5", 0xFFFFFFFF},
        {"P5", 0xFFFFFFFF},
        {"zz", 0xFFFFFFFF},
        {"", 0xFFFFFFFF},
        {":32", 0xFFFFFFFF},
    };
    for (auto [text, address] : cases)
        EXPECT_EQ(GetOperandAddress(text), address) << text;
}

} // namespace

} // namespace operand_encoding_test
