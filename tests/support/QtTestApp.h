#pragma once
#include <QApplication>

namespace krtest {

// The one application object of the test program, made on first use.
inline void EnsureQtApplication()
{
    static int argc = 1;
    static char name[] = "krtest";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

} // namespace krtest
