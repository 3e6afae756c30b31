#pragma once
#include <vector>

#include "CString.h"

// One range of the device initial-value settings.
struct DeviceData {
    int RangeNo = 0;
    CString RangeDataCmt;
    CString RangeStart; // first device, as the engineer wrote it
    CString RangeEnd;   // last device
    int RangeCount = 0;

    friend bool operator==(const DeviceData&, const DeviceData&) = default;
};

// The device initial-value settings of a project.
struct DeviceInitValInfo {
    int InitValNo = 0;
    CString InitValName;
    int RangeDataNum = 0; // as stored, not recounted from the ranges
    int CurSelMemoryNo = 0;
    std::vector<DeviceData> Ranges;

    friend bool operator==(const DeviceInitValInfo&, const DeviceInitValInfo&) = default;
};
