// The tree-list grid without its window: the forest, its rows, the keys and
// clicks the window forwards, and the drawing of a row on a canvas.
#include "KRP/View/BaseGridCtrl.h"

#include <algorithm>

#include "CellGrid.h"
#include "KRP/View/MonitorResource.h"
#include "KRP/View/MonitorValue.h"
#include "WaitCursor.h"

namespace {

using CTreeItem = CBaseGridCtrl::CTreeItem;

// Pre-order walk; the children of collapsed nodes are left out when asked.
void Walk(const std::vector<CTreeItem*>& nodes, bool skipHidden, std::vector<CTreeItem*>& out)
{
    // A collapsed node is listed itself; only what lies below it is left out. NodeToIndex relies
    // on this: with skipHidden the position in the list is the row.
    for (CTreeItem* node : nodes) {
        out.push_back(node);
        if (!skipHidden || !node->m_collapsed)
            Walk(node->m_children, skipHidden, out);
    }
}

// Byte positions at which a GBK text may be cut.
std::vector<int> CharStarts(const CString& text)
{
    // A lead byte of 0x81 or above takes the next byte with it, unless it is the last byte of the
    // text, which then stands alone. The bytes 41 D6 D0 42 give the starts 0, 1 and 3, so a cut
    // never splits a two-byte character.
    std::vector<int> starts;
    for (int i = 0; i < text.GetLength();) {
        starts.push_back(i);
        const auto lead = static_cast<unsigned char>(text[i]);
        i += lead >= 0x81 && i + 1 < text.GetLength() ? 2 : 1;
    }
    return starts;
}

} // namespace

CBaseGridCtrl::CBaseGridCtrl()
        : m_linePen(PS_SOLID, 1, 0xC0C0C0), m_boxPen(PS_SOLID, 1, 0xC6C6C6), m_signPen(PS_SOLID, 1, 0),
          m_boxBrush(0xFFFFFF)
{ }

// The info is reached through its node, so it is deleted first; the same order holds wherever a
// node is freed.
CBaseGridCtrl::~CBaseGridCtrl()
{
    for (CTreeItem* root : m_rootItems) {
        delete root->m_info;
        delete root;
    }
}

// InsertItem turns this null into a new CItemInfo, so with this body the nodes that CopyChildren
// and DoDragDrop make carry no data of their source.
CItemInfo* CBaseGridCtrl::CopyData(CItemInfo*) { return nullptr; }
int CBaseGridCtrl::GetIcon(const CTreeItem*) { return 0; }
int CBaseGridCtrl::GetDefaultColor() { return 0xC0; }
// Only says whether the row can be dragged; OnBegindrag asks the host for the picture once this
// has agreed.
BOOL CBaseGridCtrl::CreateDragImageEx(int row) { return row >= 0 && row < GetItemCount(); }
// The hooks that ask beforehand (OnExpanding, OnCollapsing, OnDeleteItem, the OnVk ones for the
// sign keys, OnItemLButtonDown) let the action go on with a nonzero result. The results of
// OnExpanded and OnCollapsed are not looked at.
BOOL CBaseGridCtrl::OnExpanding(CTreeItem*, int) { return 1; }
BOOL CBaseGridCtrl::OnExpanded(CTreeItem*, int) { return 1; }
BOOL CBaseGridCtrl::OnCollapsing(CTreeItem*) { return 1; }
BOOL CBaseGridCtrl::OnCollapsed(CTreeItem*) { return 1; }
BOOL CBaseGridCtrl::OnDeleteItem(CTreeItem*, int) { return 1; }
BOOL CBaseGridCtrl::OnVkMultiply(CTreeItem*, int) { return 1; }
BOOL CBaseGridCtrl::OnVkSubtract(CTreeItem*, int) { return 1; }
BOOL CBaseGridCtrl::OnVkAdd(CTreeItem*, int) { return 1; }
// The opposite sense to the hooks above: zero lets OnKey and OnDblclk go on and open the editor,
// nonzero makes them stop.
BOOL CBaseGridCtrl::OnVkReturn() { return 0; }
BOOL CBaseGridCtrl::OnItemLButtonDown(int, int) { return 1; }
bool CBaseGridCtrl::IsCellEditable(int row, int column)
{
    return GetTreeItem(row) && column >= 0 && column < GetNumCol();
}
void CBaseGridCtrl::OpenTabbedCell(int row, int column) { EditLabelEx(row, column, CGridHost::Opening::Tab); }

void CBaseGridCtrl::OnControlLButtonDown(int row, int column)
{
    if (column != 0) {
        EditLabelEx(row, column);
        return;
    }
    if (CTreeItem* node = GetTreeItem(row))
        Host()->OpenTextEditor(row, 0, node->m_info->GetItemText(), CGridHost::Opening::User);
}

// The column numbers here count the item text as column 0, while the info counts its sub-items
// from 0 after it. So GetSubItemText(2) is the text of column 3, and it decides how column 1 is
// treated.
void CBaseGridCtrl::OnUpdateListViewItem(CTreeItem* node, const CGridEdit& edit)
{
    CString text = edit.Text;
    // Texts and times keep what was typed; comments are the engineer's own words.
    const CString type = node->m_info->GetSubItemText(2);
    const bool keepCase =
        (edit.SubItem == 1 &&
         (type == MonitorText(IDS_MONITOR_TYPE_CHARS) || type == MonitorText(IDS_MONITOR_TYPE_TIME))) ||
        edit.SubItem == 4;
    // Any other text is stored in capitals: "d10" typed into column 0 becomes "D10".
    if (!keepCase)
        text.MakeUpper();
    StoreCellText(node, edit.Item, edit.SubItem, text);
}

