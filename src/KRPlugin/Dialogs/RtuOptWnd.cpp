/*
 * Builds and runs the modal settings window of one serial port, with a tab for the port itself and
 * one for the Modbus map. The widgets hold no rules: Take copies them into CSerialPortSettings,
 * the settings object works out the consequences, and Show writes its state back. Each slot for a
 * user's choice goes through these three steps in that order. OnInitDialog has to run before the
 * window is shown, since it prepares the settings, adds the tabs and fills the fields. OK takes
 * the widgets and commits; a refusal keeps the window open and moves the focus to the field the
 * settings name.
 */
#include "RtuOptWnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "KRPlugin/Settings/SettingsTexts.h"
#include "Logger.h"
#include "qt/QtCellGrid.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

namespace {

constexpr const char* kTag = "PLI_RtuOptWnd";

QString RtuText(UINT id)
{
    using namespace kr::settings;
    return kr::ToQString(Text(id));
}

QLineEdit* NumberEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The length is the only limit set here. There is no validator, so letters reach the settings
    // as typed, which the start and end character fields also rely on.
    edit->setMaxLength(10);
    return edit;
}

// Replaces the entries and the selection without sending signals. Qt selects the first entry by
// itself when one is added to an empty list, so the index is set last; -1 leaves nothing selected.
void Fill(QComboBox* list, const std::vector<CString>& entries, int selected)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (const CString& entry : entries)
        list->addItem(kr::ToQString(entry));
    list->setCurrentIndex(selected);
}

// Writes only a text that differs, because setText moves the cursor to the end and drops the
// selection and the undo history, even for the same text. Show runs after every choice and would
// otherwise disturb untouched fields.
void Put(QLineEdit* edit, const CString& text)
{
    if (edit->text() != kr::ToQString(text))
        edit->setText(kr::ToQString(text));
}

CString Got(const QLineEdit* edit) { return kr::FromQString(edit->text()); }

// A group box titled "fixed settings" with the page's rows of label, field and unit.
QGridLayout* FixedGroup(QWidget* page)
{
    using namespace kr::settings;

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(RtuText(IDS_FIXED_SETTINGS), page);
    layout->addWidget(group);
    // The stretch takes up the spare height and keeps the group at the top of the page.
    layout->addStretch(1);
    // The grid is installed on the group, so callers get the group back through
    // grid->parentWidget() and create their fields in it.
    return new QGridLayout(group);
}

// The labels get the field's parent as their own, so the field must already have been created
// inside the group. A unit of 0 leaves the third column empty.
void Row(QGridLayout* grid, int row, UINT label, QWidget* field, UINT unit = 0)
{
    grid->addWidget(new QLabel(RtuText(label), field->parentWidget()), row, 0);
    grid->addWidget(field, row, 1);
    if (unit)
        grid->addWidget(new QLabel(RtuText(unit), field->parentWidget()), row, 2);
}

} // namespace

RtuPageMasterSet::RtuPageMasterSet(QWidget* parent) : CSettingsPage(parent)
{
    using namespace kr::settings;

    QGridLayout* grid = FixedGroup(this);
    QWidget* group = grid->parentWidget();
    m_pCommTimeOut = NumberEdit(group, "masterTimeOut");
    m_pBroadcastTimeOut = NumberEdit(group, "broadcastTimeOut");
    m_pRequestDelay = NumberEdit(group, "requestDelay");
    m_pRetries = NumberEdit(group, "masterRetries");
    Row(grid, 0, IDS_COMM_TIMEOUT, m_pCommTimeOut, IDS_MILLISECONDS);
    Row(grid, 1, IDS_BROADCAST_TIMEOUT, m_pBroadcastTimeOut, IDS_MILLISECONDS);
    Row(grid, 2, IDS_REQUEST_DELAY, m_pRequestDelay, IDS_MILLISECONDS);
    Row(grid, 3, IDS_RETRIES, m_pRetries);
}

RtuPageSlaveSet::RtuPageSlaveSet(QWidget* parent) : CSettingsPage(parent)
{
    using namespace kr::settings;

    QGridLayout* grid = FixedGroup(this);
    m_pStation = NumberEdit(grid->parentWidget(), "station");
    Row(grid, 0, IDS_STATION, m_pStation, IDS_STATION_RANGE);
}

