// Texts of the model's commands: their prompts and the flash write's
// messages; the one table of this folder, so that no id is given two texts.
#include "CommandTextIds.h"
#include "Resources.h"

namespace {

const bool g_registered = [] {
    using namespace kr::commands;

    // clang-format off
    kr::RegisterStringTable("KRPlugin", {
        {ID_COMMENT_LIST, "编辑OM注释列表 \n编辑OM注释列表"},
        {ID_OPTIONS, "打开选项设置对话框\n选项设置"},
        {ID_FUNC_REGISTER, "将FUNC函数名注册到梯形图程序上 \nFUNC登录"},
        {ID_COMM_SETTINGS, "设置通信参数 \n通信设置"},
        {ID_SCAN_TIME, "打开参数设置对话框\n参数设置"},
        {ID_DEVICE_RANGES, "软元件分配对话框\n分配设定"},
        {ID_FLASH_WRITE, "RAM上的程序写入闪存ROM\n闪存写入"},
        {IDS_FLASH_QUESTION, "要写入闪存吗？\n可能会花费数秒～数十秒进行闪存的写入。"},
        {IDS_NO_COMMUNICATION, "无法与设备通讯。"},
        {IDS_FLASH_WRITTEN, "闪存写入完成。"},
        {IDS_FLASH_PORT_NOT_OPENED, "无法打开串口“%s”。\n闪存写入通过通信设置中的串口进行，请确认该串口和电缆连接。"},
        {IDS_FLASH_NO_PORT, "没有设置串口。\n闪存写入通过串口进行，请在通信设置中选择串口。"},
    });
    // clang-format on
    return true;
}();

} // namespace
