#pragma once
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "FileSystem.h"

namespace krtest {

// Keeps the picture as build/artifacts/<name> for a person to look at, and
// compares it with the golden picture tests/fixtures/<fixture>; with
// KR_WRITE_GOLDEN set the golden picture is written instead. Glyph edges may
// shade a little differently between font renderers, so each colour channel
// may be off by the tolerance.
inline void ExpectGoldenPicture(const QImage& image, const char* name, const char* fixture, int tolerance = 24)
{
    const CString artifacts = CString(KR_BIN_DIR) + "/../artifacts";
    ASSERT_TRUE(kr::CreateDirectories(artifacts));
    EXPECT_TRUE(image.save(QString::fromStdString(kr::ToOsPath(artifacts + "/" + name)), "PNG"));
    const QString goldenPath = QString(KR_SOURCE_DIR) + "/tests/fixtures/" + fixture;
    if (std::getenv("KR_WRITE_GOLDEN")) {
        ASSERT_TRUE(image.save(goldenPath, "PNG"));
        return;
    }
    QImage golden(goldenPath);
    ASSERT_FALSE(golden.isNull()) << "no golden picture; write it with KR_WRITE_GOLDEN=1";
    ASSERT_EQ(golden.size(), image.size());
    int differing = 0;
    std::string first;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb a = image.pixel(x, y), b = golden.pixel(x, y);
            int d =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (d > tolerance && differing++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
        }
    }
    EXPECT_EQ(differing, 0) << "pixels off the golden picture, the first at " << first;
}

} // namespace krtest
