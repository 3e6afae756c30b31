#pragma once
#include "CString.h"

// Single values of the current user's settings, over the settings store.
DWORD ReadRegDword(HKEY root, const char* key, const char* name);
CString ReadRegString(HKEY root, const char* key, const char* name);
int WriteRegDword(HKEY root, const char* key, const char* name, DWORD value);
int WriteRegString(HKEY root, const char* key, const char* name, CString value);
// The user's settings key of the module in force: its texts 130 and 131.
CString ModuleSettingsKey();
// Seed a default: 0 when written, 1 when not (already set, or failure).
int InitRegDword(HKEY root, const char* key, const char* name, DWORD value);
int InitRegString(HKEY root, const char* key, const char* name, CString value);

// The communication settings of the controller link, written by the plug-in's
// communication settings dialog.
inline constexpr const char* kCommKey = "Software\\KR\\KRPLC\\CustomDLL\\Zo";
// Device paths of serial ports by port number ("3" -> "/dev/ttyUSB0"); a port
// without an entry is "/dev/ttyS<n-1>", as COM1 is the first port.
inline constexpr const char* kSerialDevicesKey = "Software\\KR\\KRPLC\\CustomDLL\\Zo\\SerialDevices";
// The serial port number the settings name; 0 when they name none.
int CommSerialPort();
// The serial device path of a port number; empty when there is none.
CString SerialDevicePath(int port);
// The serial port of the settings as a message names it to the user: its
// device path; empty when the settings choose no port (the port a serial
// open then cannot find).
CString CommSerialPortName();
