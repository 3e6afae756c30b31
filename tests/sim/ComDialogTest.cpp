// The communication settings dialog: what it shows from the stored values and
// the project, what OK and Cancel leave, and the link test against the
// simulator listening where the dialog points the link.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "DefaultSettings.h"
#include "FileSystem.h"
#include "Interface/EthernetInfo.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/LinkMessage/Document.h"
#include "KRPlugin/Dialogs/ComDialog.h"
#include "KRPlugin/KRPluginApi.h"
#include "KRPlugin/Link/Link.h"
#include "KRPlugin/Link/Requests.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "Simulator.h"
#include "TempDir.h"

namespace com_dialog_test {

namespace {

// Where the dialog points the network link.
constexpr int kControllerPort = 8080;

class ComDialogTest : public ::testing::Test {
protected:
    ComDialogTest() : m_previous(kr::SetSettingsStore(&store))
    {
        krtest::EnsureQtApplication();
        static doc_registry* registry = docRegistryGet() ? docRegistryGet() : docRegistryInit();
        block.info.DocRegistry = registry;
        InitLibrary(&block.info, Root(), nullptr);
        nodes.SettingsChanged = changed;
        nodes.Ethernet = &ethernet;
    }
    ~ComDialogTest() override
    {
        InitLibrary(nullptr, nullptr, nullptr);
        kr::SetSettingsStore(m_previous);
    }
    CLdrRoot* Root() { return reinterpret_cast<CLdrRoot*>(m_rootStorage); }
    static std::string Stored(const char* name) { return ReadRegString(HKEY_CURRENT_USER, kCommKey, name).Std(); }
    static void Store(const char* name, const char* value) { WriteRegString(HKEY_CURRENT_USER, kCommKey, name, value); }
    static std::string Address(CComDialog& dialog)
    {
        std::string text;
        for (int i = 0; i < 4; ++i)
            text += (i ? "." : "") + std::to_string(dialog.AddressField(i)->value());
        return text;
    }
    static void SetAddress(CComDialog& dialog, std::initializer_list<int> parts)
    {
        int i = 0;
        for (int part : parts)
            dialog.AddressField(i++)->setValue(part);
    }

    kr::CMemorySettingsStore store;
    krtest::DefaultSettingsBlock block;
    krtest::ScriptedMessageBox boxes;
    BYTE changed[3] = {0, 0, 0};
    EthernetBasicInfo ethernet;
    ProjectNodeData nodes;

private:
    kr::ISettingsStore* m_previous;
    alignas(16) unsigned char m_rootStorage[64] = {};
};

TEST_F(ComDialogTest, OkStoresTheChoicesAndTheNextOpeningShowsThem)
{
    CComDialog dialog(nullptr, &nodes, {"COM2", "COM10", "COM1", "COM100"});
    dialog.OnInitDialog();
    // Nothing stored: USB, the sorted list's first port, no address.
    EXPECT_EQ(dialog.Transport()->checkedId(), 0);
    ASSERT_EQ(dialog.PortList()->count(), 3);
    EXPECT_EQ(dialog.PortList()->itemText(1), QString("COM10"));
    EXPECT_EQ(dialog.PortList()->currentIndex(), 0);
    EXPECT_FALSE(dialog.PortList()->isEnabled());
    EXPECT_EQ(Address(dialog), "255.255.255.255");

    dialog.Transport()->button(1)->click();
    EXPECT_TRUE(dialog.PortList()->isEnabled());
    EXPECT_FALSE(dialog.AddressField(0)->isEnabled());
    dialog.PortList()->setCurrentIndex(1);
    EXPECT_TRUE(kr::SaveScreenshot(&dialog, CString(KR_BIN_DIR) + "/../artifacts/comm_settings.png"));
    changed[2] = 1;
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Stored("Port"), "10");
    EXPECT_EQ(Stored("CommType"), "1");
    EXPECT_EQ(Stored("IPAddr"), "255.255.255.255");
    EXPECT_EQ(Stored("IPPort"), "8080");
    EXPECT_EQ(changed[2], 0);

    CComDialog again(nullptr, &nodes, {"COM1", "COM10", "COM2"});
    again.OnInitDialog();
    EXPECT_EQ(again.Transport()->checkedId(), 1);
    EXPECT_EQ(again.PortList()->currentText(), QString("COM10"));

