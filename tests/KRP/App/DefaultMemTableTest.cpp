/*
 * Checks the device table and the word layout behind it, first as a fresh settings block holds
 * them and then after the count and latch records change. The tests that alter records write them
 * in the block's areas, call CalcOmTopInfo or UpdateDefaultMemTable, and only then read the rows,
 * since the rows are rebuilt by those calls. Each test makes its own block or table, so a change
 * in one never reaches another.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DefaultSettings.h"

namespace default_mem_table_test {

namespace {

using Block = krtest::DefaultSettingsBlock;

// One row as the test expects it. Low has no field because it must be 0 in every row. Sub-device
// rows repeat their base's kindBit: TS, TC, TV and TP carry T's 0x200.
struct ExpectedRow {
    const char* name;
    int kind, radix;
    DWORD kindBit;
    int high, count, lockStart, lockCount, address, flag;
};

// The device table the main program starts with.
const ExpectedRow kDefaultTable[] = {
    {"X", 0, 2, 0x1, 255, 256, 0, 0, 0, 1},
    {"Y", 0, 2, 0x2, 255, 256, 0, 0, 16, 1},
    {"M", 0, 0, 0x4, 7679, 7680, 512, 3840, 32, 1},
    {"B", 0, 1, 0x8, 255, 256, 0, 0, 512, 1},
    {"SB", 0, 1, 0x10, 511, 512, 0, 0, 528, 1},
    {"F", 0, 0, 0x20, 127, 128, 0, 0, 560, 1},
    {"S", 0, 0, 0x40, 4095, 4096, 512, 2048, 568, 1},
    {"L", 0, 0, 0x80, 7679, 7680, 0, 0, 824, 1},
    {"SM", 0, 0, 0x100, 12287, 12288, 0, 0, 17428, 1},
    {"T", 4, 0, 0x200, 511, 512, 0, 0, 1304, 1},
    {"ST", 4, 0, 0x400, 31, 32, 0, 32, 2392, 1},
    {"C", 5, 0, 0x800, 255, 256, 0, 128, 2460, 1},
    {"LC", 5, 0, 0x1000, 63, 64, 0, 32, 3004, 1},
    {"D", 1, 0, 0x2000, 7999, 8000, 256, 4000, 3268, 1},
    {"SD", 1, 0, 0x4000, 12287, 12288, 0, 0, 18196, 1},
    {"R", 1, 0, 0x8000, 2047, 2048, 0, 0, 11284, 1},
    {"W", 1, 1, 0x10000, 2047, 2048, 0, 0, 13332, 1},
    {"SW", 1, 1, 0x20000, 2047, 2048, 0, 0, 15380, 1},
    {"Z", 7, 0, 0x40000, 11, 12, 0, 0, 11268, 1},
    {"LZ", 7, 0, 0x80000, 1, 2, 0, 0, 11280, 1},
    {"TS", 0, 0, 0x200, 511, 512, 0, 0, 1304, 1},
    {"TC", 0, 0, 0x200, 511, 512, 0, 0, 1336, 1},
    {"TV", 1, 0, 0x200, 511, 512, 0, 0, 1368, 1},
    {"TP", 1, 0, 0x200, 511, 512, 0, 0, 1880, 1},
    {"STS", 0, 0, 0x400, 31, 32, 0, 32, 2392, 1},
    {"STC", 0, 0, 0x400, 31, 32, 0, 32, 2394, 1},
    {"STV", 1, 0, 0x400, 31, 32, 0, 32, 2396, 1},
    {"STP", 1, 0, 0x400, 31, 32, 0, 32, 2428, 1},
    {"CS", 0, 0, 0x800, 255, 256, 0, 128, 2460, 1},
    {"CC", 0, 0, 0x800, 255, 256, 0, 128, 2476, 1},
    {"CV", 1, 0, 0x800, 255, 256, 0, 128, 2492, 1},
    {"CP", 1, 0, 0x800, 255, 256, 0, 128, 2748, 1},
    {"LCS", 0, 0, 0x1000, 63, 64, 0, 32, 3004, 1},
    {"LCC", 0, 0, 0x1000, 63, 64, 0, 32, 3008, 1},
    {"LCV", 2, 0, 0x1000, 63, 64, 0, 32, 3012, 1},
    {"LCP", 2, 0, 0x1000, 63, 64, 0, 32, 3140, 1},
    {"HCS", 0, 0, 0x800, 15, 16, 0, 0, 0, 1},
    {"HCC", 0, 0, 0x800, 15, 16, 0, 0, 0, 1},
    {"HCV", 1, 0, 0x800, 15, 16, 0, 0, 0, 1},
    {"HCP", 1, 0, 0x800, 15, 16, 0, 0, 0, 1},
    {"I", 10, 0, 0x2000000, 255, 256, 0, 0, 30484, 1},
    {"P", 6, 0, 0x4000000, 1023, 1024, 0, 0, 0, 1},
    {"N", 8, 0, 0x8000000, 14, 15, 0, 0, 0, 0},
};

TEST(DefaultMemTable, StartUpTableRowByRow)
{
    // Nothing is recalculated here: constructing the block must already give the finished table.
    Block b;
    // Ties the list to the literal 43 where the check of the empty rows starts; a row added to one
    // needs the other changed too.
    ASSERT_EQ(std::size(kDefaultTable), 43u);
    for (size_t i = 0; i < std::size(kDefaultTable); ++i) {
        const ExpectedRow& e = kDefaultTable[i];
        const tagMEMORY_TABLE& r = b.info.MemTable[i];
        SCOPED_TRACE(e.name);
        ASSERT_NE(r.OmName, nullptr);
        EXPECT_STREQ(r.OmName, e.name);
        EXPECT_EQ(r.Kind, e.kind);
        EXPECT_EQ(r.Radix, e.radix);
        EXPECT_EQ(r.KindBit, e.kindBit);
        EXPECT_EQ(r.Low, 0);
        EXPECT_EQ(r.High, e.high);
        EXPECT_EQ(r.Count, e.count);
        EXPECT_EQ(r.LockStart, e.lockStart);
        EXPECT_EQ(r.LockCount, e.lockCount);
        // Addresses count words. T shares the address of TS, 1304, and 512 one-bit devices fill 32
        // words, so TC starts at 1336.
        EXPECT_EQ(r.Address, e.address);
        EXPECT_EQ(r.Flag, e.flag);
    }
    // The row after N ends the table, and the spare rows stay empty.
    for (int i = 43; i < kMemTableRows; ++i) {
        const tagMEMORY_TABLE& r = b.info.MemTable[i];
        EXPECT_EQ(r.OmName, nullptr) << i;
        // The OR is 0 only if each of these fields is 0, so one comparison covers them all.
        EXPECT_EQ(r.Count | r.High | r.Address | r.Kind | r.Flag | static_cast<int>(r.KindBit), 0) << i;
    }
    // The records are linked by pointer, so a count changed in the areas is also seen through the
    // parameters.
    EXPECT_EQ(b.info.ParamTable, &b.params);
    EXPECT_EQ(b.params.OmNum, &b.areas.OmNum);
    EXPECT_EQ(b.params.OmTop, &b.areas.OmTop);
    EXPECT_EQ(b.params.ScanCycTime, 200);
}

TEST(DefaultMemTable, AreasFollowOneAnother)
{
    Block b;
    const DWORD* a = b.areas.OmTop.Top;
    // X to D fill words 0..11267; Z follows.
    EXPECT_EQ(a[OmD] + b.areas.OmNum.Num[OmD], 11268u);
    // D starts at word 3268 and takes one word for each of its 8000 devices: 3268 + 8000 = 11268.
    EXPECT_EQ(a[OmZ], 11268u);
    // LCV and LCP take two words per device.
    EXPECT_EQ(a[OmD] - a[OmLCS], 4u + 4u + 128u + 128u);
    EXPECT_EQ(a[TopI], 30484u);
    for (int i = 36; i <= 40; ++i)
        EXPECT_EQ(a[i], 0u) << i;
    // The LC sub-device counts are not kept in the count record.
    for (int i = OmLCC; i <= OmLCP; ++i)
        EXPECT_EQ(b.areas.OmNum.Num[i], 0u);
}

TEST(DefaultMemTable, ChangingTimersMovesTheLaterAreas)
{
    Block b;
    // Both addresses are taken before the recalculation, which overwrites them in the rows.
    const int tsBefore = b.Row("TS").Address;
    const int dBefore = b.Row("D").Address;
    b.areas.OmNum.Num[OmT] = 1024;
    ASSERT_EQ(b.areas.CalcOmTopInfo(b.info.MemTable), 0);
    EXPECT_EQ(b.Row("TS").Address, tsBefore);
    EXPECT_EQ(b.Row("T").Address, tsBefore);
    // 1024 one-bit devices fill 1024 / 16 = 64 words, twice the 32 they took before.
    EXPECT_EQ(b.Row("TC").Address, tsBefore + 64);
    EXPECT_EQ(b.Row("TV").Address, tsBefore + 128);
    EXPECT_EQ(b.Row("TP").Address, tsBefore + 128 + 1024);
    // The sub-device areas follow T's count, the rows their own entries.
    EXPECT_EQ(b.Row("D").Address, dBefore + 32 + 32 + 512 + 512);
    EXPECT_EQ(b.Row("T").High, 1023);
    // Only T's own count was raised, so TV's row still shows 512 although its area now spans 1024
    // words.
    EXPECT_EQ(b.Row("TV").Count, 512);
}

TEST(DefaultMemTable, RefusesATableWithoutInputs)
{
    Block b;
    tagMEMORY_TABLE before[kMemTableRows];
    // A byte copy of the whole table, to show that a refused calculation leaves no row half
    // updated.
    std::memcpy(before, b.info.MemTable, sizeof before);
    // Fewer than 16 inputs put Y's area at word 0.
    b.areas.OmNum.Num[OmX] = 8;
    // A valid change beside the bad one: had any rows been written before the refusal, D's count
    // would differ from the copy.
    b.areas.OmNum.Num[OmD] = 100;
    EXPECT_EQ(b.areas.CalcOmTopInfo(b.info.MemTable), -1);
    EXPECT_EQ(std::memcmp(before, b.info.MemTable, sizeof before), 0);
    b.areas.OmNum.Num[OmX] = 0;
    EXPECT_EQ(b.areas.CalcOmTopInfo(b.info.MemTable), -1);
}

TEST(DefaultMemTable, RowsFollowTheRecords)
{
    Block b;
    // A kind given no devices has no highest number: nothing may name R0.
    b.areas.OmNum.Num[OmR] = 0;
    b.areas.OmNum.Num[OmHC] = 32;
    b.areas.OmNum.Num[OmI] = 128;
    ASSERT_EQ(b.areas.CalcOmTopInfo(b.info.MemTable), 0);
    EXPECT_EQ(b.Row("R").Count, 0);
    // High is Count - 1, so an empty kind gets -1, below Low, and no number lies in its range.
    EXPECT_EQ(b.Row("R").High, -1);
    for (const char* hc : {"HCS", "HCC", "HCV", "HCP"}) {
        // The single HC count reaches all four rows, while their address stays 0.
        EXPECT_EQ(b.Row(hc).Count, 32) << hc;
        EXPECT_EQ(b.Row(hc).Address, 0) << hc;
    }
    EXPECT_EQ(b.Row("I").Count, 128);
    EXPECT_EQ(b.Row("I").High, 127);
    // P and N keep their fixed sizes.
    EXPECT_EQ(b.Row("P").Count, 1024);
    EXPECT_EQ(b.Row("P").High, 1023);
    EXPECT_EQ(b.Row("N").Count, 15);
    EXPECT_EQ(b.Row("N").High, 14);

    // Latched ranges alone: the rows of a base device and its sub-devices.
    b.areas.LockOmStart.Start[LockC] = 10;
    b.areas.LockOmNum.Num[LockC] = 20;
    // Copies the latched range into the rows without a call to CalcOmTopInfo.
    ASSERT_EQ(b.areas.UpdateDefaultMemTable(b.info.MemTable), 0);
    for (const char* c : {"C", "CS", "CC", "CV", "CP"}) {
        EXPECT_EQ(b.Row(c).LockStart, 10) << c;
        EXPECT_EQ(b.Row(c).LockCount, 20) << c;
    }
    // HCS has the same kindBit as C, 0x800, yet must not pick up C's latched range.
    EXPECT_EQ(b.Row("HCS").LockCount, 0);
}

TEST(DefaultMemTable, FreshTableRowsAndAlignment)
{
    DownloadInfo info;
    // Works on a bare table with no count records at hand, so X has its name but 0 devices, while
    // I, P and N already have their sizes.
    ASSERT_EQ(CDeviceAreas::RestDefaultMemTable(info.MemTable), 0);
    EXPECT_STREQ(info.MemTable[0].OmName, "X");
    EXPECT_EQ(info.MemTable[0].Count, 0);
    EXPECT_EQ(info.MemTable[40].Count, 256);
    EXPECT_EQ(info.MemTable[41].High, 1023);
    EXPECT_EQ(info.MemTable[42].High, 14);
    EXPECT_EQ(info.MemTable[43].OmName, nullptr);

    EXPECT_EQ(CDeviceAreas::AlignmentOm(0), 0u);
    EXPECT_EQ(CDeviceAreas::AlignmentOm(16), 16u);
    // Rounds up to the next multiple of 16, the bits in a word: 17 becomes 32, while 0 and 16 stay
    // as they are.
    EXPECT_EQ(CDeviceAreas::AlignmentOm(17), 32u);
    EXPECT_EQ(CDeviceAreas::AlignmentOm(1), 16u);
}

} // namespace

} // namespace default_mem_table_test
