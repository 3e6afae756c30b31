#include "LadderView.h"
#include "Resources.h"

namespace {

// Texts of the ladder view: the settings sub-key of the conversion
// options, its messages and its lines in the output pane.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {CKRMXMainView::kOptionsSubKey, "DefaultProgram"},
        {CKRMXMainView::kNoPrinterMessage, "没有可用的打印机。\n请先安装并设置默认打印机。"},
        {CKRMXMainView::kMonitorStartedLine, "：开始监视"},
        {CKRMXMainView::kMonitorStoppedLine, "：停止监视"},
        {CKRMXMainView::kModelConvertedLine, "PLC机型已由%s转换为%s，程序已重新转换。"},
    });
    // clang-format on
    return true;
}();

} // namespace
