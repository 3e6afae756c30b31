#pragma once
#include <vector>

#include "CString.h"

// One Ethernet, USB, CAN or EtherCAT port of a model.
struct PortProtocolType {
    int InstallationMode = 0;
    int ProtocolNum = 0;
    std::vector<int> Protocol; // "Protocol1", "Protocol2", ... in number order

    friend bool operator==(const PortProtocolType&, const PortProtocolType&) = default;
};

// One interface of a serial port.
struct SerialInterfaceType {
    int RsType = 0;
    int Default = 0; // default protocol
    int ProtocolNum = 0;
    std::vector<int> Select; // "Select1", "Select2", ... in number order

    friend bool operator==(const SerialInterfaceType&, const SerialInterfaceType&) = default;
};

// One serial port of a model.
struct SerialPortType {
    int InstallationMode = 0;
    int RsNum = 0;
    int Default = 0;                     // default interface
    std::vector<SerialInterfaceType> Rs; // "RS1", "RS2", ... in number order

    friend bool operator==(const SerialPortType&, const SerialPortType&) = default;
};

using PlcTypeComUnit = PortProtocolType;
using PlcTypeSerialUnit = SerialPortType;
using PlcTypeRsData = SerialInterfaceType;

// The capabilities of one data version of a controller model.
struct PlcTypeData {
    int DataVer = 0;
    int ProgramSize = 0;
    int OmSize = 0;
    int OmTypeSet = 0;
    int InstructionSet = 0;
    int HInputNum = 0;
    int HOutputNum = 0;
    int LocalAxisNum = 0;
    int HighSpeedCounterNum = 0;
    int PwmNum = 0;
    int AnalogInputNum = 0;
    int AnalogOutputNum = 0;
    std::vector<int> AnalogInput; // installation mode of each module
    std::vector<int> AnalogOutput;
    int SerialNum = 0;
    std::vector<SerialPortType> Serial;
    int EthernetNum = 0;
    std::vector<PortProtocolType> Ethernet;
    int UsbNum = 0;
    std::vector<PortProtocolType> Usb;
    int CanNum = 0;
    std::vector<PortProtocolType> Can;
    int EtherCatNum = 0;
    std::vector<PortProtocolType> EtherCat;
    int SdCardInstallationMode = 0;

    friend bool operator==(const PlcTypeData&, const PlcTypeData&) = default;
};

// The catalogue record of one model: its data versions in file order.
struct PlcType {
    int Model = 0; // the model's code (PLC_MODEL_t, 100 to 105); 0 for an unknown model
    int LatestVer = 0;
    std::vector<PlcTypeData> Data;

    friend bool operator==(const PlcType&, const PlcType&) = default;
};
