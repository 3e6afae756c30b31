/*
 * Holds the choices of the communication settings dialog and moves them to and from the user's
 * settings, where the link looks them up. MachineSerialPorts builds the port list, OnInitDialog
 * sorts it and selects the stored values, the radio handlers change the transport, and
 * CommParaRegSave writes the result. Adapters without a mapping are held in memory under a
 * provisional port number until their port is saved. The link test uses the same save routine
 * twice, first with a backup and then to restore, so the two calls must stay paired on every way
 * out.
 */
#include "CommSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Common.h"
#include "FileSystem.h"
#include "Interface/EthernetInfo.h"
#include "Interface/KRMXApp.h"
#include "KRPlugin/Custom/Custom.h"
#include "KRPlugin/Link/Requests.h"
#include "KRPlugin/Settings/SettingsTexts.h"
#include "Link.h"
#include "LinkMessages.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Registry.h"
#include "Resources.h"
#include "Settings.h"

namespace {

constexpr const char* kTag = "PLI_ComSettings";
// Where the controller listens on the network.
constexpr const char* kControllerPort = "8080";
// A project without an address of its own shows this one.
constexpr BYTE kFallbackAddress[4] = {192, 168, 188, 200};
// These two limits belong together: with 99 as the highest number, "COM99" is the longest name,
// and the number fits the two characters GetRegComPort accepts.
constexpr int kMaxPortName = 5;
constexpr int kMaxPorts = 99;

// The value when the key exists and the text fits the buffer; the buffer
// keeps its contents otherwise.
int ReadLimited(const char* name, char* buffer, int limit)
{
    kr::ISettingsStore& store = kr::GetSettingsStore();
    if (!store.KeyExists(HKEY_CURRENT_USER, kCommKey))
        return 0;
    auto value = store.Read(HKEY_CURRENT_USER, kCommKey, name);
    // The limit does not count the terminating zero, so a buffer needs limit + 1 bytes. A null
    // buffer skips the copy, which lets callers ask for one value of a pair.
    if (buffer && value && std::holds_alternative<CString>(*value)) {
        const CString& text = std::get<CString>(*value);
        if (text.GetLength() <= limit)
            std::memcpy(buffer, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    }
    // Tells that the key exists, even when the value was missing or too long to copy.
    return 1;
}

void WriteValue(const char* name, const CString& text)
{
    kr::GetSettingsStore().Write(HKEY_CURRENT_USER, kCommKey, name, text);
}

// Four decimal numbers of 0..255 separated by dots, nothing else.
bool ParseAddress(const CString& text, BYTE out[4])
{
    CStringArray parts;
    // The last test refuses "1.2.3.4." whatever the split makes of the empty piece after the final
    // dot.
    if (!StringSplit(text, parts, '.') || parts.GetSize() != 4 || text.Right(1) == ".")
        return false;
    // Parsed into a local array first, so a text that fails at its third number leaves the
    // caller's address whole.
    BYTE parsed[4];
    for (int i = 0; i < 4; ++i) {
        const std::string part = parts[i].GetString();
        // Three digits at most keeps atoi far from overflow; leading zeros pass and are read as
        // decimal, so "010" is 10.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int value = std::atoi(part.c_str());
        if (value > 255)
            return false;
        parsed[i] = static_cast<BYTE>(value);
    }
    std::memcpy(out, parsed, 4);
    return true;
}

void ShowSettingsText(const CString& text, UINT icon)
{
    kr::MessageBoxRequest request;
    request.text = text;
    request.type = icon;
    kr::GetMessageBoxService()->Show(request);
}

} // namespace

int GetRegComPort(char* port) { return ReadLimited("Port", port, 2); }
int GetRegCommType(char* type) { return ReadLimited("CommType", type, 1); }
int GetRegIpAndPort(char* address, char* port)
{
    const int opened = ReadLimited("IPAddr", address, 15);
    // The result is not needed: both reads look at the same key, so the first one already tells
    // whether it exists.
    ReadLimited("IPPort", port, 7);
    return opened;
}

UINT CommFailedMessage()
{
    char type[2] = "";
    GetRegCommType(type);
    // The type is stored as one digit, so Network is the character '2'. With nothing stored the
    // general message is used.
    return type[0] == '0' + CComSettings::Network ? IDS_COMM_FAILED_NETWORK : IDS_COMM_FAILED;
}

namespace {

CString PortName(int n) { return "COM" + DecimalText(n); }

// 12 for "COM12"; 0 for anything else.
int PortNumber(const CString& name)
{
    const std::string text = name.Std();
    // The length test refuses a bare "COM", which has no number to read.
    if (text.size() < 4 || text.compare(0, 3, "COM") != 0 ||
        text.find_first_not_of("0123456789", 3) != std::string::npos)
        return 0;
    return std::atoi(text.c_str() + 3);
}

// COM numbers start at 1 and ttyS numbers at 0, so COM1 is ttyS0.
CString StandardDevice(const CString& devFolder, int n) { return kr::JoinPath(devFolder, "ttyS" + DecimalText(n - 1)); }

// The adapters' kinds, in the order they are numbered.
constexpr const char* kAdapterPrefixes[] = {"ttyUSB", "ttyACM"};

// The place of an adapter device in the numbering, or -1 for any other name.
long AdapterOrder(const std::string& name)
{
    long kind = 0;
    for (const char* prefix : kAdapterPrefixes) {
        const size_t length = std::strlen(prefix);
        // At most four digits may follow the prefix, which keeps the number below the 100000 step
        // between kinds: ttyUSB3 gives 3, ttyACM0 gives 100000, so the ttyUSB devices sort first.
        if (name.size() > length && name.size() <= length + 4 && name.compare(0, length, prefix) == 0 &&
            name.find_first_not_of("0123456789", length) == std::string::npos)
            return kind * 100000 + std::atol(name.c_str() + length);
        ++kind;
    }
    return -1;
}

// A port number nothing uses: not listed, not mapped, and not the number of
// a standard port, which the number would otherwise hide.
int FreePortNumber(const std::vector<CString>& names, const CString& devFolder)
{
    for (int n = 1; n <= kMaxPorts; ++n) {
        if (std::find(names.begin(), names.end(), PortName(n)) != names.end())
            continue;
        if (!ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, DecimalText(n)).IsEmpty())
            continue;
        if (kr::PathExists(StandardDevice(devFolder, n)))
            continue;
        return n;
    }
    // Ports count from 1, so 0 can stand for no free number.
    return 0;
}

} // namespace

