#pragma once
#include <QDialog>

#include <memory>

#include "CString.h"
#include "DialogSupport.h"

class QLabel;
class QProgressBar;
class CKRMXDoc;
class CKRMXView;
class CTCoupler;

// The progress of a transfer to the controller that runs on a worker thread:
// the bar follows the worker's percentages, and the dialog cannot be closed
// (Enter, Escape, the close box) while the worker is busy; the worker's end
// closes it with OK.
class KREDITOR_API CTransferProgressDialog : public QDialog {
    Q_OBJECT
public:
    CTransferProgressDialog(QWidget* parent, UINT caption, UINT text);
    ~CTransferProgressDialog() override;

    bool IsBusy() const { return m_Busy; }
    // The worker's result, once it has ended.
    int GetResult() const { return m_Result; }
    QProgressBar* GetProgress() const { return m_pProgress; }
    void done(int result) override;

protected:
    // Starts the worker; the dialog counts as busy before it starts.
    void StartWorker(std::function<int(CProgressSink*)> work);
    void closeEvent(QCloseEvent* event) override;

private:
    void OnProgress(int percent);
    void OnWorkerDone(int result);

    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pText = nullptr;
    bool m_Busy = false;
    bool m_WaitCursor = false;
    int m_Result = -1;
    std::unique_ptr<CTransferThread> m_pWorker;
};

// The program download: its worker runs the editor object's download of the
// package; after it, on the user-interface thread and with the link free,
// the user is asked whether to restart the controller.
class KREDITOR_API CDownloadDialog : public CTransferProgressDialog {
    Q_OBJECT
public:
    explicit CDownloadDialog(QWidget* parent = nullptr);

    // -1 without view or document; else the dialog's end (1, OK, when the
    // worker ended it).
    static int InvokeDownloadDlg(CKRMXView* view, CKRMXDoc* doc);

    void SetTarget(CKRMXView* view, CKRMXDoc* doc);
    BOOL OnInitDialog();
    // After the dialog ended: the restart question when the download went
    // through (RestartAfterDownload's result), 1 otherwise.
    int AfterDownload();

private:
    CKRMXView* m_pView = nullptr;
    CKRMXDoc* m_pDoc = nullptr;
    CTCoupler* m_pCoupler = nullptr;
};

// The firmware download; its success is told after the dialog has gone.
class KREDITOR_API CDownloadFirewareDialog : public CTransferProgressDialog {
    Q_OBJECT
public:
    explicit CDownloadFirewareDialog(QWidget* parent = nullptr);

    static int InvokeDownloadDlg();

    BOOL OnInitDialog();
    // After the dialog ended: message 4088 when the firmware went through.
    void AfterDownload(int dialogResult);
    int GetFailed() const { return GetResult() != 0 ? 1 : 0; }

private:
    CTCoupler* m_pCoupler = nullptr;
};
