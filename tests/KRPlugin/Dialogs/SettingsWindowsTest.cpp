// The Ethernet and serial port windows on the screen: what their pages show
// of the project, that the widgets reach the records through OK only, and a
// picture of every page kept under build/artifacts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "../Settings/RefusalBoxes.h"
#include "Interface/EthernetInfo.h"
#include "Interface/KRMXApp.h"
#include "Interface/ModbusMap.h"
#include "Interface/SerialInfo.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KRPlugin/Dialogs/EthernetOptWnd.h"
#include "KRPlugin/Dialogs/RtuOptWnd.h"
#include "KRPlugin/Dialogs/SettingsPages.h"
#include "KRPlugin/Settings/SettingsTexts.h"
#include "PluginDeviceTable.h"
#include "qt/QtCellGrid.h"
#include "QtTestApp.h"

namespace settings_windows_test {

namespace {

using namespace kr::settings;

// Sizes the window to its hint, shows it and saves a picture, failing the test if the file cannot
// be saved. The window stays shown afterwards, which callers that check visibility rely on.
void Picture(QWidget* window, const char* name)
{
    // The small offscreen screen would cut the window to two thirds of it.
    window->resize(window->sizeHint());
    window->show();
    // Runs the pending layout and paint events so that the picture has the finished page.
    QApplication::processEvents();
    EXPECT_TRUE(kr::SaveScreenshot(window, CString(KR_BIN_DIR) + "/../artifacts/" + name));
}

// Holds one project's settings records and a node structure that points at them. A window built
// from the nodes therefore writes into these members, and a test sees what OK stored by reading
// them directly. Records a test needs in another state must be set before the window is
// initialised.
class SettingsWindowsTest : public DefaultTableTest {
protected:
    void SetUp() override
    {
        DefaultTableTest::SetUp();
        // Qt needs an application object before the first widget is built.
        krtest::EnsureQtApplication();
        nodes.SettingsChanged = changed;
        nodes.Ethernet = &ethernet;
        nodes.LinkObjects = &links;
        nodes.RtuBasic = &basic;
        nodes.RtuInnate = &innate;
        nodes.RepeatFirst = &repeat[0];
        nodes.RepeatSecond = &repeat[1];
        nodes.SerialModbusMap = &serialMap;
        nodes.EthernetModbusMap = &ethernetMap;
        ethernet = {"192.168.3.200", "255.255.255.0", "192.168.3.1", 0};
        links.Obj[0] = {"MODBUS/TCP DEV", "MODBUS/TCP", "TCP", "502", "", ""};
        // This second link appears in row 2 of the link grid, and its last value, 8000, is the
        // LinkPort that the tests edit.
        links.Obj[1] = {"ACTIVE DEV", "Socket Link", "TCP", "", "192.168.3.20", "8000"};
        const ModbusMatchRow rows[] = {{"Y0", "0", "256"}, {"M0", "2048", "4096"}, {"SM0", "8192", "2048"}};
        for (int i = 0; i < 3; ++i)
            ethernetMap.Row[MdbCoils][i] = serialMap.Row[MdbCoils][i] = rows[i];
        ethernetMap.Row[MdbRegiHolding][0] = serialMap.Row[MdbRegiHolding][0] = {"D0", "0", "4096"};
    }

