// Texts of the command dispatcher and of the label and inline comment entry.
#include "KREditor/Binding/EditorStrings.h"
#include "Resources.h"

namespace {

const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
        {1027, "注释的每一行不能超过64个字节。"},
        {1109, "不能在左母线处删除竖线。"},
        {59431, "注释区域：2行"},
        {59432, "注释区域：1.5行"},
        // Our own ids: the ones these texts were first given belong to the
        // replace dialogs.
        {59548, "选项设置窗口尚未提供。"},
        {59549, "密码不正确。"},
        {59494, "带注释的梯形图块已达到上限，无法再添加注释。"},
        {59499, "注释不能超过%d行。"},
    });
    // clang-format on
    return true;
}();

} // namespace
