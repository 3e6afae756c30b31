#pragma once
#include <functional>
#include <map>

#include "CellGrid.h"
#include "Interface/ModbusMap.h"
#include "KRPlugin/KRPluginExport.h"

// The table that maps Modbus areas to controller devices, as both the
// Ethernet window (Modbus/TCP server) and the serial port window (Modbus RTU
// slave) show it: 16 entries of three rows (device, start address, count)
// under the four areas coils, discrete inputs, input registers and holding
// registers. The grid is the working copy of the host's record; Check runs
// every check, and the host commits what Collect gives once everything it
// checks has passed.
class KRPLUGIN_CPP_API CModbusMapForm {
public:
    static constexpr int kRows = 1 + 3 * kModbusRows; // header and three rows per entry
    static constexpr int kCols = 2 + kModbusTables;   // entry label, row label, four areas
    static constexpr int kFirstArea = 2;
    // The program's own test of a device text, beside the table's: false
    // refuses the entry. Empty: the table's test alone.
    using OperandCheck = std::function<bool(const CString& device)>;

    explicit CModbusMapForm(OperandCheck operandCheck = {});
    CModbusMapForm(const CModbusMapForm&) = delete;
    CModbusMapForm& operator=(const CModbusMapForm&) = delete;

    // Lays the grid out with its labels.
    void OnInitDialog();
    // Fills the area columns from a record.
    void Load(const ModbusTcpMatchOM& map);
    // The checks of the entries and of overlapping address blocks, in the
    // order areas, then entries. 1 to go on; 0 when one failed: its message
    // was shown and the offending cell is current, in typing mode.
    int ModbusOMCheck();
    int MdbAddrOlCheck();
    // Start address -> end address, ordered by start: 1 when every block
    // ends before the next one starts.
    static int ModbusAddrCheck(const std::multimap<int, int>& blocks);
    // The cell being typed into, then both checks: true to go on; false
    // after the message, with the offending cell current.
    bool Check();
    // The grid's texts as a record.
    ModbusTcpMatchOM Collect() const;

    CCellGrid& Grid() { return m_Grid; }
    const CCellGrid& Grid() const { return m_Grid; }
    static int RowOf(int entry, int field) { return 1 + 3 * entry + field; }

private:
    bool Refuse(int row, int col, UINT id);
    bool RefuseText(int row, int col, const CString& text);
    bool CheckEntry(int col, int entry);

    CCellGrid m_Grid;
    OperandCheck m_OperandCheck;
};
