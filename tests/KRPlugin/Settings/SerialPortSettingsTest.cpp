// The serial port window's model: the roles each port offers, what a role
// shows and stores, clashes between ports, and that a refused OK or Cancel
// leaves the records and both copies of the role flags as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Interface/KRMXApp.h"
#include "Interface/ModbusMap.h"
#include "Interface/SerialInfo.h"
#include "KRPlugin/Settings/NodeCommRecords.h"
#include "KRPlugin/Settings/SerialPortSettings.h"
#include "KRPlugin/Settings/SettingsTexts.h"
#include "PluginDeviceTable.h"
#include "RefusalBoxes.h"

namespace serial_port_settings_test {

namespace {

using namespace kr::settings;
using S = CSerialPortSettings;

// The project data are plain members, and nodes only points to them. Tests write the stored state
// straight into basic, innate, repeat and the maps, open a window model on records, and read the
// same members again after Commit or Cancel.
class SerialPortSettingsTest : public DefaultTableTest {
protected:
    SerialPortSettingsTest()
    {
        // The pointers are set after records has been built with the address of nodes, since
        // members are initialised before the constructor body runs. They have to be in place
        // before a test opens a window model.
        nodes.RtuBasic = &basic;
        nodes.RtuInnate = &innate;
        nodes.RepeatFirst = &repeat[0];
        nodes.RepeatSecond = &repeat[1];
        nodes.SerialModbusMap = &serialMap;
        nodes.EthernetModbusMap = &ethernetMap;
        // As a new project has them: port 3 carries the download link.
        repeat[1].Flag[2][RepeatDownload] = 1;
        // This one entry covers registers 0 to 99. The overlap case among the refusals relies on
        // it.
        serialMap.Row[MdbRegiHolding][0] = {"D0", "0", "100"};
    }
    // A copy by value of everything a window could write. The defaulted comparison goes member by
    // member, so a change in any one record, flag copy or mapping makes two snapshots differ.
    struct Snapshot {
        ModbusRtuBasicInfo basic;
        ModbusRtuInnateInfo innate;
        ProtocolRepeatInfo first, second;
        ModbusTcpMatchOM serial, tcp;
        bool operator==(const Snapshot&) const = default;
    };
    // The values have to follow the order of Snapshot's members. Swapping the two repeat copies or
    // the two maps would still compile.
    Snapshot Take() const { return {basic, innate, repeat[0], repeat[1], serialMap, ethernetMap}; }
    // Three digits, one for each role flag of the port: master first, then slave, then download.
    // "010" is a slave.
    static std::string Flags(const S& s)
    {
        return std::to_string(s.m_Flags[0]) + std::to_string(s.m_Flags[1]) + std::to_string(s.m_Flags[2]);
    }
    // Four digits for the selected list entries: baud rate, data bits, stop bits and parity. They
    // are positions in the lists, not the values shown there.
    static std::string Lines(const S& s)
    {
        return std::to_string(s.m_BaudRate) + std::to_string(s.m_DataBit) + std::to_string(s.m_StopBit) +
            std::to_string(s.m_OECheck);
    }
    // The role entry showing a role code.
    static int Entry(const S& s, int role)
    {
        // The position of a role depends on the port: free protocol is entry 3 on port 1 but entry
        // 2 on port 3. A role the port does not offer gives -1.
        for (size_t i = 0; i < s.m_RoleCodes.size(); ++i)
            if (s.m_RoleCodes[i] == role)
                return static_cast<int>(i);
        return -1;
    }

