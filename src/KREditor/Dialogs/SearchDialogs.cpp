/*
 * Provides the windows for operand and instruction search, each a thin layer over a rule object
 * that does the searching. SearchMain hands the view to the rule and fills in the text; each press
 * of the search button then passes the current fields to the rule. Edits to the text, the step or
 * its check box are reported to the rule between presses. After a hit the window stays open and
 * moves aside. The operand window is only prepared here and deletes itself on closing, whereas the
 * instruction window runs modally and can be run again.
 */
#include "SearchDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "KREditor/Binding/EditorStrings.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace {

QPushButton* NewSearchButton(QWidget* parent, UINT id)
{
    using namespace kr::dialogs::ids;

    auto* button = new QPushButton(kr::EditorText(id), parent);
    // Any id other than kSearch is named "close", so a third kind of button would need its own
    // case.
    button->setObjectName(id == search::kSearch ? "search" : "close");
    button->setAutoDefault(false);
    return button;
}

} // namespace

// ---- operand search ---------------------------------------------------------------------------

COperandSearchJumpDlg::COperandSearchJumpDlg(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    // Closing by button or by Escape deletes the object, so it must be created with new, and a
    // pointer kept to it is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("OperandSearch");
    m_text = new QLineEdit(this);
    m_text->setObjectName("text");
    kr::LimitGbkBytes(m_text, COperandSearch::kTextLimit);
    m_fromStep = new QCheckBox(kr::EditorText(search::kFromStep), this);
    m_step = new QLineEdit(this);
    m_step->setMaxLength(COperandSearch::kStepLimit);
    m_step->setText("0");
    m_step->setEnabled(false);
    m_all = new QRadioButton(kr::EditorText(search::kAllPrograms), this);
    m_all->setObjectName("all");
    m_current = new QRadioButton(kr::EditorText(search::kCurrentProgram), this);
    m_current->setChecked(true);
    m_exact = new QCheckBox(kr::EditorText(search::kExact), this);
    m_exact->setObjectName("exact");
    m_search = NewSearchButton(this, search::kSearch);
    m_search->setDefault(true);
    QPushButton* close = NewSearchButton(this, search::kClose);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(kr::EditorText(search::kTextLabel), this), 0, 0);
    grid->addWidget(m_text, 0, 1, 1, 2);
    grid->addWidget(m_fromStep, 1, 0);
    grid->addWidget(new QLabel(kr::EditorText(search::kStepLabel), this), 1, 1);
    grid->addWidget(m_step, 1, 2);
    grid->addWidget(new QLabel(kr::EditorText(search::kScope), this), 2, 0);
    grid->addWidget(m_current, 2, 1);
    grid->addWidget(m_all, 2, 2);
    grid->addWidget(m_exact, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_search);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_search, &QPushButton::clicked, this, &COperandSearchJumpDlg::OnCmdSearch);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // clicked is emitted for the user's clicks but not for setChecked, so code that changes these
    // boxes must call OnchkStep or OnScope itself.
    connect(m_fromStep, &QCheckBox::clicked, this, &COperandSearchJumpDlg::OnchkStep);
    connect(m_all, &QRadioButton::clicked, this, &COperandSearchJumpDlg::OnScope);
    connect(m_current, &QRadioButton::clicked, this, &COperandSearchJumpDlg::OnScope);
    // The text restarts the rule at each change, while the step does so only when its field loses
    // the focus or Return is pressed. setText does not emit editingFinished, so handlers that
    // write the step have to call Restart themselves.
    connect(m_text, &QLineEdit::textChanged, this, [this] { m_rule.Restart(); });
    connect(m_step, &QLineEdit::editingFinished, this, [this] { m_rule.Restart(); });
}

// Prepares the window for a view and a mode without showing it, and returns 1 in every case. The
// rule must be set first, since the caption, the exact option and the text are taken from it.
int COperandSearchJumpDlg::SearchMain(CKRMXView* view, int mode)
{
    m_rule.SearchMain(view, mode);
    setWindowTitle(kr::EditorText(m_rule.Caption()));
    // The exact option is the contact and coil searches' only for all programs.
    m_exact->setEnabled(m_rule.m_Mode == COperandSearch::kAny);
    // An empty text from the rule leaves what the user typed before in place.
    if (!m_rule.m_strText.IsEmpty())
        m_text->setText(kr::ToQString(m_rule.m_strText));
    // Still needed after setText, because textChanged is not emitted when the text is empty here
    // or the same as before.
    m_rule.Restart();
    return 1;
}

// Keeps the typed step across an untick. With 120 in the field, unticking stores "120" and shows a
// disabled "0"; ticking again brings 120 back. The text has to be saved before "0" overwrites it.
void COperandSearchJumpDlg::OnchkStep()
{
    if (m_fromStep->isChecked()) {
        m_step->setEnabled(true);
        m_step->setText(m_rememberedStep);
    } else {
        m_rememberedStep = m_step->text();
        m_step->setText("0");
        m_step->setEnabled(false);
    }
    m_rule.Restart();
}

