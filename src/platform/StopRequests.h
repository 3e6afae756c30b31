#pragma once
#include <functional>

#include "Types.h"

// Requests to end the program from outside: a kill (SIGTERM), Ctrl+C in the
// terminal (SIGINT), the end of the session (SIGHUP). A request is taken
// within moments whatever the program waits for: every blocking wait of the
// program watches for one. The clock's waits (Clock.h) do so by themselves;
// a wait that cannot watch a descriptor blocks in slices (StopSlice) and
// looks between them; an event loop watches StopRequestDescriptor.
namespace kr {

// From now on the three signals are requests and `end` is what a request
// does. It runs once, on the user-interface thread, and ends the process: it
// must not return. The signal handler only notes the request. False when the
// requests cannot be noted; the signals then keep their own action. Called
// again, it only changes what a request does.
KRPLATFORM_API bool TakeStopRequests(std::function<void()> end);

// Readable from the first request on, for an event loop to watch; -1 while
// no requests are taken.
KRPLATFORM_API int StopRequestDescriptor();

// Whether a request has come.
KRPLATFORM_API bool StopRequested();

// Takes a request that has come; returns at once when none has. On the
// user-interface thread (on any thread while none is set) it runs what a
// request does and does not return. Any other thread stops there for good:
// it touches no window and goes no further with what it was doing, as a cut
// cable would leave it, while the user-interface thread takes the request
// in its own waits and event loops (a wait for another thread's work
// included). Returns also on the user-interface thread once the end is
// running there, so that a wait inside the end itself just waits.
KRPLATFORM_API void HonourStopRequest();

// The program's one blocking wait: poll() for the descriptor's events (fd
// -1: none, the wait is a sleep) for at most ms milliseconds, which ends at
// a request and takes it. Answers as poll() for the one descriptor: above 0
// ready, 0 time-out, below 0 error.
KRPLATFORM_API int WaitWatchingStopRequests(int fd, short events, DWORD ms);

// How long a wait that cannot watch the descriptor (a HID read, a lock, a
// library's transfer) may block before it looks for a request again.
inline constexpr DWORD kStopSliceMs = 100;

// Such a wait's next slice: a request that came is taken first; then at most
// ms, and never more than kStopSliceMs while requests are taken (the whole
// of ms while none are: nothing would be looked for).
KRPLATFORM_API DWORD StopSlice(DWORD ms);

} // namespace kr
