/*
 * Shows a running transfer's percentage and holds the dialog open until the transfer ends. The
 * dialog registers itself as the transfer's watcher; progress calls move the bar, and the end call
 * drops the wait cursor and closes with OK. Both ways of closing, done() and the close event, ask
 * the transfer itself whether it still runs, so no separate flag can go stale. The two derived
 * dialogs differ only in their caption and text ids.
 */
#include "DownloadDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "MessageBox.h"

namespace {

constexpr UINT IDS_DOWNLOAD_CAPTION = 4333;
constexpr UINT IDS_DOWNLOAD_TEXT = 4336;
constexpr UINT IDS_FIRMWARE_CAPTION = 4337;
constexpr UINT IDS_FIRMWARE_TEXT = 4338;

} // namespace

CTransferProgressDialog::CTransferProgressDialog(CTransfer& transfer, UINT caption, UINT text, QWidget* parent)
        : QDialog(parent), m_transfer(transfer)
{
    setWindowTitle(kr::EditorText(caption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    m_pText = new QLabel(kr::EditorText(text), this);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, 100);
    // The transfer may already be under way, so the bar starts at its present percentage and not
    // at 0.
    m_pProgress->setValue(m_transfer.GetPercent());
    m_pProgress->setMinimumWidth(360);
    layout->addWidget(m_pText);
    layout->addWidget(m_pProgress);
    setModal(true);
    // Comes after the widgets are built, because a progress call uses m_pProgress. With no
    // transfer running there is no wait cursor and no watching, and the dialog can be closed at
    // once.
    if (m_transfer.IsRunning()) {
        m_wait.emplace();
        m_transfer.SetWatcher(this);
    }
}

// The transfer must outlive the dialog: it is used here, and it must not keep a pointer to a
// destroyed watcher.
CTransferProgressDialog::~CTransferProgressDialog() { m_transfer.SetWatcher(nullptr); }

void CTransferProgressDialog::OnTransferProgress(int percent) { m_pProgress->setValue(percent); }

void CTransferProgressDialog::OnTransferEnd(int)
{
    m_wait.reset();
    // Goes through the busy check in done(), so the transfer has to report that it no longer runs
    // before it makes this call; otherwise the dialog would stay open.
    done(IDOK);
}

void CTransferProgressDialog::done(int result)
{
    // Enter, Escape and the buttons end nothing while the transfer runs.
    if (IsBusy())
        return;
    QDialog::done(result);
}

void CTransferProgressDialog::closeEvent(QCloseEvent* event)
{
    // The close box arrives as an event, and ignoring it keeps the window open.
    if (IsBusy())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

CDownloadDialog::CDownloadDialog(CTransfer& transfer, QWidget* parent)
        : CTransferProgressDialog(transfer, IDS_DOWNLOAD_CAPTION, IDS_DOWNLOAD_TEXT, parent)
{ }

CDownloadFirewareDialog::CDownloadFirewareDialog(CTransfer& transfer, QWidget* parent)
        : CTransferProgressDialog(transfer, IDS_FIRMWARE_CAPTION, IDS_FIRMWARE_TEXT, parent)
{ }