// Searching all programs disables the start-step box but leaves its tick, so the choice returns
// with the current program.
void COperandSearchJumpDlg::OnScope() { m_fromStep->setEnabled(!m_all->isChecked()); }

void COperandSearchJumpDlg::OnCmdSearch()
{
    COperandSearch::Fields fields;
    fields.text = kr::FromQString(m_text->text());
    // A disabled box can still be ticked, so both states are tested here and for the exact option
    // below; otherwise a choice that no longer applies would reach the rule.
    fields.fromStep = m_fromStep->isChecked() && m_fromStep->isEnabled();
    fields.stepText = kr::FromQString(m_step->text());
    fields.allPrograms = m_all->isChecked();
    fields.exact = m_exact->isEnabled() && m_exact->isChecked();
    const UINT result = m_rule.OnCmdSearch(fields);
    // A step that is not a number puts the user back in that field with its text selected. Results
    // other than this and 0 leave the window as it is.
    if (result == COperandSearch::kStepNotDigits) {
        m_step->setFocus();
        m_step->selectAll();
    } else if (result == 0) {
        // The window stays open for the next press: not over the hit.
        kr::MoveBesideTheHit(this, m_rule.m_pHitView);
    }
}

void COperandSearchJumpDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The caption depends on the rule, so it is read again at each showing.
    setWindowTitle(kr::EditorText(m_rule.Caption()));
    m_text->setFocus();
}

// ---- instruction search ------------------------------------------------------------------------

CSearchCmdJumpDlg::CSearchCmdJumpDlg(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(CInstructionSearch::kCaption));
    setObjectName("InstructionSearch");
    m_text = new QLineEdit(this);
    m_text->setObjectName("text");
    kr::LimitGbkBytes(m_text, CInstructionSearch::kTextLimit);
    m_fromStep = new QCheckBox(kr::EditorText(search::kFromStep), this);
    m_step = new QLineEdit(this);
    m_step->setMaxLength(CInstructionSearch::kStepLimit);
    m_step->setText("0");
    m_step->setEnabled(false);
    m_search = NewSearchButton(this, search::kSearch);
    m_search->setDefault(true);
    QPushButton* close = NewSearchButton(this, search::kClose);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(kr::EditorText(search::kTextLabel), this), 0, 0);
    grid->addWidget(m_text, 0, 1, 1, 2);
    grid->addWidget(m_fromStep, 1, 0);
    grid->addWidget(new QLabel(kr::EditorText(search::kStepLabel), this), 1, 1);
    grid->addWidget(m_step, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_search);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_search, &QPushButton::clicked, this, &CSearchCmdJumpDlg::OnCmdSearch);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Unlike the operand window, this one does not remember the step: unticking replaces it with
    // "0", and ticking again starts from there. Changed is called directly because setText emits
    // no editingFinished.
    connect(m_fromStep, &QCheckBox::clicked, this, [this] {
        if (!m_fromStep->isChecked())
            m_step->setText("0");
        m_step->setEnabled(m_fromStep->isChecked());
        m_rule.Changed();
    });
    connect(m_text, &QLineEdit::textChanged, this, [this] { m_rule.Changed(); });
    connect(m_step, &QLineEdit::editingFinished, this, [this] { m_rule.StepLeft(); });
}

// Takes over the rule's text even when it is empty. The explicit Changed covers the case where the
// text is the same and textChanged stays silent.
void CSearchCmdJumpDlg::Prepare(CKRMXView* view)
{
    m_rule.SearchMain(view);
    m_text->setText(kr::ToQString(m_rule.m_strText));
    m_rule.Changed();
}

// Blocks until the window is closed; Prepare must come first so that the rule has its view before
// a search can be pressed.
void CSearchCmdJumpDlg::SearchMain(CKRMXView* view)
{
    Prepare(view);
    kr::RunModal(*this);
}

void CSearchCmdJumpDlg::OnCmdSearch()
{
    // The tick is passed on without an enabled test, since nothing here disables that box.
    const UINT result =
        m_rule.OnCmdSearch(kr::FromQString(m_text->text()), m_fromStep->isChecked(), kr::FromQString(m_step->text()));
    if (result == CInstructionSearch::kStepNotDigits) {
        m_step->setFocus();
        m_step->selectAll();
    } else if (result == 0) {
        // The window stays open for the next press: not over the hit.
        kr::MoveBesideTheHit(this, m_rule.m_pView);
    }
}

void CSearchCmdJumpDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setWindowTitle(kr::EditorText(CInstructionSearch::kCaption));
    m_text->setFocus();
    // Selecting the text lets the user type a new instruction straight over the one filled in by
    // Prepare.
    m_text->selectAll();
}