    krtest::RefusalBoxes boxes;
    ModbusRtuBasicInfo basic;
    ModbusRtuInnateInfo innate;
    ProtocolRepeatInfo repeat[2];
    ModbusTcpMatchOM serialMap, ethernetMap;
    ProjectNodeData nodes;
    CNodeCommRecords records{&nodes};
};

TEST_F(SerialPortSettingsTest, EachPortOffersTheRolesOfItsGroup)
{
    // Only port 5 has a choice of hardware. With entry 1 it gets the same four roles as ports 1
    // and 2, with entry 0 the three roles of ports 3 and 4.
    const struct {
        int port;
        int hardware;
        std::vector<std::string> hardwareList;
        std::vector<int> roles;
    } cases[] = {
        {1, 0, {"RS485"}, {RoleNone, RoleRtuSlave, RoleRtuMaster, RoleFreeProtocol}},
        {2, 0, {"RS485"}, {RoleNone, RoleRtuSlave, RoleRtuMaster, RoleFreeProtocol}},
        {3, 0, {"RS232"}, {RoleNone, RoleDownloadMonitor, RoleFreeProtocol}},
        {4, 0, {"RS232"}, {RoleNone, RoleDownloadMonitor, RoleFreeProtocol}},
        {5, 0, {"RS232/RS422", "RS485"}, {RoleNone, RoleDownloadMonitor, RoleFreeProtocol}},
        {5, 1, {"RS232/RS422", "RS485"}, {RoleNone, RoleRtuSlave, RoleRtuMaster, RoleFreeProtocol}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.port) + "/" + std::to_string(c.hardware));
        // Ports are numbered from 1 and their records from 0. The hardware type is written before
        // the window opens because OnInitDialog builds the role list from it.
        basic.Port[c.port - 1].HardwareType = c.hardware;
        S s(&records, c.port);
        s.OnInitDialog();
        std::vector<std::string> shown;
        for (const CString& h : s.m_HardwareList)
            shown.push_back(h.Std());
        EXPECT_EQ(shown, c.hardwareList);
        EXPECT_EQ(s.m_RoleCodes, c.roles);
        EXPECT_EQ(s.IsGroupA(), c.roles.size() == 4);
    }
}

// A role chosen on a port: the line lists, the role page, the mapping and
// this port's role flags.
TEST_F(SerialPortSettingsTest, TheRoleDecidesWhatThePortShows)
{
    // The fields are port number, hardware type, role, baud rate, data bits, stop bits and parity.
    // The last four appear in the expected "2112", and those of port 3 in "0011".
    basic.Port[0] = {1, 0, RoleRtuSlave, 2, 1, 1, 2};
    innate.Port[0].LocNo = 17;
    basic.Port[2] = {3, 0, RoleFreeProtocol, 0, 0, 1, 1};
    const struct {
        int port;
        int role;
        bool lines;
        S::Page page;
        bool map;
        const char* flags;
        const char* shown; // baud, data, stop, parity entries
    } cases[] = {
        {1, RoleRtuSlave, true, S::kSlavePage, true, "010", "2112"},
        {1, RoleRtuMaster, true, S::kMasterPage, false, "100", "2112"},
        {1, RoleFreeProtocol, true, S::kLibertyPage, false, "000", "2112"},
        {1, RoleNone, false, S::kNoPage, false, "000", "2112"},
        {3, RoleDownloadMonitor, false, S::kNoPage, false, "001", "0011"},
        {3, RoleNone, false, S::kNoPage, false, "000", "0011"},
        {3, RoleFreeProtocol, true, S::kLibertyPage, false, "000", "0011"},
    };
    // No case commits, so each window starts from the same stored records. The line lists keep
    // their entries under every role, and only m_LineEnabled changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.port) + " role " + std::to_string(c.role));
        S s(&records, c.port);
        s.OnInitDialog();
        s.CommunicationProtocolSelChangeSlot(Entry(s, c.role));
        EXPECT_EQ(s.SelectedRole(), c.role);
        EXPECT_EQ(s.m_LineEnabled, c.lines);
        EXPECT_EQ(s.m_Page, c.page);
        EXPECT_EQ(s.m_MapEnabled, c.map);
        EXPECT_EQ(Flags(s), c.flags);
        EXPECT_EQ(Lines(s), c.shown);
    }
    // Opened without choosing a role, to show that OnInitDialog alone brings up the stored role's
    // page, its station and the mapping.
    S slave(&records, 1);
    slave.OnInitDialog();
    EXPECT_EQ(slave.m_Page, S::kSlavePage) << "the stored role shows at once";
    EXPECT_EQ(slave.m_Slave.Station, CString("17"));
    EXPECT_EQ(slave.Map().Collect(), serialMap);
}

