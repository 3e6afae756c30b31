#pragma once
#include "DefaultSettings.h"
#include "HostDoubles.h"
#include "KRPlugin/Parameter/ProjectParams.h"

namespace krtest {

// The project's parameters over a settings block and device records, which
// a commit changes as the main program does.
class ProjectParamsFake : public IProjectParams {
public:
    const DownloadInfo* GetDownloadInfo() override { return &block.info; }
    const ParamOmNumInfo* GetOmNum() override { return block.params.OmNum; }
    const ParamLockOmNumInfo* GetLockOmNum() override { return block.params.LockOmNum; }
    const ParamLockOmStartInfo* GetLockOmStart() override { return block.params.LockOmStart; }
    void SetDeviceRanges(const ParamOmNumInfo& num, const ParamLockOmNumInfo& lockNum,
                         const ParamLockOmStartInfo& lockStart) override
    {
        // Counts go first, so the areas are already laid out for them when the latched ranges are
        // entered in the rows.
        SetOmNum(num);
        SetLatches(lockNum, lockStart);
        // Raised here and not in the two helpers, so a test can tell a full commit from a helper
        // called alone.
        modelChanged = 1;
    }
    int GetScanExecuteMode() override { return block.params.ScanExecuteMode; }
    int GetScanCycTime() override { return block.params.ScanCycTime; }
    void SetScanTime(int mode, int time) override
    {
        block.params.ScanExecuteMode = mode;
        block.params.ScanCycTime = time;
    }

    void SetOmNum(const ParamOmNumInfo& num)
    {
        // The record is stored before the recalculation, which takes its counts from it.
        block.areas.OmNum = num;
        block.areas.CalcOmTopInfo(block.info.MemTable);
    }
    void SetLatches(const ParamLockOmNumInfo& lockNum, const ParamLockOmStartInfo& lockStart)
    {
        block.areas.LockOmNum = lockNum;
        block.areas.LockOmStart = lockStart;
        // Without this the rows would keep the old latched starts and counts although the records
        // had changed.
        block.areas.UpdateDefaultMemTable(block.info.MemTable);
    }

    DefaultSettingsBlock block;
    int modelChanged = 0;
};

// A program document answering for the same records, as the main program's
// documents do, for the windows opened from a view.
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
    // Uses the helper and not SetDeviceRanges, so storing counts does not raise a changed flag;
    // callers do that through SetIOModuleFlag.
    void SetParamOmNumInfo(ParamOmNumInfo info) override { m_Params.SetOmNum(info); }
    void SetParamLockOmInfo(ParamLockOmNumInfo num, ParamLockOmStartInfo start) override
    {
        m_Params.SetLatches(num, start);
    }
    void SetIOModuleFlag(int flag) override { modelChanged = flag; }
    int GetIOModuleFlag() override { return modelChanged; }

private:
    ProjectParamsFake m_Params;

public:
    // Lets tests write doc.block as with the fake itself. It is bound to a member of m_Params,
    // which therefore has to be declared before it.
    DefaultSettingsBlock& block = m_Params.block;
    // Separate from the flag inside m_Params: SetIOModuleFlag and GetIOModuleFlag use this one.
    int modelChanged = 0;
};

} // namespace krtest