RtuPageLibertySet::RtuPageLibertySet(QWidget* parent) : CSettingsPage(parent)
{
    using namespace kr::settings;

    QGridLayout* grid = FixedGroup(this);
    QWidget* group = grid->parentWidget();
    m_pCommTimeOut = NumberEdit(group, "freeTimeOut");
    m_pFrameTimeOut = NumberEdit(group, "frameTimeOut");
    m_pStartOn = new QCheckBox(RtuText(IDS_START_CHAR), group);
    m_pStartOn->setObjectName("startOn");
    m_pStartText = NumberEdit(group, "startText");
    m_pEndOn = new QCheckBox(RtuText(IDS_END_CHAR), group);
    m_pEndOn->setObjectName("endOn");
    m_pEndText = NumberEdit(group, "endText");
    m_pRetries = NumberEdit(group, "freeRetries");
    m_pBufferDigits = new QComboBox(group);
    m_pBufferDigits->setObjectName("bufferDigits");
    // The entries are filled once here; Show and Take then exchange only the index, which is a
    // position in BufferEntries().
    for (const CString& entry : CSerialPortSettings::BufferEntries())
        m_pBufferDigits->addItem(kr::ToQString(entry));
    Row(grid, 0, IDS_COMM_TIMEOUT, m_pCommTimeOut);
    Row(grid, 1, IDS_FRAME_TIMEOUT, m_pFrameTimeOut);
    // The tick box stands in the label column, since it names the text field beside it and
    // switches it on and off.
    grid->addWidget(m_pStartOn, 2, 0);
    grid->addWidget(m_pStartText, 2, 1);
    grid->addWidget(m_pEndOn, 3, 0);
    grid->addWidget(m_pEndText, 3, 1);
    Row(grid, 4, IDS_RETRIES, m_pRetries);
    Row(grid, 5, IDS_BUFFER_DIGITS, m_pBufferDigits);
}

RtuPageComSet::RtuPageComSet(QWidget* parent) : CSettingsPage(parent)
{
    using namespace kr::settings;

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto list = [this](const char* name) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        return combo;
    };
    auto* protocol = new QGroupBox(RtuText(IDS_SERIAL_PROTOCOL), this);
    m_pRole = list("role");
    (new QVBoxLayout(protocol))->addWidget(m_pRole);
    auto* hardware = new QGroupBox(RtuText(IDS_SERIAL_HARDWARE), this);
    m_pHardware = list("hardware");
    (new QVBoxLayout(hardware))->addWidget(m_pHardware);
    auto* line = new QGroupBox(RtuText(IDS_SERIAL_LINE), this);
    auto* grid = new QGridLayout(line);
    m_pBaudRate = list("baudRate");
    m_pDataBit = list("dataBit");
    m_pStopBit = list("stopBit");
    m_pParity = list("parity");
    // The three arrays run in parallel: index i picks the label, the list and the entries of one
    // row, so a new row must be put at the same place in each.
    const UINT labels[4] = {IDS_SERIAL_BAUD, IDS_SERIAL_DATA_BITS, IDS_SERIAL_STOP_BITS, IDS_SERIAL_PARITY};
    QComboBox* lists[4] = {m_pBaudRate, m_pDataBit, m_pStopBit, m_pParity};
    const std::vector<CString> entries[4] = {CSerialPortSettings::BaudEntries(), CSerialPortSettings::DataBitEntries(),
                                             CSerialPortSettings::StopBitEntries(),
                                             CSerialPortSettings::ParityEntries()};
    for (int i = 0; i < 4; ++i) {
        // Nothing is selected until Show sets the indexes. These entries stay as they are, while
        // the hardware and role lists are refilled on every Show.
        Fill(lists[i], entries[i], -1);
        grid->addWidget(new QLabel(RtuText(labels[i]), line), i, 0);
        grid->addWidget(lists[i], i, 1);
    }
    left->addWidget(protocol);
    left->addWidget(hardware);
    left->addWidget(line);
    left->addStretch(1);
    layout->addLayout(left);

    m_pRolePages = new QStackedWidget(this);
    // An empty page for the case where the settings ask for no role page. The order in the stack
    // does not matter, as Show picks a page by its pointer.
    m_pNoPage = new QWidget(m_pRolePages);
    m_pMaster = new RtuPageMasterSet(m_pRolePages);
    m_pSlave = new RtuPageSlaveSet(m_pRolePages);
    m_pLiberty = new RtuPageLibertySet(m_pRolePages);
    for (QWidget* page : {m_pNoPage, static_cast<QWidget*>(m_pMaster), static_cast<QWidget*>(m_pSlave),
                          static_cast<QWidget*>(m_pLiberty)})
        m_pRolePages->addWidget(page);
    layout->addWidget(m_pRolePages, 1);
}

