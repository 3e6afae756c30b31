#include "PropertiesWnd.h"

#include <QComboBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "PaneTreeView.h"
#include "qt/QtText.h"

CPropertiesWnd::CPropertiesWnd(CPropertiesWndTree* tree, QWidget* parent)
        : CDockablePane(parent), m_ownTree(tree ? nullptr : std::make_unique<CPropertiesWndTree>()),
          m_pTree(tree ? tree : m_ownTree.get())
{ }

CPropertiesWnd::~CPropertiesWnd()
{
    // The view lets go of the tree before a tree of the pane's own goes.
    delete m_wndTree;
}

int CPropertiesWnd::OnCreate()
{
    auto* contents = new QWidget(this);
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_wndGroups = new QComboBox(contents);
    m_wndGroups->setObjectName("groups");
    m_wndTree = new CPaneTreeView(*m_pTree, CPaneTreeView::PaletteImages, contents);
    m_wndTree->setObjectName("paletteTree");
    m_wndTree->setRootIsDecorated(false);
    // The group choice, then the tool bar, then the tree.
    m_toolBar = CreateToolBar(contents, "PaletteToolBar183");
    m_wndTree->AddExpandButtons(m_toolBar);
    layout->addWidget(m_wndGroups);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_wndTree, 1);
    // The pane may be made as small as the user likes; the frame keeps
    // the size it was given.
    contents->setMinimumSize(kMinimumPaneSize);
    setWidget(contents);
    connect(m_wndGroups, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing && index >= 0)
            m_pTree->OnSelChange(index);
    });
    m_wndTree->onClick = [this](HTREEITEM item) { m_pTree->OnClkTree(item); };
    m_wndTree->onDoubleClick = [this](HTREEITEM) { m_pTree->OnDblClkTree(); };
    // The palette's tree changes with the project: the choice above it follows.
    connect(&m_wndTree->Model(), &QAbstractItemModel::modelReset, this, [this] { ShowGroups(); });
    ShowGroups();
    return 0;
}

void CPropertiesWnd::ShowGroups()
{
    if (!m_wndGroups)
        return;
    m_showing = true;
    QStringList names;
    for (const CString& name : m_pTree->GetGroupNames())
        names.append(kr::ToQString(name));
    QStringList shown;
    for (int i = 0; i < m_wndGroups->count(); ++i)
        shown.append(m_wndGroups->itemText(i));
    if (shown != names) {
        m_wndGroups->clear();
        m_wndGroups->addItems(names);
    }
    if (m_wndGroups->currentIndex() != m_pTree->GetGroupSelection())
        m_wndGroups->setCurrentIndex(m_pTree->GetGroupSelection());
    m_showing = false;
}

void CPropertiesWnd::InitPropertiesWnd()
{
    m_pTree->InitPropertiesWnd();
    ShowGroups();
}

void CPropertiesWnd::ClearPropertiesWnd()
{
    m_pTree->ClearPropertiesWnd();
    ShowGroups();
}
