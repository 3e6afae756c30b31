#pragma once
#include <vector>

#include "CString.h"

// One program or task of the project, in execution order in the task list.
struct TaskInfo {
    int ProgID = 0;
    CString ProgName; // the program file is ProgName + ".tld"
    int ExecuteOrder = 0;
    int Priority = 0;
    int ProgType = 0; // 2 constant cycle, 3 event interrupt
    int CycTime = 0;
    int Language = 0;
    int ProgDataID = 0;
    int PreDelayTime = 0;
    int AftDelayTime = 0;
    int CntCycTime = 0;
    int ExecuteMode = 0;
    int EventType = 0; // with ProgType 3: 0 input interrupt
    int InterNum = 0;
    CString EvnBitName;
    int EvnBitNameObj = 0;
    std::vector<CString> Extend; // extension kinds of the program ("i", "lcmt", ...)

    friend bool operator==(const TaskInfo&, const TaskInfo&) = default;
};
