// The text of monitored values, by device kind, width and the view's radix.
#include <cstring>

#include "DrawFixture.h"
#include "KREditor/Draw/DrawInternal.h"

namespace monitor_text_test {

namespace {

using krtest::DrawTest;

class MonitorTextTest : public DrawTest {
protected:
    std::string Text(const char* operand, UINT value, int radix = 10, int dflag = 0, int fval = 0)
    {
        std::unique_ptr<CContact> cell(NewCell(SymbolBoxMiddle, operand));
        cell->SetMonitorValue(value);
        cell->SetDflag(dflag);
        cell->SetFvalflag(fval);
        view.m_MonitorRadix = radix;
        return coupler->GetMonitorValueString(&view, cell.get()).Std();
    }
    std::string Rounded(const char* text) { return coupler->GetOperandFloatRoundingString(text).Std(); }
};

TEST_F(MonitorTextTest, BitsWordsAndDoubleWordsInEveryRadix)
{
    const std::string ones16(16, '1'), ones32(32, '1');
    struct Case {
        const char* operand;
        UINT value;
        int radix;
        int dflag;
        std::string text;
    } const cases[] = {
        {"M0", 1, 10, 0, "ON"},
        {"M0", 0, 10, 0, "OFF"},
        {"M0", 2, 16, 0, "ON"},
        {"D0", 0x0000FFFF, 10, 0, "-1"},
        {"D0", 0x0000FFFF, 16, 0, "HFFFF"},
        {"D0", 0x0000FFFF, 8, 0, "o37777777777"},
        {"D0", 0x0000FFFF, 2, 0, ones16},
        {"D0", 0x00012345, 16, 0, "H2345"},
        {"D0", 0x00000005, 2, 0, "0000000000000101"},
        {"D0", 0x00000009, 8, 0, "o11"},
        {"D0", 0xFFFFFFFF, 10, 1, "-1"},
        {"D0", 0xFFFFFFFF, 16, 1, "HFFFFFFFF"},
        {"D0", 0xFFFFFFFF, 8, 1, "o37777777777"},
        {"D0", 0xFFFFFFFF, 2, 1, ones32},
        {"D0", 0x00010000, 10, 1, "65536"},
        {"D0", 5, 3, 0, ""},
        // Always 32 bits.
        {"LC0", 0x00010000, 10, 0, "65536"},
        {"LZ0", 0x00010000, 10, 0, "65536"},
        {"LCV0", 0x00010000, 16, 0, "H00010000"},
        // Timers and counters are words; digit groups by their width.
        {"T0", 0x00000010, 10, 0, "16"},
        {"C0", 0x0000FFFE, 10, 0, "-2"},
        {"K4M0", 0x0000FFFF, 10, 0, "-1"},
        {"K8M0", 0x00010000, 10, 0, "65536"},
        // A bit of a word.
        {"D0.5", 0x20, 10, 0, "ON"},
        {"D0.5", 0x1F, 10, 0, "OFF"},
        {"D0.F", 0x8000, 10, 0, "ON"},
        // An indexed device is monitored as its device.
        {"D0Z1", 0x0000FFFF, 10, 0, "-1"},
        // No monitored device: pointers, constants, nothing.
        {"P0", 1, 10, 0, ""},
        {"K10", 10, 10, 0, ""},
        {"", 1, 10, 0, ""},
        {"MOV", 1, 10, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.operand, c.value, c.radix, c.dflag), c.text)
            << c.operand << " " << c.value << " radix " << c.radix;
    // After construction the view shows decimal numbers.
    EXPECT_EQ(krtest::TestView(&doc).m_MonitorRadix, 10);
}

UINT Bits(float f)
{
    UINT v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

TEST_F(MonitorTextTest, FloatsAreRoundedByThePlugIn)
{
    EXPECT_EQ(Text("D0", Bits(1.5f), 10, 1, 1), Rounded("1.500000"));
    EXPECT_EQ(Text("D0", Bits(-250.25f), 16, 1, 1), Rounded("-250.250000"));
    // An exponent keeps its part; the mantissa is rounded.
    EXPECT_EQ(Text("D0", Bits(1.25e-30f), 10, 1, 1), Rounded("1.250000") + "e-30");
    EXPECT_EQ(Text("D0", Bits(3e20f), 10, 1, 1), Rounded("3.000000") + "e+20");
    // Zero is zero; a value that is not zero never reads as one.
    EXPECT_EQ(Text("D0", 0, 10, 1, 1), Rounded("0.000000"));
    EXPECT_EQ(Text("D0", 0x80000000, 10, 1, 1), "-");
    EXPECT_FALSE(Text("D0", 0x7FC00000, 10, 1, 1).empty());
}

TEST(MonitorBits, OnlyBitsInsideTheValueAreTested)
{
    EXPECT_TRUE(kr::draw::BitSet(0x80000000u, 31));
    EXPECT_TRUE(kr::draw::BitSet(0x00000001u, 0));
    for (int bit : {32, 33, 64, -1, 1000})
        EXPECT_FALSE(kr::draw::BitSet(0xFFFFFFFFu, bit)) << bit;
}

TEST_F(MonitorTextTest, TheMonitorListAsksByEntry)
{
    CContact* entry = NewCell(SymbolContact, "M5");
    entry->SetMonitorValue(1);
    coupler->GetMonitorEntries().Add(entry);
    EXPECT_EQ(coupler->GetMonitorValueString(&view, 0).Std(), "ON");
    EXPECT_EQ(coupler->GetMonitorValueString(&view, 1).Std(), "");
    EXPECT_EQ(coupler->GetMonitorValueString(&view, -1).Std(), "");
}

} // namespace

} // namespace monitor_text_test
