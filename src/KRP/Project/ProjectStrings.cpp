#include "ProjectResource.h"
#include "Resources.h"

namespace {

// Texts of the project folder, its one table: the messages about the
// project's part files, the project container's and the variable files'.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {kr::part::IDS_PART_DAMAGED, "文件“%s”已损坏，未读入。"},
        {kr::part::IDS_OM_OVER_MEMORY, "软元件点数超出PLC存储器容量，该设置未被采用。"},
        {IDS_MEMORY_SAVE_FAILED, "数据保存失败！"},
        {IDS_INITVAL_WITHDRAWN, "软元件初始值的存储器或范围已不再有效，初始值设置已解除，不再下载初始值文件。"},
        // The project container's messages.
        {IDS_COMMENT_DB_OPEN_FAILED, "无法打开注释数据库。"},
        {IDS_OTHER_INSTANCE, "已有另一个程序实例在运行。"},
        {IDS_PROJECT_IN_USE, "该工程已经打开，或正被其他程序实例使用。"},
        {IDS_PROJECT_OPEN_FAILED, "无法打开工程文件。"},
        {IDS_PROJECT_OPENED, " 工程已打开。"},
        {IDS_PROJECT_DIGEST_DIFFERS, "工程文件校验失败，文件可能已被修改。"},
        {IDS_ARCHIVE_EXISTS, "工程“%s”的文件“%s.qvdf2”已存在。\n是否用工程“%s”的文件重新生成？"},
        {IDS_MODEL_UNKNOWN, "工程中的PLC机型不存在。"},
        {IDS_LEFTOVER_WORK_FOLDER,
         "发现上次未正常关闭时留下的工作文件夹：\n%s\n其中可能有未保存的内容。是否删除它并打开工程？\n（选择“否”将保留该文件夹，不打开工程。）"},
        {IDS_PROJECT_SAVE_FAILED, "工程保存失败。原来的工程文件未被改动。"},
        {IDS_PROGRAM_FILE_BAD, "程序文件“%s”缺失或已损坏。"},
        {IDS_NOT_A_PROJECT, "“%s”不是工程文件。"},
        {IDS_PROJECT_COPY_FAILED, "无法复制文件夹“%s”中的文件。链接、管道和设备文件不会被复制。"},
        {IDS_BROWSE_PROJECT_FOLDER, "选择工程文件夹"},
        {IDS_CREATE_FOLDERS_FAILED, "无法创建工程文件夹“%s”。"},
        {IDS_CREATE_COMMENT_DB_FAILED, "无法创建注释数据库“%s”。"},
        {IDS_WORK_COPY_FAILED, "无法复制工作文件夹“%s”，工程未另存。"},
        {IDS_WORK_RESTORE_FAILED,
         "另存失败后，工作文件夹中的文件未能全部恢复。\n保存前的文件保留在文件夹“%s”中。"},
        {IDS_LEFTOVER_RECOVER,
         "发现上次未正常关闭时留下的工作文件夹：\n%s\n其中可能有未保存的内容。\n"
         "选择“是”将从该文件夹恢复工程，保存时才写入工程文件；\n"
         "选择“否”将删除该文件夹，打开上次保存的工程；\n"
         "选择“取消”将保留该文件夹，不打开工程。"},
        {IDS_LEFTOVER_FOREIGN_FILES, "\n该文件夹中还有不是本程序放入的文件，删除文件夹时将一并删除：\n%s"},
        {IDS_LEFTOVER_LOST_FILES, "\n该文件夹中缺少工程文件中的以下文件，恢复时将从工程文件中取回：\n%s"},
        {IDS_TAKEN_FROM_ARCHIVE, "工作文件夹中缺少的“%s”已从工程文件中取回。"},
        {IDS_MORE_FILES, "……共%d个文件"},
        {IDS_WORK_FOLDER_FOREIGN_FILES,
         "工程“%s”的工作文件夹“%s”中有不是本程序放入的文件：\n%s\n是否随工作文件夹一起删除？\n"
         "（选择“否”将保留该工作文件夹。）"},
        {IDS_PROJECT_IN_WORK_FOLDER,
         "“%s”位于工作文件夹“%s”中，不能从那里打开。\n"
         "要取回工作文件夹中未保存的内容，请打开工程文件“%s”，并选择“是”（恢复）。"},
        {IDS_PROJECT_RECOVERED, " 工程已从工作文件夹恢复，尚未保存。"},
        {IDS_RECOVERY_FAILED, "无法从工作文件夹恢复工程，该文件夹保持原样：\n%s"},
        {IDS_FILE_GONE_FROM_FOLDER, "%s（已删除）"},
        {IDS_WORK_FOLDER_UNSAVED,
         "工程“%s”的工作文件夹“%s”中有尚未保存到工程文件的内容：\n%s\n是否删除工作文件夹？\n"
         "（选择“否”将保留该工作文件夹，下次打开工程时可从中恢复。）"},
        // The variable files.
        {kr::part::IDS_DEFAULT_VARI_FILE, "变量%d"},
    });
    // clang-format on
    return true;
}();

} // namespace
