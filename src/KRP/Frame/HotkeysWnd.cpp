/*
 * Shows the program's keyboard shortcuts in a two-column list. The texts stand in a constant UTF-8
 * table, which GetHotKeyTable converts once into rows of CString; the dialog turns each row into a
 * list item. The constructor builds the widgets and then calls OnInitDialog itself, so the list is
 * filled before the dialog is shown. The rows are display text only: changing one here changes no
 * key's action.
 */
#include "HotkeysWnd.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Common.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "qt/QtText.h"

namespace {

constexpr const char* kTag = "KRP_HotkeysWnd";

// Key text and description of every row, in the order the list shows them.
// Each says what the key does in this program: the ribbon's keys, then the
// ladder's key tables by mode (a test holds every row against them).
constexpr std::pair<const char*, const char*> kHotKeys[] = {
    {"F1", "显示帮助"},
    {"F2", "切换到监控模式"},
    {"F4", "编辑模式：转换 ；监控模式：切换到编辑模式"},
    {"F5", "编辑模式：LD/AND指令的输入 ；监控模式：全部监控"},
    {"F6", "编辑模式：LDI/ANI指令的输入 ；监控模式：监视注册"},
    {"F7", "编辑模式：线圈（OUT指令）的输入"},
    {"F8", "编辑模式：应用指令的输入"},
    {"F9", "监控模式：软元件 设置/重置"},
    {"F10", "未分配"},
    {"F11", "编辑模式：编辑保护的切换"},
    {"Insert", "覆盖/插入模式切换"},
    {"Delete", "编辑模式：删除光标处的元件或选择的范围"},
    {"BackSpace", "编辑模式：删除光标左侧的元件"},
    {"End", "转换"},
    {"Home", "光标移到程序开头"},
    {"PageUp", "向上翻页"},
    {"PageDown", "向下翻页"},
    {"← ↑ → ↓", "移动光标"},
    {"Esc", "监控模式：暂停监控"},
    {"Shift + N", "指定步编号的查找"},
    {"Shift + H", "指定软元件的查找"},
    {"Shift + Q", "指定软元件（触点）的查找"},
    {"Shift + G", "指定软元件（线圈）的查找"},
    {"Shift + J", "指定指令的查找"},
    {"Shift + Insert", "插入一行"},
    {"Shift + Delete", "删除一行"},
    {"Shift + End", "编辑模式：转换，光标移到行末 ；监控模式：光标移到行末"},
    {"Shift + F2", "触点线圈列表"},
    {"Shift + F5", "编辑模式：OR指令的输入"},
    {"Shift + F6", "编辑模式：ORI指令的输入 ；监控模式：监视注册解除（全部）"},
    {"Shift + F7", "编辑模式：上升沿脉冲的输入 ；监控模式：运行/停止切换"},
    {"Shift + F8", "编辑模式：下降沿脉冲的输入"},
    {"Shift + F9", "编辑模式：编写软元件注释 ；监控模式：改变当前值"},
    {"Shift + F10", "未分配"},
    {"Shift + ← ↑ → ↓", "编辑模式：沿光标的移动删除连接线 ；监控模式：移动光标"},
    {"Shift/Ctrl + PegeUp", "光标移到程序开头"},
    {"Shift/Ctrl + PegeDown", "光标移到程序末尾"},
    {"Ctrl + A", "全选"},
    {"Ctrl + B", "粘贴一行"},
    {"Ctrl + C", "复制"},
    {"Ctrl + D", "编辑模式：删除本行从行首到光标的元件"},
    {"Ctrl + F", "未分配"},
    {"Ctrl + G", "编辑模式：删除光标下方至块末的竖线"},
    {"Ctrl + H", "编辑模式：粘贴一行"},
    {"Ctrl + J", "跳转指针列表"},
    {"Ctrl + K", "光标移到行末"},
    {"Ctrl + L", "复制一行"},
    {"Ctrl + N", "新建项目"},
    {"Ctrl + O", "打开项目"},
    {"Ctrl + P", "打印"},
    {"Ctrl + Q", "编辑模式：删除光标处的元件或选择的范围"},
    {"Ctrl + S", "保存项目"},
    {"Ctrl + T", "编辑模式：复制光标处的梯形图块"},
    {"Ctrl + U", "编辑模式：删除本行从光标到行末的元件"},
    {"Ctrl + V", "粘贴"},
    {"Ctrl + X", "剪切"},
    {"Ctrl + Y", "编辑模式：删除本行全部元件并移到下一行"},
    {"Ctrl + Z", "撤消"},
    {"Ctrl + Home", "光标移到程序开头"},
    {"Ctrl + End", "光标移到程序末尾"},
    {"Ctrl + ← ↑ → ↓", "编辑模式：沿光标的移动画连接线 ；监控模式：移动光标"},
    {"Ctrl + F1", "编辑模式：删除梯形图块"},
    {"Ctrl + F2", "编辑模式：软元件编号加1"},
    {"Ctrl + F3", "编辑模式：软元件编号减1"},
    {"Ctrl + F4", "关闭程序窗口"},
    {"Ctrl + F5", "软元件注释显示的切换"},
    {"Ctrl + F6", "未分配"},
    {"Ctrl + F7", "编辑模式：行间注释显示的切换 ；监控模式：上升沿触发"},
    {"Ctrl + F8", "编辑模式：线圈注释显示的切换 ；监控模式：下降沿触发"},
    {"Ctrl + F9", "编辑模式：竖线删除 ；监控模式：软元件全部清空"},
    {"Ctrl + F10", "编辑模式：复用编辑 ；监控模式：移到功能区"},
    {"Shift + Ctrl + F4", "编辑模式：转换"},
    {"Shift + Ctrl + F5", "编辑模式：编写软元件注释"},
    {"Shift + Ctrl + F6", "未分配"},
    {"Shift + Ctrl + F7", "编辑模式：编写行间注释"},
    {"Shift + Ctrl + F8", "编辑模式：编写线圈注释"},
    {"Shift + Ctrl + F9", "编辑模式：写入至PLC"},
    {"Shift + Ctrl + F10", "未分配"},
    {"", ""},
};

} // namespace

