#include "KRP/Panes/MonitorView.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Framework.h"
#include "Interface/KRMXApp.h"
#include "KRP/Panes/MonitorGridWnd.h"
#include "KRP/View/MonitorResource.h"
#include "KRP/View/MonitorValue.h"
#include "qt/QtText.h"

CMonitorView::CMonitorView(QWidget* parent, CKRMXApp* app)
        : CDockablePane(parent), m_editors(app ? app : GetKRMXApp()), m_monitorGrid(&m_editors)
{ }

CMonitorView::~CMonitorView()
{
    // The grid window works on the grid, a member of this pane: it must go
    // before the members do, not with the pane's child widgets afterwards.
    delete m_gridWnd;
    m_gridWnd = nullptr;
}

int CMonitorView::OnCreate()
{
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tool bar's menu button carries no command of its own yet.
    m_toolBar = CreateToolBar(body, "MonitorToolBar171");
    auto* menuButton = new QToolButton(m_toolBar);
    menuButton->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogListView));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setMenu(new QMenu(menuButton));
    menuButton->setEnabled(false);
    m_toolBar->addWidget(menuButton);
    m_toolBar->setFixedHeight(m_toolBar->sizeHint().height());
    layout->addWidget(m_toolBar);

    QStringList headers;
    for (UINT id : {IDS_MONITOR_COL_NAME, IDS_MONITOR_COL_VALUE, IDS_MONITOR_COL_FORMAT, IDS_MONITOR_COL_TYPE,
                    IDS_MONITOR_COL_COMMENT})
        headers << kr::ToQString(MonitorText(id));
    m_gridWnd = new CMonitorGridWnd(m_monitorGrid, headers, body);
    m_gridWnd->setObjectName("MonitorGrid203");
    m_gridWnd->viewport()->installEventFilter(this);
    layout->addWidget(m_gridWnd, 1);
    setWidget(body);
    return 0;
}

void CMonitorView::MonitorGridUpdateData()
{
    if (!IsPaneVisible() || !m_gridWnd)
        return;
    m_monitorGrid.RefreshValues();
}

CString CMonitorView::DropTypedValue()
{
    CString device;
    CString typed;
    if (!m_gridWnd || !m_gridWnd->DropTypedValue(device, typed))
        return CString();
    CString line;
    line.Format(MonitorText(IDS_MONITOR_VALUE_NOT_WRITTEN).GetString(), device.GetString(), typed.GetString());
    return line;
}

void CMonitorView::showEvent(QShowEvent* event)
{
    CDockablePane::showEvent(event);
    // Values may have changed while the pane was hidden.
    MonitorGridUpdateData();
}

bool CMonitorView::eventFilter(QObject* watched, QEvent* event)
{
    // Refreshed before the grid paints, so what comes into view is current.
    if (event->type() == QEvent::Paint && m_gridWnd && watched == m_gridWnd->viewport())
        MonitorGridUpdateData();
    return CDockablePane::eventFilter(watched, event);
}
