#pragma once
#include <functional>
#include <memory>

#include "Interface/Progress.h"
#include "KREditor/KREditorExport.h"

// Progress of a transfer that runs on a worker thread, delivered to the
// user-interface thread through the platform's posting: the worker reports
// from its own thread, the receiver runs on the user-interface thread. A
// receiver that is gone (disconnected on the user-interface thread) gets
// nothing of what was still on its way.
class KREDITOR_API CUiThreadProgress : public CProgressSink {
public:
    explicit CUiThreadProgress(std::function<void(int)> receiver);
    ~CUiThreadProgress() override;
    CUiThreadProgress(const CUiThreadProgress&) = delete;
    CUiThreadProgress& operator=(const CUiThreadProgress&) = delete;

    // Any thread.
    void SetProgress(int percent) override;
    // Runs the work on the user-interface thread, unless disconnected by then.
    void Post(std::function<void()> work);
    // User-interface thread only.
    void Disconnect();

private:
    struct Link {
        std::function<void(int)> receiver;
        bool connected = true; // read and written on the user-interface thread only
    };
    std::shared_ptr<Link> m_link;
};
