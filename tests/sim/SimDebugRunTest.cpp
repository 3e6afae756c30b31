// Debug run: the program stops at the break steps and conditions of the debug
// table, goes on one instruction at a time or to a step, and the monitor
// frames report where it stands.
#include "KRPlugin/Link/DebugTable.h"
#include "KRPlugin/Link/Requests.h"
#include "KRPlugin/Link/Transfers.h"
#include "SimProjectFixture.h"

namespace sim_debug_run_test {

namespace {

class SimDebugRun : public ProjectTest {
protected:
    // LD X0, OUT Y0, LD X1, OUT Y1, LD X2, INC D0, END: steps 0, 2, 4, 6, 8, 10, 12.
    void SetUp() override
    {
        const DWORD bit = 1;
        AddProgram(1,
                   CodeBytes({Ins(0, 1, bit), Bit("X", 0), Ins(26, 1, bit), Bit("Y", 0), Ins(0, 1, bit), Bit("X", 1),
                              Ins(26, 1, bit), Bit("Y", 1), Ins(0, 1, bit), Bit("X", 2), Ins(88, 1, 2),
                              Op(WordAddress("D", 0), 0), Ins(366, 0)}));
        WriteProject();
        ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
    }
    DWORD Bit(const char* device, int number) { return Op(WordAddress(device, number, true), 1u << (number % 16)); }
    bool On(const char* device, int number) { return (sim.Word(WordAddress(device, number, true)) >> number) & 1; }
    void Set(const char* device, int number, bool on)
    {
        const DWORD a = WordAddress(device, number, true);
        const WORD mask = static_cast<WORD>(1u << number);
        sim.SetWord(a, static_cast<WORD>(on ? (sim.Word(a) | mask) : (sim.Word(a) & ~mask)));
    }
    void Table(debug_information table)
    {
        ASSERT_EQ(krWriteDebugInfo(Root(), DI(), &table), 0);
        ASSERT_EQ(SetStatus(Root(), DI(), 2), 0);
    }
    static debug_information NoConditions()
    {
        debug_information t;
        t.BitMemType = -1;
        t.WordMemType = -1;
        return t;
    }
    // The first record of the monitor frame reply: code and step.
    std::pair<DWORD, DWORD> Reported()
    {
        kr::DocPtr ask(docCreate(7));
        kr::DocSetU32(ask.get(), "COMM_COMMAND", 48);
        kr::DocSetU32(ask.get(), "R_MFE_FRAMNO", 0);
        kr::DocSetU32(ask.get(), "COMM_DLDATA_ID", 0);
        CByteArray bytes, second;
        document* reply = nullptr;
        if (!kr::DocEncode(ask.get(), bytes) || SendMonitorRequest(Root(), &bytes, &second, &reply) != 0)
            return {~0u, ~0u};
        kr::DocPtr owned(reply);
        const std::vector<DWORD> errors = kr::DocGetU32Array(reply, "R_MFE_ERR_INFO");
        return errors.size() >= 97 ? std::make_pair(errors[1], errors[49]) : std::make_pair(~0u, ~0u);
    }
};

TEST_F(SimDebugRun, ABreakStepStopsTheScanThereAndSingleStepsGoOnOneInstructionAtATime)
{
    debug_information t = NoConditions();
    t.StepCount = 1;
    t.Steps[0] = 4;
    Table(t);
    Set("X", 0, true);
    Set("X", 1, true);
    sim.Scan(3);
    EXPECT_EQ(sim.BreakCode(), 1000u);
    EXPECT_EQ(sim.StoppedAt(), 4u);
    EXPECT_EQ(Reported(), std::make_pair(1000u, 4u));
    EXPECT_TRUE(On("Y", 0));
    EXPECT_FALSE(On("Y", 1)) << "the statement at the break step has not run";
    EXPECT_EQ(sim.Scans(), 0);

    ASSERT_EQ(GoOneStep(Root(), DI()), 0); // LD X1
    EXPECT_EQ(sim.StoppedAt(), 6u);
    EXPECT_FALSE(On("Y", 1));
    ASSERT_EQ(GoOneStep(Root(), DI()), 0); // OUT Y1
    EXPECT_EQ(sim.StoppedAt(), 8u);
    EXPECT_TRUE(On("Y", 1));

    // Run to a step: the scan is finished and the next one stops there,
    // before the break step after it.
    ASSERT_EQ(GoStepTo(Root(), 2, DI()), 0);
    EXPECT_EQ(sim.BreakCode(), 0u);
    EXPECT_EQ(Reported().first, 0u);
    sim.Scan(5);
    EXPECT_EQ(sim.Scans(), 1);
    EXPECT_EQ(sim.StoppedAt(), 2u);
    ASSERT_EQ(GoOneStep(Root(), DI()), 0);
    EXPECT_EQ(sim.StoppedAt(), 4u);

    // Leaving debug run forgets the stop; RUN ignores the break steps.
    sim.SetRunMode(1);
    EXPECT_EQ(Reported().first, 0u);
    sim.Scan(2);
    EXPECT_EQ(sim.Scans(), 3);
}

TEST_F(SimDebugRun, SingleStepAndRunToStepFromARunningDebugRun)
{
    Table(NoConditions());
    ASSERT_EQ(GoOneStep(Root(), DI()), 0);
    EXPECT_EQ(sim.BreakCode(), 1000u);
    EXPECT_EQ(sim.StoppedAt(), 2u);
    ASSERT_EQ(GoStepTo(Root(), 10, DI()), 0);
    EXPECT_EQ(sim.BreakCode(), 0u);
    sim.Scan();
    EXPECT_EQ(sim.StoppedAt(), 10u);
    EXPECT_EQ(sim.Scans(), 0);
    // A step past END stops before the first instruction of the next scan.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(GoOneStep(Root(), DI()), 0);
    EXPECT_EQ(sim.StoppedAt(), 0u);
    EXPECT_EQ(sim.Scans(), 1);
}

TEST_F(SimDebugRun, TheBitEdgeAndTheWordComparisonStopWhereTheyBecameTrue)
{
    struct Case {
        const char* name;
        int bitCondition; // -1: no bit condition
        bool y1Before;
        int wordCondition; // -1: no word condition
        int32_t value;
        DWORD code, step;
        int scans; // complete scans before the stop
    };
    const Case cases[] = {
        {"rising edge of Y1", 0, false, -1, 0, 1001, 6, 0},
        {"falling edge does not fire on a rise", 1, false, -1, 0, 0, 0, 4},
        {"falling edge of Y1", 1, true, -1, 0, 1001, 6, 0},
        {"either edge", 2, false, -1, 0, 1001, 6, 0},
        {"D0 = 3", -1, false, 0, 3, 1002, 10, 2},
        {"D0 >= 2", -1, false, 3, 2, 1002, 10, 1},
        {"D0 <> 0", -1, false, 1, 0, 1002, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.SetRunMode(0);
        sim.SetWord(WordAddress("D", 0), 0);
        Set("Y", 1, c.y1Before);
        Set("X", 1, c.bitCondition == 1 ? false : true);
        Set("X", 2, true);
        debug_information t = NoConditions();
        if (c.bitCondition >= 0) {
            t.BitMemType = 1;
            t.BitNo = 1;
            t.BitAddress = static_cast<int32_t>(WordAddress("Y", 1, true));
            t.BitMask = 2;
            t.BitCondition = c.bitCondition;
        }
        if (c.wordCondition >= 0) {
            t.WordMemType = 3;
            t.WordAddress = static_cast<int32_t>(WordAddress("D", 0));
            t.WordCondition = c.wordCondition;
            t.WordVal = c.value;
        }
        Table(t);
        const int before = sim.Scans();
        sim.Scan(4);
        EXPECT_EQ(sim.BreakCode(), c.code);
        EXPECT_EQ(sim.StoppedAt(), c.step);
        EXPECT_EQ(sim.Scans() - before, c.scans);
    }
}

} // namespace

} // namespace sim_debug_run_test
