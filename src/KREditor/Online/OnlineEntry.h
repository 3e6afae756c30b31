#pragma once
#include "KREditor/KREditorExport.h"

class CCustomDLL;
class CLdrRoot;
class CTCoupler;

// What the main program reaches without a ladder view: the communication
// settings, the controller's remote reset and clock, the firmware update.
extern "C" {
// 1 when the settings dialog ran; 0 without editor object or binding.
KREDITOR_API int KrOnlineSetting(CLdrRoot* coupler);
// 0 when the controller restarted, -1 when the user cancelled, 1 when the
// reset failed (reported).
KREDITOR_API int KrRemoteReset();
// 0, or 7 when the link could not be opened.
KREDITOR_API int KrTimeUpdate(CLdrRoot* coupler);
// 1 when the download ran or the controller's refusal was shown; 7 when the
// user declined or the controller could not be stopped.
KREDITOR_API int KrFirmwareUpdate();
KREDITOR_API int KrFirmwareCheck();
KREDITOR_API int OnAppAbout(CTCoupler* coupler);
}

// Answers of the Modbus mapping check before a download.
enum ModbusCheck : int {
    ModbusCheckPassed = 0,
    ModbusEthernetBadDevice = -1,
    ModbusSerialBadDevice = -2,
    ModbusEthernetOutOfRange = -3,
    ModbusSerialOutOfRange = -4,
};
// Checks that every Modbus mapping in use names a device whose range fits
// the controller's area of it; the first faulty entry decides.
KREDITOR_API int OnCheckForModbusSet(CCustomDLL* binding);
