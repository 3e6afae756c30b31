// Texts of the editing operations: the messages they show or return for
// their callers to show, and the texts of the entry dialogs; the one table of
// this folder, so that no id is given two texts.
#include "ClipboardBlock.h"
#include "EditTextIds.h"
#include "KREditor/Binding/EditorStrings.h"
#include "MotionItems.h"
#include "ReplaceRun.h"
#include "Resources.h"
#include "SearchSessions.h"
#include "StepSearch.h"

namespace {

// Hands the texts of the editing messages and entry dialogs to the string tables under the
// editor's module. The lambda runs once, while this source's static objects are initialised, and
// the bool exists only to give it a place to run. Each id must appear here once, whether it is
// written as a name or as a number: 1417 and 59446 also go by names in kr::replace. Placeholders
// must match what callers format in type and order, so 1145 takes its step as %d but 1146 as %s,
// and kOutOfRange takes the lowest value before the highest.
const bool g_registered = [] {
    using namespace kr::edit::ids;

    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
        {1023, "无法打开注释数据库。"},
        {1024, "操作数不正确。"},
        {1025, "注释不能超过%d个字节。"},
        {1104, "请输入正确的软元件或指令。"},
        {1107, "要删除的横线超出了该行的范围。"},
        {1108, "请输入1以上的数值。"},
        {1112, "标号编号超出范围。"},
        {1113, "指令不能在此位置输入：左母线处，或右侧剩余的列数不足。"},
        {1127, "不能对END行进行此操作。"},
        {1145, "该软元件的线圈已在第%d步的梯形图块中使用（双线圈）。"},
        {1146, "该软元件的线圈已在第%s步的梯形图块中使用（双线圈）。"},
        {1149, "该标号已被使用。"},
        {1151, "与续行相连的梯形图块不能在改写模式下这样编辑，请使用插入模式。"},
        {3000, "自动"},
        {3001, "常开触点"},
        {3002, "常闭触点"},
        {3003, "并联常开触点"},
        {3004, "并联常闭触点"},
        {3005, "线圈 OUT"},
        {3006, "线圈 OUTH"},
        {3007, "线圈 OUTHS"},
        {3008, "应用指令"},
        {3009, "上升沿触点"},
        {3010, "下降沿触点"},
        {3011, "并联上升沿触点"},
        {3012, "并联下降沿触点"},
        {3013, "非上升沿触点"},
        {3014, "非下降沿触点"},
        {3015, "并联非上升沿触点"},
        {3016, "并联非下降沿触点"},
        {3017, "取反 INV"},
        {3018, "上升沿脉冲化 MEP"},
        {3019, "下降沿脉冲化 MEF"},
        {3020, "续行标记"},
        {4051, "软元件注释 - %s"},
        {4062, "竖线删除"},
        {4063, "横线删除"},
        {4064, "保持打开"},
        // Also the instruction search's refusal of a text that is no instruction.
        {59403, "请输入正确的指令。"},
        {59406, "向下已没有该软元件。"},
        {59447, "向上已没有该软元件。"},
        {59412, "续行编号必须在0到32767之间。"},
        // Also the instruction search's refusal of an empty or doubled entry.
        {59446, "输入的内容不正确。"},
        {4719, "请输入完整的指令（例如“MOV K100 D0”），或指令名加一个软元件和一个起始步（K值），例如“MOV D0”或“MOV D0 K100”。"},
        {59498, "注释未被接受，已恢复为原来的注释。"},
        {1102, "指令格式错误。"},
        {1103, "操作数的软元件类型或位数与指令不符。"},
        {1114, "梯形图块的连接不正确，续行标记不成对。"},
        {1137, "软元件编号超出范围。"},
        {1138, "指令不存在，或操作数的个数不正确。"},
        {1144, "梯形图块不正确：输出或指令之前缺少条件、指令的位置不正确，或续行的梯形图块无法展开。"},
        {4095, "该PLC机型没有此PWM输出。"},
        {4096, "该PLC机型没有此高速计数器。"},
        {4099, "定位轴编号超出高速计数器的个数。"},
        {4102, "该PLC机型没有此串行口。"},
        {4110, "常数超出可设定的范围。"},
        {4125, "运动控制轴编号必须在101到116之间。"},
        {4126, "轴组编号必须在701到708之间。"},
        {4211, "该PLC机型没有此定位轴。"},
        {4212, "该指令将改写高速计数器或定位的特殊数据寄存器，请确认。"},
        {59493, "指令的参数不正确。"},
        // The clipboard block.
        {kr::edit::kBlockTooLarge, "复制的范围太大，或其中的文字超过剪贴板数据的长度限制（最多2400个元素、250行）。"},
        {kr::edit::kBlockDamaged, "剪贴板中的梯形图数据已损坏，未被读取。"},
        // Cut, copy and paste.
        {kEndInstruction, "不能删除END指令。"},
        {kBoxCut, "选择范围的边界位于应用指令或比较触点的中间，请重新选择。"},
        {kTooWide, "粘贴的元素超出了行的宽度。"},
        {kOutputNotAtEnd, "含有输出的元素必须粘贴到行的最右列。"},
        {kContinuationNotAtEnd, "续行标记必须粘贴到行的最右列。"},
        {1408, "是否复制选择的范围？"},
        {kDeleteQuestion, "确定要删除吗？"},
        {1410, "是否粘贴？"},
        {kTakeComments, "复制的元素带有软元件注释。是否将这些注释写入当前程序的注释？"},
        {kDownloadAfterConversion, "该程序设置为转换后写入PLC。此操作会取消该设置，是否继续？"},
        {kStatementCommentLimit, "语句注释的数量已达上限，未粘贴该语句注释。"},
        {kNoteLimit, "注释（备注）的数量已达上限，未粘贴该备注。"},
        {kStatementCommentRefused, "该语句注释未被接受，已清除。"},
        // Deletion.
        {kControllerUnchanged, "PLC中运行的程序没有被修改，因此该行没有被删除。"},
        // The program document's operations.
        {kBadPosition, "无法在此位置执行此操作。"},
        {kNotSaved, "程序尚未转换，没有保存。"},
        {kConvertBeforeSaving, "程序已修改但尚未转换。\n是否转换后保存？"},
        {kNotMonitored, "程序尚未转换，没有开始监视。"},
        {kConvertBeforeMonitoring, "程序已修改但尚未转换。\n是否转换后开始监视？"},
        {kNotProtected, "程序尚未转换，没有设置编辑保护。"},
        {kConvertBeforeProtecting, "程序已修改但尚未转换。\n是否转换后设置编辑保护？"},
        {kNotPrinted, "程序尚未转换，没有打印。"},
        {kConvertBeforePrinting, "程序已修改但尚未转换。\n是否转换后打印？"},
        // Instruction entry.
        {kUnknownDevice, "软元件“%s”不存在：该PLC机型没有这个软元件。"},
        {kDeviceOutOfRange, "软元件“%s”超出范围：该PLC机型没有这个编号的软元件。"},
        {kConstantWritten, "常数“%s”不能作为写入数据的操作数。"},
        {kInputWritten, "输入“%s”不能作为写入数据的操作数。"},
        {kSingleBit, "“%s”是单个位，此处需要字数据：位软元件请指定位数（例如K4Y0）。"},
        {kDigitGroup, "此处只能使用单个位，不能使用位数指定的“%s”。"},
        {kBitOfWord, "此处不能使用字软元件的位“%s”。"},
        {kOperandTooWide, "“%s”是32位数据，该指令的此操作数只能使用16位数据。"},
        {kKindNotTaken, "该指令的此操作数不能使用“%s”。"},
        // The interpolation items.
        {kr::motion::kHeadNo, "编号"},
        {kr::motion::kHeadCircMode, "圆弧方式"},
        {kr::motion::kHeadGroup, "轴组"},
        {kr::motion::kHeadVelocity, "速度"},
        {kr::motion::kHeadAcc, "加速时间"},
        {kr::motion::kHeadDec, "减速时间"},
        {kr::motion::kHeadJerk, "加加速时间"},
        {4157, "目标位置X"},
        {4158, "目标位置Y"},
        {4159, "圆心X"},
        {4160, "圆心Y"},
        {4161, "中间点X"},
        {4162, "中间点Y"},
        {4163, "角度"},
        {4164, "半径"},
        {kr::motion::kHeadArc, "圆弧选择"},
        {kr::motion::kHeadComplete, "完成标志"},
        {kr::motion::kHeadBusy, "忙标志"},
        {kr::motion::kHeadError, "错误代码"},
        {kr::motion::kReasonEmpty, "不能为空。"},
        {kr::motion::kReasonNotDecimal, "只能输入十进制数字（0～9）。"},
        {kr::motion::kReasonNotHex, "只能输入十六进制数字（0～9，A～F）。"},
        {kr::motion::kPositionRefused, "%s输入错误：%s"},
        {kr::motion::kNotAnInteger, "请输入整数。"},
        {kr::motion::kOutOfRange, "请输入%d到%d之间的整数。"},
        {kr::motion::kNumbersUsedUp, "该类插补项目的编号已用到65535，不能再新建。"},
        {kr::motion::kListTitle, "直线插补 MCLIN"},
        {kr::motion::kListTitle + 1, "圆弧插补（半径） MCCRT"},
        {kr::motion::kListTitle + 2, "圆弧插补（圆心、角度） MCCCA"},
        {kr::motion::kListTitle + 3, "圆弧插补（中间点） MCCMT"},
        {kr::motion::kNewButton, "新建"},
        {kr::motion::kLinearTitle, "直线插补项目"},
        {kr::motion::kCircularTitle, "圆弧插补项目"},
        {kr::motion::kMinorArc, "劣弧"},
        {kr::motion::kMajorArc, "优弧"},
        {kr::motion::kDeviceLabel, "软元件"},
        {kr::motion::kNumberLabel, "编号"},
        // Coil notes.
        {kDiscardQuestion, "线圈注释已修改，确定不保存就关闭吗？"},
        {kTooManyRemarks, "程序中的线圈注释已达到上限，无法再添加。"},
        // The replaces.
        // 59398, 59402, 59446 and 1417 are shared with the searches, the
        // lists and the editing, which register them.
        {kr::replace::kAskEach, "是否替换此处？"},
        {kr::replace::kAskStart, "是否执行替换？"},
        {kr::replace::kPastDevice, "替换后的软元件编号超出了软元件的范围。"},
        {kr::replace::kStartAfterEnd, "起始软元件的编号大于结束软元件的编号。"},
        {kr::replace::kStepsBackwards, "结束步小于开始步。"},
        {kr::replace::kNoValue, "请输入变址寄存器的值。"},
        {kr::replace::kReplaced, "替换已完成。"},
        {kr::replace::kNothingReplaced, "没有替换任何软元件。"},
        {kr::replace::kUnfit, "该处的软元件不能替换为指定的软元件。"},
        {kr::replace::kSameDevice, "替换源和替换目标相同。"},
        {kr::replace::kBadStep, "请用数字输入开始步和结束步。"},
        {kr::replace::kPastCapacity, "步编号必须在%d到%d之间。"},
        {kr::replace::kPastSteps, "步编号超出了程序的步数。"},
        {kr::replace::kValueOutOfRange, "变址寄存器%s的值必须在%d到%d之间。"},
        // The entry modes.
        {kReuseStatus, "再利用编辑"},
        {kOverwriteStatus, "改写"},
        {kInsertStatus, "插入"},
        // The device and instruction searches.
        // 59398 (the empty entry) and 59402 (not a device here) are shared
        // with the lists and monitoring, which register them.
        {COperandSearch::kStepNotDigits, "步编号只能输入数字。"},
        {COperandSearch::kExactNotInMode, "触点查找和线圈查找不能完全一致查找当前程序。"},
        {COperandSearch::kNegativeStep, "开始步不能小于0。"},
        {COperandSearch::kNoMore, "查找到达程序末尾，没有更多的匹配项。"},
        {COperandSearch::kNotFound, "没有找到该软元件。"},
        {COperandSearch::kCaptionAny, "软元件查找"},
        {COperandSearch::kCaptionContact, "触点查找"},
        {COperandSearch::kCaptionDestination, "线圈查找"},
        {CInstructionSearch::kNotFound, "没有找到该指令。"},
        {CInstructionSearch::kCaption, "指令查找"},
        // The step search.
        {CStepSearch::kBeyondLastStep, "指定的步超出了程序的最后一步，光标移到程序的末尾。"},
        {CStepSearch::kNotAStep, "请输入步编号（不小于0的整数）。"},
        {CStepSearch::kStepOutOfRange, "请输入0到%u之间的步编号。"},
    });
    // clang-format on
    return true;
}();

} // namespace
