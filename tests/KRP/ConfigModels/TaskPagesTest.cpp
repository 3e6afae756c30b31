// The task dialog's property pages without their widgets: what a program
// loads into them, what they store back, their limits and the event bit.
#include <gtest/gtest.h>

#include <functional>

#include "Interface/DownloadInfo.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/TaskPages.h"
#include "ScriptedMessageBox.h"

namespace task_pages_test {

namespace {

// A model with eight high-speed inputs and sixteen inputs and outputs
// (X0 to X17, Y0 to Y17), M0 to M7999; no D is a bit.
class TaskPagesTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so pages is handed the table while it is still
    // zeroed. Code that read the rows at construction would miss what is filled in here.
    TaskPagesTest()
    {
        // Numbers run from 0 to 15 but are written in octal, so the last input is X17 and X20
        // would be number 16.
        table[0] = {"X", MemKindBit, RadixOctal, 0x1, 0, 15, 16, 0, 0, 0, 1};
        table[1] = {"Y", MemKindBit, RadixOctal, 0x2, 0, 15, 16, 0, 0, 0, 1};
        table[2] = {"M", MemKindBit, RadixDecimal, 0x4, 0, 7999, 8000, 0, 0, 0, 1};
        table[3] = {"D", MemKindWord, RadixDecimal, 0x2000, 0, 7999, 8000, 0, 0, 0, 1};
    }
    // Fills the interrupt, cycle and bit fields whatever the kind, so that a test can see which of
    // them a store changed and which it left alone.
    static TaskInfo Event(int kind, int interrupt)
    {
        TaskInfo task;
        task.ProgType = 3;
        task.EventType = kind;
        task.InterNum = interrupt;
        task.CycTime = 100;
        task.EvnBitName = "M1";
        task.EvnBitNameObj = 1;
        return task;
    }

    // Has to stay declared before pages, which is given this array when it is constructed.
    tagMEMORY_TABLE table[kMemTableRows] = {};
    CTaskPages pages{8, table, kMemTableRows};
    krtest::ScriptedMessageBox box;
};

TEST_F(TaskPagesTest, AProgramLoadsIntoItsTypesPageOnly)
{
    TaskInfo init;
    init.ProgType = 0;
    init.PreDelayTime = 7;
    init.AftDelayTime = 9;
    pages.Load(init);
    EXPECT_EQ(pages.m_InitPre, "7");
    EXPECT_EQ(pages.m_InitAft, "9");
    EXPECT_EQ(pages.m_ScanPre, "5") << "another type's page keeps its defaults";

    // Choices are list positions: I20 is entry 4 of the list from I16, and I30 is entry 2 of the
    // list from I28. A list the program does not use stays at 0. Interrupt 9 clears the input
    // choice to -1, while 70, beyond the last interrupt offered, leaves it at 0.
    const struct {
        int type;
        int interrupt;
        int kind;
        int input, cycleInterrupt, eventInterrupt; // expected list choices
    } cases[] = {
        {3, 5, 0, 5, 0, 0},  {3, 20, 3, 0, 0, 4},
        {3, 70, 0, 0, 0, 0}, {3, 9, 0, -1, 0, 0}, // past the eight inputs: no input chosen
        {2, 30, 0, 0, 2, 0}, {2, 0, 0, 0, -1, 0}, // an interrupt before I28: none chosen
        {3, 5, 7, 5, 0, 0},                       // a kind without a radio
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.interrupt << " " << c.kind);
        // New pages for each case, so that a choice loaded by an earlier one cannot pass for a
        // default.
        CTaskPages fresh(8, table, kMemTableRows);
        TaskInfo task = Event(c.kind, c.interrupt);
        task.ProgType = c.type;
        task.ExecuteMode = 1;
        fresh.Load(task);
        EXPECT_EQ(fresh.m_EvtInput, c.input);
        EXPECT_EQ(fresh.m_CntInterrupt, c.cycleInterrupt);
        EXPECT_EQ(fresh.m_EvtInterrupt, c.eventInterrupt);
        if (c.type == 3) {
            // Kinds 0 to 3 have a radio, so kind 7 loads as -1, with the input still taken from
            // the interrupt.
            EXPECT_EQ(fresh.m_EvtKind, c.kind < 4 ? c.kind : -1);
            EXPECT_EQ(fresh.m_EvtCycle, "100");
            EXPECT_EQ(fresh.m_EvtBitName, "M1");
        } else {
            EXPECT_EQ(fresh.m_CntMode, 1);
            EXPECT_EQ(fresh.m_CntCycle, "100");
        }
    }
}

