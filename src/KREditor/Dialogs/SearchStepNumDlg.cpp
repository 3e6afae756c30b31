/*
 * Asks for a step number in a small modal dialog and moves the ladder view once the step is found.
 * InvokeSearchStep lets the rule accept the view, fills the field, runs the dialog and moves the
 * view after it has closed with OK. The rule does the finding, while the dialog holds the text,
 * the focus and the selection.
 */
#include "SearchStepNumDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "KREditor/Binding/EditorStrings.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

CSearchStepNumDlg::CSearchStepNumDlg(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(step_search::kCaption));
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(CStepSearch::kFieldLimit);
    // The Search button stands where OK would: it ends the dialog once the
    // step is found.
    auto* buttons = kr::CreateDialogButtons(this, true);
    // The loop has to find the accept button, because m_search is used without a null test right
    // after it.
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            m_search = static_cast<QPushButton*>(button);
    m_search->setText(kr::EditorText(step_search::kSearchButton));
    m_search->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSearchStepNumDlg::OnCmdSearch);
    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(kr::EditorText(step_search::kStepLabel), this));
    field->addWidget(m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(buttons);
}

int CSearchStepNumDlg::InvokeSearchStep(CKRMXView* view)
{
    if (!m_rule.Prepare(view))
        return 0;
    OnInitDialog();
    if (kr::RunModal(*this) != QDialog::Accepted)
        return 0;
    m_rule.MoveView();
    return 1;
}

BOOL CSearchStepNumDlg::OnInitDialog()
{
    // The rule needs the step before InitialText is asked for the preset.
    m_rule.m_nStep = m_nStep;
    m_edit->setEnabled(true);
    m_edit->setText(kr::ToQString(m_rule.InitialText()));
    m_strInitial = kr::FromQString(m_edit->text());
    m_rule.m_bAtEnd = 0;
    OnShowWindow();
    return TRUE;
}

void CSearchStepNumDlg::OnShowWindow()
{
    // Called before the dialog is shown and again from showEvent, so the caret is placed once the
    // window is really up.
    m_edit->setFocus();
    // A single preset digit is the start of the number the user goes on typing.
    if (m_strInitial.GetLength() == 1)
        m_edit->setSelection(1, m_edit->text().size());
}

void CSearchStepNumDlg::OnCmdSearch()
{
    if (m_rule.OnCmdSearch(kr::FromQString(m_edit->text()))) {
        accept();
        return;
    }
    // A failed search leaves the dialog open with the whole entry selected, so the next digit
    // replaces it.
    m_edit->setFocus();
    m_edit->selectAll();
}

void CSearchStepNumDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OnShowWindow();
}
