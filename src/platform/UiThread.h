#pragma once
#include <functional>

#include "Types.h"

// Posting work to the UI thread (in place of posted window messages) and
// window timers. The program installs Qt implementations; tests and the
// headless default queue the work and run it when asked.
namespace kr {

class KRPLATFORM_API IUiDispatcher {
public:
    virtual ~IUiDispatcher() = default;
    virtual void Post(std::function<void()> work) = 0;
};

class KRPLATFORM_API ITimerService {
public:
    virtual ~ITimerService() = default;
    // (owner, id) names a timer; setting it again restarts it.
    virtual void SetTimer(const void* owner, UINT id, UINT intervalMs, std::function<void()> tick) = 0;
    virtual void KillTimer(const void* owner, UINT id) = 0;
};

KRPLATFORM_API IUiDispatcher& GetUiDispatcher();
KRPLATFORM_API IUiDispatcher* SetUiDispatcher(IUiDispatcher* dispatcher);
KRPLATFORM_API ITimerService& GetTimerService();
KRPLATFORM_API ITimerService* SetTimerService(ITimerService* service);

// Runs the work posted to the built-in queue; returns how many ran.
KRPLATFORM_API int RunPostedWork();

// The thread that runs the user interface. A message box asked for on any
// other thread is shown on it: the request is posted there and the asking
// thread waits for the answer, so a worker never draws a window. Without a
// user-interface thread (headless runs) every thread shows its own.
KRPLATFORM_API void SetUiThread();
KRPLATFORM_API void ClearUiThread();
// True on the user-interface thread, and on every thread while none is set.
KRPLATFORM_API bool IsUiThread();

// The built-in timer service fires only when told: tests drive it.
KRPLATFORM_API bool FireTimer(const void* owner, UINT id);
KRPLATFORM_API bool IsTimerSet(const void* owner, UINT id);

} // namespace kr