// The text goes into the node whether or not it has a row. The host is told only when the given
// row still belongs to this node, so a stale row number cannot cause a redraw of some other node's
// row.
void CBaseGridCtrl::StoreCellText(CTreeItem* node, int row, int column, const CString& text)
{
    // An unchanged cell asks for no redraw: the monitor pane refreshes its
    // values whenever it paints, and would otherwise never stop painting.
    if ((column == 0 ? node->m_info->GetItemText() : node->m_info->GetSubItemText(column - 1)) == text)
        return;
    if (column == 0)
        node->m_info->SetItemText(text);
    else
        node->m_info->SetSubItemText(column - 1, text);
    if (row >= 0 && row < GetItemCount() && m_rows[static_cast<size_t>(row)] == node)
        Host()->RowsChanged(row, row);
}

bool CBaseGridCtrl::ShowsListButton(const CTreeItem* node, int column)
{
    CItemInfo::CONTROLTYPE kind;
    // kind is set by GetControlType and is read only after that call has succeeded; the order of
    // the two tests matters.
    return node->m_info->GetControlType(column - 1, kind) && kind == CItemInfo::combobox;
}

// ---- rows ----------------------------------------------------------------------

void CBaseGridCtrl::InsertRow(int position, CTreeItem* node)
{
    position = std::clamp(position, 0, GetItemCount());
    // The host is told before and after the change, and the row indexes are renewed in between, so
    // that they are right by the time EndInsertRows runs.
    Host()->BeginInsertRows(position, position);
    m_rows.insert(m_rows.begin() + position, node);
    InternaleUpdateTree();
    Host()->EndInsertRows();
}

// Takes away one row and leaves the node and its links alone. A position outside the list does
// nothing, which lets callers pass a row that may not exist.
void CBaseGridCtrl::DeleteRow(int position)
{
    if (position < 0 || position >= GetItemCount())
        return;
    Host()->BeginRemoveRows(position, position);
    m_rows.erase(m_rows.begin() + position);
    InternaleUpdateTree();
    Host()->EndRemoveRows();
    // The selection is dropped only when it now lies past the end: with row 4 of 5 selected,
    // removing any row leaves 4 rows and no selection. Otherwise the number stays, even if another
    // node has moved to it.
    if (m_selectedRow >= GetItemCount())
        m_selectedRow = -1;
}

// Must run after every change of m_rows, because DrawTreeItem compares m_rowIndex to choose its
// lines. A node without a row keeps the index it had last.
void CBaseGridCtrl::InternaleUpdateTree()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->m_rowIndex = static_cast<int>(i);
}

// The one range check for rows coming from the host, the selection or a drag: callers pass -1
// freely and test for null.
CTreeItem* CBaseGridCtrl::GetTreeItem(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_rows[static_cast<size_t>(row)] : nullptr;
}

CString CBaseGridCtrl::GetItemText(int row, int column) const
{
    const CTreeItem* node = GetTreeItem(row);
    if (!node || !node->m_info)
        return CString();
    return column == 0 ? node->m_info->GetItemText() : node->m_info->GetSubItemText(column - 1);
}

// ---- building and removing -------------------------------------------------------

CTreeItem* CBaseGridCtrl::InsertRootItem(CItemInfo* info, int position, int atPosition)
{
    auto* node = new CTreeItem;
    node->m_info = info ? info : new CItemInfo;
    node->m_indent = 1;
    InsertRow(atPosition == 1 ? position : GetItemCount(), node);
    return node;
}

CTreeItem* CBaseGridCtrl::InsertRootItem(CItemInfo* info, int position)
{
    // Any position that is not an existing root's, -1 included, means the end.
    if (position < 0 || position >= GetRootCount()) {
        CTreeItem* node = InsertRootItem(info, 0, 0);
        m_rootItems.push_back(node);
        return node;
    }
    // The new root goes in front of the root at that position, so its row is
    // that root's row: with expanded roots it differs from the position.
    CTreeItem* before = m_rootItems[static_cast<size_t>(position)];
    CTreeItem* node = InsertRootItem(info, NodeToIndex(before), 1);
    m_rootItems.insert(m_rootItems.begin() + position, node);
    return node;
}

CTreeItem* CBaseGridCtrl::InsertRootItem(CItemInfo* info) { return InsertRootItem(info, -1); }

// Adds the node as the last child of the parent. With update zero no row is made and the parent is
// marked collapsed, so this form suits a parent whose children have no rows yet, as in
// CopyChildren.
CTreeItem* CBaseGridCtrl::InsertItem(CTreeItem* parent, CItemInfo* info, BOOL update)
{
    if (!parent)
        return nullptr;
    auto* node = new CTreeItem;
    node->m_info = info ? info : new CItemInfo;
    node->m_indent = parent->m_indent + 1;
    node->m_parent = parent;
    const bool parentShown = NodeToIndex(parent) >= 0 && !parent->m_collapsed;
    // Linked before its row is made, since NodeToIndex finds the row by walking the tree. With the
    // parent at row 2, its child at 3 and a grandchild at 4, the new node gets row 5, behind all
    // that the earlier children show.
    parent->m_children.push_back(node);
    if (!update) {
        parent->m_collapsed = 1;
        return node;
    }
    // A row only where the parent's children have rows; else the node waits
    // collapsed, as a child inserted without rows does.
    if (parentShown)
        InsertRow(NodeToIndex(node), node);
    else
        parent->m_collapsed = 1;
    return node;
}

// Frees a root without touching m_rows; DeleteItemEx takes the rows away first. A node that is not
// a root is left alone.
void CBaseGridCtrl::DeleteRootItem(CTreeItem* node)
{
    const auto found = std::find(m_rootItems.begin(), m_rootItems.end(), node);
    if (found == m_rootItems.end())
        return;
    m_rootItems.erase(found);
    delete node->m_info;
    delete node;
}

