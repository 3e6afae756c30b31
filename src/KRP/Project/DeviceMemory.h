#pragma once
#include <vector>

#include "CString.h"

// One run of consecutive device values of a memory block.
struct DeviceMemoryData {
    int Start = 0; // device number of the first value
    int Count = 0; // number of values, as stored
    std::vector<WORD> Values;

    friend bool operator==(const DeviceMemoryData&, const DeviceMemoryData&) = default;
};

// The stored values of one device name in a memory block.
struct DeviceMemoryItem {
    int ItemNo = 0;
    CString Device;    // device name, "D" for example
    int DataCount = 0; // number of runs, as stored
    std::vector<DeviceMemoryData> Data;

    friend bool operator==(const DeviceMemoryItem&, const DeviceMemoryItem&) = default;
};

// One of the project's memory blocks; block i serves MemoryNo i + 1.
struct DeviceMemoryInfo {
    int MemoryNo = 0; // 0: the slot is free
    CString MemoryName;
    int ItemCount = 0;
    std::vector<DeviceMemoryItem> Items;

    friend bool operator==(const DeviceMemoryInfo&, const DeviceMemoryInfo&) = default;
};

constexpr int kDeviceMemoryBlocks = 16;
