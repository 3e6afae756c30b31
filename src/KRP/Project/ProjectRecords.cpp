/*
 * Ties the project records to the settings block and the function table, which this class only
 * refers to. The constructor just stores the two references; AttachRecords then places pointers to
 * this object's members in the settings block and the parameter table, so these hold only while
 * the object lives.
 */
#include "ProjectRecords.h"

#include "Logger.h"

namespace {
constexpr const char* kTag = "KRP_ProjectRecords";
} // namespace

CProjectRecords::CProjectRecords(DownloadInfo& settingsBlock, CArray<tagFuncInfo>& funcTable)
        : m_SettingsBlock(settingsBlock), m_FuncTable(funcTable)
{ }

void CProjectRecords::AttachRecords()
{
    KR_TRACE(kTag);
    // A table that already has entries is kept as it is.
    if (m_FuncTable.IsEmpty())
        m_FuncTable.SetSize(kFuncInfoCount);
    // The settings block reaches the project records through its parameter table.
    m_DeviceAreas.InitDefaultDeviceTable(m_SettingsBlock, m_ParamTable);
    m_SettingsBlock.Tasks = &m_TaskList;
    m_SettingsBlock.FuncSettings = &m_FuncTable;
    m_ParamTable.Ethernet = &m_PlcDev.Ethernet;
    m_ParamTable.LinkObjects = &m_PlcDev.LinkObj;
    m_ParamTable.EthernetModbusMap = &m_EthernetMap;
    m_ParamTable.SerialModbusMap = &m_SerialMap;
    m_ParamTable.RtuBasic = &m_PlcDev.RtuBasic;
    m_ParamTable.RtuInnate = &m_PlcDev.RtuInnate;
    m_ParamTable.Interrupts = &m_Interrupts;
}

CProjectRecords::~CProjectRecords() = default;

CString CProjectRecords::GetProjectDataPath() { return CString(); }

void CProjectRecords::SetPlcModelName(CString name)
{
    KR_TRACE(kTag);
    // An empty name selects the default model, so m_ProjType1 is never left empty here.
    m_ProjType1 = name.IsEmpty() ? CString("LQ60E") : name;
}