TEST_F(SerialPortSettingsTest, PortFiveChangesItsRolesWithItsHardware)
{
    // Free protocol is offered under both hardware types, so the role going back to none below
    // comes from the hardware change and not from a missing list entry.
    basic.Port[4] = {5, 0, RoleFreeProtocol, 1, 0, 0, 1};
    innate.Port[4].FrameTimeout = 42;
    S s(&records, 5);
    s.OnInitDialog();
    EXPECT_EQ(s.SelectedRole(), RoleFreeProtocol);
    s.HardwareTypeSelChangeSlot(1);
    EXPECT_EQ(s.SelectedRole(), RoleNone) << "the stored role was for the other hardware";
    EXPECT_TRUE(s.IsGroupA());
    // Going back to the stored hardware type brings the stored role back, together with its page
    // and the stored frame time-out.
    s.HardwareTypeSelChangeSlot(0);
    EXPECT_EQ(s.SelectedRole(), RoleFreeProtocol);
    EXPECT_EQ(s.m_Page, S::kLibertyPage);
    EXPECT_EQ(s.m_Liberty.FrameTimeOut, CString("42"));

    // A download port turned into a Modbus port: a slave starts from the
    // plain line, a master from the stored one.
    basic.Port[4] = {5, 0, RoleDownloadMonitor, 4, 1, 0, 0};
    // Nothing was committed by the first window, so a second one is opened on the record just
    // replaced.
    S modbus(&records, 5);
    modbus.OnInitDialog();
    modbus.HardwareTypeSelChangeSlot(1);
    modbus.CommunicationProtocolSelChangeSlot(Entry(modbus, RoleRtuSlave));
    // All four lists stand on their first entry, although the record holds 4, 1, 0, 0.
    EXPECT_EQ(Lines(modbus), "0000");
    modbus.CommunicationProtocolSelChangeSlot(Entry(modbus, RoleRtuMaster));
    // Changing from slave to master takes the lists from the record again, so the plain line
    // chosen for the slave does not stick.
    EXPECT_EQ(Lines(modbus), "4100");
}

TEST_F(SerialPortSettingsTest, FreeProtocolCharactersShowInHexadecimalAndAClearedBoxShowsNone)
{
    basic.Port[3].CommType = RoleFreeProtocol;
    // The flag decides whether the stored character is shown. A start character of 0 with its flag
    // set reads "0x0", while the end character 0x7F with its flag cleared reads "0x00".
    innate.Port[3].StartSymbolFlg = 1;
    innate.Port[3].StartSymbol = 0;
    innate.Port[3].EndSymbolFlg = 0;
    innate.Port[3].EndSymbol = 0x7F;
    S s(&records, 4);
    s.OnInitDialog();
    EXPECT_EQ(s.m_Liberty.StartText, CString("0x0"));
    EXPECT_EQ(s.m_Liberty.EndText, CString("0x00"));
    // Typed but not stored. It has to survive the change of the check box, which resets the start
    // text alone and does not fill the page again.
    s.m_Liberty.CommTimeOut = "1234";
    s.m_Liberty.StartText = "0x41";
    s.CheckStartCharacter(false);
    EXPECT_EQ(s.m_Liberty.StartText, CString("0x00"));
    EXPECT_EQ(s.m_Liberty.CommTimeOut, CString("1234")) << "typed values stay";
}

