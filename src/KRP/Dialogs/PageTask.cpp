/*
 * Builds the property pages that edit a task's settings and moves values between their controls
 * and one shared CTaskPages object. Each constructor creates its controls, fills the lists and
 * then loads the stored values, so a page is ready to show once it is built. UpdateData(true)
 * copies the controls into the shared object without checking them, and UpdateData(false) copies
 * the other way. Control maps a field to the widget that edits it, so a caller can focus a value
 * by its field alone.
 */
#include "PageTask.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Common.h"
#include "DialogText.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "qt/QtText.h"

namespace {

// A page is one titled group; the group's layout is the caller's.
QGroupBox* PageGroup(QWidget* page, UINT title)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(ResText(title), page);
    outer->addWidget(group);
    // The stretch takes the spare height, so the group stays at the top of a page taller than its
    // controls.
    outer->addStretch(1);
    return group;
}

// Appends without clearing; a list that is filled again has to be emptied first, as
// CPageTaskEvt::OnInitDialog does.
void FillList(QComboBox* list, const std::vector<CString>& entries)
{
    for (const CString& entry : entries)
        list->addItem(kr::ToQString(entry));
}

// A radio group without a choice when the stored value has no radio.
void SetChoice(QButtonGroup* group, int index)
{
    // The index is a button id, not a position. A stored -1, which checkedId gives when nothing is
    // checked, matches no radio and so comes back as an empty choice.
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off while
    // the buttons are cleared and back on for the user's next click.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

} // namespace

// Only a reference is kept, so the CTaskPages object has to outlive the page.
CTaskPage::CTaskPage(CTaskPages& pages, QWidget* parent) : QWidget(parent), m_Pages(pages) { }

// ---- initial and scan pages

CTaskDelayPage::CTaskDelayPage(CTaskPages& pages, UINT title, CString CTaskPages::*pre, CString CTaskPages::*aft,
                               CTaskPages::Field preField, CTaskPages::Field aftField, QWidget* parent)
        : CTaskPage(pages, parent), m_pre(pre), m_aft(aft), m_preField(preField), m_aftField(aftField)
{
    auto* form = new QFormLayout(PageGroup(this, title));
    m_wndPre = new QLineEdit(this);
    m_wndPre->setObjectName("preDelay");
    m_wndAft = new QLineEdit(this);
    m_wndAft->setObjectName("aftDelay");
    form->addRow(ResText(IDS_TASK_PRE_DELAY), m_wndPre);
    form->addRow(ResText(IDS_TASK_AFT_DELAY), m_wndAft);
    UpdateData(false);
}

// The two member pointers choose which strings are moved: the initial page binds them to m_InitPre
// and m_InitAft, the scan page to m_ScanPre and m_ScanAft. The delays travel as plain text in both
// directions.
void CTaskDelayPage::UpdateData(bool save)
{
    if (save) {
        m_Pages.*m_pre = kr::FromQString(m_wndPre->text());
        m_Pages.*m_aft = kr::FromQString(m_wndAft->text());
    } else {
        m_wndPre->setText(kr::ToQString(m_Pages.*m_pre));
        m_wndAft->setText(kr::ToQString(m_Pages.*m_aft));
    }
}

QWidget* CTaskDelayPage::Control(CTaskPages::Field field)
{
    // On the initial page InitAft gives the second edit, while ScanPre matches neither field and
    // gives null.
    return field == m_preField ? m_wndPre : field == m_aftField ? m_wndAft : nullptr;
}

CPageTaskInit::CPageTaskInit(CTaskPages& pages, QWidget* parent)
        : CTaskDelayPage(pages, IDS_TASK_INIT_GROUP, &CTaskPages::m_InitPre, &CTaskPages::m_InitAft,
                         CTaskPages::InitPre, CTaskPages::InitAft, parent)
{ }

