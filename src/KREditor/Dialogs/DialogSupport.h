#pragma once
#include <QString>

#include <functional>
#include <memory>

#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Online/UiProgress.h"

class QLineEdit;
class QThread;
class QWidget;

namespace kr {

// A text of the editor's string table for the screen.
QString EditorText(UINT id);
// Keeps the text of the edit within a number of GBK bytes, the unit of every
// length of the system: a character that would pass the limit is not taken.
KREDITOR_API void LimitGbkBytes(QLineEdit* edit, int bytes);
// Where the tests and the user look at what a dialog shows.
KREDITOR_API bool SaveScreenshot(QWidget* widget, const CString& path);

} // namespace kr

// One transfer on a thread of its own. The work reports its progress from
// that thread; the progress and the end reach the owner on the
// user-interface thread. The thread has finished its work when the end is
// delivered; it is waited for when the object goes.
class KREDITOR_API CTransferThread {
public:
    CTransferThread(std::function<void(int)> onProgress, std::function<void(int)> onDone);
    ~CTransferThread();
    CTransferThread(const CTransferThread&) = delete;
    CTransferThread& operator=(const CTransferThread&) = delete;

    void Start(std::function<int(CProgressSink*)> work);
    void Wait();

private:
    CUiThreadProgress m_progress;
    std::function<void(int)> m_onDone;
    std::unique_ptr<QThread> m_thread;
};