bool IsSerialDevicePath(const CString& path)
{
    const std::string text = path.Std();
    // The prefix test sees just the text, so ".." is refused to keep the path from leading out of
    // /dev.
    if (text.compare(0, 5, "/dev/") != 0 || text.find("..") != std::string::npos)
        return false;
    // stat follows symbolic links, so a link under /dev counts when it ends at a character device.
    // A path that does not exist fails here.
    struct stat st { };
    return ::stat(text.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

CSerialPortList MachineSerialPorts(const CString& devFolder)
{
    CSerialPortList list;
    std::vector<CString> mappedDevices;
    for (int n = 1; n <= kMaxPorts; ++n) {
        const CString mapped = ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, DecimalText(n));
        if (!mapped.IsEmpty())
            mappedDevices.push_back(mapped);
        // A mapped port is listed even while its device is absent, so an unplugged adapter keeps
        // its number.
        if (!mapped.IsEmpty() || kr::PathExists(StandardDevice(devFolder, n)))
            list.names.push_back(PortName(n));
    }
    // USB serial adapters come and go with their cables: each is offered
    // under a number of its own, which the settings keep once it is chosen.
    std::vector<std::pair<long, CString>> adapters;
    for (const kr::DirEntry& entry : kr::ListDirectory(devFolder)) {
        const long order = entry.isDirectory ? -1 : AdapterOrder(entry.name.Std());
        if (order >= 0)
            adapters.emplace_back(order, kr::JoinPath(devFolder, entry.name));
    }
    // Directory order is not fixed; sorting first gives the same adapters the same numbers each
    // time.
    std::sort(adapters.begin(), adapters.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& adapter : adapters) {
        // An adapter with a mapping is already in the list under its own number.
        if (std::find(mappedDevices.begin(), mappedDevices.end(), adapter.second) != mappedDevices.end())
            continue;
        // Each name is added to the list before the next search, so two adapters cannot get the
        // same number. With ttyS0 as the one standard port, ttyUSB0 becomes COM2 and ttyACM0
        // becomes COM3.
        const int n = FreePortNumber(list.names, devFolder);
        if (n == 0)
            break;
        list.names.push_back(PortName(n));
        list.unmapped[PortName(n).Std()] = adapter.second;
    }
    return list;
}

// The project records stay the caller's and may be null; the change flags then read as not set.
CComSettings::CComSettings(ProjectNodeData* nodes, CSerialPortList ports)
        : m_Ports(std::move(ports.names)), m_pNodes(nodes), m_Unmapped(std::move(ports.unmapped))
{ }

CString CComSettings::DeviceOf(const CString& name) const
{
    // Provisional ports come first, because their devices are not in the settings yet.
    auto unmapped = m_Unmapped.find(name.Std());
    if (unmapped != m_Unmapped.end())
        return unmapped->second;
    const int n = PortNumber(name);
    return n > 0 ? SerialDevicePath(n) : CString();
}

bool CComSettings::ChooseDevice(const CString& path)
{
    KR_TRACE(kTag);
    if (!IsSerialDevicePath(path))
        return false;
    // A device already on offer is selected again instead of getting a second number. The empty
    // placeholder entry has no device to compare.
    for (size_t i = 0; i < m_Ports.size(); ++i)
        if (!m_Ports[i].IsEmpty() && DeviceOf(m_Ports[i]) == path) {
            m_Selected = static_cast<int>(i);
            return true;
        }
    const int n = FreePortNumber(m_Ports, "/dev");
    if (n == 0)
        return false;
    const CString name = PortName(n);
    // Kept in memory for now; MapChosenDevice writes it to the settings when the choice is saved
    // or tested.
    m_Unmapped[name.Std()] = path;
    // The list's one empty entry stands for no port at all.
    if (m_Ports.size() == 1 && m_Ports[0].IsEmpty())
        m_Ports.clear();
    m_Ports.push_back(name);
    std::sort(m_Ports.begin(), m_Ports.end(),
              [](const CString& a, const CString& b) { return std::strcmp(a.GetString(), b.GetString()) < 0; });
    // Sorting may have moved the new entry, so its index is looked up afterwards.
    m_Selected = static_cast<int>(std::find(m_Ports.begin(), m_Ports.end(), name) - m_Ports.begin());
    return true;
}

CString CComSettings::MapChosenDevice()
{
    if (m_Selected < 0 || m_Selected >= static_cast<int>(m_Ports.size()))
        return CString();
    const CString name = m_Ports[static_cast<size_t>(m_Selected)];
    auto unmapped = m_Unmapped.find(name.Std());
    const int n = PortNumber(name);
    if (unmapped == m_Unmapped.end() || n == 0)
        return CString();
    // An empty result for a mapping that is already there keeps the link test from deleting it
    // later as its own.
    if (ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, DecimalText(n)) == unmapped->second)
        return CString();
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, DecimalText(n), unmapped->second);
    return DecimalText(n);
}

