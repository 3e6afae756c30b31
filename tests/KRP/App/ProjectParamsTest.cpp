#include <gtest/gtest.h>

#include "KRP/App/MainApp.h"
#include "Settings.h"

namespace project_params_test {

namespace {

// The plug-in's parameter windows reach the project's device ranges and
// scan time through the application alone, and their commits land in the
// project's records with the device table and the model-changed flag kept
// in step.
TEST(ProjectParams, TheApplicationCommitsIntoTheProjectsRecords)
{
    kr::CMemorySettingsStore store;
    kr::ISettingsStore* saved = kr::SetSettingsStore(&store);
    {
        CKRMXMainApp app;
        CKRMXApp* shared = GetKRMXApp();
        ASSERT_EQ(shared, &app);
        IProjectParams* params = shared->GetProjectParams();
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->GetDownloadInfo(), &app.m_DownloadInfo);
        EXPECT_EQ(params->GetOmNum(), &app.m_DeviceAreas.OmNum);
        EXPECT_EQ(params->GetLockOmNum(), &app.m_DeviceAreas.LockOmNum);
        EXPECT_EQ(params->GetLockOmStart(), &app.m_DeviceAreas.LockOmStart);
        EXPECT_EQ(params->GetScanExecuteMode(), 0);
        EXPECT_EQ(params->GetScanCycTime(), 200);

        params->SetScanTime(1, 350);
        EXPECT_EQ(app.m_ParamTable.ScanExecuteMode, 1);
        EXPECT_EQ(app.m_ParamTable.ScanCycTime, 350);
        EXPECT_EQ(app.IsPlcModelChanged(), 0);

        // Fewer X devices move every area behind them; the device table
        // takes the new counts and latched range.
        ParamOmNumInfo counts = *params->GetOmNum();
        ParamLockOmNumInfo lockNum = *params->GetLockOmNum();
        ParamLockOmStartInfo lockStart = *params->GetLockOmStart();
        const DWORD topOfY = app.m_DeviceAreas.OmTop.Top[OmY];
        counts.Num[OmX] -= 128;
        lockNum.Num[LockD] = 2;
        lockStart.Start[LockD] = 100;
        params->SetDeviceRanges(counts, lockNum, lockStart);
        EXPECT_EQ(app.m_DeviceAreas.OmNum.Num[OmX], counts.Num[OmX]);
        EXPECT_EQ(app.m_DeviceAreas.OmTop.Top[OmY], topOfY - 8);
        EXPECT_EQ(app.m_DeviceAreas.LockOmStart.Start[LockD], 100u);
        const tagMEMORY_TABLE* x = nullptr;
        const tagMEMORY_TABLE* d = nullptr;
        for (const tagMEMORY_TABLE& row : app.m_DownloadInfo.MemTable) {
            if (row.OmName && CString(row.OmName) == "X")
                x = &row;
            if (row.OmName && CString(row.OmName) == "D")
                d = &row;
        }
        ASSERT_TRUE(x && d);
        EXPECT_EQ(x->Count, static_cast<int>(counts.Num[OmX]));
        EXPECT_EQ(d->LockStart, 100);
        EXPECT_EQ(d->LockCount, 2);
        EXPECT_EQ(app.IsPlcModelChanged(), 1);
    }
    kr::SetSettingsStore(saved);
}

} // namespace

} // namespace project_params_test
