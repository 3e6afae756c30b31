/*
 * Supplies the editor's built-in texts and context menus and reads the texts back. A static object
 * registers one string table and two menus under kEditorModule while the library loads, so no
 * explicit set-up call is needed. Later EditorString looks a text up by number, and
 * FormatEditorMessage uses such a text as a format string for the application's two names.
 */
#include "EditorStrings.h"
#include "Interface/KRMXApp.h"
#include "Menu.h"
#include "Resources.h"

namespace {

// The ids are the contract with the callers, so a text may change but its number may not without
// changing them. Texts 130 and 131 are joined by InitPlugIn into one registry key, which is why
// 130 ends in a backslash. In the command texts the newline separates the long description from
// the short label, while in the messages it is a plain line break. CommandStrings.cpp registers a
// further table for the same module, so look in both before taking a new id.
void RegisterEditorStrings()
{
    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
        {130, "Software\\KR\\KRPLC\\"},
        {131, "Settings"},
        {4070, "WenQuanYi Micro Hei"},
        {32851, "%s 梯形图程序"},
        {1210, "%s %s：无法与PLC通信。\n请确认通信设置和电缆连接。"},
        {1213, "断点最多只能设置16个，无法再添加。"},
        {1218, "%s %s：通信端口已被其他程序占用。"},
        {1219, "%s %s：连接PLC超时。\n请确认PLC电源和通信电缆。"},
        {4076, "无法获取PLC的状态信息。"},
        {4208, "PLC正在运行。\n是否将PLC切换为停止状态？"},
        {2004, "编辑梯形图\n编辑"},
        {2014, "删除一列\n删除列"},
        {2073, "设置上升沿触发\n上升沿触发"},
        {2075, "设置下降沿触发\n下降沿触发"},
        {2077, "软元件编号加1\n编号+1"},
        {2080, "复用所选回路\n复用"},
        {2081, "删除梯形图块\n删除块"},
        {2091, "软元件编号减1\n编号-1"},
        {2093, "开始监视(不检查)\n监视"},
        {2901, "停止监视\n停止监视"},
        {2909, "停止全部监视\n全部停止"},
        {32925, "新建窗口\n新窗口"},
        {32942, "关闭当前程序窗口\n关闭窗口"},
        {32943, "激活下一个程序窗口\n下一窗口"},
        {57670, "显示帮助\n帮助"},
    });
    // clang-format on
}

