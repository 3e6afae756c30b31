/*
 * Implements the ICommRecords interface on top of a ProjectNodeData table, so that settings code
 * can load and commit records without knowing where they are kept.
 */
#pragma once
#include "CommRecords.h"

// The records through the table of pointers the application hands to the
// plug-in's windows.
class KRPLUGIN_CPP_API CNodeCommRecords final : public ICommRecords {
public:
    explicit CNodeCommRecords(ProjectNodeData* nodes) : m_pNodes(nodes) { }

    const EthernetBasicInfo* Ethernet() override;
    const LinkObjInfo* LinkObjects() override;
    const ModbusTcpMatchOM* EthernetModbusMap() override;
    const ModbusTcpMatchOM* SerialModbusMap() override;
    const ModbusRtuBasicInfo* RtuBasic() override;
    const ModbusRtuInnateInfo* RtuInnate() override;
    std::function<bool(const CString&)> OperandCheck() override;
    void CommitEthernet(const EthernetBasicInfo& ethernet, const LinkObjInfo& links,
                        const ModbusTcpMatchOM& map) override;
    void CommitSerialPort(int port, const SerialPortRecord& basic, const ProtocolPortRecord* innate,
                          const ModbusTcpMatchOM* map) override;

private:
    // Held as a plain pointer that this class does not free. It may be null, and is looked at
    // afresh on each call, so it must stay valid while this object is used.
    ProjectNodeData* m_pNodes;
};