// Members are initialised in the order of their declaration, so keep m_Records declared ahead of
// m_Settings, whose constructor receives its address.
CRtuOptWnd::CRtuOptWnd(QWidget* parent, ProjectNodeData* nodes, int port)
        : QDialog(parent), m_Records(nodes), m_Settings(&m_Records, port)
{
    using namespace kr::settings;

    setWindowTitle(RtuText(IDS_SERIAL_CAPTION));
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    m_pCom = new RtuPageComSet(m_pTabs);
    // The page is handed the settings' map directly. Take and Show copy none of its contents, only
    // whether it is enabled.
    m_pModbus = new CPageModbusTcp(m_Settings.Map(), m_pTabs);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(RtuText(IDS_OK), QDialogButtonBox::AcceptRole);
    buttons->addButton(RtuText(IDS_CANCEL), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // activated and clicked report what the user does, not changes made by code. Show can
    // therefore set the lists and tick boxes without calling these slots again.
    connect(m_pCom->m_pHardware, &QComboBox::activated, this, [this](int entry) { HardwareTypeSelChangeSlot(entry); });
    connect(m_pCom->m_pRole, &QComboBox::activated, this,
            [this](int entry) { CommunicationProtocolSelChangeSlot(entry); });
    connect(m_pCom->m_pLiberty->m_pStartOn, &QCheckBox::clicked, this,
            [this](bool ticked) { CheckStartCharacter(ticked); });
    connect(m_pCom->m_pLiberty->m_pEndOn, &QCheckBox::clicked, this,
            [this](bool ticked) { CheckEndCharacter(ticked); });
}

// A page whose label text is empty gets no tab. It is still a child of the tab widget and would
// appear on top of it, so it is hidden. indexOf then gives -1 for it, which the other methods
// check.
void CRtuOptWnd::AddTab(UINT id, QWidget* page)
{
    using namespace kr::settings;

    const CString label = Text(id);
    if (label.IsEmpty()) {
        page->hide();
        return;
    }
    m_pTabs->addTab(page, kr::ToQString(label));
}

BOOL CRtuOptWnd::OnInitDialog()
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    m_Settings.OnInitDialog();
    m_pModbus->SetColumnWidths();
    // Ports count from 1 and their label ids follow one another: port 1 takes IDS_TAB_PORT_FIRST
    // itself, port 2 the id after it.
    AddTab(IDS_TAB_PORT_FIRST + static_cast<UINT>(m_Settings.Port() - 1), m_pCom);
    AddTab(IDS_TAB_SERIAL_MODBUS, m_pModbus);
    m_pTabs->setCurrentIndex(0);
    Show();
    return TRUE;
}

// Disables both the page and its tab, so that the page can neither be edited nor opened. Without a
// tab only the page is switched.
void CRtuOptWnd::SoftComponentMapUse(bool enable)
{
    m_pModbus->setEnabled(enable);
    const int index = m_pTabs->indexOf(m_pModbus);
    if (index >= 0)
        m_pTabs->setTabEnabled(index, enable);
}

