// Requests to end the program from outside: a kill, Ctrl+C in the terminal,
// the end of the session at log-out or shut-down.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include "KRP/Frame/MainFrm.h"
#include "Logger.h"
#include "MainApp.h"

namespace {

constexpr const char* kTag = "KRP_App";
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_stopPipe[2] = {-1, -1};
CKRMXMainApp* g_stoppedApp = nullptr;

void OnStopSignal(int)
{
    const int savedErrno = errno;
    char byte = 1;
    // The pipe never blocks the handler: when it is full, a request is
    // waiting already.
    (void)!::write(g_stopPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void CKRMXMainApp::EndOnStopRequests()
{
    KR_TRACE(kTag);
    g_stoppedApp = this;
    if (g_stopPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_stopPipe) != 0) {
        // The signals keep their own action: they end the process at once,
        // which writes nothing either, but the placement is not kept.
        KR_LOG_INFO(kTag, "no pipe for the requests to end from outside: " << std::strerror(errno));
        return;
    }
    auto* notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, qApp);
    // Taken in whatever event loop runs, the main one or that of an open
    // window or message. The process ends here, so nothing that was under
    // way goes on with an answer the user never gave.
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        g_stoppedApp->EndFromOutside();
        ::_exit(0);
    });
    struct sigaction action { };
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kStopSignals)
        ::sigaction(s, &action, nullptr);
}

void CKRMXMainApp::EndFromOutside()
{
    KR_TRACE(kTag);
    KR_LOG_INFO(kTag, "ended from outside: nothing is saved");
    // A window still being built at the start-up has no placement worth
    // keeping; one that was closed kept its placement then.
    if (m_pMainFrame && m_pMainFrame->isVisible())
        m_pMainFrame->OnDestroy();
    LeaveWorkFolderUnsaved();
    DeleteTempFolder();
}
