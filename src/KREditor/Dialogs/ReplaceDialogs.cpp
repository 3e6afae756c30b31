/*
 * Builds three replace dialogs in code and hands what the user enters to a model object, together
 * with m_answers, through which a run's questions are asked. A dialog is first prepared for a view
 * and then run modally; its replace button reads the fields afresh at each press. The contact and
 * index dialogs are accepted only when the model returns ReplaceEnd::Close, while the operand
 * dialog stays open whatever the outcome. The index dialog edits a table held by its model one
 * page at a time, so the visible fields must be stored before the page turns and redrawn after it.
 */
#include "ReplaceDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/EditorStrings.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace {

// Goes to kr::LimitGbkBytes and so counts GBK bytes, while the two limits below go to
// setMaxLength, which counts characters. In GBK an ASCII character takes one byte and a Chinese
// one two, so the two kinds of limit differ once the text is not plain ASCII.
constexpr int kOperandBytes = 10;
constexpr int kStepChars = 6;
// The minus sign counts too: "-1234" fits, "-12345" does not. setMaxLength also cuts text set by
// code, so what DrawAgain puts into a field is held to the same five characters.
constexpr int kReplaceValueChars = 5;

QPushButton* NewReplaceButton(QWidget* parent, UINT id, const char* name)
{
    auto* button = new QPushButton(kr::EditorText(id), parent);
    button->setObjectName(name);
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take over Enter. With this off, the default stays with the button on which the constructor
    // calls setDefault(true).
    button->setAutoDefault(false);
    return button;
}

QLineEdit* OperandEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    kr::LimitGbkBytes(edit, kOperandBytes);
    return edit;
}

QLineEdit* StepEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kStepChars);
    // Matches the initial choice of ScopeGroup, which is every step; choosing the range enables
    // the field.
    edit->setEnabled(false);
    return edit;
}

// The scope of a run: every step, or the steps between two numbers.
QGroupBox* ScopeGroup(QWidget* parent, QRadioButton*& all, QRadioButton*& range, QLineEdit*& first, QLineEdit*& last)
{
    using namespace kr::dialogs::ids;

    auto* group = new QGroupBox(kr::EditorText(replace_windows::kScopeGroup), parent);
    all = new QRadioButton(kr::EditorText(replace_windows::kAllSteps), group);
    all->setObjectName("all");
    // Set before the connections below exist, so the enable handler does not run for it; the step
    // fields are already disabled by StepEdit. The two radios share a parent, which makes them
    // exclusive without a button group.
    all->setChecked(true);
    range = new QRadioButton(kr::EditorText(replace_windows::kStepRange), group);
    range->setObjectName("range");
    first = StepEdit(group, "first");
    last = StepEdit(group, "last");
    auto* grid = new QGridLayout(group);
    grid->addWidget(all, 0, 0, 1, 4);
    grid->addWidget(range, 1, 0, 1, 4);
    grid->addWidget(new QLabel(kr::EditorText(replace_windows::kFirstStepLabel), group), 2, 0);
    grid->addWidget(first, 2, 1);
    grid->addWidget(new QLabel(kr::EditorText(replace_windows::kLastStepLabel), group), 2, 2);
    grid->addWidget(last, 2, 3);
    // Captures by value although the names are reference parameters: the lambda copies the
    // pointers themselves, so it does not depend on the caller's variables after this function
    // returns.
    auto enable = [first, last, range] {
        first->setEnabled(range->isChecked());
        last->setEnabled(range->isChecked());
    };
    // toggled, unlike clicked, is also emitted for setChecked from code. OnRdoAll, OnRdoRange and
    // CIX_ReplaceDlg::Prepare rely on this to keep the step fields in line with the choice.
    QObject::connect(all, &QRadioButton::toggled, group, enable);
    QObject::connect(range, &QRadioButton::toggled, group, enable);
    return group;
}

} // namespace

// ---- the dialog beside the element ---------------------------------------------------------

