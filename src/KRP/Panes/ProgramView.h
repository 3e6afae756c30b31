#pragma once
#include <memory>

#include "KRP/PaneModels/ProgramViewTree.h"
#include "KRP/Panes/DockablePane.h"

class CPaneTreeView;
class QToolBar;
class QToolButton;

// The program pane: the project's programs by task kind. It shows the
// application's program tree and passes the user's clicks to it.
class CProgramView : public CDockablePane {
    Q_OBJECT
public:
    // Null: the pane keeps a tree of its own.
    explicit CProgramView(CProgramViewTree* tree, QWidget* parent = nullptr);
    ~CProgramView() override;

    CProgramViewTree& GetTree() { return *m_pTree; }
    CPaneTreeView* GetTreeView() { return m_wndTree; }

    void InitProgramView() { m_pTree->InitProgramView(); }
    void ClearProgramView() { m_pTree->ClearProgramView(); }
    void SetTreeNode(BYTE kind, int image, int selectedImage, CString name)
    {
        m_pTree->SetTreeNode(kind, image, selectedImage, name);
    }
    void DeleteTaskTreeItem() { m_pTree->DeleteTaskTreeItem(); }
    void ModifyTreeNode(CString oldText, CString newText) { m_pTree->ModifyTreeNode(oldText, newText); }
    void SetTreeNodeSel(CString name) { m_pTree->SetTreeNodeSel(name); }

    // A command of the tool bar, as its buttons and the sort menu send it.
    void OnToolBarCommand(UINT id);
    QToolBar* ToolBar() const { return m_toolBar; }
    QToolButton* SortButton() const { return m_sortButton; }

protected:
    int OnCreate() override;

private:
    std::unique_ptr<CProgramViewTree> m_ownTree;
    CProgramViewTree* m_pTree;
    CPaneTreeView* m_wndTree = nullptr;
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_sortButton = nullptr;
};
