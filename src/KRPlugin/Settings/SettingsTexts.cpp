/*
 * Supplies the wording of the settings windows, the comment list, the FUNC form and the high-speed
 * I/O window, and gives short ways to fetch or show it. The table is registered as a side effect
 * of initialising a file-local constant, so no function has to be called first. After that an id
 * is looked up under the plug-in's module name, either to return its text or to show it in a box;
 * a text that is already composed goes to the box directly. Markers such as "%d" are not filled
 * here, which is the work of kr::plugin::SettingsText.
 */
#include "SettingsTexts.h"

#include "MessageBox.h"
#include "ModuleInfo.h"
#include "Resources.h"

namespace kr::settings {

namespace {

// The value is of no interest; initialising it runs the registration. Initialisers in other source
// files have no fixed order against this one, so they cannot count on the texts being there. Grid
// headers and port tabs are keyed as a first id plus an offset, and these runs must not meet: the
// link headers take 1551 to 1558 and the mapping headers start at 1559, so a ninth link column
// would need other ids. SettingsText fills markers from left to right, so a reworded text must
// keep their number and order: IDS_FIELD_OUT_OF_RANGE takes the field, the lowest value, then the
// highest.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRPlugin", {
        {IDS_TAB_GENERAL, "基本设置"},
        {IDS_TAB_LINKS, "链接对象"},
        {IDS_TAB_MODBUS, "MODBUS映射"},
        {IDS_TAB_SERIAL_MODBUS, "MODBUS映射"},
        {IDS_MAP_BAD_ENTRY, "映射的软元件、起始地址或点数输入不正确。"},
        {IDS_MAP_OVERLAP, "MODBUS地址范围重叠，请重新设置。"},
        {IDS_LINK_HEAD_FIRST, "No."},
        {IDS_LINK_HEAD_FIRST + 1, "设备类型"},
        {IDS_LINK_HEAD_FIRST + 2, "链接类型"},
        {IDS_LINK_HEAD_FIRST + 3, "协议"},
        {IDS_LINK_HEAD_FIRST + 4, "本机IP地址"},
        {IDS_LINK_HEAD_FIRST + 5, "本机端口"},
        {IDS_LINK_HEAD_FIRST + 6, "对方IP地址"},
        {IDS_LINK_HEAD_FIRST + 7, "对方端口"},
        {IDS_MAP_HEAD_FIRST, "映射"},
        {IDS_MAP_HEAD_FIRST + 1, "项目"},
        {IDS_MAP_HEAD_FIRST + 2, "线圈"},
        {IDS_MAP_HEAD_FIRST + 3, "离散输入"},
        {IDS_MAP_HEAD_FIRST + 4, "输入寄存器"},
        {IDS_MAP_HEAD_FIRST + 5, "保持寄存器"},
        {IDS_LINK_NO_PORT, "MODBUS/TCP DEV 的本机端口不能为空。"},
        {IDS_LINK_PORTS_DIFFER, "所有 MODBUS/TCP DEV 的本机端口必须相同。"},
        {IDS_MAP_ALIGN_PREFIX, "MODBUS映射的软元件设置错误："},
        {IDS_MAP_XY_OCTAL, "X、Y 的编号是8进制数。"},
        {IDS_MAP_XY_ALIGN, "X、Y 的起始编号必须是16的倍数（8进制，如X0、X20）。"},
        {IDS_MAP_BIT_ALIGN, "位软元件的起始编号必须是16的倍数。"},
        {IDS_MAP_NO_NUMBER, "软元件没有编号。"},
        {IDS_DISCARD_EDIT, "放弃当前单元格的修改吗？"},
        {IDS_MAP_ENTRY, "映射%d"},
        {IDS_MAP_ROW_DEVICE, "软元件"},
        {IDS_MAP_ROW_ADDRESS, "起始地址"},
        {IDS_MAP_ROW_COUNT, "点数"},
        {IDS_TAB_PORT_FIRST, "串口1"},
        {IDS_TAB_PORT_FIRST + 1, "串口2"},
        {IDS_TAB_PORT_FIRST + 2, "串口3"},
        {IDS_TAB_PORT_FIRST + 3, "串口4"},
        {IDS_TAB_PORT_FIRST + 4, "串口5"},

