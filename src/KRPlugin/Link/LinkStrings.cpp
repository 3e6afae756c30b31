// Texts of the link: the messages of the transfers, the firmware update and
// the communication settings' test; the one table of this folder, so that no
// id is given two texts.
#include "LinkTextIds.h"
#include "Resources.h"

namespace {

const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRPlugin", {
        {IDS_DEBUG_BAD_FORM, "设置数据不正确。"},
        {IDS_DEBUG_OUT_OF_RANGE, "OM NO.不在范围之内。"},
        {IDS_FPGA_OPEN_FAILED, "FPGA固件文件打开失败"},
        {IDS_FPGA_NOT_AN_IMAGE, "FPGA固件文件无效，升级已停止。"},
        {IDS_COMM_FAILED, "通讯失败，请查看端口号/通讯连接线/电源状态。"},
        {IDS_COMM_PASSED, "通讯成功。"},
        {IDS_COMM_FAILED_NETWORK, "通讯失败，请查看IP地址/网络连接/电源状态。"},
        {IDS_RUNTIME_OPEN_FAILED, "RUNTIME固件文件打开失败"},
        {IDS_SERVER_FAILED, "连接服务器失败:%s，请联系客服！"},
        {IDS_USE_LOCAL_FIRMWARE, "将使用本地固件进行升级！"},
        {IDS_RUNTIME_SEND_FAILED, "RUNTIME固件文件传送失败，请查看"},
        {IDS_FPGA_SEND_FAILED, "FPGA固件文件传送失败，请查看"},
        {IDS_FPGA_UPGRADE_FAILED, "FPGA固件更新失败"},
        {IDS_RUNTIME_UPGRADE_FAILED, "RUMTIME固件更新失败"},
        {IDS_FILE_FAILED, "[%s] 数据下载失败。"},
        {IDS_COUNT_FAILED, "文件个数读取失败[%d]"},
        {IDS_RENAME_FAILED, "文件重命名失败[%d]"},
        {IDS_UPDATE_FAILED, "下载信息更新失败[%d]"},
        {IDS_NAME_REPEATED, "文件名(程序号)有重复 [%s] 。"},
        {IDS_OLD_CONTROLLER, "旧版本PLC不支持系统软元件的掉电保持功能，\n将使用高速I/O的配置信息初始化PLC。"},
        {IDS_MODEL_MISMATCH, "固件升级失败，机型不匹配。"},
        {IDS_FUNC_TOO_LARGE, "超出FUNC程序容量。"},
    });
    // clang-format on
    return true;
}();

} // namespace
