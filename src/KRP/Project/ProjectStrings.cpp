#include "DeviceInitValFile.h"
#include "PartXml.h"
#include "Resources.h"

namespace {

// Texts of the main program's messages about the project's part files.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {kr::part::IDS_PART_DAMAGED, "文件“%s”已损坏，未读入。"},
        {kr::part::IDS_OM_OVER_MEMORY, "软元件点数超出PLC存储器容量，该设置未被采用。"},
        {IDS_MEMORY_SAVE_FAILED, "数据保存失败！"},
        {IDS_INITVAL_WITHDRAWN, "软元件初始值的存储器或范围已不再有效，初始值设置已解除，不再下载初始值文件。"},
    });
    // clang-format on
    return true;
}();

} // namespace
