// Waiting on a descriptor through the clock.
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Clock.h"
#include "FakeClock.h"

namespace clock_wait_test {

TEST(ClockWait, ReadyDescriptorAnswersAtOnceAndAQuietOnePassesTheWholeWaitOnTheClock)
{
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    EXPECT_EQ(kr::GetClock().WaitForDescriptor(p[0], POLLIN, 0), 0);
    ASSERT_EQ(::write(p[1], "x", 1), 1);
    EXPECT_EQ(kr::GetClock().WaitForDescriptor(p[0], POLLIN, 1000), 1);

    char c;
    // Draining the one byte makes the descriptor quiet again; otherwise the long wait would answer
    // 1 at once.
    ASSERT_EQ(::read(p[0], &c, 1), 1);
    // While this object lives kr::GetClock() runs on it, so the wait moves its ticks on by 60000
    // without real time passing.
    krtest::FakeClock clock;
    std::uint64_t before = clock.TickCount();
    EXPECT_EQ(kr::GetClock().WaitForDescriptor(p[0], POLLIN, 60000), 0);
    EXPECT_EQ(clock.TickCount() - before, 60000u);
    ::close(p[0]);
    ::close(p[1]);
}

} // namespace clock_wait_test