TEST_F(TaskPagesTest, OkStoresTheChosenPageAndOnlyTheChosenKind)
{
    // The record starts with a cycle time of 100 and a count of 3, so the zeros expected below can
    // only come from Take.
    TaskInfo scan = Event(2, 40);
    scan.CntCycTime = 3;
    pages.m_ScanPre = "7";
    pages.m_ScanAft = " 8 ";
    ASSERT_TRUE(pages.Take(1, scan));
    EXPECT_EQ(scan.PreDelayTime, 7);
    EXPECT_EQ(scan.AftDelayTime, 8);
    EXPECT_EQ(scan.CycTime, 0) << "a scan program never keeps a cycle";
    EXPECT_EQ(scan.CntCycTime, 0);

    TaskInfo cycle;
    pages.m_CntMode = 1;
    pages.m_CntCycle = "60000";
    pages.m_CntInterrupt = 3;
    // The type passed in picks the page; the record's own ProgType is not set here. 60000 is the
    // highest cycle time taken, and entry 3 stands for I31.
    ASSERT_TRUE(pages.Take(2, cycle));
    EXPECT_EQ(cycle.ExecuteMode, 1);
    EXPECT_EQ(cycle.CycTime, 60000);
    EXPECT_EQ(cycle.InterNum, 31);

    const TaskInfo before = Event(0, 40);
    // Each change lists what may differ from the starting record besides the event kind. Comparing
    // whole records then catches a value stored for a kind that was not chosen.
    const struct {
        int kind;
        std::function<void(TaskInfo&)> change;
    } kinds[] = {
        {0, [](TaskInfo& t) { t.InterNum = 3; }},
        {1,
         [](TaskInfo& t) {
             t.EvnBitName = "X17";
             t.EvnBitNameObj = 17;
         }},
        {2, [](TaskInfo& t) { t.CycTime = 65535; }},
        {3, [](TaskInfo& t) { t.InterNum = 63; }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // All four event controls hold valid values in each round, and only the radio changes.
        // Entry 47 of the list from I16 is I63, its last one, and 65535 is the highest event
        // cycle.
        pages.m_EvtKind = k.kind;
        pages.m_EvtInput = 3;
        pages.m_EvtBitName = "x 17";
        pages.m_EvtCycle = "65535";
        pages.m_EvtInterrupt = 47;
        TaskInfo record = before;
        ASSERT_TRUE(pages.Take(3, record));
        TaskInfo expected = before;
        expected.EventType = k.kind;
        k.change(expected);
        EXPECT_EQ(record, expected);
    }

    // A type without a page takes nothing; a closed control's text is no
    // reason to refuse.
    TaskInfo other = before;
    // The input kind is chosen and entry 3 is still set from the loop, so the unusable cycle text
    // belongs to a control that this kind does not use.
    pages.m_EvtKind = 0;
    pages.m_EvtCycle = "abc";
    EXPECT_TRUE(pages.Take(4, other));
    EXPECT_EQ(other, before);
    EXPECT_TRUE(pages.Take(3, other));
    EXPECT_EQ(box.Count(), 0u);
}

TEST_F(TaskPagesTest, ValuesOutsideTheirLimitsOrWithoutAChoiceAreRefused)
{
    // Each case spoils one value and leaves the rest at their defaults, so the defaults have to
    // pass by themselves; the cycle of 1 being taken shows that they do. A number too large to
    // read counts as no integer, while -1 is read and then fails the range.
    const struct {
        int type;
        std::function<void(CTaskPages&)> set;
        UINT message; // 0: taken
        CTaskPages::Field focus;
    } cases[] = {
        {2, [](CTaskPages& p) { p.m_CntCycle = "0"; }, IDS_TASK_RANGE, CTaskPages::CntCycle},
        {2, [](CTaskPages& p) { p.m_CntCycle = "60001"; }, IDS_TASK_RANGE, CTaskPages::CntCycle},
        {2, [](CTaskPages& p) { p.m_CntCycle = "1"; }, 0, CTaskPages::NoField},
        {2, [](CTaskPages& p) { p.m_CntCycle = "1.5"; }, IDS_TASK_NOT_INTEGER, CTaskPages::CntCycle},
        {2, [](CTaskPages& p) { p.m_CntCycle = ""; }, IDS_TASK_NOT_INTEGER, CTaskPages::CntCycle},
        {2, [](CTaskPages& p) { p.m_CntCycle = "99999999999"; }, IDS_TASK_NOT_INTEGER, CTaskPages::CntCycle},
        {2, [](CTaskPages& p) { p.m_CntInterrupt = -1; }, IDS_TASK_NO_INTERRUPT, CTaskPages::CntInterrupt},
        {2, [](CTaskPages& p) { p.m_CntMode = -1; }, IDS_TASK_NO_MODE, CTaskPages::CntMode},
        {0, [](CTaskPages& p) { p.m_InitAft = "-1"; }, IDS_TASK_RANGE, CTaskPages::InitAft},
        {1, [](CTaskPages& p) { p.m_ScanPre = "x"; }, IDS_TASK_NOT_INTEGER, CTaskPages::ScanPre},
        {3,
         [](CTaskPages& p) {
             p.m_EvtKind = 2;
             // The event cycle goes up to 65535, unlike the cycle program's 60000, so the two
             // limits must not be merged.
             p.m_EvtCycle = "65536";
         },
         IDS_TASK_RANGE, CTaskPages::EvtCycle},
        {3,
         [](CTaskPages& p) {
             p.m_EvtKind = 1;
             // Eleven characters against a limit of ten. The length has to be checked before the
             // device, or the message would be the one for a bad bit name.
             p.m_EvtBitName = "M1234567890";
         },
         IDS_TASK_BIT_NAME_LONG, CTaskPages::EvtBitName},
        {3, [](CTaskPages& p) { p.m_EvtInput = -1; }, IDS_TASK_NO_INTERRUPT, CTaskPages::EvtInput},
        {3,
         [](CTaskPages& p) {
             p.m_EvtKind = 3;
             p.m_EvtInterrupt = -1;
         },
         IDS_TASK_NO_INTERRUPT, CTaskPages::EvtInterrupt},
        {3, [](CTaskPages& p) { p.m_EvtKind = -1; }, IDS_TASK_NO_EVENT_KIND, CTaskPages::EvtKind},
    };
    box.AllowUnscripted();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        CTaskPages fresh(8, table, kMemTableRows);
        c.set(fresh);
        const TaskInfo before = Event(0, 40);
        TaskInfo record = before;
        box.Clear();
        EXPECT_EQ(fresh.Take(c.type, record), c.message == 0);
        EXPECT_EQ(fresh.GetFocus(), c.focus);
        // A value that is taken changes the record and shows no message, so the checks below do
        // not apply to it.
        if (c.message == 0)
            continue;
        EXPECT_EQ(record, before) << "a refusal stores nothing";
        ASSERT_EQ(box.Count(), 1u);
        // These two messages are recognised by a piece of their text: the word between the two
        // limits, or the longest length allowed.
        if (c.message == IDS_TASK_RANGE || c.message == IDS_TASK_BIT_NAME_LONG) {
            EXPECT_NE(box.Last().text.find(c.message == IDS_TASK_RANGE ? "和" : "10"), std::string::npos)
                << box.Last().text;
        } else {
            EXPECT_EQ(box.Last().stringId, c.message);
        }
        EXPECT_EQ(box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    }
}

TEST_F(TaskPagesTest, TheEventBitIsAnMXOrYDeviceTheModelHas)
{
    // The number keeps the written digits, so X17 gives 17. 8 and 9 are not octal digits, which
    // rules out X18 and Y9. A bare M is taken as number 0 and stays shown as M. The number in a
    // refused row is not checked.
    const struct {
        const char* typed;
        const char* shown;
        bool valid;
        int number;
    } cases[] = {
        {"m100", "M100", true, 100},    {"X 17", "X17", true, 17},    {"M", "M", true, 0},
        {"y0", "Y0", true, 0},          {"X18", "X18", false, 0},     {"Y9", "Y9", false, 0},
        {"D100", "D100", false, 0},     {"M1A", "M1A", false, 0},     {"", "", false, 0},
        {"X20", "X20", false, 0}, // the seventeenth input of a model with sixteen
        {"M7999", "M7999", true, 7999}, {"M8000", "M8000", false, 0},
    };
    box.AllowUnscripted();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CTaskPages fresh(8, table, kMemTableRows);
        fresh.m_EvtKind = CTaskPages::EventBit;
        fresh.m_EvtBitName = c.typed;
        // Starts with M1 as its bit, so that a refused name which was stored all the same would
        // show below.
        TaskInfo record = Event(1, 40);
        box.Clear();
        EXPECT_EQ(fresh.Take(3, record), c.valid);
        EXPECT_EQ(fresh.m_EvtBitName, c.shown) << "the page shows the name as checked";
        if (c.valid) {
            EXPECT_EQ(record.EvnBitName, c.shown);
            EXPECT_EQ(record.EvnBitNameObj, c.number);
        } else {
            ASSERT_EQ(box.Count(), 1u);
            EXPECT_EQ(box.Last().stringId, static_cast<UINT>(IDS_TASK_BAD_BIT_NAME));
            EXPECT_EQ(box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR)) << "as the page's other refusals";
            EXPECT_EQ(record.EvnBitName, "M1");
        }
    }
}

