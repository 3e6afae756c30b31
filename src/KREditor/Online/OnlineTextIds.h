#pragma once
#include "Types.h"

// The ids of the online operations' messages and texts, one name each;
// their texts are in OnlineStrings.cpp or, for a message the editing shares,
// in its table.
namespace kr::online::ids {

inline constexpr UINT kBatchMonitorTitle = 517;
inline constexpr UINT kBadDevice = 1024;
inline constexpr UINT kNotABitDevice = 1029;
inline constexpr UINT kBadPosition = 1100;
inline constexpr UINT kBreakWriteFailed = 1212;
inline constexpr UINT kBreakListFull = 1213;
inline constexpr UINT kBreakWhileRunning = 1221;
inline constexpr UINT kClearQuestion = 1416;
inline constexpr UINT kDataClearQuestion = 1469;
inline constexpr UINT kFirmwareQuestion = 4073;
inline constexpr UINT kFirmwareBusy = 4074;
inline constexpr UINT kFirmwareRefused = 4075;
inline constexpr UINT kFirmwareNoAnswer = 4076;
inline constexpr UINT kClockSet = 4078;
inline constexpr UINT kClockFailed = 4079;
inline constexpr UINT kResetQuestion = 4080;
inline constexpr UINT kControllerRuns = 59433;
inline constexpr UINT kDevicesCleared = 59434;
inline constexpr UINT kDataCleared = 59469;
// Our own ids: the ones the clear was first given hold other texts here.
inline constexpr UINT kClearWait = 59546;
inline constexpr UINT kClearRefused = 59547;

} // namespace kr::online::ids

// Messages of the transfers to and from the controller and of the download
// package, named as the transfers use them.
namespace kr {

// Editor messages of the downloads.
enum : UINT {
    IDS_COMM_FAILED = 1210, // "%s %s": the product names
    IDS_PROGRAM_DIFFERS = 1214,
    IDS_DEVICE_LOST = 1222,   // "%s": the product name
    IDS_MODEL_DIFFERS = 1226, // "%s": the controller's model
    IDS_DOWNLOAD_QUESTION = 1418,
    IDS_RESET_NOTE = 4081, // "%s %s": the product names
    IDS_RESET_DONE = 4082,
    IDS_RESTART_QUESTION = 4087,
    IDS_FIRMWARE_DONE = 4088,
    IDS_NO_PROGRAM_CODE = 4330, // "%s": the program
    IDS_NOTHING_TO_DOWNLOAD = 4331,
    IDS_RUN_PORT_NOT_OPENED = 4332, // "%s": the serial port
    IDS_RUN_NO_PORT = 4344,
};

// The upload dialog's messages.
enum : UINT {
    IDS_UPLOAD_NO_FOLDER = 1006,
    IDS_UPLOAD_BAD_NAME = 1015,
    IDS_UPLOAD_OVERWRITE = 57603,
};

namespace online::package {

// The download package's list columns and messages.
enum : UINT {
    IDS_COLUMN_ORDER = 4089,
    IDS_COLUMN_ID = 4090,
    IDS_COLUMN_NAME = 4091,
    IDS_COLUMN_TYPE = 4092,
    IDS_NOTHING_CHOSEN = 4093,
    IDS_PACKAGE_WRITE_FAILED = 59507, // "%s": the file
};

} // namespace online::package

} // namespace kr

namespace kr::online {

// Message ids of the online operations.
enum : UINT {
    kCommFailed = 1210,
    kProgramDiffers = 1214,
    kTooManyMonitored = 1217,
    kNothingMonitored = 1224,
    kLinkNotOpen = 1019,
    kTooManyBatchMonitors = 1028,
    kClearMonitorList = 1407,
    kNoProjectIdentity = 4105,
    kNotMonitorable = 59402,
    kMonitorListFull = 59487,
};

} // namespace kr::online

namespace kr::online {

// Message ids of the device writes.
enum : UINT {
    kWriteStarted = 500,
    kStringLength = 521,
    kBadOperand = 1024,
    kTcAreaWord = 1026,
    kNoOperand = 1101,
    kInvalidOperand = 1102,
    kPairOutOfRange = 1137,
    kOutputRun = 1150,
    kBeyondDevices = 1216,
    kValueWritten = 1300,
    kCannotSetTimer = 59491,
};

} // namespace kr::online
