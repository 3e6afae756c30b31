#pragma once
#include "DefaultSettings.h"
#include "HostDoubles.h"

namespace krtest {

// A program document over an application's settings block and device
// records, which it changes as the main program's document does.
class ParameterDoc : public TestDoc {
public:
    explicit ParameterDoc(CTCoupler* editor = nullptr) : TestDoc(editor) { }

    DownloadInfo* GetDownloadInfo() override { return &block.info; }
    int GetScanExecuteMode() override { return block.params.ScanExecuteMode; }
    int GetScanCycTime() override { return block.params.ScanCycTime; }
    void SetScanExecuteMode(int mode) override { block.params.ScanExecuteMode = mode; }
    void SetScanCycTime(int time) override { block.params.ScanCycTime = time; }
    ParamOmNumInfo* GetParamOmNumInfo() override { return block.params.OmNum; }
    ParamOmTopInfo* GetParamOmTopInfo() override { return block.params.OmTop; }
    ParamLockOmNumInfo* GetParamLockOmNumInfo() override { return block.params.LockOmNum; }
    ParamLockOmStartInfo* GetParamLockOmStartInfo() override { return block.params.LockOmStart; }
    void SetParamOmNumInfo(ParamOmNumInfo info) override
    {
        block.areas.OmNum = info;
        block.areas.CalcOmTopInfo(block.info.MemTable);
    }
    void SetParamLockOmInfo(ParamLockOmNumInfo num, ParamLockOmStartInfo start) override
    {
        block.areas.LockOmNum = num;
        block.areas.LockOmStart = start;
        block.areas.UpdateDefaultMemTable(block.info.MemTable);
    }
    void SetIOModuleFlag(int flag) override { modelChanged = flag; }
    int GetIOModuleFlag() override { return modelChanged; }

    DefaultSettingsBlock block;
    int modelChanged = 0;
};

} // namespace krtest
