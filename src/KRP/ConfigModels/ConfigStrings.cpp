#include "ConfigResource.h"
#include "Resources.h"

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
        {IDS_CAN_INPUT_FIELD, "DOG/限位输入"},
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
