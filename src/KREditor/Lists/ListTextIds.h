#pragma once
#include "Types.h"

// The ids of the lists' messages and texts; their texts are in ListStrings.cpp
// or, for a message shared with the editing, in its table.
namespace kr::lists {

// Messages of the lists; the ids are shared with the other editor dialogs.
enum : UINT {
    kNoDevice = 59398,
    kDeviceRefused = 59402,
    kCopyFailed = 59422,
    kCopied = 59423,
};

// Messages of the jumps.
enum : UINT {
    kBadOperand = 1024,
    kNumberOutOfRange = 1137,
    kValueOutOfRange = 4110,
    kPointerOutOfRange = 59409,
    kPointerNotNumber = 4718, // "%1": the highest pointer
    kNoSuchLabel = 59430,
};

// The parts of a jump list's row.
enum : UINT {
    kContactPart = 514,
    kCoilPart = 515,
    kValuePart = 516,
};

} // namespace kr::lists
