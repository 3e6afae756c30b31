#pragma once
#include "../PlatformExport.h"
#include "../WaitCursor.h"

namespace kr {

// The wait cursor as the application's override cursor. Only the thread the
// application runs on changes it: Qt's cursor belongs to that thread, and
// the waits of workers are ignored. However deep the waits nest, they put
// one cursor over whatever another part of the program set before, and take
// only that one away again.
class KRPLATFORM_API CQtWaitCursor : public IWaitCursorService {
public:
    CQtWaitCursor() = default;
    // A wait still shown (the service goes before the wait ends) is taken away.
    ~CQtWaitCursor() override;
    CQtWaitCursor(const CQtWaitCursor&) = delete;
    CQtWaitCursor& operator=(const CQtWaitCursor&) = delete;
    void Begin() override;
    void End() override;

private:
    int m_depth = 0; // touched on the application's thread only
};

} // namespace kr