// Unlinks a child from its parent and, with free set, deletes it. With free zero the caller has
// the node to look after. Roots are refused, as they have no parent list to be taken from.
BOOL CBaseGridCtrl::Delete(CTreeItem* node, BOOL free)
{
    if (!node || !node->m_parent)
        return 0;
    auto& siblings = node->m_parent->m_children;
    const auto found = std::find(siblings.begin(), siblings.end(), node);
    if (found == siblings.end())
        return 0;
    siblings.erase(found);
    if (free) {
        delete node->m_info;
        delete node;
    }
    return 1;
}

// Removes a node of any level together with its rows. The row is only a hint: when it does not
// hold the node, the real one is looked up, and a node hidden under a collapsed parent gives -1
// and has no rows to lose.
void CBaseGridCtrl::DeleteItemEx(CTreeItem* node, int row)
{
    if (!node)
        return;
    if (GetTreeItem(row) != node)
        row = NodeToIndex(node);
    // The rows a drag points at are about to change under it.
    EndDrag();
    Host()->SetRedraw(false);
    // The rows go before the node is freed, because m_rows holds plain pointers that renumbering
    // follows. Once the node's own row is gone its first child has moved up to the same number, so
    // HideChildren starts at row and not at row + 1.
    if (row >= 0) {
        DeleteRow(row);
        HideChildren(node, TRUE, row);
    }
    if (node->m_parent)
        Delete(node, TRUE);
    else
        DeleteRootItem(node);
    InternaleUpdateTree();
    // The selection stays at the same number or falls back by one: of 5 rows, deleting row 2
    // selects the new row 2, and deleting row 4 selects row 3. For row 0 the choice is left to the
    // caller, as OnKey makes it.
    if (row > 0)
        m_selectedRow = row < GetItemCount() ? row : row - 1;
    Host()->SetRedraw(true);
}

void CBaseGridCtrl::DeleteAll()
{
    // The first root is at row 0, so the hint is right each time and no lookup is needed.
    while (!m_rootItems.empty())
        DeleteItemEx(m_rootItems.front(), 0);
    m_selectedRow = -1;
}

// Frees the children and empties the list, but removes no rows. It is for a node whose children
// are not shown; otherwise m_rows would go on pointing at freed nodes.
void CBaseGridCtrl::CleanMe(CTreeItem* node)
{
    if (!node)
        return;
    for (CTreeItem* child : node->m_children) {
        delete child->m_info;
        delete child;
    }
    node->m_children.clear();
}

// Copies the whole subtree below src without making rows, which leaves each copied parent
// collapsed. dest must lie outside src: inside it, the copying would go on into the nodes it has
// just added. CanDrop rules that case out for a drag.
void CBaseGridCtrl::CopyChildren(CTreeItem* dest, CTreeItem* src)
{
    if (!dest || !src)
        return;
    for (CTreeItem* child : src->m_children) {
        CTreeItem* copy = InsertItem(dest, CopyData(child->m_info), FALSE);
        CopyChildren(copy, child);
    }
}

// Puts a copy under the target and leaves the source in place; DropRow removes the source
// afterwards. An open target shows the copy at once, a collapsed one keeps it hidden.
BOOL CBaseGridCtrl::DoDragDrop(CTreeItem* target, CTreeItem* src)
{
    if (!target || !src)
        return 0;
    CTreeItem* copy = InsertItem(target, CopyData(src->m_info), !target->m_collapsed);
    CopyChildren(copy, src);
    return 1;
}

// ---- queries -------------------------------------------------------------------

CTreeItem* CBaseGridCtrl::GetRootItem(int position) const
{
    return position >= 0 && position < GetRootCount() ? m_rootItems[static_cast<size_t>(position)] : nullptr;
}

int CBaseGridCtrl::GetRootIndex(const CTreeItem* node) const
{
    const auto found = std::find(m_rootItems.begin(), m_rootItems.end(), node);
    return found == m_rootItems.end() ? -1 : static_cast<int>(found - m_rootItems.begin());
}

BOOL CBaseGridCtrl::IsRootItem(const CTreeItem* node) const { return GetRootIndex(node) >= 0; }

// Counts the hidden nodes too, unlike GetItemCount, which counts rows. The counter is passed by
// reference and raised just before each call: a root with two children takes it from 0 to 1, 2 and
// 3.
int CBaseGridCtrl::GetCount() const
{
    int count = 0;
    for (const CTreeItem* root : m_rootItems)
        _GetCount(root, ++count);
    return count;
}

int CBaseGridCtrl::_GetCount(const CTreeItem* node, int& count) const
{
    if (!node)
        return count;
    for (const CTreeItem* child : node->m_children)
        _GetCount(child, ++count);
    return count;
}

// A node counts as its own child here, since the climb starts at the node itself. A null node
// gives 0.
BOOL CBaseGridCtrl::IsChildOf(const CTreeItem* parent, const CTreeItem* node) const
{
    for (const CTreeItem* at = node; at; at = at->m_parent)
        if (at == parent)
            return 1;
    return 0;
}

BOOL CBaseGridCtrl::ItemHasChildren(const CTreeItem* node) const
{
    // A mark other than -1 counts as having children even while the list is empty: such a node
    // gets a sign box and can be expanded, though no rows appear.
    return node && (!node->m_children.empty() || node->m_childMark != -1);
}

int CBaseGridCtrl::NumChildren(const CTreeItem* node) const
{
    return node ? static_cast<int>(node->m_children.size()) : 0;
}

