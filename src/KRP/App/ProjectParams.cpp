// The project's device ranges and scan time, as the plug-in's parameter
// windows read and commit them.
#include "Logger.h"
#include "MainApp.h"

namespace {
constexpr const char* kTag = "KRP_ProjectParams";
} // namespace

void CKRMXMainApp::SetDeviceRanges(const ParamOmNumInfo& num, const ParamLockOmNumInfo& lockNum,
                                   const ParamLockOmStartInfo& lockStart)
{
    KR_TRACE(kTag);
    m_DeviceAreas.OmNum = num;
    m_DeviceAreas.CalcOmTopInfo(m_DownloadInfo.MemTable);
    m_DeviceAreas.LockOmNum = lockNum;
    m_DeviceAreas.LockOmStart = lockStart;
    m_DeviceAreas.UpdateDefaultMemTable(m_DownloadInfo.MemTable);
    SetPlcModelChanged(1);
}

void CKRMXMainApp::SetScanTime(int mode, int time)
{
    m_ParamTable.ScanExecuteMode = mode;
    m_ParamTable.ScanCycTime = time;
}
