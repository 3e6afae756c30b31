#pragma once
#include <cstdint>
#include <ctime>

#include "Types.h"

// Time and waiting go through one replaceable clock, so that time-outs and
// polling can be tested without waiting in real time. The program's own
// clock ends each of its waits at a request to end the program and takes it
// (StopRequests.h).
namespace kr {

class KRPLATFORM_API IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual std::uint64_t TickCount() = 0;
    virtual void Sleep(DWORD ms) = 0;
    // Wall-clock time (seconds since the epoch).
    virtual std::time_t Now() = 0;
    // Waits until the descriptor is ready for the poll() events or ms
    // milliseconds have passed on this clock, so that I/O time-outs follow
    // the clock like every other wait. Answers as poll() does: above 0 ready,
    // 0 time-out, below 0 error. This one waits in real time and nothing
    // else (a test's clock waits on a peer with it).
    virtual int WaitForDescriptor(int fd, short events, DWORD ms);
};

KRPLATFORM_API IClock& GetClock();
KRPLATFORM_API IClock* SetClock(IClock* clock);

} // namespace kr

KRPLATFORM_API DWORD GetTickCount();
KRPLATFORM_API void Sleep(DWORD ms);