void CComSettings::SelectStoredPort()
{
    // With nothing stored this looks for COM0, which no numbered port matches, and the selection
    // stays as it was.
    char stored[3] = "0";
    GetRegComPort(stored);
    CString wanted;
    wanted.Format("COM%d", std::atoi(stored));
    // Runs from the end, like the selection it makes, over the sorted list; the caller must have
    // filled m_Ports before.
    for (int i = static_cast<int>(m_Ports.size()) - 1; i >= 0; --i)
        if (m_Ports[static_cast<size_t>(i)] == wanted) {
            m_Selected = i;
            return;
        }
}

bool CComSettings::AnyChangeFlag() const
{
    const BYTE* changed = m_pNodes ? m_pNodes->SettingsChanged : nullptr;
    return changed && (changed[0] || changed[1] || changed[2]);
}

void CComSettings::ClearChangeFlags()
{
    if (BYTE* changed = m_pNodes ? m_pNodes->SettingsChanged : nullptr)
        changed[0] = changed[1] = changed[2] = 0;
}

void CComSettings::OnInitDialog()
{
    KR_TRACE(kTag);
    // The list offers what a port name can be; a sorted list puts COM10
    // before COM2, as the engineer sees it in every other program.
    m_Ports.erase(
        std::remove_if(m_Ports.begin(), m_Ports.end(), [](const CString& p) { return p.GetLength() > kMaxPortName; }),
        m_Ports.end());
    std::sort(m_Ports.begin(), m_Ports.end(),
              [](const CString& a, const CString& b) { return std::strcmp(a.GetString(), b.GetString()) < 0; });
    // The placeholder keeps index 0 valid on a machine without ports.
    if (m_Ports.empty())
        m_Ports.push_back(CString());
    // The first entry is the fallback when the stored port is not in the list.
    m_Selected = 0;
    SelectStoredPort();

    char type[2] = "0";
    GetRegCommType(type);
    m_Transport = std::atoi(type);
    // A value the dialog never writes is no choice: the safe default is shown.
    if (m_Transport < Usb || m_Transport > Network)
        m_Transport = Usb;

    // The address saved last is the one shown, however the dialog was
    // reached: showing another one would have OK overwrite the user's choice.
    char address[16] = "";
    GetRegIpAndPort(address, nullptr);
    if (ParseAddress(address, m_Address))
        return;
    static constexpr BYTE kNone[4] = {255, 255, 255, 255};
    std::memcpy(m_Address, kNone, 4);
    // Past this point m_pNodes is not null, because without it no flag reads as set.
    if (!AnyChangeFlag())
        return;
    // Nothing saved yet, and the project's controller was just configured:
    // its address is the one to reach.
    const CString project = m_pNodes->Ethernet ? m_pNodes->Ethernet->IpAddr : CString();
    CStringArray parts;
    StringSplit(project, parts, '.');
    // A short or empty address is filled up to four parts, so the loop below can index them; an
    // empty part reads as 0.
    while (parts.GetSize() < 4)
        parts.Add(CString());
    if (parts[0].IsEmpty() && parts[1].IsEmpty() && parts[2].IsEmpty()) {
        std::memcpy(m_Address, kFallbackAddress, 4);
        return;
    }
    // Numbers above 255 keep their low byte: 300 becomes 44.
    for (int i = 0; i < 4; ++i)
        m_Address[i] = static_cast<BYTE>(std::atoi(parts[i].GetString()) & 0xFF);
}