// Works out the row from the tree and the collapsed flags, not from m_rowIndex. That makes it
// right for a node linked but not yet given a row, and gives -1 for a hidden one. Each call walks
// all that is shown, so it costs more the longer the list is.
int CBaseGridCtrl::NodeToIndex(const CTreeItem* node) const
{
    if (!node)
        return -1;
    std::vector<CTreeItem*> shown;
    Walk(m_rootItems, true, shown);
    const auto found = std::find(shown.begin(), shown.end(), node);
    return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
}

// Steps within the subtree of start only, start included. At the last node, or for a node not in
// the walk, the same node comes back, so a caller's loop must end on an unchanged result and not
// on null.
CTreeItem* CBaseGridCtrl::GetNext(CTreeItem* start, CTreeItem* node, BOOL skipHidden) const
{
    if (!start)
        return nullptr;
    std::vector<CTreeItem*> order{start};
    if (!skipHidden || !start->m_collapsed)
        Walk(start->m_children, skipHidden, order);
    const auto found = std::find(order.begin(), order.end(), node);
    if (found == order.end() || found + 1 == order.end())
        return node;
    return *(found + 1);
}

// The counterpart of GetNext: at the first node it stays on start, and for a node that is not in
// the walk it gives the last one.
CTreeItem* CBaseGridCtrl::GetPrev(CTreeItem* start, CTreeItem* node, BOOL skipHidden) const
{
    if (!start)
        return nullptr;
    std::vector<CTreeItem*> order{start};
    if (!skipHidden || !start->m_collapsed)
        Walk(start->m_children, skipHidden, order);
    const auto found = std::find(order.begin(), order.end(), node);
    if (found == order.end())
        return order.back();
    return found == order.begin() ? start : *(found - 1);
}

// ---- expanding, collapsing, selecting, sorting -----------------------------------------

int CBaseGridCtrl::Expand(CTreeItem* node, int row)
{
    if (!node || !ItemHasChildren(node) || !node->m_collapsed || GetTreeItem(row) != node) {
        InternaleUpdateTree();
        return row;
    }
    node->m_collapsed = 0;
    int last = row;
    for (CTreeItem* child : node->m_children) {
        child->m_indent = node->m_indent + 1;
        InsertRow(++last, child);
    }
    return last;
}

// Here row is the row of the first child, not of the node. Open descendants are marked collapsed
// as well, which is why Expand needs to insert only one level later.
void CBaseGridCtrl::HideChildren(CTreeItem* node, BOOL hide, int row)
{
    if (!node || node->m_collapsed || node->m_children.empty())
        return;
    node->m_collapsed = hide;
    for (CTreeItem* child : node->m_children) {
        // The deeper rows go first, then the child's own, and the next child has then moved up to
        // the same row. With children at rows 3 and 5 and a grandchild at 4, rows 4, 3 and again 3
        // are deleted.
        HideChildren(child, hide, row + 1);
        DeleteRow(row);
    }
}

void CBaseGridCtrl::Collapse(CTreeItem* node)
{
    if (!node || node->m_children.empty())
        return;
    const int row = NodeToIndex(node);
    if (row < 0) {
        // Not shown: its children have no rows to take away.
        node->m_collapsed = 1;
        return;
    }
    Host()->SetRedraw(false);
    HideChildren(node, TRUE, row + 1);
    InternaleUpdateTree();
    Host()->SetRedraw(true);
}

// Opens the node and all below it, parents before children, since Expand refuses a node without a
// row. The row is looked up anew for each node because earlier expansions have pushed it down.
// last takes the result of the latest Expand and keeps its value at a leaf.
void CBaseGridCtrl::ExpandAll(CTreeItem* node, int& last)
{
    if (!node)
        return;
    if (ItemHasChildren(node))
        last = Expand(node, NodeToIndex(node));
    for (CTreeItem* child : node->m_children)
        ExpandAll(child, last);
}

// Opens the way from node down to the target, but not the target itself. A target outside node's
// subtree changes nothing.
void CBaseGridCtrl::ExpandUntil(CTreeItem* node, CTreeItem* target)
{
    if (!node || !target || !IsChildOf(node, target) || node == target)
        return;
    std::vector<CTreeItem*> chain;
    // Collected from the bottom up, then opened from the top down: an inner node gets its row only
    // when its parent is opened.
    for (CTreeItem* at = target->m_parent; at && at != node->m_parent; at = at->m_parent)
        chain.push_back(at);
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
        if ((*at)->m_collapsed)
            Expand(*at, NodeToIndex(*at));
}

// Makes the node visible by opening its ancestors, then selects it and returns its row.
int CBaseGridCtrl::SelectNode(CTreeItem* node)
{
    if (!node)
        return -1;
    if (!IsRootItem(node)) {
        CTreeItem* top = node;
        // top becomes the ancestor just below the root, or the node itself. The root is opened
        // first, as ExpandUntil(top, node) needs top to have a row.
        while (top->m_parent && !IsRootItem(top->m_parent))
            top = top->m_parent;
        Host()->SetRedraw(false);
        {
            kr::CWaitCursor wait;
            CTreeItem* root = top->m_parent;
            if (root && root->m_collapsed)
                Expand(root, NodeToIndex(root));
            ExpandUntil(top, node);
        }
        Host()->SetRedraw(true);
    }
    const int row = NodeToIndex(node);
    SetSelectedItem(row);
    Host()->EnsureVisible(row);
    return row;
}

int CBaseGridCtrl::CompareChildren(const CTreeItem* a, const CTreeItem* b)
{
    return a->m_info->GetItemText().Compare(b->m_info->GetItemText());
}

