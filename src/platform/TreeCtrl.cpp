/*
 * Keeps a tree of items in memory and tells observers when it changes. A handle is the address of
 * a node, and nodes are owned by their parent's child list, up to a hidden root that is not handed
 * out. m_live lists the nodes below that root; a handle is looked up there before it is
 * dereferenced, so one that is not listed is refused unread. Inserting and deleting are framed by
 * AboutToChange and Changed, while text and state edits report through ItemChanged afterwards.
 */
#include "TreeCtrl.h"

#include <algorithm>

struct TreeCtrlItem {
    CString text;
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;
    // Does not own. Top-level items point to the hidden root, so the link stays null only in that
    // root.
    TreeCtrlItem* parent = nullptr;
    std::vector<std::unique_ptr<TreeCtrlItem>> children;
};

namespace {

// Gives -1 when the item is not a direct child, which lets InsertItem refuse an "after" from
// another branch.
int IndexIn(const TreeCtrlItem* parent, const TreeCtrlItem* item)
{
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

} // namespace

CTreeCtrl::CTreeCtrl() : m_root(std::make_unique<TreeCtrlItem>()) { }

CTreeCtrl::~CTreeCtrl() = default;

bool CTreeCtrl::IsItem(HTREEITEM item) const { return item && m_live.count(item) != 0; }

TreeCtrlItem* CTreeCtrl::Node(HTREEITEM item) const { return IsItem(item) ? item : nullptr; }

// Null and TVI_ROOT both mean the top level here, while Node refuses them. Use this for a parent
// argument and Node where a real item is needed.
TreeCtrlItem* CTreeCtrl::ParentNode(HTREEITEM parent) const
{
    if (!parent || parent == TVI_ROOT)
        return m_root.get();
    return Node(parent);
}

void CTreeCtrl::AddObserver(IObserver* observer)
{
    // A second add of the same observer is ignored, so each notice reaches it once. The list does
    // not own its observers: remove one before destroying it.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CTreeCtrl::RemoveObserver(IObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CTreeCtrl::AboutToChange()
{
    // Runs over a copy, since an observer may add or remove observers during the call and so
    // invalidate iterators into m_observers. One removed during the round is still called in it.
    for (IObserver* observer : std::vector<IObserver*>(m_observers))
        observer->OnTreeAboutToChange();
}

void CTreeCtrl::Changed()
{
    for (IObserver* observer : std::vector<IObserver*>(m_observers))
        observer->OnTreeChanged();
}

void CTreeCtrl::ItemChanged(HTREEITEM item)
{
    for (IObserver* observer : std::vector<IObserver*>(m_observers))
        observer->OnItemChanged(item);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    TreeCtrlItem* owner = ParentNode(parent);
    if (!owner)
        return nullptr;
    size_t at = owner->children.size();
    if (after == TVI_FIRST) {
        at = 0;
    } else if (after != TVI_LAST && after != nullptr) {
        int index = IsItem(after) ? IndexIn(owner, after) : -1;
        if (index < 0)
            return nullptr;
        // With children a, b, c and after = b, the index is 1 and the new item goes in at 2,
        // before c.
        at = static_cast<size_t>(index) + 1;
    }
    auto item = std::make_unique<TreeCtrlItem>();
    item->text = text ? text : "";
    item->image = image;
    item->selectedImage = selectedImage;
    item->parent = owner;
    HTREEITEM handle = item.get();
    // All refusals lie above this point, so no announcement goes out for an insert that is then
    // turned down.
    AboutToChange();
    owner->children.insert(owner->children.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    // Has to precede Changed, so that an observer asking about the new item finds it live.
    m_live.insert(handle);
    Changed();
    return handle;
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(text, 0, 0, parent, after);
}

// Takes the whole subtree out of m_live, and the caret with it, while the nodes still exist. It
// must run before the owner's erase frees them.
void CTreeCtrl::Forget(TreeCtrlItem* item)
{
    for (auto& child : item->children)
        Forget(child.get());
    m_live.erase(item);
    if (m_caret == item)
        m_caret = nullptr;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (item == TVI_ROOT)
        return DeleteAllItems();
    TreeCtrlItem* node = Node(item);
    if (!node)
        return FALSE;
    TreeCtrlItem* owner = node->parent;
    AboutToChange();
    Forget(node);
    owner->children.erase(owner->children.begin() + IndexIn(owner, node));
    Changed();
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    AboutToChange();
    m_root->children.clear();
    m_live.clear();
    m_caret = nullptr;
    Changed();
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    const TreeCtrlItem* node = Node(item);
    return node ? node->text : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text)
{
    TreeCtrlItem* node = Node(item);
    if (!node)
        return FALSE;
    node->text = text ? text : "";
    ItemChanged(item);
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    const TreeCtrlItem* node = Node(item);
    if (!node)
        return FALSE;
    image = node->image;
    selectedImage = node->selectedImage;
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    const TreeCtrlItem* node = Node(item);
    return node ? node->state & mask : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TreeCtrlItem* node = Node(item);
    if (!node)
        return FALSE;
    // Bits outside the mask keep their value: state 0x22 with state 0 and mask 0x02 becomes 0x20.
    // Observers hear of it only if the result differs.
    const UINT changed = (node->state & ~mask) | (state & mask);
    if (changed != node->state) {
        node->state = changed;
        ItemChanged(item);
    }
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const { return m_root->children.empty() ? nullptr : m_root->children[0].get(); }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    const TreeCtrlItem* node = ParentNode(item);
    return node && !node->children.empty() ? node->children[0].get() : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    const TreeCtrlItem* node = Node(item);
    if (!node)
        return nullptr;
    const size_t next = static_cast<size_t>(IndexIn(node->parent, node)) + 1;
    return next < node->parent->children.size() ? node->parent->children[next].get() : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    const TreeCtrlItem* node = Node(item);
    if (!node)
        return nullptr;
    const int index = IndexIn(node->parent, node);
    return index > 0 ? node->parent->children[static_cast<size_t>(index) - 1].get() : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    const TreeCtrlItem* node = Node(item);
    // The hidden root must not leak out, so a top-level item reports no parent.
    return node && node->parent != m_root.get() ? node->parent : nullptr;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_CARET: return m_caret;
    default: return nullptr;
    }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    const TreeCtrlItem* node = Node(item);
    return node && !node->children.empty() ? TRUE : FALSE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    if (item && !IsItem(item))
        return FALSE;
    if (item == m_caret)
        return TRUE;
    HTREEITEM previous = m_caret;
    // The caret moves before the states change, so an observer told of either item already reads
    // the new caret. A null item just clears it.
    m_caret = item;
    if (previous)
        SetItemState(previous, 0, TVIS_SELECTED);
    if (item)
        SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    TreeCtrlItem* node = Node(item);
    if (!node)
        return FALSE;
    bool expanded = (node->state & TVIS_EXPANDED) != 0;
    // TVE_TOGGLE is both action bits together, so it doubles as the mask: 0x0012 is read as
    // TVE_EXPAND. With neither bit set the call fails.
    switch (code & TVE_TOGGLE) {
    case TVE_EXPAND: expanded = true; break;
    case TVE_COLLAPSE: expanded = false; break;
    case TVE_TOGGLE: expanded = !expanded; break;
    default: return FALSE;
    }
    return SetItemState(item, expanded ? static_cast<UINT>(TVIS_EXPANDED) : 0u, TVIS_EXPANDED);
}

int CTreeCtrl::GetChildCount(HTREEITEM parent) const
{
    const TreeCtrlItem* node = ParentNode(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

HTREEITEM CTreeCtrl::GetChildAt(HTREEITEM parent, int row) const
{
    const TreeCtrlItem* node = ParentNode(parent);
    if (!node || row < 0 || row >= static_cast<int>(node->children.size()))
        return nullptr;
    return node->children[static_cast<size_t>(row)].get();
}

int CTreeCtrl::GetRow(HTREEITEM item) const
{
    const TreeCtrlItem* node = Node(item);
    return node ? IndexIn(node->parent, node) : -1;
}
