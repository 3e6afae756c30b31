/*
 * Reads and writes typed settings through the settings store and turns a port number into a device
 * path. A read folds a missing value and one of the wrong type into 0 or an empty string, and the
 * Init functions and the port lookup build on that. CommSerialPort supplies the number that
 * SerialDevicePath resolves, with an empty path when there is none.
 */
#include "Registry.h"

#include <cstdlib>

#include "Common.h"
#include "Settings.h"

namespace {
constexpr size_t kMaxStringValue = 256;
} // namespace

DWORD ReadRegDword(HKEY root, const char* key, const char* name)
{
    auto v = kr::GetSettingsStore().Read(root, key, name);
    if (!v || !std::holds_alternative<DWORD>(*v))
        return 0;
    return std::get<DWORD>(*v);
}

CString ReadRegString(HKEY root, const char* key, const char* name)
{
    auto v = kr::GetSettingsStore().Read(root, key, name);
    if (!v || !std::holds_alternative<CString>(*v))
        return CString();
    const CString& s = std::get<CString>(*v);
    // A value that does not fit the reader's buffer reads as empty.
    if (static_cast<size_t>(s.GetLength()) > kMaxStringValue)
        return CString();
    CString out = s;
    // Sets the length anew up to the first zero byte, so text after an embedded zero is dropped.
    out.ReleaseBuffer(-1);
    return out;
}

int WriteRegDword(HKEY root, const char* key, const char* name, DWORD value)
{
    return kr::GetSettingsStore().Write(root, key, name, value) ? 1 : 0;
}

int WriteRegString(HKEY root, const char* key, const char* name, CString value)
{
    return kr::GetSettingsStore().Write(root, key, name, value) ? 1 : 0;
}

// Returns 0 only when the default was written; 1 means a nonzero value was already there or the
// write failed. A stored 0 counts as absent.
int InitRegDword(HKEY root, const char* key, const char* name, DWORD value)
{
    if (ReadRegDword(root, key, name) != 0)
        return 1;
    return kr::GetSettingsStore().Write(root, key, name, value) ? 0 : 1;
}

int InitRegString(HKEY root, const char* key, const char* name, CString value)
{
    if (!ReadRegString(root, key, name).IsEmpty())
        return 1;
    return kr::GetSettingsStore().Write(root, key, name, value) ? 0 : 1;
}

int CommSerialPort() { return std::atoi(ReadRegString(HKEY_CURRENT_USER, kCommKey, "Port").GetString()); }

CString SerialDevicePath(int port)
{
    CString name;
    name.Format("%d", port);
    // A mapping in the settings wins whatever the number; without one, port 3 becomes /dev/ttyS2.
    CString mapped = ReadRegString(HKEY_CURRENT_USER, kSerialDevicesKey, name);
    if (!mapped.IsEmpty())
        return mapped;
    if (port < 1)
        return CString();
    CString path;
    path.Format("/dev/ttyS%d", port - 1);
    return path;
}

CString CommSerialPortName() { return SerialDevicePath(CommSerialPort()); }

CString ModuleSettingsKey() { return LoadResString(130) + LoadResString(131); }
