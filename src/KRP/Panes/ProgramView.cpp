#include "ProgramView.h"

#include "PaneTreeView.h"

CProgramView::CProgramView(CProgramViewTree* tree, QWidget* parent)
        : CDockablePane(parent), m_ownTree(tree ? nullptr : std::make_unique<CProgramViewTree>()),
          m_pTree(tree ? tree : m_ownTree.get())
{ }

CProgramView::~CProgramView()
{
    // The view lets go of the tree before a tree of the pane's own goes.
    delete m_wndTree;
}

int CProgramView::OnCreate()
{
    m_wndTree = new CPaneTreeView(*m_pTree, CPaneTreeView::ProgramImages, this);
    m_wndTree->setObjectName("programTree");
    m_wndTree->Model().SetSelectedColours(QColor(49, 106, 197), Qt::white);
    m_wndTree->onClick = [this](HTREEITEM) { m_pTree->OnClkTree(); };
    m_wndTree->onDoubleClick = [this](HTREEITEM) { m_pTree->OnDblClkTree(); };
    m_wndTree->onContextMenu = [this](HTREEITEM item, const QPoint& global, bool keyboard) {
        UINT menu = m_pTree->OnContextMenu(item, keyboard);
        if (!menu)
            return;
        m_wndTree->setFocus();
        if (UINT id = CPaneTreeView::ShowMenu(menu, 0, global, this))
            m_pTree->OnCommand(id);
    };
    // The pane may be made as small as the user likes; the frame keeps
    // the size it was given.
    m_wndTree->setMinimumSize(kMinimumPaneSize);
    setWidget(m_wndTree);
    return 0;
}
