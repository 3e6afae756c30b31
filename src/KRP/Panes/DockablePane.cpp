/*
 * Gives panes their common setup in two steps: the constructor sets the docking features, then
 * Create sets identity and size and calls the virtual OnCreate, which a constructor could not
 * dispatch to a derived class.
 */
#include "KRP/Panes/DockablePane.h"

#include <QMainWindow>
#include <QToolBar>

#include "Common.h"
#include "Logger.h"

namespace {
constexpr const char* kTag = "KRP_DockablePane";
} // namespace

CDockablePane::CDockablePane(QWidget* parent) : QDockWidget(parent)
{
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::AllDockWidgetAreas);
}

BOOL CDockablePane::Create(UINT captionId, QMainWindow* frame, int width, int height, UINT controlId)
{
    KR_TRACE(kTag);
    m_controlId = controlId;
    m_initialSize = QSize(width, height);
    setParent(frame);
    setWindowTitle(QString::fromStdString(LoadResString(captionId).ToUtf8()));
    // QMainWindow's saveState and restoreState tell dock widgets apart by object name, so control
    // ids must differ within a frame; id 12 gives "pane12".
    setObjectName(QString("pane%1").arg(controlId));
    return OnCreate() == 0 ? TRUE : FALSE;
}

int CDockablePane::OnCreate()
{
    // Until a pane has contents of its own it is an empty, titled area.
    setWidget(new QWidget(this));
    return 0;
}

QToolBar* CDockablePane::CreateToolBar(QWidget* parent, const char* name)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

void CDockablePane::ShowPane(BOOL show) { setVisible(show != FALSE); }

// isVisible would be false while the frame itself is not shown; isHidden looks at the pane's own
// state.
BOOL CDockablePane::IsPaneVisible() const { return isHidden() ? FALSE : TRUE; }

QSize CDockablePane::sizeHint() const { return m_initialSize.isValid() ? m_initialSize : QDockWidget::sizeHint(); }
