#include "UploadDialog.h"

#include <QApplication>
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
#include "Interface/KRMXApp.h"
#include "Interface/UploadData.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Online/Upload.h"
#include "Logger.h"
#include "MessageBox.h"
#include "qt/QtText.h"

namespace {

constexpr const char* kTag = "EDR_UploadDialog";
constexpr UINT IDS_CAPTION = 4339;
constexpr UINT IDS_NAME = 4340;
constexpr UINT IDS_FOLDER = 4341;
constexpr UINT IDS_BROWSE = 4342;
constexpr UINT IDS_PICK_FOLDER = 4343;
// Results of KrUploadDlg besides the transfer's.
constexpr int kCancelled = 10;
constexpr int kOtherEnd = -1;

CKRMXApp* App() { return static_cast<CKRMXApp*>(AfxGetApp()); }

} // namespace

CUploadDialog::CUploadDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kr::EditorText(IDS_CAPTION));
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
}

CUploadDialog::~CUploadDialog() { m_pWorker.reset(); }

void CUploadDialog::Prepare(CLdrRoot* coupler, void* upload)
{
    m_pCoupler = dynamic_cast<CTCoupler*>(coupler);
    m_pData = static_cast<UploadData*>(upload);
    if (m_pData) {
        m_pName->setText(kr::ToQString(m_pData->ProjName));
        m_pFolder->setText(kr::ToQString(m_pData->UploadFolder));
    }
}

int CUploadDialog::ResultCode(int dialogResult) const
{
    if (dialogResult == QDialog::Accepted)
        return m_Result;
    return dialogResult == QDialog::Rejected ? kCancelled : kOtherEnd;
}

int CUploadDialog::KrUploadDlg(CLdrRoot* coupler, void* upload)
{
    KR_TRACE(kTag);
    Prepare(coupler, upload);
    return ResultCode(exec());
}

void CUploadDialog::OnOK()
{
    KR_TRACE(kTag);
    if (m_Busy)
        return;
    const CString name = kr::FromQString(m_pName->text());
    const CString folder = kr::FromQString(m_pFolder->text());
    if (kr::UploadPathCheck(folder, name) != 0)
        return;
    if (m_pData) {
        m_pData->ProjName = name;
        m_pData->UploadFolder = folder;
    }
    m_pName->setEnabled(false);
    m_pFolder->setEnabled(false);
    m_pBrowse->setEnabled(false);
    m_pOk->setEnabled(false);
    m_pCancel->setEnabled(false);
    m_pProgress->setValue(0);
    m_Busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pWorker =
        std::make_unique<CTransferThread>([this](int percent) { m_pProgress->setValue(std::clamp(percent, 0, 100)); },
                                          [this](int result) { OnTransferDone(result); });
    CTCoupler* coupler = m_pCoupler;
    UploadData* record = m_pData;
    m_pWorker->Start(
        [coupler, record](CProgressSink* progress) { return kr::UploadTransfer(coupler, record, progress); });
}

void CUploadDialog::OnTransferDone(int result)
{
    m_pWorker->Wait();
    QApplication::restoreOverrideCursor();
    m_Busy = false;
    m_Result = result;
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
    return picked.IsEmpty() ? current : picked;
}

void CUploadDialog::done(int result)
{
    if (m_Busy)
        return;
    QDialog::done(result);
}

void CUploadDialog::closeEvent(QCloseEvent* event)
{
    if (m_Busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

int KrUploadProgram(void* data)
{
    CDllResourceGuard resources;
    KR_TRACE(kTag);
    CKRMXApp* app = App();
    if (!app || !app->m_pCoupler)
        return -1;
    CUploadDialog dialog;
    return dialog.KrUploadDlg(app->m_pCoupler, data);
}
