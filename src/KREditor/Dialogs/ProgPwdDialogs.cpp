/*
 * Lets the user set or change the password of a program document. InvokeProgramPassword picks the
 * dialog by whether the document already has a digest, and both dialogs share the helpers that
 * build the fields, show refusals and store the result. On OK the entries go through a check whose
 * PasswordRefusal result is handed to Take, which either shows the message and leaves the dialog
 * open or writes the new digest to the document and lets the dialog close.
 */
#include "ProgPwdDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Md5/Md5.h"
#include "KREditor/Password/ProgramPassword.h"
#include "Logger.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

namespace {

constexpr const char* kTag = "EDR_ProgPwd";
constexpr UINT IDS_SET_CAPTION = 1595;
constexpr UINT IDS_MODI_CAPTION = 1596;
constexpr UINT IDS_NEW = 1597;
constexpr UINT IDS_REPEAT = 1598;
constexpr UINT IDS_CURRENT = 1599;

CKRMXDoc* ActiveDocument()
{
    auto* app = GetKRMXApp();
    // Gives null without an application, without an active document or when that document is of
    // another type. The dialogs accept this and then do nothing on OK.
    return app ? dynamic_cast<CKRMXDoc*>(app->GetActiveDocument()) : nullptr;
}

QLineEdit* PasswordEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setEchoMode(QLineEdit::Password);
    // The limit counts GBK bytes, not characters: a Chinese character takes two bytes, so fewer of
    // them fit than Latin letters.
    kr::LimitGbkBytes(edit, kr::kPasswordMaxLength);
    return edit;
}

// The dialog's password edits, one labelled row each, over OK and Cancel.
template <class Dialog> void Lay(Dialog* dialog, UINT caption, std::initializer_list<std::pair<UINT, QLineEdit*>> rows)
{
    dialog->setWindowTitle(kr::EditorText(caption));
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;
    for (const auto& [label, edit] : rows)
        form->addRow(kr::EditorText(label), edit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    // The button leads to the dialog's OnOK and not straight to accept, so refused entries can
    // keep the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [dialog] { dialog->OnCancel(); });
}

// Refused entries: the message, and the focus where the user must correct.
bool Refused(const kr::PasswordRefusal& refusal, QWidget* focus)
{
    // Taken means the entries passed, so there is nothing to show. Note the sense of the result:
    // true stands for a refusal.
    if (refusal.Taken())
        return false;
    AfxMessageBox(refusal.Message, MB_ICONSTOP);
    if (focus)
        focus->setFocus();
    return true;
}

// Only the digest text is kept, and the password counts as entered; a
// refusal is shown and nothing changes.
template <class Dialog>
bool Take(Dialog* dialog, CKRMXDoc* doc, const CString& password, const kr::PasswordRefusal& refusal)
{
    // GetEdit returns null for an id it does not know, and Refused then leaves the focus where it
    // is.
    if (Refused(refusal, dialog->GetEdit(refusal.Focus)))
        return false;
    // The digest and the pass mark are set together, before the caller accepts the dialog.
    doc->SetPwdMd5(MD5DigestText(password));
    doc->SetPwdPass(1);
    return true;
}

} // namespace

CProgPwdSet::CProgPwdSet(QWidget* parent, CKRMXDoc* doc) : QDialog(parent), m_pDoc(doc ? doc : ActiveDocument())
{
    m_pNew = PasswordEdit(this, kr::IDC_PWD_SET_NEW);
    m_pRepeat = PasswordEdit(this, kr::IDC_PWD_SET_REPEAT);
    Lay(this, IDS_SET_CAPTION, {{IDS_NEW, m_pNew}, {IDS_REPEAT, m_pRepeat}});
}

QLineEdit* CProgPwdSet::GetEdit(int id) const
{
    return id == kr::IDC_PWD_SET_NEW ? m_pNew : id == kr::IDC_PWD_SET_REPEAT ? m_pRepeat : nullptr;
}

BOOL CProgPwdSet::OnInitDialog()
{
    m_pNew->setFocus();
    // By the MFC convention FALSE says that the focus has already been set here.
    return FALSE;
}

void CProgPwdSet::OnOK()
{
    KR_TRACE(kTag);
    CDllResourceGuard resources;
    // Without a document there is nowhere to store a digest, so OK has no effect and the dialog
    // stays open.
    if (!m_pDoc)
        return;
    const CString password = kr::FieldText(m_pNew);
    if (Take(this, m_pDoc, password, kr::CheckPasswordSet(password, kr::FieldText(m_pRepeat))))
        accept();
}

CProgPwdModi::CProgPwdModi(QWidget* parent, CKRMXDoc* doc) : QDialog(parent), m_pDoc(doc ? doc : ActiveDocument())
{
    m_pCurrent = PasswordEdit(this, kr::IDC_PWD_MODI_CURRENT);
    m_pNew = PasswordEdit(this, kr::IDC_PWD_MODI_NEW);
    m_pRepeat = PasswordEdit(this, kr::IDC_PWD_MODI_REPEAT);
    Lay(this, IDS_MODI_CAPTION, {{IDS_CURRENT, m_pCurrent}, {IDS_NEW, m_pNew}, {IDS_REPEAT, m_pRepeat}});
}

QLineEdit* CProgPwdModi::GetEdit(int id) const
{
    switch (id) {
    case kr::IDC_PWD_MODI_CURRENT: return m_pCurrent;
    case kr::IDC_PWD_MODI_NEW: return m_pNew;
    case kr::IDC_PWD_MODI_REPEAT: return m_pRepeat;
    default: return nullptr;
    }
}

BOOL CProgPwdModi::OnInitDialog()
{
    m_pCurrent->setFocus();
    return FALSE;
}

void CProgPwdModi::OnOK()
{
    KR_TRACE(kTag);
    CDllResourceGuard resources;
    if (!m_pDoc)
        return;
    const CString password = kr::FieldText(m_pNew);
    // The check runs while the arguments are evaluated, so it still sees the old digest. Take
    // replaces that digest only afterwards.
    if (Take(this, m_pDoc, password,
             kr::CheckPasswordChange(m_pDoc->GetPwdMd5(), kr::FieldText(m_pCurrent), password,
                                     kr::FieldText(m_pRepeat))))
        accept();
}

int InvokeProgramPassword(CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    if (!doc)
        return 0;
    CDllResourceGuard resources;
    // An empty digest text is what marks a program without a password.
    if (doc->GetPwdMd5().IsEmpty()) {
        CProgPwdSet dialog(nullptr, doc);
        dialog.OnInitDialog();
        return kr::RunModal(dialog) == QDialog::Accepted ? 1 : 0;
    }
    CProgPwdModi dialog(nullptr, doc);
    dialog.OnInitDialog();
    return kr::RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}
