#include "QtWaitCursor.h"

#include <QApplication>
#include <QThread>

namespace kr {
namespace {

bool OnApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

CQtWaitCursor::~CQtWaitCursor()
{
    if (m_depth > 0 && OnApplicationThread())
        QApplication::restoreOverrideCursor();
}

void CQtWaitCursor::Begin()
{
    if (!OnApplicationThread())
        return;
    if (m_depth++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtWaitCursor::End()
{
    if (!OnApplicationThread() || m_depth == 0)
        return;
    if (--m_depth == 0)
        QApplication::restoreOverrideCursor();
}

} // namespace kr
