/*
 * Counts nested waits and sets one override cursor for them all, either in Begin or once
 * StillWaiting finds the wait long enough. Each counted Begin needs its End, as only the outermost
 * End restores the cursor.
 */
#include "QtWaitCursor.h"

#include <QApplication>
#include <QThread>

#include "../Clock.h"

namespace kr {
namespace {

// Also false while there is no application object; waits begun then are not counted.
bool OnApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

CQtWaitCursor::~CQtWaitCursor()
{
    if (m_shown && OnApplicationThread())
        QApplication::restoreOverrideCursor();
}

void CQtWaitCursor::Begin(WaitShow show)
{
    if (!OnApplicationThread())
        return;
    if (m_depth++ == 0)
        m_since = GetClock().TickCount();
    if (show == WaitShow::AtOnce)
        Show();
}

void CQtWaitCursor::End()
{
    if (!OnApplicationThread() || m_depth == 0)
        return;
    if (--m_depth == 0 && m_shown) {
        m_shown = false;
        QApplication::restoreOverrideCursor();
    }
}

DWORD CQtWaitCursor::StillWaiting()
{
    if (!OnApplicationThread() || m_depth == 0 || m_shown)
        return kNoWaitDue;
    const std::uint64_t waited = GetClock().TickCount() - m_since;
    if (waited >= kNoticeableWaitMs) {
        Show();
        return kNoWaitDue;
    }
    // The time left until the cursor is due, above zero because the longer waits returned above.
    return static_cast<DWORD>(kNoticeableWaitMs - waited);
}

// Starts the delay afresh, without touching the depth or a cursor already shown.
void CQtWaitCursor::Restart()
{
    if (OnApplicationThread() && m_depth > 0 && !m_shown)
        m_since = GetClock().TickCount();
}

void CQtWaitCursor::Show()
{
    if (m_shown)
        return;
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace kr
