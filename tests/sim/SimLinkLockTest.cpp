// One exchange at a time: a request from another thread waits until a
// transfer holding the link is done, so the two never interleave.
#include <atomic>
#include <chrono>
#include <thread>

#include "Ports.h"
#include "SimFixture.h"

namespace sim_link_lock_test {

namespace {

using LinkLock = SimTest;

DWORD TypeOf(const CByteArray& payload) { return payload.IsEmpty() ? 0 : payload[0]; }

TEST_F(LinkLock, AMonitorTickWaitsForATransferToEnd)
{
    std::atomic<bool> holding{false};
    std::atomic<bool> tickDone{false};
    std::thread transfer([&] {
        CLinkLock lock;
        ASSERT_TRUE(lock.Held());
        holding = true;
        // Three exchanges of one sequence, with pauses between them.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(GoOneStep(Root(), DI()), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        EXPECT_FALSE(tickDone);
    });
    while (!holding)
        std::this_thread::yield();
    CWordArray values;
    EXPECT_EQ(OperandRead(Root(), DI(), "D0", 1, &values), 0);
    tickDone = true;
    transfer.join();

    std::vector<DWORD> types;
    for (const CByteArray& r : sim.Requests())
        types.push_back(TypeOf(r));
    EXPECT_EQ(types, (std::vector<DWORD>{23, 23, 23, 19}));
}

TEST_F(LinkLock, ARequestThatFailsAfterItsSendBeganFreesTheLink)
{
    // The connection is refused after the exchange has begun.
    int port = sim.Port();
    UseTcp(krtest::UnusedPort());
    EXPECT_EQ(GoOneStep(Root(), DI()), -1);
    UseTcp(port);
    // Another thread gets the link: it was not left held.
    std::thread other([&] { EXPECT_EQ(GoOneStep(Root(), DI()), 0); });
    other.join();
    EXPECT_EQ(sim.Steps(), 1);
}

} // namespace

} // namespace sim_link_lock_test
