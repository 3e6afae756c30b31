/*
 * Shows the project's programs under one root per program kind and opens a program's ladder file
 * on a double-click. The tree has three levels: kind, program, and a variable node under each
 * program. What a node is follows from its own text or its parent's. A right click on a root
 * stores its kind in m_ContextKind, and the new-program command reads it from there, so
 * OnContextMenu has to run before OnCreateProg.
 */
#include "ProgramViewTree.h"

#include "Common.h"
#include "FileSystem.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "MessageBox.h"
#include "PaneHost.h"
#include "PaneResource.h"

namespace {

constexpr const char* kTag = "KRP_ProgramView";
// The position in this array is the program kind: it also indexes m_RootItems, serves as the
// root's image number and is handed to RunNewTask. Reordering the texts changes all of these.
constexpr UINT kRootTexts[CProgramViewTree::kKinds] = {IDS_PROG_ROOT_INIT, IDS_PROG_ROOT_SCAN, IDS_PROG_ROOT_CYCLE,
                                                       IDS_PROG_ROOT_EVENT, IDS_PROG_ROOT_OTHER};

// The program's name in a node's text: the monitoring mark " *" cut off.
CString PlainName(CString text)
{
    // In "Main *" the star is at index 5, so Left(4) gives "Main", dropping the blank as well. A
    // text without a star comes back unchanged.
    int star = text.ReverseFind('*');
    if (star >= 0)
        text = text.Left(star > 0 ? star - 1 : 0);
    return text;
}

} // namespace

CProgramViewTree::CProgramViewTree(IPaneHost* host) : m_pHost(host)
{
    m_commands.On(ID_PROG_NEW, [this] { OnCreateProg(); });
    m_commands.On(ID_PROG_LIST, [this] { OnCreateProglist(); });
    m_commands.OnRange(
        ID_PROG_SORT_FIRST, ID_PROG_SORT_LAST, [this](UINT id) { OnSort(id); },
        [this](CCmdUI& cmdUI) { OnUpdateSort(cmdUI); });
    m_commands.On(ID_PROG_ADD_MEMBER_FUNCTION,
                  [] { AfxMessageBox(CString::FromUtf8("添加成员函数..."), MB_OK | MB_ICONINFORMATION); });
    m_commands.OnRange(ID_PROG_IGNORED_FIRST, ID_PROG_IGNORED_LAST, [](UINT) {});
}

// The chosen id is kept in m_CurSortCommand, where OnUpdateSort reads it; an id outside the range
// leaves the earlier choice in place.
void CProgramViewTree::OnSort(UINT id)
{
    if (id < ID_PROG_SORT_FIRST || id > ID_PROG_SORT_LAST)
        return;
    m_CurSortCommand = id;
}

void CProgramViewTree::OnUpdateSort(CCmdUI& cmdUI) { cmdUI.SetCheck(cmdUI.m_nID == m_CurSortCommand ? 1 : 0); }

// ---- filling ----------------------------------------------------------------------

void CProgramViewTree::InitProgramView()
{
    KR_TRACE(kTag);
    // This ends the life of the handles in m_RootItems; FillProgramView then replaces each of
    // them.
    DeleteAllItems();
    FillProgramView();
}

void CProgramViewTree::FillProgramView()
{
    for (int kind = 0; kind < kKinds; ++kind) {
        m_RootItems[kind] = InsertItem(LoadResString(kRootTexts[kind]), kind, kind, TVI_ROOT, TVI_LAST);
        SetItemState(m_RootItems[kind], TVIS_BOLD, TVIS_BOLD);
    }
}

// Covers both a kind out of range and a root that is no longer in the tree, so callers need only
// test for null.
HTREEITEM CProgramViewTree::GetRootNode(int kind) const
{
    if (kind < 0 || kind >= kKinds || !IsItem(m_RootItems[kind]))
        return nullptr;
    return m_RootItems[kind];
}

// A kind without a root adds nothing. The variable node goes under the program, not the root,
// which keeps it out of ForEachProgramNode.
void CProgramViewTree::SetTreeNode(BYTE kind, int image, int selectedImage, CString name)
{
    KR_TRACE(kTag);
    HTREEITEM root = GetRootNode(kind);
    if (!root)
        return;
    HTREEITEM program = InsertItem(name, image, selectedImage, root, TVI_LAST);
    InsertItem(LoadResString(IDS_PROG_VARI_NODE), kVariImage, kVariImage, program, TVI_LAST);
    Expand(root, TVE_EXPAND);
    Expand(program, TVE_EXPAND);
}

void CProgramViewTree::DeleteTaskTreeItem()
{
    KR_TRACE(kTag);
    for (int kind = 0; kind < kKinds; ++kind) {
        HTREEITEM root = GetRootNode(kind);
        for (HTREEITEM child = GetChildItem(root); root && child;) {
            // The next sibling must be fetched before the deletion, since the child's handle is
            // not valid afterwards.
            HTREEITEM next = GetNextSiblingItem(child);
            DeleteItem(child);
            child = next;
        }
    }
}

// Visits the second level only, the children of the top-level nodes. The callback must not delete
// its node, because the loop still needs that handle to step to the next sibling.
template <typename F> void CProgramViewTree::ForEachProgramNode(F f)
{
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root))
        for (HTREEITEM child = GetChildItem(root); child; child = GetNextSiblingItem(child))
            f(child);
}

