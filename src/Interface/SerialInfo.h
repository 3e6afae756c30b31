#pragma once
#include "Types.h"

constexpr int kSerialPorts = 5;

// Role codes of a serial port record.
enum SerialRole : int {
    RoleNone = 0,
    RoleRtuSlave = 1,
    RoleRtuMaster = 2,
    RoleFreeProtocol = 3,
    RoleDownloadMonitor = 4,
};

// Line settings of one serial port. BaudRate, DataBit and OECheck hold codes:
// baud 0..5 for 9600..256000, data bits 0 seven / 1 eight, parity 0 none,
// 1 odd, 2 even.
struct SerialPortRecord {
    int ComPortNumber = 0;
    int HardwareType = 0;
    int CommType = RoleNone;
    int BaudRate = 4;
    int DataBit = 1;
    int StopBit = 0;
    int OECheck = 0;

    friend bool operator==(const SerialPortRecord&, const SerialPortRecord&) = default;
};

// Serial-port settings: the older two-port layout, then one record per port.
struct ModbusRtuBasicInfo {
    int CommType = 0; // old common role: 1 slave on port 1 and master on port 2
    int OECheck1 = 1;
    int StopBit1 = 0;
    int BaudRate1 = 4;
    int DataBit1 = 0;
    int OECheck3 = 1;
    int StopBit3 = 0;
    int BaudRate3 = 4;
    int DataBit3 = 0;
    SerialPortRecord Port[kSerialPorts];

    ModbusRtuBasicInfo()
    {
        for (int i = 0; i < kSerialPorts; ++i)
            Port[i].ComPortNumber = i + 1;
        Port[2].CommType = RoleDownloadMonitor;
    }
    friend bool operator==(const ModbusRtuBasicInfo&, const ModbusRtuBasicInfo&) = default;
};

// Protocol settings of one serial port.
struct ProtocolPortRecord {
    int ComPortNumber = 0;
    int LocNo = 1;
    int CommunicationTimeOut = 3000;
    int BrDelay = 400;
    int ReqDelay = 1;
    int RetryTimes = 5;
    int FrameTimeout = 10;
    int StartSymbolFlg = 0;
    int EndSymbolFlg = 0;
    int StartSymbol = 0;
    int EndSymbol = 0;
    int BufferDigits = 0;

    friend bool operator==(const ProtocolPortRecord&, const ProtocolPortRecord&) = default;
};

// Protocol settings of the serial ports: the older layout, then one record per port.
struct ModbusRtuInnateInfo {
    int LocNo = 1;
    int SlaveTimeOut = 3000;
    int BrDelay = 400;
    int ReqDelay = 1;
    int RetryTimes = 5;
    ProtocolPortRecord Port[kSerialPorts];

    friend bool operator==(const ModbusRtuInnateInfo&, const ModbusRtuInnateInfo&) = default;
};

// Which roles the serial ports carry, so that one role is refused on a second port.
enum ProtocolRepeatFlag : int {
    RepeatMaster = 0,
    RepeatSlave = 1,
    RepeatDownload = 2
};

struct ProtocolRepeatInfo {
    BYTE Flag[kSerialPorts][3] = {};

    friend bool operator==(const ProtocolRepeatInfo&, const ProtocolRepeatInfo&) = default;
};
