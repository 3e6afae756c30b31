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
    });
    // clang-format on
    return true;
}();

} // namespace
