// The Ethernet window's model: the addresses it takes, and that nothing of
// the project or of the stored settings changes before every check passed.
#include <gtest/gtest.h>

#include <string>

#include "Interface/EthernetInfo.h"
#include "Interface/KRMXApp.h"
#include "Interface/ModbusMap.h"
#include "KRPlugin/Link/Link.h"
#include "KRPlugin/Settings/EthernetSettings.h"
#include "KRPlugin/Settings/NodeCommRecords.h"
#include "KRPlugin/Settings/SettingsTexts.h"
#include "PluginDeviceTable.h"
#include "RefusalBoxes.h"
#include "Registry.h"
#include "Settings.h"

namespace ethernet_settings_test {

namespace {

using namespace kr::settings;

// A settings store that counts what is written to it.
class CountingStore : public kr::CMemorySettingsStore {
public:
    // Counts the attempt before passing it on, so rewriting an unchanged value is noticed too,
    // which comparing stored values would miss.
    bool Write(HKEY root, const CString& key, const CString& name, const kr::SettingValue& value) override
    {
        ++writes;
        return CMemorySettingsStore::Write(root, key, name, value);
    }
    // Creating a key counts as well, so a key made without any value in it does not go unnoticed.
    bool CreateKey(HKEY root, const CString& key) override
    {
        ++writes;
        return CMemorySettingsStore::CreateKey(root, key);
    }
    int writes = 0;
};

// Builds on the default device table because the map rows name devices such as D0 and M16. The
// node data points straight at the fixture's own records, so a test sees at once what a window
// stored in the project.
class EthernetSettingsTest : public DefaultTableTest {
protected:
    // Members are initialised in declaration order and m_previous is declared last, so the store
    // is already built when it is installed here.
    EthernetSettingsTest() : m_previous(kr::SetSettingsStore(&store))
    {
        nodes.SettingsChanged = changed;
        nodes.Ethernet = &ethernet;
        nodes.LinkObjects = &links;
        nodes.SerialModbusMap = &serialMap;
        nodes.EthernetModbusMap = &ethernetMap;
        // Address, mask, gateway and data code, in that order. Later cases are phrased as
        // departures from these values.
        ethernet = {"192.168.3.200", "255.255.255.0", "192.168.3.1", 1};
        links.Obj[0] = {"MODBUS/TCP DEV", "MODBUS/TCP", "TCP", "502", "", ""};
        // One hundred holding registers from address 0, that is 0 to 99, on D0 to D99. The overlap
        // case below relies on this row.
        ethernetMap.Row[MdbRegiHolding][0] = {"D0", "0", "100"};
        // The serial map is filled only so that a window writing to the wrong map would be caught.
        serialMap.Row[MdbCoils][0] = {"M0", "0", "16"};
    }
    // The earlier store goes back in before the member store is destroyed, so the global setting
    // never points at a dead object.
    ~EthernetSettingsTest() override { kr::SetSettingsStore(m_previous); }

    // Writes one byte per part without checking the count, so callers pass exactly four.
    static void Set(BYTE field[4], std::initializer_list<int> parts)
    {
        int i = 0;
        for (int part : parts)
            field[i++] = static_cast<BYTE>(part);
    }
    // Everything the window may change, to compare before and after.
    struct Snapshot {
        EthernetBasicInfo ethernet;
        LinkObjInfo links;
        ModbusTcpMatchOM serial, tcp;
        BYTE changed[3];
        // The write counter is part of the state, so a store that was written and then restored
        // still compares as different.
        int writes;
        bool operator==(const Snapshot& o) const
        {
            return ethernet == o.ethernet && links == o.links && serial == o.serial && tcp == o.tcp &&
                changed[0] == o.changed[0] && changed[1] == o.changed[1] && changed[2] == o.changed[2] &&
                writes == o.writes;
        }
    };
    Snapshot Take() const
    {
        // The flags are copied one by one because an array cannot be initialised from another
        // array.
        return {ethernet, links, serialMap, ethernetMap, {changed[0], changed[1], changed[2]}, store.writes};
    }

