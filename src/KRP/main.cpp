/*
 * Starts the desktop program: sets up Qt, runs the application object through start, event loop
 * and exit, and turns their results into the exit code. With the crash message argument and a
 * text, it shows just that text and returns 0.
 */
#include <QApplication>
#include <QMessageBox>

#include <cstring>

#include "App/MainApp.h"
#include "FileSystem.h"
#include "Frame/CrashHandler.h"
#include "Frame/ProgramIcon.h"
#include "qt/QtPlatform.h"

int main(int argc, char** argv)
{
    // The crash handler starts the program again only to show its last message.
    if (argc == 3 && std::strcmp(argv[1], kr::crash::kShowFatalMessageArg) == 0) {
        QApplication app(argc, argv);
        kr::InstallQtTranslations();
        InstallProgramIcon();
        QMessageBox::critical(nullptr, "QVD", QString::fromUtf8(argv[2]));
        return 0;
    }

    QApplication qtApp(argc, argv);
    kr::InstallQtPlatform("KR", "KRP");
    int rc = 0;
    {
        // The inner scope destroys the application object before the Qt platform is uninstalled.
        CKRMXMainApp theApp;
        kr::crash::SetFatalMessageProgram(kr::JoinPath(kr::GetProgramFolder(), "KRP"));
        theApp.EndOnStopRequests();
        std::vector<CString> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(kr::FromOsPath(argv[i]));
        bool started = theApp.InitInstance(arguments);
        if (started)
            rc = QApplication::exec();
        int exitCode = theApp.ExitInstance();
        // A failed start gives 1; otherwise a nonzero event loop result wins, so 0 and 3 give 3.
        rc = !started ? 1 : (rc != 0 ? rc : exitCode);
    }
    kr::UninstallQtPlatform();
    return rc;
}
