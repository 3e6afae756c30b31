/*
 * Edits the remark held by a CRemarkEdit, which also makes the checks and asks the questions. The
 * dialog refers to the model without owning it, so the model must outlive it. The text is written
 * back only just before accept, so a cancelled dialog leaves the model unchanged.
 */
#include "RemarkDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Edit/RemarkEdit.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

CRemarkDlg::CRemarkDlg(CRemarkEdit& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(remark::kTitle));
    m_output = new QLineEdit(kr::ToQString(model.m_strOutput), this);
    m_output->setReadOnly(true);
    m_remark = new QLineEdit(kr::ToQString(model.m_strRemark), this);
    m_remark->setMinimumWidth(260);
    m_remark->selectAll();
    QDialogButtonBox* buttons = kr::CreateDialogButtons(this);
    // A button with the reset role triggers neither accepted nor rejected, so it needs its own
    // click connection below.
    QPushButton* remove = buttons->addButton(kr::EditorText(remark::kDeleteButton), QDialogButtonBox::ResetRole);
    remove->setObjectName("delete");
    auto* layout = new QFormLayout(this);
    layout->addRow(kr::EditorText(remark::kOutputLabel), m_output);
    layout->addRow(kr::EditorText(remark::kRemarkLabel), m_remark);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRemarkDlg::OnOK);
    connect(remove, &QPushButton::clicked, this, &CRemarkDlg::OnCmdDelete);
    kr::LimitGbkBytes(m_remark, m_model.Limit());
    connect(m_remark, &QLineEdit::textChanged, this, [this] { m_modified = true; });
    // An existing remark counts as changed from the start: Cancel asks
    // before leaving, as it does for typed text.
    m_modified = !model.m_strRemark.IsEmpty();
}

void CRemarkDlg::OnOK()
{
    const CString text = kr::FromQString(m_remark->text());
    // Text that fails the check stays in the field for correction, and the model keeps its old
    // remark.
    if (!m_model.Check(text)) {
        m_remark->setFocus();
        return;
    }
    m_model.m_strRemark = text;
    accept();
}

void CRemarkDlg::OnCmdDelete()
{
    if (!m_model.ConfirmDelete())
        return;
    // Deleting ends like OK, with an empty remark as the result.
    m_model.m_strRemark.Empty();
    accept();
}

// QDialog also sends Escape and the window's close button through here, so they ask the same
// question. OK and Delete use accept and skip it.
void CRemarkDlg::reject()
{
    if (m_modified && !m_model.ConfirmDiscard())
        return;
    QDialog::reject();
}
