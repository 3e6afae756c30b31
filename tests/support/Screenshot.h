#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace krtest {

// The folder the tests keep their pictures in: KR_ARTIFACTS_DIR, or
// build/artifacts; made when missing.
inline QString ArtifactsDir()
{
    const char* folder = std::getenv("KR_ARTIFACTS_DIR");
    const QString artifacts = folder ? QString::fromUtf8(folder) : QString(KR_BIN_DIR) + "/../artifacts";
    QDir().mkpath(artifacts);
    return artifacts;
}

// Keeps a picture of a window as a user sees it under build/artifacts (or
// KR_ARTIFACTS_DIR), named after the platform it was taken on: drawn by the
// window itself offscreen, taken from the screen under an X server.
inline void SaveScreenshot(QWidget* window, const char* name)
{
    const QString artifacts = ArtifactsDir();
    const bool screen = QGuiApplication::platformName() == "xcb";
    window->show();
    window->raise();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < (screen ? 800 : 50))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QPixmap picture = window->grab();
    if (screen) {
        const QRect frame = window->frameGeometry();
        picture = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    ASSERT_FALSE(picture.isNull());
    const QString path = artifacts + "/" + name + "-" + (screen ? "xvfb" : "offscreen") + ".png";
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

} // namespace krtest
