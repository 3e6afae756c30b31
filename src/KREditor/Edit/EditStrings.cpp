// Texts of the messages the editing operations return for their callers to show.
#include "KREditor/Binding/EditorStrings.h"
#include "Resources.h"

namespace {

const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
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
    });
    // clang-format on
    return true;
}();

} // namespace
