#pragma once
#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QTreeView>

#include <functional>

#include "../ListCtrl.h"
#include "../PlatformExport.h"
#include "../TreeCtrl.h"

namespace kr {

// A tree control's items as the screen's views read them: text, image,
// bold and selected states. It follows every change of the tree.
class KRPLATFORM_API CTreeCtrlModel : public QAbstractItemModel, private CTreeCtrl::IObserver {
public:
    explicit CTreeCtrlModel(CTreeCtrl& tree, QObject* parent = nullptr);
    ~CTreeCtrlModel() override;

    CTreeCtrl& Tree() { return m_tree; }
    QModelIndex IndexOf(HTREEITEM item) const;
    // Null for an invalid index or one whose item is gone.
    HTREEITEM ItemOf(const QModelIndex& index) const;
    // The icon of an image number; none without a source.
    void SetIconSource(std::function<QIcon(int image)> source) { m_icons = std::move(source); }
    // The colours of items in the selected state; the palette's highlight when not set.
    void SetSelectedColours(const QColor& background, const QColor& text);
    // Told after an item's text, image or state changed.
    void SetItemChangedHook(std::function<void(HTREEITEM)> hook) { m_itemChanged = std::move(hook); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void OnTreeAboutToChange() override;
    void OnTreeChanged() override;
    void OnItemChanged(HTREEITEM item) override;

    CTreeCtrl& m_tree;
    std::function<QIcon(int)> m_icons;
    std::function<void(HTREEITEM)> m_itemChanged;
    QColor m_selectedBackground;
    QColor m_selectedText;
};

// A tree view of a tree control. The tree's expanded states and its caret
// are shown; the user's expanding, collapsing and moving to an item go back
// into the tree; clicks, double-clicks and context-menu requests go to the
// handlers after that.
class KRPLATFORM_API CTreeCtrlView : public QTreeView {
public:
    explicit CTreeCtrlView(CTreeCtrl& tree, QWidget* parent = nullptr);

    CTreeCtrl& Tree() { return m_model->Tree(); }
    CTreeCtrlModel& Model() { return *m_model; }

    std::function<void(HTREEITEM item)> onClick;
    std::function<void(HTREEITEM item)> onDoubleClick;
    // item is null beside the items; keyboard is true for a request from the keyboard.
    std::function<void(HTREEITEM item, const QPoint& global, bool keyboard)> onContextMenu;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SyncItem(HTREEITEM item);
    void SyncAll(HTREEITEM parent);

    CTreeCtrlModel* m_model;
    bool m_syncing = false;
};

// A report list's rows as the screen's views read them.
class KRPLATFORM_API CListCtrlModel : public QAbstractTableModel, private CListCtrl::IObserver {
public:
    explicit CListCtrlModel(CListCtrl& list, QObject* parent = nullptr);
    ~CListCtrlModel() override;

    CListCtrl& List() { return m_list; }
    void SetRowChangedHook(std::function<void(int)> hook) { m_rowChanged = std::move(hook); }
    void SetResetHook(std::function<void()> hook) { m_reset = std::move(hook); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void OnListAboutToChange() override;
    void OnListChanged() override;
    void OnRowChanged(int row) override;

    CListCtrl& m_list;
    std::function<void(int)> m_rowChanged;
    std::function<void()> m_reset;
};

// A report view of a list, one row selected at a time; the selection goes
// both ways between the view and the list.
class KRPLATFORM_API CListCtrlView : public QTreeView {
public:
    explicit CListCtrlView(CListCtrl& list, QWidget* parent = nullptr);

    CListCtrlModel& Model() { return *m_model; }

private:
    void ShowSelection();
    void TakeSelection();

    CListCtrlModel* m_model;
    bool m_syncing = false;
};

} // namespace kr
