#include "PartXml.h"
#include "Resources.h"

namespace {

// Texts of the main program's messages about the project's part files.
const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRP", {
        {kr::part::IDS_PART_DAMAGED, "文件“%s”已损坏，未读入。"},
        {kr::part::IDS_OM_OVER_MEMORY, "软元件点数超出PLC存储器容量，该设置未被采用。"},
    });
    // clang-format on
    return true;
}();

} // namespace