// Reorders the child lists only. m_rows keeps its order, so the children are to be sorted while
// they have no rows; otherwise NodeToIndex and the rows would disagree. Children with equal texts
// keep their order.
void CBaseGridCtrl::Sort(CTreeItem* node, BOOL recursive)
{
    if (!node)
        return;
    if (node->m_children.size() > 1)
        std::stable_sort(node->m_children.begin(), node->m_children.end(),
                         [](const CTreeItem* a, const CTreeItem* b) { return CompareChildren(a, b) < 0; });
    if (recursive)
        for (CTreeItem* child : node->m_children)
            Sort(child, recursive);
}

// ---- interaction ---------------------------------------------------------------

BOOL CBaseGridCtrl::HitTestOnSign(int row, CPoint point, const CRect& rowRect, int rowHeight)
{
    CTreeItem* node = GetTreeItem(row);
    if (!node || !ItemHasChildren(node))
        return 1;
    // The same box as DrawTreeItem draws, and the two must stay alike. With images of 16 by 16 and
    // a row height of 20, a root's box is 11 by 11 with its centre 8 right of and 10 below the
    // row's corner.
    const int w = (m_imageWidth >> 1) + 3;
    const int h = (m_imageHeight >> 1) + 3;
    const int cx = rowRect.left + node->m_indent * m_imageWidth - (m_imageWidth >> 1);
    const int cy = rowRect.top + (m_imageWidth >> 1) + ((rowHeight - m_imageHeight) >> 1);
    const CRect box(cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h);
    if (!box.PtInRect(point))
        return 1;
    Host()->SetRedraw(false);
    bool changed = false;
    int visible = 0;
    if (node->m_collapsed) {
        if (OnExpanding(node, row)) {
            visible = Expand(node, row);
            OnExpanded(node, row);
            changed = true;
        }
    } else if (OnCollapsing(node)) {
        Collapse(node);
        OnCollapsed(node);
        changed = true;
    }
    Host()->SetRedraw(true);
    if (!changed)
        return 1;
    // All rows from here down are redrawn, as those below the node have moved.
    Host()->RowsChanged(row, GetItemCount() - 1);
    Host()->EnsureVisible(visible);
    return 0;
}

BOOL CBaseGridCtrl::OnLButtonDown(int row, int column, CPoint point, const CRect& rowRect, int rowHeight)
{
    if (!OnItemLButtonDown(row, column))
        return 0;
    // The sign is tried before the selection is changed, so opening a branch does not select it. A
    // click below the last row also comes back as 1, hence the separate test for a negative row.
    if (!HitTestOnSign(row, point, rowRect, rowHeight) || row < 0)
        return 0;
    m_curColumn = column;
    SetSelectedItem(row);
    OnControlLButtonDown(row, column);
    Host()->RowsChanged(row, row);
    return 1;
}

void CBaseGridCtrl::EditLabelEx(int row, int column, CGridHost::Opening how)
{
    if (!GetTreeItem(row))
        return;
    // Scrolled into view first, so that the editor opens on a visible cell.
    Host()->EnsureVisible(row);
    Host()->OpenTextEditor(row, column, GetItemText(row, column), how);
}

bool CBaseGridCtrl::OnKey(GridKey key)
{
    const int row = GetSelectedItem();
    CTreeItem* node = GetTreeItem(row);
    switch (key) {
    case KeyReturn:
        // Without a row or a current column there is no cell to edit, and the key is reported as
        // not used.
        if (OnVkReturn() || !node || m_curColumn == -1)
            return false;
        if (m_curColumn == 0)
            Host()->OpenTextEditor(row, 0, node->m_info->GetItemText(), CGridHost::Opening::User);
        else
            EditLabelEx(row, m_curColumn);
        return true;
    case KeyLeft:
    case KeyRight: {
        const int next = m_curColumn + (key == KeyLeft ? -1 : 1);
        // At the first or last column the key is used up without moving: with 6 columns, Right in
        // column 5 does nothing.
        if (next < 0 || next > GetNumCol() - 1)
            return true;
        m_curColumn = next;
        if (node)
            Host()->RowsChanged(row, row);
        return true;
    }
    case KeyDelete:
        if (node && OnDeleteItem(node, row)) {
            DeleteItemEx(node, row);
            // The node is freed by now, so only the row number may be used. When the last row was
            // deleted the selection moves up one, and an empty list gives -1.
            SetSelectedItem(row < GetItemCount() ? row : GetItemCount() - 1);
        }
        return true;
    case KeyMultiply:
        if (node) {
            kr::CWaitCursor wait;
            Host()->SetRedraw(false);
            // Starts as the node's own row, so that a refusal by the hook scrolls no further than
            // to the node.
            int last = row;
            if (OnVkMultiply(node, row))
                ExpandAll(node, last);
            Host()->SetRedraw(true);
            Host()->RowsChanged(row, GetItemCount() - 1);
            Host()->EnsureVisible(last);
        }
        return true;
    case KeyAdd:
        if (node) {
            const int last = OnVkAdd(node, row) ? Expand(node, row) : 0;
            Host()->RowsChanged(row, row);
            Host()->EnsureVisible(last);
        }
        return true;
    case KeySubtract:
        if (node && OnVkSubtract(node, row)) {
            Collapse(node);
            Host()->RowsChanged(row, row);
        }
        return true;
    }
    return false;
}

void CBaseGridCtrl::OnDblclk()
{
    if (OnVkReturn())
        return;
    const int row = GetSelectedItem();
    if (CTreeItem* node = GetTreeItem(row); node && m_curColumn != -1) {
        // In columns 2 to 4 a double click opens nothing here.
        if (m_curColumn >= 2 && m_curColumn <= 4)
            return;
        if (m_curColumn == 0)
            Host()->OpenTextEditor(row, 0, node->m_info->GetItemText(), CGridHost::Opening::User);
        else
            EditLabelEx(row, m_curColumn);
        return;
    }
    // Without a row or a current column the editor opens for row -1, and OnEndlabeledit makes a
    // new root of what is typed.
    Host()->OpenTextEditor(-1, m_curColumn, CString(), CGridHost::Opening::User);
}

