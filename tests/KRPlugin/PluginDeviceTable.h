#pragma once
#include <gtest/gtest.h>

#include "KRP/Project/DefaultMemTable.h"
#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"

// The settings block the main program hands the plug-in at start-up, with
// the default device table at its head.
struct DefaultSettingsBlock {
    DownloadInfo info;
    ProjectParamTable params;
    CDeviceAreas areas;

    DefaultSettingsBlock() { areas.InitDefaultDeviceTable(info, params); }
    DefaultSettingsBlock(const DefaultSettingsBlock&) = delete;

    // Changes one device count and lays the areas out again.
    void SetCount(int omIndex, DWORD count)
    {
        areas.OmNum.Num[omIndex] = count;
        areas.CalcOmTopInfo(info.MemTable);
    }
    void MakeCurrent() { UpdataMemTable(&info); }
    const tagMEMORY_TABLE& Row(const char* name) const
    {
        for (const tagMEMORY_TABLE& row : info.MemTable)
            if (row.OmName && CString(row.OmName) == name)
                return row;
        throw std::runtime_error("no row");
    }
};

// Tests that parse operands against the default device table.
class DefaultTableTest : public ::testing::Test {
protected:
    void SetUp() override { block.MakeCurrent(); }
    // The plug-in must not keep a pointer into a block that is gone.
    void TearDown() override { SetOperandTable(nullptr); }
    DefaultSettingsBlock block;
};
