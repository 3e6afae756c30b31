#pragma once
#include <vector>

#include "CString.h"
#include "Interface/SerialInfo.h"
#include "KRPlugin/KRPluginExport.h"
#include "ModbusMapForm.h"

class ICommRecords;

// The settings that belong to a serial port's role, as typed: numbers stay
// texts until OK checks them, so that a wrong entry is refused rather than
// read as something else.
struct CRtuMasterPage {
    CString CommTimeOut;      // 1..32767 ms
    CString BroadcastTimeOut; // 1..32767 ms
    CString RequestDelay;     // 1..16382 ms
    CString Retries;          // 0..20
};

struct CRtuSlavePage {
    CString Station; // 1..247
};

struct CRtuLibertyPage {
    CString CommTimeOut;  // 0..6000
    CString FrameTimeOut; // 0..255
    bool StartOn = false;
    bool EndOn = false;
    CString StartText; // "0x" and one or two hexadecimal digits
    CString EndText;
    CString Retries;      // 0..20
    int BufferDigits = 0; // 0 "8 bit", 1 "16 bit"
};

// One serial port of the controller as the engineer sets it up: the role it
// plays (not used, download/monitor, free protocol, Modbus RTU slave or
// master), its hardware, line parameters and the role's own settings, and
// for a Modbus RTU slave the Modbus mapping. Which roles a port offers
// follows from its group: ports 1 and 2, and port 5 over RS485, carry the
// Modbus roles; ports 3 and 4, and port 5 over RS232/RS422, the download and
// monitor link. A role may stand on one port only (free protocol and not
// used excepted).
//
// Everything is edited on a copy. OK runs every check first; only then are
// the port's entries, the serial mapping and both copies of the role flags
// stored together. A refused OK or Cancel leaves all of them as they were.
class KRPLUGIN_CPP_API CSerialPortSettings {
public:
    enum Page : int {
        kNoPage,
        kMasterPage,
        kSlavePage,
        kLibertyPage
    };
    // The control a refusal puts the focus on.
    enum Field : int {
        kNoField,
        kRoleList,
        kLineLists,
        kDataBitList,
        kMasterTimeOut,
        kMasterBroadcast,
        kMasterDelay,
        kMasterRetries,
        kStation,
        kFreeTimeOut,
        kFrameTimeOut,
        kFreeRetries,
        kStartText,
        kEndText,
        kModbusGrid
    };

    // port: 1 to 5.
    // host: the project's records, read at OnInitDialog and committed
    // through (none when null).
    CSerialPortSettings(ICommRecords* host, int port);
    CSerialPortSettings(const CSerialPortSettings&) = delete;
    CSerialPortSettings& operator=(const CSerialPortSettings&) = delete;

    // Fills the lists for the port and shows its stored settings.
    void OnInitDialog();
    // The user's choices; each applies the port's rules at once.
    void HardwareTypeSelChangeSlot(int entry);
    void CommunicationProtocolSelChangeSlot(int entry);
    // The start and end boxes of the free protocol: a cleared box shows no
    // character. Nothing else typed on the page changes.
    void CheckStartCharacter(bool ticked);
    void CheckEndCharacter(bool ticked);
    // Every check of the role chosen, with its message: true to go on; false
    // with FocusField where the user goes.
    bool Check();
    // Checks, then stores the port's records and the role flags in one step.
    bool Commit();
    void OnCancel() { }

    // A port of the Modbus group (1, 2, or 5 over RS485) with the hardware shown now.
    bool IsGroupA() const;
    // The role code of the role list's selection; -1 for none.
    int SelectedRole() const;

    static bool checkHexFormat(const CString& text);
    static int hexFormatToDec(const CString& text);
    // The fixed entries of the line-parameter lists.
    static std::vector<CString> BaudEntries();
    static std::vector<CString> DataBitEntries();
    static std::vector<CString> StopBitEntries();
    static std::vector<CString> ParityEntries();
    static std::vector<CString> BufferEntries();

    int Port() const { return m_Port; }
    CModbusMapForm& Map() { return m_Map; }
    Field FocusField() const { return m_Focus; }

    // What the page shows.
    std::vector<CString> m_HardwareList;
    int m_Hardware = -1;
    std::vector<CString> m_RoleList;
    std::vector<int> m_RoleCodes;
    int m_Role = -1;
    int m_BaudRate = -1;
    int m_DataBit = -1;
    int m_StopBit = -1;
    int m_OECheck = -1;
    bool m_LineEnabled = false;
    bool m_MapEnabled = false;
    Page m_Page = kNoPage;
    CRtuMasterPage m_Master;
    CRtuSlavePage m_Slave;
    CRtuLibertyPage m_Liberty;
    // This port's role flags as the role shown gives them: master, slave,
    // download/monitor.
    BYTE m_Flags[3] = {};

private:
    const SerialPortRecord& StoredBasic() const;
    const ProtocolPortRecord& StoredInnate() const;
    void FillRoleList();
    void SelectStoredLines();
    void LoadLiberty();
    bool Refuse(Field field, UINT id);
    // The checks; innate: the port's protocol record as it would be stored.
    bool Check(ProtocolPortRecord& innate);
    bool RefuseRange(Field field, int low, int high);
    bool CheckRange(const CString& text, int low, int high, Field field, int& value);
    bool CheckRoleClash();

    ICommRecords* m_pHost;
    int m_Port;
    CModbusMapForm m_Map;
    Field m_Focus = kNoField;
};

// The role flags a port's entry stands for (master, slave, download/monitor).
KRPLUGIN_CPP_API void SerialRoleFlags(const SerialPortRecord& port, int portNumber, BYTE flags[3]);
