#pragma once
#include "Interface/DownloadInfo.h"

// The project-wide parameters the device range and scan time windows edit:
// one set per project, whichever program the window was opened from. The
// main program answers for them over the project's records (the
// application's GetProjectParams); the windows' models read and commit them
// through this alone.
class IProjectParams {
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
