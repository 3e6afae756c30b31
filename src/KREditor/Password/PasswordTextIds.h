#pragma once
#include "Types.h"

// Text ids of the password checks; their texts are in the online table
// (OnlineStrings.cpp), which the password dialogs are shown from.
namespace kr {

// Editor messages about passwords.
enum : UINT {
    IDS_PWD_WRONG = 1591,
    IDS_PWD_DIFFERENT = 1592,
    IDS_PWD_TOO_SHORT = 1593,
    IDS_PWD_UNUSABLE = 1594,
};

} // namespace kr
