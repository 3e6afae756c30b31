/*
 * Shows a tree control and a list control in Qt views and carries the user's actions back into
 * them. Each model observes its control: a structural change becomes a model reset, a change of
 * one item or row becomes dataChanged, and a hook then lets the view copy expansion, caret or
 * selection out of the control. The other way, the view's signals and events write into the
 * control. As either direction can set off the other, each view's m_syncing flag stops the echo.
 * The controls are held by reference and must outlive their models and views.
 */
#include "QtTreeCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

#include "QtText.h"

namespace kr {

// ---- tree model ------------------------------------------------------------

CTreeCtrlModel::CTreeCtrlModel(CTreeCtrl& tree, QObject* parent) : QAbstractItemModel(parent), m_tree(tree)
{
    m_tree.AddObserver(this);
}

// The tree must still exist here; without this call it would go on notifying a destroyed model.
CTreeCtrlModel::~CTreeCtrlModel() { m_tree.RemoveObserver(this); }

void CTreeCtrlModel::SetSelectedColours(const QColor& background, const QColor& text)
{
    m_selectedBackground = background;
    m_selectedText = text;
}

// The item's pointer travels inside the index, which is how ItemOf finds the item again. A
// negative row gives the invalid index, Qt's form of the root.
QModelIndex CTreeCtrlModel::IndexOf(HTREEITEM item) const
{
    int row = m_tree.GetRow(item);
    return row < 0 ? QModelIndex() : createIndex(row, 0, item);
}

HTREEITEM CTreeCtrlModel::ItemOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    auto* item = static_cast<HTREEITEM>(index.internalPointer());
    // A view may hold an index longer than its item lives, so the pointer is checked with the tree
    // before anyone uses it.
    return m_tree.IsItem(item) ? item : nullptr;
}

QModelIndex CTreeCtrlModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0)
        return QModelIndex();
    // Qt names the root by an invalid index and the tree by TVI_ROOT. A valid parent whose item is
    // gone gives null instead, so it has no children rather than the root's.
    HTREEITEM owner = parent.isValid() ? ItemOf(parent) : TVI_ROOT;
    if (!owner)
        return QModelIndex();
    HTREEITEM item = m_tree.GetChildAt(owner, row);
    return item ? createIndex(row, 0, item) : QModelIndex();
}

QModelIndex CTreeCtrlModel::parent(const QModelIndex& child) const
{
    HTREEITEM item = ItemOf(child);
    // A top-level item has to come out with an invalid parent, so this relies on GetRow being
    // negative for whatever GetParentItem gives there.
    return item ? IndexOf(m_tree.GetParentItem(item)) : QModelIndex();
}

int CTreeCtrlModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    HTREEITEM owner = parent.isValid() ? ItemOf(parent) : TVI_ROOT;
    return owner ? m_tree.GetChildCount(owner) : 0;
}

int CTreeCtrlModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CTreeCtrlModel::data(const QModelIndex& index, int role) const
{
    HTREEITEM item = ItemOf(index);
    if (!item)
        return QVariant();
    // Read from the tree, not from the view, whose own selection is switched off; it picks the
    // image and both colours below.
    const bool selected = m_tree.GetItemState(item, TVIS_SELECTED) != 0;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return ToQString(m_tree.GetItemText(item));
    case Qt::DecorationRole: {
        if (!m_icons)
            return QVariant();
        int image = 0, selectedImage = 0;
        m_tree.GetItemImage(item, image, selectedImage);
        return m_icons(selected ? selectedImage : image);
    }
    case Qt::FontRole: {
        if (!m_tree.GetItemState(item, TVIS_BOLD))
            return QVariant();
        QFont font = QApplication::font();
        font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole:
        if (!selected)
            return QVariant();
        // An invalid QColor means not set. Background and text fall back separately, so setting
        // one leaves the other to the palette.
        return m_selectedBackground.isValid() ? m_selectedBackground
                                              : QApplication::palette().color(QPalette::Highlight);
    case Qt::ForegroundRole:
        if (!selected)
            return QVariant();
        return m_selectedText.isValid() ? m_selectedText : QApplication::palette().color(QPalette::HighlightedText);
    default: return QVariant();
    }
}

