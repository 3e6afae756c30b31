#include "ParameterView.h"

#include "PaneTreeView.h"

CParameterView::CParameterView(CParameterViewTree* tree, QWidget* parent)
        : CDockablePane(parent), m_ownTree(tree ? nullptr : std::make_unique<CParameterViewTree>()),
          m_pTree(tree ? tree : m_ownTree.get())
{ }

CParameterView::~CParameterView()
{
    // The view lets go of the tree before a tree of the pane's own goes.
    delete m_wndTree;
}

int CParameterView::OnCreate()
{
    m_wndTree = new CPaneTreeView(*m_pTree, CPaneTreeView::ParameterImages, this);
    m_wndTree->setObjectName("parameterTree");
    m_wndTree->onDoubleClick = [this](HTREEITEM) { m_pTree->OnDblClkTree(); };
    m_wndTree->onContextMenu = [this](HTREEITEM item, const QPoint& global, bool keyboard) {
        CParameterViewTree::Popup popup = m_pTree->OnContextMenu(item, keyboard);
        if (!popup.menu)
            return;
        m_wndTree->setFocus();
        if (UINT id = CPaneTreeView::ShowMenu(popup.menu, popup.subMenu, global, this))
            m_pTree->OnCommand(id);
    };
    // The pane may be made as small as the user likes; the frame keeps
    // the size it was given.
    m_wndTree->setMinimumSize(kMinimumPaneSize);
    setWidget(m_wndTree);
    return 0;
}