bool CBaseGridCtrl::OnTab(bool forward, int row, int column)
{
    if (row < 0) {
        // From outside the rows only a forward Tab enters the grid. Column -1 stands before the
        // first cell, so the search can begin with column 0 of row 0.
        if (!forward)
            return false;
        row = 0;
        column = -1;
    }
    if (!StepToEditableCell(forward, row, column, 0, GetItemCount(), 0, GetNumCol(),
                            [this](int r, int c) { return IsCellEditable(r, c); }))
        return false;
    // Read before the selection changes, since the row left behind must be redrawn without its
    // highlight.
    const int before = GetSelectedItem();
    SetSelectedItem(row);
    m_curColumn = column;
    if (before >= 0 && before != row && before < GetItemCount())
        Host()->RowsChanged(before, before);
    Host()->RowsChanged(row, row);
    OpenTabbedCell(row, column);
    return true;
}

void CBaseGridCtrl::OnEndlabeledit(const CGridEdit& edit)
{
    // A cancelled edit and an empty text are treated alike: the cell keeps its old text, and no
    // empty root is made.
    if (!edit.HasText || edit.Text.IsEmpty())
        return;
    if (edit.Item >= 0) {
        if (CTreeItem* node = GetTreeItem(edit.Item))
            OnUpdateListViewItem(node, edit);
        return;
    }
    auto* info = new CItemInfo;
    info->SetItemText(edit.Text);
    // A refused row is used by nobody afterwards.
    if (!InsertRootItem(info))
        delete info;
}

// Roots cannot be dragged. A drop on the present parent would change nothing, and one inside the
// dragged subtree would put the node under itself; both are refused.
BOOL CBaseGridCtrl::CanDrop(int dragRow, int dropRow) const
{
    CTreeItem* drag = GetTreeItem(dragRow);
    CTreeItem* drop = GetTreeItem(dropRow);
    if (!drag || !drop || dragRow == dropRow || IsRootItem(drag))
        return 0;
    return drop != drag->m_parent && !IsChildOf(drag, drop);
}

// A move is a copy under the target followed by the removal of the original. The nodes are fetched
// first, because the row numbers stop being right once the copy is in.
BOOL CBaseGridCtrl::DropRow(int dragRow, int dropRow)
{
    if (!CanDrop(dragRow, dropRow))
        return 0;
    CTreeItem* drag = GetTreeItem(dragRow);
    CTreeItem* drop = GetTreeItem(dropRow);
    kr::CWaitCursor wait;
    Host()->SetRedraw(false);
    const BOOL moved = DoDragDrop(drop, drag);
    if (moved) {
        m_dragSource = -1;
        // Looked up again, as the copy may have pushed the original down: dragging row 6 onto an
        // open row 2 whose only child is at row 3 puts the copy at 4 and the original at 7.
        const int row = NodeToIndex(drag);
        if (row >= 0) {
            DeleteRow(row);
            HideChildren(drag, TRUE, row);
        }
        Delete(drag, TRUE);
        InternaleUpdateTree();
        SetSelectedItem(NodeToIndex(drop));
    }
    Host()->SetRedraw(true);
    return moved;
}

// Starts a drag if none is running. The node is remembered besides its row, because branches that
// open during the drag move the rows; later steps ask NodeToIndex for the current one.
BOOL CBaseGridCtrl::OnBegindrag(int row, CPoint point)
{
    CTreeItem* node = GetTreeItem(row);
    if (m_dragging || !node)
        return 0;
    m_dragSource = row;
    if (!CreateDragImageEx(row)) {
        m_dragSource = -1;
        return 0;
    }
    m_dragNode = node;
    m_dragPoint = point;
    m_dropTarget = -1;
    m_dragging = 1;
    Host()->BeginDragImage(row, point);
    return 1;
}

// A strip one image high along the top and bottom edges, and everything beyond them. With a client
// area from 0 to 200 and images 16 high, y below 16 or above 184 scrolls.
bool CBaseGridCtrl::InScrollBand(CPoint point) const
{
    const CRect client = m_host ? m_host->ClientRect() : CRect();
    return point.y < client.top + m_imageHeight || point.y > client.bottom - m_imageHeight;
}

bool CBaseGridCtrl::OpensUnder(const CTreeItem* node) const
{
    return node && node->m_collapsed && ItemHasChildren(node);
}

// A row that does not exist becomes -1, no target. The new target is stored before the redraw
// requests, so the old row is drawn without the mark. The old row is checked again because it may
// have been removed meanwhile.
void CBaseGridCtrl::SetDropTarget(int row)
{
    row = GetTreeItem(row) ? row : -1;
    const int old = m_dropTarget;
    m_dropTarget = row;
    if (old == row)
        return;
    if (old >= 0 && old < GetItemCount())
        Host()->RowsChanged(old, old);
    if (row >= 0)
        Host()->RowsChanged(row, row);
}

void CBaseGridCtrl::OnMouseMove(CPoint point, UINT buttons)
{
    if (!m_dragging)
        return;
    // Stopped at each move and started again at the end if needed, so the timer runs out only when
    // the pointer has rested.
    Host()->StopDragTimer();
    m_dragPoint = point;
    // Losing the mouse capture, or a button state equal to the right or middle one, gives the drag
    // up without a drop.
    if (!Host()->HasCapture() || buttons == DragRight || buttons == DragMiddle) {
        EndDrag();
        return;
    }
    Host()->MoveDragImage(point);
    SetDropTarget(Host()->RowAt(point));
    Host()->SetDropFeedback(CanDrop(NodeToIndex(m_dragNode), m_dropTarget));
    if (InScrollBand(point) || OpensUnder(GetTreeItem(m_dropTarget)))
        Host()->StartDragTimer(kDragTimerMs);
}