void CComSettings::OnClickedRadioUsb() { m_Transport = Usb; }

void CComSettings::OnClickedRadioCom()
{
    // Going to serial selects the stored port again if it is listed, in place of one picked in the
    // list before.
    m_Transport = Serial;
    if (kr::GetSettingsStore().KeyExists(HKEY_CURRENT_USER, kCommKey))
        SelectStoredPort();
}

void CComSettings::OnClickedRadioNet()
{
    m_Transport = Network;
    if (!kr::GetSettingsStore().KeyExists(HKEY_CURRENT_USER, kCommKey))
        return;
    char address[16] = "";
    GetRegIpAndPort(address, nullptr);
    // An address that cannot be read leaves the one shown as it is.
    BYTE parsed[4];
    if (ParseAddress(address, parsed))
        std::memcpy(m_Address, parsed, 4);
}

void CComSettings::CommParaRegSave(int backupFirst, int restore)
{
    KR_TRACE(kTag);
    CString selected = m_Selected >= 0 && m_Selected < static_cast<int>(m_Ports.size())
        ? m_Ports[static_cast<size_t>(m_Selected)]
        : CString();
    if (backupFirst == 1) {
        char port[3] = "";
        char address[16] = "";
        char ipPort[8] = "";
        char type[2] = "";
        // The buffers start with the texts of the last backup, because the reads below leave them
        // alone when a value is missing or too long. Each copy is one short of its zeroed buffer,
        // so the text stays terminated.
        std::strncpy(port, m_SavedPort.GetString(), 2);
        std::strncpy(address, m_SavedIpAddr.GetString(), 15);
        std::strncpy(ipPort, m_SavedIpPort.GetString(), 7);
        std::strncpy(type, m_SavedCommType.GetString(), 1);
        GetRegComPort(port);
        GetRegIpAndPort(address, ipPort);
        GetRegCommType(type);
        m_SavedPort = port;
        m_SavedIpAddr = address;
        m_SavedIpPort = ipPort;
        m_SavedCommType = type;
    }
    // Without any port, "1" is stored, so the Port value is still a number.
    if (selected.IsEmpty())
        selected = "COM1";
    CString address;
    address.Format("%u.%u.%u.%u", m_Address[0], m_Address[1], m_Address[2], m_Address[3]);
    CString type;
    type.Format("%d", m_Transport);
    // The port's device goes into the settings with the port's number, so
    // that the link opens what was chosen; a test takes it away again.
    if (!restore) {
        const CString added = MapChosenDevice();
        if (!added.IsEmpty())
            m_AddedMapping = added;
    } else if (!m_AddedMapping.IsEmpty()) {
        // Removes the mapping that MapChosenDevice reported as added; mappings from before the
        // test stay.
        kr::GetSettingsStore().DeleteValue(HKEY_CURRENT_USER, kSerialDevicesKey, m_AddedMapping);
        m_AddedMapping.Empty();
    }
    // Mid(3) cuts off "COM", so COM12 is stored as "12", the form SelectStoredPort reads.
    WriteValue("Port", restore ? m_SavedPort : selected.Mid(3));
    WriteValue("IPAddr", restore ? m_SavedIpAddr : address);
    WriteValue("IPPort", restore ? m_SavedIpPort : CString(kControllerPort));
    WriteValue("CommType", restore ? m_SavedCommType : type);
}

