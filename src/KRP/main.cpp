#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <cstring>

#include "App/MainApp.h"
#include "FileSystem.h"
#include "Frame/CrashHandler.h"
#include "Frame/MainFrm.h"
#include "Frame/ProgramIcon.h"
#include "qt/QtPlatform.h"

namespace {

int g_stopPipe[2] = {-1, -1};
bool g_stopRequested = false;

void OnStopSignal(int)
{
    char byte = 1;
    (void)!::write(g_stopPipe[1], &byte, 1);
}

// A request to end (log-out, shut-down, kill) ends the program the normal
// way: the window placement is kept and the project is saved.
void EndOnStopSignals(CKRMXMainApp& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_stopPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [&app, notifier] {
        char byte;
        (void)!::read(g_stopPipe[0], &byte, 1);
        notifier->setEnabled(false);
        // A request during the start-up (while the splash window is shown)
        // ends the program once the start-up is over.
        g_stopRequested = true;
        if (CMainFrame* frame = app.GetMainFrame())
            frame->OnDestroy();
        QApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

} // namespace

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
        CKRMXMainApp theApp;
        kr::crash::SetFatalMessageProgram(kr::JoinPath(kr::GetProgramFolder(), "KRP"));
        EndOnStopSignals(theApp);
        std::vector<CString> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(kr::FromOsPath(argv[i]));
        bool started = theApp.InitInstance(arguments);
        if (started && !g_stopRequested)
            rc = QApplication::exec();
        else if (started && theApp.GetMainFrame())
            theApp.GetMainFrame()->OnDestroy();
        int exitCode = theApp.ExitInstance();
        rc = !started ? 1 : (rc != 0 ? rc : exitCode);
    }
    kr::UninstallQtPlatform();
    return rc;
}
