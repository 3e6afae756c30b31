#include "KRP/View/MonitorResource.h"
#include "LadderView.h"
#include "Resources.h"

namespace {

// Texts of the views, the one table of this folder: the ladder view's (the
// settings sub-key of the conversion options, its messages and its lines in
// the output pane), the variable table's and the monitor grid's.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {CKRMXMainView::kOptionsSubKey, "DefaultProgram"},
        {CKRMXMainView::kNoPrinterMessage, "无法打印：打印机不可用，或无法写入输出文件。"},
        {CKRMXMainView::kMonitorStartedLine, "：开始监视"},
        {CKRMXMainView::kMonitorStoppedLine, "：停止监视"},
        {CKRMXMainView::kModelConvertedLine, "PLC机型已由%s转换为%s，程序已重新转换。"},
        {CKRMXMainView::kDeviceCommentModeCommand, "双击梯形图输入软元件注释\n软元件注释模式"},
        {CKRMXMainView::kNoteModeCommand, "双击梯形图输入线圈注释\n线圈注释模式"},
        {CKRMXMainView::kStatementCommentModeCommand, "双击梯形图输入行间注释\n行间注释模式"},
        // The variable table.
        {IDS_VARI_COL_DEVICE, "软元件"},
        {IDS_VARI_COL_CLASS, "类别"},
        {IDS_VARI_COL_NAME, "变量名"},
        {IDS_VARI_COL_TYPE, "数据类型"},
        {IDS_VARI_COL_CONST, "常数值"},
        {IDS_VARI_COL_COMMENT, "注释"},
        {IDS_VARI_NAME_IS_DEVICE, "“%s”是软元件名，不能用作变量名。"},
        {IDS_VARI_NAME_DUPLICATE, "变量名“%s”已在变量表“%s”中使用。"},
        {IDS_VARI_NAME_BLANK, "变量名中不能有空格。"},
        {IDS_VARI_NAME_DIGIT, "变量名“%s”不能以数字开头。"},
        {IDS_VARI_NAME_LONG, "变量名“%s”太长：最多31个字节。"},
        {IDS_VARI_DEVICE_BAD, "软元件“%s”不能分配给变量。"},
        {IDS_VARI_DEVICE_TYPE, "软元件“%s”与数据类型“%s”不符。"},
        {IDS_VARI_ROW_INCOMPLETE, "变量表“%s”第%s行缺少%s，该行不会保存（共%s行不能保存）。\n是否仍然保存？"},
        {IDS_VARI_ROW_BAD_CLASS, "变量表“%s”第%s行的类别“%s”不可选，该行不会保存（共%s行不能保存）。\n是否仍然保存？"},
        {IDS_VARI_CLASS_BAD, "第%s行“%s”：“%s”不是可选的类别，请从列表中选择。"},
        // The monitor grid. The one source of the format and type texts: the editor
        // object's message texts of these ids reach this table through the resource
        // chain. Upper-casing must leave every one of them unchanged, because the
        // grid upper-cases what it stores.
        {IDS_MONITOR_VALUE_REFUSED, "输入的值与数据类型或显示格式不符。"},
        {IDS_MONITOR_FORMAT_BIN, "二进制"},
        {IDS_MONITOR_FORMAT_DEC, "十进制"},
        {IDS_MONITOR_FORMAT_HEX, "十六进制"},
        {IDS_MONITOR_TYPE_BIT, "位"},
        {IDS_MONITOR_TYPE_S16, "有符号16位"},
        {IDS_MONITOR_TYPE_S32, "有符号32位"},
        {IDS_MONITOR_TYPE_U16, "无符号16位"},
        {IDS_MONITOR_TYPE_U32, "无符号32位"},
        {IDS_MONITOR_TYPE_FLOAT, "32位浮点数"},
        {IDS_MONITOR_TYPE_CHARS, "双字符"},
        {IDS_MONITOR_TYPE_TIME, "时间"},
        // Shared with the device panes, which refuse devices under the same id.
        {IDS_MONITOR_SET_VALUE, "该软元件不能用于此处。"},
        {IDS_MONITOR_COL_NAME, "名称"},
        {IDS_MONITOR_COL_VALUE, "当前值"},
        {IDS_MONITOR_COL_FORMAT, "显示格式"},
        {IDS_MONITOR_COL_TYPE, "数据类型"},
        {IDS_MONITOR_COL_COMMENT, "注释"},
        // The note of a value typed into the grid that a lost link left unwritten.
        {IDS_MONITOR_VALUE_NOT_WRITTEN, "%s：输入的值“%s”未写入PLC。"},
    });
    // clang-format on
    return true;
}();

} // namespace
