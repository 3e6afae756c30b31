#include "DocumentResource.h"
#include "Resources.h"

namespace {

// Texts of the program document's messages and status bar panes.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {IDS_DOWNLOAD_PENDING, "转换后待写入"},
        {IDS_SAVE_AS_FILTER, "工程文件 (*.qvdf2);;所有文件 (*)"},
        {IDS_STATUS_OVERWRITE, "改写"},
        {IDS_STATUS_INSERT, "插入"},
        {IDS_STATUS_CAPACITY, "程序容量：%d/%d步"},
        {IDS_SAVE_AS_MONITORING, "正在监视中，无法另存工程。\n请先停止监视。"},
        {IDS_SAVE_AS_FAILED, "无法将工程另存为“%s”。\n当前工程保持不变。"},
        {IDS_STATUS_LADDER, "梯形图"},
        {IDS_STATUS_SEARCH_ORDER, "搜索结果"},
        {IDS_PROGRAM_SAVE_FAILED, "无法保存文件“%s”。"},
        {IDS_PROGRAM_OPEN_FAILED, "无法打开程序文件“%s”：文件已损坏或无法读取。"},
        {IDS_PROGRAM_READ_ONLY, "程序文件为只读，无法保存。"},
        {IDS_PROGRAM_NOT_IN_PROJECT, "程序“%s”不属于已打开的工程，无法保存。"},
        {IDS_SAVE_AS_BAD_NAME, "“%s”不能用作工程名。"},
        {IDS_SAVE_AS_IN_WORK_FOLDER,
         "“%s”位于工作文件夹“%s”中，不能另存到那里。\n该文件夹属于工程文件“%s”，随该工程的关闭被删除。"},
        {IDS_VARI_SAVE_QUESTION, "变量表“%s”已修改。\n是否保存修改？"},
    });
    // clang-format on
    return true;
}();

} // namespace
