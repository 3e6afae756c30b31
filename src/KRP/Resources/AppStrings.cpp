#include "KRP/Resources/AppResource.h"
#include "Resources.h"

namespace {

// Texts of the application object, then of the main frame, its panes and
// windows, and the command prompts ("prompt\ntool tip") of the commands the
// frame and the application handle. The settings key is the one the editor
// library seeds its view settings under.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {IDS_REGISTRY_KEY, "Software\\KR\\KRPLC\\"},
        {IDS_REGISTRY_SUBKEY, "Settings"},
        {IDS_SAVE_QUESTION, "程序“%s”已修改。\n是否保存修改？"},
        {IDS_NOT_A_PROGRAM_FILE, "只能打开梯形图程序文件（*.tld）。"},
        {IDS_AUTO_OM_EXHAUSTED, "变量“%s”无法自动分配软元件：%s软元件已用完。\n请为变量指定软元件，或扩大软元件范围。"},
        {IDS_PLC_MODEL_PREFIX, "PLC型号："},
        {IDS_APP_NAME, "QVD"},
        {IDS_APP_SUBNAME, "Forge2"},
        {IDS_UPLOAD_MONITORING, "正在监视中，无法从PLC读取。请先停止监视。"},
        {IDS_UPLOAD_FAILED, "从PLC读取工程失败。"},
        {IDS_UPLOAD_DONE, "已从PLC读取工程。"},
        {IDS_UPLOAD_NO_PROJECT, "无法从PLC读取工程：PLC中没有工程，或读取被中断。"},
        {IDS_UPLOAD_IN_WORK_FOLDER,
         "“%s”位于工作文件夹“%s”中，不能把读取的工程放到那里。\n该文件夹属于工程文件“%s”，随该工程的关闭被删除。"},
        {IDS_UPLOAD_SAVE_QUESTION, "从PLC读取将关闭工程“%s”，须先保存工程。\n是：保存工程并继续读取；否：停止读取。"},
        {IDS_UPDATE_QUESTION, "是否更新本软件？\n更改过的程序将先保存，然后软件关闭并启动更新程序。"},
        {IDS_UPDATER_NOT_STARTED, "无法启动更新程序“%s”：%s\n软件将继续运行。"},
        {IDS_OPEN_FILTER, "工程文件 (*.qvdf2 *.KRProj);;所有文件 (*)"},
        {IDS_OPEN_MONITORING, "正在监视中，不能打开工程。"},
        {IDS_OPEN_TITLE, "打开工程"},
        {IDS_ABOUT_TITLE, "关于"},
        {IDS_ABOUT_VERSION, "PLC版本..."},
        {IDS_SAVE_RECOVERED_PROJECT,
         "工程“%s”是从工作文件夹恢复的，尚未保存到工程文件。\n是否保存？\n"
         "（选择“否”将放弃恢复的内容和之后的修改，工程文件保持上次保存时的内容。）"},
        {IDS_RECENT_IN_FOLDER, "%s（%s）"},
        {IDS_RECENT_GONE, "%s（已不存在）"},
        {IDS_RECENT_GONE_IN_FOLDER, "%s（%s，已不存在）"},
        {IDS_PROJECT_FILE_GONE, "工程文件“%s”不存在，无法打开。"},
        {IDS_EDITOR_NOT_LOADED, "无法加载编辑器库“%s”，程序无法启动。\n请重新安装本程序。"},
        {IDS_CUSTOMIZE, "自定义..."},
        {IDS_PARAMETER_VIEW, "参数"},
        {IDS_PROGRAM_VIEW, "工程"},
        {IDS_OUTPUT_WND, "输出"},
        {IDS_PROPERTIES_WND, "指令列表"},
        {IDS_MONITOR_VIEW, "监视"},
        {IDS_OUTPUT_TAB0, "项目"},
        {IDS_OUTPUT_TAB1, "程序"},
        {IDS_OUTPUT_TAB2, "查找"},
        {IDS_OUTPUT_TAB3, "指令说明"},
        {IDS_PARAMETER_VIEW_HELP, "参数：项目的各项设置。双击项目打开其设置，右键单击列表可新建或删除条目。"},
        {IDS_PROGRAM_VIEW_HELP, "工程：按任务类型列出项目的程序。双击程序将其打开，右键单击任务类型可新建程序或编辑程序列表。"},
        {IDS_OUTPUT_WND_HELP, "输出：项目和程序的消息、查找结果，以及指令列表中所选指令的说明。"},
        {IDS_PROPERTIES_WND_HELP, "指令列表：选择指令组，单击指令在输出窗口查看其说明，双击指令将其输入到当前程序的光标处。"},
        {IDS_MONITOR_VIEW_HELP, "监视：监视中登录的软元件及其当前值，可在此修改软元件的值。"},
        {IDS_HELP_FILE_MISSING, "找不到帮助文件“%s”，或该文件无法读取。"},
        {IDS_HELP_NOT_SHOWN, "无法打开帮助文件“%s”：本机没有可以显示该文件的程序。"},
        {IDS_HOTKEY_KEY, "按键"},
        {IDS_HOTKEY_FUNCTION, "功能"},
        {IDS_COMMAND_HELP_HEAD, "指令："},
        {IDS_STOP_MONITOR_TO_CLOSE, "正在监视中。\n是否停止全部监视并退出？"},
        {IDS_CRASH_BACKUP, "程序发生严重错误，即将关闭。\n打开的项目已备份到：\n%s"},
        {IDS_CRASH_ERROR, "程序发生严重错误，即将关闭。\n项目备份未能完成（错误代码：%d）。"},
        {ID_FILE_NEW, "新建项目\n新建"},
        {ID_FILE_OPEN, "打开已有的项目\n打开"},
        {ID_FILE_CLOSE, "关闭当前程序窗口\n关闭"},
        {ID_FILE_SAVE, "保存程序和项目\n保存"},
        {ID_FILE_SAVE_AS, "以新的名称保存项目\n另存为"},
        {ID_FILE_PRINT, "打印当前程序\n打印"},
        {ID_FILE_PRINT_PREVIEW, "显示打印效果\n打印预览"},
        {ID_FILE_PRINT_SETUP, "选择打印机和打印选项\n打印设置"},
        {ID_FILE_MRU_FILE1, "打开最近使用的项目\n最近的项目"},
        {ID_FILE_MRU_FILE1 + 1, "打开最近使用的项目\n最近的项目"},
        {ID_FILE_MRU_FILE1 + 2, "打开最近使用的项目\n最近的项目"},
        {ID_FILE_MRU_FILE4, "打开最近使用的项目\n最近的项目"},
        {ID_APP_EXIT, "保存项目并退出程序\n退出"},
        {ID_APP_ABOUT, "显示程序的版本信息\n关于"},
        {ID_HELP_FINDER, "打开帮助\n帮助"},
        {ID_HELP, "打开帮助\n帮助"},
        {ID_HELP_USING, "打开帮助\n帮助"},
        {ID_VIEW_STATUS_BAR, "显示或隐藏状态栏\n状态栏"},
        {ID_VIEW_CUSTOMIZE, "选择显示的功能区选项卡\n自定义"},
        {ID_VIEW_PARAMETER, "显示或隐藏参数窗格\n参数"},
        {ID_VIEW_PROGRAM, "显示或隐藏工程窗格\n工程"},
        {ID_VIEW_OUTPUT, "显示或隐藏输出窗格\n输出"},
        {ID_VIEW_PROPERTIES, "显示或隐藏指令列表\n指令列表"},
        {ID_VIEW_MONITOR, "显示或隐藏监视窗格\n监视"},
        {ID_HOTKEYS_WND, "显示快捷键一览\n快捷键"},
        {ID_WINDOW_MANAGER, "管理打开的程序窗口\n窗口"},
        {ID_WINDOW_CASCADE_KR, "层叠排列程序窗口\n层叠"},
        {ID_WINDOW_TILE_KR, "平铺排列程序窗口\n平铺"},
    });
    // clang-format on
    return true;
}();

} // namespace
