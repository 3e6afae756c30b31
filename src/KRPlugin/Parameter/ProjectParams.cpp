/*
 * Passes the scan time and device range values straight between the parameter windows and one
 * program document, keeping no copy. Without a document the readers give null or 0 and the setters
 * do nothing, so a caller must test the pointers.
 */
#include "KRPlugin/Parameter/ProjectParams.h"

#include "Interface/KRMXDoc.h"

const DownloadInfo* CDocProjectParams::GetDownloadInfo() { return m_pDoc ? m_pDoc->GetDownloadInfo() : nullptr; }

const ParamOmNumInfo* CDocProjectParams::GetOmNum() { return m_pDoc ? m_pDoc->GetParamOmNumInfo() : nullptr; }

const ParamLockOmNumInfo* CDocProjectParams::GetLockOmNum()
{
    return m_pDoc ? m_pDoc->GetParamLockOmNumInfo() : nullptr;
}

const ParamLockOmStartInfo* CDocProjectParams::GetLockOmStart()
{
    return m_pDoc ? m_pDoc->GetParamLockOmStartInfo() : nullptr;
}

void CDocProjectParams::SetDeviceRanges(const ParamOmNumInfo& num, const ParamLockOmNumInfo& lockNum,
                                        const ParamLockOmStartInfo& lockStart)
{
    if (!m_pDoc)
        return;
    m_pDoc->SetParamOmNumInfo(num);
    m_pDoc->SetParamLockOmInfo(lockNum, lockStart);
    m_pDoc->SetIOModuleFlag(1);
}

// Without a document this 0 makes the scan time form show its switch as off, since that form takes
// non-zero as on.
int CDocProjectParams::GetScanExecuteMode() { return m_pDoc ? m_pDoc->GetScanExecuteMode() : 0; }

int CDocProjectParams::GetScanCycTime() { return m_pDoc ? m_pDoc->GetScanCycTime() : 0; }

void CDocProjectParams::SetScanTime(int mode, int time)
{
    if (!m_pDoc)
        return;
    m_pDoc->SetScanExecuteMode(mode);
    m_pDoc->SetScanCycTime(time);
}