CPageTaskScan::CPageTaskScan(CTaskPages& pages, QWidget* parent)
        : CTaskDelayPage(pages, IDS_TASK_SCAN_GROUP, &CTaskPages::m_ScanPre, &CTaskPages::m_ScanAft,
                         CTaskPages::ScanPre, CTaskPages::ScanAft, parent)
{ }

// ---- constant-cycle page

CPageTaskCnt::CPageTaskCnt(CTaskPages& pages, QWidget* parent) : CTaskPage(pages, parent)
{
    auto* form = new QFormLayout(PageGroup(this, IDS_TASK_CNT_GROUP));
    m_Modes = new QButtonGroup(this);
    int mode = 0;
    // A radio's place in this list becomes its id and the value kept in m_CntMode: 0 for the
    // first, 1 for the second. Reordering the list would change what stored modes mean.
    for (UINT id : {IDS_TASK_CNT_MODE_INTERRUPT, IDS_TASK_CNT_MODE_SCAN}) {
        auto* radio = new QRadioButton(ResText(id), this);
        radio->setObjectName(QString("mode%1").arg(mode));
        m_Modes->addButton(radio, mode++);
        form->addRow(radio);
    }
    m_wndCycle = new QLineEdit(this);
    m_wndCycle->setObjectName("cycle");
    form->addRow(ResText(IDS_TASK_CNT_CYCLE), m_wndCycle);
    m_wndInterrupt = new QComboBox(this);
    m_wndInterrupt->setObjectName("interrupt");
    // The list has to be filled before UpdateData selects an entry, because an index without an
    // entry leaves the box with no choice.
    FillList(m_wndInterrupt, CTaskPages::CycleInterruptNames());
    form->addRow(ResText(IDS_TASK_INTERRUPT_LABEL), m_wndInterrupt);
    UpdateData(false);
}

void CPageTaskCnt::UpdateData(bool save)
{
    if (save) {
        // With no radio checked this stores -1, and a combo box without a choice stores -1 as
        // well.
        m_Pages.m_CntMode = m_Modes->checkedId();
        m_Pages.m_CntCycle = kr::FromQString(m_wndCycle->text());
        m_Pages.m_CntInterrupt = m_wndInterrupt->currentIndex();
    } else {
        SetChoice(m_Modes, m_Pages.m_CntMode);
        m_wndCycle->setText(kr::ToQString(m_Pages.m_CntCycle));
        m_wndInterrupt->setCurrentIndex(m_Pages.m_CntInterrupt);
    }
}

QWidget* CPageTaskCnt::Control(CTaskPages::Field field)
{
    switch (field) {
    // The mode has no single widget, so the first radio stands for the whole group.
    case CTaskPages::CntMode: return m_Modes->buttons().front();
    case CTaskPages::CntCycle: return m_wndCycle;
    case CTaskPages::CntInterrupt: return m_wndInterrupt;
    default: return nullptr;
    }
}

// ---- event page

