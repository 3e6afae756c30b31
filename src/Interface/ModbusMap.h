#pragma once
#include "CString.h"

// One mapping row: the controller device, the Modbus start address and the
// number of points, all as the engineer entered them.
struct ModbusMatchRow {
    CString OM;
    CString ModbusOM;
    CString Points;

    friend bool operator==(const ModbusMatchRow&, const ModbusMatchRow&) = default;
};

enum ModbusTableKind : int {
    MdbCoils = 0,
    MdbDiscInput = 1,
    MdbRegiInput = 2,
    MdbRegiHolding = 3
};
constexpr int kModbusTables = 4;
constexpr int kModbusRows = 16;

// One Modbus mapping set: four tables of 16 rows, coils, discrete inputs,
// input registers and holding registers in that order. An empty row holds
// three empty texts.
struct ModbusTcpMatchOM {
    ModbusMatchRow Row[kModbusTables][kModbusRows];

    friend bool operator==(const ModbusTcpMatchOM&, const ModbusTcpMatchOM&) = default;
};
