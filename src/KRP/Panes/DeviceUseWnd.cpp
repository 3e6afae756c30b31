/*
 * Puts a device search on screen: the search object holds the device text and the grid's contents,
 * and the pane only moves text between it and the edit. OnCreate builds the widgets, so
 * DoDataExchange and OnCmdSearch may run only after it.
 */
#include "DeviceUseWnd.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Common.h"
#include "KRP/Panes/PaneTreeView.h"
#include "qt/QtCellGrid.h"
#include "qt/QtGbkValidator.h"
#include "qt/QtText.h"

// m_ownSearch is declared before m_pSearch and so is set first; m_pSearch can then point into it.
// A search passed in is not owned and has to outlive the pane.
CDeviceSearchPane::CDeviceSearchPane(CDeviceUseSearch* search, CDeviceUseSearch::Kind kind, QWidget* parent)
        : CDockablePane(parent), m_ownSearch(search ? nullptr : std::make_unique<CDeviceUseSearch>(kind, nullptr)),
          m_pSearch(search ? search : m_ownSearch.get())
{ }

CDeviceSearchPane::~CDeviceSearchPane()
{
    // The list's window lets go of the grid before a search of the pane's own goes.
    delete m_grid;
}

int CDeviceSearchPane::OnCreate()
{
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* line = new QHBoxLayout;
    m_label = new QLabel(kr::ToQString(LoadResString(m_pSearch->GetLabelId())), body);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(100);
    m_edit = new QLineEdit(body);
    m_edit->setObjectName("deviceEdit");
    m_edit->setValidator(new kr::CGbkValidator(CDeviceUseSearch::kMaxDeviceText, true, m_edit));
    m_label->setBuddy(m_edit);
    line->addWidget(m_label);
    line->addWidget(m_edit, 1);
    layout->addLayout(line);
    m_grid = new kr::CCellGridView(m_pSearch->Grid(), body);
    m_grid->setObjectName("deviceGrid");
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->onDoubleClick = [this](int row, int col) { m_pSearch->OnDblClickGrid(row, col); };
    layout->addWidget(m_grid, 1);
    // The pane may be made as small as the user likes.
    body->setMinimumSize(kMinimumPaneSize);
    setWidget(body);
    // QLineEdit emits returnPressed only while the validator accepts the text, so a rejected text
    // never starts a search.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { OnCmdSearch(); });
    m_pSearch->updataGrid();
    DoDataExchange(false);
    return 0;
}

void CDeviceSearchPane::DoDataExchange(bool toFields)
{
    if (toFields)
        m_pSearch->SetDeviceText(kr::FromQString(m_edit->text()));
    else
        m_edit->setText(kr::ToQString(m_pSearch->GetDeviceText()));
}

// The text is copied back after the search, so the edit shows what the search now holds. A nonzero
// result puts the keyboard back in the edit for another try.
void CDeviceSearchPane::OnCmdSearch()
{
    DoDataExchange(true);
    const UINT refused = m_pSearch->OnCmdSearch();
    DoDataExchange(false);
    if (refused != 0)
        m_edit->setFocus(Qt::OtherFocusReason);
}
