// Texts of the online operations (downloads, uploads, passwords, monitoring,
// device writes and clears, breakpoints) and their dialogs: the one table of
// this folder, so that no id is given two texts.
#include "DeviceWrites.h"
#include "KREditor/Binding/EditorStrings.h"
#include "OnlineTextIds.h"
#include "Resources.h"

namespace {

// Registers the texts while this file's static objects are initialized; the flag exists only to
// make the lambda run, so static initializers in other files must not count on the texts being
// there. Code looks texts up by id and hands many of them to Format, so a changed text must keep
// its placeholders in number, type and order: 508 takes an unsigned code, then an int step. Some
// ids are computed and must stay consecutive: break codes 1000 to 1002 map to 509 to 511, and
// alarm kinds 1 to 3 to 4121 to 4123.
const bool g_registered = [] {
    using namespace kr::online::ids;

    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
        {132, "DefaultProgram"},
        {280, "初始化程序"},
        {281, "扫描程序"},
        {282, "定周期程序"},
        {283, "事件中断程序"},
        {299, "子程序"},
        {1006, "指定的文件夹不存在。"},
        {1015, "工程名不能为空，也不能包含空格、控制字符及 \" & ' * / : < > ? \\ | 等字符。"},
        {1222, "%s：与PLC的连接已断开。"},
        {1226, "工程的PLC机型与连接的PLC（%s）不一致，无法写入。"},
        {1591, "密码不正确。"},
        {1592, "两次输入的新密码不一致。"},
        {1593, "密码至少需要6个字符。"},
        {1594, "无法使用该密码，请换一个密码。"},
        {1595, "设置程序密码"},
        {1596, "修改程序密码"},
        {1597, "新密码(&N)："},
        {1598, "确认新密码(&C)："},
        {1599, "当前密码(&O)："},
        {4081, "%s %s：PLC正在重新启动，请稍候……"},
        {4082, "PLC已重新启动。"},
        {4087, "写入已完成。\n是否重新启动PLC（运行）？"},
        {4088, "固件更新已完成。\n请重新接通PLC的电源。"},
        {4089, "顺序"},
        {4090, "编号"},
        {4091, "程序名"},
        {4092, "类型"},
        {4093, "请选择要写入的程序。"},
        {4330, "程序“%s”还没有转换，没有可写入的目标代码。\n请先转换该程序。"},
        {4331, "写入的文件不足（工程文件或程序缺失），没有写入任何内容。"},
        {4332, "无法打开串口“%s”。\n运行中写入通过通信设置中的串口进行，请确认该串口和电缆连接。"},
        {4333, "写入至PLC"},
        {4334, "写入完成后按正常方式更新(&U)"},
        {4335, "全选(&A)"},
        {4336, "正在写入，请稍候……"},
        {4337, "固件更新"},
        {4338, "正在更新固件，请稍候……"},
        {4339, "从PLC读取"},
        {4340, "工程名(&N)："},
        {4341, "保存位置(&F)："},
        {4342, "浏览(&B)..."},
        {4343, "选择保存位置"},
        {4344, "没有设置串口。\n运行中写入通过串口进行，请在通信设置中选择串口。"},
        {57603, "该位置已有同名的工程。\n是否覆盖？"},
        {59507, "写入文件“%s”时出错。"},
        // Breakpoints.
        {kBreakWriteFailed, "无法写入断点。"},
        {kBreakWhileRunning, "%s %s：PLC正在运行，无法更改断点。\n请先停止PLC或切换到调试运行。"},
        {kNotABitDevice, "只能对位软元件设置触发。"},
        // Clearing the controller's devices and data.
        {kControllerRuns, "PLC正在运行，无法清除。\n请先停止PLC。"},
        {kClearQuestion, "是否清除PLC的软元件？"},
        {kDataClearQuestion, "是否清除PLC的数据存储区？"},
        {kDevicesCleared, "软元件已清除。"},
        {kDataCleared, "数据存储区已清除。"},
        {kClearWait, "%s %s：正在清除数据存储区，请稍候……"},
        {kClearRefused, "PLC拒绝了清除请求。"},
        // The firmware, the clock and the remote reset.
        {kFirmwareQuestion, "固件更新将覆盖PLC中的固件，更新期间请勿断开电源和通信电缆。\n是否继续？"},
        {kFirmwareBusy, "PLC正忙，现在无法更新固件。"},
        {kFirmwareRefused, "PLC当前的状态不允许更新固件。"},
        {kClockSet, "PLC的时钟已设置为计算机的时间。"},
        {kClockFailed, "设置PLC的时钟失败。"},
        {kResetQuestion, "是否远程复位PLC？"},
        // The batch monitor.
        {kBatchMonitorTitle, "批量监视"},
        {518, "置位(&S)"},
        {519, "复位(&R)"},
        {520, "设置(&S)"},
        {529, "定时器触点"},
        {530, "计数器触点"},
        {531, "定时器线圈"},
        {532, "计数器线圈"},
        {533, "定时器"},
        {534, "计数器"},
        // Device writes.
        {kr::online::kWriteStarted, "正在写入……"},
        {kr::online::kStringLength, "长度：%d 字节"},
        {kr::online::kTcAreaWord, "定时器/计数器的当前值和设定值不能在此复位，请指定定时器/计数器本身。"},
        {kr::online::kNoOperand, "请输入软元件。"},
        {kr::online::kOutputRun, "输出Y只能逐点强制。"},
        {kr::online::kBeyondDevices, "软元件超出范围。"},
        {kr::online::kValueWritten, "写入完成。"},
        {kr::online::kCannotSetTimer, "定时器和计数器不能置位。"},
        // The online helpers.
        {1019, "%s %s：尚未与PLC建立连接。"},
        {1028, "每个程序窗口最多可打开4个批量监视窗口。"},
        {1214, "PLC中的程序与当前程序不一致。\n请先停止PLC并写入程序。"},
        {1217, "同时监视的程序窗口已达到上限(32个)。"},
        {1224, "当前没有正在监视的程序。"},
        {1407, "是否清空监视列表？"},
        {4105, "工程没有标识，无法开始监视。"},
        // Shared by monitoring, the searches and the lists: it names no single purpose.
        {59402, "该操作数不能用于此处。"},
        {59487, "监视列表已满(最多128项)。"},
        // The monitor status pane.
        {166, "监视状态"},
        {507, "扫描时间：%.3f ms"},
        {508, "错误代码：%u  步：%d"},
        {509, "断点停止  步：%d"},
        {510, "位条件停止  步：%d"},
        {511, "字条件停止  步：%d"},
        {512, "上升沿触发：%s"},
        {513, "下降沿触发：%s"},
        {528, "报警代码：%u  步：%d"},
        {535, "●"},
        // The alarm list.
        {1501, "报警列表"},
        {1420, "删除"},
        {1421, "全部删除"},
        {1470, "跳转到步"},
        {4113, "序号"},
        {4114, "类型"},
        {4115, "代码"},
        {4116, "说明"},
        {4117, "程序"},
        {4118, "步"},
        {4119, "日期"},
        {4120, "时间"},
        {4121, "轻微"},
        {4122, "一般"},
        {4123, "严重"},
    });
    // clang-format on
    return true;
}();

} // namespace
