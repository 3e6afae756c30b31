// The plug-in's Ethernet and serial port windows as the engineer reaches
// them: from the parameter tree of the main window, filled in through their
// widgets, confirmed with OK; the project saved then keeps what was set,
// and saving it again after reopening writes the same parts.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "Common.h"
#include "DialogKeys.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KRP/PaneModels/PaneResource.h"
#include "ProjectFixture.h"
#include "qt/QtCellGrid.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

namespace plug_in_settings_test {

namespace {

CString T(UINT id) { return LoadResString(id); }

// A cell of a settings grid typed into as the user does: the cell chosen,
// the text typed, the cell left.
void TypeInto(CCellGrid& grid, int row, int col, const char* text)
{
    ASSERT_TRUE(grid.SetCurrentCell(row, col, true));
    grid.OnUpdateEdit(text);
    ASSERT_TRUE(grid.Commit());
}

using krtest::ClickOk;

// Kept under build/artifacts for a person to look at, named by the screen
// it was taken on (offscreen, or a real X server).
void Picture(QDialog& dialog, const char* name)
{
    dialog.resize(dialog.sizeHint());
    dialog.show();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < (QGuiApplication::platformName() == "xcb" ? 500 : 0))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    const char* platform = QGuiApplication::platformName() == "xcb" ? "-xvfb.png" : "-offscreen.png";
    EXPECT_TRUE(kr::SaveScreenshot(&dialog, CString(KR_BIN_DIR) + "/../artifacts/" + name + platform));
}

class PlugInSettingsTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Net");
        tree.SetTreeNode(2);
    }
    void TearDown() override
    {
        kr::SetModalRunner(m_previous);
        krtest::ProjectTest::TearDown();
    }
    // Double-clicks a node; the window that opens is handed to fill.
    void Open(UINT parent, UINT node, std::function<void(QDialog&)> fill)
    {
        opened.clear();
        m_previous = kr::SetModalRunner([this, fill](QDialog& dialog) {
            opened = dialog.windowTitle().toStdString();
            fill(dialog);
            return dialog.result();
        });
        HTREEITEM item = tree.FindNode(T(parent), T(node));
        ASSERT_NE(item, nullptr);
        tree.SelectItem(item);
        tree.OnDblClkTree();
        kr::SetModalRunner(m_previous);
    }
    std::string Part(const char* name) { return krtest::ReadFileBytes(kr::JoinPath(app.GetProjectDataPath(), name)); }

    CParameterViewTree& tree = app.GetParameterTree();
    std::string opened;

private:
    kr::ModalRunner m_previous;
};