    CountingStore store;
    // Plain refusals need no queued answer in these tests; a question whose answer matters gets
    // one through Expect.
    krtest::RefusalBoxes boxes;
    BYTE changed[3] = {0, 0, 0};
    EthernetBasicInfo ethernet;
    LinkObjInfo links;
    ModbusTcpMatchOM serialMap, ethernetMap;
    ProjectNodeData nodes;
    // Holds the address of nodes, whose pointers are filled in the constructor body before a test
    // builds a window on it.
    CNodeCommRecords records{&nodes};

private:
    kr::ISettingsStore* m_previous;
};

TEST_F(EthernetSettingsTest, TheWindowShowsTheProjectOrANewProjectsAddressesWhenItHasNone)
{
    CEthernetSettings shown(&records);
    shown.OnInitDialog();
    EXPECT_EQ(shown.AddressText(), CString("192.168.3.200"));
    EXPECT_EQ(CEthernetSettings::Dotted(shown.m_DefaultGateway), CString("192.168.3.1"));
    EXPECT_EQ(shown.m_DataCode, 1);
    // Grid row 0 is the header, so row 1 shows links.Obj[0]. Its own-address column is taken from
    // the window's address.
    EXPECT_EQ(shown.Links().Grid().GetTextMatrix(1, CLinkObjectGrid::kColOwnAddress), CString("192.168.3.200"));
    EXPECT_EQ(shown.Map().Collect(), ethernetMap);

    ethernet = {"", "", "", 7};
    // A window reads the project in OnInitDialog, so the changed record needs a new one.
    CEthernetSettings empty(&records);
    empty.OnInitDialog();
    EXPECT_EQ(empty.AddressText(), CString(kDefaultControllerIp));
    EXPECT_EQ(CEthernetSettings::Dotted(empty.m_SubnetMask), CString("255.255.255.0"));
    EXPECT_EQ(CEthernetSettings::Dotted(empty.m_DefaultGateway), CString(kDefaultGateway));
    EXPECT_EQ(empty.m_DataCode, 0) << "a code the list lacks shows binary";
}

TEST_F(EthernetSettingsTest, OkStoresEverythingTogetherAndPointsTheLinkAtTheNewAddress)
{
    // Puts an address in the stored settings first, because Commit updates that value only where
    // the settings already exist.
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr", "10.0.0.1");
    CEthernetSettings s(&records);
    s.OnInitDialog();
    Set(s.m_IpAddr, {10, 1, 2, 3});
    Set(s.m_SubnetMask, {255, 255, 0, 0});
    Set(s.m_DefaultGateway, {10, 1, 0, 1});
    s.m_DataCode = 2;
    s.Links().Grid().SetTextMatrix(2, CLinkObjectGrid::kColType, "ACTIVE DEV");
    s.Links().Grid().SetTextMatrix(2, CLinkObjectGrid::kColRemoteAddress, "10.1.9.9");
    s.Links().Grid().SetTextMatrix(2, CLinkObjectGrid::kColRemotePort, "8000");
    // RowOf(1, n) addresses the second map entry: part 0 is the device, 1 the start address and 2
    // the count. The column kFirstArea belongs to the coils, so the three cells come back as
    // Row[MdbCoils][1].
    s.Map().Grid().SetTextMatrix(CModbusMapForm::RowOf(1, 0), CModbusMapForm::kFirstArea, "M16");
    s.Map().Grid().SetTextMatrix(CModbusMapForm::RowOf(1, 1), CModbusMapForm::kFirstArea, "100");
    s.Map().Grid().SetTextMatrix(CModbusMapForm::RowOf(1, 2), CModbusMapForm::kFirstArea, "16");
    // Copied before Commit, since a comparison with the live map afterwards would prove nothing.
    const ModbusTcpMatchOM serialBefore = serialMap;
    ASSERT_TRUE(s.Commit());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(ethernet, (EthernetBasicInfo{"10.1.2.3", "255.255.0.0", "10.1.0.1", 2}));
    EXPECT_EQ(links.Obj[1].LinkIpAddr, CString("10.1.9.9"));
    EXPECT_EQ(links.Obj[0].LocalPort, CString("502"));
    EXPECT_EQ(ethernetMap.Row[MdbCoils][1], (ModbusMatchRow{"M16", "100", "16"}));
    EXPECT_EQ(serialMap, serialBefore);
    // Of the three settings-changed flags, the second is the one this window raises.
    EXPECT_EQ(changed[1], 1);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr"), CString("10.1.2.3"));
}

TEST_F(EthernetSettingsTest, WithoutStoredCommunicationSettingsNoneAreCreated)
{
    CEthernetSettings s(&records);
    s.OnInitDialog();
    ASSERT_TRUE(s.Commit());
    EXPECT_FALSE(store.KeyExists(HKEY_CURRENT_USER, kCommKey));
    // The counter backs up the key check by catching writes made anywhere else in the store.
    EXPECT_EQ(store.writes, 0);
    // The flag is raised by an accepted OK even though no field was edited.
    EXPECT_EQ(changed[1], 1);
}

TEST_F(EthernetSettingsTest, ChangingTabsAndCancellingKeepsTheProjectAddress)
{
    CEthernetSettings s(&records);
    s.OnInitDialog();
    Set(s.m_IpAddr, {192, 168, 3, 77});
    // Switching to the link tab carries the typed address into the grid's own-address column, but
    // not into the project.
    s.OnSelchangeTabOption(CEthernetSettings::kLinkTab);
    EXPECT_EQ(s.Links().Grid().GetTextMatrix(1, CLinkObjectGrid::kColOwnAddress), CString("192.168.3.77"));
    const Snapshot before = Take();
    s.OnCancel();
    EXPECT_TRUE(Take() == before);
    // The snapshot was taken after the tab change and could not reveal an address stored by it, so
    // the original value is checked by itself.
    EXPECT_EQ(ethernet.IpAddr, CString("192.168.3.200"));
    EXPECT_EQ(changed[1], 0);
}

// Cancel asks before it drops any one change, and not at all without one.
TEST_F(EthernetSettingsTest, CancelAsksAfterAnyOneChange)
{
    using Edit = void (*)(CEthernetSettings&);
    // Each edit departs from the fixture in a single field, for example data code 1 to 0 or
    // gateway .1 to .2. A field left out of the comparison would make its case fail. The lambdas
    // capture nothing, which lets them be stored as function pointers.
    const struct {
        const char* what;
        Edit edit;
        bool asks;
    } cases[] = {
        {"nothing", [](CEthernetSettings&) {}, false},
        {"the data code alone", [](CEthernetSettings& s) { s.m_DataCode = 0; }, true},
        {"the address", [](CEthernetSettings& s) { s.m_IpAddr[3] = 9; }, true},
        {"the mask", [](CEthernetSettings& s) { s.m_SubnetMask[3] = 128; }, true},
        {"the gateway", [](CEthernetSettings& s) { s.m_DefaultGateway[3] = 2; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        CEthernetSettings s(&records);
        s.OnInitDialog();
        c.edit(s);
        const Snapshot before = Take();
        // An answer is queued only where a question is due.
        if (c.asks)
            boxes.Expect(IDNO);
        // True means the window may close, so the unchanged case returns true and an answer of No
        // returns false.
        EXPECT_EQ(s.OnCancel(), !c.asks) << "No keeps the window";
        EXPECT_EQ(boxes.Count(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(boxes.Last().stringId, UINT(IDS_DISCARD_SETTINGS));
        }
        EXPECT_TRUE(Take() == before);
    }
}

// Each refusal: its message, where the user is sent, and nothing changed
// in the project, the settings-changed flags or the stored settings.
TEST_F(EthernetSettingsTest, ARefusedOkChangesNothing)
{
    // Without a stored address Commit would write nothing there anyway, and the check for
    // unchanged settings would pass for the wrong reason.
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr", "10.0.0.1");
    using Edit = void (*)(CEthernetSettings&);
    const struct {
        const char* what;
        Edit setup;
        UINT message;
        CEthernetSettings::Field field;
    } cases[] = {
        {"mask with a hole",
         [](CEthernetSettings& s) {
             // The one bits of a mask must run from the left without a gap; here a zero byte
             // stands between two full ones.
             Set(s.m_SubnetMask, {255, 0, 255, 0});
         },
         IDS_BAD_SUBNET_MASK, CEthernetSettings::kMaskField},
        {"mask for one host",
         [](CEthernetSettings& s) {
             // With all 32 bits set no host part is left for the controller.
             Set(s.m_SubnetMask, {255, 255, 255, 255});
         },
         IDS_BAD_SUBNET_MASK, CEthernetSettings::kMaskField},
        {"no mask",
         [](CEthernetSettings& s) {
             Set(s.m_SubnetMask, {0, 0, 0, 0});
         },
         IDS_BAD_SUBNET_MASK, CEthernetSettings::kMaskField},
        {"the network itself",
         [](CEthernetSettings& s) {
             Set(s.m_IpAddr, {192, 168, 3, 0});
         },
         IDS_BAD_IP_ADDRESS, CEthernetSettings::kAddressField},
        {"the broadcast address",
         [](CEthernetSettings& s) {
             Set(s.m_IpAddr, {192, 168, 3, 255});
         },
         IDS_BAD_IP_ADDRESS, CEthernetSettings::kAddressField},
        {"loopback",
         [](CEthernetSettings& s) {
             Set(s.m_IpAddr, {127, 0, 0, 1});
         },
         IDS_BAD_IP_ADDRESS, CEthernetSettings::kAddressField},
        {"multicast",
         [](CEthernetSettings& s) {
             Set(s.m_IpAddr, {224, 0, 0, 9});
         },
         IDS_BAD_IP_ADDRESS, CEthernetSettings::kAddressField},
        {"this network",
         [](CEthernetSettings& s) {
             Set(s.m_IpAddr, {0, 168, 3, 9});
         },
         IDS_BAD_IP_ADDRESS, CEthernetSettings::kAddressField},
        {"gateway is the controller",
         [](CEthernetSettings& s) {
             // The same address that the loop gives the controller before it runs the setup.
             Set(s.m_DefaultGateway, {192, 168, 3, 9});
         },
         IDS_BAD_GATEWAY, CEthernetSettings::kGatewayField},
        {"gateway is the broadcast",
         [](CEthernetSettings& s) {
             Set(s.m_DefaultGateway, {192, 168, 3, 255});
         },
         IDS_BAD_GATEWAY, CEthernetSettings::kGatewayField},
        {"two server ports",
         [](CEthernetSettings& s) {
             s.Links().Grid().SetTextMatrix(2, CLinkObjectGrid::kColType, "MODBUS/TCP DEV");
             // Row 1 already serves MODBUS/TCP on port 502, so a second entry of that type on 503
             // is refused.
             s.Links().Grid().SetTextMatrix(2, CLinkObjectGrid::kColLocalPort, "503");
         },
         IDS_LINK_PORTS_DIFFER, CEthernetSettings::kLinkGrid},
        {"overlapping registers",
         [](CEthernetSettings& s) {
             CCellGrid& g = s.Map().Grid();
             g.SetTextMatrix(CModbusMapForm::RowOf(1, 0), CModbusMapForm::kFirstArea + MdbRegiHolding, "D200");
             // The first entry covers registers 0 to 99 and this one starts at 99, so they share a
             // single register. The devices D200 and D0 to D99 do not meet, which leaves the
             // register addresses as the only clash.
             g.SetTextMatrix(CModbusMapForm::RowOf(1, 1), CModbusMapForm::kFirstArea + MdbRegiHolding, "99");
             g.SetTextMatrix(CModbusMapForm::RowOf(1, 2), CModbusMapForm::kFirstArea + MdbRegiHolding, "1");
         },
         IDS_MAP_OVERLAP, CEthernetSettings::kModbusGrid},
        {"a gateway elsewhere, not wanted",
         [](CEthernetSettings& s) {
             // This one is a question rather than a plain refusal, and the No queued in the loop
             // turns it into one.
             Set(s.m_DefaultGateway, {10, 0, 0, 1});
         },
         IDS_GATEWAY_OUTSIDE, CEthernetSettings::kGatewayField},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        CEthernetSettings s(&records);
        s.OnInitDialog();
        // A valid new address and data code are pending in each case, so a partial store would
        // show up in the snapshot. The setup runs afterwards because some cases replace the
        // address.
        Set(s.m_IpAddr, {192, 168, 3, 9});
        s.m_DataCode = 2;
        c.setup(s);
        const Snapshot before = Take();
        // Check and Commit refuse alike, and neither stores anything.
        for (const bool commit : {false, true}) {
            // Cleared per pass so that the count of 1 holds for Check and Commit separately.
            boxes.Clear();
            if (c.message == IDS_GATEWAY_OUTSIDE)
                boxes.Expect(IDNO);
            EXPECT_FALSE(commit ? s.Commit() : s.Check()) << commit;
            // Exactly one box: checking stops at the first fault.
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().stringId, c.message);
            EXPECT_EQ(s.FocusField(), c.field);
            EXPECT_TRUE(Take() == before);
        }
        // Cancelling after a refusal must not store the pending edits either.
        s.OnCancel();
        EXPECT_TRUE(Take() == before);
    }
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr"), CString("10.0.0.1"));
}

TEST_F(EthernetSettingsTest, AGatewayOutsideTheSubnetIsAskedAboutLastAndNoGatewayIsNone)
{
    CEthernetSettings s(&records);
    s.OnInitDialog();
    Set(s.m_DefaultGateway, {10, 0, 0, 1});
    // Yes lets the unusual gateway through, and it is stored as typed.
    boxes.Expect(IDYES);
    ASSERT_TRUE(s.Commit());
    EXPECT_EQ(boxes.Last().stringId, UINT(IDS_GATEWAY_OUTSIDE));
    EXPECT_EQ(ethernet.DefaultGateway, CString("10.0.0.1"));

    CEthernetSettings none(&records);
    none.OnInitDialog();
    Set(none.m_DefaultGateway, {0, 0, 0, 0});
    // Drops the question recorded by the first window, so that the count below belongs to this
    // Commit alone.
    boxes.Clear();
    ASSERT_TRUE(none.Commit());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(ethernet.DefaultGateway, CString("0.0.0.0"));
}

} // namespace

} // namespace ethernet_settings_test
