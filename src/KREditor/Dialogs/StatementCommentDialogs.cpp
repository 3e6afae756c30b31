#include "StatementCommentDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "DialogText.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Commands/CommandDialogs.h"
#include "KREditor/Md5/Md5.h"
#include "MessageBox.h"
#include "ProgPwdDialogs.h"
#include "ProjConvertDlg.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

namespace {

constexpr UINT kWrongPassword = 59549;

} // namespace

CInputLabelComment::CInputLabelComment(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("标号注释"));
    m_label = new QLabel(this);
    m_edit = new QLineEdit(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QFormLayout(this);
    layout->addRow(QString::fromUtf8("标号："), m_label);
    layout->addRow(QString::fromUtf8("注释："), m_edit);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInputLabelComment::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textEdited, this, [this] { kr::dialogs::LimitGbkBytes(m_edit, m_entry.Limit()); });
}

bool CInputLabelComment::Prepare(CKRMXView* view)
{
    if (!m_entry.Prepare(view))
        return false;
    OnInitDialog();
    return true;
}

void CInputLabelComment::InvokeLabelCommentDlg(CKRMXView* view)
{
    if (Prepare(view))
        kr::RunModal(*this);
}

BOOL CInputLabelComment::OnInitDialog()
{
    m_label->setText(kr::ToQString(m_entry.m_strLabel));
    m_edit->setText(kr::ToQString(m_entry.m_strComment));
    m_edit->selectAll();
    return TRUE;
}

void CInputLabelComment::OnOK()
{
    if (m_entry.OnOK(kr::FromQString(m_edit->text())))
        accept();
    else
        m_edit->setFocus();
}

CInlineCommentDlg::CInlineCommentDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("行间注释"));
    m_step = new QLabel(this);
    m_edit = new QPlainTextEdit(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* remove = buttons->addButton(QString::fromUtf8("删除"), QDialogButtonBox::ResetRole);
    remove->setObjectName("delete");
    auto* layout = new QFormLayout(this);
    layout->addRow(QString::fromUtf8("步号："), m_step);
    layout->addRow(QString::fromUtf8("注释："), m_edit);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInlineCommentDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &CInlineCommentDlg::OnCmdDelete);
}

bool CInlineCommentDlg::Prepare(CKRMXView* view)
{
    if (!m_entry.Prepare(view))
        return false;
    OnInitDialog();
    return true;
}

void CInlineCommentDlg::EditInlineComment(CKRMXView* view)
{
    if (!Prepare(view))
        return;
    kr::RunModal(*this);
    Finish();
}

BOOL CInlineCommentDlg::OnInitDialog()
{
    m_step->setText(kr::ToQString(m_entry.m_strStep));
    CString shown = m_entry.m_strComment;
    shown.Replace("\r\n", "\n");
    m_edit->setPlainText(kr::ToQString(shown));
    return TRUE;
}

CString CInlineCommentDlg::Text() const
{
    CString text = kr::FromQString(m_edit->toPlainText());
    text.Replace("\n", "\r\n");
    return text;
}

void CInlineCommentDlg::OnOK()
{
    if (m_entry.Check(Text()))
        done(IDOK);
    else
        m_edit->setFocus();
}

void CInlineCommentDlg::OnCmdDelete()
{
    if (m_entry.ConfirmDelete())
        done(CInlineCommentEntry::kDelete);
}

void CInlineCommentDlg::Finish()
{
    const int code = result() == IDOK || result() == CInlineCommentEntry::kDelete ? result() : IDCANCEL;
    m_entry.Finish(code, Text());
}

namespace {

// The dispatcher's dialogs, installed as the library loads.
class CQtCommandDialogs : public kr::edit::ICommandDialogs {
public:
    CQtCommandDialogs()
    {
        // Dialogs installed before the library loaded stay in force.
        if (kr::edit::ICommandDialogs* previous = kr::edit::SetCommandDialogs(this))
            kr::edit::SetCommandDialogs(previous);
    }
    ~CQtCommandDialogs() override
    {
        if (kr::edit::GetCommandDialogs() == this)
            kr::edit::SetCommandDialogs(nullptr);
    }
    CQtCommandDialogs(const CQtCommandDialogs&) = delete;
    CQtCommandDialogs& operator=(const CQtCommandDialogs&) = delete;

    int RunProgramPassword(CKRMXDoc* doc) override { return qApp ? InvokeProgramPassword(doc) : 0; }

    bool AskProgramPassword(CKRMXDoc* doc) override
    {
        if (!qApp || !doc)
            return false;
        bool ok = false;
        const QString typed = QInputDialog::getText(QApplication::activeWindow(), QString::fromUtf8("程序密码"),
                                                    QString::fromUtf8("密码："), QLineEdit::Password, QString(), &ok);
        if (!ok)
            return false;
        if (MD5DigestText(kr::FromQString(typed)) == doc->GetPwdMd5()) {
            doc->SetPwdPass(1);
            return true;
        }
        CDllResourceGuard resources;
        AfxMessageBox(kWrongPassword, MB_ICONERROR);
        return false;
    }

    void RunLabelComment(CKRMXView* view) override
    {
        if (!qApp)
            return;
        CInputLabelComment dialog(QApplication::activeWindow());
        dialog.InvokeLabelCommentDlg(view);
    }

    void RunInlineComment(CKRMXView* view) override
    {
        if (!qApp)
            return;
        CInlineCommentDlg dialog(QApplication::activeWindow());
        dialog.EditInlineComment(view);
    }

    int RunProjConvert(int model, int& chosen) override
    {
        chosen = model;
        if (!qApp)
            return IDCANCEL;
        CProjConvertDlg dialog(model, QApplication::activeWindow());
        const int result = dialog.DoModal();
        if (result == IDOK)
            chosen = dialog.GetModel();
        return result;
    }
};

CQtCommandDialogs g_commandDialogs;

} // namespace
