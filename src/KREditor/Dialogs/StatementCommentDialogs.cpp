/*
 * Edits two kinds of ladder comment in modal dialogs: that of a statement's label and the inline
 * comment of a block. In both, Prepare lets the entry object look at the view and fills the
 * fields, and a refusal means that nothing is shown. The label dialog stores through its entry's
 * OnOK while still open, whereas the inline dialog just checks there and leaves the outcome to
 * Finish after the modal loop.
 */
#include "StatementCommentDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "DialogText.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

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
    // textEdited fires for typing but not for setText, so a preset comment isn't cut on opening.
    // The limit is read at each edit because the entry is prepared after construction.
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
    // The entry may refuse the text; the dialog then stays open with the entry intact.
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
    // The reset role raises neither accepted nor rejected, so this button needs its own connection
    // and result code.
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
    // Finish runs after a cancel too, so the entry is told about each way the dialog can end.
    kr::RunModal(*this);
    Finish();
}

BOOL CInlineCommentDlg::OnInitDialog()
{
    m_step->setText(kr::ToQString(m_entry.m_strStep));
    CString shown = m_entry.m_strComment;
    // The edit works with bare line feeds and the stored comment with CR LF; Text() turns them
    // back.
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
    // Cancel leaves QDialog's 0, which isn't IDCANCEL, so whatever is neither OK nor delete is
    // mapped to IDCANCEL.
    const int code = result() == IDOK || result() == CInlineCommentEntry::kDelete ? result() : IDCANCEL;
    m_entry.Finish(code, Text());
}
