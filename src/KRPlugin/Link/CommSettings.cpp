#include "CommSettings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FileSystem.h"
#include "Interface/EthernetInfo.h"
#include "Interface/KRMXApp.h"
#include "KRPlugin/Custom/Custom.h"
#include "KRPlugin/Link/Requests.h"
#include "Link.h"
#include "LinkMessages.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Registry.h"
#include "Resources.h"
#include "Settings.h"

namespace {

constexpr const char* kTag = "PLI_ComSettings";
constexpr const char* kModule = "KRPlugin";
constexpr UINT kTestPassed = 4035;
// Where the controller listens on the network.
constexpr const char* kControllerPort = "8080";
// A project without an address of its own shows this one.
constexpr BYTE kFallbackAddress[4] = {192, 168, 188, 200};
constexpr int kMaxPortName = 5;
constexpr int kMaxPorts = 99;

const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable(kModule, {
        {4034, "通讯失败，请查看端口号/通讯连接线/电源状态。"},
        {4035, "通讯成功。"},
    });
    // clang-format on
    return true;
}();

// The value when the key exists and the text fits the buffer; the buffer
// keeps its contents otherwise.
int ReadLimited(const char* name, char* buffer, int limit)
{
    kr::ISettingsStore& store = kr::GetSettingsStore();
    if (!store.KeyExists(HKEY_CURRENT_USER, kCommKey))
        return 0;
    auto value = store.Read(HKEY_CURRENT_USER, kCommKey, name);
    if (buffer && value && std::holds_alternative<CString>(*value)) {
        const CString& text = std::get<CString>(*value);
        if (text.GetLength() <= limit)
            std::memcpy(buffer, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    }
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
    if (!StringSplit(text, parts, '.') || parts.GetSize() != 4 || text.Right(1) == ".")
        return false;
    BYTE parsed[4];
    for (int i = 0; i < 4; ++i) {
        const std::string part = parts[i].GetString();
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

CString Text(UINT id)
{
    CString text;
    kr::LoadModuleString(kModule, id, text);
    return text;
}

void Show(const CString& text, UINT icon)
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
    ReadLimited("IPPort", port, 7);
    return opened;
}

std::vector<CString> MachineSerialPorts()
{
    std::vector<CString> ports;
    for (int n = 1; n <= kMaxPorts; ++n) {
        CString name;
        name.Format("%d", n);
        const CString mapped = ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, name);
        CString device;
        device.Format("/dev/ttyS%d", n - 1);
        if (!mapped.IsEmpty() || kr::PathExists(device))
            ports.push_back("COM" + name);
    }
    return ports;
}

CComSettings::CComSettings(ProjectNodeData* nodes, std::vector<CString> ports)
        : m_Ports(std::move(ports)), m_pNodes(nodes)
{ }

void CComSettings::SelectStoredPort()
{
    char stored[3] = "0";
    GetRegComPort(stored);
    CString wanted;
    wanted.Format("COM%d", std::atoi(stored));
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
    if (m_Ports.empty())
        m_Ports.push_back(CString());
    m_Selected = 0;
    SelectStoredPort();

    char type[2] = "0";
    GetRegCommType(type);
    m_Transport = std::atoi(type);
    // A value the dialog never writes is no choice: the safe default is shown.
    if (m_Transport < Usb || m_Transport > Network)
        m_Transport = Usb;

    if (!AnyChangeFlag()) {
        char address[16] = "";
        GetRegIpAndPort(address, nullptr);
        static constexpr BYTE kNone[4] = {255, 255, 255, 255};
        if (!ParseAddress(address, m_Address))
            std::memcpy(m_Address, kNone, 4);
        return;
    }
    // The project's controller was just configured: its address is the one
    // to reach.
    const CString project = m_pNodes->Ethernet ? m_pNodes->Ethernet->IpAddr : CString();
    CStringArray parts;
    StringSplit(project, parts, '.');
    while (parts.GetSize() < 4)
        parts.Add(CString());
    if (parts[0].IsEmpty() && parts[1].IsEmpty() && parts[2].IsEmpty()) {
        std::memcpy(m_Address, kFallbackAddress, 4);
        return;
    }
    for (int i = 0; i < 4; ++i)
        m_Address[i] = static_cast<BYTE>(std::atoi(parts[i].GetString()) & 0xFF);
}

void CComSettings::OnClickedRadioUsb() { m_Transport = Usb; }

void CComSettings::OnClickedRadioCom()
{
    m_Transport = Serial;
    if (kr::GetSettingsStore().KeyExists(HKEY_CURRENT_USER, kCommKey))
        SelectStoredPort();
}

void CComSettings::OnClickedRadioNet()
{
    m_Transport = Network;
    if (!kr::GetSettingsStore().KeyExists(HKEY_CURRENT_USER, kCommKey))
        return;
    const BYTE* changed = m_pNodes ? m_pNodes->SettingsChanged : nullptr;
    if (changed && (changed[0] || changed[1]))
        return;
    char address[16] = "";
    GetRegIpAndPort(address, nullptr);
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
    if (selected.IsEmpty())
        selected = "COM1";
    CString address;
    address.Format("%u.%u.%u.%u", m_Address[0], m_Address[1], m_Address[2], m_Address[3]);
    CString type;
    type.Format("%d", m_Transport);
    WriteValue("Port", restore ? m_SavedPort : selected.Mid(3));
    WriteValue("IPAddr", restore ? m_SavedIpAddr : address);
    WriteValue("IPPort", restore ? m_SavedIpPort : CString(kControllerPort));
    WriteValue("CommType", restore ? m_SavedCommType : type);
}

void CComSettings::OnOK()
{
    CommParaRegSave(0, 0);
    ClearChangeFlags();
}

void CComSettings::OnCancel() { ClearChangeFlags(); }

void CComSettings::OnBnClickedComnTest()
{
    KR_TRACE(kTag);
    CommParaRegSave(1, 0);
    const CString failed = LinkMessageText(CommFailedMessage());
    CLdrRoot* editor = kr::plugin::EditorObject();
    DownloadInfo settings = kr::plugin::SettingsCopy();
    if (!editor || DeviceOpen(editor) != 0) {
        Show(failed, MB_ICONERROR);
        CommParaRegSave(0, 1);
        return;
    }
    short mode = 0;
    if (GetStatus(editor, &settings, &mode) == -1) {
        Show(failed, MB_ICONERROR);
    } else {
        unsigned record[8] = {};
        GetPlcVersion(editor, &settings, record);
        CString text = Text(kTestPassed);
        const CString model = settings.App ? CKRMXApp::GetPlcModelName(static_cast<int>(record[4])) : CString();
        if (!model.IsEmpty())
            text = model + " " + text;
        Show(text, MB_ICONEXCLAMATION);
    }
    DeviceClose(editor);
    CommParaRegSave(0, 1);
}