TEST_F(TaskPagesTest, TheListsOfferTheModelsInputsAndTheirInterrupts)
{
    const std::vector<CString> inputs = pages.InputNames();
    ASSERT_EQ(inputs.size(), 8u);
    EXPECT_EQ(inputs.front(), "I0");
    EXPECT_EQ(inputs.back(), "I7");
    EXPECT_EQ(CTaskPages::CycleInterruptNames(), (std::vector<CString>{"I28", "I29", "I30", "I31"}));
    const std::vector<CString> others = CTaskPages::EventInterruptNames();
    // I16 to I63 makes 63 - 16 + 1 = 48 entries. The four cycle interrupts are among them, so both
    // kinds of program can ask for the same one.
    ASSERT_EQ(others.size(), 48u);
    EXPECT_EQ(others.front(), "I16");
    EXPECT_EQ(others.back(), "I63");

    // A model without high-speed inputs has no input to choose.
    CTaskPages none(0, table, kMemTableRows);
    EXPECT_TRUE(none.InputNames().empty());
    TaskInfo record = Event(0, 0);
    box.Expect(IDOK);
    // New pages start on the input kind with entry 0 chosen. With no inputs that entry does not
    // exist, so Take has to check the choice against the count and not just for -1.
    EXPECT_FALSE(none.Take(3, record));
    EXPECT_EQ(box.Last().stringId, static_cast<UINT>(IDS_TASK_NO_INTERRUPT));
}

} // namespace

} // namespace task_pages_test
