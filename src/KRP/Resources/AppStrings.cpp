#include "KRP/Resources/AppResource.h"
#include "Resources.h"

namespace {

// Texts of the application object. The settings key is the one the editor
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
        {IDS_UPLOAD_SAVE_QUESTION, "从PLC读取将关闭工程“%s”。\n是否保存工程并继续？"},
        {IDS_UPDATE_QUESTION, "是否更新本软件？\n更改过的程序将先保存，然后软件关闭并启动更新程序。"},
        {IDS_UPDATER_NOT_STARTED, "无法启动更新程序“%s”：%s\n软件将继续运行。"},
        {IDS_OPEN_FILTER, "工程文件 (*.qvdf2 *.KRProj);;所有文件 (*)"},
        {IDS_OPEN_MONITORING, "正在监视中，不能打开工程。"},
        {IDS_OPEN_TITLE, "打开工程"},
        {IDS_ABOUT_TITLE, "关于"},
        {IDS_ABOUT_VERSION, "PLC版本..."},
        {IDS_EDITOR_NOT_LOADED, "无法加载编辑器库“%s”，程序无法启动。\n请重新安装本程序。"},
    });
    // clang-format on
    return true;
}();

} // namespace