// Acts for a pointer at rest during a drag: scrolls one line at a time near an edge, else opens
// the collapsed node under it.
void CBaseGridCtrl::OnTimer()
{
    if (!m_dragging) {
        Host()->StopDragTimer();
        return;
    }
    if (!Host()->HasCapture()) {
        EndDrag();
        return;
    }
    // Started again before scrolling, so that the list goes on moving while the pointer stays in
    // the band. When it cannot scroll further the timer is stopped below, and the node under the
    // pointer gets its turn.
    Host()->StartDragTimer(kDragTimerMs);
    if (InScrollBand(m_dragPoint)) {
        const CRect client = Host()->ClientRect();
        if (Host()->ScrollByLine(m_dragPoint.y < client.top + m_imageHeight ? -1 : 1)) {
            Host()->MoveDragImage(m_dragPoint);
            // The highlight stays under the pointer, where the drop will go.
            SetDropTarget(Host()->RowAt(m_dragPoint));
            Host()->SetDropFeedback(CanDrop(NodeToIndex(m_dragNode), m_dropTarget));
            return;
        }
    }
    Host()->StopDragTimer();
    const int row = Host()->RowAt(m_dragPoint);
    CTreeItem* node = GetTreeItem(row);
    // OnExpanding is asked last, so the hook hears only of a node that would really be opened.
    if (!OpensUnder(node) || !m_dragNode || !OnExpanding(node, row))
        return;
    Host()->SetRedraw(false);
    const int last = Expand(node, row);
    OnExpanded(node, row);
    // The new rows may have pushed the dragged node down, so its row is renewed before it is used
    // in CanDrop.
    m_dragSource = NodeToIndex(m_dragNode);
    Host()->SetRedraw(true);
    Host()->RowsChanged(row, GetItemCount() - 1);
    Host()->EnsureVisible(last);
    // EnsureVisible may have scrolled the list, so the row under the pointer is asked for once
    // more.
    SetDropTarget(Host()->RowAt(m_dragPoint));
    Host()->SetDropFeedback(CanDrop(m_dragSource, m_dropTarget));
}

BOOL CBaseGridCtrl::OnLButtonUp()
{
    if (!m_dragging)
        return 0;
    // Both rows are taken before EndDrag, which clears the node and the target. The drag is over
    // before the drop changes any rows.
    const int drag = NodeToIndex(m_dragNode);
    const int drop = m_dropTarget;
    EndDrag();
    return CanDrop(drag, drop) && DropRow(drag, drop);
}

// Does nothing when no drag runs, so DeleteItemEx can call it each time.
void CBaseGridCtrl::EndDrag()
{
    if (!m_dragging)
        return;
    Host()->StopDragTimer();
    // Every way out of a drag clears it, so that a later button release
    // anywhere cannot drop a drag the user gave up.
    m_dragging = 0;
    m_dragSource = -1;
    m_dragNode = nullptr;
    SetDropTarget(-1);
    Host()->EndDragImage();
    // DrawItem leaves out the mark of the current cell during a drag, so the rows are redrawn to
    // bring it back. An empty list has no range to redraw.
    if (GetItemCount() > 0)
        Host()->RowsChanged(0, GetItemCount() - 1);
}

// ---- drawing --------------------------------------------------------------------

CString CBaseGridCtrl::MakeShortString(CDC* dc, const CString& text, int width, int offset)
{
    if (text.IsEmpty() || dc->GetTextExtent(text).cx + offset < width)
        return text;
    static const CString dots = "...";
    const int reserve = dc->GetTextExtent(dots).cx + dc->GetTextExtent(".").cx;
    const std::vector<int> starts = CharStarts(text);
    // Never less than the first character: an empty cell would hide that there is a text.
    int keep = starts.size() > 1 ? starts[1] : text.GetLength();
    // Tries the cuts from the longest down. With 8 pixels a character, a reserve of 16, an offset
    // of 4 and a width of 60, five characters give exactly 60 and fail, four give 52 and are kept.
    for (size_t n = starts.size() - 1; n >= 1; --n) {
        if (dc->GetTextExtent(text.Left(starts[n])).cx + offset + reserve < width) {
            keep = starts[n];
            break;
        }
    }
    return text.Left(keep) + dots;
}

