/*
 * Drives CParamOmRange, the model of the device allocation dialog, by calling its handlers
 * directly on a ProjectParamsFake. Most tests adjust the document first and then open the model,
 * since OnInitDialog is where it takes in counts and latched ranges. Text set into a box is judged
 * when the matching kill-focus handler runs, or by Check and Commit if no handler ran. Commit
 * either returns a message number and leaves the document as it was, or returns 0 and hands the
 * new records over. The last test runs a shared table of cases to hold the dialog and the
 * kr::devcap rules to the same verdicts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "DeviceRangeCases.h"
#include "KRPlugin/Parameter/ParamOmRange.h"
#include "PluginHostFakes.h"

namespace param_om_range_test {

namespace {

using krtest::ProjectParamsFake;

// The records and rows of a document, to tell that nothing changed.
struct Snapshot {
    // Copies everything at construction, so it has to be made before the model under test gets a
    // chance to commit.
    explicit Snapshot(ProjectParamsFake& doc)
            : num(doc.block.areas.OmNum), lockNum(doc.block.areas.LockOmNum), lockStart(doc.block.areas.LockOmStart),
              top(doc.block.areas.OmTop)
    {
        std::memcpy(rows, doc.block.info.MemTable, sizeof rows);
    }
    bool Same(ProjectParamsFake& doc) const
    {
        // Raw bytes are compared, so a field added to one of these records is covered without a
        // change here.
        return std::memcmp(&num, &doc.block.areas.OmNum, sizeof num) == 0 &&
            std::memcmp(&lockNum, &doc.block.areas.LockOmNum, sizeof lockNum) == 0 &&
            std::memcmp(&lockStart, &doc.block.areas.LockOmStart, sizeof lockStart) == 0 &&
            std::memcmp(&top, &doc.block.areas.OmTop, sizeof top) == 0 &&
            std::memcmp(rows, doc.block.info.MemTable, sizeof rows) == 0;
    }
    ParamOmNumInfo num;
    ParamLockOmNumInfo lockNum;
    ParamLockOmStartInfo lockStart;
    ParamOmTopInfo top;
    tagMEMORY_TABLE rows[kMemTableRows];
};

class ParamOmRangeTest : public ::testing::Test {
protected:
    // The dialog opened on the document as it stands.
    CParamOmRange& Open()
    {
        // A second call would destroy the model that the first returned reference points to, so a
        // test that reopens must take the new reference.
        model.emplace(&doc);
        // Starts from a value that is no expected result, so a test expecting 0 passes only if
        // OnInitDialog really wrote it.
        UINT message = 99;
        EXPECT_TRUE(model->OnInitDialog(message));
        openMessage = message;
        return *model;
    }
    const tagMEMORY_TABLE& Row(const char* name) const { return doc.block.Row(name); }

    // Declared before the model, which keeps a pointer to it; members are destroyed in reverse
    // order, so the document outlives the model.
    ProjectParamsFake doc;
    // Optional because the model must not exist until the test has finished preparing the
    // document.
    std::optional<CParamOmRange> model;
    UINT openMessage = 0;
};

TEST_F(ParamOmRangeTest, OpensOnTheDefaultAllocation)
{
    CParamOmRange& m = Open();
    EXPECT_EQ(openMessage, 0u);
    EXPECT_EQ(m.OmText(OmM), "7680");
    EXPECT_EQ(m.OmText(OmSM), "12288");
    // Latched M from 512, 3840 of them; B latches nothing and shows 0 to 0.
    EXPECT_EQ(m.LockStartText(LockM), "512");
    // The end is inclusive: 512 + 3840 - 1 = 4351.
    EXPECT_EQ(m.LockEndText(LockM), "4351");
    EXPECT_EQ(m.LockCountText(LockM), "3840");
    EXPECT_EQ(m.LockEndText(LockB), "0");
    // The texts are words divided by 1024 to one decimal: 11268 / 1024 gives 11.0, and the
    // capacity of 12288 gives 12.0.
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupHighSpeed].usedText, "11.0 K");
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupHighSpeed].maxText, "12.0 K");
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupStandard].usedText, "6.0 K");
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupStandard].maxText, "32.0 K");
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupIndex].usedText, "16");
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupIndex].maxText, "16");
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupSystem].usedText, "12.8 K");
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupSystem].maxText, "12.8 K");
    // L (480 words) counts in the latched total with its 4840 latched neighbours.
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupLatch].used, 5320u);
    // Sliders reach their default maximum, or the count when it is larger.
    EXPECT_EQ(m.m_Slider[OmT].high, 1024u);
    EXPECT_EQ(m.m_Slider[OmR].high, 32768u);
    EXPECT_EQ(m.m_Slider[OmM].pos, 7680u);
    EXPECT_EQ(m.m_Slider[OmW].step, 2u);
    EXPECT_EQ(m.m_Slider[OmLZ].step, 1u);
}

TEST_F(ParamOmRangeTest, CountsAndLatchesTakeTheirWordsOfEachGroup)
{
    using namespace kr::devcap;
    // A timer takes a value word and a preset word, plus a bit in each of two bit areas: 2 x 512 +
    // 2 x 512 / 16 = 1088.
    EXPECT_EQ(KindWords(OmT, 512), 1088u);
    EXPECT_EQ(KindWords(OmLC, 256), 2u * 16 + 4 * 256);
    EXPECT_EQ(KindWords(OmLZ, 6), 12u);
    // Bit devices are packed 16 to a word and the remainder is dropped: 7690 / 16 = 480, with 10
    // left over.
    EXPECT_EQ(KindWords(OmM, 7690), 480u);
    EXPECT_EQ(KindWords(OmSM, 12288), 0u);
    // A latched LC keeps its double-word values and presets: 2 x 16 + 4 x 256.
    DWORD num[kOmNumCount] = {};
    // The counts stay at zero, so the latch total below can come from the latched range alone.
    DWORD lock[kLockCount] = {};
    lock[LockLC] = 256;
    EXPECT_EQ(CountWords(num, lock).latch, 1056u);
}

TEST_F(ParamOmRangeTest, AWiderCountWidensItsSlider)
{
    // T goes above its default maximum of 1024 and pulls the slider up with it, while D stays
    // below its default of 10240 and leaves the maximum alone.
    doc.block.SetCount(OmT, 2048);
    doc.block.SetCount(OmD, 2048);
    CParamOmRange& m = Open();
    EXPECT_EQ(m.m_Slider[OmT].high, 2048u);
    EXPECT_EQ(m.m_Slider[OmD].high, 10240u);
}

TEST_F(ParamOmRangeTest, OverCapacityAtOpeningIsToldAndShown)
{
    // 1100 more than the default 8000, where only 12288 - 11268 = 1020 words are free. Opening
    // still succeeds, so the user can correct the count.
    doc.block.SetCount(OmD, 9100);
    CParamOmRange& m = Open();
    EXPECT_EQ(openMessage, 4049u);
    EXPECT_EQ(m.OmText(OmD), "9100");
}

TEST_F(ParamOmRangeTest, AMissingKindKeepsTheDialogShut)
{
    // Rows can have no name, hence the null test before strcmp.
    for (tagMEMORY_TABLE& row : doc.block.info.MemTable)
        if (row.OmName && std::strcmp(row.OmName, "SW") == 0)
            row.OmName = "XX";
    // Built by hand because Open() expects OnInitDialog to succeed.
    CParamOmRange m(&doc);
    UINT message = 0;
    EXPECT_FALSE(m.OnInitDialog(message));
    EXPECT_EQ(message, 4049u);
}

TEST_F(ParamOmRangeTest, ATypedCountIsHeldToItsSliderAndToTheCapacities)
{
    CParamOmRange& m = Open();
    // Above the slider: its maximum, as the memory takes it.
    m.SetOmText(OmM, "20000");
    // Holding the count to the slider is silent: the handler returns 0 although the text was
    // changed.
    EXPECT_EQ(m.OnEnKillfocusOmEdit(OmM), 0u);
    EXPECT_EQ(m.OmText(OmM), "10240");
    EXPECT_EQ(m.m_Slider[OmM].pos, 10240u);

    // Over a capacity: the value the dialog opened with comes back, not the
    // last one accepted, and the totals are those of that value.
    m.SetOmText(OmM, "7680");
    m.OnEnKillfocusOmEdit(OmM);
    // Accepting 6000 first is what tells the two candidates apart: after the refusal below, 8000
    // is the opening value and 6000 would be the last accepted one.
    m.SetOmText(OmD, "6000");
    EXPECT_EQ(m.OnEnKillfocusOmEdit(OmD), 0u);
    m.SetOmText(OmD, "9100");
    EXPECT_EQ(m.OnEnKillfocusOmEdit(OmD), 4048u);
    EXPECT_EQ(m.OmText(OmD), "8000");
    EXPECT_EQ(m.m_Slider[OmD].pos, 8000u);
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupHighSpeed].used, 11268u);
    // The message goes on to say what D takes now: that many fit, one step
    // more does not, and saying so changes nothing.
    const std::string head = "载入数据不正确，变更为初始值。\nD的可设定范围：0～";
    const std::string text = m.RestoredText(OmD).ToUtf8();
    // Has to stop the test on failure, because the number is cut out of the text right after this
    // prefix. Sizes here are in UTF-8 bytes, not characters.
    ASSERT_EQ(text.substr(0, head.size()), head);
    // stoul stops at the first character that is not a digit, so the closing full stop does no
    // harm.
    const unsigned highest = static_cast<unsigned>(std::stoul(text.substr(head.size())));
    // The ideographic full stop takes three bytes in UTF-8.
    EXPECT_EQ(text.substr(text.size() - 3), "。");
    EXPECT_EQ(m.OmText(OmD), "8000");
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupHighSpeed].used, 11268u);
    // One step past the stated limit is tried first. The refusal puts 8000 back, so the next entry
    // is judged afresh.
    m.SetOmText(OmD, std::to_string(highest + m.m_Slider[OmD].step).c_str());
    EXPECT_EQ(m.OnEnKillfocusOmEdit(OmD), 4048u);
    m.SetOmText(OmD, std::to_string(highest).c_str());
    EXPECT_EQ(m.OnEnKillfocusOmEdit(OmD), 0u);
    EXPECT_GE(highest, 6000u);
    m.SetOmText(OmD, "8000");
    m.OnEnKillfocusOmEdit(OmD);
    // Typed values are not snapped; OK asks for the multiple.
    m.SetOmText(OmW, "1001");
    EXPECT_EQ(m.OnEnKillfocusOmEdit(OmW), 0u);
    EXPECT_EQ(m.OmText(OmW), "1001");
}

TEST_F(ParamOmRangeTest, SlidersMoveInStepsAndStopAtTheCapacity)
{
    CParamOmRange& m = Open();
    // Positions are rounded down to the step of the kind: 1001 becomes 1000 with W's step of 2,
    // and 500 becomes 15 x 32 = 480 for T.
    m.LbuttonMoveProcessing(OmW, 1001);
    EXPECT_EQ(m.OmText(OmW), "1000");
    m.LbuttonMoveProcessing(OmT, 500);
    EXPECT_EQ(m.OmText(OmT), "480");
    m.LbuttonMoveProcessing(OmZ, 3);
    EXPECT_EQ(m.OmText(OmZ), "3");
    // A drag past what the memory holds stays at the last position that fitted.
    m.LbuttonMoveProcessing(OmT, 512);
    // Goes up one step at a time as a drag does. From 512 to 992 timers adds 2 x 480 + 2 x 30 =
    // 1020 words, which brings 11268 to exactly 12288; the move to 1024 needs 68 more and is
    // dropped.
    for (int position = 544; position <= 1024; position += 32)
        m.LbuttonMoveProcessing(OmT, position);
    EXPECT_EQ(m.OmText(OmT), "992");
    EXPECT_EQ(m.m_Used[CParamOmRange::GroupHighSpeed].used, 12288u);
    // Zero means the totals fit, so filling the memory to the last word is still allowed.
    EXPECT_EQ(m.OnCalcUsedSize(), 0);
    // Fixed kinds do not move.
    m.LbuttonMoveProcessing(OmX, 32);
    EXPECT_EQ(m.OmText(OmX), "256");
}

TEST_F(ParamOmRangeTest, LatchedCountFollowsStartAndEnd)
{
    CParamOmRange& m = Open();
    // Both ends count: 63 - 32 + 1 = 32.
    m.SetLockTexts(LockM, "32", "63");
    m.OnEnKillfocusLockEdit(LockM);
    EXPECT_EQ(m.LockCountText(LockM), "32");
    // The pair 0 and 0 stands for no latched range, not for the single device 0.
    m.SetLockTexts(LockM, "0", "0");
    m.OnEnKillfocusLockEdit(LockM);
    EXPECT_EQ(m.LockCountText(LockM), "0");
    // An end below the start keeps the count until OK refuses the pair.
    m.SetLockTexts(LockM, "64", "95");
    m.OnEnKillfocusLockEdit(LockM);
    // By the usual sum this pair would give a negative count, so the 32 from the pair before stays
    // on show.
    m.SetLockTexts(LockM, "64", "10");
    m.OnEnKillfocusLockEdit(LockM);
    EXPECT_EQ(m.LockCountText(LockM), "32");
    UINT focus = 0;
    EXPECT_EQ(m.Commit(&focus), 4049u);
    EXPECT_EQ(focus, 1101u);
}

TEST_F(ParamOmRangeTest, CommitChecksInOrderAndFocusesTheBoxAtFault)
{
    // A kind or lock of -1 leaves that part of the dialog alone. The second case carries two
    // faults, LC not a multiple of 32 and a latched D range from an odd start, and expects the
    // message for LC because counts are checked first. In the latched D and S cases the length is
    // valid (2 and 32), so only the start can be at fault. The last case expects focus 0, since a
    // full memory is not the fault of a single box.
    const struct {
        const char* what;
        int kind;
        const char* text;
        int lock;
        const char* start;
        const char* end;
        UINT message;
        UINT focus;
    } cases[] = {
        {"M not of 32", OmM, "1000", -1, nullptr, nullptr, 4052, 1082},
        {"the multiples before the latched ranges", OmLC, "100", LockD, "1", "2", 4052, 1092},
        {"D not of 2", OmD, "8001", -1, nullptr, nullptr, 4054, 1093},
        {"SW not of 2", OmSW, "2047", -1, nullptr, nullptr, 4054, 1097},
        {"an emptied box", OmR, "", -1, nullptr, nullptr, 4049, 1095},
        {"start past end", -1, nullptr, LockB, "64", "32", 4049, 1104},
        {"end past the allocation", -1, nullptr, LockB, "0", "511", 4055, 1103},
        {"latched D from an odd start", -1, nullptr, LockD, "101", "102", 4054, 1125},
        {"latched S start not of 32", -1, nullptr, LockS, "500", "531", 4052, 1110},
        {"an emptied latch box", -1, nullptr, LockC, "", "31", 4049, 1119},
        {"over the high-speed memory", OmD, "10240", -1, nullptr, nullptr, 4055, 0},
    };
    for (const auto& c : cases) {
        // Each case gets its own document, so the cases do not depend on their order.
        ProjectParamsFake fresh;
        const Snapshot before(fresh);
        CParamOmRange m(&fresh);
        UINT message = 0;
        ASSERT_TRUE(m.OnInitDialog(message));
        // The kill-focus handlers are left out on purpose: they would clamp or restore the text
        // before Check could see it.
        if (c.kind >= 0)
            m.SetOmText(c.kind, c.text);
        if (c.lock >= 0)
            m.SetLockTexts(c.lock, c.start, c.end);
        // Set to 99 before each call so that an expected focus of 0 proves the value was written.
        UINT focus = 99;
        EXPECT_EQ(m.Check(&focus), c.message) << c.what;
        EXPECT_EQ(focus, c.focus) << c.what;
        focus = 99;
        // Commit has to refuse with the same message and focus as Check, and the snapshot then
        // shows that nothing was handed over on the way.
        EXPECT_EQ(m.Commit(&focus), c.message) << c.what;
        EXPECT_EQ(focus, c.focus) << c.what;
        EXPECT_TRUE(before.Same(fresh)) << c.what;
        EXPECT_EQ(fresh.modelChanged, 0) << c.what;
    }
}

TEST_F(ParamOmRangeTest, CommitHandsOverRecordsStartingFromTheApplicationsOwn)
{
    // Refers to the document's own record, so after Commit the same name reads the new counts.
    ParamOmNumInfo& num = doc.block.areas.OmNum;
    num.Num[OmI] = 512;
    num.Num[OmHC] = 7;
    CParamOmRange& m = Open();
    m.SetOmText(OmT, "256");
    m.SetOmText(OmLC, "128");
    m.SetOmText(OmD, "6000");
    m.SetLockTexts(LockD, "100", "101");
    m.SetLockTexts(LockLC, "0", "0");
    ASSERT_EQ(m.Commit(), 0u);

    // The sub-kinds follow their kind, the high-speed counters are 16, and I
    // keeps the count the dialog does not show.
    for (int i : {OmT, OmTC, OmTS, OmTV, OmTP})
        EXPECT_EQ(num.Num[i], 256u) << i;
    for (int i : {OmLC, OmLCC, OmLCS, OmLCV, OmLCP})
        EXPECT_EQ(num.Num[i], 128u) << i;
    EXPECT_EQ(num.Num[OmHC], 16u);
    EXPECT_EQ(num.Num[OmI], 512u);
    EXPECT_EQ(num.Num[OmSM], 12288u);
    EXPECT_EQ(doc.block.areas.LockOmStart.Start[LockD], 100u);
    EXPECT_EQ(doc.block.areas.LockOmNum.Num[LockD], 2u);
    EXPECT_EQ(doc.block.areas.LockOmNum.Num[LockLC], 0u);
    EXPECT_EQ(doc.modelChanged, 1);
    // The rows follow: counts, areas laid out anew and the latched range.
    EXPECT_EQ(Row("D").Count, 6000);
    // Device numbers start at 0, so the highest is the count less one.
    EXPECT_EQ(Row("D").High, 5999);
    EXPECT_EQ(Row("D").LockStart, 100);
    EXPECT_EQ(Row("D").LockCount, 2);
    EXPECT_EQ(Row("TV").Count, 256);
    // Z is laid out directly behind D, so shrinking D moves Z's address as well.
    EXPECT_EQ(Row("Z").Address, Row("D").Address + 6000);
    EXPECT_EQ(Row("I").Count, 512);
}

TEST_F(ParamOmRangeTest, AKindGivenNoDevicesHasNoHighestNumber)
{
    CParamOmRange& m = Open();
    // B has no latched range by default; with one, the smaller count could leave its end outside
    // the allocation.
    m.SetOmText(OmB, "0");
    ASSERT_EQ(m.Commit(), 0u);
    EXPECT_EQ(Row("B").Count, 0);
    // Count less one again, so -1 marks a row without devices.
    EXPECT_EQ(Row("B").High, -1);
}

TEST_F(ParamOmRangeTest, TheDialogTakesWhatTheRulesTake)
{
    // The cases are written straight into the records, past the dialog, so that the rules and the
    // dialog judge the same input independently.
    for (const krtest::DeviceRangeCase& c : krtest::DeviceRangeCases()) {
        ProjectParamsFake fresh;
        CDeviceAreas& areas = fresh.block.areas;
        for (const auto& n : c.counts)
            kr::devcap::SetAllocation(areas.OmNum, n.kind, n.n);
        for (const auto& l : c.latches) {
            areas.LockOmStart.Start[l.lock] = l.start;
            areas.LockOmNum.Num[l.lock] = l.count;
        }
        // Brings the start addresses and the rows into line with the counts just written, before
        // the rules or the dialog read them.
        areas.CalcOmTopInfo(fresh.block.info.MemTable);
        EXPECT_EQ(!kr::devcap::CheckRecords(areas.OmNum, areas.LockOmNum, areas.LockOmStart), c.accepted) << c.name;
        CParamOmRange m(&fresh);
        UINT message = 0;
        // Opening must succeed for the refused cases too; the verdict is expected from Commit.
        ASSERT_TRUE(m.OnInitDialog(message)) << c.name;
        EXPECT_EQ(m.Commit() == 0, c.accepted) << c.name;
        // The flag is raised by SetDeviceRanges, so it shows whether Commit really handed the
        // records over.
        EXPECT_EQ(fresh.modelChanged, c.accepted ? 1 : 0) << c.name;
    }
}

} // namespace

} // namespace param_om_range_test
