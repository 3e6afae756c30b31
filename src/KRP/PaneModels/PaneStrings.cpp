/*
 * Registers the texts and popup menus that the pane trees and the device panes look up by id, all
 * under the name "KRP". The work runs as the initialiser of a namespace-scope constant, so it
 * happens during static initialisation and no function has to be called for it. Initialisation
 * order between source files is not fixed, so another file's static initialiser cannot count on
 * these entries being there. The parameter and program trees also recognise their nodes by
 * comparing node text with these strings, so two entries under the same parent must not share a
 * text.
 */
#include "Menu.h"
#include "PaneResource.h"
#include "Resources.h"

namespace {

// Texts and menus of the program, parameter and instruction panes.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {IDS_PROG_ROOT_INIT, "初始化程序"},
        {IDS_PROG_ROOT_SCAN, "扫描程序"},
        {IDS_PROG_ROOT_CYCLE, "定周期程序"},
        {IDS_PROG_ROOT_EVENT, "事件程序"},
        {IDS_PROG_ROOT_OTHER, "其他程序"},
        {IDS_PROG_VARI_NODE, "程序变量"},
        {IDS_PROG_VARI_NODE_OPEN, "请双击程序名称打开程序。"},
        {IDS_PARA_ROOT, "工程参数"},
        {IDS_PARA_PROJECT, "工程信息"},
        {IDS_PARA_PLC, "PLC参数"},
        {IDS_PARA_INTERRUPT_GROUP, "中断"},
        {IDS_PARA_PLC_PARAMETER, "系统参数"},
        {IDS_PARA_FUNC_REGISTRATION, "FUNC注册"},
        {IDS_PARA_COMM, "通信与模块"},
        {IDS_PARA_PLC_MEMORY, "存储器"},
        {IDS_PARA_ETHERNET, "以太网"},
        {IDS_PARA_SERIAL, "串口"},
        {IDS_PARA_IO_MODULE, "I/O模块"},
        {IDS_PARA_COMM_4, "CAN总线"},
        {IDS_PARA_COMM_5, "扩展模块"},
        {IDS_PARA_COMM_6, "远程I/O"},
        {IDS_PARA_VARI_LIST, "变量表"},
        {IDS_PARA_MEMORY_LIST, "软元件存储器"},
        {IDS_PARA_INITVAL_LIST, "软元件初始值"},
        {IDS_PARA_NO_FREE_MEMORY, "软元件存储器最多只能设置%d个。"},
        {IDS_PARA_MEMORY_NAME, "存储器%d"},
        {IDS_PARA_DELETE_QUESTION, "是否删除所选项目？"},
        {IDS_PARA_INITVAL_NAME, "初始值%d"},
        {IDS_PARA_NO_FREE_INITVAL, "软元件初始值最多只能设置%d个。"},
        {IDS_PARA_DEVICE_GROUP, "软元件"},
        {IDS_PARA_INTERRUPT, "中断设置"},
        {IDS_PARA_CAN_GROUP, "CAN网络"},
        {IDS_PARA_CAN_AXES_GROUP, "轴"},
        {IDS_PARA_CAN_GROUPS_GROUP, "轴组"},
        {IDS_PARA_CAN_AXES, "轴列表"},
        {IDS_PARA_CAN_AXIS_GROUPS, "轴组列表"},
        {IDS_PARA_CAN_CIRCULAR, "圆弧插补"},
        {IDS_PARA_CAN_LINEAR, "直线插补"},
        {IDS_PARA_MOTION, "运动控制"},
        {IDS_PARA_CAN_INTERPOLATION, "插补"},
        {IDS_PARA_RANGE_UNKNOWN, "找不到该名称的设置。"},
        {IDS_PARA_SERIAL_1, "串口1"},
        {IDS_PARA_SERIAL_1 + 1, "串口2"},
        {IDS_PARA_SERIAL_1 + 2, "串口3"},
        {IDS_PARA_SERIAL_1 + 3, "串口4"},
        {IDS_PARA_SERIAL_1 + 4, "串口5"},
        {IDS_PALETTE_BASIC, "基本指令"},
        {IDS_PALETTE_APPLIED, "应用指令"},
        {IDS_PALETTE_FUNCTION_BLOCKS, "功能块"},
        {IDS_VARIABLE_FILE_FAILED, "无法建立变量表文件“%s”。"},
        // The device use and cross reference panes.
        {IDS_DEVICE_USE_WND, "软元件使用列表"},
        {IDS_DEVICE_CROSS_WND, "交叉参照"},
        {IDS_DEVICE_USE_HELP, "软元件使用列表：输入起始软元件后按回车，列出该类软元件的每个编号在已打开的程序中的使用次数和注释。"},
        {IDS_DEVICE_CROSS_HELP, "交叉参照：输入软元件后按回车，列出已打开的程序中使用该软元件的每个位置；双击一行跳转到该位置。"},
        {IDS_DEVICE_USE_LABEL, "起始软元件："},
        {IDS_DEVICE_CROSS_LABEL, "软元件："},
        {IDS_DEVICE_COL_NAME, "软元件名"},
        {IDS_DEVICE_COL_USES, "使用次数"},
        {IDS_DEVICE_COL_PARAMS, "参数次数"},
        {IDS_DEVICE_COL_COMMENT, "注释"},
        {IDS_DEVICE_COL_SYMBOL, "梯形图符号"},
        {IDS_DEVICE_COL_INSTRUCTION, "命令"},
        {IDS_DEVICE_COL_STEP, "步号"},
        {IDS_DEVICE_COL_PROGRAM, "程序名"},
        {IDS_DEVICE_NO_DEVICE, "请输入软元件。"},
        {IDS_DEVICE_NOT_IN_MODEL, "该机型没有此软元件。"},
    });
    // clang-format on
    using kr::kMenuPopup;
    // Each entry gives a depth, an id or the popup flag, and a text. A depth 0 entry opens a
    // popup, and the depth 1 entries after it are its commands. This menu has one popup, offered
    // on the root nodes of the program tree.
    kr::RegisterMenu("KRP", IDR_PROG_ROOT_MENU,
                     {{0, kMenuPopup, "_"}, {1, ID_PROG_NEW, "新建程序..."}, {1, ID_PROG_LIST, "程序列表..."}});
    // CProgramViewTree handles the ids from ID_PROG_SORT_FIRST to ID_PROG_SORT_LAST as one range,
    // so a further sort command needs an id inside it to be handled and to get its check mark.
    kr::RegisterMenu("KRP", IDR_PROG_SORT_MENU,
                     {{0, kMenuPopup, "_"},
                      {1, ID_PROG_SORT_FIRST, "按类型排序"},
                      {1, ID_PROG_SORT_FIRST + 1, "按名称排序"},
                      {1, ID_PROG_SORT_FIRST + 2, "按访问权限排序"},
                      {1, ID_PROG_SORT_LAST, "按类型分组"}});
    // The order of the two popups matters: CParameterViewTree::OnContextMenu returns sub-menu 0
    // for the list node and 1 for a table under it.
    kr::RegisterMenu("KRP", IDR_PARA_VARI_MENU,
                     {{0, kMenuPopup, "_"},
                      {1, ID_PARA_VARI_NEW, "新建变量表"},
                      {0, kMenuPopup, "_"},
                      {1, ID_PARA_VARI_DELETE, "删除变量表"}});
    // As above, popup 0 belongs to the list node and popup 1 to a memory range under it.
    kr::RegisterMenu("KRP", IDR_PARA_MEMORY_MENU,
                     {{0, kMenuPopup, "_"},
                      {1, ID_PARA_MEMORY_NEW, "新建存储器"},
                      {0, kMenuPopup, "_"},
                      {1, ID_PARA_MEMORY_NEW, "新建存储器"},
                      {1, ID_PARA_MEMORY_DELETE, "删除"},
                      {1, ID_PARA_MEMORY_OTHER, "重命名"}});
    // Popup 0 is again for the list node and popup 1 for the initial-value set.
    kr::RegisterMenu("KRP", IDR_PARA_INITVAL_MENU,
                     {{0, kMenuPopup, "_"},
                      {1, ID_PARA_INITVAL_NEW, "新建初始值"},
                      {0, kMenuPopup, "_"},
                      {1, ID_PARA_INITVAL_NEW, "新建初始值"},
                      {1, ID_PARA_INITVAL_DELETE, "删除"},
                      {1, ID_PARA_INITVAL_OTHER, "重命名"}});
    // The lambda returns a value only so that its call can initialise g_registered.
    return true;
}();

} // namespace
