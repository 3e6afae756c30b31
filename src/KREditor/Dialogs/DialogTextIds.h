#pragma once
#include "Types.h"

// The ids of the texts of the editor's windows, one namespace per window;
// their texts are in DialogTexts.cpp, each under one id only.
namespace kr::dialogs::ids {

// Buttons of the list windows, one text for all of them.
enum : UINT {
    kSearchButton = 4705,
    kJumpButton = 4706,
    kCopyButton = 4707,
    kCloseButton = 4708,
};

// The contact and coil list.
namespace contact_coil {
enum : UINT {
    kStepColumn = 59418,
    kKindColumn = 59419,
    kInstructionColumn = 59420,
    kNoteColumn = 59421,
    // The window's own texts.
    kCaption = 4700,
    kDeviceLabel = 4701,
    kNotesBox = 4702,
    kAllProgramsBox = 4703,
    kCountLabel = 4704,
};
} // namespace contact_coil

// The device use list.
namespace operand_use {
enum : UINT {
    kDeviceColumn = 59424,
    kUsesColumn = 59425,
    kCommentColumn = 59426,
    // The window's own texts.
    kCaption = 4710,
    kDeviceLabel = 4711,
    kCountLabel = 4712,
    kAllBox = 4713,
    kThisProgramBox = 4714,
    kUsedOnlyBox = 4715,
    kCutNote = 4716,
    kBadCount = 4717,
};
} // namespace operand_use

// The pointer jump, the batch monitor's jump and the device selection.
namespace jump {
enum : UINT {
    kLabelColumn = 59427,
    kLabelCommentColumn = 59428,
    kDeviceCommentColumn = 59429,
    // The windows' own texts.
    kJumpCaption = 4720,
    kPointerLabel = 4721,
    kBatchJumpCaption = 4722,
    kBatchDeviceLabel = 4723,
    kBatchNumberLabel = 4724,
    kSelectCaption = 4725,
    kSelectDeviceLabel = 4726,
    kSelectNumberLabel = 4727,
};
} // namespace jump

// The instruction and device searches.
namespace search {
enum : UINT {
    kTextLabel = 4740,
    kFromStep = 4741,
    kStepLabel = 4742,
    kAllPrograms = 4743,
    kCurrentProgram = 4744,
    kExact = 4745,
    kSearch = 4746,
    kClose = 4747,
    kScope = 4748,
};
} // namespace search

// The step number search.
namespace step_search {
enum : UINT {
    kCaption = 4065,
    kStepLabel = 4066,
    kSearchButton = 4067,
};
} // namespace step_search

// The contact, operand and index replaces.
namespace replace_windows {
enum : UINT {
    kContactCaption = 4760,
    kDeviceLabel = 4761,
    kConfirmEach = 4762,
    kReplaceButton = 4763,
    kCloseButton = 4764,
    kOperandCaption = 4765,
    kSourceStartLabel = 4766,
    kSourceEndLabel = 4767,
    kDestinationLabel = 4768,
    kWithoutAsking = 4769,
    kMoveComments = 4770,
    kAllSteps = 4771,
    kStepRange = 4772,
    kFirstStepLabel = 4773,
    kLastStepLabel = 4774,
    kIndexCaption = 4775,
    kPageUp = 4776,
    kPageDown = 4777,
    kCancelButton = 4778,
    kValuesGroup = 4779,
    kScopeGroup = 4780,
};
} // namespace replace_windows

// The set/reset, current value and string windows.
namespace value {
enum : UINT {
    kSetResetTitle = 1041,
    kChangeValueTitle = 1047,
    kStringTitle = 1083,
    kOperandLabel = 1045,
    kCountLabel = 1048,
    kExecuteButton = 1050,
    kValueLabel = 1017,
    kWideLabel = 1244,
    kFloatLabel = 1270,
    kChangeButton = 1003,
    kReadButton = 1185,
    kNoZeroLabel = 1194,
    kOddLabel = 1195,
    kMbcsLabel = 1196,
    kUnicodeLabel = 1197,
};
} // namespace value

// The remote operation.
namespace remote {
enum : UINT {
    IDS_CAPTION = 4360,
    IDS_GROUP = 4361,
    IDS_EXECUTE = 4362,
    IDS_CLOSE = 4363,
    IDS_RUN = 4364,
    IDS_STOP = 4365,
    IDS_PAUSE = 4366,
    IDS_RESET = 4367,
    IDS_STATE_RUN = 4107,
    IDS_STATE_PAUSE = 4108,
    IDS_STATE_STOP = 4109,
    kAskExecute = 1405,
    kRefused = 1215,
};
} // namespace remote

// The batch monitor.
namespace batch_monitor {
enum : UINT {
    kPrevPage = 4370,
    kNextPage = 4371,
    kDeviceButton = 4372,
    kJumpButton = 4373,
    kCloseButton = 4374,
    kCommentsBox = 4375,
    kFormatGroup = 4376,
    kDecimal = 4377,
    kHexadecimal = 4378,
    kBinary = 4379,
    kAscii = 4380,
    kWidthGroup = 4381,
    kWord = 4382,
    kDoubleWord = 4383,
    kReal = 4384,
    kDeviceNameLabel = 4385,
    kStartNumberLabel = 4386,
};
} // namespace batch_monitor

// The model conversion.
namespace model_convert {
enum : UINT {
    kTitle = 4387,
    kModelLabel = 4388,
};
} // namespace model_convert

// The coil note window.
namespace remark {
enum : UINT {
    kTitle = 59980,
    kOutputLabel = 59981,
    kRemarkLabel = 59982,
    kDeleteButton = 59983,
};
} // namespace remark

} // namespace kr::dialogs::ids