TEST_F(PlugInSettingsTest, TheParameterTreeOpensTheWindowsAndTheProjectKeepsWhatTheySet)
{
    Open(IDS_PARA_COMM, IDS_PARA_ETHERNET, [](QDialog& dialog) {
        dialog.findChild<QSpinBox*>("address3")->setValue(77);
        dialog.findChild<QComboBox*>("dataCode")->setCurrentIndex(2);
        Picture(dialog, "main_ethernet_general");
        auto* tabs = dialog.findChild<QTabWidget*>();
        tabs->setCurrentIndex(1);
        CCellGrid& links = dialog.findChild<kr::CCellGridView*>("linkObjects")->Grid();
        TypeInto(links, 1, 1, "MODBUS/TCP DEV");
        TypeInto(links, 2, 1, "ACTIVE DEV");
        TypeInto(links, 2, 6, "192.168.1.50");
        TypeInto(links, 2, 7, "9000");
        Picture(dialog, "main_ethernet_links");
        tabs->setCurrentIndex(2);
        CCellGrid& map = dialog.findChild<kr::CCellGridView*>("modbusMap")->Grid();
        // Entry 13 of the input registers: D1000, from address 100, 20 registers.
        TypeInto(map, 37, 4, "d1000");
        TypeInto(map, 38, 4, "100");
        TypeInto(map, 39, 4, "20");
        Picture(dialog, "main_ethernet_modbus");
        ClickOk(dialog);
    });
    EXPECT_EQ(opened, "以太网端口设置");
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
    const PlcDevRecords& dev = app.m_PlcDev;
    EXPECT_EQ(dev.Ethernet, (EthernetBasicInfo{"192.168.1.77", "255.255.255.0", kDefaultGateway, 2}));
    EXPECT_EQ(dev.LinkObj.Obj[0], (LinkObject{"MODBUS/TCP DEV", "MODBUS/TCP", "TCP", "502", "", ""}));
    EXPECT_EQ(dev.LinkObj.Obj[1], (LinkObject{"ACTIVE DEV", "Socket Link", "TCP", "", "192.168.1.50", "9000"}));
    EXPECT_EQ(app.m_EthernetMap.Row[MdbRegiInput][12], (ModbusMatchRow{"D1000", "100", "20"}));

    Open(IDS_PARA_SERIAL, IDS_PARA_SERIAL_1, [](QDialog& dialog) {
        auto* role = dialog.findChild<QComboBox*>("role");
        role->setCurrentIndex(1);
        emit role->activated(1);
        dialog.findChild<QLineEdit*>("station")->setText("9");
        dialog.findChild<QComboBox*>("baudRate")->setCurrentIndex(1);
        dialog.findChild<QComboBox*>("parity")->setCurrentIndex(2);
        Picture(dialog, "main_serial_slave");
        ClickOk(dialog);
    });
    EXPECT_EQ(opened, "串口端口设置");
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
    EXPECT_EQ(dev.RtuBasic.Port[0].CommType, RoleRtuSlave);
    EXPECT_EQ(dev.RtuBasic.Port[0].BaudRate, 1);
    EXPECT_EQ(dev.RtuBasic.Port[0].OECheck, 2);
    EXPECT_EQ(dev.RtuInnate.Port[0].LocNo, 9);
    EXPECT_EQ(dev.Repeat[0].Flag[0][RepeatSlave], 1);
    EXPECT_EQ(dev.Repeat[1].Flag[0][RepeatSlave], 1);

    // Port 2 cannot be a slave too: refused, and the project is as it was.
    const PlcDevRecords before = app.m_PlcDev;
    Open(IDS_PARA_SERIAL, IDS_PARA_SERIAL_1 + 1, [this](QDialog& dialog) {
        auto* role = dialog.findChild<QComboBox*>("role");
        role->setCurrentIndex(1);
        emit role->activated(1);
        m_box.AllowUnscripted();
        ClickOk(dialog);
        EXPECT_EQ(dialog.result(), 0) << "the window stays open";
        dialog.reject();
    });
    EXPECT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(app.m_PlcDev.RtuBasic, before.RtuBasic);
    EXPECT_EQ(app.m_PlcDev.Repeat[0], before.Repeat[0]);

    // Reopened and saved again: the same parts.
    const std::string plcDev = Part("PLC.dev");
    const std::string modbus = Part("Modbus.prot");
    // A copy elsewhere: the open project itself cannot be opened twice.
    const CString copy = m_tmp.File("Q/Net.qvdf2");
    ASSERT_TRUE(kr::CreateDirectories(m_tmp.File("Q")));
    krtest::WriteFileBytes(copy, krtest::ReadFileBytes(kr::JoinPath(m_location, "Net.qvdf2")));
    ASSERT_EQ(app.OnFileOpenProject(copy), 1);
    EXPECT_EQ(app.m_PlcDev.Ethernet.CommDataCode, 2);
    EXPECT_EQ(app.m_PlcDev.Repeat[0].Flag[0][RepeatSlave], 1);
    ASSERT_EQ(app.SaveProjXmlFile(), 1);
    EXPECT_EQ(Part("PLC.dev"), plcDev);
    EXPECT_EQ(Part("Modbus.prot"), modbus);
}

} // namespace

} // namespace plug_in_settings_test
