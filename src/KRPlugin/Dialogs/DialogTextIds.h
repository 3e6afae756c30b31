#pragma once
#include "Types.h"

// The ids of the plug-in's dialogs' messages and texts, one name each; their
// texts are in DialogStrings.cpp.
namespace kr::dialogs {

enum : UINT {
    // The debug dialog.
    IDS_CLEAR_ALL_QUESTION = 4000,
    IDS_NO_DATA = 4001,
    IDS_RUNNING = 4006,
    IDS_NO_COMMUNICATION = 4007,
    IDS_DONE = 4008,
    IDS_DEBUG_CAPTION = 4510,
    IDS_STOP_CONDITION = 4511,
    IDS_BIT_TRIGGER = 4512,
    IDS_DEVICE_NAME = 4513,
    IDS_CONDITION = 4514,
    IDS_OFF_TO_ON = 4515,
    IDS_ON_TO_OFF = 4516,
    IDS_TOGGLE = 4517,
    IDS_WORD_TRIGGER = 4518,
    IDS_COMPARE_VALUE = 4519,
    IDS_STOP_AT_STEPS = 4520,
    IDS_STEP_LIST = 4521,
    IDS_STEP_COUNT = 4522,
    IDS_DELETE = 4523,
    IDS_ENTER = 4524,
    IDS_CLOSE = 4525,
    IDS_CLEAR_ALL = 4526,
    // Our own id: a typed device path that names no serial device.
    IDS_NO_SUCH_DEVICE = 59552, // "%s": the path
};

} // namespace kr::dialogs