// Copies the entries of every role page, including those not on view, so a change of role does not
// lose what was typed. The hardware and role lists are left out: their choice reaches the settings
// only through the two slots.
void CRtuOptWnd::Take()
{
    CSerialPortSettings& s = m_Settings;
    RtuPageComSet& c = *m_pCom;
    // These are positions in the lists, not the values shown, and -1 stands for no selection.
    s.m_BaudRate = c.m_pBaudRate->currentIndex();
    s.m_DataBit = c.m_pDataBit->currentIndex();
    s.m_StopBit = c.m_pStopBit->currentIndex();
    s.m_OECheck = c.m_pParity->currentIndex();
    s.m_Master.CommTimeOut = Got(c.m_pMaster->m_pCommTimeOut);
    s.m_Master.BroadcastTimeOut = Got(c.m_pMaster->m_pBroadcastTimeOut);
    s.m_Master.RequestDelay = Got(c.m_pMaster->m_pRequestDelay);
    s.m_Master.Retries = Got(c.m_pMaster->m_pRetries);
    s.m_Slave.Station = Got(c.m_pSlave->m_pStation);
    RtuPageLibertySet& l = *c.m_pLiberty;
    s.m_Liberty.CommTimeOut = Got(l.m_pCommTimeOut);
    s.m_Liberty.FrameTimeOut = Got(l.m_pFrameTimeOut);
    s.m_Liberty.StartOn = l.m_pStartOn->isChecked();
    s.m_Liberty.EndOn = l.m_pEndOn->isChecked();
    s.m_Liberty.StartText = Got(l.m_pStartText);
    s.m_Liberty.EndText = Got(l.m_pEndText);
    s.m_Liberty.Retries = Got(l.m_pRetries);
    s.m_Liberty.BufferDigits = l.m_pBufferDigits->currentIndex();
}

// Brings the widgets in line with the settings. Text not yet taken is overwritten, so Take has to
// come first once the user has been able to type.
void CRtuOptWnd::Show()
{
    const CSerialPortSettings& s = m_Settings;
    RtuPageComSet& c = *m_pCom;
    Fill(c.m_pHardware, s.m_HardwareList, s.m_Hardware);
    Fill(c.m_pRole, s.m_RoleList, s.m_Role);
    // The order must match that of the lists below, as both are read with the same index.
    const int selected[4] = {s.m_BaudRate, s.m_DataBit, s.m_StopBit, s.m_OECheck};
    QComboBox* lists[4] = {c.m_pBaudRate, c.m_pDataBit, c.m_pStopBit, c.m_pParity};
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker quiet(lists[i]);
        lists[i]->setCurrentIndex(selected[i]);
        lists[i]->setEnabled(s.m_LineEnabled);
    }
    Put(c.m_pMaster->m_pCommTimeOut, s.m_Master.CommTimeOut);
    Put(c.m_pMaster->m_pBroadcastTimeOut, s.m_Master.BroadcastTimeOut);
    Put(c.m_pMaster->m_pRequestDelay, s.m_Master.RequestDelay);
    Put(c.m_pMaster->m_pRetries, s.m_Master.Retries);
    Put(c.m_pSlave->m_pStation, s.m_Slave.Station);
    RtuPageLibertySet& l = *c.m_pLiberty;
    Put(l.m_pCommTimeOut, s.m_Liberty.CommTimeOut);
    Put(l.m_pFrameTimeOut, s.m_Liberty.FrameTimeOut);
    // setChecked sends toggled but not clicked, so CheckStartCharacter and CheckEndCharacter do
    // not run from here.
    l.m_pStartOn->setChecked(s.m_Liberty.StartOn);
    l.m_pEndOn->setChecked(s.m_Liberty.EndOn);
    Put(l.m_pStartText, s.m_Liberty.StartText);
    Put(l.m_pEndText, s.m_Liberty.EndText);
    // A start or end text can be edited only while its box is ticked; it stays visible when
    // switched off.
    l.m_pStartText->setEnabled(s.m_Liberty.StartOn);
    l.m_pEndText->setEnabled(s.m_Liberty.EndOn);
    Put(l.m_pRetries, s.m_Liberty.Retries);
    l.m_pBufferDigits->setCurrentIndex(s.m_Liberty.BufferDigits);
    // m_Page is the index into this array and must lie in 0..3: 0 shows the empty page, 1 the
    // master, 2 the slave and 3 the free protocol page.
    QWidget* pages[4] = {c.m_pNoPage, c.m_pMaster, c.m_pSlave, c.m_pLiberty};
    c.m_pRolePages->setCurrentWidget(pages[s.m_Page]);
    SoftComponentMapUse(s.m_MapEnabled);
}

void CRtuOptWnd::HardwareTypeSelChangeSlot(int entry)
{
    // Take comes first because the Show below rewrites all fields. A time-out just typed as 500
    // would otherwise jump back to the value last stored in the settings.
    Take();
    m_Settings.HardwareTypeSelChangeSlot(entry);
    Show();
}