        {IDS_ETHERNET_CAPTION, "以太网端口设置"},
        {IDS_SERIAL_CAPTION, "串口端口设置"},
        {IDS_OK, "确定"},
        {IDS_CANCEL, "取消"},
        {IDS_IP_GROUP, "IP地址设置"},
        {IDS_IP_ADDRESS, "IP地址:"},
        {IDS_SUBNET_MASK, "子网掩码:"},
        {IDS_GATEWAY, "默认网关:"},
        {IDS_DATA_CODE, "通信数据代码:"},
        {IDS_DATA_CODE_BINARY, "二进制"},
        {IDS_DATA_CODE_OCTAL, "ASCII（X,Y 8进制）"},
        {IDS_DATA_CODE_HEX, "ASCII（X,Y 16进制）"},
        {IDS_BAD_IP_ADDRESS, "IP地址不正确：不能是网络地址、广播地址、回环地址或组播地址。"},
        {IDS_BAD_SUBNET_MASK, "子网掩码不正确：应为连续的1后接连续的0（如255.255.255.0）。"},
        {IDS_BAD_GATEWAY, "默认网关不正确。"},
        {IDS_GATEWAY_OUTSIDE, "默认网关不在IP地址的子网内，仍要使用吗？"},
        {IDS_LINK_BAD_PORT, "端口号必须是1～65535之间的数字。"},
        {IDS_LINK_BAD_ADDRESS, "对方IP地址不正确（如192.168.1.100）。"},
        {IDS_MAP_INCOMPLETE, "映射的软元件、起始地址和点数必须同时填写。"},
        {IDS_MAP_OUT_OF_RANGE, "MODBUS地址须在0～65535之内，点数至少为1。"},
        {IDS_MAP_NOT_A_DEVICE, "不能映射常数、变址、位数指定或位指定的软元件。"},
        {IDS_SERIAL_PROTOCOL, "通信协议"},
        {IDS_SERIAL_HARDWARE, "硬件类型"},
        {IDS_SERIAL_LINE, "协议设置"},
        {IDS_SERIAL_BAUD, "波特率:"},
        {IDS_SERIAL_DATA_BITS, "数据位:"},
        {IDS_SERIAL_STOP_BITS, "停止位:"},
        {IDS_SERIAL_PARITY, "校验位:"},
        {IDS_PARITY_NONE, "无"},
        {IDS_PARITY_ODD, "奇数"},
        {IDS_PARITY_EVEN, "偶数"},
        {IDS_ROLE_NONE, "不使用"},
        {IDS_ROLE_SLAVE, "MODBUS_RTU从站"},
        {IDS_ROLE_MASTER, "MODBUS_RTU主站"},
        {IDS_ROLE_FREE, "自由协议"},
        {IDS_ROLE_DOWNLOAD, "下载/监控"},
        {IDS_ROLE_DOWNLOAD_PROTOCOL, "下载/监控协议"},
        {IDS_SLAVE_CLASH, "当前串口%d中的 从站 和 串口%d 中的从站设置重复,请从新设置串口协议!"},
        {IDS_MASTER_CLASH, "当前串口%d中的 主站 和 串口%d 中的主站设置重复,请从新设置串口协议!"},
        {IDS_DOWNLOAD_CLASH, "当前串口%d中的 下载/监控 和 串口%d 中的 下载/监控 设置重复,请从新设置串口协议!"},
        {IDS_SLAVE_DATA_BITS, "modbus协议的数据位只能设置 8bit "},
        {IDS_MASTER_DATA_BITS, "modbus协议的数据位只能设置成 8bit "},
        {IDS_START_FORMAT, "起始符格式错误"},
        {IDS_END_FORMAT, "终止符格式错误"},
        {IDS_RANGE, "请输入%d～%d之间的整数。"},
        {IDS_NO_ROLE, "请选择通信协议。"},
        {IDS_NO_LINE_SETTING, "请选择波特率、数据位、停止位和校验位。"},
        {IDS_FIXED_SETTINGS, "固有设置"},
        {IDS_COMM_TIMEOUT, "通讯超时:"},
        {IDS_BROADCAST_TIMEOUT, "广播超时:"},
        {IDS_REQUEST_DELAY, "请求延时:"},
        {IDS_RETRIES, "重试次数:"},
        {IDS_MILLISECONDS, "ms"},
        {IDS_STATION, "本站号:"},
        {IDS_STATION_RANGE, "1~247"},
        {IDS_FRAME_TIMEOUT, "帧超时:"},
        {IDS_START_CHAR, "起始符"},
        {IDS_END_CHAR, "终止符"},
        {IDS_BUFFER_DIGITS, "缓冲位数:"},
        {IDS_DISCARD_SETTINGS, "设置内容将不被保存，确定要关闭吗？"},