// Compares the whole text, so "Main" does not match a node showing "Main *". Every node with the
// old text is changed, not just the first.
void CProgramViewTree::ModifyTreeNode(CString oldText, CString newText)
{
    KR_TRACE(kTag);
    ForEachProgramNode([&](HTREEITEM node) {
        if (GetItemText(node) == oldText)
            SetItemText(node, newText);
    });
}

// Sets or clears only the selected bit, as the mask says, without calling SelectItem. A name that
// matches no program clears the highlight on all program nodes.
void CProgramViewTree::SetTreeNodeSel(CString name)
{
    ForEachProgramNode([&](HTREEITEM node) {
        SetItemState(node, GetItemText(node) == name ? UINT(TVIS_SELECTED) : 0u, TVIS_SELECTED);
    });
}

// ---- what a node is ---------------------------------------------------------------

int CProgramViewTree::isProgRootNode(const CString& text)
{
    // The test has a side effect: "扫描程序" matches at index 1 and sets m_ContextKind to 1, while any
    // other text resets it to -1, so that a kind from an earlier click is not used.
    for (int kind = 0; kind < kKinds; ++kind) {
        if (text == LoadResString(kRootTexts[kind])) {
            m_ContextKind = kind;
            return 1;
        }
    }
    m_ContextKind = -1;
    return 0;
}

// Roots have no parent and give 0; a variable node gives 0 because its parent is a program, not a
// root.
int CProgramViewTree::isProgNode(HTREEITEM item)
{
    HTREEITEM parent = GetParentItem(item);
    if (!parent)
        return 0;
    const CString text = GetItemText(parent);
    for (UINT id : kRootTexts)
        if (text == LoadResString(id))
            return 1;
    return 0;
}

// Returns 0 on every path; it is called for the message it shows on a variable node.
int CProgramViewTree::isVariNode(HTREEITEM item)
{
    if (item && GetItemText(item) == LoadResString(IDS_PROG_VARI_NODE))
        AfxMessageBox(IDS_PROG_VARI_NODE_OPEN, MB_ICONEXCLAMATION);
    return 0;
}

// ---- the user's actions -----------------------------------------------------------

void CProgramViewTree::OnClkTree()
{
    // Read before the loop clears the selected bit on the program nodes, including highlights set
    // by SetTreeNodeSel, and then put back on this one node.
    HTREEITEM selected = GetSelectedItem();
    ForEachProgramNode([&](HTREEITEM node) { SetItemState(node, 0, TVIS_SELECTED); });
    if (selected)
        SetItemState(selected, TVIS_SELECTED, TVIS_SELECTED);
}

void CProgramViewTree::OnDblClkTree()
{
    KR_TRACE(kTag);
    HTREEITEM item = GetSelectedItem();
    if (!item)
        return;
    if (!isProgNode(item)) {
        isVariNode(item);
        return;
    }
    if (!m_pHost)
        return;
    // The file name and both password tables use the name without the mark.
    const CString name = PlainName(GetItemText(item));
    // The name becomes a file name in the project's folder: one that would
    // lead elsewhere opens nothing.
    if (!kr::IsPlainFileName(name)) {
        KR_LOG_INFO(kTag, "program name refused: " << name.GetString());
        return;
    }
    const CString path = kr::JoinPath(m_pHost->GetProjectDataPath(), name + ".tld");
    // The password is asked for only if the program has a non-empty entry and has not been passed
    // yet. After one IDOK the name is marked 1 and later double-clicks go straight to OpenLadder;
    // any other answer opens nothing and leaves the mark alone.
    auto digest = m_pHost->GetProject().m_PasswordMap.find(name);
    if (digest != m_pHost->GetProject().m_PasswordMap.end() && !digest->second.IsEmpty() &&
        m_pHost->GetProject().m_PasswordPass[name] != 1) {
        if (m_pHost->RunProgramPassword(digest->second) != IDOK)
            return;
        m_pHost->GetProject().m_PasswordPass[name] = 1;
    }
    m_pHost->OpenLadder(path);
}

UINT CProgramViewTree::OnContextMenu(HTREEITEM hit, bool keyboard)
{
    if (keyboard)
        return 0;
    if (hit)
        SelectItem(hit);
    // This call also records the kind for OnCreateProg, so it is needed for more than its result.
    if (!isProgRootNode(GetItemText(hit)))
        return 0;
    return IDR_PROG_ROOT_MENU;
}

void CProgramViewTree::OnCreateProg()
{
    KR_TRACE(kTag);
    // A program needs its kind: the command means nothing unless it came
    // from a root's menu.
    if (!m_pHost || m_ContextKind < 0 || m_ContextKind >= kKinds)
        return;
    // The kind is not cleared here; it stays until isProgRootNode next runs.
    m_pHost->RunNewTask(m_ContextKind);
}

void CProgramViewTree::OnCreateProglist()
{
    KR_TRACE(kTag);
    // The list covers no particular kind, so m_ContextKind is not consulted.
    if (m_pHost)
        m_pHost->RunProgramList();
}

bool CProgramViewTree::OnCommand(UINT id) { return m_commands.OnCommand(id); }

bool CProgramViewTree::OnUpdateCommand(CCmdUI& cmdUI) { return m_commands.OnUpdateCommand(cmdUI); }
