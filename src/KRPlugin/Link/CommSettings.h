#pragma once
#include <vector>

#include "CString.h"
#include "KRPlugin/KRPluginExport.h"

struct ProjectNodeData;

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
    CComSettings(ProjectNodeData* nodes, std::vector<CString> ports);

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

    // The port list, sorted; one empty entry when the machine has none.
    std::vector<CString> m_Ports;
    int m_Selected = 0;
    int m_Transport = Serial;
    BYTE m_Address[4] = {255, 255, 255, 255};

private:
    void SelectStoredPort();
    bool AnyChangeFlag() const;
    void ClearChangeFlags();

    ProjectNodeData* m_pNodes;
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

// The serial ports of this machine: the mapped ones and every /dev/ttyS<n>.
KRPLUGIN_CPP_API std::vector<CString> MachineSerialPorts();
