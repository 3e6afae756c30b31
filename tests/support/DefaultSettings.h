#pragma once
#include <cstring>
#include <optional>
#include <stdexcept>

#include "KRP/Project/DefaultMemTable.h"

namespace krtest {

// The settings block the main program hands the editor object and the
// plug-in at start-up, with the default device table at its head.
struct DefaultSettingsBlock {
    DownloadInfo info;
    ProjectParamTable params;
    CDeviceAreas areas;

    DefaultSettingsBlock() { areas.InitDefaultDeviceTable(info, params); }
    DefaultSettingsBlock(const DefaultSettingsBlock&) = delete;
    DefaultSettingsBlock& operator=(const DefaultSettingsBlock&) = delete;

    // Changes one device count and lays the areas out again.
    void SetCount(int omIndex, DWORD count)
    {
        areas.OmNum.Num[omIndex] = count;
        areas.CalcOmTopInfo(info.MemTable);
    }
    const tagMEMORY_TABLE& Row(const char* name) const
    {
        for (const tagMEMORY_TABLE& row : info.MemTable)
            if (row.OmName && std::strcmp(row.OmName, name) == 0)
                return row;
        throw std::out_of_range(name);
    }
};

// A block in its start-up state, at the same address for the whole test
// program: the plug-in keeps a pointer to the device table it was given last,
// beyond the end of the test that gave it.
inline DefaultSettingsBlock& FreshSettings()
{
    static std::optional<DefaultSettingsBlock> block;
    block.emplace();
    return *block;
}

} // namespace krtest