// Each row holds nesting depth, command id and text. Rows of depth 2 belong to the nearest popup
// row of depth 1 above them, so moving a popup row without its followers changes the menu they
// appear in. The key named after the tab is part of the text. The same key can stand for different
// commands in the two menus: F5 is 2005 while editing and 2094 while monitoring, so a changed key
// must be checked against the right mode.
void RegisterEditorMenus()
{
    using kr::kMenuPopup;
    // The editing context menu.
    kr::RegisterMenu(kr::kEditorModule, 1018,
                     {
                         {0, kMenuPopup, "_"},
                         {1, 57643, "撤消(&U)\tCtrl+Z"},
                         {1, 0, nullptr},
                         {1, 57635, "剪切(&T)\tCtrl+X"},
                         {1, 57634, "复制(&C)\tCtrl+C"},
                         {1, 57637, "粘贴(&P)\tCtrl+V"},
                         {1, 57642, "全选(&A)\tCtrl+A"},
                         {1, 0, nullptr},
                         {1, 2002, "删除一行(&E)\tShift+Del"},
                         {1, 2001, "插入一行(&N)\tShift+Ins"},
                         {1, 2027, "插入一列(&G)\tCtrl+Ins"},
                         {1, 2020, "复制一行(&R)\tCtrl+L"},
                         {1, 2021, "粘贴一行(&B)\tCtrl+B"},
                         {1, 0, nullptr},
                         {1, kMenuPopup, "回路符号(&S)"},
                         {2, 2005, "常开触点(&A)\tF5"},
                         {2, 2006, "常闭触点(&E)\tF6"},
                         {2, 2007, "常开触点OR(&O)\tShift+F5"},
                         {2, 2008, "常闭触点OR(&R)\tShift+F6"},
                         {2, 2124, "取反触点(&I)"},
                         {2, 2009, "线圈(&C)\tF7"},
                         {2, 2010, "应用命令(&N)\tF8"},
                         {2, 0, nullptr},
                         {2, 2012, "换行(&L)"},
                         {2, 2013, "竖线删除(&D)\tCtrl+F9"},
                         {2, 0, nullptr},
                         {2, 2015, "上升沿脉冲(&P)\tShift+F7"},
                         {2, 2017, "上升沿脉冲OR(&U)"},
                         {2, 2016, "下降沿脉冲(&S)\tShift+F8"},
                         {2, 2018, "下降沿脉冲OR(&T)"},
                         {2, 0, nullptr},
                         {2, 2120, "非上升沿脉冲(&Q)"},
                         {2, 2122, "非上升沿脉冲OR(&W)"},
                         {2, 2121, "非下降沿脉冲(&Z)"},
                         {2, 2123, "非下降沿脉冲OR(&X)"},
                         {2, 0, nullptr},
                         {2, 2125, "上升沿脉冲化(&F)"},
                         {2, 2126, "下降沿脉冲化(&G)"},
                         {1, 0, nullptr},
                         {1, kMenuPopup, "查找(&F)"},
                         {2, 2082, "指定软元件(&H)...\tShift+H"},
                         {2, 2083, "指定软元件(触点)(&E)...\tShift+Q"},
                         {2, 2084, "指定软元件(线圈)(&G)...\tShift+G"},
                         {2, 2085, "指定命令(&J)...\tShift+J"},
                         {2, 2026, "指定步编号(&S)\tShift+N"},
                         {2, 2024, "软元件使用列表(&U)...\tShift+F4"},
                         {2, 2023, "触点线圈列表(&C)...\tShift+F2"},
                         {2, 2089, "跳转指针列表(&P)...\tCtrl+J"},
                         {1, kMenuPopup, "替换(&R)"},
                         {2, 2032, "常开/常闭触点全部替换(&A)..."},
                         {2, 2033, "软元件全部替换(&D)..."},
                         {1, 0, nullptr},
                         {1, kMenuPopup, "编辑画面(&B)"},
                         {2, 2035, "编写软元件注释(&M)..."},
                         {2, 2036, "编辑软元件注释列表(&L)..."},
                         {2, 2037, "编写行间注释(&S)..."},
                         {2, 2038, "编写指针注释(&P)..."},
                         {2, 2039, "编写线圈注释(&N)..."},
                         {1, 0, nullptr},
                         {1, 2078, "编辑保护(&L)\tF11"},
                     });
    // The monitoring context menu.
    kr::RegisterMenu(kr::kEditorModule, 1019,
                     {
                         {0, kMenuPopup, "_"},
                         {1, 3072, "监视停止(&S)\tF4"},
                         {1, 2053, "写入至PLC(&W)"},
                         {1, 2052, "从PLC读取(&R)"},
                         {1, 0, nullptr},
                         {1, 2094, "全部监视(&B)...\tF5"},
                         {1, kMenuPopup, "监视注册(&M)"},
                         {2, 2054, "注册\tF6"},
                         {2, 2056, "注册解除(全部)\tShift+F6"},
                         {1, 0, nullptr},
                         {1, 2068, "运行/停止 切换(&R)...\tShift+F7"},
                         {1, 2069, "软元件 设置/重置(&E)...\tF9"},
                         {1, 2070, "改变当前值(&V)...\tShift+F9"},
                         {1, 2071, "软元件全部清空(&A)\tCtrl+F9"},
                         {1, 2072, "软元件+锁存数据全部清空(&L)"},
                     });
}

// The resources join the chain as the library is loaded, as an extension
// library's did at process attach.
struct CEditorResources {
    // Runs during static initialisation. The order between source files is not fixed by the
    // language, so a static object elsewhere must not count on these texts or menus being there
    // yet.
    CEditorResources()
    {
        RegisterEditorStrings();
        RegisterEditorMenus();
    }
} g_editorResources;

} // namespace

namespace kr {

// The result of the look-up is not passed on, so a caller can recognise an unknown id only by the
// empty text.
CString EditorString(UINT id)
{
    CString text;
    LoadModuleString(kEditorModule, id, text);
    return text;
}

// Without an application both inserts are empty, and the message still appears with its fixed
// part.
CString FormatEditorMessage(UINT id, CKRMXApp* app)
{
    CString name = app ? app->GetAppName() : CString();
    CString subName = app ? app->GetAppSubName() : CString();
    CString text;
    // The table text is itself the format, so it may hold at most two %s, in the order name, then
    // second name. A text without inserts, such as 4076, works as well because surplus arguments
    // are ignored. A literal percent sign in such a text has to be doubled.
    text.Format(EditorString(id), name.GetString(), subName.GetString());
    return text;
}

} // namespace kr
