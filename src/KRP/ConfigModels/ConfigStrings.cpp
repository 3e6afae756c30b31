/*
 * Supplies the Chinese texts of the configuration dialogs and hands them out by id. Four
 * namespace-scope constants are initialised by lambdas that run once while the program's static
 * objects are set up, and each lambda registers one group of id and text pairs under the module
 * name "KRP". The value of such a constant says nothing; initialising it is what fills the table.
 * ConfigText reads from the same module later, so registration and lookup are tied together only
 * by that name and by the ids of ConfigResource.h. A new text needs both an id there and an entry
 * in one of the groups.
 */
#include "ConfigResource.h"
#include "Resources.h"

// Looks the text up again on each call and keeps no copy here. The result is returned by value, so
// the caller may change it or keep it without touching the table. Call it once static
// initialisation is over: C++ sets no order between the static objects of different source files,
// so a global elsewhere that asks for a text in its own initialiser may run before the tables
// below are registered. The dialog models ask for their headings when a window is laid out, long
// after that point.
CString ConfigText(UINT id)
{
    // The text starts empty and is filled through the reference passed to the loader. Whatever the
    // loader reports is not examined here, so the caller receives the string as the loader left it
    // and gets no separate sign that an id was unknown. An id used for a heading or a message
    // should therefore be checked against the groups below when it is added, since a forgotten
    // entry does not stop the build: the id alone is enough for the compiler.
    CString text;
    // The module name has to be spelled exactly as in the RegisterStringTable calls below. For
    // example, IDS_INITVAL_COL_FIRST gives "起始软元件", the heading over the first device of a range.
    // Keeping this function in the same source file as the tables also matters for linking: the
    // constants below have internal linkage, so no other file can refer to them, and a linker that
    // takes this object from a static library does so only because something calls ConfigText.
    // Moved elsewhere, the function could leave the tables out of the program.
    kr::LoadModuleString("KRP", id, text);
    // Placeholders come back unfilled, and the caller formats them. The number, order and type of
    // the arguments must follow the text: IDS_INITVAL_BAD_RANGE takes one int for its %d, so row 7
    // reads "第7行：…", IDS_OPTIONS_ROWS_RANGE takes two ints, the lower limit first, IDS_CAN_RANGE
    // takes two unsigned values, and IDS_CAN_REFUSED takes two strings. The compiler cannot
    // compare a text from the table with the arguments, so rewording an entry means looking at the
    // code that formats it as well.
    return text;
}