const std::vector<HotKeyRow>& GetHotKeyTable()
{
    // Built by the first call and kept until the program ends, so callers may hold on to the
    // reference. The order of kHotKeys is kept, and so is its empty last row.
    static const std::vector<HotKeyRow> table = [] {
        std::vector<HotKeyRow> rows;
        for (const auto& [key, description] : kHotKeys)
            rows.push_back({CString::FromUtf8(key), CString::FromUtf8(description)});
        return rows;
    }();
    return table;
}

CHotkeysWnd::CHotkeysWnd(QWidget* parent) : QDialog(parent)
{
    // The object names carry the resource ids, so the dialog and its list can be looked up by id,
    // as with findChild.
    setObjectName(QString("dialog%1").arg(IDD_HOTKEYS));
    setWindowTitle(QString::fromUtf8("快捷键一览"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    // The list and the buttons have the dialog as parent, which frees them; m_wndList is only a
    // pointer to use.
    m_wndList = new QTreeWidget(this);
    m_wndList->setObjectName(QString("control%1").arg(IDC_HOTKEYS_LIST));
    // Every row is a top-level item, so the space for expand arrows would stay blank.
    m_wndList->setRootIsDecorated(false);
    m_wndList->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_wndList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK is the one button and there is nothing to save, so accept just closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Must come last: it fills m_wndList, which has to exist by then.
    OnInitDialog();
}

BOOL CHotkeysWnd::OnInitDialog()
{
    KR_TRACE(kTag);
    // Clearing first lets the method run again without doubling the rows; the tree deletes its old
    // items itself.
    m_wndList->clear();
    m_wndList->setColumnCount(2);
    m_wndList->setHeaderLabels(
        {kr::ToQString(LoadResString(IDS_HOTKEY_KEY)), kr::ToQString(LoadResString(IDS_HOTKEY_FUNCTION))});
    m_wndList->header()->setDefaultAlignment(Qt::AlignLeft);
    // The two columns take 850 of the dialog's 900 pixels, which leaves 50 for margins and the
    // vertical scroll bar.
    m_wndList->setColumnWidth(0, 200);
    m_wndList->setColumnWidth(1, 650);
    // The tree takes ownership of each item. The empty last row of the table becomes a blank line
    // at the end.
    for (const HotKeyRow& row : GetHotKeyTable())
        m_wndList->addTopLevelItem(new QTreeWidgetItem({kr::ToQString(row.key), kr::ToQString(row.description)}));
    return TRUE;
}
