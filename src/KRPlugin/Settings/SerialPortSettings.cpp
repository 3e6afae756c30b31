/*
 * Holds the state behind the settings of one serial port and turns it into records. The hardware
 * decides which roles are offered, and the role decides which page, line lists and texts apply, so
 * a change of hardware runs through the role's slot as well. OnInitDialog must run first, since
 * the lists that the slots and checks index are empty until then. Check validates the selection
 * and builds the protocol record, and Commit repeats it before handing anything to the host.
 * Stored values are read from the host, and other ports count with their stored role.
 */
#include "SerialPortSettings.h"

#include <cstdlib>

#include "Common.h"
#include "CommRecords.h"
#include "Logger.h"
#include "MessageBox.h"
#include "SettingsTexts.h"

namespace {

constexpr const char* kTag = "PLI_SerialSettings";

// Port 5's hardware list: the download group's line first.
enum : int {
    kRs232Rs422 = 0,
    kRs485 = 1
};

// Line parameters a download/monitor port always runs with: 115200 bps,
// 8 data bits, 1 stop bit, no parity.
constexpr int kDownloadBaud = 4;
// An index into DataBitEntries, not a number of bits: entry 1 is "8 bit". kDownloadBaud is
// likewise entry 4 of BaudEntries, so reordering those lists would change what is stored.
constexpr int kEightBits = 1;

// Group A can be Modbus master or slave, group B a download/monitor port. Port 5 changes group
// with its hardware, the others are fixed.
bool InGroupA(int port, int hardware) { return port == 1 || port == 2 || (port == 5 && hardware == kRs485); }
bool InGroupB(int port, int hardware) { return port == 3 || port == 4 || (port == 5 && hardware == kRs232Rs422); }

bool ValidIndex(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// Writes no leading zero: 13 becomes "0xd". Values up to 255 give a text that checkHexFormat
// accepts, 256 gives "0x100", which it refuses.
CString Hex(int value)
{
    CString text;
    text.Format("0x%x", static_cast<unsigned>(value));
    return text;
}

// An integer as an edit box holds it: blanks around, an optional sign and
// at most nine digits. false for anything else.
bool ParseInt(const CString& text, int& value)
{
    CString s = text;
    s.Trim();
    const std::string& d = s.Std();
    size_t at = !d.empty() && (d[0] == '-' || d[0] == '+') ? 1 : 0;
    // An empty text and a lone sign both have size equal to at and are refused. Nine digits reach
    // 999999999 at most, which fits an int, so atoi cannot overflow. On failure value is left
    // untouched.
    if (d.size() == at || d.size() - at > 9 || d.find_first_not_of("0123456789", at) != std::string::npos)
        return false;
    value = std::atoi(d.c_str());
    return true;
}

} // namespace

// Sets at most one flag. A role that does not belong to the port's group sets none, for instance a
// master on port 3, and neither do RoleNone and RoleFreeProtocol.
void SerialRoleFlags(const SerialPortRecord& port, int portNumber, BYTE flags[3])
{
    flags[RepeatMaster] = flags[RepeatSlave] = flags[RepeatDownload] = 0;
    if (InGroupA(portNumber, port.HardwareType)) {
        flags[RepeatMaster] = port.CommType == RoleRtuMaster ? 1 : 0;
        flags[RepeatSlave] = port.CommType == RoleRtuSlave ? 1 : 0;
    } else if (InGroupB(portNumber, port.HardwareType)) {
        flags[RepeatDownload] = port.CommType == RoleDownloadMonitor ? 1 : 0;
    }
}

// A port outside the valid range becomes 1, which keeps the later Port[m_Port - 1] accesses inside
// the array. The host may be null, but otherwise must stay valid while this object is used.
CSerialPortSettings::CSerialPortSettings(ICommRecords* host, int port)
        : m_pHost(host), m_Port(port < 1 || port > kSerialPorts ? 1 : port),
          m_Map(host ? host->OperandCheck() : CModbusMapForm::OperandCheck())
{ }

// The position in each of these lists is the value stored in the record, so entries may be
// appended but not reordered.
std::vector<CString> CSerialPortSettings::BaudEntries()
{
    return {"9600 bps", "19200 bps", "38400 bps", "57600 bps", "115200 bps", "256000 bps"};
}
std::vector<CString> CSerialPortSettings::DataBitEntries() { return {"7 bit", "8 bit"}; }
std::vector<CString> CSerialPortSettings::StopBitEntries() { return {"1 bit", "2 bit"}; }
std::vector<CString> CSerialPortSettings::ParityEntries()
{
    using namespace kr::settings;

    return {Text(IDS_PARITY_NONE), Text(IDS_PARITY_ODD), Text(IDS_PARITY_EVEN)};
}
std::vector<CString> CSerialPortSettings::BufferEntries() { return {"8 bit", "16 bit"}; }

// Gives a reference to the host's live record, or to a default one when there is none. A caller
// that wants to change values must take a copy, as Commit does.
const SerialPortRecord& CSerialPortSettings::StoredBasic() const
{
    static const SerialPortRecord none;
    return m_pHost && m_pHost->RtuBasic() ? m_pHost->RtuBasic()->Port[m_Port - 1] : none;
}

const ProtocolPortRecord& CSerialPortSettings::StoredInnate() const
{
    static const ProtocolPortRecord none;
    return m_pHost && m_pHost->RtuInnate() ? m_pHost->RtuInnate()->Port[m_Port - 1] : none;
}

bool CSerialPortSettings::IsGroupA() const { return InGroupA(m_Port, m_Hardware); }

// Positions mean different roles in the two groups: entry 2 is the master in group A and the free
// protocol in group B. Compare roles through this code, never through m_Role. The result is -1
// when nothing valid is selected.
int CSerialPortSettings::SelectedRole() const
{
    return ValidIndex(m_Role, m_RoleCodes.size()) ? m_RoleCodes[static_cast<size_t>(m_Role)] : -1;
}

// Both lists are filled in the same order, because an entry's position in m_RoleList is looked up
// in m_RoleCodes. m_Role is not adjusted, so the caller must set it again afterwards.
void CSerialPortSettings::FillRoleList()
{
    using namespace kr::settings;

    m_RoleList.clear();
    m_RoleCodes.clear();
    if (IsGroupA()) {
        m_RoleList = {Text(IDS_ROLE_NONE), Text(IDS_ROLE_SLAVE), Text(IDS_ROLE_MASTER), Text(IDS_ROLE_FREE)};
        m_RoleCodes = {RoleNone, RoleRtuSlave, RoleRtuMaster, RoleFreeProtocol};
    } else {
        m_RoleList = {Text(IDS_ROLE_NONE), Text(m_Port == 5 ? IDS_ROLE_DOWNLOAD_PROTOCOL : IDS_ROLE_DOWNLOAD),
                      Text(IDS_ROLE_FREE)};
        m_RoleCodes = {RoleNone, RoleDownloadMonitor, RoleFreeProtocol};
    }
}

void CSerialPortSettings::OnInitDialog()
{
    KR_TRACE(kTag);
    const SerialPortRecord& stored = StoredBasic();
    if (m_Port == 5)
        m_HardwareList = {"RS232/RS422", "RS485"};
    else
        m_HardwareList = {m_Port <= 2 ? "RS485" : "RS232"};
    // A hardware the list does not have shows the port's own; it is what
    // the port has anyway.
    m_Hardware = ValidIndex(stored.HardwareType, m_HardwareList.size()) ? stored.HardwareType : 0;
    FillRoleList();
    // Needed although the slot below often does the same: it leaves the lists alone for a download
    // port, and returns at once if the stored role is not offered and m_Role stays -1.
    SelectStoredLines();
    m_Role = -1;
    for (size_t i = 0; i < m_RoleCodes.size(); ++i)
        if (m_RoleCodes[i] == stored.CommType)
            m_Role = static_cast<int>(i);
    // The grid needs its rows and columns before Load can fill them.
    m_Map.OnInitDialog();
    if (m_pHost && m_pHost->SerialModbusMap())
        m_Map.Load(*m_pHost->SerialModbusMap());
    CommunicationProtocolSelChangeSlot(m_Role);
}

// A stored index outside its list becomes -1, no selection. Check refuses that for roles that use
// their own line settings.
void CSerialPortSettings::SelectStoredLines()
{
    const SerialPortRecord& stored = StoredBasic();
    m_BaudRate = ValidIndex(stored.BaudRate, BaudEntries().size()) ? stored.BaudRate : -1;
    m_DataBit = ValidIndex(stored.DataBit, DataBitEntries().size()) ? stored.DataBit : -1;
    m_StopBit = ValidIndex(stored.StopBit, StopBitEntries().size()) ? stored.StopBit : -1;
    m_OECheck = ValidIndex(stored.OECheck, ParityEntries().size()) ? stored.OECheck : -1;
}

void CSerialPortSettings::HardwareTypeSelChangeSlot(int entry)
{
    if (!ValidIndex(entry, m_HardwareList.size()))
        return;
    m_Hardware = entry;
    if (m_Port == 5) {
        const SerialPortRecord& stored = StoredBasic();
        FillRoleList();
        // Entry 0 is RoleNone in both groups. With a master stored under RS485, choosing
        // RS232/RS422 shows no role, and going back to RS485 shows the master again.
        m_Role = 0;
        // The stored role comes back only with the hardware it was stored for.
        if (stored.ComPortNumber == 5 && stored.HardwareType == m_Hardware)
            for (size_t i = 0; i < m_RoleCodes.size(); ++i)
                if (m_RoleCodes[i] == stored.CommType)
                    m_Role = static_cast<int>(i);
    }
    CommunicationProtocolSelChangeSlot(m_Role);
}

void CSerialPortSettings::LoadLiberty()
{
    const ProtocolPortRecord& n = StoredInnate();
    // The time-out and the retries are the same record fields the master role uses. A master's
    // time-out of 20000 therefore appears here and must be brought down to 6000 before Check
    // passes.
    m_Liberty.CommTimeOut = DecimalText(n.CommunicationTimeOut);
    m_Liberty.FrameTimeOut = DecimalText(n.FrameTimeout);
    m_Liberty.StartOn = n.StartSymbolFlg != 0;
    m_Liberty.EndOn = n.EndSymbolFlg != 0;
    m_Liberty.StartText = Hex(n.StartSymbol);
    m_Liberty.EndText = Hex(n.EndSymbol);
    m_Liberty.Retries = DecimalText(n.RetryTimes);
    m_Liberty.BufferDigits = ValidIndex(n.BufferDigits, BufferEntries().size()) ? n.BufferDigits : 0;
    // Called after the texts are set, so that a cleared box replaces the stored character with
    // "0x00".
    CheckStartCharacter(m_Liberty.StartOn);
    CheckEndCharacter(m_Liberty.EndOn);
}

// Selecting a role reloads its page from the stored records, so texts typed there but not yet
// committed are replaced. An invalid hardware or entry changes nothing.
void CSerialPortSettings::CommunicationProtocolSelChangeSlot(int entry)
{
    if (!ValidIndex(m_Hardware, m_HardwareList.size()) || !ValidIndex(entry, m_RoleCodes.size()))
        return;
    m_Role = entry;
    const int role = SelectedRole();
    const SerialPortRecord& stored = StoredBasic();
    const ProtocolPortRecord& innate = StoredInnate();
    // Everything that depends on the role is reset first, so each case below sets just what
    // differs.
    m_Flags[RepeatMaster] = m_Flags[RepeatSlave] = m_Flags[RepeatDownload] = 0;
    m_MapEnabled = false;
    m_Page = kNoPage;
    switch (role) {
    case RoleNone:
        m_LineEnabled = false;
        // Port 5 over RS485 keeps what its lists show.
        if (!(m_Port == 5 && IsGroupA()))
            SelectStoredLines();
        break;
    case RoleRtuSlave:
        m_LineEnabled = true;
        m_MapEnabled = true;
        m_Page = kSlavePage;
        // On port 5 the stored line settings are used only if they were stored for a slave over
        // RS485. Otherwise each list goes to its first entry: 9600 bps, 7 bit, 1 bit, no parity.
        if (m_Port != 5 ||
            (stored.ComPortNumber == 5 && stored.HardwareType == kRs485 && stored.CommType == RoleRtuSlave))
            SelectStoredLines();
        else
            m_BaudRate = m_DataBit = m_StopBit = m_OECheck = 0;
        m_Slave.Station = DecimalText(innate.LocNo);
        m_Flags[RepeatSlave] = 1;
        break;
    case RoleRtuMaster:
        m_LineEnabled = true;
        m_Page = kMasterPage;
        SelectStoredLines();
        m_Master.CommTimeOut = DecimalText(innate.CommunicationTimeOut);
        m_Master.BroadcastTimeOut = DecimalText(innate.BrDelay);
        m_Master.RequestDelay = DecimalText(innate.ReqDelay);
        m_Master.Retries = DecimalText(innate.RetryTimes);
        m_Flags[RepeatMaster] = 1;
        break;
    case RoleFreeProtocol:
        m_LineEnabled = true;
        m_Page = kLibertyPage;
        SelectStoredLines();
        LoadLiberty();
        break;
    case RoleDownloadMonitor:
        // The lists keep what they show: OK stores the fixed line of the link.
        m_LineEnabled = false;
        m_Flags[RepeatDownload] = 1;
        break;
    default: break;
    }
}

// Clearing the box overwrites the typed character, and ticking it again does not bring it back.
void CSerialPortSettings::CheckStartCharacter(bool ticked)
{
    m_Liberty.StartOn = ticked;
    if (!ticked)
        m_Liberty.StartText = "0x00";
}

void CSerialPortSettings::CheckEndCharacter(bool ticked)
{
    m_Liberty.EndOn = ticked;
    if (!ticked)
        m_Liberty.EndText = "0x00";
}

// Accepts "0x" with one or two hex digits, so the value lies between 0 and 255. "0xd" and "0x1F"
// pass, "0x" and "0x100" do not.
bool CSerialPortSettings::checkHexFormat(const CString& text)
{
    const std::string& s = text.Std();
    if (s.size() != 3 && s.size() != 4)
        return false;
    if (s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
        return false;
    return s.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
}

// Expects a text that checkHexFormat has accepted. Mid(2) drops the prefix: "0x1F" gives 31.
int CSerialPortSettings::hexFormatToDec(const CString& text)
{
    return static_cast<int>(std::strtol(text.Mid(2).GetString(), nullptr, 16));
}

bool CSerialPortSettings::Refuse(Field field, UINT id)
{
    using namespace kr::settings;

    Message(id, MB_ICONERROR);
    m_Focus = field;
    return false;
}

bool CSerialPortSettings::RefuseRange(Field field, int low, int high)
{
    using namespace kr::settings;

    CString text;
    text.Format(Text(IDS_RANGE).GetString(), low, high);
    MessageText(text, MB_ICONERROR);
    m_Focus = field;
    return false;
}

bool CSerialPortSettings::CheckRange(const CString& text, int low, int high, Field field, int& value)
{
    // The number is written to value before its range is tested, so after false value may hold a
    // number out of range.
    if (!ParseInt(text, value) || value < low || value > high)
        return RefuseRange(field, low, high);
    return true;
}

// Allows one slave, one master and one download port in the project. If port 2 is stored as
// master, choosing master on port 1 is refused with both port numbers in the message. RoleNone and
// RoleFreeProtocol leave message at 0 and pass.
bool CSerialPortSettings::CheckRoleClash()
{
    using namespace kr::settings;

    const int role = SelectedRole();
    const bool groupA = IsGroupA();
    UINT message = 0;
    if (groupA && role == RoleRtuSlave)
        message = IDS_SLAVE_CLASH;
    else if (groupA && role == RoleRtuMaster)
        message = IDS_MASTER_CLASH;
    else if (!groupA && role == RoleDownloadMonitor)
        message = IDS_DOWNLOAD_CLASH;
    if (!message || !m_pHost || !m_pHost->RtuBasic())
        return true;
    const int flag = role == RoleRtuSlave ? RepeatSlave : role == RoleRtuMaster ? RepeatMaster : RepeatDownload;
    // The other ports' roles as the project stores them: what goes to the controller.
    for (int other = 1; other <= kSerialPorts; ++other) {
        // The port's own stored role does not count, otherwise keeping it would be a clash with
        // itself.
        if (other == m_Port)
            continue;
        BYTE flags[3];
        SerialRoleFlags(m_pHost->RtuBasic()->Port[other - 1], other, flags);
        if (flags[flag]) {
            CString text;
            text.Format(Text(message).GetString(), m_Port, other);
            MessageText(text, MB_ICONERROR);
            m_Focus = kRoleList;
            return false;
        }
    }
    return true;
}

bool CSerialPortSettings::Check()
{
    ProtocolPortRecord innate;
    return Check(innate);
}

// Fills innate step by step, so its content may be used only after true. After false, m_Focus
// names the control to go to, and the message has been shown.
bool CSerialPortSettings::Check(ProtocolPortRecord& innate)
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    m_Focus = kNoField;
    const int role = SelectedRole();
    if (role < 0)
        return Refuse(kRoleList, IDS_NO_ROLE);
    if (!CheckRoleClash())
        return false;
    // RoleNone keeps the stored line and a download port uses a fixed one, so an empty list
    // matters only for the other roles.
    const bool ownLine = role != RoleNone && role != RoleDownloadMonitor;
    if (ownLine && (m_BaudRate < 0 || m_DataBit < 0 || m_StopBit < 0 || m_OECheck < 0))
        return Refuse(kLineLists, IDS_NO_LINE_SETTING);

    // Starting from the stored record keeps the fields that the chosen role does not edit.
    innate = StoredInnate();
    innate.ComPortNumber = m_Port;
    if (role == RoleRtuSlave) {
        // Modbus gives slaves the addresses 1 to 247; 0 is the broadcast address.
        if (!CheckRange(m_Slave.Station, 1, 247, kStation, innate.LocNo))
            return false;
        // RTU frames carry full bytes, so seven data bits cannot work. The same holds for the
        // master below.
        if (m_DataBit != kEightBits)
            return Refuse(kDataBitList, IDS_SLAVE_DATA_BITS);
    } else if (role == RoleRtuMaster) {
        if (!CheckRange(m_Master.CommTimeOut, 1, 32767, kMasterTimeOut, innate.CommunicationTimeOut) ||
            !CheckRange(m_Master.BroadcastTimeOut, 1, 32767, kMasterBroadcast, innate.BrDelay) ||
            !CheckRange(m_Master.RequestDelay, 1, 16382, kMasterDelay, innate.ReqDelay) ||
            !CheckRange(m_Master.Retries, 0, 20, kMasterRetries, innate.RetryTimes))
            return false;
        if (m_DataBit != kEightBits)
            return Refuse(kDataBitList, IDS_MASTER_DATA_BITS);
    } else if (role == RoleFreeProtocol) {
        if (!CheckRange(m_Liberty.CommTimeOut, 0, 6000, kFreeTimeOut, innate.CommunicationTimeOut) ||
            !CheckRange(m_Liberty.FrameTimeOut, 0, 255, kFrameTimeOut, innate.FrameTimeout) ||
            !CheckRange(m_Liberty.Retries, 0, 20, kFreeRetries, innate.RetryTimes))
            return false;
        innate.StartSymbolFlg = m_Liberty.StartOn ? 1 : 0;
        innate.EndSymbolFlg = m_Liberty.EndOn ? 1 : 0;
        innate.BufferDigits = m_Liberty.BufferDigits;
        // Ports 1 and 2 store both characters, a cleared box as 0; the
        // others keep a character whose box is cleared.
        const bool always = m_Port <= 2;
        // On ports 1 and 2 a cleared box passes the format test because CheckStartCharacter has
        // put "0x00" there, which is stored as 0.
        if (always || m_Liberty.StartOn) {
            if (!checkHexFormat(m_Liberty.StartText))
                return Refuse(kStartText, IDS_START_FORMAT);
            innate.StartSymbol = hexFormatToDec(m_Liberty.StartText);
        }
        if (always || m_Liberty.EndOn) {
            if (!checkHexFormat(m_Liberty.EndText))
                return Refuse(kEndText, IDS_END_FORMAT);
            innate.EndSymbol = hexFormatToDec(m_Liberty.EndText);
        }
    }
    // The mapping belongs to the slave: with another role its page is off
    // and the stored mapping stays as it is.
    if (role == RoleRtuSlave && !m_Map.Check()) {
        // The grid has already made the offending cell current, so m_Focus needs to name just the
        // grid.
        m_Focus = kModbusGrid;
        return false;
    }
    return true;
}

bool CSerialPortSettings::Commit()
{
    KR_TRACE(kTag);
    // Every check passes before anything is stored.
    ProtocolPortRecord innate;
    if (!Check(innate))
        return false;
    const int role = SelectedRole();
    // True means that the checks passed. Without a host or its records nothing is stored, yet the
    // result is still true.
    if (!m_pHost || !m_pHost->RtuBasic() || !m_pHost->RtuInnate())
        return true;
    // A copy of the stored record, so with RoleNone the earlier line settings survive.
    SerialPortRecord basic = StoredBasic();
    basic.ComPortNumber = m_Port;
    basic.HardwareType = m_Hardware;
    basic.CommType = role;
    if (role != RoleNone) {
        basic.BaudRate = m_BaudRate;
        basic.DataBit = m_DataBit;
        basic.StopBit = m_StopBit;
        basic.OECheck = m_OECheck;
    }
    // Check does not look at the lists for this role and they may hold -1, so the fixed values
    // must replace what was copied just above. Index 0 stands for one stop bit and for no parity.
    if (role == RoleDownloadMonitor) {
        basic.BaudRate = kDownloadBaud;
        basic.DataBit = kEightBits;
        basic.StopBit = 0;
        basic.OECheck = 0;
    }
    const bool ownInnate = role == RoleRtuSlave || role == RoleRtuMaster || role == RoleFreeProtocol;
    const ModbusTcpMatchOM map = m_Map.Collect();
    // Null tells the host to keep what it has: the protocol record stays for RoleNone and a
    // download port, and the mapping is replaced only by a slave.
    m_pHost->CommitSerialPort(m_Port, basic, ownInnate ? &innate : nullptr, role == RoleRtuSlave ? &map : nullptr);
    return true;
}
