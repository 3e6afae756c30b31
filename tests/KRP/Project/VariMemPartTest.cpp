/*
 * Tests the device memory part of a project: how many devices of each kind there are, which ranges
 * of them are latched, and the initial value settings. InitVariMemInfo reads the part, judges
 * counts and latched ranges together, and on success updates m_DeviceAreas and the rows of
 * MemTable. A range it refuses leaves the previous values in force, shows message 1137 and still
 * returns 1, whereas a damaged file gives 0 and message 59800. The tests therefore look at the
 * message boxes and the records, not at the return value alone.
 */
#include "DeviceRangeCases.h"
#include "Interface/DeviceCapacity.h"
#include "PartTestSupport.h"

namespace krtest::vari_mem_part_test {
namespace {

std::string OmNumTag(int kind) { return std::string("OmNum") + kr::devcap::kKinds[kind].name; }
// Latched ranges have their own numbering: lock is an index into kLockKinds, which gives the kind
// whose name ends the LockOmNum and LockOmStart tags. LockD and OmD must not be swapped.
std::string LockName(int lock) { return kr::devcap::kKinds[kr::devcap::kLockKinds[lock]].name; }

class VariMemPartTest : public PartTest {
protected:
    int Read(const std::string& body)
    {
        WritePackedPart(File("VariMem.aoc"), body);
        return records.InitVariMemInfo(File("VariMem.aoc"));
    }
    static std::string Memory(const std::string& inner) { return "<KRP><Memory>" + inner + "</Memory></KRP>"; }
    // num and rows point into the fixture's records and follow each load there; tests that build
    // their own TestRecords must go through that object instead.
    DWORD* num = records.m_DeviceAreas.OmNum.Num;
    tagMEMORY_TABLE* rows = records.m_SettingsBlock.MemTable;
};

TEST_F(VariMemPartTest, WritesAndReadsTheDeviceSettings)
{
    records.m_InitValApply = 1;
    // The last number of a range is its length, both ends included: D100 to D109 is 10, and W0 to
    // W1F is 32 because W devices are numbered in hexadecimal.
    records.m_DeviceInitVal = {2,
                               CString::FromUtf8("初值"),
                               5,
                               3,
                               {{1, CString::FromUtf8("速度"), "D100", "D109", 10}, {2, "", "W0", "W1F", 32}}};
    num[OmD] = 6000;
    records.m_DeviceAreas.LockOmNum.Num[LockD] = 1000;
    records.m_DeviceAreas.LockOmStart.Start[LockD] = 10;
    records.m_DeviceAreas.CalcOmTopInfo(records.m_SettingsBlock.MemTable);
    const std::string text = RoundTrip(
        "VariMem.aoc", [](CProjectRecords& r, CString p) { return r.SaveVariMem(p, 1); },
        [](CProjectRecords& r, CString p) { return r.InitVariMemInfo(p); });
    ExpectGolden(text, "parts/VariMem.aoc.xml");

    TestRecords fresh(m_dir.Path());
    ASSERT_EQ(fresh.InitVariMemInfo(File("VariMem.aoc.1")), 1);
    EXPECT_EQ(fresh.m_InitValApply, 1);
    EXPECT_EQ(fresh.m_DeviceInitVal, records.m_DeviceInitVal);
    EXPECT_EQ(fresh.m_DeviceAreas.OmNum.Num[OmD], 6000u);
    EXPECT_EQ(fresh.m_SettingsBlock.MemTable[13].LockCount, 1000);
    // With the default 8000 D devices Z stands at 11268; taking D to 6000 moves it down by 2000 to
    // 9268.
    EXPECT_EQ(fresh.m_SettingsBlock.MemTable[18].Address, static_cast<int>(3268 + 6000)) << "Z follows D";
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(VariMemPartTest, RangeRuleOfTheCounts)
{
    ASSERT_EQ(Read(Memory("<ParamOmRange><OmNumSM>5000</OmNumSM><OmNumSD>1</OmNumSD><OmNumT>256</OmNumT>"
                          "<OmNumC>128</OmNumC><OmNumLC>32</OmNumLC><OmNumI>0</OmNumI><OmNumZ>8</OmNumZ></ParamOmRange>"
                          "<ParamTopOm><om_top_X>99</om_top_X><om_top_D>5</om_top_D></ParamTopOm>")),
              1);
    // SM and SD have a fixed size, so the 5000 and the 1 in the file are passed over.
    EXPECT_EQ(num[OmSM], 12288u);
    EXPECT_EQ(num[OmSD], 12288u);
    // The one OmNumT element sets T and its four sub-devices; C and LC work the same way.
    for (int i : {OmT, OmTC, OmTS, OmTV, OmTP})
        EXPECT_EQ(num[i], 256u) << i;
    for (int i : {OmC, OmCC, OmCS, OmCV, OmCP})
        EXPECT_EQ(num[i], 128u) << i;
    for (int i : {OmLC, OmLCC, OmLCS, OmLCV, OmLCP})
        EXPECT_EQ(num[i], 32u) << i;
    EXPECT_EQ(num[OmI], 256u) << "0 I devices in this part means the default";
    EXPECT_EQ(num[OmZ], 8u);
    EXPECT_EQ(num[OmX], 256u) << "an absent element keeps its count";
    EXPECT_EQ(records.m_DeviceAreas.OmTop.Top[OmX], 0u) << "stored start addresses have no effect";
    EXPECT_EQ(rows[9].Count, 256);
    // TS and TC take one bit per timer, 256 / 16 = 16 words each, so TV begins at 1304 + 32 =
    // 1336.
    EXPECT_EQ(rows[22].Address, static_cast<int>(1304 + 256 / 16 * 2)) << "TV after TS and TC of 256 timers";
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(VariMemPartTest, CountsOverTheControllersMemoryAreRefused)
{
    // The sums start from the defaults. The main block is 11268 with 8000 D devices, so 9021 adds
    // 1021 and gives 12289, one over the limit of 12288. R at 30000 with 4096 for W and SW makes
    // 34096. 4294967295 is the largest 32-bit value and would act like minus one in a sum that
    // wraps.
    struct Case {
        const char* elements;
        int index;
    } const cases[] = {
        {"<OmNumLZ>3</OmNumLZ>", OmLZ},       // index registers: 12 + 2 x 3 > 16
        {"<OmNumD>9021</OmNumD>", OmD},       // main block: 11268 + 1021 > 12288
        {"<OmNumR>30000</OmNumR>", OmR},      // R, W and SW: 30000 + 4096 > 32768
        {"<OmNumD>4294967295</OmNumD>", OmD}, // no count wraps the sum below the limit
        {"<OmNumD>-1</OmNumD><OmNumM>16</OmNumM>", OmD},
    };
    for (const Case& c : cases) {
        TestRecords r(m_dir.Path());
        const ParamOmNumInfo before = r.m_DeviceAreas.OmNum;
        const tagMEMORY_TABLE dRow = r.m_SettingsBlock.MemTable[13];
        WritePackedPart(File("VariMem.aoc"), Memory(std::string("<ParamOmRange>") + c.elements + "</ParamOmRange>"));
        boxes.Clear();
        boxes.Expect(IDOK);
        // The part as a whole is read, so the result is 1; the refusal shows in the one message
        // and the unchanged counts.
        EXPECT_EQ(r.InitVariMemInfo(File("VariMem.aoc")), 1) << c.elements;
        ASSERT_EQ(boxes.Count(), 1u) << c.elements;
        EXPECT_EQ(boxes.Last().stringId, 1137u);
        EXPECT_EQ(boxes.Last().type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        EXPECT_EQ(r.m_DeviceAreas.OmNum.Num[c.index], before.Num[c.index]) << c.elements;
        EXPECT_EQ(r.m_SettingsBlock.MemTable[13].Count, dRow.Count);
        EXPECT_EQ(r.IsCheckParamOmInfo(), 1);
    }
    // The defaults: main block 11268, R, W and SW 6144, index registers 16.
    EXPECT_EQ(records.IsCheckParamOmInfo(), 1);
    // Set directly, without the loader, this makes 12 + 2 x 3 = 18 index registers, over the 16
    // there are, and the check itself answers 0.
    num[OmLZ] = 3;
    EXPECT_EQ(records.IsCheckParamOmInfo(), 0);
}

TEST_F(VariMemPartTest, LatchedCountsAreCheckedAndRefusedAlike)
{
    ASSERT_EQ(Read(Memory("<ParamLockOm><LockOmNumLC>0</LockOmNumLC><LockOmStartM>0</LockOmStartM></ParamLockOm>")), 1);
    // 0 is a real value for a latched count or start, unlike OmNumI, where it means the default.
    EXPECT_EQ(rows[2].LockStart, 0);
    EXPECT_EQ(rows[12].LockCount, 0);
    EXPECT_EQ(rows[32].LockCount, 0) << "the LC sub-devices follow LC";

    boxes.Expect(IDOK);
    // 12000 latched devices do not fit into the 8000 D devices, and the start of 7 goes with the
    // count, leaving 4000 from 256.
    ASSERT_EQ(Read(Memory("<ParamLockOm><LockOmNumD>12000</LockOmNumD><LockOmStartD>7</LockOmStartD></ParamLockOm>")),
              1);
    EXPECT_EQ(boxes.Last().stringId, 1137u);
    EXPECT_EQ(records.m_DeviceAreas.LockOmNum.Num[LockD], 4000u);
    EXPECT_EQ(records.m_DeviceAreas.LockOmStart.Start[LockD], 256u) << "the range is refused whole";

    // Latched LC count 32 adds 2 x 2 + 4 x 32 = 132 words; L, all latched,
    // adds a word per 16.
    ParamLockOmNumInfo& lock = records.m_DeviceAreas.LockOmNum;
    records.m_DeviceAreas.LockOmStart = ParamLockOmStartInfo{};
    // With its start at 0 and 12288 devices in the kind, the latched D range cannot run past D, so
    // the word total decides the two checks below.
    for (DWORD& start : records.m_DeviceAreas.LockOmStart.Start)
        start = 0;
    num[OmD] = 12288;
    num[OmL] = 32;
    lock = ParamLockOmNumInfo{};
    // 12154 + 132 + 2 comes to 12288, exactly the limit; the two more D devices added below give
    // 12290, still inside D but over the total.
    lock.Num[LockD] = 12288 - 132 - 2;
    lock.Num[LockLC] = 32;
    EXPECT_EQ(records.IsCheckParamLockOmInfo(), 1);
    lock.Num[LockD] += 2;
    EXPECT_EQ(records.IsCheckParamLockOmInfo(), 0);
}

// Counts and latched ranges are judged together, whichever comes first and
// whether the part holds both or one: a count that shrinks a kind below the
// latched range in force is refused with the latches, and so is a latched
// range past the counts read with it.
TEST_F(VariMemPartTest, CountsAndLatchesAreCheckedTogether)
{
    // The default latch on D starts at 256 and holds 4000 devices, so it ends at 4255. That is why
    // a count of 100 alone is refused, and why the accepted cases move the latch to 0 to 99.
    const std::string lockD0To99 =
        "<ParamLockOm><LockOmNumD>100</LockOmNumD><LockOmStartD>0</LockOmStartD></ParamLockOm>";
    const struct {
        const char* what;
        std::string memory;
        bool taken;
    } cases[] = {
        {"count below the latch in force", "<ParamOmRange><OmNumD>100</OmNumD></ParamOmRange>", false},
        {"count, then a latch inside it", "<ParamOmRange><OmNumD>100</OmNumD></ParamOmRange>" + lockD0To99, true},
        {"latch, then a count around it", lockD0To99 + "<ParamOmRange><OmNumD>100</OmNumD></ParamOmRange>", true},
        {"count, then a latch past it",
         "<ParamOmRange><OmNumD>1000</OmNumD></ParamOmRange><ParamLockOm><LockOmNumD>4000</LockOmNumD></ParamLockOm>",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRecords r(m_dir.Path());
        const CDeviceAreas before = r.m_DeviceAreas;
        const tagMEMORY_TABLE dRow = r.m_SettingsBlock.MemTable[13];
        WritePackedPart(File("VariMem.aoc"), Memory(c.memory));
        boxes.Clear();
        // Whether a message appears depends on the case, so none is scripted in advance.
        boxes.AllowUnscripted();
        ASSERT_EQ(r.InitVariMemInfo(File("VariMem.aoc")), 1);
        if (c.taken) {
            EXPECT_EQ(boxes.Count(), 0u);
            EXPECT_EQ(r.m_SettingsBlock.MemTable[13].Count, 100);
            EXPECT_EQ(r.m_SettingsBlock.MemTable[13].LockStart, 0);
            continue;
        }
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().stringId, 1137u);
        EXPECT_EQ(r.m_DeviceAreas.OmNum.Num[OmD], before.OmNum.Num[OmD]);
        EXPECT_EQ(r.m_DeviceAreas.LockOmNum.Num[LockD], before.LockOmNum.Num[LockD]);
        EXPECT_EQ(r.m_DeviceAreas.LockOmStart.Start[LockD], before.LockOmStart.Start[LockD]);
        EXPECT_EQ(r.m_SettingsBlock.MemTable[13].Count, dRow.Count);
        EXPECT_EQ(r.IsCheckParamLockOmInfo(), 1);
    }

    // An older project keeps the two sections in its project file.
    WriteFileBytes(File("old.xml"), "<Project><ParamOmRange><OmNumD>100</OmNumD></ParamOmRange></Project>");
    boxes.Clear();
    boxes.AllowUnscripted();
    // The old form is plain XML with Project as its root; the same check applies there, and 100
    // fails against the default latch ending at 4255.
    ASSERT_EQ(records.ReadLegacyProject(File("old.xml")), 1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, 1137u);
    EXPECT_EQ(num[OmD], 8000u);
}

// The loader judges by the rules the device range dialog applies: what one
// takes the other takes.
TEST_F(VariMemPartTest, TheLoaderTakesWhatTheRulesTake)
{
    for (const DeviceRangeCase& c : DeviceRangeCases()) {
        SCOPED_TRACE(c.name);
        TestRecords r(m_dir.Path());
        const CDeviceAreas before = r.m_DeviceAreas;
        // Counts start from the defaults and SetAllocation changes the kinds the case names, so
        // the part written below states the resulting counts and not just the differences.
        ParamOmNumInfo counts = before.OmNum;
        for (const auto& n : c.counts)
            kr::devcap::SetAllocation(counts, n.kind, n.n);
        std::string range = "<ParamOmRange>";
        for (int i = 0; i < 20; ++i) {
            if (i == OmSM || i == OmSD)
                continue;
            range += "<" + OmNumTag(i) + ">" + std::to_string(counts.Num[i]) + "</" + OmNumTag(i) + ">";
        }
        range += "</ParamOmRange>";
        std::string latches = "<ParamLockOm>";
        // Latches not named by the case are left out and keep the values in force, which the
        // loader judges along with the new counts.
        for (const auto& l : c.latches) {
            const std::string name = LockName(l.lock);
            latches += "<LockOmNum" + name + ">" + std::to_string(l.count) + "</LockOmNum" + name + ">";
            latches += "<LockOmStart" + name + ">" + std::to_string(l.start) + "</LockOmStart" + name + ">";
        }
        latches += "</ParamLockOm>";
        WritePackedPart(File("VariMem.aoc"), Memory(range + latches));
        boxes.Clear();
        boxes.AllowUnscripted();
        ASSERT_EQ(r.InitVariMemInfo(File("VariMem.aoc")), 1);
        const bool taken = boxes.Count() == 0;
        EXPECT_EQ(taken, c.accepted);
        if (taken) {
            for (const auto& n : c.counts)
                EXPECT_EQ(r.m_DeviceAreas.OmNum.Num[n.kind], n.n);
            for (const auto& l : c.latches)
                EXPECT_EQ(r.m_DeviceAreas.LockOmNum.Num[l.lock], l.count);
        } else {
            EXPECT_EQ(boxes.Last().stringId, 1137u);
        }
    }
}

TEST_F(VariMemPartTest, InitialValueSettings)
{
    records.m_InitValApply = 1;
    // The 4 sits in the first child, the place of the apply flag, and is therefore lost.
    ASSERT_EQ(Read("<KRP><DeviceInitVal><InitVal><InitValNo>4</InitValNo></InitVal><Second><InitValNo>5</InitValNo>"
                   "</Second></DeviceInitVal></KRP>"),
              1);
    EXPECT_EQ(records.m_InitValApply, 1) << "the first child is used up whatever its tag";
    EXPECT_EQ(records.m_DeviceInitVal.InitValNo, 5) << "the second child is the record, whatever its tag";

    ASSERT_EQ(Read("<KRP><DeviceInitVal><InitValApply>0</InitValApply><InitVal><RangeDataNum>9</RangeDataNum>"
                   "<RangeData><RangeStart>D0</RangeStart><Other>1</Other></RangeData></InitVal>"
                   "<InitVal><InitValNo>7</InitValNo></InitVal></DeviceInitVal></KRP>"),
              1);
    EXPECT_EQ(records.m_InitValApply, 0);
    EXPECT_EQ(records.m_DeviceInitVal.InitValNo, 0) << "a fresh record; a third child is passed over";
    // RangeDataNum is kept as written, 9, even though a single range follows; the length of Ranges
    // comes from the elements.
    EXPECT_EQ(records.m_DeviceInitVal.RangeDataNum, 9);
    ASSERT_EQ(records.m_DeviceInitVal.Ranges.size(), 1u);
    EXPECT_EQ(records.m_DeviceInitVal.Ranges[0].RangeStart, CString("D0"));

    // A file without "Memory" keeps the counts of the project before.
    num[OmM] = 1024;
    ASSERT_EQ(Read("<KRP><FileVer>0001</FileVer></KRP>"), 1);
    EXPECT_EQ(num[OmM], 1024u);
}

TEST_F(VariMemPartTest, DamagedFileChangesNothing)
{
    records.m_InitValApply = 1;
    const DeviceInitValInfo before = records.m_DeviceInitVal;
    boxes.Expect(IDOK);
    // The flag and the D count differ from those in force, 0 against 1 and 7000 against 8000, so
    // anything applied before the damage was noticed would show.
    DamagePart(File("VariMem.aoc"),
               "<KRP><DeviceInitVal><InitValApply>0</InitValApply><InitVal><InitValNo>3</InitValNo></InitVal>"
               "</DeviceInitVal><Memory><ParamOmRange><OmNumD>7000</OmNumD></ParamOmRange>"
               "<ParamLockOm><LockOmNumD>10</LockOmNumD></ParamLockOm><ParamTopOm><om_top_X>0</om_top_X>"
               "</ParamTopOm></Memory></KRP>");
    EXPECT_EQ(records.InitVariMemInfo(File("VariMem.aoc")), 0);
    EXPECT_EQ(boxes.Last().stringId, 59800u);
    EXPECT_EQ(records.m_InitValApply, 1);
    EXPECT_EQ(records.m_DeviceInitVal, before);
    EXPECT_EQ(num[OmD], 8000u);
    EXPECT_EQ(rows[13].Count, 8000);
    EXPECT_EQ(rows[18].Address, 11268);
}

} // namespace
} // namespace krtest::vari_mem_part_test
