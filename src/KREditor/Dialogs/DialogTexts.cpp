// The texts of the editor's windows. One table, so that a window that
// shows another's text finds it here and no id is given two texts.
#include "DialogTextIds.h"
#include "KREditor/Binding/EditorStrings.h"
#include "Resources.h"

namespace {

// Runs while the library's static objects are initialized, so the texts are registered without a
// call from any window; the bool exists only to give the lambda a variable to initialize. The
// using directive reaches the shared button ids directly, while each window's ids need their
// namespace: plain kCloseButton is 4708, but batch_monitor::kCloseButton is 4374. Leaving out the
// namespace can therefore compile and register the wrong id. Keep the %1 and %2 marks when
// rewording, because they hold the places of values, and keep each & before its letter, which
// marks the button's shortcut key.
const bool g_registered = [] {
    using namespace kr::dialogs::ids;

    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
        {kSearchButton, "查找(&S)"},
        {kJumpButton, "跳转(&J)"},
        {kCopyButton, "复制(&C)"},
        {kCloseButton, "关闭"},
        // The contact and coil list.
        {contact_coil::kStepColumn, "步"},
        {contact_coil::kKindColumn, "类型"},
        {contact_coil::kInstructionColumn, "指令"},
        {contact_coil::kNoteColumn, "注释"},
        {contact_coil::kCaption, "触点线圈列表"},
        {contact_coil::kDeviceLabel, "软元件："},
        {contact_coil::kNotesBox, "显示注释"},
        {contact_coil::kAllProgramsBox, "全部程序"},
        {contact_coil::kCountLabel, "找到：%1"},
        // The device use list.
        {operand_use::kDeviceColumn, "软元件"},
        {operand_use::kUsesColumn, "使用次数"},
        {operand_use::kCommentColumn, "注释"},
        {operand_use::kCaption, "软元件使用列表"},
        {operand_use::kDeviceLabel, "起始软元件："},
        {operand_use::kCountLabel, "点数："},
        {operand_use::kAllBox, "到末尾"},
        {operand_use::kThisProgramBox, "仅本程序"},
        {operand_use::kUsedOnlyBox, "仅显示已使用"},
        {operand_use::kCutNote, "只列出前%1点，其余%2点未列出。"},
        {operand_use::kBadCount, "点数请输入1～%1之间的整数。"},
        // The pointer jump, the batch monitor's jump and the device selection.
        {jump::kLabelColumn, "指针"},
        {jump::kLabelCommentColumn, "标签注释"},
        {jump::kDeviceCommentColumn, "软元件注释"},
        {jump::kJumpCaption, "指针跳转"},
        {jump::kPointerLabel, "指针编号：P"},
        {jump::kBatchJumpCaption, "跳转"},
        {jump::kBatchDeviceLabel, "软元件："},
        {jump::kBatchNumberLabel, "编号："},
        {jump::kSelectCaption, "选择软元件"},
        {jump::kSelectDeviceLabel, "软元件："},
        {jump::kSelectNumberLabel, "编号："},
        // The instruction and device searches.
        {search::kTextLabel, "查找内容："},
        {search::kFromStep, "指定开始步"},
        {search::kStepLabel, "开始步："},
        {search::kAllPrograms, "全部程序"},
        {search::kCurrentProgram, "当前程序"},
        {search::kExact, "完全一致"},
        {search::kSearch, "查找"},
        {search::kClose, "关闭"},
        {search::kScope, "查找范围："},
        // The step number search.
        {step_search::kCaption, "查找步编号"},
        {step_search::kStepLabel, "步编号："},
        {step_search::kSearchButton, "查找"},
        // The contact, operand and index replaces.
        {replace_windows::kContactCaption, "常开/常闭触点全部替换"},
        {replace_windows::kDeviceLabel, "软元件："},
        {replace_windows::kConfirmEach, "替换前逐个确认"},
        {replace_windows::kReplaceButton, "替换"},
        {replace_windows::kCloseButton, "关闭"},
        {replace_windows::kOperandCaption, "软元件全部替换"},
        {replace_windows::kSourceStartLabel, "替换源（起始）："},
        {replace_windows::kSourceEndLabel, "替换源（结束）："},
        {replace_windows::kDestinationLabel, "替换为（起始）："},
        {replace_windows::kWithoutAsking, "不确认，直接全部替换"},
        {replace_windows::kMoveComments, "软元件注释随之移动"},
        {replace_windows::kAllSteps, "全部步"},
        {replace_windows::kStepRange, "指定步范围"},
        {replace_windows::kFirstStepLabel, "开始步："},
        {replace_windows::kLastStepLabel, "结束步："},
        {replace_windows::kIndexCaption, "变址替换"},
        {replace_windows::kPageUp, "上一页"},
        {replace_windows::kPageDown, "下一页"},
        {replace_windows::kCancelButton, "取消"},
        {replace_windows::kValuesGroup, "变址寄存器的值"},
        {replace_windows::kScopeGroup, "替换范围"},
        // The set/reset, current value and string windows.
        {value::kSetResetTitle, "强制置位/复位"},
        {value::kChangeValueTitle, "更改当前值"},
        {value::kStringTitle, "字符串读写"},
        {value::kOperandLabel, "软元件："},
        {value::kCountLabel, "点数："},
        {value::kExecuteButton, "执行"},
        {value::kValueLabel, "数值："},
        {value::kWideLabel, "32位"},
        {value::kFloatLabel, "实数"},
        {value::kChangeButton, "更改"},
        {value::kReadButton, "读取"},
        {value::kNoZeroLabel, "不写入结束符"},
        {value::kOddLabel, "从高字节开始"},
        {value::kMbcsLabel, "多字节"},
        {value::kUnicodeLabel, "Unicode"},
        // The remote operation.
        {remote::IDS_CAPTION, "远程操作"},
        {remote::IDS_GROUP, "操作"},
        {remote::IDS_EXECUTE, "执行(&E)"},
        {remote::IDS_CLOSE, "关闭"},
        {remote::IDS_RUN, "运行(RUN)"},
        {remote::IDS_STOP, "停止(STOP)"},
        {remote::IDS_PAUSE, "暂停(PAUSE)"},
        {remote::IDS_RESET, "复位(RESET)"},
        {remote::IDS_STATE_RUN, "RUN"},
        {remote::IDS_STATE_PAUSE, "PAUSE"},
        {remote::IDS_STATE_STOP, "STOP"},
        {remote::kAskExecute, "是否对PLC执行所选的操作？"},
        {remote::kRefused, "PLC拒绝了该操作。"},
        // The batch monitor.
        {batch_monitor::kPrevPage, "上一页(&P)"},
        {batch_monitor::kNextPage, "下一页(&N)"},
        {batch_monitor::kDeviceButton, "软元件(&D)..."},
        {batch_monitor::kJumpButton, "跳转(&J)..."},
        {batch_monitor::kCloseButton, "关闭"},
        {batch_monitor::kCommentsBox, "显示注释(&C)"},
        {batch_monitor::kFormatGroup, "显示格式"},
        {batch_monitor::kDecimal, "十进制"},
        {batch_monitor::kHexadecimal, "十六进制"},
        {batch_monitor::kBinary, "二进制"},
        {batch_monitor::kAscii, "ASCII"},
        {batch_monitor::kWidthGroup, "数据长度"},
        {batch_monitor::kWord, "16位"},
        {batch_monitor::kDoubleWord, "32位"},
        {batch_monitor::kReal, "实数"},
        {batch_monitor::kDeviceNameLabel, "软元件名："},
        {batch_monitor::kStartNumberLabel, "起始编号："},
        // The model conversion.
        {model_convert::kTitle, "机型转换"},
        {model_convert::kModelLabel, "转换后的机型："},
        // The coil note window.
        {remark::kTitle, "线圈注释"},
        {remark::kOutputLabel, "输出："},
        {remark::kRemarkLabel, "注释："},
        {remark::kDeleteButton, "删除"},
    });
    // clang-format on
    return true;
}();

} // namespace