namespace {

// Texts of the new project, program list, task and program password dialogs.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {IDS_NEWPROJ_BAD_NAME, "名称中含有不能使用的字符。"},
        {IDS_NEWPROJ_NO_NAME, "请输入工程名称。"},
        {IDS_NEWPROJ_NO_FOLDER, "请选择工程文件夹。"},
        {IDS_NEWPROJ_BAD_FOLDER, "无法创建工程文件夹：该位置不是文件夹，或没有写入权限。"},
        {IDS_NEWPROJ_OVERWRITE, "同名的工程文件已存在。\n是否用新工程替换它？"},
        {IDS_NEWPROJ_CREATED, " 工程已建立。"},
        {IDS_NEWPROJ_MONITORING, "正在监视中，不能新建工程。"},
        {IDS_NEWPROJ_TITLE, "新建工程"},
        {IDS_NEWPROJ_NAME, "工程名称："},
        {IDS_NEWPROJ_MODEL, "PLC机型："},
        {IDS_NEWPROJ_FOLDER, "工程文件夹："},
        {IDS_NEWPROJ_BROWSE, "浏览..."},
        {IDS_NEWPROJ_CREATE, "建立"},
        {IDS_PROGLIST_POSITION, "序号"},
        {IDS_PROGLIST_NUMBER, "编号"},
        {IDS_PROGLIST_NAME, "程序名称"},
        {IDS_PROGLIST_TYPE, "类型"},
        {IDS_PROGLIST_NEW_MONITORING, "正在监视中，不能新建程序。"},
        {IDS_PROGLIST_DELETE_MONITORING, "正在监视中，不能删除程序。"},
        {IDS_PROGLIST_CHANGE_MONITORING, "正在监视中，不能修改程序。"},
        {IDS_PROGLIST_TOO_MANY_CYCLE, "定周期程序最多只能有4个。"},
        {IDS_PROGLIST_PROGRAM_CREATED, " 程序已建立。"},
        {IDS_PROGLIST_PROTECTED, "该程序设有密码，请先输入密码后再修改。"},
        {IDS_PROGLIST_TITLE, "程序列表"},
        {IDS_PROGLIST_EMPTY_HINT, "工程中还没有程序。请单击“新建”添加第一个程序，然后单击“确定”。"},
        {IDS_PROGLIST_FILES_FAILED, "程序文件“%s”未能更改。"},
        {IDS_TASK_TYPE_INIT, "初始化"},
        {IDS_TASK_TYPE_SCAN, "扫描"},
        {IDS_TASK_TYPE_CYCLE, "定周期"},
        {IDS_TASK_TYPE_EVENT, "事件"},
        {IDS_TASK_TYPE_OTHER, "其他"},
        {IDS_TASK_MODIFY_TITLE, "修改程序"},
        {IDS_TASK_NO_NAME, "请输入程序名称。"},
        {IDS_TASK_TOO_MANY_CYCLE, "定周期程序最多只能有4个。"},
        {IDS_TASK_CLASH_IN_LIST, "程序名称或编号与列表中的其他程序重复。"},
        {IDS_TASK_CLASH, "程序名称或编号与其他程序重复。"},
        {IDS_TASK_NEW_TITLE, "新建程序"},
        {IDS_TASK_BAD_NUMBER, "程序编号必须是整数。"},
        {IDS_TASK_TYPE_MISSING, "请选择程序类型。"},
        {IDS_TASK_INTERRUPT_USED, "该中断号已被其他程序使用。"},
        {IDS_TASK_BAD_BIT_NAME, "事件位名称不正确。\n请输入本机型中存在的M、X或Y软元件（X、Y的编号为八进制）。"},
        {IDS_TASK_NOT_INTEGER, "请输入一个整数。"},
        {IDS_TASK_RANGE, "请输入一个介于%d和%d之间的整数。"},
        {IDS_TASK_BIT_NAME_LONG, "事件位名称最多只能输入%d个字符。"},
        {IDS_TASK_NO_INTERRUPT, "请选择中断号。"},
        {IDS_TASK_NO_MODE, "请选择执行方式。"},
        {IDS_TASK_NO_EVENT_KIND, "请选择事件类型。"},
        {IDS_TASK_NAME_LABEL, "程序名称："},
        {IDS_TASK_NUMBER_LABEL, "程序编号："},
        {IDS_TASK_TYPE_LABEL, "程序类型："},
        {IDS_TASK_PRE_DELAY, "执行前延时："},
        {IDS_TASK_AFT_DELAY, "执行后延时："},
        {IDS_TASK_INIT_GROUP, "初始化程序设置"},
        {IDS_TASK_SCAN_GROUP, "扫描程序设置"},
        {IDS_TASK_CNT_GROUP, "定周期程序设置"},
        {IDS_TASK_CNT_MODE_INTERRUPT, "周期到达时中断执行"},
        {IDS_TASK_CNT_MODE_SCAN, "周期到达后在扫描结束时执行"},
        {IDS_TASK_CNT_CYCLE, "周期时间 (1-60000 ms)："},
        {IDS_TASK_INTERRUPT_LABEL, "中断号："},
        {IDS_TASK_EVT_GROUP, "事件程序设置"},
        {IDS_TASK_EVT_INPUT, "输入中断"},
        {IDS_TASK_EVT_BIT, "位软元件触发"},
        {IDS_TASK_EVT_CYCLE, "定时中断"},
        {IDS_TASK_EVT_INTERRUPT, "其他中断"},
        {IDS_TASK_OTHER_PAGE, "该类型的程序没有其他设置。"},
        {IDS_TASK_EVT_CYCLE_UNIT, "(0-65535 ms)"},
        {IDS_PASSWORD_WRONG, "密码错误。"},
        {IDS_PASSWORD_TITLE, "输入程序密码"},
        {IDS_SETTINGS_CANCEL_QUESTION, "设置内容将不被保存，确定要关闭吗？"},
        {IDS_INTERRUPT_TITLE, "中断设置"},
        {IDS_INTERRUPT_MULTIPLE, "允许多重中断"},
        {IDS_INTERRUPT_COL_NUMBER, "No."},
        {IDS_INTERRUPT_COL_NAME, "中断"},
        {IDS_INTERRUPT_COL_PRIORITY, "优先级"},
        {IDS_FUNC_TITLE, "FUNC登录"},
        {IDS_FUNC_LIB_FILTER, "函数库文件 (*.lib);;所有文件 (*)"},
        {IDS_FUNC_COL_NUMBER, "No."},
        {IDS_FUNC_COL_NAME, "函数名"},
        {IDS_FUNC_COL_COMMENT, "注释"},
        {IDS_FUNC_LIB_PATH, "函数库路径："},
        {IDS_FUNC_LIB_BROWSE, "浏览..."},
        {IDS_FUNC_COMMENT_WITHOUT_NAME, "请输入函数名。"},
        {IDS_FUNC_BAD_NAME, "函数名只能使用15个以内的英文字母、数字和“_”。"},
        {IDS_FUNC_DUPLICATE_NAME, "函数名重复。"},
        {IDS_FUNC_RENAMED, "函数名已更改，调用该函数的程序需要重新转换。\n是否继续？"},
        {IDS_FUNC_LIB_MISSING, "函数库路径不存在。\n是否仍然保存？"},
    });
    // clang-format on
    return true;
}();

