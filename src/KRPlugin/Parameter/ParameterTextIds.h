#pragma once
#include "Types.h"

// The ids of the parameter windows' messages and texts, one name each; their
// texts are in ParameterStrings.cpp.
namespace kr::param {

enum : UINT {
    // The key under which the default program's name is kept: its two parts.
    IDS_REGISTRY_KEY = 130,
    IDS_DEFAULT_PROGRAM = 132,
    IDS_FUNC_FILE_FAILED = 4024,
    // The scan-time window.
    IDS_SCAN_INPUT_INVALID = 4043,
    IDS_SCAN_OUT_OF_RANGE = 4044,
    // The device-range window.
    IDS_DATA_RESTORED = 4048,
    IDS_INPUT_INVALID = 4049,
    IDS_MULTIPLE_64 = 4051,
    IDS_MULTIPLE_32 = 4052,
    IDS_MULTIPLE_4 = 4053,
    IDS_MULTIPLE_2 = 4054,
    IDS_LATCH_OVER = 4055,
    IDS_TYPED_RANGE = 4056, // "%s" the kind, "%u" "%u" the lowest and the highest
};

} // namespace kr::param