// Opens a reset that OnTreeChanged must close. Views drop their indexes and expanded nodes in a
// reset, so the view copies them back from the tree afterwards.
void CTreeCtrlModel::OnTreeAboutToChange() { beginResetModel(); }

void CTreeCtrlModel::OnTreeChanged() { endResetModel(); }

// Views are told first, then the hook, which runs even for an item without a row.
void CTreeCtrlModel::OnItemChanged(HTREEITEM item)
{
    QModelIndex at = IndexOf(item);
    if (at.isValid())
        emit dataChanged(at, at);
    if (m_itemChanged)
        m_itemChanged(item);
}

// ---- tree view -------------------------------------------------------------

CTreeCtrlView::CTreeCtrlView(CTreeCtrl& tree, QWidget* parent)
        : QTreeView(parent), m_model(new CTreeCtrlModel(tree, this))
{
    // Must come before the modelReset connection below: Qt calls slots in the order of connection,
    // so the view clears itself first and SyncAll then restores the expanded nodes.
    setModel(m_model);
    setHeaderHidden(true);
    // The tree's own selected states are shown, not the view's selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // The model has room for one hook; setting another through Model() would stop the view from
    // following the tree.
    m_model->SetItemChangedHook([this](HTREEITEM item) { SyncItem(item); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { SyncAll(TVI_ROOT); });
    // Also fired by setExpanded, so m_syncing tells the view's own copying from the user's action;
    // only the latter goes into the tree.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!m_syncing)
            Tree().Expand(m_model->ItemOf(index), TVE_EXPAND);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!m_syncing)
            Tree().Expand(m_model->ItemOf(index), TVE_COLLAPSE);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (onClick)
            onClick(m_model->ItemOf(index));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (onDoubleClick)
            onDoubleClick(m_model->ItemOf(index));
    });
    // A tree filled beforehand sends no reset, so its present state is copied here.
    SyncAll(TVI_ROOT);
}

// Copies one item's expansion, and the caret if it is on this item, from the tree to the view. The
// flag keeps the resulting signals from writing the same state back, and makes a nested call
// return at once.
void CTreeCtrlView::SyncItem(HTREEITEM item)
{
    if (m_syncing)
        return;
    m_syncing = true;
    QModelIndex at = m_model->IndexOf(item);
    if (at.isValid()) {
        const bool expanded = Tree().GetItemState(item, TVIS_EXPANDED) != 0;
        if (isExpanded(at) != expanded)
            setExpanded(at, expanded);
        if (Tree().GetSelectedItem() == item && currentIndex() != at)
            setCurrentIndex(at);
    }
    m_syncing = false;
}

// Goes depth first, each item before its children. The parent passed in is not synced itself, so
// TVI_ROOT, which has no index, can start the walk.
void CTreeCtrlView::SyncAll(HTREEITEM parent)
{
    for (int row = 0; row < Tree().GetChildCount(parent); ++row) {
        HTREEITEM item = Tree().GetChildAt(parent, row);
        SyncItem(item);
        SyncAll(item);
    }
}

// The current index moves even with selection switched off, and the tree's caret follows it here.
// The flag is up during SelectItem, so item changes the tree reports meanwhile do not move the
// view again.
void CTreeCtrlView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!m_syncing) {
        m_syncing = true;
        Tree().SelectItem(m_model->ItemOf(current));
        m_syncing = false;
    }
}

// Return is the keyboard's double-click: a node that holds others opens or
// closes, any other node gets the double-click's action.
void CTreeCtrlView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QModelIndex current = currentIndex();
    // The keypad's Enter carries KeypadModifier, so that one is masked out. With another modifier,
    // as in Ctrl+Return, or without a current item, the key keeps Qt's usual handling.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) || !current.isValid()) {
        QTreeView::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_model->hasChildren(current))
        setExpanded(current, !isExpanded(current));
    else if (onDoubleClick)
        onDoubleClick(m_model->ItemOf(current));
}

void CTreeCtrlView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!onContextMenu) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    // A keyboard request points at no place, so it passes null, as a click beside the items does;
    // the handler tells the two apart by the last argument.
    HTREEITEM item = keyboard ? nullptr : m_model->ItemOf(indexAt(event->pos()));
    onContextMenu(item, event->globalPos(), keyboard);
    event->accept();
}

// ---- list model ------------------------------------------------------------