TEST_F(SerialPortSettingsTest, OkStoresWhatTheRoleUses)
{
    // For each case edit plays the user between OnInitDialog and Commit, and expect looks at the
    // stored records afterwards.
    const struct {
        const char* what;
        int port;
        std::function<void(S&)> edit;
        std::function<void()> expect;
    } cases[] = {
        {"a download port runs 115200 8N1 whatever the lists show", 3,
         [](S& s) {
             // These entries all differ from the fixed line of a download port, so the record
             // expected below cannot come from the lists.
             s.m_BaudRate = 0;
             s.m_DataBit = 0;
             s.m_StopBit = 1;
             s.m_OECheck = 1;
         },
         [this] {
             EXPECT_EQ(basic.Port[2], (SerialPortRecord{3, 0, RoleDownloadMonitor, 4, 1, 0, 0}));
         }},
        {"a slave", 1,
         [](S& s) {
             // The numbers passed here are list positions. On ports 1 and 2 they are 0 none, 1
             // slave, 2 master and 3 free protocol.
             s.CommunicationProtocolSelChangeSlot(1);
             s.m_BaudRate = 2;
             s.m_OECheck = 2;
             // The highest station allowed, with blanks around it that must not get in the way of
             // reading the number.
             s.m_Slave.Station = " 247 ";
         },
         [this] {
             EXPECT_EQ(basic.Port[0], (SerialPortRecord{1, 0, RoleRtuSlave, 2, 1, 0, 2}));
             EXPECT_EQ(innate.Port[0].LocNo, 247);
             EXPECT_EQ(innate.Port[0].ComPortNumber, 1);
             EXPECT_EQ(repeat[0].Flag[0][RepeatSlave], 1);
             EXPECT_EQ(repeat[1].Flag[0][RepeatSlave], 1);
             // The fixture set this flag only in the second copy. Finding it in the first shows
             // that Commit writes the flags of all ports to both copies, not just those of its own
             // port.
             EXPECT_EQ(repeat[0].Flag[2][RepeatDownload], 1) << "both copies follow every port";
         }},
        {"a master", 2,
         [](S& s) {
             s.CommunicationProtocolSelChangeSlot(2);
             s.m_OECheck = 1;
             // In order: communication time-out, broadcast delay, request delay and retries. Each
             // value lies on a limit of its range, the first and third on the upper one, the
             // others on the lower.
             s.m_Master = {"32767", "1", "16382", "0"};
         },
         [this] {
             EXPECT_EQ(basic.Port[1].CommType, RoleRtuMaster);
             EXPECT_EQ(basic.Port[1].OECheck, 1);
             const ProtocolPortRecord& p = innate.Port[1];
             EXPECT_EQ(p.CommunicationTimeOut, 32767);
             EXPECT_EQ(p.BrDelay, 1);
             EXPECT_EQ(p.ReqDelay, 16382);
             EXPECT_EQ(p.RetryTimes, 0);
             EXPECT_EQ(repeat[1].Flag[1][RepeatMaster], 1);
         }},
        {"free protocol takes seven data bits; ports 1 and 2 store both characters", 1,
         [](S& s) {
             s.CommunicationProtocolSelChangeSlot(3);
             s.m_DataBit = 0;
             s.m_OECheck = 2;
             // The two flags say that the start character is in use and the end character is not.
             // "0X0A" also shows that a capital X is accepted, and it is stored as 10.
             s.m_Liberty = {"6000", "255", true, false, "0X0A", "0x00", "20", 1};
         },
         [this] {
             // Data bit entry 0 stands for seven bits. It is refused for a slave or a master but
             // stored here.
             EXPECT_EQ(basic.Port[0].DataBit, 0);
             EXPECT_EQ(basic.Port[0].OECheck, 2);
             const ProtocolPortRecord& p = innate.Port[0];
             EXPECT_EQ(p.StartSymbol, 10);
             EXPECT_EQ(p.EndSymbol, 0);
             EXPECT_EQ(p.StartSymbolFlg, 1);
             EXPECT_EQ(p.EndSymbolFlg, 0);
             EXPECT_EQ(p.FrameTimeout, 255);
             EXPECT_EQ(p.BufferDigits, 1);
         }},
        {"ports 3 to 5 keep a character whose box is cleared", 4,
         [this](S& s) {
             // Written after the window was opened, so the 0x55 found later can only be the
             // record's own value and not something the page carried over.
             innate.Port[3].EndSymbol = 0x55;
             s.CommunicationProtocolSelChangeSlot(2);
             s.m_OECheck = 1;
             // "0xZZ" is no valid character, but its box is cleared, so it is neither refused nor
             // stored.
             s.m_Liberty = {"0", "0", true, false, "0x7f", "0xZZ", "3", 0};
         },
         [this] {
             EXPECT_EQ(basic.Port[3].OECheck, 1);
             EXPECT_EQ(innate.Port[3].StartSymbol, 127);
             EXPECT_EQ(innate.Port[3].EndSymbol, 0x55);
             EXPECT_EQ(basic.Port[3].CommType, RoleFreeProtocol);
         }},
        {"not used keeps the line", 1,
         [](S& s) {
             // With no role the line lists are disabled and their entries are not stored. The
             // record keeps baud entry 4 although the list stands on 0.
             s.CommunicationProtocolSelChangeSlot(0);
             s.m_BaudRate = 0;
         },
         [this] {
             EXPECT_EQ(basic.Port[0], (SerialPortRecord{1, 0, RoleNone, 4, 1, 0, 0}));
         }},
    };
    // The port records start afresh in every case, but the role flags do not: what one case
    // commits is still there for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        basic = ModbusRtuBasicInfo();
        innate = ModbusRtuInnateInfo();
        S s(&records, c.port);
        s.OnInitDialog();
        c.edit(s);
        boxes.Clear();
        // Stops the test at the first refused commit, since the expectations of that case would
        // then compare unchanged records.
        ASSERT_TRUE(s.Commit());
        EXPECT_EQ(boxes.Count(), 0u);
        c.expect();
    }
}

