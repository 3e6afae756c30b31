/*
 * Builds the program pane, a tool bar over a tree view, and passes clicks and commands on to the
 * program tree behind it. Tool-bar commands go through OnToolBarCommand, which also renews the
 * sort button's image; context-menu commands go straight to the tree.
 */
#include "ProgramView.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "PaneTreeView.h"

// m_pTree reads m_ownTree, so m_ownTree must stay declared first in the class: members are
// initialised in declaration order.
CProgramView::CProgramView(CProgramViewTree* tree, QWidget* parent)
        : CDockablePane(parent), m_ownTree(tree ? nullptr : std::make_unique<CProgramViewTree>()),
          m_pTree(tree ? tree : m_ownTree.get())
{ }

// Left to Qt, the view would go with the child widgets in the base destructor, after m_ownTree is
// already destroyed.
CProgramView::~CProgramView()
{
    // The view lets go of the tree before a tree of the pane's own goes.
    delete m_wndTree;
}

int CProgramView::OnCreate()
{
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = CreateToolBar(body, "ProgramToolBar171");
    // The sort button shows the image of the choice last made in its menu.
    m_sortButton = new QToolButton(m_toolBar);
    m_sortButton->setObjectName("sortButton");
    m_sortButton->setToolTip(QString::fromUtf8("排序"));
    m_sortButton->setIcon(CPaneTreeView::CommandIcon(m_pTree->GetSortCommand()));
    connect(m_sortButton, &QToolButton::clicked, this, [this] {
        const QPoint below = m_sortButton->mapToGlobal(QPoint(0, m_sortButton->height()));
        // The tree sets the state of the menu's commands through the update callback; 0 means
        // nothing was chosen and nothing runs.
        if (UINT id = CPaneTreeView::ShowMenu(IDR_PROG_SORT_MENU, 0, below, this,
                                              [this](CCmdUI& cmdUI) { m_pTree->OnUpdateCommand(cmdUI); }))
            OnToolBarCommand(id);
    });
    m_toolBar->addWidget(m_sortButton);
    m_toolBar->addAction(CPaneTreeView::CommandIcon(ID_PROG_ADD_MEMBER_FUNCTION), QString::fromUtf8("添加成员函数"),
                         this, [this] { OnToolBarCommand(ID_PROG_ADD_MEMBER_FUNCTION); });

    m_wndTree = new CPaneTreeView(*m_pTree, CPaneTreeView::ProgramImages, body);
    m_wndTree->setObjectName("programTree");
    m_wndTree->Model().SetSelectedColours(QColor(49, 106, 197), Qt::white);
    m_wndTree->onClick = [this](HTREEITEM) { m_pTree->OnClkTree(); };
    m_wndTree->onDoubleClick = [this](HTREEITEM) { m_pTree->OnDblClkTree(); };
    m_wndTree->onContextMenu = [this](HTREEITEM item, const QPoint& global, bool keyboard) {
        // The tree picks the menu for the item; 0 means it has none to show.
        UINT menu = m_pTree->OnContextMenu(item, keyboard);
        if (!menu)
            return;
        m_wndTree->setFocus();
        if (UINT id = CPaneTreeView::ShowMenu(menu, 0, global, this))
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

void CProgramView::OnToolBarCommand(UINT id)
{
    // The command runs first, since it may change the sort command that the icon is then read
    // from. Before OnCreate there is no button to renew.
    m_pTree->OnCommand(id);
    if (m_sortButton)
        m_sortButton->setIcon(CPaneTreeView::CommandIcon(m_pTree->GetSortCommand()));
}