        // The comment list.
        {IDS_BAD_DEVICE, "设置数据不正确。"},
        {IDS_DISCARD_CHANGES, "修改数据将会丢失。是否执行此操作？"},
        {IDS_NO_POINTS, "软元件可用点数已被设置为0！"},
        {IDS_PASTE_CUT, "有%s条注释超过64字节，已截短（第一条：%s）。"},
        {IDS_SAVE_FAILED, "注释未能保存（%s）。修改仍保留在列表中。"},

        // The FUNC form.
        {IDS_COMMENT_ONLY, "无法只输入注释。"},
        {IDS_NAME_LETTERS, "输入的名称只限英文数字。"},
        {IDS_REGISTERED, "已结束FUNC注册。"},
        {IDS_SHORT_BLOCK, "FUNC数据不完整，无法进行FUNC注册。"},
        {IDS_FUNC_NAME_REPEATED, "FUNC名称%s重复。"},

        // The high-speed I/O window.
        {IDS_RESTORE_DEFAULTS, "是否将当前页的设置恢复为默认值？"},
        {IDS_INPUT_PAGE, "输入设置"},
        {IDS_OUTPUT_PAGE, "输出设置"},
        {IDS_AXIS_TAB, "轴"},
        {IDS_TERMINAL_CONFLICT, "输入端子X%d被多个轴信号使用。"},
        {IDS_COUNTER_RANGE, "计数器[%d]的最小值大于最大值。"},
        {IDS_DIRECTION_ON_PULSE, "Y%d已设为轴定位输出或PWM输出，不能作为方向端子Y%d使用。"},
        {IDS_DIRECTION_SHARED, "方向端子Y%d与Y%d重复。"},
        {IDS_BASE_ABOVE_MAX, "轴%d的基底速度大于最高速度。"},
        {IDS_NO_MODEL_DATA, "找不到当前机型的高速I/O参数，无法打开高速I/O设置。"},

        // The fields' checks.
        {IDS_FIELD_NOT_INTEGER, "%s：请输入一个整数（%s～%s）。"},
        {IDS_FIELD_OUT_OF_RANGE, "%s：请输入一个介于 %s 和 %s 之间的整数。"},
    });
    // clang-format on
    return true;
}();

} // namespace

// Looks the id up from the plug-in's module and returns the text with its markers still in it:
// IDS_MAP_ENTRY gives "映射%d", and the number is left for the caller to put in.
CString Text(UINT id)
{
    CString text;
    kr::LoadModuleString(kr::ModuleName(), id, text);
    return text;
}

int Message(UINT id, UINT type)
{
    // AfxMessageBox receives only the id and no module, so the guard sets the plug-in's module for
    // the lookup. It has to be a named object: an unnamed temporary would be destroyed at the end
    // of its own statement, before the box is shown.
    kr::CResourceModuleGuard guard(kr::ModuleName());
    return AfxMessageBox(id, type);
}

// Takes wording that is already complete, such as a prefix joined with its reason, so there is no
// id to look up and no module guard is needed. Returns the box's answer as Message does.
int MessageText(const CString& text, UINT type) { return AfxMessageBox(text.GetString(), type); }

} // namespace kr::settings
