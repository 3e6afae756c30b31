#include "VariableViewWnd.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "ChildFrm.h"
#include "KRP/Document/VariableDoc.h"
#include "Logger.h"
#include "qt/QtCellGrid.h"
#include "qt/QtText.h"

namespace {
constexpr const char* kTag = "KRP_VariableViewWnd";
} // namespace

CVariableViewWnd::CVariableViewWnd(std::unique_ptr<CVariableView> view, QWidget* parent)
        : QWidget(parent), m_view(std::move(view))
{
    m_view->SetWindow(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new kr::CCellGridView(m_view->Grid(), this);
    m_grid->setObjectName("variableGrid");
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid);
    setFocusProxy(m_grid);
}

CVariableViewWnd::~CVariableViewWnd()
{
    // The grid's window lets go of the grid before the view takes it along.
    delete m_grid;
    m_grid = nullptr;
}

void CVariableViewWnd::BringFrameToTop()
{
    if (m_frame)
        m_frame->BringToTop();
}

bool CVariableViewWnd::OnClose()
{
    KR_TRACE(kTag);
    if (!m_view || !m_view->GetDocument())
        return true;
    if (!m_view->CommitEdit()) {
        m_grid->FocusEditor();
        return false;
    }
    if (!m_view->GetDocument()->SaveModified()) {
        m_grid->FocusEditor();
        return false;
    }
    // The document tells the view, which hands the window back to OnViewClosed.
    m_view->GetDocument()->OnCloseDocument();
    return true;
}

void CVariableViewWnd::CloseFrame()
{
    if (m_frame)
        m_frame->close();
}

void CVariableViewWnd::OnViewClosed()
{
    KR_TRACE(kTag);
    // The view may be in the middle of the call that closed it: the window
    // and the view go once the event loop is back.
    if (!m_frame)
        return;
    m_frame->DetachView();
    m_frame->hide();
    m_frame->deleteLater();
}

void CVariableViewWnd::SetFrameTitle(const CString& title)
{
    if (m_frame)
        m_frame->setWindowTitle(kr::ToQString(title));
}
