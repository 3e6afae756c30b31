#include "EthernetSettings.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "CommRecords.h"
#include "Interface/EthernetInfo.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Registry.h"
#include "Settings.h"
#include "SettingsTexts.h"

namespace {

constexpr const char* kTag = "PLI_EthernetSettings";

DWORD ToWord(const BYTE a[4])
{
    return static_cast<DWORD>(a[0]) << 24 | static_cast<DWORD>(a[1]) << 16 | static_cast<DWORD>(a[2]) << 8 | a[3];
}

// The dotted texts as the project holds them: each part's decimal value
// taken to a byte; the parts beyond the fourth are not looked at. false
// when the first three parts are all empty, which is how a project without
// an address of its own shows.
bool SplitAddress(const CString& text, BYTE out[4])
{
    std::string parts[4];
    const std::string& s = text.Std();
    size_t from = 0;
    for (int i = 0; i < 4 && from <= s.size(); ++i) {
        const size_t dot = s.find('.', from);
        parts[i] = s.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        if (dot == std::string::npos)
            break;
        from = dot + 1;
    }
    if (parts[0].empty() && parts[1].empty() && parts[2].empty())
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(std::atoi(parts[i].c_str()) & 0xFF);
    return true;
}

// The first byte says what kind of address it is: 0 "this network", 127
// the machine itself, 224 and above multicast and reserved.
bool IsUnicastHead(BYTE head) { return head != 0 && head != 127 && head < 224; }

} // namespace

CString CEthernetSettings::Dotted(const BYTE a[4])
{
    CString text;
    text.Format("%u.%u.%u.%u", static_cast<unsigned>(a[0]), static_cast<unsigned>(a[1]), static_cast<unsigned>(a[2]),
                static_cast<unsigned>(a[3]));
    return text;
}

CEthernetSettings::CEthernetSettings(ICommRecords* host)
        : m_pHost(host), m_Map(host ? host->OperandCheck() : CModbusMapForm::OperandCheck())
{ }

void CEthernetSettings::OnInitDialog()
{
    KR_TRACE(kTag);
    const EthernetBasicInfo stored = m_pHost && m_pHost->Ethernet() ? *m_pHost->Ethernet() : EthernetBasicInfo();
    if (SplitAddress(stored.IpAddr, m_IpAddr)) {
        SplitAddress(stored.SubnetMask, m_SubnetMask);
        SplitAddress(stored.DefaultGateway, m_DefaultGateway);
    } else {
        // A project without an address shows the one a new project gets.
        const EthernetBasicInfo fresh;
        SplitAddress(fresh.IpAddr, m_IpAddr);
        SplitAddress(fresh.SubnetMask, m_SubnetMask);
        SplitAddress(fresh.DefaultGateway, m_DefaultGateway);
    }
    m_DataCode = stored.CommDataCode >= 0 && stored.CommDataCode <= 2 ? stored.CommDataCode : 0;
    m_Links.OnInitDialog(m_pHost && m_pHost->LinkObjects() ? *m_pHost->LinkObjects() : LinkObjInfo(), stored.IpAddr);
    m_Map.OnInitDialog();
    if (m_pHost && m_pHost->EthernetModbusMap())
        m_Map.Load(*m_pHost->EthernetModbusMap());
    m_Links.Grid().SetModified(false);
    m_Map.Grid().SetModified(false);
    std::memcpy(m_Opened[0], m_IpAddr, 4);
    std::memcpy(m_Opened[1], m_SubnetMask, 4);
    std::memcpy(m_Opened[2], m_DefaultGateway, 4);
    m_OpenedDataCode = m_DataCode;
}

bool CEthernetSettings::IsChanged() const
{
    return std::memcmp(m_Opened[0], m_IpAddr, 4) != 0 || std::memcmp(m_Opened[1], m_SubnetMask, 4) != 0 ||
        std::memcmp(m_Opened[2], m_DefaultGateway, 4) != 0 || m_OpenedDataCode != m_DataCode ||
        m_Links.Grid().IsModified() || m_Map.Grid().IsModified();
}