// Draws the connecting lines of one row, then its sign box. column0Width is the right edge of
// column 0 as a coordinate, not a width; the horizontal lines end there at the latest.
void CBaseGridCtrl::DrawTreeItem(CDC* dc, const CTreeItem* node, int row, const CRect& rect, int rowHeight,
                                 int column0Width)
{
    const int h = m_imageWidth >> 1;
    const int y = rect.top + h + ((rowHeight - m_imageHeight) >> 1);
    CPen* old = dc->SelectObject(&m_linePen);
    // Goes from the node up to the root, one vertical line per level. At each level the children
    // are looked at from the last one, because only a later sibling makes the line run on below
    // this row.
    for (const CTreeItem* at = node; at && at->m_parent; at = at->m_parent) {
        const auto& children = at->m_parent->m_children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const CTreeItem* child = *it;
            const int x = rect.left + child->m_indent * m_imageWidth - h;
            // The ancestor at this level is the last child and lies above, so its line has already
            // ended: nothing is drawn.
            if (child->m_rowIndex < row && child->m_indent < node->m_indent)
                break;
            // The node is the last child: the line comes down to the middle of the row and turns
            // towards the text.
            if (child == node) {
                dc->MoveTo(x, rect.top);
                dc->LineTo(x, y);
                dc->MoveTo(x, y);
                dc->LineTo(std::min(x + h, column0Width), y);
                break;
            }
            // A sibling follows further down, so the line crosses the full height of the row with
            // a branch to the node.
            if (child->m_rowIndex > row && child->m_indent == node->m_indent) {
                dc->MoveTo(x, y);
                dc->LineTo(std::min(x + h, column0Width), y);
                dc->MoveTo(x, rect.top);
                dc->LineTo(x, rect.bottom);
                break;
            }
            // An ancestor has a sibling below this row; the line only passes through on its way
            // there.
            if (child->m_rowIndex > row && child->m_indent < node->m_indent) {
                dc->MoveTo(x, rect.top);
                dc->LineTo(x, rect.bottom);
                break;
            }
        }
    }
    if (ItemHasChildren(node)) {
        const int cx = rect.left + node->m_indent * m_imageWidth - h;
        const int w = h + 3;
        const int bh = (m_imageHeight >> 1) + 3;
        const CRect box(cx - w / 2, y - bh / 2, cx - w / 2 + w, y - bh / 2 + bh);
        dc->SelectObject(&m_boxPen);
        CBrush* oldBrush = dc->SelectObject(&m_boxBrush);
        dc->Rectangle(box);
        dc->SelectObject(oldBrush);
        dc->SelectObject(&m_signPen);
        dc->MoveTo(cx - 2, y);
        dc->LineTo(cx + 3, y);
        // The upright stroke turns the minus into a plus while the node is collapsed.
        if (node->m_collapsed) {
            dc->MoveTo(cx, y - 2);
            dc->LineTo(cx, y + 3);
        } else {
            dc->SelectObject(&m_linePen);
            // One image width to the right is where the children's own lines run, so this piece
            // joins the open node to its first child in the next row.
            dc->MoveTo(cx + m_imageWidth, rect.top + m_imageHeight + ((rowHeight - m_imageHeight) >> 1));
            dc->LineTo(cx + m_imageWidth, rect.bottom);
        }
    }
    // The pens belong to the grid, so none of them may stay selected in the canvas.
    dc->SelectObject(old);
}

void CBaseGridCtrl::DrawItem(CDC* dc, int row, const CRect& rowRect, const std::vector<int>& widths,
                             const std::vector<int>& alignments, bool selected)
{
    CTreeItem* node = GetTreeItem(row);
    if (!node || widths.empty())
        return;
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const int rowHeight = rowRect.Height();
    const int column0Width = widths[0];
    const int depth = node->m_indent;
    CItemInfo* info = node->m_info;

    // The tree part: lines and the sign box, only while the image still fits into column 0.
    if (rowRect.left + depth * m_imageWidth < rowRect.left + column0Width)
        DrawTreeItem(dc, node, row, rowRect, rowHeight, rowRect.left + column0Width);

    // Room for the levels and one image, then the text: at depth 1 with images 16 wide it starts
    // 34 from the left. In a narrower column it stops at the right edge and the label is empty.
    const int textLeft = std::min(rowRect.left + (depth + 1) * m_imageWidth + 2, rowRect.left + column0Width);
    CRect label(textLeft, rowRect.top, rowRect.left + column0Width, rowRect.bottom);
    // Each fill covers the one before: the row's colour, then the item's own, then the mark of the
    // current cell.
    dc->FillSolidRect(&label, back);
    if (info->GetItemColor() != static_cast<COLORREF>(-1))
        dc->FillSolidRect(&label, info->GetItemColor());
    if (selected && m_curColumn == 0 && !m_dragging) {
        dc->FillSolidRect(&label, 0xF8BC76);
        dc->DrawFocusRect(&label);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(fore);
    // The margins of 2 on both sides are the 4 handed to MakeShortString; for the other columns it
    // is 6 on each side and 12. The two numbers must change together.
    CRect text0 = label;
    text0.DeflateRect(2, 0);
    dc->DrawText(MakeShortString(dc, info->GetItemText(), label.Width(), 4), &text0,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXTERNALLEADING);

    int left = rowRect.left + column0Width;
    for (size_t c = 1; c < widths.size(); ++c) {
        const int column = static_cast<int>(c);
        CRect cell(left, rowRect.top, left + widths[c], rowRect.bottom);
        // Moved on before the width is tested, so that a hidden column does not shift those behind
        // it.
        left = cell.right;
        if (cell.Width() <= 0)
            continue;
        dc->FillSolidRect(&cell, back);
        if (info->GetCellColor(column - 1) != static_cast<COLORREF>(-1))
            dc->FillSolidRect(&cell, info->GetCellColor(column - 1));
        if (selected && !m_dragging && column == m_curColumn) {
            dc->FillSolidRect(&cell, 0xF8BC76);
            dc->DrawFocusRect(&cell);
        }
        const CString full = GetItemText(row, column);
        const CString shown = MakeShortString(dc, full, cell.Width(), 12);
        // The column's alignment holds only for a text shown in full; a shortened one is set left,
        // so that its beginning stays in view.
        UINT align = DT_LEFT;
        if (shown == full && c < alignments.size())
            align = static_cast<UINT>(alignments[c]);
        CRect textRect = cell;
        textRect.DeflateRect(6, 0);
        dc->DrawText(shown, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXTERNALLEADING | align);
        // Drawn last, over the text, and only in the selected row. The button is 16 wide, or as
        // wide as the cell when that is narrower.
        if (selected && ShowsListButton(node, column)) {
            const int arrow = std::min(16, cell.Width());
            CRect button(cell.right - arrow, cell.top, cell.right, cell.bottom);
            dc->DrawFrameControl(&button, DFC_SCROLL, DFCS_SCROLLDOWN);
        }
    }
}
