#pragma once
#include "Interface/DownloadInfo.h"
#include "KRPlugin/KRPluginExport.h"

class CKRMXDoc;

// The project-wide parameters the device range and scan time windows edit:
// one set per project, whichever program the window was opened from. The
// models read and commit them through this alone.
class KRPLUGIN_CPP_API IProjectParams {
public:
    virtual ~IProjectParams() = default;

    // The settings block with the model's device table; null without a project.
    virtual const DownloadInfo* GetDownloadInfo() = 0;
    // The project's allocation and latch records; null without a project.
    virtual const ParamOmNumInfo* GetOmNum() = 0;
    virtual const ParamLockOmNumInfo* GetLockOmNum() = 0;
    virtual const ParamLockOmStartInfo* GetLockOmStart() = 0;
    // Takes the allocations, then the latched ranges within the areas laid
    // out from them, and marks the model's settings as changed.
    virtual void SetDeviceRanges(const ParamOmNumInfo& num, const ParamLockOmNumInfo& lockNum,
                                 const ParamLockOmStartInfo& lockStart) = 0;

    virtual int GetScanExecuteMode() = 0;
    virtual int GetScanCycTime() = 0; // microseconds
    virtual void SetScanTime(int mode, int time) = 0;
};

// The project's parameters as the main program hands them to the plug-in:
// its program documents answer for the project's records.
class KRPLUGIN_CPP_API CDocProjectParams final : public IProjectParams {
public:
    explicit CDocProjectParams(CKRMXDoc* doc) : m_pDoc(doc) { }

    const DownloadInfo* GetDownloadInfo() override;
    const ParamOmNumInfo* GetOmNum() override;
    const ParamLockOmNumInfo* GetLockOmNum() override;
    const ParamLockOmStartInfo* GetLockOmStart() override;
    void SetDeviceRanges(const ParamOmNumInfo& num, const ParamLockOmNumInfo& lockNum,
                         const ParamLockOmStartInfo& lockStart) override;
    int GetScanExecuteMode() override;
    int GetScanCycTime() override;
    void SetScanTime(int mode, int time) override;

private:
    CKRMXDoc* m_pDoc;
};
