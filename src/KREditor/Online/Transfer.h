#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "KREditor/KREditorExport.h"
#include "UiProgress.h"

// What a window watching a transfer is told, on the user-interface thread.
class KREDITOR_API ITransferWatcher {
public:
    virtual ~ITransferWatcher() = default;
    virtual void OnTransferProgress(int percent) = 0;
    virtual void OnTransferEnd(int result) = 0;
};

// One transfer to or from the controller on a thread of its own (program,
// firmware download, upload). The online logic makes it, starts it, lets a
// window watch it and waits for its end; the work reports its percentages
// to a progress sink from its thread, and the progress and the end reach
// the watcher on the user-interface thread. The work shows no window of its
// own: the message boxes it asks for are shown on the user-interface thread.
class KREDITOR_API CTransfer {
public:
    using Work = std::function<int(CProgressSink*)>;

    explicit CTransfer(Work work);
    // Waits for the work when it still runs.
    ~CTransfer();
    CTransfer(const CTransfer&) = delete;
    CTransfer& operator=(const CTransfer&) = delete;

    // User-interface thread, all of them.
    void Start();
    // From the start until its end has reached the user-interface thread.
    bool IsRunning() const { return m_started && !m_ended; }
    bool HasEnded() const { return m_ended; }
    // The work's result, once it has ended.
    int GetResult() const { return m_result; }
    // The last percentage that reached the user-interface thread.
    int GetPercent() const { return m_percent; }
    // The window that watches it (null: none). A watcher set after the end
    // is not told again.
    void SetWatcher(ITransferWatcher* watcher) { m_watcher = watcher; }
    // Waits for the end and answers the result (-1 when it never started).
    // The posted work of the built-in queue runs meanwhile, so a question
    // the work asks without a window is still answered.
    int Finish();

private:
    void OnProgress(int percent);
    void Ended(int result);

    Work m_work;
    CUiThreadProgress m_progress;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_workDone = false; // under m_mutex
    int m_workResult = -1;   // under m_mutex
    bool m_started = false;
    bool m_ended = false;
    int m_result = -1;
    int m_percent = 0;
    ITransferWatcher* m_watcher = nullptr;
};
