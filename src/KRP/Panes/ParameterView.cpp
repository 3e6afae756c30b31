#include "ParameterView.h"

#include <QToolBar>
#include <QVBoxLayout>

#include "KRP/PaneModels/PaneResource.h"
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
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = CreateToolBar(body, "ParameterToolBar169");
    m_wndTree = new CPaneTreeView(*m_pTree, CPaneTreeView::ParameterImages, body);
    m_wndTree->setObjectName("parameterTree");
    m_toolBar->addAction(CPaneTreeView::CommandIcon(ID_PARA_VARI_NEW), QString::fromUtf8("新建变量表"), this,
                         [this] { m_pTree->OnCommand(ID_PARA_VARI_NEW); });
    m_wndTree->AddExpandButtons(m_toolBar);
    m_wndTree->onDoubleClick = [this](HTREEITEM) { m_pTree->OnDblClkTree(); };
    m_wndTree->onContextMenu = [this](HTREEITEM item, const QPoint& global, bool keyboard) {
        CParameterViewTree::Popup popup = m_pTree->OnContextMenu(item, keyboard);
        if (!popup.menu)
            return;
        m_wndTree->setFocus();
        if (UINT id = CPaneTreeView::ShowMenu(popup.menu, popup.subMenu, global, this))
            m_pTree->OnCommand(id);
    };
    layout->addWidget(m_toolBar);
    layout->addWidget(m_wndTree, 1);
    // The pane may be made as small as the user likes; the frame keeps
    // the size it was given.
    body->setMinimumSize(kMinimumPaneSize);
    setWidget(body);
    body->setFocusProxy(m_wndTree);
    return 0;
}
