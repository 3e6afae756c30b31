// The break-condition table read and written as documents.
#include "FakeClock.h"
#include "KRPlugin/Link/DebugTable.h"
#include "SimFixture.h"

namespace sim_debug_table_test {

namespace {

using krsim::Fault;
using krsim::FaultKind;

// Uses one sample table whose values all differ, so a field sent or read back in the place of
// another shows up in the comparison.
class DebugTable : public SimTest {
protected:
    // Every field different, negative ones and a float among them.
    static debug_information Sample()
    {
        debug_information t;
        // Fills the ten integers by position, which relies on their lying side by side from
        // BitMemType on. Field i becomes 1000 * i + 7, negative for odd i: 7, -1007, 2007, -3007.
        int32_t* fields = &t.BitMemType;
        for (int i = 0; i < 10; ++i)
            fields[i] = (i % 2 ? -1 : 1) * (1000 * i + 7);
        // 3.25 has an exact binary form, so the comparisons after the round trip can ask for
        // equality.
        t.FloatVal = 3.25f;
        t.StepCount = 3;
        for (int i = 0; i < 16; ++i)
            t.Steps[i] = 100 * (i + 1);
        return t;
    }
};

// The twenty-eight are ten integers, the float, the step count and sixteen steps.
TEST_F(DebugTable, AllTwentyEightFieldsRoundTrip)
{
    debug_information table = Sample();
    ASSERT_EQ(krWriteDebugInfo(Root(), DI(), &table), 0);
    // Taken before the read below, which becomes the last request in its turn: 16 writes the
    // table, 15 reads it.
    kr::DocPtr request = LastRequest();
    EXPECT_EQ(U32(request.get(), "COMM_COMMAND"), 16u);
    // All sixteen steps go, whatever the count says.
    ASSERT_EQ(docGetFieldCount(request.get(), "S_DEBUG_STEPBUF"), 16);
    EXPECT_EQ(static_cast<const int32_t*>(docGetField(request.get(), "S_DEBUG_STEPBUF"))[15], 1600);
    const krsim::SimDebugTable held = sim.DebugTable();
    EXPECT_EQ(held.Fields[1], -1007);
    EXPECT_EQ(held.FloatValue, 3.25f);

    debug_information back;
    ASSERT_EQ(krReadDebugInfo(Root(), DI(), &back), 0);
    EXPECT_EQ(back, table);
    EXPECT_EQ(U32(LastRequest().get(), "COMM_COMMAND"), 15u);
}

TEST_F(DebugTable, AStepCountBeyondTheTableIsKeptWithinIt)
{
    // Steps has sixteen places, so a count of 20 comes back as 16 and -5 as 0. A loop up to
    // StepCount then stays inside the array.
    for (const auto& [held, read] : std::vector<std::pair<int32_t, int32_t>>{{20, 16}, {-5, 0}, {16, 16}, {0, 0}}) {
        krsim::SimDebugTable table;
        table.StepCount = held;
        sim.SetDebugTable(table);
        debug_information back;
        ASSERT_EQ(krReadDebugInfo(Root(), DI(), &back), 0);
        EXPECT_EQ(back.StepCount, read) << held;
    }
}

TEST_F(DebugTable, ARunningControllerDoesNotTakeTheTable)
{
    sim.SetRunMode(1);
    debug_information table = Sample();
    // -2 sets a running controller apart from a failed exchange, which gives -1 in the next test.
    EXPECT_EQ(krWriteDebugInfo(Root(), DI(), &table), -2);
    EXPECT_EQ(sim.DebugTable().Fields[1], 0);
}

TEST_F(DebugTable, AFailedReadLeavesTheTableAsItWas)
{
    const Fault faults[] = {{FaultKind::Refuse, 6}, {FaultKind::Silence, 0}, {FaultKind::BadHeader, 0}};
    for (const Fault& fault : faults) {
        krtest::FakeClock clock;
        Watch(clock);
        sim.InjectFault(fault, 5);
        debug_information table = Sample();
        EXPECT_EQ(krReadDebugInfo(Root(), DI(), &table), -1);
        // Compared with a freshly built sample, as the read was handed the table itself and could
        // have changed part of it before failing.
        EXPECT_EQ(table, Sample());
        EXPECT_EQ(krWriteDebugInfo(Root(), DI(), &table), -1);
        sim.ClearFaults();
    }
    EXPECT_EQ(krReadDebugInfo(nullptr, DI(), nullptr), -1);
}

} // namespace

} // namespace sim_debug_table_test
