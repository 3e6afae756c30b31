#pragma once
#include <map>
#include <vector>

#include "CString.h"

// The installed software's version record, read from "INFO.DQV" at start-up.
struct LoadInfo {
    CString VersionHead;
    CString VersionNum; // also names the firmware folder on the update server
    CString VersionType;
    int DownloadBoot = 0; // boot state announced during a firmware update
    int UpgradeMode = 0;  // bit 0 runtime image, bit 1 FPGA image

    friend bool operator==(const LoadInfo&, const LoadInfo&) = default;
};

// One entry of the instruction palette's command list.
struct CmdFuncItem {
    CString CmdFunc;
    int CmdType = 0;

    friend bool operator==(const CmdFuncItem&, const CmdFuncItem&) = default;
};

// The help of one palette command.
struct CmdHelpItem {
    int ID = 0;
    std::vector<CString> Txt;

    friend bool operator==(const CmdHelpItem&, const CmdHelpItem&) = default;
};

using CmdHelpMap = std::map<CString, CmdHelpItem>;
