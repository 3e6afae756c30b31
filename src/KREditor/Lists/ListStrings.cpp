// Texts of the lists: the one table of this folder, so that no id is given
// two texts.
#include "KREditor/Binding/EditorStrings.h"
#include "ListTextIds.h"
#include "Resources.h"

namespace {

const bool g_registered = [] {
    using namespace kr::lists;

    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
        // The device use lists.
        {kNoDevice, "请输入软元件。"},
        {kCopyFailed, "无法复制到剪贴板。"},
        {kCopied, "已复制到剪贴板。"},
        // The jumps.
        {kContactPart, "(触点)"},
        {kCoilPart, "(线圈)"},
        {kValuePart, "(当前值)"},
        {kPointerOutOfRange, "指针编号超出范围。"},
        {kPointerNotNumber, "请输入指针编号：0～%1之间的整数（5表示P5）。"},
        {kNoSuchLabel, "程序中没有该指针标签。"},
    });
    // clang-format on
    return true;
}();

} // namespace
