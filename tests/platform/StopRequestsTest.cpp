// A request to end the program, taken where the program waits: in a wait of
// its own clock, and in an event loop. The test program starts itself again
// in a role that takes the requests and waits; the request is a real signal.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Clock.h"
#include "qt/QtStopRequests.h"
#include "RoleProcess.h"
#include "StopRequests.h"

namespace stop_requests_test {

namespace {

using namespace std::chrono_literals;

// A signal sent to the role, and how long until it said that its end ran
// (the byte it sent then, -1 when none came within the limit).
struct Taken {
    int byte = -1;
    std::chrono::steady_clock::duration after{};
};

Taken SignalAndWait(krtest::RoleProcess& role, int signal, std::chrono::seconds limit)
{
    const auto sent = std::chrono::steady_clock::now();
    Taken taken;
    if (!role.Signal(signal))
        return taken;
    taken.byte = role.Receive(limit);
    taken.after = std::chrono::steady_clock::now() - sent;
    return taken;
}

// The program's clock: each of its waits ends at a request, whichever
// descriptor it watches, and takes it.
enum class ClockWait {
    Sleep,
    SilentDescriptor
};

class StopInClockWaits : public ::testing::TestWithParam<ClockWait> { };

TEST_P(StopInClockWaits, TheWaitEndsAtTheRequestAndTakesIt)
{
    if (krtest::ProcessRole() == "clock") {
        ASSERT_TRUE(kr::TakeStopRequests([] {
            // A wait inside the end just waits: the request it is taking
            // leaves the descriptor readable, and must not wake it again and
            // again.
            timespec before{}, after{};
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
            kr::GetClock().Sleep(200);
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
            const double busy = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) / 1e9;
            krtest::SendToStarter(busy < 0.05 ? 'e' : 's');
            ::_exit(0);
        }));
        // A peer that never says anything.
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        krtest::SendToStarter('r');
        if (GetParam() == ClockWait::Sleep)
            kr::GetClock().Sleep(20000);
        else
            kr::GetClock().WaitForDescriptor(pair[0], POLLIN, 20000);
        // The wait ran out: the request was not taken.
        ::_exit(3);
    }
    krtest::RoleProcess role("clock");
    ASSERT_TRUE(role.Started());
    ASSERT_EQ(role.Receive(), 'r');
    std::this_thread::sleep_for(200ms);
    const Taken taken = SignalAndWait(role, SIGTERM, 5s);
    EXPECT_EQ(taken.byte, 'e') << "the end's wait spun";
    EXPECT_LT(taken.after, 1s);
    EXPECT_EQ(role.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, StopInClockWaits, ::testing::Values(ClockWait::Sleep, ClockWait::SilentDescriptor),
                         [](const ::testing::TestParamInfo<ClockWait>& each) {
                             return std::string(each.param == ClockWait::Sleep ? "Sleep" : "SilentDescriptor");
                         });

// Event loops watch for the first request; the end that it starts may run
// an event loop of its own (a window that goes, a file dialog's answer) and
// must not be woken again and again by the request it is already taking.
TEST(StopInEventLoops, AnEndThatRunsAnEventLoopWaitsInItQuietly)
{
    if (krtest::ProcessRole() == "loop") {
        static int argc = 1;
        static char name[] = "krtest";
        static char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        ASSERT_TRUE(kr::TakeStopRequestsInEventLoops([] {
            int wakes = 0;
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                             [&wakes] { ++wakes; });
            QEventLoop loop;
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
            loop.exec();
            // Idle, the loop blocks a few times in half a second; woken by
            // a descriptor that stays readable, thousands of times.
            krtest::SendToStarter(wakes < 100 ? 'q' : 's');
            ::_exit(0);
        }));
        krtest::SendToStarter('r');
        QApplication::exec();
        ::_exit(3);
    }
    krtest::RoleProcess role("loop");
    ASSERT_TRUE(role.Started());
    ASSERT_EQ(role.Receive(), 'r');
    const Taken taken = SignalAndWait(role, SIGHUP, 10s);
    EXPECT_EQ(taken.byte, 'q') << "the end's event loop spun";
    EXPECT_EQ(role.Wait(), 0);
}

} // namespace

} // namespace stop_requests_test
