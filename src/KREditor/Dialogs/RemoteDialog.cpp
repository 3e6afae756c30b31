/*
 * Shows the state of the controller and sends it run, stop or reset commands. InvokeRemoteDlg
 * frames the whole session: it attaches the coupler, has OnInitDialog open the device if needed,
 * runs the modal loop and afterwards undoes what was set up. While the dialog is open a timer
 * reads the state again and again, and a failed read ends the dialog. The command methods use
 * m_pCoupler and m_pCustomDLL without testing them, so they rely on InvokeRemoteDlg having checked
 * both.
 */
#include "RemoteDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Online/OnlineInternal.h"
#include "KREditor/Online/OnlineTextIds.h"
#include "Logger.h"
#include "qt/QtModal.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_RemoteDialog";
// Messages of the editor object's tables.
constexpr UINT kNotSupported = 1682;

// The order is shared with m_pRadios and with the texts in the constructor. Radio and
// CheckedChoice translate between id and button by this index, so all three must change together.
constexpr int kChoices[4] = {CRemoteDialog::IDC_RUN, CRemoteDialog::IDC_STOP, CRemoteDialog::IDC_PAUSE,
                             CRemoteDialog::IDC_RESET};

} // namespace

CRemoteDialog::CRemoteDialog(CKRMXView* view, QWidget* parent) : QDialog(parent), m_pView(view)
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(remote::IDS_CAPTION));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    m_pState = new QLabel(this);
    m_pState->setObjectName(QString::number(IDC_STATE));
    m_pState->setAlignment(Qt::AlignCenter);
    m_pState->setFrameShape(QFrame::Panel);
    m_pState->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_pState);
    auto* group = new QGroupBox(kr::EditorText(remote::IDS_GROUP), this);
    auto* column = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(this);
    const UINT texts[4] = {remote::IDS_RUN, remote::IDS_STOP, remote::IDS_PAUSE, remote::IDS_RESET};
    for (int i = 0; i < 4; ++i) {
        m_pRadios[i] = new QRadioButton(kr::EditorText(texts[i]), group);
        m_pRadios[i]->setObjectName(QString::number(kChoices[i]));
        buttons->addButton(m_pRadios[i], kChoices[i]);
        column->addWidget(m_pRadios[i]);
    }
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    m_pExecute = new QPushButton(kr::EditorText(remote::IDS_EXECUTE), this);
    m_pExecute->setObjectName(QString::number(IDC_EXECUTE));
    auto* close = new QPushButton(kr::EditorText(remote::IDS_CLOSE), this);
    row->addWidget(m_pExecute);
    row->addWidget(close);
    layout->addLayout(row);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kRefreshMs);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(kTimerId); });
    connect(m_pExecute, &QPushButton::clicked, this, [this] { OnCmdExecute(); });
    connect(close, &QPushButton::clicked, this, [this] { CloseDialog(); });
}

CRemoteDialog::~CRemoteDialog() = default;

void CRemoteDialog::Attach(CTCoupler* coupler)
{
    m_pCoupler = coupler;
    m_pCustomDLL = coupler ? coupler->GetCustomDLL() : nullptr;
}

int CRemoteDialog::InvokeRemoteDlg(CTCoupler* coupler)
{
    KR_TRACE(kTag);
    Attach(coupler);
    // Nothing has been registered or opened at this point, so there is nothing to undo.
    if (!m_pCoupler || !m_pCustomDLL)
        return QDialog::Rejected;
    // Registered before OnInitDialog and cleared on every path after it, so the coupler is not
    // left with a pointer to a dialog that has gone.
    m_pCoupler->SetOpenDialog(this);
    int result = QDialog::Rejected;
    if (OnInitDialog())
        result = kr::RunModal(*this);
    m_pCoupler->SetOpenDialog(nullptr);
    // Closes only a connection that this run opened. One that was already valid beforehand leaves
    // m_DeviceOpened at 0 and stays open.
    if (m_DeviceOpened == 1)
        m_pCustomDLL->DeviceClose(m_pCoupler);
    m_DeviceOpened = 0;
    return result;
}

BOOL CRemoteDialog::OnInitDialog()
{
    KR_TRACE(kTag);
    // A reset while this view monitors would pull the program from under it.
    Radio(IDC_RESET)->setEnabled(!(m_pView && m_pView->GetViewMode() == 1));
    Choose(IDC_RUN);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A valid connection is used as it is. Only otherwise is the device opened, and a failure
    // there ends the dialog before the timer has started.
    if (!m_pCustomDLL->IsValid(m_pCoupler)) {
        const int result = m_pCustomDLL->DeviceOpen(m_pCoupler);
        if (result != 0) {
            kr::online::ShowMessage(static_cast<UINT>(m_pCoupler->GetCommOpenError(result)), MB_ICONSTOP, true);
            End();
            return FALSE;
        }
        m_DeviceOpened = 1;
    }
    m_pTimer->start();
    // The first read fills the state label at once instead of after the first timer interval. If
    // it fails, FALSE keeps the modal loop from starting, and InvokeRemoteDlg still closes a
    // device opened above.
    if (!UpdatePlcStatus()) {
        ShowFailure(m_pCoupler->GetCommOpenError(-1));
        return FALSE;
    }
    return TRUE;
}