bool CEthernetSettings::OnCancel()
{
    using namespace kr::settings;

    return !IsChanged() || Message(IDS_DISCARD_SETTINGS, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CEthernetSettings::OnSelchangeTabOption(int tab)
{
    // The project keeps its address until OK; the link page follows the
    // address as typed.
    if (tab == kLinkTab)
        m_Links.LocIpAddrUpdate(AddressText());
}

bool CEthernetSettings::Refuse(Field field, UINT id)
{
    using namespace kr::settings;

    Message(id, MB_ICONERROR);
    m_Focus = field;
    return false;
}

bool CEthernetSettings::CheckAddresses()
{
    using namespace kr::settings;

    const DWORD mask = ToWord(m_SubnetMask);
    const DWORD hosts = ~mask;
    // Ones then zeros, and room for at least two hosts.
    if (mask == 0 || (hosts & (hosts + 1)) != 0 || hosts < 3)
        return Refuse(kMaskField, IDS_BAD_SUBNET_MASK);
    const DWORD address = ToWord(m_IpAddr);
    if (!IsUnicastHead(m_IpAddr[0]) || (address & hosts) == 0 || (address & hosts) == hosts)
        return Refuse(kAddressField, IDS_BAD_IP_ADDRESS);
    const DWORD gateway = ToWord(m_DefaultGateway);
    // 0.0.0.0 is no gateway at all: the controller then talks to its own subnet only.
    if (gateway == 0)
        return true;
    if (!IsUnicastHead(m_DefaultGateway[0]) || gateway == address)
        return Refuse(kGatewayField, IDS_BAD_GATEWAY);
    if ((gateway & mask) == (address & mask) && ((gateway & hosts) == 0 || (gateway & hosts) == hosts))
        return Refuse(kGatewayField, IDS_BAD_GATEWAY);
    return true;
}

bool CEthernetSettings::Check()
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    m_Focus = kNoField;
    if (!CheckAddresses())
        return false;
    if (!m_Links.Grid().Commit() || !m_Links.Check()) {
        m_Focus = kLinkGrid;
        return false;
    }
    if (!m_Map.Check()) {
        m_Focus = kModbusGrid;
        return false;
    }
    // Asked last, so that a refusal further on does not ask it again.
    const DWORD mask = ToWord(m_SubnetMask);
    const DWORD gateway = ToWord(m_DefaultGateway);
    if (gateway != 0 && (gateway & mask) != (ToWord(m_IpAddr) & mask) &&
        Message(IDS_GATEWAY_OUTSIDE, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        m_Focus = kGatewayField;
        return false;
    }
    return true;
}

bool CEthernetSettings::Commit()
{
    KR_TRACE(kTag);
    if (!Check())
        return false;
    if (!m_pHost)
        return true;
    const CString address = AddressText();
    // The records start from the project's own, so that what this window
    // does not show keeps its value.
    EthernetBasicInfo ethernet = m_pHost->Ethernet() ? *m_pHost->Ethernet() : EthernetBasicInfo();
    ethernet.IpAddr = address;
    ethernet.SubnetMask = Dotted(m_SubnetMask);
    ethernet.DefaultGateway = Dotted(m_DefaultGateway);
    ethernet.CommDataCode = m_DataCode >= 0 && m_DataCode <= 2 ? m_DataCode : 0;
    LinkObjInfo links = m_pHost->LinkObjects() ? *m_pHost->LinkObjects() : LinkObjInfo();
    m_Links.Save(links);
    m_pHost->CommitEthernet(ethernet, links, m_Map.Collect());
    // The next online operation over the network reaches the address just
    // set, where the user has chosen where the link goes at all.
    kr::ISettingsStore& store = kr::GetSettingsStore();
    if (store.KeyExists(HKEY_CURRENT_USER, kCommKey))
        store.Write(HKEY_CURRENT_USER, kCommKey, "IPAddr", address);
    return true;
}
