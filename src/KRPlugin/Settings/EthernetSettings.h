#pragma once
#include "CString.h"
#include "KRPlugin/KRPluginExport.h"
#include "LinkObjectGrid.h"
#include "ModbusMapForm.h"

class ICommRecords;

// The controller's Ethernet port as the engineer sets it up: its address,
// subnet mask, default gateway and communication data code, the link objects
// and the Modbus/TCP mapping. Everything is edited on a copy; OK checks all
// of it and only then stores the records, marks the settings as changed and
// points the communication settings at the new address. Cancel, or a
// refused OK, leaves the project and the stored settings as they were.
class KRPLUGIN_CPP_API CEthernetSettings {
public:
    enum Tab : int {
        kGeneralTab = 0,
        kLinkTab = 1,
        kModbusTab = 2
    };
    // The field a refusal puts the focus on.
    enum Field : int {
        kNoField = 0,
        kAddressField,
        kMaskField,
        kGatewayField,
        kLinkGrid,
        kModbusGrid
    };

    // host: the project's records, read at OnInitDialog and committed
    // through (none when null).
    explicit CEthernetSettings(ICommRecords* host);

    void OnInitDialog();
    // A page chosen: the link page shows the address as the general page has it.
    void OnSelchangeTabOption(int tab);
    // Every check, with its message, and the question of a gateway outside
    // the subnet: true to go on; false with FocusField where the user goes.
    bool Check();
    // Checks, then stores the records, marks the settings as changed and
    // points the communication settings at the address, in one step; true
    // when everything passed and was stored.
    bool Commit();
    // true when the window may close: nothing was changed, or the user
    // agreed to drop the changes.
    bool OnCancel();
    bool IsChanged() const;

    CString AddressText() const { return Dotted(m_IpAddr); }
    static CString Dotted(const BYTE address[4]);

    BYTE m_IpAddr[4] = {};
    BYTE m_SubnetMask[4] = {};
    BYTE m_DefaultGateway[4] = {};
    int m_DataCode = 0; // 0 binary, 1 ASCII with octal X/Y, 2 ASCII with hexadecimal X/Y

    CLinkObjectGrid& Links() { return m_Links; }
    CModbusMapForm& Map() { return m_Map; }
    // Where the last refusal sent the user.
    Field FocusField() const { return m_Focus; }

private:
    bool CheckAddresses();
    bool Refuse(Field field, UINT id);

    ICommRecords* m_pHost;
    CLinkObjectGrid m_Links;
    CModbusMapForm m_Map;
    Field m_Focus = kNoField;
    // The address, mask, gateway and data code as the window opened.
    BYTE m_Opened[3][4] = {};
    int m_OpenedDataCode = 0;
};