    // A machine without serial ports: one empty entry, written as port 1.
    CComDialog bare(nullptr, nullptr, {});
    bare.OnInitDialog();
    ASSERT_EQ(bare.PortList()->count(), 1);
    EXPECT_EQ(bare.PortList()->itemText(0), QString());
    bare.OnOK();
    EXPECT_EQ(Stored("Port"), "1");
}

TEST_F(ComDialogTest, TheSavedAddressIsShownAndTheProjectsOnlyWhenNoneIsSaved)
{
    Store("CommType", "2");
    struct Case {
        const char* saved; // nullptr: nothing saved
        BYTE flags[3];
        const char* project;
        const char* shown;
    };
    const Case cases[] = {
        // Whatever reached the dialog, the address saved last stays: OK
        // must not overwrite it with another one.
        {"10.0.0.5", {0, 0, 0}, "192.168.1.10", "10.0.0.5"},
        {"10.0.0.5", {0, 1, 0}, "192.168.1.10", "10.0.0.5"},
        {"10.0.0.5", {1, 0, 0}, "192.168.1.10", "10.0.0.5"},
        {"10.0.0.5", {0, 0, 1}, "192.168.1.10", "10.0.0.5"},
        // Nothing usable saved: a freshly configured project offers its own.
        {nullptr, {0, 0, 0}, "192.168.1.10", "255.255.255.255"},
        {nullptr, {0, 1, 0}, "192.168.1.10", "192.168.1.10"},
        {"", {1, 0, 0}, "..", "192.168.188.200"},
        {"1.2.3", {0, 0, 1}, "172.16.300.4", "172.16.44.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.saved ? c.saved : "(none)") + " / " + c.project);
        store.DeleteValue(HKEY_CURRENT_USER, kCommKey, "IPAddr");
        if (c.saved)
            Store("IPAddr", c.saved);
        std::copy(std::begin(c.flags), std::end(c.flags), changed);
        ethernet.IpAddr = c.project;
        CComDialog dialog(nullptr, &nodes, {"COM1"});
        dialog.OnInitDialog();
        EXPECT_TRUE(dialog.AddressField(0)->isEnabled());
        EXPECT_EQ(Address(dialog), c.shown);
        dialog.OnCancel();
        EXPECT_EQ(changed[0] + changed[1] + changed[2], 0);
    }
    // Choosing the network again shows the saved address; OK writes what is shown.
    Store("IPAddr", "10.0.0.5");
    changed[0] = changed[2] = 1;
    CComDialog dialog(nullptr, &nodes, {"COM1"});
    dialog.OnInitDialog();
    dialog.OnClickedRadioUsb();
    dialog.OnClickedRadioNet();
    EXPECT_EQ(Address(dialog), "10.0.0.5");
    dialog.OnOK();
    EXPECT_EQ(Stored("IPAddr"), "10.0.0.5");
}

TEST_F(ComDialogTest, TheLinkTestTriesTheChoicesAndPutsTheStoredValuesBack)
{
    krsim::CControllerSim sim;
    if (sim.Start(kControllerPort) != kControllerPort)
        GTEST_SKIP() << "port " << kControllerPort << " is taken on this machine";
    Store("CommType", "0");
    Store("IPAddr", "1.2.3.4");

    CComDialog dialog(nullptr, &nodes, {"COM1"});
    dialog.OnInitDialog();
    dialog.OnClickedRadioNet();
    SetAddress(dialog, {127, 0, 0, 1});
    boxes.Expect(IDOK);
    dialog.OnBnClickedComnTest();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "通讯成功。");
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(Stored("CommType"), "0");
    EXPECT_EQ(Stored("IPAddr"), "1.2.3.4");
    // A value that was not there before the test is there now, empty.
    EXPECT_EQ(Stored("Port"), "0");
    EXPECT_TRUE(store.Read(HKEY_CURRENT_USER, kCommKey, "IPPort").has_value());
    EXPECT_EQ(Stored("IPPort"), "");

    // With the application known, the controller's model comes first.
    CWinApp app("KRP");
    block.info.App = &app;
    InitLibrary(&block.info, Root(), nullptr);
    boxes.Expect(IDOK);
    dialog.OnBnClickedComnTest();
    EXPECT_EQ(boxes.Last().text, "LQ60E 通讯成功。");

    // From a fresh start, choosing the network and the address is all it takes.
    dialog.OnOK();
    ASSERT_EQ(DeviceOpen(Root()), 0);
    short mode = -1;
    EXPECT_EQ(GetStatus(Root(), &block.info, &mode), 0);
    DeviceClose(Root());

    // Nothing listens: one clear failure, and the values as they were.
    sim.Stop();
    boxes.Clear();
    boxes.Expect(IDOK);
    Store("IPPort", "7");
    dialog.OnBnClickedComnTest();
    ASSERT_EQ(boxes.Count(), 1u);
    // The network has no port number for the engineer to check.
    EXPECT_EQ(boxes.Last().text, "通讯失败，请查看IP地址/网络连接/电源状态。");
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(Stored("IPPort"), "7");
    EXPECT_EQ(Stored("CommType"), "2");
    // A serial port has.
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "1", "/nonexistent/krp-tty");
    dialog.OnClickedRadioCom();
    boxes.Expect(IDOK);
    dialog.OnBnClickedComnTest();
    EXPECT_EQ(boxes.Last().text, "通讯失败，请查看端口号/通讯连接线/电源状态。");
    block.info.App = nullptr;
}

