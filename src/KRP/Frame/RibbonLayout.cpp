/*
 * Keeps the whole ribbon as one constant table and answers label lookups from that same table, so
 * a button and any text taken from RibbonLabel cannot drift apart. The table nests three levels,
 * categories holding panels and panels holding commands, and the vectors keep the order written
 * here. GetRibbonLayout builds the table on its first call and hands out the same object
 * afterwards; RibbonLabel goes through it, so neither function has to be called before the other.
 * The command id is the key: labels repeat between panels and cannot identify a command.
 */
#include "KRP/Resources/AppResource.h"
#include "RibbonBar.h"

// The ribbon's categories, panels and buttons. Commands in the editor's id
// range reach the ladder view and the editor; the others the frame and the
// application. A command's key is the accelerator the menus show beside it;
// the keys the menus show for the function keys, Insert and Delete are the
// ladder view's own and run the same commands there.
const std::vector<RibbonCategory>& GetRibbonLayout()
{
    // Each command is an id, a label and an optional key. Where the key is left out, as for
    // ID_FILE_SAVE_AS, the member's default leaves shortcut null, which means no key. The same
    // label may stand for different commands: 2035 and 2041 both read "软元件注释", so a new entry
    // needs its own id, not its own text. The second and third recent-project buttons add 1 and 2
    // to ID_FILE_MRU_FILE1 and so rely on those ids being consecutive. The labels are plain char
    // literals, so this source must be saved and compiled as UTF-8.
    static const std::vector<RibbonCategory> layout = {
        {"文件",
         {
             {"项目",
              {{ID_FILE_NEW, "新建", "Ctrl+N"},
               {ID_FILE_OPEN, "打开", "Ctrl+O"},
               {ID_FILE_SAVE, "保存", "Ctrl+S"},
               {ID_FILE_SAVE_AS, "另存为"},
               {ID_FILE_CLOSE, "关闭", "Ctrl+F4"}}},
             {"打印",
              {{ID_FILE_PRINT, "打印", "Ctrl+P"},
               {ID_FILE_PRINT_PREVIEW, "打印预览"},
               {ID_FILE_PRINT_SETUP, "打印设置"}}},
             {"最近的项目",
              {{ID_FILE_MRU_FILE1, "1"},
               {ID_FILE_MRU_FILE1 + 1, "2"},
               {ID_FILE_MRU_FILE1 + 2, "3"},
               {ID_FILE_MRU_FILE4, "4"}}},
             {"退出", {{ID_APP_EXIT, "退出"}}},
         }},
        {"编辑",
         {
             {"剪贴板",
              {{ID_EDIT_UNDO, "撤消", "Ctrl+Z"},
               {ID_EDIT_CUT, "剪切", "Ctrl+X"},
               {ID_EDIT_COPY, "复制", "Ctrl+C"},
               {ID_EDIT_PASTE, "粘贴", "Ctrl+V"},
               {ID_EDIT_SELECT_ALL, "全选", "Ctrl+A"}}},
             {"行和列",
              {{2001, "插入一行"},
               {2002, "删除一行"},
               {2027, "插入一列"},
               {2020, "复制一行", "Ctrl+L"},
               {2021, "粘贴一行", "Ctrl+B"}}},
             {"梯形图块", {{2080, "复用"}, {2081, "删除块"}, {2077, "编号+1"}, {2091, "编号-1"}, {2078, "编辑保护"}}},
         }},
        {"梯形图",
         {
             {"触点",
              {{2005, "常开触点"}, {2006, "常闭触点"}, {2007, "常开触点OR"}, {2008, "常闭触点OR"}, {2124, "取反触点"}}},
             {"脉冲",
              {{2015, "上升沿脉冲"},
               {2016, "下降沿脉冲"},
               {2017, "上升沿脉冲OR"},
               {2018, "下降沿脉冲OR"},
               {2120, "非上升沿脉冲"},
               {2121, "非下降沿脉冲"},
               {2122, "非上升沿脉冲OR"},
               {2123, "非下降沿脉冲OR"},
               {2125, "上升沿脉冲化"},
               {2126, "下降沿脉冲化"}}},
             {"输出", {{2009, "线圈"}, {2010, "应用命令"}, {2012, "换行"}, {2013, "竖线删除"}}},
             {"转换", {{2048, "转换"}, {2086, "指令表输出"}}},
             {"注释",
              {{2035, "软元件注释"},
               {2036, "注释列表"},
               {2037, "行间注释"},
               {2038, "指针注释"},
               {2039, "线圈注释"},
               {2129, "软元件注释模式"},
               {2130, "线圈注释模式"},
               {2131, "行间注释模式"}}},
         }},
        {"查找",
         {
             {"查找",
              {{2082, "软元件"},
               {2083, "触点"},
               {2084, "线圈"},
               {2085, "指令"},
               {2026, "步编号"},
               {2089, "跳转指针", "Ctrl+J"}}},
             {"列表", {{2024, "软元件使用"}, {2023, "触点线圈"}}},
             {"替换", {{2032, "常开/常闭替换"}, {2033, "软元件替换"}, {2049, "变址替换"}}},
             {"显示", {{2045, "全部程序"}, {2046, "查找顺序"}, {2087, "移到开头"}, {2088, "移到末尾"}}},
         }},
        {"在线",
         {
             {"传输", {{2053, "写入至PLC"}, {2052, "从PLC读取"}, {3007, "闪存写入"}}},
             {"监视",
              {{2051, "监视"},
               {2093, "监视(不检查)"},
               {2901, "停止监视"},
               {2909, "全部停止"},
               {2094, "全部监视"},
               {2054, "监视注册"},
               {2056, "注册解除"}}},
             {"软元件",
              {{2069, "设置/重置"},
               {2070, "改变当前值"},
               {2071, "软元件清空"},
               {2171, "含锁存清空"},
               {2170, "数据清空"}}},
             {"调试", {{2073, "上升沿触发"}, {2075, "下降沿触发"}, {2065, "调试表"}, {2998, "报警列表"}}},
             {"PLC",
              {{2068, "运行/停止"},
               {2172, "远程复位"},
               {2997, "时钟设置"},
               {2990, "通信设置"},
               {2994, "固件更新"},
               {2996, "软件更新"}}},
         }},
        {"参数",
         {
             {"参数", {{2991, "参数设置"}, {2993, "分配设定"}, {2076, "FUNC登录"}, {2074, "选项"}}},
             {"项目", {{2090, "机型转换"}, {3050, "程序密码"}, {3051, "删除密码"}}},
         }},
        {"视图",
         {
             {"窗格",
              {{ID_VIEW_PARAMETER, "参数"},
               {ID_VIEW_PROGRAM, "工程"},
               {ID_VIEW_OUTPUT, "输出"},
               {ID_VIEW_PROPERTIES, "指令列表"},
               {ID_VIEW_MONITOR, "监视"},
               {ID_VIEW_DEVICE_USE, "软元件使用列表"},
               {ID_VIEW_DEVICE_CROSS, "交叉参照"},
               {ID_VIEW_STATUS_BAR, "状态栏"}}},
             {"注释显示", {{2041, "软元件注释"}, {2042, "行间注释"}, {2043, "线圈注释"}, {2044, "注释高度"}}},
             {"窗口",
              {{ID_WINDOW_CASCADE_KR, "层叠"},
               {ID_WINDOW_TILE_KR, "平铺"},
               {ID_WINDOW_MANAGER, "窗口..."},
               {ID_VIEW_CUSTOMIZE, "自定义..."}}},
         }},
        {"帮助",
         {
             {"帮助", {{ID_HELP_FINDER, "帮助", "F1"}, {ID_HOTKEYS_WND, "快捷键"}, {ID_APP_ABOUT, "关于"}}},
         }},
    };
    // The static table lives until the program exits, so a caller may keep the reference, and the
    // label and shortcut pointers in it point to string literals that never need freeing.
    return layout;
}

// Walks the table in its written order and stops at the first command with the id; if an id were
// listed twice, the earlier label would win. For 2048 the walk passes the "文件" and "编辑"
// categories, then the panels "触点", "脉冲" and "输出", and returns "转换".
const char* RibbonLabel(UINT id)
{
    // A linear search is made on each call, with no index to keep in step when the table is
    // edited.
    for (const RibbonCategory& category : GetRibbonLayout())
        for (const RibbonPanel& panel : category.panels)
            for (const RibbonCommand& command : panel.commands)
                if (command.id == id)
                    return command.label;
    // An unknown id gives an empty string and not null, so the result can go straight into a
    // string constructor.
    return "";
}
