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

// The built-in timer service fires only when told: tests drive it.
KRPLATFORM_API bool FireTimer(const void* owner, UINT id);
KRPLATFORM_API bool IsTimerSet(const void* owner, UINT id);

} // namespace kr
