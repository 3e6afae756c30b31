#pragma once
#include "Types.h"

// The sign that the program is busy and its windows take no input: the wait
// cursor over all of them. The running program installs the Qt
// implementation (qt/QtWaitCursor.h); the default shows nothing, so headless
// runs never touch a window.
namespace kr {

class KRPLATFORM_API IWaitCursorService {
public:
    virtual ~IWaitCursorService() = default;
    // Waits nest: the cursor shows from the first Begin to the End of the
    // last. Any thread may call; only a wait of the user-interface thread
    // shows, since a worker that waits leaves the windows free. An End
    // without its Begin changes nothing.
    virtual void Begin() = 0;
    virtual void End() = 0;
};

KRPLATFORM_API IWaitCursorService& GetWaitCursorService();
// Installs a service (nullptr: the default again); returns the previous one.
KRPLATFORM_API IWaitCursorService* SetWaitCursorService(IWaitCursorService* service);

// The wait cursor for the life of the object, so that it goes however the
// wait ends: a result, a time-out or an exception.
class CWaitCursor {
public:
    CWaitCursor() : m_service(GetWaitCursorService()) { m_service.Begin(); }
    ~CWaitCursor() { m_service.End(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    // The End goes to the service that had the Begin.
    IWaitCursorService& m_service;
};

} // namespace kr
