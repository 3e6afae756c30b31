// The communication settings the link reads at every operation: nothing is
// cached, so a change in the settings dialog takes effect at the next call.
#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

#include "Link.h"
#include "Logger.h"
#include "Registry.h"
#include "Settings.h"

namespace {

constexpr int kErrorFileNotFound = 2;

// Leading decimal digits, as the settings dialog writes them; 0 when the
// text does not start with a number.
int DecimalPrefix(const CString& text) { return std::atoi(text.GetString()); }

// Default controller identities; both pairs are settings.
constexpr UsbIdPair kDefaultUsbIds[2] = {{0x0483, 0x5750}, {0x0483, 0x5751}};

} // namespace

int getTransimitsType()
{
    KR_TRACE_DETAIL("PLI_LinkSettings");
    return DecimalPrefix(ReadRegString(HKEY_CURRENT_USER, kCommKey, "CommType"));
}

int getIpAndPort(char* address, int* port)
{
    KR_TRACE_DETAIL("PLI_LinkSettings");
    kr::ISettingsStore& store = kr::GetSettingsStore();
    if (!store.KeyExists(HKEY_CURRENT_USER, kCommKey))
        return kErrorFileNotFound;
    auto ip = store.Read(HKEY_CURRENT_USER, kCommKey, "IPAddr");
    // The address is read into a 16-byte buffer: a longer value is unreadable
    // and leaves the held address as it was.
    if (ip && std::holds_alternative<CString>(*ip) && address) {
        const CString& text = std::get<CString>(*ip);
        if (text.GetLength() <= 15)
            std::memcpy(address, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    }
    auto ipPort = store.Read(HKEY_CURRENT_USER, kCommKey, "IPPort");
    if (!ipPort || !std::holds_alternative<CString>(*ipPort))
        return kErrorFileNotFound;
    // An 8-byte buffer holds at most 7 digits; a value that is no port
    // number holds port 0, which no connection uses.
    const CString& text = std::get<CString>(*ipPort);
    long value = text.GetLength() <= 7 ? std::strtol(text.GetString(), nullptr, 10) : 0;
    if (port)
        *port = (value > 0 && value <= 65535) ? static_cast<int>(value) : 0;
    return 0;
}

bool StringSplit(const CString& text, CStringArray& parts, char separator)
{
    if (text.IsEmpty())
        return false;
    CString rest = text;
    for (;;) {
        int at = rest.Find(separator);
        if (at < 0) {
            parts.Add(rest);
            return true;
        }
        parts.Add(rest.Left(at));
        rest = rest.Mid(at + 1);
        if (rest.IsEmpty())
            return true;
    }
}

bool isIPAddressValid(const CString& text)
{
    // A dotted IPv4 address, four decimal numbers of 0 to 255: counting the
    // dots alone would let "1..2.3" through.
    if (text.GetLength() < 7 || text.GetLength() > 15)
        return false;
    in_addr parsed{};
    return inet_pton(AF_INET, text.GetString(), &parsed) == 1;
}

void GetUsbIdPairs(UsbIdPair pairs[2])
{
    static const char* const kNames[2][2] = {{"UsbVendorId1", "UsbProductId1"}, {"UsbVendorId2", "UsbProductId2"}};
    for (int i = 0; i < 2; ++i) {
        DWORD vendor = ReadRegDword(HKEY_CURRENT_USER, kCommKey, kNames[i][0]);
        DWORD product = ReadRegDword(HKEY_CURRENT_USER, kCommKey, kNames[i][1]);
        if (vendor == 0 || product == 0 || vendor > 0xFFFF || product > 0xFFFF)
            pairs[i] = kDefaultUsbIds[i];
        else
            pairs[i] = {static_cast<WORD>(vendor), static_cast<WORD>(product)};
    }
}
