/*
 * Edits the Ethernet port settings on up to three tabs over one CEthernetSettings model. The
 * general page holds plain widgets, which Show fills from the model and Take copies back, while
 * the link and Modbus pages are built on the model's Links() and Map(). Take therefore runs before
 * the model handles a tab change, OK or a cancel. OnInitDialog must run before the window is
 * shown, since the constructor adds no tabs and loads no values.
 */
#include "EthernetOptWnd.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "KRPlugin/Settings/SettingsTexts.h"
#include "Logger.h"
#include "qt/QtCellGrid.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "SettingsPages.h"

namespace {
constexpr const char* kTag = "PLI_EthernetOptWnd";
} // namespace

// m_Settings is given the address of m_Records, so the records have to be constructed first and
// outlive it. The pages are children of the tab widget here but become tabs only in OnInitDialog.
CEthernetOptWnd::CEthernetOptWnd(QWidget* parent, ProjectNodeData* nodes, PlcTypeData*)
        : QDialog(parent), m_Records(nodes), m_Settings(&m_Records)
{
    using namespace kr::settings;

    setWindowTitle(kr::ToQString(Text(IDS_ETHERNET_CAPTION)));
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    m_pGeneral = new CPageGeneralSetting(m_pTabs);
    m_pLinks = new CPageLinkObject(m_Settings.Links(), m_pTabs);
    m_pModbus = new CPageModbusTcp(m_Settings.Map(), m_pTabs);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(kr::ToQString(Text(IDS_OK)), QDialogButtonBox::AcceptRole);
    buttons->addButton(kr::ToQString(Text(IDS_CANCEL)), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int tab) { OnSelchangeTabOption(tab); });
}

void CEthernetOptWnd::AddTab(UINT id, QWidget* page)
{
    using namespace kr::settings;

    const CString label = Text(id);
    if (label.IsEmpty()) {
        // The page is already a child of the tab widget and would otherwise be drawn on top of it.
        page->hide();
        return;
    }
    m_pTabs->addTab(page, kr::ToQString(label));
}

BOOL CEthernetOptWnd::OnInitDialog()
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    m_Settings.OnInitDialog();
    m_pLinks->SetColumnWidths();
    m_pModbus->SetColumnWidths();
    // The first addTab makes a tab current and emits currentChanged. Unblocked, that would run
    // Take and overwrite the loaded settings with widgets that Show has not filled yet.
    const QSignalBlocker quiet(m_pTabs);
    AddTab(IDS_TAB_GENERAL, m_pGeneral);
    AddTab(IDS_TAB_LINKS, m_pLinks);
    AddTab(IDS_TAB_MODBUS, m_pModbus);
    m_pTabs->setCurrentIndex(0);
    Show();
    return TRUE;
}

// The field order must match Show(): field 1, part 3, for example, is the last byte of the subnet
// mask.
void CEthernetOptWnd::Take()
{
    BYTE* fields[3] = {m_Settings.m_IpAddr, m_Settings.m_SubnetMask, m_Settings.m_DefaultGateway};
    for (int field = 0; field < 3; ++field)
        for (int n = 0; n < 4; ++n)
            fields[field][n] = static_cast<BYTE>(m_pGeneral->Part(field, n)->value());
    m_Settings.m_DataCode = m_pGeneral->DataCode()->currentIndex();
}

void CEthernetOptWnd::Show()
{
    const BYTE* fields[3] = {m_Settings.m_IpAddr, m_Settings.m_SubnetMask, m_Settings.m_DefaultGateway};
    for (int field = 0; field < 3; ++field)
        for (int n = 0; n < 4; ++n)
            m_pGeneral->Part(field, n)->setValue(fields[field][n]);
    m_pGeneral->DataCode()->setCurrentIndex(m_Settings.m_DataCode);
}

void CEthernetOptWnd::OnSelchangeTabOption(int tab)
{
    Take();
    // The tab's index says which page it is only while every tab is there.
    QWidget* page = m_pTabs->widget(tab);
    // With the link tab left out, for example, the Modbus page sits at index 1 but is still passed
    // on as kModbusTab.
    m_Settings.OnSelchangeTabOption(page == m_pLinks        ? CEthernetSettings::kLinkTab
                                        : page == m_pModbus ? CEthernetSettings::kModbusTab
                                                            : CEthernetSettings::kGeneralTab);
}

void CEthernetOptWnd::FocusRefused()
{
    QWidget* page = m_pGeneral;
    QWidget* focus = nullptr;
    switch (m_Settings.FocusField()) {
    case CEthernetSettings::kAddressField: focus = m_pGeneral->Part(CPageGeneralSetting::kAddress, 0); break;
    case CEthernetSettings::kMaskField: focus = m_pGeneral->Part(CPageGeneralSetting::kMask, 0); break;
    case CEthernetSettings::kGatewayField: focus = m_pGeneral->Part(CPageGeneralSetting::kGateway, 0); break;
    case CEthernetSettings::kLinkGrid: page = m_pLinks; break;
    case CEthernetSettings::kModbusGrid: page = m_pModbus; break;
    default: return;
    }
    // A page without a tab gives -1 and the current tab stays. The switch comes before the focus
    // so that the field is on the visible page.
    const int index = m_pTabs->indexOf(page);
    if (index >= 0)
        m_pTabs->setCurrentIndex(index);
    if (focus)
        focus->setFocus();
    else if (page == m_pLinks)
        m_pLinks->GridView()->FocusEditor();
    else
        m_pModbus->GridView()->FocusEditor();
}

// A refused commit keeps the window open, with the entries intact and the focus moved to the
// refused field.
void CEthernetOptWnd::OnOK()
{
    KR_TRACE(kTag);
    Take();
    if (!m_Settings.Commit()) {
        FocusRefused();
        return;
    }
    accept();
}

void CEthernetOptWnd::OnCancel() { reject(); }

void CEthernetOptWnd::reject()
{
    // Cancel, Escape and the close box alike: changes are dropped only when
    // the user says so, also after OK refused them.
    Take();
    // The model decides on the values just taken from the screen; a false result keeps the window
    // open.
    if (m_Settings.OnCancel())
        QDialog::reject();
}

void InvokeEthernetOptWnd(ProjectNodeData* nodes, PlcTypeData* plc)
{
    KR_TRACE(kTag);
    CEthernetOptWnd window(QApplication::activeWindow(), nodes, plc);
    window.OnInitDialog();
    kr::RunModal(window);
}