TEST_F(ComDialogTest, EverySerialPortOfTheMachineIsOfferedUsbAdaptersIncluded)
{
    krtest::TempDir dev;
    for (const char* name : {"ttyS0", "ttyS1", "ttyUSB0", "ttyUSB10", "ttyACM0", "ttyUSBx", "tty0"})
        krtest::WriteFileBytes(dev.File(name), "");
    // Port 4 is mapped already, to the second adapter: it keeps its number.
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "4", dev.File("ttyUSB10"));
    const CSerialPortList ports = MachineSerialPorts(dev.Path());
    // The standard ports by their numbers, the mapped one, and each other
    // adapter under the next number nothing uses, USB before ACM.
    EXPECT_EQ(ports.names, (std::vector<CString>{"COM1", "COM2", "COM4", "COM3", "COM5"}));
    EXPECT_EQ(ports.unmapped,
              (std::map<std::string, CString>{{"COM3", dev.File("ttyUSB0")}, {"COM5", dev.File("ttyACM0")}}));
    // Listing them writes nothing: only the port chosen is kept, on OK.
    EXPECT_TRUE(ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "3").IsEmpty());

    Store("Port", "3");
    Store("CommType", "1");
    CComDialog dialog(nullptr, nullptr, ports);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.PortList()->currentText(), QString("COM3"));
    EXPECT_EQ(dialog.DeviceLabel()->text().toStdString(), dev.Utf8("ttyUSB0"));
    EXPECT_TRUE(kr::SaveScreenshot(&dialog, CString(KR_BIN_DIR) + "/../artifacts/comm_settings_adapter.png"));
    dialog.OnCancel();
    EXPECT_TRUE(ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "3").IsEmpty());
    CComDialog again(nullptr, nullptr, ports);
    again.OnInitDialog();
    again.OnOK();
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "3").Std(), dev.Utf8("ttyUSB0"));
    EXPECT_EQ(Stored("Port"), "3");
}

TEST_F(ComDialogTest, APortTypedByItsDevicePathReachesTheSimulatedController)
{
    krsim::CControllerSim sim;
    const std::string pty = sim.StartSerial();
    ASSERT_FALSE(pty.empty());
    CComDialog dialog(nullptr, &nodes, {"COM1"});
    dialog.OnInitDialog();
    dialog.Transport()->button(CComSettings::Serial)->click();

    // A path that names no serial device keeps the dialog open, says which
    // path it was, and writes nothing.
    dialog.PortList()->setEditText("/dev/no-such-port");
    boxes.Expect(IDOK);
    dialog.OnOK();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "找不到串口设备“/dev/no-such-port”。");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(store.KeyExists(HKEY_CURRENT_USER, kCommKey));

    // The simulator's pseudo-terminal: the link test talks to it over the
    // serial line and leaves nothing behind; OK keeps it as a port.
    dialog.PortList()->setEditText(QString::fromStdString(pty));
    boxes.Expect(IDOK);
    dialog.OnBnClickedComnTest();
    EXPECT_EQ(boxes.Last().text, "通讯成功。");
    const std::string chosen = dialog.PortList()->currentText().toStdString();
    ASSERT_EQ(chosen.substr(0, 3), "COM");
    const std::string number = chosen.substr(3);
    EXPECT_TRUE(ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, number.c_str()).IsEmpty());
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Stored("CommType"), "1");
    EXPECT_EQ(Stored("Port"), number);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, number.c_str()).Std(), pty);

    // Opened again, the port is the one chosen, under the same number.
    CComDialog again(nullptr, &nodes, MachineSerialPorts());
    again.OnInitDialog();
    EXPECT_EQ(again.PortList()->currentText().toStdString(), chosen);
    EXPECT_EQ(again.DeviceLabel()->text().toStdString(), pty);
    sim.StopSerial();
}

} // namespace

} // namespace com_dialog_test
