/*
 * Shows a modal dialog that edits the constant scan time of the open project through a
 * CScanTimeForm. InvokeParameterSetting attaches the project's parameters, and OnInitDialog must
 * then run before the dialog opens, because it loads the form from them and fills the widgets. OK
 * takes the opposite path: the widgets go into the form and Commit decides whether the dialog may
 * close.
 */
#include "ParameterDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Model/EditorObject.h"
#include "Logger.h"
#include "MessageBox.h"
#include "ModuleInfo.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace {
constexpr const char* kTag = "PLI_ParameterDialog";
} // namespace

CParameterDialog::CParameterDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("参数设置"));
    auto* layout = new QVBoxLayout(this);
    m_pCheck = new QCheckBox(QString::fromUtf8("固定扫描时间"), this);
    layout->addWidget(m_pCheck);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8("时间(&T)"), this);
    m_pTime = new QLineEdit(this);
    m_pTime->setMaxLength(CScanTimeForm::kTextLimit);
    label->setBuddy(m_pTime);
    row->addWidget(label);
    row->addWidget(m_pTime);
    row->addWidget(new QLabel("ms", this));
    row->addWidget(new QLabel(QString::fromUtf8("(0.2～2000ms)"), this));
    layout->addLayout(row);
    QDialogButtonBox* buttons = kr::CreateDialogButtons(this);
    layout->addWidget(buttons);
    // OK runs through OnOK instead of straight to accept(), so that refused input can keep the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
}

int CParameterDialog::InvokeParameterSetting(CKRMXView* view)
{
    KR_TRACE(kTag);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    CEditorObject* coupler = doc ? AsEditorObject(doc->GetCoupler()) : nullptr;
    if (!coupler)
        return 2;
    CKRMXApp* app = GetKRMXApp();
    // The pointer is null when there is no application object, and the form is then loaded with
    // null.
    Attach(app ? app->GetProjectParams() : nullptr);
    coupler->DrawSearchOrder(view, 0);
    view->Invalidate(TRUE);
    OnInitDialog();
    return kr::RunModal(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

BOOL CParameterDialog::OnInitDialog()
{
    m_Form.Load(m_pParams);
    m_pCheck->setChecked(m_Form.m_Check);
    m_pTime->setText(kr::ToQString(m_Form.m_Text));
    return TRUE;
}

void CParameterDialog::OnOK()
{
    KR_TRACE(kTag);
    m_Form.m_Check = m_pCheck->isChecked();
    m_Form.m_Text = kr::FromQString(m_pTime->text());
    // Commit returns 0 when the input was taken, otherwise the id of the message to show. The
    // guard is held while AfxMessageBox looks that id up.
    if (const UINT refused = m_Form.Commit()) {
        kr::CResourceModuleGuard guard(kr::ModuleName());
        AfxMessageBox(refused, MB_OK | MB_ICONSTOP);
        m_pTime->setFocus();
        return;
    }
    accept();
}
