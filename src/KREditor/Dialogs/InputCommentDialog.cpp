/*
 * Edits the comment of one device in a single line, with the lookup, the length limit and the
 * storing left to the comment entry object. InvokeDialog prepares that entry for the operand set
 * beforehand, fills the line from it and starts the modal loop. OK hands the text back to the
 * entry and closes the dialog if it was accepted.
 */
#include "InputCommentDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "DialogText.h"
#include "Interface/KRMXView.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtPlatform.h"
#include "qt/QtText.h"

CInputCommentDialog::CInputCommentDialog(QWidget* parent) : QDialog(parent)
{
    m_edit = new QLineEdit(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInputCommentDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textEdited, this, &CInputCommentDialog::LimitText);
    // Comments are composed, in Chinese as a rule.
    kr::SetInputMethodOpen(this, true);
}

bool CInputCommentDialog::Prepare(CKRMXView* view)
{
    if (!m_entry.Prepare(view, m_strOperand))
        return false;
    OnInitDialog();
    return true;
}

int CInputCommentDialog::InvokeDialog(CKRMXView* view)
{
    if (!Prepare(view))
        return IDCANCEL;
    return kr::RunModal(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

BOOL CInputCommentDialog::OnInitDialog()
{
    setWindowTitle(kr::ToQString(m_entry.Caption()));
    m_edit->setText(kr::ToQString(m_entry.m_strComment));
    // setText does not emit textEdited, so the limit is applied to a stored comment by this call.
    LimitText();
    m_edit->selectAll();
    return TRUE;
}

void CInputCommentDialog::OnOK()
{
    // A refused comment leaves the dialog open, with the focus back in the line for another try.
    if (m_entry.OnOK(kr::FromQString(m_edit->text())))
        accept();
    else
        m_edit->setFocus();
}

void CInputCommentDialog::LimitText() { kr::dialogs::LimitGbkBytes(m_edit, m_entry.Limit()); }
