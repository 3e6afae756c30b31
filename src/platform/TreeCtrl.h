#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "CString.h"

// A tree of text items as the panes' trees keep it, without a window: the
// items, their images and states, the caret (the item the user is on) and
// which items are expanded. The screen layer shows it and reports the user's
// clicks back; logic and tests drive it directly.
struct TreeCtrlItem;
using HTREEITEM = TreeCtrlItem*;

inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));

// Item states.
enum : UINT {
    TVIS_SELECTED = 0x0002,
    TVIS_BOLD = 0x0010,
    TVIS_EXPANDED = 0x0020,
};
// Expand actions.
enum : UINT {
    TVE_COLLAPSE = 0x0001,
    TVE_EXPAND = 0x0002,
    TVE_TOGGLE = 0x0003,
};
// Relations for GetNextItem.
enum : UINT {
    TVGN_ROOT = 0x0000,
    TVGN_NEXT = 0x0001,
    TVGN_PREVIOUS = 0x0002,
    TVGN_PARENT = 0x0003,
    TVGN_CHILD = 0x0004,
    TVGN_CARET = 0x0009,
};

class KRPLATFORM_API CTreeCtrl {
public:
    // Told of every change, so that a window showing the tree can follow:
    // structural changes come in pairs around the change; an item's text,
    // image or state after the change.
    class IObserver {
    public:
        virtual ~IObserver() = default;
        virtual void OnTreeAboutToChange() = 0;
        virtual void OnTreeChanged() = 0;
        virtual void OnItemChanged(HTREEITEM item) = 0;
    };

    CTreeCtrl();
    virtual ~CTreeCtrl();
    CTreeCtrl(const CTreeCtrl&) = delete;
    CTreeCtrl& operator=(const CTreeCtrl&) = delete;

    // Null when the parent or the item to insert after is no item of this
    // tree. after: TVI_FIRST, TVI_LAST or a child of the parent.
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    // Deletes the item with everything under it.
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();

    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const { return static_cast<UINT>(m_live.size()); }

    // The caret: the item the user is on. Moving it moves the selected
    // state with it, as the system's tree did; other items keep theirs.
    HTREEITEM GetSelectedItem() const { return m_caret; }
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);

    // Whether the handle names a live item of this tree.
    bool IsItem(HTREEITEM item) const;
    // Positions, for a window that shows the tree row by row; TVI_ROOT (or
    // null) stands for the top level.
    int GetChildCount(HTREEITEM parent) const;
    HTREEITEM GetChildAt(HTREEITEM parent, int row) const;
    // The item's row among its siblings; -1 for no item.
    int GetRow(HTREEITEM item) const;

    // Every window showing the tree observes it.
    void AddObserver(IObserver* observer);
    void RemoveObserver(IObserver* observer);

private:
    TreeCtrlItem* Node(HTREEITEM item) const;
    TreeCtrlItem* ParentNode(HTREEITEM parent) const;
    void Forget(TreeCtrlItem* item);
    void AboutToChange();
    void Changed();
    void ItemChanged(HTREEITEM item);

    std::unique_ptr<TreeCtrlItem> m_root;
    std::set<const TreeCtrlItem*> m_live;
    HTREEITEM m_caret = nullptr;
    std::vector<IObserver*> m_observers;
};
