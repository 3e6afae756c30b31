#pragma once
#include "CellGrid.h"
#include "Interface/EthernetInfo.h"
#include "KRPlugin/KRPluginExport.h"

// The eight connections the controller's Ethernet port serves, as a grid:
// a Modbus/TCP server device listening on a local port, or an active socket
// device connecting to a remote address and port. Choosing a row's device
// type fills in what follows from it and opens only the cells that type
// uses. The grid is the working copy; the window checks it and copies it
// into the records on OK.
class KRPLUGIN_CPP_API CLinkObjectGrid {
public:
    enum : int {
        kRows = 1 + kLinkObjects,
        kCols = 8,
        kColType = 1,
        kColKind = 2,
        kColTransport = 3,
        kColOwnAddress = 4,
        kColLocalPort = 5,
        kColRemoteAddress = 6,
        kColRemotePort = 7,
    };

    static constexpr const char* kModbusDevice = "MODBUS/TCP DEV";
    static constexpr const char* kActiveDevice = "ACTIVE DEV";
    static constexpr const char* kNoDevice = " ";

    CLinkObjectGrid() = default;
    CLinkObjectGrid(const CLinkObjectGrid&) = delete;
    CLinkObjectGrid& operator=(const CLinkObjectGrid&) = delete;

    // Lays the grid out and shows the records; ownAddress: the controller's
    // address as the general page shows it.
    void OnInitDialog(const LinkObjInfo& links, const CString& ownAddress);
    // The controller's address into every row that has a device type.
    void LocIpAddrUpdate(const CString& ownAddress);
    // The rules of the rows, first row first: a Modbus/TCP device needs a
    // local port, the same on every such row; ports are numbers of 1 to
    // 65535 and an active device needs a remote address. false after the
    // message, with the offending cell current.
    bool Check();
    // The rows into the eight records.
    void Save(LinkObjInfo& links) const;

    CCellGrid& Grid() { return m_Grid; }
    const CCellGrid& Grid() const { return m_Grid; }

private:
    // Texts and editable cells of a row whose type the user just chose.
    void FormatRow(int row);
    // Grey and locked where the row's type takes no input.
    void ShadeRow(int row);
    bool Refuse(int row, int col, UINT id, UINT icon);
    CString OwnAddress() const;

    CCellGrid m_Grid;
    CString m_OwnAddress;
};

// Four decimal numbers of 0 to 255 joined by dots, nothing else.
KRPLUGIN_CPP_API bool ParseDottedAddress(const CString& text, BYTE out[4]);
// A port number: digits only, 1 to 65535.
KRPLUGIN_CPP_API bool IsPortNumber(const CString& text);
