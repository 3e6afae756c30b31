// Texts of the command dispatcher, of the label and inline comment entry and
// of the online commands: the one table of this folder.
#include "KREditor/Binding/EditorStrings.h"
#include "Resources.h"

namespace {

const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
        {1027, "注释的每一行不能超过64个字节。"},
        {1109, "不能在左母线处删除竖线。"},
        {59431, "注释区域：2行"},
        {59432, "注释区域：1.5行"},
        // Our own id: the one this text was first given belongs to the
        // replace dialogs.
        {59549, "密码不正确。"},
        {59494, "带注释的梯形图块已达到上限，无法再添加注释。"},
        {59499, "注释不能超过%d行。"},
        // The online commands.
        {1223, "正在监视，无法写入程序。\n请先停止监视。"},
        {1600, "是否要删除程序密码？"},
        {1682, "该命令不可用。"},
        {4083, "是否更新本软件？\n更改过的程序将先保存，然后软件关闭并启动更新程序。"},
        {4094, "无法启动更新程序“%s”：%s\n软件将继续运行。"},
        {4084, "PLC正忙，现在无法写入程序。"},
        {4085, "PLC当前的状态不允许写入程序。"},
        {4203, "以太网Modbus映射中有无法识别的软元件。"},
        {4204, "串口Modbus映射中有无法识别的软元件。"},
        {4205, "以太网Modbus映射的范围超出了软元件的最大编号。"},
        {4206, "串口Modbus映射的范围超出了软元件的最大编号。"},
    });
    // clang-format on
    return true;
}();

} // namespace
