#pragma once
#include "CString.h"

// What one ladder block conversion reports about its failure: where it is,
// counted within the block, and what to say.
struct tagLadderError {
    int Column = 1;    // view column from 1; 0 is the label area
    int Row = 0;       // from the block's first statement
    CString Text;      // the message text, already loaded
    int MessageId = 0; // set by some checks only
};

// The operation of a parse-tree node, and the mode in which a subtree is
// written as an instruction list. The numbers follow the instruction
// categories.
enum LadderOperation : int {
    LadderNone = 0,
    LadderLoad = 1,
    LadderAnd = 2,
    LadderOr = 3,
    LadderPush = 9,
    LadderRead = 10,
    LadderPop = 11,
};

// Message ids of the conversion.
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
} // namespace kr::convert
