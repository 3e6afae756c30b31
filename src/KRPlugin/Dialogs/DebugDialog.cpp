/*
 * Shows the controller's stop conditions in a form and writes them back as one table. On opening,
 * data runs from krReadDebugInfo through CDebugForm to ShowForm; on Enter it runs from Form
 * through ToTable to krWriteDebugInfo, and in between the widgets hold the edited values. Attach
 * must come before OnInitDialog and OnCmdEnter, because both use the stored root and document;
 * InvokeDebugDialog keeps that order. Clearing sends an emptied form down the same path as Enter,
 * while closing writes nothing.
 */
#include "DebugDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogTextIds.h"
#include "Interface/KRMXDoc.h"
#include "KRPlugin/Link/DebugTable.h"
#include "KRPlugin/Settings/SettingsTexts.h"
#include "Logger.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "PLI_DebugDialog";
QString DebugText(UINT id) { return kr::ToQString(kr::settings::Text(id)); }

int ShowDebugMessage(UINT id, UINT type)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = kr::settings::Text(id);
    request.caption = "QVD";
    request.type = type;
    return kr::GetMessageBoxService()->Show(request);
}

} // namespace

CDebugDialog::CDebugDialog(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs;

    setWindowTitle(DebugText(IDS_DEBUG_CAPTION));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(DebugText(IDS_STOP_CONDITION), this);
    auto* grid = new QGridLayout(group);
    m_pBitOn = new QCheckBox(DebugText(IDS_BIT_TRIGGER), group);
    m_pBitDevice = new QLineEdit(group);
    m_pBitCondition = new QComboBox(group);
    // The row number is what Form() stores as BitCondition, so the order of the items is part of
    // the data: 0 is off to on, 1 is on to off, 2 is toggle.
    m_pBitCondition->addItems({DebugText(IDS_OFF_TO_ON), DebugText(IDS_ON_TO_OFF), DebugText(IDS_TOGGLE)});
    grid->addWidget(m_pBitOn, 0, 0, 1, 4);
    grid->addWidget(new QLabel(DebugText(IDS_DEVICE_NAME), group), 1, 0);
    grid->addWidget(m_pBitDevice, 1, 1);
    grid->addWidget(new QLabel(DebugText(IDS_CONDITION), group), 1, 2);
    grid->addWidget(m_pBitCondition, 1, 3);
    m_pWordOn = new QCheckBox(DebugText(IDS_WORD_TRIGGER), group);
    m_pWordDevice = new QLineEdit(group);
    m_pWordCondition = new QComboBox(group);
    // Here too the row is the stored value: "<>" is WordCondition 1 and "<=" is 5.
    m_pWordCondition->addItems({"=", "<>", ">", ">=", "<", "<="});
    m_pCompare = new QLineEdit(group);
    grid->addWidget(m_pWordOn, 2, 0, 1, 4);
    grid->addWidget(new QLabel(DebugText(IDS_DEVICE_NAME), group), 3, 0);
    grid->addWidget(m_pWordDevice, 3, 1);
    grid->addWidget(new QLabel(DebugText(IDS_CONDITION), group), 3, 2);
    grid->addWidget(m_pWordCondition, 3, 3);
    grid->addWidget(new QLabel(DebugText(IDS_COMPARE_VALUE), group), 4, 0);
    grid->addWidget(m_pCompare, 4, 1);
    m_pStepsOn = new QCheckBox(DebugText(IDS_STOP_AT_STEPS), group);
    grid->addWidget(m_pStepsOn, 5, 0, 1, 4);
    grid->addWidget(new QLabel(DebugText(IDS_STEP_LIST), group), 6, 0);
    m_pSteps = new QListWidget(group);
    grid->addWidget(m_pSteps, 6, 1, 3, 1);
    m_pCount = new QLabel(group);
    m_pDelete = new QPushButton(DebugText(IDS_DELETE), group);
    grid->addWidget(m_pCount, 6, 2, 1, 2);
    grid->addWidget(m_pDelete, 7, 2, 1, 2);
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    m_pEnter = new QPushButton(DebugText(IDS_ENTER), this);
    auto* close = new QPushButton(DebugText(IDS_CLOSE), this);
    m_pClear = new QPushButton(DebugText(IDS_CLEAR_ALL), this);
    row->addWidget(m_pEnter);
    row->addWidget(close);
    row->addWidget(m_pClear);
    layout->addLayout(row);
    const std::pair<QWidget*, int> ids[] = {
        {m_pBitOn, IDC_BIT_ON},    {m_pBitDevice, IDC_BIT_DEVICE},   {m_pBitCondition, IDC_BIT_CONDITION},
        {m_pWordOn, IDC_WORD_ON},  {m_pWordDevice, IDC_WORD_DEVICE}, {m_pWordCondition, IDC_WORD_CONDITION},
        {m_pCompare, IDC_COMPARE}, {m_pStepsOn, IDC_STEPS_ON},       {m_pSteps, IDC_STEPS},
        {m_pCount, IDC_COUNT},     {m_pDelete, IDC_DELETE},          {m_pEnter, IDC_ENTER},
        {m_pClear, IDC_CLEAR}};
    // The decimal id becomes the object name, for example "1007" for the bit device field.
    // Control() finds widgets by that name, so one left out of the table could not take the focus
    // after a refusal.
    for (const auto& [widget, id] : ids)
        widget->setObjectName(QString::number(id));
    connect(m_pEnter, &QPushButton::clicked, this, [this] { OnCmdEnter(); });
    connect(m_pClear, &QPushButton::clicked, this, [this] { OnCmdClear(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnCmdDelete(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Typing a device ticks its trigger, but emptying the field does not untick it. The signal
    // also fires for setText, which ShowForm has to allow for.
    connect(m_pBitDevice, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.isEmpty())
            m_pBitOn->setChecked(true);
    });
    // Shared by the device and compare fields: a compare value typed while the device is still
    // empty does not tick the trigger.
    auto wordTyped = [this] {
        if (!m_pWordDevice->text().isEmpty())
            m_pWordOn->setChecked(true);
    };
    connect(m_pWordDevice, &QLineEdit::textChanged, this, wordTyped);
    connect(m_pCompare, &QLineEdit::textChanged, this, wordTyped);
}

// Both pointers are borrowed and must stay valid as long as the dialog can read or write the
// table. Without a document, a null download info is passed on.
void CDebugDialog::Attach(CLdrRoot* root, CKRMXDoc* doc)
{
    m_pRoot = root;
    m_pDoc = doc;
}

int CDebugDialog::InvokeDebugDialog(CLdrRoot* root, CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    Attach(root, doc);
    OnInitDialog();
    return kr::RunModal(*this);
}

// Selects the first condition in both lists, then lets the table read from the controller replace
// that. When the read fails, no message appears and only the count is refreshed.
BOOL CDebugDialog::OnInitDialog()
{
    m_pBitCondition->setCurrentIndex(0);
    m_pWordCondition->setCurrentIndex(0);
    debug_information table;
    if (krReadDebugInfo(m_pRoot, m_pDoc ? m_pDoc->GetDownloadInfo() : nullptr, &table) == 0)
        ShowForm(CDebugForm::FromTable(table));
    else
        ShowCount();
    // Changing a window flag hides a widget that is already visible, so this has to happen before
    // the dialog is run.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return TRUE;
}

// Each text is set before its check box. setText fires textChanged, which ticks the box for a
// non-empty text, so in the reverse order a form with BitDevice filled and BitOn false could end
// up ticked.
void CDebugDialog::ShowForm(const CDebugForm& form)
{
    m_pBitDevice->setText(kr::ToQString(form.BitDevice));
    m_pBitOn->setChecked(form.BitOn);
    m_pBitCondition->setCurrentIndex(form.BitCondition);
    m_pWordDevice->setText(kr::ToQString(form.WordDevice));
    m_pCompare->setText(kr::ToQString(form.Compare));
    m_pWordOn->setChecked(form.WordOn);
    m_pWordCondition->setCurrentIndex(form.WordCondition);
    m_pStepsOn->setChecked(form.StepsOn);
    // Emptied first, or a second call would append its steps to the old ones.
    m_pSteps->clear();
    for (const CString& s : form.Steps)
        m_pSteps->addItem(kr::ToQString(s));
    ShowCount();
}

// Reads the widgets without judging them; refusing bad input is left to ToTable. A list with no
// selection reports index -1, which is stored as 0.
CDebugForm CDebugDialog::Form() const
{
    CDebugForm form;
    form.BitOn = m_pBitOn->isChecked();
    form.BitDevice = kr::FromQString(m_pBitDevice->text());
    form.BitCondition = std::max(m_pBitCondition->currentIndex(), 0);
    form.WordOn = m_pWordOn->isChecked();
    form.WordDevice = kr::FromQString(m_pWordDevice->text());
    form.WordCondition = std::max(m_pWordCondition->currentIndex(), 0);
    form.Compare = kr::FromQString(m_pCompare->text());
    form.StepsOn = m_pStepsOn->isChecked();
    for (int i = 0; i < m_pSteps->count(); ++i)
        form.Steps.push_back(kr::FromQString(m_pSteps->item(i)->text()));
    return form;
}

// Has to follow each change to the step list, as nothing else updates the number or disables
// Delete when the list is empty.
void CDebugDialog::ShowCount()
{
    using namespace kr::dialogs;

    m_pCount->setText(DebugText(IDS_STEP_COUNT) + QString::number(m_pSteps->count()));
    m_pDelete->setEnabled(m_pSteps->count() > 0);
}

QWidget* CDebugDialog::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

int CDebugDialog::OnCmdEnter()
{
    using namespace kr::dialogs;

    KR_TRACE(kTag);
    debug_information table;
    int focus = 0;
    m_Focused = 0;
    // A nonzero result is the id of the message to show, and focus then names the control to
    // correct. The function returns before the write, so the controller keeps its old table.
    if (const int refused = CDebugForm(Form()).ToTable(table, focus)) {
        ShowDebugMessage(static_cast<UINT>(refused), MB_ICONERROR);
        m_Focused = focus;
        if (QWidget* field = Control(focus))
            field->setFocus();
        return refused;
    }
    const int result = krWriteDebugInfo(m_pRoot, m_pDoc ? m_pDoc->GetDownloadInfo() : nullptr, &table);
    // A result of -2 is reported as a running controller, any other failure as missing
    // communication. The caller gets the id of that message, for example 4006 for -2.
    const UINT message = result == 0 ? IDS_DONE : result == -2 ? IDS_RUNNING : kr::dialogs::IDS_NO_COMMUNICATION;
    ShowDebugMessage(message, result == 0 ? MB_ICONINFORMATION : MB_ICONERROR);
    return result == 0 ? 0 : static_cast<int>(message);
}

// Any answer but Yes leaves form and controller as they were. After Yes the emptied form is
// written at once, without a separate press of Enter.
void CDebugDialog::OnCmdClear()
{
    using namespace kr::dialogs;

    if (ShowDebugMessage(IDS_CLEAR_ALL_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Cleared, but each list keeps a condition chosen for the next entry.
    CDebugForm empty;
    ShowForm(empty);
    m_pClear->setEnabled(false);
    OnCmdEnter();
}

// Takes the selected step out of the list only; the controller's table changes at the next Enter.
void CDebugDialog::OnCmdDelete()
{
    const int row = m_pSteps->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_pSteps->takeItem(row);
    ShowCount();
    if (m_pSteps->count() == 0)
        m_pStepsOn->setChecked(false);
}
