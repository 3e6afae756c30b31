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
