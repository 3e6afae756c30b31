#pragma once
// Waiting in tests for work that the window events and the posted work
// finish, without a short real-time limit that a loaded machine would miss.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <chrono>
#include <functional>
#include <thread>

#include "UiThread.h"

namespace krtest {

// Runs the posted work and the window events until the condition holds;
// false when it did not within a generous time.
inline bool Pump(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        kr::RunPostedWork();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Lets the windows lay themselves out and, on a real screen, appear: the
// window system shows them in its own time, which nothing here can wait on.
inline void Settle(int offscreenMs = 100, int screenMs = 600)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < (QGuiApplication::platformName() == "xcb" ? screenMs : offscreenMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace krtest
