#include "DownloadDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Online/OnlineTransfers.h"
#include "Logger.h"
#include "MessageBox.h"
#include "qt/QtModal.h"

namespace {

constexpr const char* kTag = "EDR_DownloadDialog";
constexpr UINT IDS_DOWNLOAD_CAPTION = 4333;
constexpr UINT IDS_DOWNLOAD_TEXT = 4336;
constexpr UINT IDS_FIRMWARE_CAPTION = 4337;
constexpr UINT IDS_FIRMWARE_TEXT = 4338;

CKRMXApp* App() { return static_cast<CKRMXApp*>(AfxGetApp()); }

} // namespace

// ---- the progress dialog -------------------------------------------------------

CTransferProgressDialog::CTransferProgressDialog(QWidget* parent, UINT caption, UINT text) : QDialog(parent)
{
    setWindowTitle(kr::EditorText(caption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    m_pText = new QLabel(kr::EditorText(text), this);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setMinimumWidth(360);
    layout->addWidget(m_pText);
    layout->addWidget(m_pProgress);
    setModal(true);
}

CTransferProgressDialog::~CTransferProgressDialog()
{
    m_pWorker.reset();
    if (m_WaitCursor)
        QApplication::restoreOverrideCursor();
}

void CTransferProgressDialog::StartWorker(std::function<int(CProgressSink*)> work)
{
    // Busy before the thread exists: nothing can end the dialog in between.
    m_Busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_WaitCursor = true;
    m_pWorker = std::make_unique<CTransferThread>([this](int percent) { OnProgress(percent); },
                                                  [this](int result) { OnWorkerDone(result); });
    m_pWorker->Start(std::move(work));
}

void CTransferProgressDialog::OnProgress(int percent) { m_pProgress->setValue(std::clamp(percent, 0, 100)); }

void CTransferProgressDialog::OnWorkerDone(int result)
{
    m_pWorker->Wait();
    m_Result = result;
    m_Busy = false;
    if (m_WaitCursor) {
        QApplication::restoreOverrideCursor();
        m_WaitCursor = false;
    }
    done(IDOK);
}

void CTransferProgressDialog::done(int result)
{
    // Enter, Escape and the buttons end nothing while the worker is busy.
    if (m_Busy)
        return;
    QDialog::done(result);
}

void CTransferProgressDialog::closeEvent(QCloseEvent* event)
{
    if (m_Busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// ---- program download ----------------------------------------------------------

CDownloadDialog::CDownloadDialog(QWidget* parent)
        : CTransferProgressDialog(parent, IDS_DOWNLOAD_CAPTION, IDS_DOWNLOAD_TEXT)
{ }

void CDownloadDialog::SetTarget(CKRMXView* view, CKRMXDoc* doc)
{
    m_pView = view;
    m_pDoc = doc;
    m_pCoupler = doc ? doc->GetCoupler() : nullptr;
}

int CDownloadDialog::InvokeDownloadDlg(CKRMXView* view, CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    if (!view || !doc)
        return -1;
    CDllResourceGuard resources;
    CDownloadDialog dialog;
    dialog.SetTarget(view, doc);
    dialog.OnInitDialog();
    const int result = kr::RunModal(dialog);
    dialog.AfterDownload();
    return result;
}

BOOL CDownloadDialog::OnInitDialog()
{
    KR_TRACE(kTag);
    GetProgress()->setValue(0);
    // The whole program is what goes out: the view shows it again.
    if (m_pCoupler && m_pView) {
        m_pCoupler->DrawSearchOrder(m_pView, 0);
        m_pView->Invalidate();
    }
    kr::DownloadBlock block{m_pCoupler, m_pDoc, m_pView, nullptr};
    StartWorker([block](CProgressSink* progress) mutable {
        block.Progress = progress;
        return kr::StartDownload(&block);
    });
    return TRUE;
}

int CDownloadDialog::AfterDownload()
{
    if (IsBusy() || GetResult() != 0)
        return 1;
    return kr::RestartAfterDownload(m_pCoupler, App());
}

// ---- firmware download -----------------------------------------------------------

CDownloadFirewareDialog::CDownloadFirewareDialog(QWidget* parent)
        : CTransferProgressDialog(parent, IDS_FIRMWARE_CAPTION, IDS_FIRMWARE_TEXT)
{ }

int CDownloadFirewareDialog::InvokeDownloadDlg()
{
    KR_TRACE(kTag);
    CDllResourceGuard resources;
    CDownloadFirewareDialog dialog;
    dialog.OnInitDialog();
    const int result = kr::RunModal(dialog);
    dialog.AfterDownload(result);
    return result;
}

BOOL CDownloadFirewareDialog::OnInitDialog()
{
    KR_TRACE(kTag);
    CKRMXApp* app = App();
    m_pCoupler = app ? app->m_pCoupler : nullptr;
    GetProgress()->setValue(0);
    kr::FirmwareBlock block{m_pCoupler, nullptr};
    StartWorker([block](CProgressSink* progress) mutable {
        block.Progress = progress;
        return kr::StartFirewareDownload(&block);
    });
    return TRUE;
}

void CDownloadFirewareDialog::AfterDownload(int dialogResult)
{
    if (dialogResult == IDOK && !IsBusy() && GetFailed() == 0)
        MessageBox(nullptr, kr::EditorString(kr::IDS_FIRMWARE_DONE), "QVD", MB_ICONWARNING);
}
