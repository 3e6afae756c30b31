#pragma once

// The ids of the conversion's messages; their texts are in ConvertStrings.cpp
// or, for a message shared with the editing, in its table.
namespace kr::convert {
constexpr int kNoDocument = 1030;
constexpr int kNoInstruction = 1102;
constexpr int kBadMnemonic = 1106;
constexpr int kBlockNotClosed = 1114;
constexpr int kOverCapacity = 1119;
constexpr int kConnection = 1136;
constexpr int kBadOperand = 1140;
constexpr int kUnknownLine = 1141;
constexpr int kTooManyLoads = 1142;
constexpr int kShortCircuit = 1143;
constexpr int kNoCondition = 1144;
constexpr int kUnknownFunction = 1148;
constexpr int kTooManyWords = 1152;
constexpr int kJumpNowhere = 1163; // "%s": the label
constexpr int kDownloadQuestion = 1418;
constexpr int kLabelPosition = 59489;
constexpr int kNotALine = 1139;
// Object code that cannot be read back.
constexpr int kDamagedCode = 1154;
constexpr int kUnknownCode = 1155;
constexpr int kNoExtensionWord = 1156;
constexpr int kNoOperandWord = 1157;
constexpr int kBadStringLength = 1158;
constexpr int kWrongWordCount = 1159;
constexpr int kPartialWord = 1161;
} // namespace kr::convert
