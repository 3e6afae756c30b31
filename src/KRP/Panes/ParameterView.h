#pragma once
#include <memory>

#include "KRP/PaneModels/ParameterViewTree.h"
#include "KRP/Panes/DockablePane.h"

class CPaneTreeView;
class QToolBar;

// The parameter pane: the project's settings. It shows the application's
// parameter tree and passes the user's clicks to it.
class CParameterView : public CDockablePane {
    Q_OBJECT
public:
    // Null: the pane keeps a tree of its own.
    explicit CParameterView(CParameterViewTree* tree, QWidget* parent = nullptr);
    ~CParameterView() override;

    CParameterViewTree& GetTree() { return *m_pTree; }
    CPaneTreeView* GetTreeView() { return m_wndTree; }

    void InitParameterView() { m_pTree->InitParameterView(); }
    void ClearParameterView() { m_pTree->ClearParameterView(); }
    void SetTreeNode(unsigned n) { m_pTree->SetTreeNode(n); }
    QToolBar* ToolBar() const { return m_toolBar; }

protected:
    int OnCreate() override;

private:
    std::unique_ptr<CParameterViewTree> m_ownTree;
    CParameterViewTree* m_pTree;
    CPaneTreeView* m_wndTree = nullptr;
    QToolBar* m_toolBar = nullptr;
};
