/*
 * Lets one ladder element, or a count of lines to delete, be typed in a modal dialog and passes it
 * to the entry rules. DoModal sets up the widgets from the command and text given beforehand, then
 * runs the loop; showing the window places the caret. OK copies the fields into the entry object,
 * whose outcome decides whether the dialog closes or stays open. F5 to F8 can change the element
 * kind on the way.
 */
#include "InputInstructionDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogText.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/EditorStrings.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtPlatform.h"
#include "qt/QtText.h"

namespace {

constexpr UINT kKeepOpenText = 4064;

} // namespace

CInputInstructionDialog::CInputInstructionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(
        kr::ToQString(kr::EditorString(CInstructionEntry::kFirstKindText + CInstructionEntry::kInstruction)));
    m_cbElementKind = new QComboBox(this);
    m_btnKeepOpen = new QPushButton(kr::ToQString(kr::EditorString(kKeepOpenText)), this);
    m_btnKeepOpen->setCheckable(true);
    // Push buttons in a QDialog are auto-default, so with the focus on this one Enter would press
    // it instead of OK.
    m_btnKeepOpen->setAutoDefault(false);
    m_edit = new QLineEdit(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_cbElementKind);
    top->addWidget(m_btnKeepOpen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInputInstructionDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textEdited, this, &CInputInstructionDialog::LimitText);
    // Instructions and device names are typed key by key.
    kr::SetInputMethodOpen(this, false);
}

BOOL CInputInstructionDialog::OnInitDialog()
{
    // OnOK counts a disabled button as not pressed, so keepOpen is false there whenever m_Reuse is
    // set.
    if (m_pView && m_pView->m_Reuse)
        m_btnKeepOpen->setEnabled(false);
    m_cbElementKind->clear();
    if (CInstructionEntry::IsLineDeletion(m_nCommand)) {
        // The edit line takes the count of lines to delete; there is no kind.
        setWindowTitle(kr::ToQString(kr::EditorString(m_nCommand == CInstructionEntry::kDeleteVertical
                                                          ? CInstructionEntry::kDeleteVerticalCaption
                                                          : CInstructionEntry::kDeleteHorizontalCaption)));
        m_cbElementKind->hide();
        m_edit->setText(kr::ToQString(m_strInstruction));
        LimitText();
        return TRUE;
    }
    // The kind texts have consecutive numbers from kFirstKindText, and the list position is the
    // kind itself; OnOK and OnFunctionKey rely on this order.
    for (int i = 0; i < CInstructionEntry::kKinds; ++i)
        m_cbElementKind->addItem(kr::ToQString(kr::EditorString(CInstructionEntry::kFirstKindText + i)));
    m_cbElementKind->setCurrentIndex(CInstructionEntry::KindOfCommand(m_nCommand));
    if (!m_strInstruction.IsEmpty())
        m_edit->setText(kr::ToQString(m_strInstruction));
    LimitText();
    return TRUE;
}

void CInputInstructionDialog::OnShowWindow()
{
    m_edit->setFocus();
    // With one typed character, say X, the selection starts at 1, the end of the text, and comes
    // out empty: the caret stands behind the X and the next key is appended.
    if (kr::FromQString(m_edit->text()).GetLength() == 1 && m_strInstruction.GetLength() == 1)
        m_edit->setSelection(1, m_edit->text().size());
}

void CInputInstructionDialog::OnOK()
{
    m_entry.m_pDoc = m_pDoc;
    m_entry.m_pView = m_pView;
    m_entry.m_nCommand = m_nCommand;
    m_entry.m_strInstruction = kr::FromQString(m_edit->text());
    // Kept as typed, so that the comparison after the entry's OnOK shows whether the entry changed
    // the line.
    m_strInstruction = m_entry.m_strInstruction;
    // The kind list is empty for a line deletion and its index is then -1, which becomes kind 0.
    const int kind = std::max(m_cbElementKind->currentIndex(), 0);
    const bool keepOpen = m_btnKeepOpen->isEnabled() && m_btnKeepOpen->isChecked();
    const CInstructionEntry::Outcome outcome = m_entry.OnOK(kind, keepOpen);
    // A motion-control line comes back completed from its item list.
    if (m_entry.m_strInstruction != m_strInstruction) {
        m_strInstruction = m_entry.m_strInstruction;
        m_edit->setText(kr::ToQString(m_strInstruction));
    }
    if (outcome == CInstructionEntry::Close)
        accept();
    else
        m_edit->setFocus();
}

bool CInputInstructionDialog::OnFunctionKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key < Qt::Key_F5 || key > Qt::Key_F8)
        return false;
    // Maps Qt's key to the Windows virtual key code: F5 is 0x74, so F7 gives 0x74 + 2 = 0x76. A
    // negative kind means that the key with these modifiers chooses nothing, and it is passed on.
    const int kind =
        CInstructionEntry::KindOfKey(0x74 + static_cast<UINT>(key - Qt::Key_F5), modifiers & Qt::ShiftModifier,
                                     modifiers & Qt::ControlModifier, modifiers & Qt::AltModifier);
    if (kind < 0)
        return false;
    m_cbElementKind->setCurrentIndex(kind);
    m_edit->setFocus();
    m_edit->selectAll();
    return true;
}

int CInputInstructionDialog::DoModal()
{
    OnInitDialog();
    return kr::RunModal(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CInputInstructionDialog::keyPressEvent(QKeyEvent* event)
{
    // A key that chose a kind stops here; the rest, Enter and Escape among them, keep QDialog's
    // handling.
    if (OnFunctionKey(event->key(), event->modifiers()))
        return;
    QDialog::keyPressEvent(event);
}

void CInputInstructionDialog::setVisible(bool visible)
{
    // Showing a dialog hands its focus widget a focus-in as if tabbed to,
    // which selects the whole line: the character typed into the view
    // would be overwritten by the next key. The caret is placed after that.
    QDialog::setVisible(visible);
    if (visible)
        OnShowWindow();
}

void CInputInstructionDialog::LimitText() { kr::dialogs::LimitGbkBytes(m_edit, kTextLimit); }
