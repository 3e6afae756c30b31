#pragma once
#include <functional>

#include "CString.h"
#include "KRPlugin/KRPluginExport.h"

struct EthernetBasicInfo;
struct LinkObjInfo;
struct ModbusTcpMatchOM;
struct ModbusRtuBasicInfo;
struct ModbusRtuInnateInfo;
struct SerialPortRecord;
struct ProtocolPortRecord;
struct ProjectNodeData;

// The project's communication records as the Ethernet and serial port
// settings read them, and the one call each of them commits through.
class KRPLUGIN_CPP_API ICommRecords {
public:
    virtual ~ICommRecords() = default;

    // Null where the project holds no such record.
    virtual const EthernetBasicInfo* Ethernet() = 0;
    virtual const LinkObjInfo* LinkObjects() = 0;
    virtual const ModbusTcpMatchOM* EthernetModbusMap() = 0;
    virtual const ModbusTcpMatchOM* SerialModbusMap() = 0;
    virtual const ModbusRtuBasicInfo* RtuBasic() = 0;
    virtual const ModbusRtuInnateInfo* RtuInnate() = 0;
    // The program's own test of a device text; empty without one.
    virtual std::function<bool(const CString&)> OperandCheck() = 0;

    // The Ethernet port's records, each where the project holds it, and the
    // mark that has the communication settings show the address next time.
    virtual void CommitEthernet(const EthernetBasicInfo& ethernet, const LinkObjInfo& links,
                                const ModbusTcpMatchOM& map) = 0;
    // One serial port's line record, with its protocol record and the Modbus
    // map where given (null: kept); the role flags of every port then follow
    // the ports as stored, as they do when the project is read.
    virtual void CommitSerialPort(int port, const SerialPortRecord& basic, const ProtocolPortRecord* innate,
                                  const ModbusTcpMatchOM* map) = 0;
};
