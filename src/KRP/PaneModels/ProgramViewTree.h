#pragma once
#include "KRP/Commands/CommandTarget.h"
#include "PaneResource.h"
#include "TreeCtrl.h"

class IPaneHost;

// The program pane's tree: one root per task kind, under it one node per
// program (its name, " *" behind it while it is monitored) with a variable
// placeholder. Nodes are known by their texts only, as the project names
// them. A double-click opens the program, after its password once per
// project; a root's context menu creates programs.
//
// Without an application (a frame on its own) the tree fills and marks, but
// opens nothing.
class CProgramViewTree : public CTreeCtrl, public ICommandTarget {
public:
    static constexpr int kKinds = 5;
    static constexpr int kProgramImage = 4;
    static constexpr int kVariImage = 5;

    explicit CProgramViewTree(IPaneHost* host = nullptr);

    // ---- what the application, the views and the dialogs call -------------
    // Empties the tree and builds the five roots.
    void InitProgramView();
    void ClearProgramView() { DeleteAllItems(); }
    // Adds a program node under the root of its kind; a kind above 4 adds none.
    void SetTreeNode(BYTE kind, int image, int selectedImage, CString name);
    // Deletes every program node; the roots stay.
    void DeleteTaskTreeItem();
    // Every program node showing oldText shows newText.
    void ModifyTreeNode(CString oldText, CString newText);
    // Marks the program nodes showing the name selected, and no other.
    void SetTreeNodeSel(CString name);
    // The root of a kind; null outside 0..4 or before InitProgramView.
    HTREEITEM GetRootNode(int kind) const;

    // 1 when the text is a root's (the kind is recorded), else 0 (-1 recorded).
    int isProgRootNode(const CString& text);
    // A node whose parent is a root.
    int isProgNode(HTREEITEM item);
    // The placeholder under a program; tells the user it opens nothing.
    int isVariNode(HTREEITEM item);

    // ---- the user's actions ----------------------------------------------------
    void OnClkTree();
    void OnDblClkTree();
    // After a right click on the item (null beside the items) or a request
    // from the keyboard: the menu to show (its first sub-menu), 0 for none.
    UINT OnContextMenu(HTREEITEM hit, bool keyboard);
    // Task kind of the root last right-clicked; -1 after any other right click.
    int GetContextKind() const { return m_ContextKind; }
    void OnCreateProg();
    void OnCreateProglist();
    // The sort choice of the pane's tool bar (145 to 148). Only the button's
    // image follows it: the programs stay in the order the project has them.
    void OnSort(UINT id);
    void OnUpdateSort(CCmdUI& cmdUI);
    UINT GetSortCommand() const { return m_CurSortCommand; }

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;

private:
    void FillProgramView();
    // Calls the function for every program node.
    template <typename F> void ForEachProgramNode(F f);

    IPaneHost* m_pHost;
    HTREEITEM m_RootItems[kKinds] = {};
    int m_ContextKind = -1;
    UINT m_CurSortCommand = ID_PROG_SORT_FIRST;
    CCommandMap m_commands;
};