// Texts of the device memory and initial values windows.
const bool g_devicesRegistered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {IDS_DEVMEM_CORNER, "软元件"},
        {IDS_INITVAL_COL_COUNT, "点数"},
        {IDS_INITVAL_COL_FIRST, "起始软元件"},
        {IDS_INITVAL_COL_LAST, "结束软元件"},
        {IDS_INITVAL_COL_COMMENT, "注释"},
        {IDS_INITVAL_BAD_RANGE, "第%d行：软元件初始值范围输入不正确。"},
        {IDS_DEVICE_BAD, "软元件输入不正确。"},
        {IDS_DEVMEM_TITLE, "软元件存储器"},
        {IDS_DEVMEM_NAME, "存储器名称："},
        {IDS_DEVMEM_JUMP_LABEL, "软元件："},
        {IDS_DEVMEM_JUMP, "跳转"},
        {IDS_DEVICE_BIT, "bit型暂不支持!"},
        {IDS_DEVICE_32BIT, "32位软元件类型暂不支持!"},
        {IDS_DEVMEM_DAMAGED, "数据损坏"},
        {IDS_DEVMEM_BAD_VALUE, "输入值不正确\n%s的可设定范围：-32768～32767。"},
        {IDS_INITVAL_TITLE, "软元件初始值"},
        {IDS_INITVAL_SET, "初始值名称："},
        {IDS_INITVAL_APPLIED, "已设置的初始值："},
        {IDS_INITVAL_MEMORY, "存储器："},
        {IDS_INITVAL_APPLY, "设置"},
        {IDS_INITVAL_RESET, "解除"},
        {IDS_INITVAL_NOT_SET, "未设置"},
        {IDS_DEVICE_DWORD, "Dword型暂不支持!"},
        {IDS_INITVAL_TOO_MANY, "范围设置错误。\n一个范围最多只可设置8000点。"},
        {IDS_INITVAL_OVERLAP, "范围设置错误。\n软元件初始值范围设置重复。"},
        {IDS_INITVAL_NO_MEMORY, "没有指定存储器！"},
        {IDS_INITVAL_MEMORY_NOT_FOUND, "没有找到指定存储器的数据！"},
        {IDS_INITVAL_UPDATE_QUESTION, "确定更新初始值数据？"},
        {IDS_INITVAL_WRITTEN, "生成初始值文件成功！"},
        {IDS_INITVAL_NO_MEMORY_CHOSEN, "没有选择存储器！"},
        {IDS_INITVAL_NO_RANGE, "未设置软元件初始值范围！"},
        {IDS_INITVAL_FILE_FAILED, "保存文件失败！"},
        {IDS_INITVAL_CLOSE_QUESTION, "变更的内容还没有设置到初始值数据中，\n确定关闭窗口吗？"},
    });
    // clang-format on
    return true;
}();

// Texts of the editor options window.
const bool g_optionsRegistered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {IDS_OPTIONS_NOT_INTEGER, "请输入一个整数。"},
        {IDS_OPTIONS_FONT_SIZE_RANGE, "字号必须是%d到%d之间的整数。"},
        {IDS_OPTIONS_ROWS_RANGE, "行数必须是%d到%d之间的整数。"},
        {IDS_OPTIONS_TITLE, "选项"},
        {IDS_OPTIONS_TAB_GENERAL, "常规"},
        {IDS_OPTIONS_TAB_VIEW, "显示"},
        {IDS_OPTIONS_TAB_VARIABLES, "变量表"},
        {IDS_OPTIONS_NO_BLOCK_QUESTION, "复制、删除、粘贴梯形图块时不询问"},
        {IDS_OPTIONS_NO_ENTRY_DIALOG, "从指令面板选择的指令直接放置，不打开指令输入窗口"},
        {IDS_OPTIONS_COLUMN_WIDTH, "单元格宽度："},
        {IDS_OPTIONS_LINE_HEIGHT, "行高："},
        {IDS_OPTIONS_FONT_NAME, "字体："},
        {IDS_OPTIONS_FONT_SIZE, "字号："},
        {IDS_OPTIONS_DEFAULTS, "默认值"},
        {IDS_OPTIONS_ROWS, "变量表行数 (1-2048)："},
        {IDS_OPTIONS_APPLY, "应用"},
    });
    // clang-format on
    return true;
}();

