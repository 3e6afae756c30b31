#pragma once
// Meeting a window that a modal loop of its own shows (a file picker, a
// pop-up menu): the test is blocked in that loop until the window closes.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace krtest {

// While the returned timer lives, `meet` runs once on the first window of
// kind T that becomes the active pop-up or modal window; it must close it.
template <class T> std::unique_ptr<QTimer> WhenShown(std::function<void(T*)> meet)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(10);
    QTimer* timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, [timer, meet = std::move(meet)] {
        QWidget* shown = QApplication::activePopupWidget();
        if (!shown)
            shown = QApplication::activeModalWidget();
        if (T* window = qobject_cast<T*>(shown)) {
            timer->stop();
            meet(window);
        }
    });
    timer->start();
    return poll;
}

} // namespace krtest