TEST_F(SerialPortSettingsTest, CharacterTexts)
{
    // The format is 0x or 0X followed by one or two hexadecimal digits of either case. The empty
    // text is refused too.
    for (const char* good : {"0x7f", "0X0A", "0x5", "0x00", "0xFF"})
        EXPECT_TRUE(S::checkHexFormat(good)) << good;
    for (const char* bad : {"0x", "0x123", "1x12", "0x1G", "x12", "0y12", ""})
        EXPECT_FALSE(S::checkHexFormat(bad)) << bad;
    // The conversion is tried only with texts that checkHexFormat accepts.
    EXPECT_EQ(S::hexFormatToDec("0x7f"), 127);
    EXPECT_EQ(S::hexFormatToDec("0X0A"), 10);
    EXPECT_EQ(S::hexFormatToDec("0x5"), 5);
}

// Every refusal leaves the port's entries, the mapping and both flag
// copies as they were, and Cancel afterwards too.
TEST_F(SerialPortSettingsTest, ARefusedOkAndCancelChangeNothing)
{
    const std::string range = Text(IDS_RANGE).Std();
    // Builds the expected message from the same string resource as the window, so the test depends
    // on the limits and not on the wording or language.
    auto rangeText = [&](int low, int high) {
        CString text;
        text.Format(range.c_str(), low, high);
        return text.ToUtf8();
    };
    // The port being edited comes first in the message, then the port that already has the role.
    auto clash = [](UINT id, int port, int other) {
        CString text;
        text.Format(Text(id).GetString(), port, other);
        return text.ToUtf8();
    };
    // Each edit makes one fault on top of a valid starting state, so the message and the field to
    // focus belong to that fault alone.
    const struct {
        const char* what;
        int port;
        std::function<void(S&)> edit;
        std::string text; // the message shown
        S::Field field;
    } cases[] = {
        {"a second slave", 2, [](S& s) { s.CommunicationProtocolSelChangeSlot(1); }, clash(IDS_SLAVE_CLASH, 2, 1),
         S::kRoleList},
        {"a second master on port 5", 5,
         [](S& s) {
             // The hardware has to be changed first, because it replaces the role list. Entry 2 is
             // the master only after that; before it, entry 2 is free protocol.
             s.HardwareTypeSelChangeSlot(1);
             s.CommunicationProtocolSelChangeSlot(2);
         },
         clash(IDS_MASTER_CLASH, 5, 2), S::kRoleList},
        {"a second download port", 5, [](S& s) { s.CommunicationProtocolSelChangeSlot(1); },
         clash(IDS_DOWNLOAD_CLASH, 5, 3), S::kRoleList},
        {"station 0 answers nothing", 1, [](S& s) { s.m_Slave.Station = "0"; }, rangeText(1, 247), S::kStation},
        {"station 248", 1, [](S& s) { s.m_Slave.Station = "248"; }, rangeText(1, 247), S::kStation},
        {"station not a number", 1, [](S& s) { s.m_Slave.Station = "1a"; }, rangeText(1, 247), S::kStation},
        {"slave with seven data bits", 1, [](S& s) { s.m_DataBit = 0; }, Text(IDS_SLAVE_DATA_BITS).ToUtf8(),
         S::kDataBitList},
        {"master time-out 0", 2, [](S& s) { s.m_Master.CommTimeOut = "0"; }, rangeText(1, 32767), S::kMasterTimeOut},
        {"request delay 16383", 2, [](S& s) { s.m_Master.RequestDelay = "16383"; }, rangeText(1, 16382),
         S::kMasterDelay},
        {"master retries 21", 2, [](S& s) { s.m_Master.Retries = "21"; }, rangeText(0, 20), S::kMasterRetries},
        {"master with seven data bits", 2, [](S& s) { s.m_DataBit = 0; }, Text(IDS_MASTER_DATA_BITS).ToUtf8(),
         S::kDataBitList},
        {"frame time-out 256", 3,
         [](S& s) {
             // On ports 3 and 4 entry 2 is free protocol. Its page has to be chosen first, or the
             // time-out would not be looked at.
             s.CommunicationProtocolSelChangeSlot(2);
             s.m_Liberty.FrameTimeOut = "256";
         },
         rangeText(0, 255), S::kFrameTimeOut},
        {"free retries -1", 3,
         [](S& s) {
             s.CommunicationProtocolSelChangeSlot(2);
             s.m_Liberty.Retries = "-1";
         },
         rangeText(0, 20), S::kFreeRetries},
        {"a start character of three digits", 3,
         [](S& s) {
             s.CommunicationProtocolSelChangeSlot(2);
             // The box has to be ticked, since the text of a cleared one is not checked. The bad
             // text is set afterwards because changing the box may reset it.
             s.CheckStartCharacter(true);
             s.m_Liberty.StartText = "0x123";
         },
         Text(IDS_START_FORMAT).ToUtf8(), S::kStartText},
        {"an end character of letters", 4,
         [](S& s) {
             s.CommunicationProtocolSelChangeSlot(2);
             // Ticked for the same reason as the start character, before the bad text goes in.
             s.CheckEndCharacter(true);
             s.m_Liberty.EndText = "0xZZ";
         },
         Text(IDS_END_FORMAT).ToUtf8(), S::kEndText},
        {"no line chosen", 1, [](S& s) { s.m_OECheck = -1; }, Text(IDS_NO_LINE_SETTING).ToUtf8(), S::kLineLists},
        {"no role", 1, [](S& s) { s.m_Role = -1; }, Text(IDS_NO_ROLE).ToUtf8(), S::kRoleList},
        {"overlapping slave registers", 1,
         [](S& s) {
             // The stored entry D0 covers registers 0 to 99, so a single register at 50 lies
             // inside it. The entry is valid by itself and only the overlap can refuse it.
             CCellGrid& g = s.Map().Grid();
             g.SetTextMatrix(CModbusMapForm::RowOf(1, 0), CModbusMapForm::kFirstArea + MdbRegiHolding, "D500");
             g.SetTextMatrix(CModbusMapForm::RowOf(1, 1), CModbusMapForm::kFirstArea + MdbRegiHolding, "50");
             g.SetTextMatrix(CModbusMapForm::RowOf(1, 2), CModbusMapForm::kFirstArea + MdbRegiHolding, "1");
         },
         Text(IDS_MAP_OVERLAP).ToUtf8(), S::kModbusGrid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Port 1 a slave, port 2 a master, port 3 the download port.
        basic = ModbusRtuBasicInfo();
        // Together with the download role of port 3, these two roles are the partners for the
        // three clash cases.
        basic.Port[0].CommType = RoleRtuSlave;
        basic.Port[1].CommType = RoleRtuMaster;
        innate = ModbusRtuInnateInfo();
        // Taken before the window is opened, so a change made by OnInitDialog would be noticed as
        // well.
        const Snapshot before = Take();
        S s(&records, c.port);
        s.OnInitDialog();
        c.edit(s);
        // Check and Commit refuse alike, and neither stores anything.
        for (const bool commit : {false, true}) {
            // Both run on the same window, Check first. The second refusal therefore also shows
            // that the first one left the faulty entry in place.
            boxes.Clear();
            EXPECT_FALSE(commit ? s.Commit() : s.Check()) << commit;
            ASSERT_EQ(boxes.Count(), 1u);
            // A box holds either a finished text or just a string id. The id is turned into its
            // text so that both kinds can be compared with the one expected string.
            EXPECT_EQ(boxes.Last().text.empty() ? Text(boxes.Last().stringId).ToUtf8() : boxes.Last().text, c.text);
            EXPECT_EQ(s.FocusField(), c.field);
            EXPECT_TRUE(Take() == before);
        }
        // The edits are still in the window at this point, so Cancel has to drop them without
        // writing back the role flags or the mapping.
        s.OnCancel();
        EXPECT_TRUE(Take() == before);
    }
}

TEST_F(SerialPortSettingsTest, AStoredStationZeroStillShowsAndTheMappingIsTheSlavesAlone)
{
    // Station 0 is refused when it is typed, but a project may already hold it. It has to be shown
    // as stored and not replaced by a valid number.
    basic.Port[0].CommType = RoleRtuSlave;
    innate.Port[0].LocNo = 0;
    S s(&records, 1);
    s.OnInitDialog();
    EXPECT_EQ(s.m_Slave.Station, CString("0"));

    // A port that is no slave leaves the mapping alone, even one it could not pass.
    serialMap.Row[MdbCoils][0] = {"M3", "0", "16"};
    const ModbusTcpMatchOM stored = serialMap;
    S master(&records, 2);
    master.OnInitDialog();
    master.CommunicationProtocolSelChangeSlot(2);
    // Only the device is filled in, which a slave would be refused for as an incomplete entry. The
    // master's commit has to pass it over and must not store it either.
    master.Map().Grid().SetTextMatrix(CModbusMapForm::RowOf(5, 0), CModbusMapForm::kFirstArea, "M0");
    ASSERT_TRUE(master.Commit());
    EXPECT_EQ(serialMap, stored);
}

} // namespace

} // namespace serial_port_settings_test
