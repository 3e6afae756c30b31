#pragma once
#include <cstdint>

#include "../PlatformExport.h"
#include "../WaitCursor.h"

namespace kr {

// The wait cursor as the application's override cursor. Only the thread the
// application runs on changes it: Qt's cursor belongs to that thread, and
// the waits of workers are ignored. However deep the waits nest, they put
// one cursor over whatever another part of the program set before, and take
// only that one away again.
//
// A wait that shows once noticed cannot count on a timer: the thread that
// would run it is the one blocked. Its time is kept on the clock from the
// outermost Begin, and the waiting thread's StillWaiting shows it when due.
class KRPLATFORM_API CQtWaitCursor : public IWaitCursorService {
public:
    CQtWaitCursor() = default;
    // A wait still shown (the service goes before the wait ends) is taken away.
    ~CQtWaitCursor() override;
    CQtWaitCursor(const CQtWaitCursor&) = delete;
    CQtWaitCursor& operator=(const CQtWaitCursor&) = delete;
    void Begin(WaitShow show) override;
    void End() override;
    DWORD StillWaiting() override;
    void Restart() override;

private:
    void Show();

    // Touched on the application's thread only.
    int m_depth = 0;
    bool m_shown = false;
    // When the waits not shown yet began, on the clock.
    std::uint64_t m_since = 0;
};

} // namespace kr
