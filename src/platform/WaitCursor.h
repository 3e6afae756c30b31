#pragma once
#include "Types.h"

// The sign that the program is busy and its windows take no input: the wait
// cursor over all of them. The running program installs the Qt
// implementation (qt/QtWaitCursor.h); the default shows nothing, so headless
// runs never touch a window.
namespace kr {

// How long the window's thread may wait before a person notices that the
// window does not respond. A wait that ends sooner leaves the pointer alone:
// a cursor that comes and goes with every short exchange only flickers.
inline constexpr DWORD kNoticeableWaitMs = 300;

// What StillWaiting answers when no wait of the thread is left to show.
inline constexpr DWORD kNoWaitDue = 0xFFFFFFFF;

// When a wait shows.
enum class WaitShow {
    // At once: a task the program knows to be long (a transfer's progress
    // window, a whole tree unfolded).
    AtOnce,
    // Once it has lasted kNoticeableWaitMs on the clock: a wait that mostly
    // ends sooner (an exchange with the controller). The waiting thread lets
    // it show by calling StillWaiting while it waits (the waits below).
    IfNoticed,
};

class KRPLATFORM_API IWaitCursorService {
public:
    virtual ~IWaitCursorService() = default;
    // Waits nest: the cursor shows once one of them shows, and stays until
    // the End of the last. Any thread may call; only a wait of the
    // user-interface thread shows, since a worker that waits leaves the
    // windows free. An End without its Begin changes nothing.
    virtual void Begin(WaitShow show) = 0;
    virtual void End() = 0;
    // The calling thread goes on waiting: a wait of its whose time has come
    // shows now. Answers how long the thread may block before another one
    // comes due (at least 1), kNoWaitDue when none will.
    virtual DWORD StillWaiting() = 0;
    // The waiting thread has taken input meanwhile (a box was answered): a
    // wait not shown yet counts its time again from now.
    virtual void Restart() { }
};

KRPLATFORM_API IWaitCursorService& GetWaitCursorService();
// Installs a service (nullptr: the default again); returns the previous one.
KRPLATFORM_API IWaitCursorService* SetWaitCursorService(IWaitCursorService* service);

// The clock's waits (IClock::WaitForDescriptor, IClock::Sleep), cut where a
// wait of the calling thread comes due so that it shows then. The whole wait
// and its answer are the clock's own: a time-out stays the time-out it was.
KRPLATFORM_API int WaitForDescriptorShowingWait(int fd, short events, DWORD ms);
KRPLATFORM_API void SleepShowingWait(DWORD ms);

// The wait cursor for the life of the object, so that it goes however the
// wait ends: a result, a time-out or an exception.
class CWaitCursor {
public:
    explicit CWaitCursor(WaitShow show = WaitShow::AtOnce) : m_service(GetWaitCursorService())
    {
        m_service.Begin(show);
    }
    ~CWaitCursor() { m_service.End(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    // The End goes to the service that had the Begin.
    IWaitCursorService& m_service;
};

} // namespace kr
