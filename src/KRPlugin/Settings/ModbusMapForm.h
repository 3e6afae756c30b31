#pragma once
#include <map>

#include "CellGrid.h"
#include "Interface/ModbusMap.h"
#include "KRPlugin/KRPluginExport.h"

class CLdrRoot;

// The table that maps Modbus areas to controller devices, as both the
// Ethernet window (Modbus/TCP server) and the serial port window (Modbus RTU
// slave) show it: 16 entries of three rows (device, start address, count)
// under the four areas coils, discrete inputs, input registers and holding
// registers. The grid is the working copy; a host fills it from its own
// record, runs both checks on OK and saves into its own record only when
// everything it checks has passed.
class KRPLUGIN_CPP_API CModbusMapForm {
public:
    static constexpr int kRows = 1 + 3 * kModbusRows; // header and three rows per entry
    static constexpr int kCols = 2 + kModbusTables;   // entry label, row label, four areas
    static constexpr int kFirstArea = 2;
    // Which record ModbusOMMapSave writes.
    enum : BYTE {
        kSerialMap = 0,
        kEthernetMap = 1
    };

    // editor: the editor object whose operand check the device texts pass
    // too (may be null).
    CModbusMapForm(ModbusTcpMatchOM* serialMap, ModbusTcpMatchOM* ethernetMap, CLdrRoot* editor);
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
    // The grid into the record chosen (nothing without that record).
    void ModbusOMMapSave(BYTE which);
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
    ModbusTcpMatchOM* m_pSerialMap;
    ModbusTcpMatchOM* m_pEthernetMap;
    CLdrRoot* m_pEditor;
};
