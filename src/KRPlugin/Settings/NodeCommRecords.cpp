/*
 * Reads and writes communication settings through the application's table of record pointers. The
 * getters pass the stored pointers on, or null when there is no table, so callers must test what
 * they get. The two commit methods copy whole records into the application's own, skipping those
 * that are absent. A serial commit also refreshes the role flags derived from the port records.
 */
#include "NodeCommRecords.h"

#include "Interface/EthernetInfo.h"
#include "Interface/KRMXApp.h"
#include "Interface/ModbusMap.h"
#include "Interface/SerialInfo.h"
#include "SerialPortSettings.h"
#include "SettingsSupport.h"

const EthernetBasicInfo* CNodeCommRecords::Ethernet() { return m_pNodes ? m_pNodes->Ethernet : nullptr; }

const LinkObjInfo* CNodeCommRecords::LinkObjects() { return m_pNodes ? m_pNodes->LinkObjects : nullptr; }

const ModbusTcpMatchOM* CNodeCommRecords::EthernetModbusMap()
{
    return m_pNodes ? m_pNodes->EthernetModbusMap : nullptr;
}

const ModbusTcpMatchOM* CNodeCommRecords::SerialModbusMap() { return m_pNodes ? m_pNodes->SerialModbusMap : nullptr; }

const ModbusRtuBasicInfo* CNodeCommRecords::RtuBasic() { return m_pNodes ? m_pNodes->RtuBasic : nullptr; }

const ModbusRtuInnateInfo* CNodeCommRecords::RtuInnate() { return m_pNodes ? m_pNodes->RtuInnate : nullptr; }

std::function<bool(const CString&)> CNodeCommRecords::OperandCheck()
{
    return kr::plugin::EditorOperandCheck(m_pNodes ? m_pNodes->Coupler : nullptr);
}

// Each record is copied on its own, so a missing one does not stop the others. The change mark is
// set even if the new values equal the old.
void CNodeCommRecords::CommitEthernet(const EthernetBasicInfo& ethernet, const LinkObjInfo& links,
                                      const ModbusTcpMatchOM& map)
{
    if (!m_pNodes)
        return;
    if (m_pNodes->Ethernet)
        *m_pNodes->Ethernet = ethernet;
    if (m_pNodes->LinkObjects)
        *m_pNodes->LinkObjects = links;
    if (m_pNodes->EthernetModbusMap)
        *m_pNodes->EthernetModbusMap = map;
    if (m_pNodes->SettingsChanged)
        m_pNodes->SettingsChanged[1] = 1;
}

void CNodeCommRecords::CommitSerialPort(int port, const SerialPortRecord& basic, const ProtocolPortRecord* innate,
                                        const ModbusTcpMatchOM* map)
{
    // Without the basic records, or with a port outside 1 to kSerialPorts, nothing at all is
    // written.
    if (!m_pNodes || !m_pNodes->RtuBasic || port < 1 || port > kSerialPorts)
        return;
    m_pNodes->RtuBasic->Port[port - 1] = basic;
    // A null innate or map means that the stored one stays as it is.
    if (innate && m_pNodes->RtuInnate)
        m_pNodes->RtuInnate->Port[port - 1] = *innate;
    if (map && m_pNodes->SerialModbusMap)
        *m_pNodes->SerialModbusMap = *map;
    // Runs after the port record is stored, so the flags include the new role. Both tables are
    // rebuilt for all ports.
    for (ProtocolRepeatInfo* repeat : {m_pNodes->RepeatFirst, m_pNodes->RepeatSecond})
        if (repeat)
            for (int p = 1; p <= kSerialPorts; ++p)
                SerialRoleFlags(m_pNodes->RtuBasic->Port[p - 1], p, repeat->Flag[p - 1]);
}