void CReplaceConfirm::MoveBeside(CKRMXView* view, const kr::replace::CellPlace& place)
{
    // The kr:: qualifier is needed: inside the class the plain name finds this two-argument member
    // and hides the free function.
    kr::MoveBeside(m_dialog, view, place);
}

// ---- the contact replace ----------------------------------------------------------------------

CContactAllReplace::CContactAllReplace(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setObjectName("ContactReplace");
    setWindowTitle(kr::EditorText(replace_windows::kContactCaption));
    m_device = OperandEdit(this, "device");
    m_confirm = new QCheckBox(kr::EditorText(replace_windows::kConfirmEach), this);
    m_confirm->setObjectName("confirm");
    m_confirm->setChecked(true);
    m_replace = NewReplaceButton(this, replace_windows::kReplaceButton, "replace");
    m_replace->setDefault(true);
    QPushButton* close = NewReplaceButton(this, replace_windows::kCloseButton, "close");

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(kr::EditorText(replace_windows::kDeviceLabel), this));
    fields->addWidget(m_device);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_replace);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_confirm);
    layout->addLayout(buttons);

    connect(m_replace, &QPushButton::clicked, this, &CContactAllReplace::OnCmdReplace);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the model is set up here. The device text and the confirm box keep what an earlier run of
// the same dialog object left in them.
void CContactAllReplace::Prepare(CKRMXView* view) { m_model.AllReplaceMain(view); }

void CContactAllReplace::AllReplaceMain(CKRMXView* view)
{
    Prepare(view);
    kr::RunModal(*this);
    // Reached however the dialog ended, so the view is redrawn after a cancel as well.
    if (view)
        view->Invalidate();
}

void CContactAllReplace::OnCmdReplace()
{
    // The checked box means that each replacement is asked about; COmReplaceDlg's box has the
    // opposite sense.
    if (m_model.OnCmdReplace(kr::FieldText(m_device), m_confirm->isChecked(), m_answers) ==
        kr::replace::ReplaceEnd::Close) {
        accept();
        return;
    }
    // The dialog stays open on any other result, with the device selected so that typing replaces
    // it.
    m_device->setFocus();
    m_device->selectAll();
}

// ---- the operand replace ----------------------------------------------------------------------

COmReplaceDlg::COmReplaceDlg(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setObjectName("OperandReplace");
    setWindowTitle(kr::EditorText(replace_windows::kOperandCaption));
    m_sourceStart = OperandEdit(this, "sourceStart");
    m_sourceEnd = OperandEdit(this, "sourceEnd");
    m_destination = OperandEdit(this, "destination");
    m_withoutAsking = new QCheckBox(kr::EditorText(replace_windows::kWithoutAsking), this);
    m_withoutAsking->setObjectName("withoutAsking");
    m_withoutAsking->setChecked(true);
    m_moveComments = new QCheckBox(kr::EditorText(replace_windows::kMoveComments), this);
    m_moveComments->setObjectName("moveComments");
    m_moveComments->setChecked(true);
    QGroupBox* scope = ScopeGroup(this, m_all, m_range, m_first, m_last);
    m_replace = NewReplaceButton(this, replace_windows::kReplaceButton, "replace");
    m_replace->setDefault(true);
    QPushButton* close = NewReplaceButton(this, replace_windows::kCloseButton, "close");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(kr::EditorText(replace_windows::kSourceStartLabel), this), 0, 0);
    grid->addWidget(m_sourceStart, 0, 1);
    grid->addWidget(new QLabel(kr::EditorText(replace_windows::kSourceEndLabel), this), 1, 0);
    grid->addWidget(m_sourceEnd, 1, 1);
    grid->addWidget(new QLabel(kr::EditorText(replace_windows::kDestinationLabel), this), 2, 0);
    grid->addWidget(m_destination, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_replace);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_withoutAsking);
    layout->addWidget(m_moveComments);
    layout->addWidget(scope);
    layout->addLayout(buttons);

    connect(m_replace, &QPushButton::clicked, this, &COmReplaceDlg::OnCmdReplace);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void COmReplaceDlg::Prepare(CKRMXView* view) { m_model.OmReplaceMain(view); }