    krtest::RefusalBoxes boxes;
    // Change marks handed to the windows through the nodes; a stored Ethernet OK sets entry 1.
    BYTE changed[3] = {};
    EthernetBasicInfo ethernet;
    LinkObjInfo links;
    ModbusRtuBasicInfo basic;
    ModbusRtuInnateInfo innate;
    ProtocolRepeatInfo repeat[2];
    ModbusTcpMatchOM serialMap, ethernetMap;
    ProjectNodeData nodes;
};

// Follows one window through an edit, a refused OK and an accepted OK. The steps build on each
// other: the address typed on the first page is expected in the link grid, and again in the
// project's record at the end.
TEST_F(SettingsWindowsTest, TheEthernetWindowEditsACopyUntilOk)
{
    CEthernetOptWnd window(nullptr, &nodes, nullptr);
    window.OnInitDialog();
    // The window, not the forms, sizes the grids' columns.
    EXPECT_EQ(window.LinkPage()->GridView()->Grid().GetColWidth(1), 1800);
    EXPECT_EQ(window.ModbusPage()->GridView()->Grid().GetColWidth(0), 800);
    ASSERT_EQ(window.Tabs()->count(), 3);
    EXPECT_EQ(window.Tabs()->tabText(2).toStdString(), Text(IDS_TAB_MODBUS).ToUtf8());
    CPageGeneralSetting* general = window.GeneralPage();
    EXPECT_EQ(general->Part(CPageGeneralSetting::kAddress, 3)->value(), 200);
    EXPECT_EQ(general->Part(CPageGeneralSetting::kMask, 2)->value(), 255);
    EXPECT_EQ(general->DataCode()->count(), 3);
    Picture(&window, "ethernet_general.png");

    // Enter on the page does not end the window.
    general->Part(CPageGeneralSetting::kAddress, 3)->setValue(77);
    general->DataCode()->setCurrentIndex(1);
    // The key event goes straight to the spin box, so the outcome does not depend on which widget
    // has the focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(general->Part(CPageGeneralSetting::kAddress, 3), &enter);
    // QDialog's Rejected is also 0, so the result is paired with visibility to tell an open window
    // from a cancelled one. The window is visible because Picture showed it.
    EXPECT_EQ(window.result(), 0);
    EXPECT_TRUE(window.isVisible());

    window.Tabs()->setCurrentIndex(1);
    const CCellGrid& linkGrid = window.Settings().Links().Grid();
    EXPECT_EQ(linkGrid.GetTextMatrix(1, CLinkObjectGrid::kColOwnAddress), CString("192.168.3.77"));
    EXPECT_EQ(ethernet.IpAddr, CString("192.168.3.200")) << "the project keeps its address until OK";
    Picture(&window, "ethernet_links.png");
    window.Tabs()->setCurrentIndex(2);
    Picture(&window, "ethernet_modbus.png");

    // A refusal shows the page of the fault.
    window.Settings().Links().Grid().SetTextMatrix(2, CLinkObjectGrid::kColRemotePort, "70000");
    // Leaves the link page first, so that finding it current after OK proves the refusal switched
    // to it. Port 70000 is above the TCP limit of 65535.
    window.Tabs()->setCurrentIndex(0);
    window.OnOK();
    EXPECT_EQ(boxes.Last().stringId, UINT(IDS_LINK_BAD_PORT));
    EXPECT_EQ(window.Tabs()->currentWidget(), window.LinkPage());
    EXPECT_EQ(window.result(), 0);
    // A refused OK must not mark the project as changed.
    EXPECT_EQ(changed[1], 0);

    window.Settings().Links().Grid().SetTextMatrix(2, CLinkObjectGrid::kColRemotePort, "7000");
    window.OnOK();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Compares the whole record: the address and the data code (index 1) carry the edits, the mask
    // and gateway are as before.
    EXPECT_EQ(ethernet, (EthernetBasicInfo{"192.168.3.77", "255.255.255.0", "192.168.3.1", 1}));
    EXPECT_EQ(links.Obj[1].LinkPort, CString("7000"));
    EXPECT_EQ(changed[1], 1);
}

// Cancel asks before it drops a change, also one that OK refused, and closes
// at once when nothing was changed.
TEST_F(SettingsWindowsTest, TheEthernetWindowsCancelAsksAfterAChange)
{
    {
        CEthernetOptWnd window(nullptr, &nodes, nullptr);
        window.OnInitDialog();
        // Going to the link page and back runs the page-change handling, which must not count as
        // an edit, so Cancel shows no box.
        window.Tabs()->setCurrentIndex(1);
        window.Tabs()->setCurrentIndex(0);
        window.OnCancel();
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_EQ(boxes.Count(), 0u);
    }
    // Runs once with a change on the general page and once with one in the link grid, since both
    // must count as unsaved edits.
    for (bool inGrid : {false, true}) {
        SCOPED_TRACE(inGrid);
        boxes.Clear();
        // The box raised by the refused OK is not scripted; the discard question is, by the Expect
        // calls further down.
        boxes.AllowUnscripted();
        CEthernetOptWnd window(nullptr, &nodes, nullptr);
        window.OnInitDialog();
        CCellGrid& grid = window.Settings().Links().Grid();
        if (inGrid) {
            // Opens the cell and types as a user would. Nothing here leaves the cell before OK,
            // yet the bad port must be noticed.
            ASSERT_TRUE(grid.OnClickGrid(2, CLinkObjectGrid::kColRemotePort));
            grid.OnUpdateEdit("70000");
        } else {
            window.GeneralPage()->Part(CPageGeneralSetting::kMask, 3)->setValue(7);
        }
        window.OnOK();
        ASSERT_EQ(window.result(), 0) << "refused";
        boxes.Expect(IDNO);
        window.OnCancel();
        EXPECT_EQ(boxes.Last().stringId, UINT(IDS_DISCARD_SETTINGS));
        EXPECT_EQ(window.result(), 0) << "No keeps the window";
        boxes.Expect(IDYES);
        // QDialog calls reject() for Escape, so this way out must ask the same question as Cancel.
        window.reject();
        EXPECT_EQ(window.result(), QDialog::Rejected);
        // Neither the refused OK nor the confirmed discard may have touched the records.
        EXPECT_EQ(ethernet, (EthernetBasicInfo{"192.168.3.200", "255.255.255.0", "192.168.3.1", 0}));
        EXPECT_EQ(links.Obj[1].LinkPort, CString("8000"));
    }
}

// Starts as a slave, then switches the role to master and to free protocol in the same window. The
// role decides which sub-page is current and whether the mapping tab can be used; the closing OK
// stores the last role chosen.
TEST_F(SettingsWindowsTest, TheSerialWindowShowsTheRolesPagesAndTheSlavesMapping)
{
    // The third value is the role and the fourth the baud rate index, which the combo box must
    // show as 1.
    basic.Port[0] = {1, 0, RoleRtuSlave, 1, 1, 0, 2};
    innate.Port[0].LocNo = 12;
    // Ports are numbered from 1 here, so port 1 edits Port[0] and the first tab is titled 串口1.
    CRtuOptWnd window(nullptr, &nodes, 1);
    window.OnInitDialog();
    EXPECT_EQ(window.ModbusPage()->GridView()->Grid().GetColWidth(2), 1200);
    RtuPageComSet* com = window.ComPage();
    ASSERT_EQ(window.Tabs()->count(), 2);
    EXPECT_EQ(window.Tabs()->tabText(0).toStdString(), "串口1");
    EXPECT_EQ(com->m_pRole->currentText().toStdString(), Text(IDS_ROLE_SLAVE).ToUtf8());
    EXPECT_EQ(com->m_pRolePages->currentWidget(), com->m_pSlave);
    EXPECT_EQ(com->m_pSlave->m_pStation->text(), "12");
    EXPECT_EQ(com->m_pBaudRate->currentIndex(), 1);
    EXPECT_TRUE(com->m_pParity->isEnabled());
    EXPECT_TRUE(window.Tabs()->isTabEnabled(1));
    Picture(&window, "serial_slave.png");
    window.Tabs()->setCurrentIndex(1);
    Picture(&window, "serial_modbus.png");
    window.Tabs()->setCurrentIndex(0);

    // The argument selects the role: 2 brings up the master page, and 3 further down the free
    // protocol page.
    window.CommunicationProtocolSelChangeSlot(2);
    EXPECT_EQ(com->m_pRolePages->currentWidget(), com->m_pMaster);
    EXPECT_FALSE(window.Tabs()->isTabEnabled(1)) << "the mapping is the slave's";
    EXPECT_EQ(com->m_pMaster->m_pCommTimeOut->text(), "3000");
    // The time-outs carry the unit the other windows write.
    int units = 0;
    for (const QLabel* label : com->m_pMaster->findChildren<QLabel*>()) {
        EXPECT_NE(label->text(), "mS");
        // The comparison adds 1 for a label reading exactly "ms", so the total must match the
        // page's three time-outs.
        units += label->text() == "ms";
    }
    EXPECT_EQ(units, 3);
    Picture(&window, "serial_master.png");

    // Ticking a character box keeps what was typed on the page.
    window.CommunicationProtocolSelChangeSlot(3);
    RtuPageLibertySet* free = com->m_pLiberty;
    EXPECT_FALSE(free->m_pStartText->isEnabled());
    free->m_pCommTimeOut->setText("1500");
    // A real click toggles the box and fires its signals, which should enable the text field
    // without reloading the page over the typed 1500.
    free->m_pStartOn->click();
    EXPECT_TRUE(free->m_pStartText->isEnabled());
    EXPECT_EQ(free->m_pCommTimeOut->text(), "1500");
    free->m_pStartText->setText("0x02");
    Picture(&window, "serial_free.png");
    window.OnOK();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(basic.Port[0].CommType, RoleFreeProtocol);
    EXPECT_EQ(innate.Port[0].CommunicationTimeOut, 1500);
    // The start character was typed in hexadecimal: "0x02" is stored as the number 2.
    EXPECT_EQ(innate.Port[0].StartSymbol, 2);
}

// A refused OK must name the faulty field and leave the record alone; afterwards a role without
// parameters is shown and the window is cancelled.
TEST_F(SettingsWindowsTest, ARefusedSerialOkPutsTheFocusOnTheField)
{
    basic.Port[2] = {3, 0, RoleFreeProtocol, 4, 1, 0, 0};
    CRtuOptWnd window(nullptr, &nodes, 3);
    window.OnInitDialog();
    window.show();
    // A widget gets the keyboard focus only in an active window, so the window is shown and
    // activated before OK is tried.
    window.activateWindow();
    QApplication::processEvents();
    RtuPageComSet* com = window.ComPage();
    EXPECT_EQ(window.Tabs()->count(), 2);
    EXPECT_FALSE(window.Tabs()->isTabEnabled(1));
    com->m_pLiberty->m_pFrameTimeOut->setText("300");
    // A copy of the whole record catches a partial write, not just a change to the frame time-out.
    const ModbusRtuInnateInfo before = innate;
    window.OnOK();
    EXPECT_EQ(window.result(), 0);
    EXPECT_EQ(innate, before);
    // The settings object reports the field at fault, here the frame time-out that was given 300.
    EXPECT_EQ(window.Settings().FocusField(), CSerialPortSettings::kFrameTimeOut);

    // Hardware type 0 with role 1 has nothing to set: the baud rate is locked and the empty page
    // is shown.
    window.HardwareTypeSelChangeSlot(0);
    window.CommunicationProtocolSelChangeSlot(1);
    EXPECT_FALSE(com->m_pBaudRate->isEnabled());
    EXPECT_EQ(com->m_pRolePages->currentWidget(), com->m_pNoPage);
    Picture(&window, "serial_download.png");
    window.OnCancel();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // The role was switched to 1 in the window's copy alone, so the record still has the free
    // protocol after Cancel.
    EXPECT_EQ(basic.Port[2].CommType, RoleFreeProtocol);
}

} // namespace

} // namespace settings_windows_test
