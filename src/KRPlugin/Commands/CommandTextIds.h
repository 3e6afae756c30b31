#pragma once
#include "Types.h"

// The ids of the model's commands' prompts and messages, one name each; their
// texts are in CommandStrings.cpp. A command's prompt has the command's id.
namespace kr::commands {

enum : UINT {
    ID_COMMENT_LIST = 2036,
    ID_OPTIONS = 2074,
    ID_FUNC_REGISTER = 2076,
    ID_COMM_SETTINGS = 2990,
    ID_SCAN_TIME = 2991,
    ID_DEVICE_RANGES = 2993,
    ID_FLASH_WRITE = 3007,
    IDS_FLASH_QUESTION = 4017,
    IDS_NO_COMMUNICATION = 4007,
    IDS_FLASH_WRITTEN = 1300,
    IDS_FLASH_PORT_NOT_OPENED = 59554, // "%s": the serial port
    IDS_FLASH_NO_PORT = 59562,
};

} // namespace kr::commands
