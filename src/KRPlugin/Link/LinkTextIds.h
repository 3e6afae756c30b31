#pragma once
#include "Types.h"

// The ids of the link's messages and texts, one name each; their texts are
// in LinkStrings.cpp.
enum : UINT {
    IDS_DEBUG_BAD_FORM = 4002,      // the device text has a wrong form
    IDS_DEBUG_OUT_OF_RANGE = 4005,  // the device number is out of range
    IDS_FPGA_OPEN_FAILED = 4030,    // the FPGA image cannot be opened
    IDS_FPGA_NOT_AN_IMAGE = 4031,   // the FPGA image lacks its header
    IDS_COMM_FAILED = 4034,         // the controller does not answer
    IDS_COMM_PASSED = 4035,         // the settings' test got an answer
    IDS_RUNTIME_OPEN_FAILED = 4036, // the runtime image cannot be opened
    IDS_SERVER_FAILED = 4037,       // "%s": the fetch's error
    IDS_USE_LOCAL_FIRMWARE = 4038,  // question before local images
    IDS_RUNTIME_SEND_FAILED = 4039, //
    IDS_FPGA_SEND_FAILED = 4040,    //
    IDS_FPGA_UPGRADE_FAILED = 4041, //
    IDS_RUNTIME_UPGRADE_FAILED = 4042,
    IDS_COMM_FAILED_NETWORK = 59551, // the controller does not answer on the network
    IDS_FILE_FAILED = 4300,          // "%s": the file
    IDS_COUNT_FAILED = 4312,         // "%d": the step's result
    IDS_RENAME_FAILED = 4313,        // "%d"
    IDS_UPDATE_FAILED = 4314,        // "%d"
    IDS_NAME_REPEATED = 4315,        // "%s": the name
    IDS_OLD_CONTROLLER = 4316,       //
    IDS_MODEL_MISMATCH = 4317,       //
    IDS_FUNC_TOO_LARGE = 59435,      //
};
