// Texts of the plug-in's dialogs; the one table of this folder, so that no id
// is given two texts.
#include "DialogTextIds.h"
#include "Resources.h"

namespace {

const bool g_registered = [] {
    using namespace kr::dialogs;

    // clang-format off
    kr::RegisterStringTable("KRPlugin", {
        {IDS_CLEAR_ALL_QUESTION, "是否全部清空？"},
        {IDS_NO_DATA, "不存在数据。"},
        {IDS_RUNNING, "设备正在运行，无法写入。"},
        {kr::dialogs::IDS_NO_COMMUNICATION, "无法与设备通讯。"},
        {IDS_DONE, "已完成。"},
        {IDS_DEBUG_CAPTION, "调试条件设置"},
        {IDS_STOP_CONDITION, "执行停止条件"},
        {IDS_BIT_TRIGGER, "位(软元件)触发器(&B)"},
        {IDS_DEVICE_NAME, "软元件名"},
        {IDS_CONDITION, "条件"},
        {IDS_OFF_TO_ON, "OFF切换到ON"},
        {IDS_ON_TO_OFF, "ON切换到OFF"},
        {IDS_TOGGLE, "ON/OFF反转"},
        {IDS_WORD_TRIGGER, "字(软元件)触发器(&W)"},
        {IDS_COMPARE_VALUE, "比较值"},
        {IDS_STOP_AT_STEPS, "在指定的回路起始处停止(&S)"},
        {IDS_STEP_LIST, "停止步号列表"},
        {IDS_STEP_COUNT, "设置数="},
        {IDS_DELETE, "删除"},
        {IDS_ENTER, "注册条件(&R)"},
        {IDS_CLOSE, "关闭"},
        {IDS_CLEAR_ALL, "全部清空(&A)"},
        {IDS_NO_SUCH_DEVICE, "找不到串口设备“%s”。"},
    });
    // clang-format on
    return true;
}();

} // namespace
