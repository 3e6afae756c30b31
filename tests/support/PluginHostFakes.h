#pragma once
// Fakes of the interfaces through which the plug-in's settings models reach
// the main program's records: each owns the records it hands out and
// changes them as the main program does.
#include "DefaultSettings.h"
#include "Interface/ProjectParams.h"

namespace krtest {

// The project's parameters over a settings block and device records.
class ProjectParamsFake : public IProjectParams {
public:
    const DownloadInfo* GetDownloadInfo() override { return &block.info; }
    const ParamOmNumInfo* GetOmNum() override { return block.params.OmNum; }
    const ParamLockOmNumInfo* GetLockOmNum() override { return block.params.LockOmNum; }
    const ParamLockOmStartInfo* GetLockOmStart() override { return block.params.LockOmStart; }
    void SetDeviceRanges(const ParamOmNumInfo& num, const ParamLockOmNumInfo& lockNum,
                         const ParamLockOmStartInfo& lockStart) override
    {
        block.areas.OmNum = num;
        block.areas.CalcOmTopInfo(block.info.MemTable);
        block.areas.LockOmNum = lockNum;
        block.areas.LockOmStart = lockStart;
        block.areas.UpdateDefaultMemTable(block.info.MemTable);
        modelChanged = 1;
    }
    int GetScanExecuteMode() override { return block.params.ScanExecuteMode; }
    int GetScanCycTime() override { return block.params.ScanCycTime; }
    void SetScanTime(int mode, int time) override
    {
        block.params.ScanExecuteMode = mode;
        block.params.ScanCycTime = time;
    }

    DefaultSettingsBlock block;
    int modelChanged = 0;
};

} // namespace krtest
