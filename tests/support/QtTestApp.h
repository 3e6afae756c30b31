#pragma once
#include <QApplication>

#include "qt/QtGbkInput.h"
#include "qt/QtPlatform.h"

namespace krtest {

// The one application object of the test program, made on first use.
inline void EnsureQtApplication()
{
    static int argc = 1;
    static char name[] = "krtest";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    // The windows the tests show and picture speak the program's language, Qt's own as well.
    kr::InstallQtTranslations();
    kr::InstallGbkInputGuard();
}

} // namespace krtest