void CComSettings::OnOK()
{
    // No backup and no restore: the choices shown are stored for good, together with a new port's
    // mapping.
    CommParaRegSave(0, 0);
    ClearChangeFlags();
}

// Cancel clears the flags too, so the project's address is not proposed again until the settings
// change anew.
void CComSettings::OnCancel() { ClearChangeFlags(); }

void CComSettings::OnBnClickedComnTest()
{
    KR_TRACE(kTag);
    // The choices have to be in the settings before DeviceOpen, because the link reads them from
    // there.
    CommParaRegSave(1, 0);
    // Must come between saving and restoring: the message depends on the stored type, which for
    // now is the one under test.
    const CString failed = LinkMessageText(CommFailedMessage());
    CLdrRoot* editor = kr::plugin::EditorObject();
    DownloadInfo settings = kr::plugin::SettingsCopy();
    // When opening fails there is nothing to close, but the stored values still have to be put
    // back.
    if (!editor || DeviceOpen(editor) != 0) {
        ShowSettingsText(failed, MB_ICONERROR);
        CommParaRegSave(0, 1);
        return;
    }
    short mode = 0;
    if (GetStatus(editor, &settings, &mode) == -1) {
        ShowSettingsText(failed, MB_ICONERROR);
    } else {
        // Zeroed first, so the model number in record[4] is 0 if the version request fills nothing
        // in.
        unsigned record[8] = {};
        GetPlcVersion(editor, &settings, record);
        CString text = kr::settings::Text(IDS_COMM_PASSED);
        const CString model = settings.App ? CKRMXApp::GetPlcModelName(static_cast<int>(record[4])) : CString();
        if (!model.IsEmpty())
            text = model + " " + text;
        // Good news is information, not a warning.
        ShowSettingsText(text, MB_ICONINFORMATION);
    }
    // Reached after a good and a failed status alike, so an opened link is closed before the
    // earlier settings return.
    DeviceClose(editor);
    CommParaRegSave(0, 1);
}
