#pragma once
#include <memory>

#include "KRP/PaneModels/PropertiesWndTree.h"
#include "KRP/Panes/DockablePane.h"

class CPaneTreeView;
class QComboBox;
class QToolBar;

// The instruction palette: the choice of group above the tree of its
// instructions. It shows the application's palette and passes the user's
// choices and clicks to it.
class CPropertiesWnd : public CDockablePane {
    Q_OBJECT
public:
    // Null: the pane keeps a palette of its own.
    explicit CPropertiesWnd(CPropertiesWndTree* tree, QWidget* parent = nullptr);
    ~CPropertiesWnd() override;

    CPropertiesWndTree& GetTree() { return *m_pTree; }
    CPaneTreeView* GetTreeView() { return m_wndTree; }
    QComboBox* GetGroupList() { return m_wndGroups; }
    QToolBar* ToolBar() const { return m_toolBar; }

    void InitPropertiesWnd();
    void ClearPropertiesWnd();
    // The group choice shown as the palette holds it.
    void ShowGroups();

protected:
    int OnCreate() override;

private:
    std::unique_ptr<CPropertiesWndTree> m_ownTree;
    CPropertiesWndTree* m_pTree;
    QComboBox* m_wndGroups = nullptr;
    CPaneTreeView* m_wndTree = nullptr;
    QToolBar* m_toolBar = nullptr;
    bool m_showing = false;
};
