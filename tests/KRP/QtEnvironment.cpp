#include <gtest/gtest.h>

#include <QApplication>

#include "qt/QtGbkInput.h"
#include "qt/QtPlatform.h"

namespace qt_environment_file {

namespace {

// Widgets need the process's one application object before any is made.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_krp";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        // The windows the tests show and picture speak the program's language, Qt's own as well.
        kr::InstallQtTranslations();
        kr::InstallGbkInputGuard();
    }
};

const auto* g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

} // namespace qt_environment_file