int CRemoteDialog::UpdatePlcStatus()
{
    using namespace kr::dialogs::ids;

    short mode = 0;
    if (m_pCustomDLL->GetStatus(m_pCoupler, kr::online::Settings(), &mode) != 0) {
        // Stopping here, before a caller shows its message, keeps further timeouts from arriving
        // while the message box runs its own event loop.
        m_pTimer->stop();
        m_pExecute->setEnabled(false);
        return 0;
    }
    // Any mode other than 1 and 3 is shown as stopped, so 0 and 2 give the same text.
    const UINT text = mode == 1 ? remote::IDS_STATE_RUN : mode == 3 ? remote::IDS_STATE_PAUSE : remote::IDS_STATE_STOP;
    m_pState->setText(kr::EditorText(text));
    return 1;
}

void CRemoteDialog::OnTimer(UINT)
{
    if (!UpdatePlcStatus())
        ShowFailure(kr::online::kCommFailed);
}

void CRemoteDialog::OnCmdExecute()
{
    using namespace kr::dialogs::ids;

    KR_TRACE(kTag);
    // The second button is the default, so pressing Enter by habit does not send a command.
    if (kr::online::ShowMessage(remote::kAskExecute, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, false) == IDNO)
        return;
    int result = 0;
    switch (CheckedChoice()) {
    case IDC_RUN:
        // Comes before the change to run. Its result is not looked at, so only ChangePlcStatus
        // decides which message follows.
        m_pCoupler->ChangeStepBreak(m_pView, -2);
        result = m_pCoupler->ChangePlcStatus(1);
        break;
    case IDC_STOP: result = m_pCoupler->ChangePlcStatus(0); break;
    case IDC_RESET: result = m_pCustomDLL->Reset(m_pCoupler, kr::online::Settings()); break;
    case IDC_PAUSE: kr::online::ShowMessage(kNotSupported, MB_ICONSTOP, false); return;
    default:
        // Nothing chosen: nothing is sent.
        return;
    }
    // After success the label is refreshed at once, without waiting for the timer. The result -3
    // has a message of its own. A failed command leaves the dialog open.
    if (result == 0)
        UpdatePlcStatus();
    else if (result == -3)
        kr::online::ShowMessage(remote::kRefused, MB_ICONSTOP, false);
    else
        kr::online::ShowMessage(kr::online::kCommFailed, MB_ICONSTOP, true);
}

void CRemoteDialog::CloseDialog()
{
    m_pTimer->stop();
    End();
}

void CRemoteDialog::End()
{
    m_Ended = true;
    // Closing is not a choice, so this ends with Rejected even after commands were carried out.
    done(QDialog::Rejected);
}

void CRemoteDialog::ShowFailure(int id)
{
    kr::online::ShowMessage(static_cast<UINT>(id), MB_ICONSTOP, true);
    m_pTimer->stop();
    End();
}

int CRemoteDialog::CheckedChoice() const
{
    for (int i = 0; i < 4; ++i)
        if (m_pRadios[i]->isChecked())
            return kChoices[i];
    return 0;
}

// Selects the button of the given id, or clears all four when the id is not in kChoices.
// CheckedChoice then returns 0.
void CRemoteDialog::Choose(int id)
{
    if (QRadioButton* r = Radio(id)) {
        r->setChecked(true);
        return;
    }
    // None: the group lets go of its checked button.
    for (QRadioButton* r : m_pRadios) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for the moment and then restored.
        if (r->group())
            r->group()->setExclusive(false);
        r->setChecked(false);
        if (r->group())
            r->group()->setExclusive(true);
    }
}

// Gives null for an unknown id. OnInitDialog may use the result unchecked because IDC_RESET is in
// kChoices.
QRadioButton* CRemoteDialog::Radio(int id) const
{
    for (int i = 0; i < 4; ++i)
        if (kChoices[i] == id)
            return m_pRadios[i];
    return nullptr;
}

bool CRemoteDialog::IsRefreshing() const { return m_pTimer->isActive(); }

void kr::RunRemoteDialog(CTCoupler* coupler, CKRMXView* view)
{
    CRemoteDialog dialog(view);
    // The result is dropped, as this entry has nothing to report.
    dialog.InvokeRemoteDlg(coupler);
}
