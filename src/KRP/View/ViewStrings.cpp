#include "LadderView.h"
#include "Resources.h"

namespace {

// Texts of the ladder view: the settings sub-key of the conversion
// options, its messages and its lines in the output pane.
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
    });
    // clang-format on
    return true;
}();

} // namespace