void CRtuOptWnd::CommunicationProtocolSelChangeSlot(int entry)
{
    Take();
    m_Settings.CommunicationProtocolSelChangeSlot(entry);
    Show();
}

// Qt changes the box before it sends clicked, so Take has already stored the new state in StartOn
// when the settings are told of it. The same holds for CheckEndCharacter and EndOn.
void CRtuOptWnd::CheckStartCharacter(bool ticked)
{
    Take();
    m_Settings.CheckStartCharacter(ticked);
    Show();
}

void CRtuOptWnd::CheckEndCharacter(bool ticked)
{
    Take();
    m_Settings.CheckEndCharacter(ticked);
    Show();
}

// Goes by the field that the settings name after a refused Commit. An unlisted value leaves tab
// and focus as they are.
void CRtuOptWnd::FocusRefused()
{
    RtuPageComSet& c = *m_pCom;
    QWidget* focus = nullptr;
    switch (m_Settings.FocusField()) {
    case CSerialPortSettings::kRoleList: focus = c.m_pRole; break;
    // One value stands for the line lists together, and the focus goes to the first of them.
    case CSerialPortSettings::kLineLists: focus = c.m_pBaudRate; break;
    case CSerialPortSettings::kDataBitList: focus = c.m_pDataBit; break;
    case CSerialPortSettings::kMasterTimeOut: focus = c.m_pMaster->m_pCommTimeOut; break;
    case CSerialPortSettings::kMasterBroadcast: focus = c.m_pMaster->m_pBroadcastTimeOut; break;
    case CSerialPortSettings::kMasterDelay: focus = c.m_pMaster->m_pRequestDelay; break;
    case CSerialPortSettings::kMasterRetries: focus = c.m_pMaster->m_pRetries; break;
    case CSerialPortSettings::kStation: focus = c.m_pSlave->m_pStation; break;
    case CSerialPortSettings::kFreeTimeOut: focus = c.m_pLiberty->m_pCommTimeOut; break;
    case CSerialPortSettings::kFrameTimeOut: focus = c.m_pLiberty->m_pFrameTimeOut; break;
    case CSerialPortSettings::kFreeRetries: focus = c.m_pLiberty->m_pRetries; break;
    case CSerialPortSettings::kStartText: focus = c.m_pLiberty->m_pStartText; break;
    case CSerialPortSettings::kEndText: focus = c.m_pLiberty->m_pEndText; break;
    // The grid is on the other tab and has its own way to take the focus, so this case finishes
    // here and skips the steps for the port tab.
    case CSerialPortSettings::kModbusGrid: {
        const int index = m_pTabs->indexOf(m_pModbus);
        if (index >= 0)
            m_pTabs->setCurrentIndex(index);
        m_pModbus->GridView()->FocusEditor();
        return;
    }
    default: return;
    }
    // The port tab comes to the front before the focus is set, so that the user sees the field.
    // The role page inside it is not switched here; it is the one Show last selected.
    const int index = m_pTabs->indexOf(m_pCom);
    if (index >= 0)
        m_pTabs->setCurrentIndex(index);
    focus->setFocus();
    // Selecting the text lets the next key replace the refused entry. For a list the cast gives
    // null and nothing is selected.
    if (auto* edit = qobject_cast<QLineEdit*>(focus))
        edit->selectAll();
}

void CRtuOptWnd::OnOK()
{
    KR_TRACE(kTag);
    Take();
    // After a refusal the widgets keep what the user typed, since Show is not called.
    if (!m_Settings.Commit()) {
        FocusRefused();
        return;
    }
    accept();
}

void CRtuOptWnd::OnCancel()
{
    // The settings are told before the dialog closes; the widgets are not taken, so entries made
    // since the last Take are dropped.
    m_Settings.OnCancel();
    reject();
}

// Returns once the window is closed and does not pass on whether it ended with OK or Cancel.
// activeWindow() may be null, in which case the window simply has no parent.
void InvokeRtuOptWnd(ProjectNodeData* nodes, int port)
{
    KR_TRACE(kTag);
    CRtuOptWnd window(QApplication::activeWindow(), nodes, port);
    window.OnInitDialog();
    kr::RunModal(window);
}
