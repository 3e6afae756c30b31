/*
 * Checks a typed password by comparing its MD5 digest text with the digest handed to the
 * constructor, and accepts the dialog only on a match.
 */
#include "ProgPwdIpt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "Common.h"
#include "KREditor/Md5/Md5.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

CProgPwdIpt::CProgPwdIpt(const CString& digest, QWidget* parent) : QDialog(parent), m_Digest(digest)
{
    setWindowTitle(kr::ToQString(LoadResString(IDS_PASSWORD_TITLE)));
    auto* layout = new QFormLayout(this);
    m_wndPassword = new QLineEdit(this);
    m_wndPassword->setObjectName("password");
    m_wndPassword->setEchoMode(QLineEdit::Password);
    m_wndPassword->setMaxLength(kMaxPassword);
    layout->addRow(QString::fromUtf8("密码："), m_wndPassword);
    auto* buttons = kr::CreateDialogButtons(this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    OnInitDialog();
}

void CProgPwdIpt::OnInitDialog() { m_wndPassword->setFocus(); }

void CProgPwdIpt::OnOK()
{
    // Digests are compared as text, so the constructor's digest must have the form MD5DigestText
    // produces. An empty entry is digested and compared like any other.
    if (MD5DigestText(kr::FromQString(m_wndPassword->text())) == m_Digest) {
        accept();
        return;
    }
    // The edit is left as it is, so the user can correct the entry and press OK again.
    AfxMessageBox(IDS_PASSWORD_WRONG, MB_ICONERROR);
}
