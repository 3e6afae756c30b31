/*
 * Lists the application's basic or applied instructions as a flat tree and acts on the entry
 * clicked. Nodes carry only an image and a text, so a double-click finds its instruction again by
 * comparing that text with the list m_Group selects. The fill functions leave m_Group alone:
 * whoever calls them directly has to keep it in step with the tree, as OnSelChange does. Without a
 * host the tree stays empty and clicks do nothing.
 */
#include "PropertiesWndTree.h"

#include "Common.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "PaneHost.h"
#include "PaneResource.h"

namespace {

constexpr const char* kTag = "KRP_PropertiesWnd";
constexpr UINT kGroupTexts[] = {IDS_PALETTE_BASIC, IDS_PALETTE_APPLIED, IDS_PALETTE_FUNCTION_BLOCKS};

} // namespace

CPropertiesWndTree::CPropertiesWndTree(IPaneHost* host) : m_pHost(host) { }

void CPropertiesWndTree::InitPropertiesWnd()
{
    KR_TRACE(kTag);
    // The names are appended, so ClearPropertiesWnd has to come between two calls.
    for (UINT id : kGroupTexts)
        m_GroupNames.push_back(LoadResString(id));
    m_Group = GroupBasic;
    m_GroupSelection = 0;
    FillBasicCommand();
}

void CPropertiesWndTree::ClearPropertiesWnd()
{
    KR_TRACE(kTag);
    // Stops early once the list is empty, which makes a call before InitPropertiesWnd harmless.
    for (int i = 0; i < 3 && !m_GroupNames.empty(); ++i)
        m_GroupNames.erase(m_GroupNames.begin());
    if (m_GroupSelection >= static_cast<int>(m_GroupNames.size()))
        m_GroupSelection = m_GroupNames.empty() ? -1 : 0;
    DeleteAllItems();
}

void CPropertiesWndTree::Fill(int group, int image)
{
    DeleteAllItems();
    if (!m_pHost)
        return;
    const std::vector<CmdFuncItem>& list =
        group == GroupBasic ? m_pHost->GetBasicInstructions() : m_pHost->GetAppliedInstructions();
    for (const CmdFuncItem& entry : list)
        InsertItem(entry.CmdFunc, image, image, TVI_ROOT, TVI_LAST);
}

void CPropertiesWndTree::FillBasicCommand() { Fill(GroupBasic, 0); }

void CPropertiesWndTree::FillApplyCommand() { Fill(GroupApplied, 1); }

void CPropertiesWndTree::FillFuncBlock() { DeleteAllItems(); }

void CPropertiesWndTree::OnSelChange(int selection)
{
    m_GroupSelection = selection;
    if (selection == 0) {
        FillBasicCommand();
        m_Group = GroupBasic;
    } else if (selection == 1) {
        FillApplyCommand();
        m_Group = GroupApplied;
    } else {
        // Any other position, -1 included, counts as function blocks, whose tree is empty.
        FillFuncBlock();
        m_Group = GroupFunctionBlocks;
    }
}

CString CPropertiesWndTree::HelpName(const CString& text)
{
    // An entry without its closing bracket is a name by itself (after an
    // opening bracket, when it has one).
    int close = text.Find(']');
    if (close < 0)
        return !text.IsEmpty() && text[0] == '[' ? text.Mid(1) : text;
    // The first character goes whatever it is: "[MOV]" has its bracket at 4 and gives Mid(1, 3),
    // "MOV". With the bracket at 0 or 1, as in "[]", the name is empty.
    return text.Mid(1, close > 1 ? close - 1 : 0);
}

void CPropertiesWndTree::OnClkTree(HTREEITEM item)
{
    const CString text = GetItemText(item);
    if (!item || text.IsEmpty() || !m_pHost)
        return;
    m_pHost->ShowInstructionHelp(HelpName(text));
}

void CPropertiesWndTree::OnDblClkTree()
{
    KR_TRACE(kTag);
    HTREEITEM item = GetSelectedItem();
    if (!item || !m_pHost)
        return;
    const CString text = GetItemText(item);
    auto* view = dynamic_cast<CKRMXView*>(m_pHost->GetAppRecord().GetActiveView());
    if (!view)
        return;
    CKRMXDoc* doc = view->GetDocument();
    const std::vector<CmdFuncItem> none;
    const std::vector<CmdFuncItem>& list = m_Group == GroupBasic ? m_pHost->GetBasicInstructions()
        : m_Group == GroupApplied                                ? m_pHost->GetAppliedInstructions()
                                                                 : none;
    // The first entry with the node's text wins, so a later one with the same text cannot be
    // reached from the tree.
    for (const CmdFuncItem& entry : list) {
        if (entry.CmdFunc != text)
            continue;
        m_pHost->InvokePaletteCommand(entry.CmdType, doc, view);
        return;
    }
}
