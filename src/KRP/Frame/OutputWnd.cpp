/*
 * Keeps the program's line logs: a tabbed pane of four lists, each with its own command map for
 * copying and deleting lines. Messages for tabs 0 and 1 go through one routine that raises the
 * tab, stamps the local time and scrolls down, while tab 3 is rebuilt on each call from the help
 * source. OnCreate makes the tabs and lists, so it has to run before a line is added or the tabs
 * are cleared. The kind set on a list decides whether its delete commands work.
 */
#include "OutputWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QTabWidget>

#include <clocale>
#include <ctime>
#include <cwchar>
#include <iterator>
#include <string_view>

#include "Clock.h"
#include "Common.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "qt/QtText.h"

namespace {

constexpr const char* kTag = "KRP_OutputWnd";

// The C library writes dates in the user's language and form once the
// start-up took its time locale from the environment. Without one of the
// user's (none set, "C", "POSIX", or one this machine does not have) it
// would write English; the program writes the date as a Chinese user reads
// it instead.
bool DateFollowsUserLocale()
{
    // A null second argument only asks for the current time locale and changes nothing.
    const char* name = std::setlocale(LC_TIME, nullptr);
    if (!name)
        return false;
    const std::string_view locale(name);
    // The prefix test catches names such as "C.UTF-8", which get the Chinese form; "de_DE.UTF-8"
    // gives true and gets the locale's own.
    return locale != "C" && locale != "POSIX" && !locale.starts_with("C.");
}

// The local date and time. Wide characters keep the names of any language
// whatever the locale's character set.
QString LocalTimeText()
{
    std::time_t now = kr::GetClock().Now();
    std::tm local{};
    localtime_r(&now, &local);
    const wchar_t* format = DateFollowsUserLocale() ? L"%c" : L"%Y年%m月%d日 %H:%M:%S";
    wchar_t buf[128];
    // wcsftime returns 0 when the text does not fit in the 128 wide characters, and the buffer
    // must then not be read; the length of 0 makes the result an empty string.
    const size_t n = std::wcsftime(buf, std::size(buf), format, &local);
    return QString::fromWCharArray(buf, static_cast<qsizetype>(n));
}

} // namespace

COutputList::COutputList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
    // The conditions run at each update, not here, so a kind set after construction still counts.
    m_commands.On(
        ID_EDIT_COPY, [this] { OnEditCopy(); },
        [this](CCmdUI& ui) { ui.Enable(m_nKind != kReadOnlyKind && currentRow() >= 0); });
    m_commands.On(
        ID_EDIT_CLEAR, [this] { OnEditClear(); },
        [this](CCmdUI& ui) { ui.Enable(m_nKind != kReadOnlyKind && currentRow() >= 0); });
    m_commands.On(
        ID_EDIT_CLEAR_ALL, [this] { OnEditClearAll(); },
        [this](CCmdUI& ui) { ui.Enable(m_nKind != kReadOnlyKind && count() > 0); });
}

bool COutputList::OnCommand(UINT id) { return m_commands.OnCommand(id); }

bool COutputList::OnUpdateCommand(CCmdUI& cmdUI) { return m_commands.OnUpdateCommand(cmdUI); }

void COutputList::OnEditCopy()
{
    QListWidgetItem* line = currentItem();
    if (!line)
        return;
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(line->text());
}

void COutputList::OnEditClear()
{
    if (m_nKind == kReadOnlyKind)
        return;
    int row = currentRow();
    // takeItem only detaches the row and passes its ownership on, so the item has to be deleted
    // here.
    if (row >= 0)
        delete takeItem(row);
}

void COutputList::OnEditClearAll()
{
    if (m_nKind == kReadOnlyKind)
        return;
    clear();
}

void COutputList::contextMenuEvent(QContextMenuEvent* event)
{
    // The pane's context menu: copy, delete, delete all.
    QMenu menu(this);
    const std::pair<UINT, const char*> items[] = {
        {ID_EDIT_COPY, "复制(&C)"}, {ID_EDIT_CLEAR, "删除(&D)"}, {ID_EDIT_CLEAR_ALL, "全部删除(&A)"}};
    for (const auto& [id, text] : items) {
        CCmdUI ui(id);
        // This list is the only target asked, and it is asked each time the menu opens, so the
        // entries match the current selection.
        RouteUpdate({this}, ui);
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setEnabled(ui.IsEnabled());
        connect(action, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
    }
    menu.exec(event->globalPos());
    setFocus();
}

COutputWnd::COutputWnd(QWidget* parent) : CDockablePane(parent) { }

int COutputWnd::OnCreate()
{
    KR_TRACE(kTag);
    m_wndTabs = new QTabWidget(this);
    m_wndTabs->setTabPosition(QTabWidget::South);
    m_wndTabs->setDocumentMode(true);
    const UINT captions[4] = {IDS_OUTPUT_TAB0, IDS_OUTPUT_TAB1, IDS_OUTPUT_TAB2, IDS_OUTPUT_TAB3};
    for (int i = 0; i < 4; ++i) {
        m_lists[i] = new COutputList(m_wndTabs);
        m_lists[i]->setObjectName(QString("outputList%1").arg(i));
        m_wndTabs->addTab(m_lists[i], kr::ToQString(LoadResString(captions[i])));
    }
    // The help tab is refilled by the program; its lines are not the user's to delete.
    m_lists[3]->m_nKind = COutputList::kReadOnlyKind;
    setWidget(m_wndTabs);
    UpdateFonts();
    return 0;
}

void COutputWnd::UpdateFonts()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A list is null until OnCreate has made it, and a font change can arrive earlier.
    for (COutputList* list : m_lists)
        if (list)
            list->setFont(font);
}

void COutputWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        UpdateFonts();
    CDockablePane::changeEvent(event);
}

// The line becomes a blank, the time, ">>" and the text. The tab must be 0 to 3, as it indexes
// m_lists directly.
void COutputWnd::AppendStampedLine(int tab, const CString& text)
{
    m_wndTabs->setCurrentIndex(tab);
    m_lists[tab]->addItem(" " + LocalTimeText() + ">>" + kr::ToQString(text));
    m_lists[tab]->scrollToBottom();
}

void COutputWnd::AppendTab0Line(CString text)
{
    KR_TRACE(kTag);
    AppendStampedLine(0, text);
}

void COutputWnd::AppendTab1Line(CString text)
{
    KR_TRACE(kTag);
    AppendStampedLine(1, text);
}

void COutputWnd::AppendTab3Line(CString name)
{
    KR_TRACE(kTag);
    m_wndTabs->setCurrentIndex(3);
    COutputList* list = m_lists[3];
    list->clear();
    list->addItem(kr::ToQString(LoadResString(IDS_COMMAND_HELP_HEAD) + name));
    // Calling an empty std::function throws, so without a source the tab shows the heading alone.
    if (m_helpSource)
        for (const CString& line : m_helpSource(name))
            list->addItem(kr::ToQString(line));
}

void COutputWnd::ClearTabs()
{
    KR_TRACE(kTag);
    for (int i = 0; i < 3; ++i)
        m_lists[i]->clear();
}
