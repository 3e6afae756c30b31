#pragma once
#include "Types.h"

// The ids of the editing operations' messages and texts, one name each;
// their texts are in EditStrings.cpp or, for a message shared with the
// editor object or the online operations, in their tables.
namespace kr::edit::ids {

inline constexpr UINT kNoDatabase = 1023;
inline constexpr UINT kBadFloat = 1024;
inline constexpr UINT kTooLong = 1025;
inline constexpr UINT kLineTooLong = 1027;
inline constexpr UINT kBadPosition = 1100;
inline constexpr UINT kBadFormat = 1102;
inline constexpr UINT kUnfitOperand = 1103;
inline constexpr UINT kWrongKind = 1104;
inline constexpr UINT kTooFewCells = 1107;
inline constexpr UINT kBadCount = 1108;
inline constexpr UINT kAtTheRail = 1109;
inline constexpr UINT kLabelTooLarge = 1112;
inline constexpr UINT kBoxPosition = 1113;
inline constexpr UINT kEndInstruction = 1117;
inline constexpr UINT kCapacityExceeded = 1119;
inline constexpr UINT kBoxCut = 1123;
inline constexpr UINT kTooWide = 1124;
inline constexpr UINT kOutputNotAtEnd = 1125;
inline constexpr UINT kContinuationNotAtEnd = 1126;
inline constexpr UINT kEndStatement = 1127;
inline constexpr UINT kNumberOutOfRange = 1137;
inline constexpr UINT kNotStored = 1138;
inline constexpr UINT kDoubleCoil = 1145;
inline constexpr UINT kDoubleCoilUnconverted = 1146;
inline constexpr UINT kDuplicateLabel = 1149;
inline constexpr UINT kContinuationConnected = 1151;
inline constexpr UINT kNotSaved = 1301;
inline constexpr UINT kDeleteQuestion = 1409;
inline constexpr UINT kConvertBeforeSaving = 1411;
inline constexpr UINT kTakeComments = 1415;
inline constexpr UINT kDownloadAfterConversion = 1417;
inline constexpr UINT kControllerUnchanged = 4106;
inline constexpr UINT kHardwareSetupWarning = 4212;
inline constexpr UINT kOverwriteStatus = 59140;
inline constexpr UINT kInsertStatus = 59143;
inline constexpr UINT kEmptyLine = 59403;
inline constexpr UINT kNoMoreDownwards = 59406;
inline constexpr UINT kDiscardQuestion = 59410;
inline constexpr UINT kContinuationRange = 59412;
inline constexpr UINT kReuseStatus = 59445;
inline constexpr UINT kBadLabel = 59446;
inline constexpr UINT kNoMoreUpwards = 59447;
inline constexpr UINT kTooManyBlocks = 59494;
inline constexpr UINT kStatementCommentLimit = 59495;
inline constexpr UINT kTooManyRemarks = 59496;
inline constexpr UINT kNoteLimit = 59497;
inline constexpr UINT kRefused = 59498;
inline constexpr UINT kTooManyLines = 59499;
inline constexpr UINT kStatementCommentRefused = 59500;
// Our own ids: an operand that names no device, and what is wrong with an
// operand that its instruction refuses.
inline constexpr UINT kUnknownDevice = 59553;
inline constexpr UINT kDeviceOutOfRange = 59554;
inline constexpr UINT kConstantWritten = 59555;
inline constexpr UINT kInputWritten = 59556;
inline constexpr UINT kSingleBit = 59557;
inline constexpr UINT kDigitGroup = 59558;
inline constexpr UINT kBitOfWord = 59559;
inline constexpr UINT kOperandTooWide = 59560;
inline constexpr UINT kKindNotTaken = 59561;
// Our own texts of the conversion question (kConvertBeforeSaving) and its
// note (kNotSaved) where the command goes on to do something else than save.
inline constexpr UINT kConvertBeforeMonitoring = 59563;
inline constexpr UINT kNotMonitored = 59564;
inline constexpr UINT kConvertBeforeProtecting = 59565;
inline constexpr UINT kNotProtected = 59566;
inline constexpr UINT kConvertBeforePrinting = 59567;
inline constexpr UINT kNotPrinted = 59568;

} // namespace kr::edit::ids

namespace kr::replace {

// The messages of the replace dialogs.
enum : UINT {
    kNoEntry = 59398,
    kDeviceRefused = 59402,
    kAskEach = 59407,
    kAskStart = 59408,
    kPastDevice = 59437,
    kStartAfterEnd = 59438,
    kStepsBackwards = 59439,
    kNoValue = 59441,
    kReplaced = 59442,
    kNothingReplaced = 59443,
    kUnfit = 59444,
    kBadValue = 59446,
    kSameDevice = 59450,
    kBadStep = 59452,
    kPastCapacity = 59502,
    kPastSteps = 59503,
    kDownloadPending = 1417,
    // "%s": the register, then its lowest and highest value.
    kValueOutOfRange = 4781,
};

} // namespace kr::replace

namespace kr::motion {

// String ids of the editor's table. 4150-4172 are the column headers, field
// names and check texts; the texts of the windows themselves sit in a block
// of their own (46100-46139) so that no other table collides with them.
enum : UINT {
    kHeadNo = 4150,
    kHeadCircMode = 4151,
    kHeadGroup = 4152,
    kHeadVelocity = 4153,
    kHeadAcc = 4154,
    kHeadDec = 4155,
    kHeadJerk = 4156,
    kNamePosX = 4157, // 4157..4164 follow the order of Position
    kHeadArc = 4165,
    kHeadComplete = 4166,
    kHeadBusy = 4167,
    kHeadError = 4168,
    kReasonEmpty = 4169,
    kReasonNotDecimal = 4170,
    kReasonNotHex = 4171,
    kPositionRefused = 4172, // format: field name, reason
    kNotAnInteger = 46100,
    kOutOfRange = 46101, // format: lowest, highest
    kNumbersUsedUp = 46102,
    kListTitle = 46103, // 46103..46106 by kind: linear, radius, centre, middle
    kNewButton = 46107,
    kLinearTitle = 46108,
    kCircularTitle = 46109,
    kMinorArc = 46110,
    kMajorArc = 46111,
    kDeviceLabel = 46112,
    kNumberLabel = 46113,
};

} // namespace kr::motion
