#pragma once
#include <functional>

#include "KRP/Commands/CommandTarget.h"
#include "TreeCtrl.h"

class IPaneHost;

// The parameter pane's tree: the project's settings as a fixed skeleton,
// with the variable tables and the device-memory and initial-value ranges
// under it. A node is known by its text and its parent's text; its type
// (GetParaNodeType) chooses what a double-click opens. The ranges live in
// the application's fixed tables.
//
// Without an application (a frame on its own) the tree fills but opens and
// creates nothing.
class CParameterViewTree : public CTreeCtrl, public ICommandTarget {
public:
    explicit CParameterViewTree(IPaneHost* host = nullptr);

    // Empties the tree and builds the skeleton and the two range lists.
    void InitParameterView();
    void ClearParameterView();
    // Adds n variable-table nodes numbered 1..n.
    void SetTreeNode(unsigned n);
    int GetParaNodeType(HTREEITEM item);
    HTREEITEM GetVariListNode() const { return IsItem(m_hVariList) ? m_hVariList : nullptr; }
    // The node of the text under a parent of the text; null when there is none.
    HTREEITEM FindNode(const CString& parentText, const CString& text);

    void OnDblClkTree();
    // After a right click on the item (null beside the items): the menu of
    // the item's list and its sub-menu, menu 0 for none.
    struct Popup {
        UINT menu = 0;
        int subMenu = 0;
    };
    Popup OnContextMenu(HTREEITEM hit, bool keyboard);

    void OnNewParaVarTree();
    void OnDelParaVarTree();
    void OnNewParaDeviceMemoryTree();
    void OnDelParaDeviceMemoryTree();
    void OnNewParaDeviceInitValTree();
    void OnDelParaDeviceInitValTree();

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;

private:
    void FillParameterView();
    HTREEITEM Add(UINT textId, int image, HTREEITEM parent);
    // The variable table's file: it lives in the project's data folder.
    CString VariablePath(const CString& table) const;
    // Index of the device-memory range of that name, -1 when none has it.
    int FindMemory(const CString& name) const;
    bool IsInitValName(const CString& name) const;
    // The selected range node, once the user agreed to delete it and it
    // names a range; null after the user's No or a message.
    HTREEITEM RangeToDelete(const std::function<bool(const CString&)>& isRange);

    IPaneHost* m_pHost;
    HTREEITEM m_hVariList = nullptr;
    CCommandMap m_commands;
};
