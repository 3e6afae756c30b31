#include "ChildFrm.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMoveEvent>

#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "KRP_ChildFrm";
// The editor's command that ends the monitoring of one view.
constexpr UINT kMonitorOffCommand = 2901;

} // namespace

CChildFrame::CChildFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_commands.OnUpdate(ID_MONITOR_MODE_ONLY, [this](CCmdUI& ui) {
        auto* view = dynamic_cast<CKRMXView*>(m_pView);
        ui.Enable(view && view->GetViewMode() != 0);
    });
}

void CChildFrame::SetView(QWidget* widget, CView* view, CDocument* document, ICommandTarget* viewTarget)
{
    KR_TRACE(kTag);
    setWidget(widget);
    m_pView = view;
    m_pDocument = document;
    m_pViewTarget = viewTarget;
}

void CChildFrame::DetachView()
{
    m_pView = nullptr;
    m_pDocument = nullptr;
    m_pViewTarget = nullptr;
    m_closeHandler = nullptr;
}

BOOL CChildFrame::GetEditorCommandText(UINT id, CString& text) const
{
    auto* doc = dynamic_cast<CKRMXDoc*>(m_pDocument);
    CEditorObject* coupler = doc ? AsEditorObject(doc->GetCoupler()) : nullptr;
    if (!coupler)
        return FALSE;
    text = coupler->LoadMessageString(id);
    return TRUE;
}

// The view first, then its document (Close, Save and Save As are the
// document's), then the window itself.
bool CChildFrame::OnCommand(UINT id)
{
    if (m_pViewTarget && m_pViewTarget->OnCommand(id))
        return true;
    if (auto* document = dynamic_cast<ICommandTarget*>(m_pDocument); document && document->OnCommand(id))
        return true;
    return m_commands.OnCommand(id);
}

bool CChildFrame::OnUpdateCommand(CCmdUI& cmdUI)
{
    if (m_pViewTarget && m_pViewTarget->OnUpdateCommand(cmdUI))
        return true;
    if (auto* document = dynamic_cast<ICommandTarget*>(m_pDocument); document && document->OnUpdateCommand(cmdUI))
        return true;
    return m_commands.OnUpdateCommand(cmdUI);
}

void CChildFrame::OnClose()
{
    KR_TRACE(kTag);
    auto* view = dynamic_cast<CKRMXView*>(m_pView);
    if (view && view->GetViewMode() == 1 && m_pViewTarget)
        m_pViewTarget->OnCommand(kMonitorOffCommand);
    hide();
}

void CChildFrame::OnMove()
{
    auto* app = GetKRMXApp();
    if (!app)
        return;
    for (CView* listed : app->m_MultiMonitor.m_monitorViews) {
        auto* view = dynamic_cast<CKRMXView*>(listed);
        CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
        CEditorObject* coupler = doc ? AsEditorObject(doc->GetCoupler()) : nullptr;
        if (coupler)
            coupler->SetMonitorDevices(view);
    }
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (m_closeHandler) {
        // A copy: the handler detaches the view, and this handler with it.
        const std::function<bool()> handler = m_closeHandler;
        if (handler())
            event->accept();
        else
            event->ignore();
        return;
    }
    // Closing hides the window; the document and its view stay.
    OnClose();
    event->ignore();
}

void CChildFrame::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    OnMove();
}

void CChildFrame::BringToTop()
{
    show();
    raise();
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
}

void CChildFrame::ShowPane(QWidget* pane, bool show)
{
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!pane || !box)
        return;
    if (box->indexOf(pane) < 0) {
        // The view keeps the pane and frees it; the window only lays it out,
        // as a strip of its own height that leaves the rest to the view.
        pane->setSizePolicy(pane->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        box->insertWidget(0, pane);
    }
    pane->setVisible(show);
}
