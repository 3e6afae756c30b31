#pragma once
#include <map>
#include <string>
#include <vector>

#include "CString.h"
#include "KRPlugin/KRPluginExport.h"

struct ProjectNodeData;

// The serial ports on offer: their names ("COM3") and, for ports whose
// device the settings do not map yet, the device each would be mapped to
// once chosen ("COM2" -> "/dev/ttyUSB0").
struct KRPLUGIN_CPP_API CSerialPortList {
    CSerialPortList() = default;
    CSerialPortList(std::vector<CString> portNames) : names(std::move(portNames)) { }
    CSerialPortList(std::initializer_list<CString> portNames) : names(portNames) { }

    std::vector<CString> names;
    std::map<std::string, CString> unmapped;
};

// How the environment reaches the controller, as the engineer chooses it:
// USB, a serial port or the network. The choice lives in the user's settings
// (the link reads it before every open); this is what the settings dialog
// does, without its widgets.
class KRPLUGIN_CPP_API CComSettings {
public:
    enum Transport : int {
        Usb = 0,
        Serial = 1,
        Network = 2
    };

    // ports: the serial ports this machine offers ("COM3"), in any order.
    CComSettings(ProjectNodeData* nodes, CSerialPortList ports);

    void OnInitDialog();
    void OnClickedRadioUsb();
    void OnClickedRadioCom();
    void OnClickedRadioNet();
    // Writes the four values: the choices shown (restore 0) or the texts
    // kept by an earlier backup (restore 1); backupFirst keeps the stored
    // texts first.
    void CommParaRegSave(int backupFirst, int restore);
    void OnOK();
    void OnCancel();
    // Tries the link with the choices shown and tells the user the outcome;
    // the stored values are as before afterwards.
    void OnBnClickedComnTest();

    bool PortListEnabled() const { return m_Transport == Serial; }
    bool AddressEnabled() const { return m_Transport == Network; }

    // The device a listed port opens ("/dev/ttyS0"); empty when none.
    CString DeviceOf(const CString& name) const;
    // Selects the port of a device given by its path (a pseudo-terminal, an
    // adapter not listed): a listed port with that device, or a new entry
    // under a free port number. False, and nothing changed, when the path
    // names no serial device under /dev or no number is free.
    bool ChooseDevice(const CString& path);

    // The port list, sorted; one empty entry when the machine has none.
    std::vector<CString> m_Ports;
    int m_Selected = 0;
    int m_Transport = Serial;
    BYTE m_Address[4] = {255, 255, 255, 255};

private:
    void SelectStoredPort();
    bool AnyChangeFlag() const;
    void ClearChangeFlags();
    // Writes the device of the chosen port into the settings when they do
    // not map it yet; the port number when one was added.
    CString MapChosenDevice();

    ProjectNodeData* m_pNodes;
    std::map<std::string, CString> m_Unmapped;
    // The mapping the link test added, taken away again afterwards.
    CString m_AddedMapping;
    CString m_SavedPort = "0";
    CString m_SavedCommType;
    CString m_SavedIpAddr;
    CString m_SavedIpPort;
};

// The stored values, each read only when it fits its limit (else the buffer
// keeps what it held): "Port" 2, "CommType" 1, "IPAddr" 15, "IPPort" 7
// characters. 0 when the settings key is missing.
KRPLUGIN_CPP_API int GetRegComPort(char* port);
KRPLUGIN_CPP_API int GetRegCommType(char* type);
KRPLUGIN_CPP_API int GetRegIpAndPort(char* address, char* port);
// The message for a controller that does not answer on the chosen link: on
// the network there is no port number for the engineer to check.
UINT CommFailedMessage();

// The serial ports of this machine: the ones mapped in the settings, every
// /dev/ttyS<n> as COM<n+1>, and every USB serial adapter (ttyUSB<n>,
// ttyACM<n>) the settings do not map yet, each under the next free number.
// devFolder is where the devices are looked for.
KRPLUGIN_CPP_API CSerialPortList MachineSerialPorts(const CString& devFolder = "/dev");
// Whether a path names a character device under /dev.
KRPLUGIN_CPP_API bool IsSerialDevicePath(const CString& path);
