#include "StopRequests.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>

#include "UiThread.h"

namespace kr {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the signal handler touches: a flag and a socket whose read end turns
// readable at the first request and stays so, since nobody reads it. Every
// wait and event loop sees it at once, whichever thread the signal was
// delivered to.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets the flag");
int g_writeEnd = -1;
std::atomic<int> g_readEnd{-1};

std::mutex g_endMutex;
std::function<void()> g_end; // under g_endMutex
// Set once the end runs: the waits inside it no longer look for requests.
std::atomic<bool> g_ending{false};

void OnStopSignal(int)
{
    const int savedErrno = errno;
    g_requested.store(true);
    char byte = 1;
    // Never blocks the handler: when the socket is full, it is readable.
    (void)!::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

// The descriptor a wait watches: none once the end runs, so that a wait in
// the end does not come back at once, again and again.
int WatchedDescriptor() { return g_ending.load() ? -1 : g_readEnd.load(); }

[[noreturn]] void WaitForTheEnd()
{
    for (;;)
        ::pause();
}

} // namespace

bool TakeStopRequests(std::function<void()> end)
{
    {
        std::lock_guard<std::mutex> lock(g_endMutex);
        g_end = std::move(end);
    }
    if (g_readEnd.load() >= 0)
        return true;
    int pipe[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipe) != 0)
        return false;
    // The handler is installed only once the socket is there.
    g_writeEnd = pipe[1];
    g_readEnd = pipe[0];
    struct sigaction action { };
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kStopSignals)
        ::sigaction(s, &action, nullptr);
    return true;
}

int StopRequestDescriptor() { return g_readEnd.load(); }

bool StopRequested() { return g_requested.load(); }

void HonourStopRequest()
{
    if (!g_requested.load())
        return;
    // The windows belong to the user-interface thread, and so does the end:
    // every wait and event loop of that thread takes the request itself.
    if (!IsUiThread())
        WaitForTheEnd();
    if (g_ending.exchange(true))
        return;
    std::function<void()> end;
    {
        std::lock_guard<std::mutex> lock(g_endMutex);
        end = g_end;
    }
    if (end)
        end();
    // An end that came back would leave threads waiting for it for ever.
    ::_exit(0);
}

int WaitWatchingStopRequests(int fd, short events, DWORD ms)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(ms);
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {WatchedDescriptor(), POLLIN, 0}};
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        const int r = ::poll(p, 2, static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX)));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return r;
        }
        if (p[0].revents != 0)
            return 1;
        if (p[1].revents != 0) {
            HonourStopRequest();
            continue;
        }
        if (r == 0)
            return 0;
    }
}

DWORD StopSlice(DWORD ms)
{
    HonourStopRequest();
    return g_readEnd.load() >= 0 ? std::min(ms, kStopSliceMs) : ms;
}

} // namespace kr
