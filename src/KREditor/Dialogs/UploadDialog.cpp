/*
 * Collects a name and folder, starts an upload through the run object and follows it to its end.
 * OnOK hands the fields to the run, takes the transfer from it, locks the controls and registers
 * the dialog as watcher; progress and end then arrive through the watcher callbacks. m_pTransfer
 * marks that a transfer was started, and while it runs both done() and closeEvent() refuse to end
 * the dialog.
 */
#include "UploadDialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogService.h"
#include "DialogSupport.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Online/Upload.h"
#include "Logger.h"
#include "MessageBox.h"
#include "qt/QtText.h"

namespace {

constexpr const char* kTag = "EDR_UploadDialog";
constexpr UINT IDS_UPLOAD_CAPTION = 4339;
constexpr UINT IDS_NAME = 4340;
constexpr UINT IDS_FOLDER = 4341;
constexpr UINT IDS_BROWSE = 4342;
constexpr UINT IDS_PICK_FOLDER = 4343;

} // namespace

CUploadDialog::CUploadDialog(CUploadRun& run, QWidget* parent) : QDialog(parent), m_run(run)
{
    setWindowTitle(kr::EditorText(IDS_UPLOAD_CAPTION));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pName = new QLineEdit(this);
    m_pFolder = new QLineEdit(this);
    m_pFolder->setMinimumWidth(320);
    m_pBrowse = new QPushButton(kr::EditorText(IDS_BROWSE), this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pFolder);
    folderRow->addWidget(m_pBrowse);
    form->addRow(kr::EditorText(IDS_NAME), m_pName);
    // The folder's edit shares its row with the browse button: its label
    // names it as the one its shortcut reaches.
    auto* folderLabel = new QLabel(kr::EditorText(IDS_FOLDER), this);
    folderLabel->setBuddy(m_pFolder);
    form->addRow(folderLabel, folderRow);
    layout->addLayout(form);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    layout->addWidget(m_pProgress);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    m_pCancel = buttons->button(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnPathSelect(); });
    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
    // The fields are read from the run once, here, so the run must hold its name and folder before
    // the dialog is built.
    m_pName->setText(kr::ToQString(m_run.GetName()));
    m_pFolder->setText(kr::ToQString(m_run.GetFolder()));
}

CUploadDialog::~CUploadDialog()
{
    // Detaches the watcher so that the transfer can't call into a destroyed dialog.
    if (m_pTransfer)
        m_pTransfer->SetWatcher(nullptr);
}

int CUploadDialog::UiResult(int dialogResult)
{
    if (dialogResult == QDialog::Accepted)
        return IDOK;
    return dialogResult == QDialog::Rejected ? IDCANCEL : -1;
}

bool CUploadDialog::IsBusy() const { return m_pTransfer && m_pTransfer->IsRunning(); }

void CUploadDialog::OnOK()
{
    KR_TRACE(kTag);
    // The pointer is never reset, so one dialog starts at most one transfer.
    if (m_pTransfer)
        return;
    // If the run refuses the entries, the controls stay enabled and the user can correct them.
    if (!m_run.Accept(kr::FromQString(m_pName->text()), kr::FromQString(m_pFolder->text())))
        return;
    m_pTransfer = m_run.GetTransfer();
    m_pName->setEnabled(false);
    m_pFolder->setEnabled(false);
    m_pBrowse->setEnabled(false);
    m_pOk->setEnabled(false);
    m_pCancel->setEnabled(false);
    m_pProgress->setValue(m_pTransfer->GetPercent());
    // A transfer that is already over is finished here directly, without a wait cursor or a
    // watcher.
    if (m_pTransfer->HasEnded()) {
        OnTransferEnd(m_pTransfer->GetResult());
        return;
    }
    m_wait.emplace();
    m_pTransfer->SetWatcher(this);
}

void CUploadDialog::OnTransferProgress(int percent) { m_pProgress->setValue(percent); }

void CUploadDialog::OnTransferEnd(int result)
{
    // The wait cursor goes first, before the dialog closes. The bar is filled whatever the result,
    // and done() takes effect just when the transfer no longer counts as running.
    m_wait.reset();
    // A failed transfer keeps Cancel disabled; the dialog closes either way.
    if (result == 0)
        m_pCancel->setEnabled(true);
    m_pProgress->setValue(100);
    done(QDialog::Accepted);
}

void CUploadDialog::OnPathSelect() { m_pFolder->setText(kr::ToQString(GetDir())); }

CString CUploadDialog::GetDir()
{
    const CString current = kr::FromQString(m_pFolder->text());
    CString picked = kr::GetDialogService()->PickFolder(kr::EditorString(IDS_PICK_FOLDER), current);
    // An empty pick keeps the present folder, so cancelling the picker doesn't wipe the field.
    return picked.IsEmpty() ? current : picked;
}

void CUploadDialog::done(int result)
{
    // accept() and reject() both pass through done(), so this one test also stops Escape during a
    // transfer.
    if (IsBusy())
        return;
    QDialog::done(result);
}

void CUploadDialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open when the close box is used during a transfer.
    if (IsBusy())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