CListCtrlModel::CListCtrlModel(CListCtrl& list, QObject* parent) : QAbstractTableModel(parent), m_list(list)
{
    m_list.SetObserver(this);
}

CListCtrlModel::~CListCtrlModel() { m_list.SetObserver(nullptr); }

int CListCtrlModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_list.GetItemCount(); }

int CListCtrlModel::columnCount(const QModelIndex& parent) const
{
    // At least one column, even for a list that has none: the last column is found as
    // columnCount() - 1, which would otherwise be -1 and give an invalid index.
    return parent.isValid() ? 0 : std::max(m_list.GetColumnCount(), 1);
}

namespace {

Qt::Alignment AlignmentOf(int format)
{
    // Only the low two bits are compared, so other flags in the format do not matter; whatever is
    // neither right nor centre is left.
    switch (format & 0x3) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

QVariant CListCtrlModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.GetItemCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return ToQString(m_list.GetItemText(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        // With no columns in the list the model still offers column 0, for which there is no
        // format to ask.
        if (index.column() < m_list.GetColumnCount())
            return static_cast<int>(AlignmentOf(m_list.GetColumn(index.column()).format));
        return QVariant();
    default: return QVariant();
    }
}

QVariant CListCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_list.GetColumnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return ToQString(m_list.GetColumn(section).heading);
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(AlignmentOf(m_list.GetColumn(section).format));
    return QVariant();
}

void CListCtrlModel::OnListAboutToChange() { beginResetModel(); }

// The reset must be closed before the hook runs, because the hook sets widths and selects rows,
// which needs the new rows and columns.
void CListCtrlModel::OnListChanged()
{
    endResetModel();
    if (m_reset)
        m_reset();
}

// Repaints the whole row, first to last column, then lets the view take over the row's selected
// and focused states.
void CListCtrlModel::OnRowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    if (m_rowChanged)
        m_rowChanged(row);
}

// ---- list view -------------------------------------------------------------

CListCtrlView::CListCtrlView(CListCtrl& list, QWidget* parent)
        : QTreeView(parent), m_model(new CListCtrlModel(list, this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row for all, so every row must have the same height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A width of 0 or less leaves the view's own. Since this runs at each reset, a column the user
    // has dragged returns to the list's width then.
    auto widths = [this] {
        for (int c = 0; c < m_model->List().GetColumnCount(); ++c)
            if (m_model->List().GetColumn(c).width > 0)
                setColumnWidth(c, m_model->List().GetColumn(c).width);
    };
    m_model->SetResetHook([this, widths] {
        widths();
        ShowSelection();
    });
    m_model->SetRowChangedHook([this](int) { ShowSelection(); });
    // Selection and current row change separately, each with its own signal, so both are watched.
    // The connections belong to the selection model that setModel created.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { TakeSelection(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { TakeSelection(); });
    widths();
    ShowSelection();
}

void CListCtrlView::ShowSelection()
{
    if (m_syncing)
        return;
    m_syncing = true;
    CListCtrl& list = m_model->List();
    QItemSelection selection;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemState(row, LVIS_SELECTED))
            selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
    // Replaces the view's selection in one step, so a row no longer selected in the list is
    // cleared too.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    int focused = list.GetNextItem(-1, LVNI_FOCUSED);
    // NoUpdate moves only the focus: with row 1 selected and row 3 focused, row 1 stays selected.
    if (focused >= 0)
        selectionModel()->setCurrentIndex(m_model->index(focused, 0), QItemSelectionModel::NoUpdate);
    m_syncing = false;
}

void CListCtrlView::TakeSelection()
{
    if (m_syncing)
        return;
    // A row change the list reports during the loop would otherwise call ShowSelection and
    // overwrite the view's new selection with a half-written one.
    m_syncing = true;
    CListCtrl& list = m_model->List();
    const int current = selectionModel()->currentIndex().isValid() ? selectionModel()->currentIndex().row() : -1;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        UINT state = selectionModel()->isRowSelected(row, QModelIndex()) ? UINT(LVIS_SELECTED) : 0u;
        if (row == current)
            state |= LVIS_FOCUSED;
        // The mask names both states, so a row that lost them is cleared. With row 2 of four
        // selected and current, it gets both and rows 0, 1 and 3 get neither.
        list.SetItemState(row, state, LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_syncing = false;
}

} // namespace kr