CPageTaskEvt::CPageTaskEvt(CTaskPages& pages, QWidget* parent) : CTaskPage(pages, parent)
{
    auto* grid = new QGridLayout(PageGroup(this, IDS_TASK_EVT_GROUP));
    m_Kinds = new QButtonGroup(this);
    m_wndInput = new QComboBox(this);
    m_wndInput->setObjectName("input");
    m_wndBitName = new QLineEdit(this);
    m_wndBitName->setObjectName("bitName");
    m_wndBitName->setMaxLength(CTaskPages::kMaxBitName);
    m_wndCycle = new QLineEdit(this);
    m_wndCycle->setObjectName("cycle");
    m_wndInterrupt = new QComboBox(this);
    m_wndInterrupt->setObjectName("interrupt");
    FillList(m_wndInterrupt, CTaskPages::EventInterruptNames());
    const struct {
        UINT caption;
        QWidget* control;
    } kinds[CTaskPages::kEventKinds] = {
        {IDS_TASK_EVT_INPUT, m_wndInput},
        {IDS_TASK_EVT_BIT, m_wndBitName},
        {IDS_TASK_EVT_CYCLE, m_wndCycle},
        {IDS_TASK_EVT_INTERRUPT, m_wndInterrupt},
    };
    // The index is at once the radio's id, its grid row and the value kept in m_EvtKind, so the
    // order of the entries above must not change on its own.
    for (int kind = 0; kind < CTaskPages::kEventKinds; ++kind) {
        auto* radio = new QRadioButton(ResText(kinds[kind].caption), this);
        radio->setObjectName(QString("kind%1").arg(kind));
        m_Kinds->addButton(radio, kind);
        grid->addWidget(radio, kind, 0);
        grid->addWidget(kinds[kind].control, kind, 1);
    }
    // EventCycle serves as a row number here; the unit stands beside the cycle edit only while it
    // equals that edit's place in kinds.
    grid->addWidget(new QLabel(ResText(IDS_TASK_EVT_CYCLE_UNIT), this), CTaskPages::EventCycle, 2);
    grid->setColumnStretch(1, 1);
    // idClicked comes from the user's clicks and not from setChecked, which is why UpdateData
    // calls UpdateControls itself after loading.
    connect(m_Kinds, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
    OnInitDialog();
}

void CPageTaskEvt::OnInitDialog()
{
    // Emptied first, so a second call replaces the names instead of doubling them. Clearing also
    // drops the selection, and the load that follows restores it; that load overwrites whatever
    // was typed on the page and not yet saved.
    m_wndInput->clear();
    FillList(m_wndInput, m_Pages.InputNames());
    UpdateData(false);
}

void CPageTaskEvt::UpdateData(bool save)
{
    if (save) {
        // All four values are saved whatever the kind, so entries made for a kind that is no
        // longer chosen are kept too.
        m_Pages.m_EvtKind = m_Kinds->checkedId();
        m_Pages.m_EvtInput = m_wndInput->currentIndex();
        m_Pages.m_EvtBitName = kr::FromQString(m_wndBitName->text());
        m_Pages.m_EvtCycle = kr::FromQString(m_wndCycle->text());
        m_Pages.m_EvtInterrupt = m_wndInterrupt->currentIndex();
        return;
    }
    SetChoice(m_Kinds, m_Pages.m_EvtKind);
    // The stored index may lie past the end of the current input list; with four inputs, an index
    // of 5 selects nothing.
    m_wndInput->setCurrentIndex(m_Pages.m_EvtInput < m_wndInput->count() ? m_Pages.m_EvtInput : -1);
    m_wndBitName->setText(kr::ToQString(m_Pages.m_EvtBitName));
    m_wndCycle->setText(kr::ToQString(m_Pages.m_EvtCycle));
    m_wndInterrupt->setCurrentIndex(m_Pages.m_EvtInterrupt);
    UpdateControls();
}

// Control must return a widget for each of the four fields, since the result is used without a
// null check. When the constructor gets here through OnInitDialog, this class's version runs even
// if a derived class overrides it.
void CPageTaskEvt::UpdateControls()
{
    const int kind = m_Kinds->checkedId();
    for (CTaskPages::Field field :
         {CTaskPages::EvtInput, CTaskPages::EvtBitName, CTaskPages::EvtCycle, CTaskPages::EvtInterrupt})
        Control(field)->setEnabled(CTaskPages::IsEventFieldEnabled(field, kind));
}

QWidget* CPageTaskEvt::Control(CTaskPages::Field field)
{
    switch (field) {
    case CTaskPages::EvtKind: return m_Kinds->buttons().front();
    case CTaskPages::EvtInput: return m_wndInput;
    case CTaskPages::EvtBitName: return m_wndBitName;
    case CTaskPages::EvtCycle: return m_wndCycle;
    case CTaskPages::EvtInterrupt: return m_wndInterrupt;
    default: return nullptr;
    }
}
