#pragma once
#include <QDialog>

#include <optional>

#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Online/Transfer.h"
#include "WaitCursor.h"

class QLabel;
class QProgressBar;

// The progress of a transfer that the online logic started: the bar
// follows the transfer's percentages, and the dialog cannot be closed
// (Enter, Escape, the close box) while the transfer runs; its end closes
// the dialog with OK. The dialog only watches: it neither starts the
// transfer nor waits for it.
class KREDITOR_API CTransferProgressDialog : public QDialog, private ITransferWatcher {
    Q_OBJECT
public:
    CTransferProgressDialog(CTransfer& transfer, UINT caption, UINT text, QWidget* parent = nullptr);
    ~CTransferProgressDialog() override;

    bool IsBusy() const { return m_transfer.IsRunning(); }
    // The transfer's result, once it has ended.
    int GetResult() const { return m_transfer.GetResult(); }
    QProgressBar* GetProgress() const { return m_pProgress; }
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnTransferProgress(int percent) override;
    void OnTransferEnd(int result) override;

    CTransfer& m_transfer;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pText = nullptr;
    // While the transfer runs.
    std::optional<kr::CWaitCursor> m_wait;
};

// The program download's progress.
class KREDITOR_API CDownloadDialog : public CTransferProgressDialog {
    Q_OBJECT
public:
    explicit CDownloadDialog(CTransfer& transfer, QWidget* parent = nullptr);
};

// The firmware download's progress.
class KREDITOR_API CDownloadFirewareDialog : public CTransferProgressDialog {
    Q_OBJECT
public:
    explicit CDownloadFirewareDialog(CTransfer& transfer, QWidget* parent = nullptr);
};
