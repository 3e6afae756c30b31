#include "KRP/View/MonitorResource.h"
#include "Resources.h"

namespace {

// The one source of the format and type texts: the editor object's message
// texts of these ids reach this table through the resource chain. Upper-casing
// must leave every one of them unchanged, because the grid upper-cases what it stores.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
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
    });
    // clang-format on
    return true;
}();

} // namespace