// Texts of the CAN network list and of the axis and axis group windows.
const bool g_canRegistered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {IDS_CAN_COL_NO, "编号"},
        {IDS_CAN_COL_CIRC_MODE, "圆弧方式"},
        {IDS_CAN_COL_GROUP, "轴组"},
        {IDS_CAN_COL_VELOCITY, "速度"},
        {IDS_CAN_COL_ACC, "加速时间"},
        {IDS_CAN_COL_DEC, "减速时间"},
        {IDS_CAN_COL_JERK, "加加速时间"},
        {IDS_CAN_COL_POS_X, "目标位置X"},
        {IDS_CAN_COL_POS_Y, "目标位置Y"},
        {IDS_CAN_COL_CENTRE_X, "圆心X"},
        {IDS_CAN_COL_CENTRE_Y, "圆心Y"},
        {IDS_CAN_COL_MIDDLE_X, "中间点X"},
        {IDS_CAN_COL_MIDDLE_Y, "中间点Y"},
        {IDS_CAN_COL_ANGLE, "角度"},
        {IDS_CAN_COL_RADIUS, "半径"},
        {IDS_CAN_COL_ARC, "圆弧选择"},
        {IDS_CAN_COL_COMPLETE, "完成标志"},
        {IDS_CAN_COL_BUSY, "忙标志"},
        {IDS_CAN_COL_ERROR, "错误代码"},
        {IDS_CAN_REASON_EMPTY, "不能为空。"},
        {IDS_CAN_REFUSED, "%s输入错误：%s"},
        {IDS_CAN_INPUT_FIELD, "DOG/限位"},
        {IDS_CAN_REASON_INPUT, "请输入X10～X317的输入编号（八进制数字0～7，不带X）。"},
        {IDS_CAN_REASON_SAME_INPUT, "DOG、正限位和负限位不能使用同一个输入。"},
        {IDS_CAN_COL_AXIS, "轴编号"},
        {IDS_CAN_ENABLED, "使用"},
        {IDS_CAN_DISABLED, "不使用"},
        {IDS_CAN_COL_UNIT, "单位"},
        {IDS_CAN_UNIT_PULSE, "脉冲"},
        {IDS_CAN_UNIT_GEAR, "电子齿轮"},
        {IDS_CAN_COL_DEN, "分母"},
        {IDS_CAN_COL_NUM, "分子"},
        {IDS_CAN_COL_CURVE, "加减速曲线"},
        {IDS_CAN_CURVE_TRAPEZOID, "梯形"},
        {IDS_CAN_CURVE_S, "S形"},
        {IDS_CAN_COL_HOME_DIR, "原点回归方向"},
        {IDS_CAN_HOME_FORWARD, "正方向"},
        {IDS_CAN_HOME_REVERSE, "负方向"},
        {IDS_CAN_COL_STOP_MODE, "原点停止方式"},
        {IDS_CAN_COL_DOG, "DOG输入"},
        {IDS_CAN_STOP_DOG, "DOG信号"},
        {IDS_CAN_STOP_ZERO, "零点信号"},
        {IDS_CAN_COL_FOR_LIMIT, "正限位"},
        {IDS_CAN_COL_REV_LIMIT, "负限位"},
        {IDS_CAN_COL_SPEED_H, "原点回归高速"},
        {IDS_CAN_COL_SPEED_L, "原点回归低速"},
        {IDS_CAN_COL_AXIS_X, "X轴"},
        {IDS_CAN_COL_AXIS_Y, "Y轴"},
        {IDS_CAN_COL_INTERP_MODE, "插补方式"},
        {IDS_CAN_GROUP_NO_AXIS, "请选择X轴和Y轴。"},
        {IDS_CAN_GROUP_SAME_AXIS, "X轴和Y轴不能是同一个轴。"},
        {IDS_CAN_GROUP_UNITS_DIFFER, "X轴Y轴单位不一样"},
        {IDS_CAN_SAVE_FAILED, "运动控制设置（cannet.prot）未能保存。\n设置已保留，保存工程时将再次写入。"},
        {IDS_CAN_AXIS_TITLE, "轴设置"},
        {IDS_CAN_GROUP_TITLE, "轴组设置"},
        {IDS_CAN_NOT_NUMBER, "请输入一个不带符号的整数。"},
        {IDS_CAN_RANGE, "请输入%u到%u之间的整数。"},
        {IDS_CAN_JERK_LABEL, "加加速时间(jerk)"},
    });
    // clang-format on
    return true;
}();

} // namespace
