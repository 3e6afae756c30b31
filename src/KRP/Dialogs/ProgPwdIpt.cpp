#include "ProgPwdIpt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Common.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/Password/ProgramPassword.h"
#include "KRP/App/AppResource.h"
#include "MessageBox.h"
#include "qt/QtText.h"

CProgPwdIpt::CProgPwdIpt(const CString& expectedDigest, QWidget* parent) : QDialog(parent), m_Expected(expectedDigest)
{
    setWindowTitle(kr::ToQString(LoadResString(IDS_PROGRAM_PASSWORD_CAPTION)));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pPassword = new QLineEdit(this);
    m_pPassword->setObjectName(QString::number(IDC_PASSWORD));
    m_pPassword->setEchoMode(QLineEdit::Password);
    kr::LimitGbkBytes(m_pPassword, kr::kPasswordInputMaxLength);
    form->addRow(kr::ToQString(LoadResString(IDS_PROGRAM_PASSWORD_LABEL)), m_pPassword);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

BOOL CProgPwdIpt::OnInitDialog()
{
    m_pPassword->setFocus();
    return FALSE;
}

void CProgPwdIpt::OnOK()
{
    if (kr::PasswordDigestText(kr::FromQString(m_pPassword->text())) == m_Expected) {
        accept();
        return;
    }
    AfxMessageBox(IDS_PROGRAM_PASSWORD_WRONG, MB_ICONSTOP);
    m_pPassword->setFocus();
}