void COmReplaceDlg::OmReplaceMain(CKRMXView* view)
{
    Prepare(view);
    kr::RunModal(*this);
}

// Checking the radio unchecks its partner and emits toggled, which switches the step fields;
// nothing else has to be done here.
void COmReplaceDlg::OnRdoAll() { m_all->setChecked(true); }
void COmReplaceDlg::OnRdoRange() { m_range->setChecked(true); }

void COmReplaceDlg::OnCmdReplace()
{
    // The step texts are passed on even when their fields are disabled, so allSteps has to be set
    // along with them for the model to tell whether they were chosen.
    kr::replace::OmReplaceFields fields;
    fields.sourceStart = kr::FieldText(m_sourceStart);
    fields.sourceEnd = kr::FieldText(m_sourceEnd);
    fields.destination = kr::FieldText(m_destination);
    fields.allSteps = m_all->isChecked();
    fields.firstStep = kr::FieldText(m_first);
    fields.lastStep = kr::FieldText(m_last);
    // The returned value is not used: neither success nor failure closes this dialog or moves the
    // focus.
    m_model.OnCmdReplace(fields, m_withoutAsking->isChecked(), m_moveComments->isChecked(), m_answers);
}

// ---- the index-register replace ----------------------------------------------------------------

CIX_ReplaceDlg::CIX_ReplaceDlg(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setObjectName("IndexReplace");
    setWindowTitle(kr::EditorText(replace_windows::kIndexCaption));
    auto* values = new QGroupBox(kr::EditorText(replace_windows::kValuesGroup), this);
    auto* grid = new QGridLayout(values);
    for (int i = 0; i < kRows; ++i) {
        m_labels[i] = new QLabel(values);
        m_labels[i]->setMinimumWidth(40);
        m_values[i] = new QLineEdit(values);
        m_values[i]->setObjectName(QString("value%1").arg(i));
        m_values[i]->setMaxLength(kReplaceValueChars);
        // Routes the field's key presses through eventFilter, which lets only whole-number input
        // and editing keys in.
        m_values[i]->installEventFilter(this);
        // Two columns of four, read top to bottom, then the next column.
        grid->addWidget(m_labels[i], i % 4, (i / 4) * 2);
        // Each register takes a pair of grid columns, label then field. For i = 5 the row is 5 % 4
        // = 1 and the pair starts at (5 / 4) * 2 = 2, so its label is in column 2 and its field in
        // column 3. Rows end at 3, which leaves row 4 for the paging buttons.
        grid->addWidget(m_values[i], i % 4, (i / 4) * 2 + 1);
    }
    m_up = NewReplaceButton(values, replace_windows::kPageUp, "up");
    m_down = NewReplaceButton(values, replace_windows::kPageDown, "down");
    auto* paging = new QHBoxLayout;
    paging->addStretch();
    paging->addWidget(m_up);
    paging->addWidget(m_down);
    grid->addLayout(paging, 4, 0, 1, 4);
    QGroupBox* scope = ScopeGroup(this, m_all, m_range, m_first, m_last);
    m_confirm = new QCheckBox(kr::EditorText(replace_windows::kConfirmEach), this);
    m_confirm->setObjectName("confirm");
    m_ok = NewReplaceButton(this, replace_windows::kReplaceButton, "ok");
    m_ok->setDefault(true);
    QPushButton* cancel = NewReplaceButton(this, replace_windows::kCancelButton, "cancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(values);
    layout->addWidget(scope);
    layout->addWidget(m_confirm);
    layout->addLayout(buttons);

    connect(m_up, &QPushButton::clicked, this, &CIX_ReplaceDlg::OnCmdUp);
    connect(m_down, &QPushButton::clicked, this, &CIX_ReplaceDlg::OnCmdDown);
    connect(m_ok, &QPushButton::clicked, this, &CIX_ReplaceDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Rows count within the visible page, not within the whole table; an index outside 0 to kRows - 1
// gives nullptr.
QLabel* CIX_ReplaceDlg::RowLabel(int row) const { return row >= 0 && row < kRows ? m_labels[row] : nullptr; }
QLineEdit* CIX_ReplaceDlg::ValueEdit(int row) const { return row >= 0 && row < kRows ? m_values[row] : nullptr; }

void CIX_ReplaceDlg::Prepare(CKRMXView* view)
{
    // Must come first: Paged and the entries DrawAgain shows are read from the model. Checking
    // m_all below also disables the step fields, though numbers typed earlier stay in them.
    m_model.InvokeDialog(view);
    m_up->setVisible(m_model.Paged());
    m_down->setVisible(m_model.Paged());
    m_confirm->setChecked(true);
    m_all->setChecked(true);
    DrawAgain();
}

void CIX_ReplaceDlg::InvokeDialog(CKRMXView* view)
{
    Prepare(view);
    kr::RunModal(*this);
    if (view)
        view->Invalidate();
}

// Fills the rows from the model's current page. A row without an entry gets an empty label and a
// hidden, cleared field, so nothing of the page shown before remains. Text not yet stored by
// EntryValue is overwritten.
void CIX_ReplaceDlg::DrawAgain()
{
    for (int i = 0; i < kRows; ++i) {
        const kr::replace::IndexRegisterValue* entry = m_model.Shown(i);
        m_labels[i]->setText(entry ? kr::ToQString(entry->name) : QString());
        m_values[i]->setVisible(entry != nullptr);
        m_values[i]->setText(entry ? kr::ToQString(entry->value) : QString());
    }
}

// Writes the visible fields into the entries they were drawn from, as plain text with no number
// check, and skips rows without an entry. It is right only while the model is still on the page
// that was drawn.
void CIX_ReplaceDlg::EntryValue()
{
    for (int i = 0; i < kRows; ++i)
        if (kr::replace::IndexRegisterValue* entry = m_model.Shown(i))
            entry->value = kr::FieldText(m_values[i]);
}

void CIX_ReplaceDlg::OnCmdUp()
{
    // Store, turn, redraw, in this order. If the page turned first, Shown would return the new
    // page's entries and the old page's values would be written to the wrong registers.
    EntryValue();
    m_model.OnCmdUp();
    DrawAgain();
}

void CIX_ReplaceDlg::OnCmdDown()
{
    EntryValue();
    m_model.OnCmdDown();
    DrawAgain();
}

void CIX_ReplaceDlg::OnOK()
{
    // Stores the last visible page, which no page button has stored. Cancel skips this step, but
    // pages left earlier are already in the model.
    EntryValue();
    if (m_model.OnOK(m_all->isChecked(), kr::FieldText(m_first), kr::FieldText(m_last), m_confirm->isChecked(),
                     m_answers) == kr::replace::ReplaceEnd::Close)
        accept();
}

// Returning true swallows the key, returning false lets the field handle it. Events other than key
// presses, and objects other than the value fields, go to the base class.
bool CIX_ReplaceDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    bool value = false;
    for (QLineEdit* edit : m_values)
        value = value || watched == edit;
    if (!value)
        return QDialog::eventFilter(watched, event);
    // A value is a whole number: digits and a minus sign, and the keys that
    // move, delete and leave.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Tests the character produced, not the key, so keypad digits pass too. Keys are judged one by
    // one, without regard to where in the text a minus sign lands.
    if (text.size() == 1 && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-'))
        return false;
    // Return and Enter must get through to reach the default button, Escape to close the dialog,
    // and Tab to move the focus. Letters and shortcuts such as Ctrl+V fall to the default case and
    // are swallowed.
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Home:
    case Qt::Key_End: return false;
    default: return true;
    }
}
