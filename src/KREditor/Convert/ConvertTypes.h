#pragma once
#include "ConvertTextIds.h"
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
