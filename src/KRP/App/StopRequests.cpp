// Requests to end the program from outside: a kill, Ctrl+C in the terminal,
// the end of the session at log-out or shut-down.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "KRP/Frame/MainFrm.h"
#include "Logger.h"
#include "MainApp.h"
#include "qt/QtStopRequests.h"

namespace {

constexpr const char* kTag = "KRP_App";

} // namespace

void CKRMXMainApp::EndOnStopRequests()
{
    KR_TRACE(kTag);
    // Taken wherever the program is: in the main loop, in an open window or
    // message, in any wait for the controller. The process ends there, so
    // nothing that was under way goes on with an answer the user never gave.
    const bool taken = kr::TakeStopRequestsInEventLoops([this] {
        EndFromOutside();
        ::_exit(0);
    });
    // The signals keep their own action: they end the process at once, which
    // writes nothing either, but the placement is not kept.
    if (!taken)
        KR_LOG_INFO(kTag, "no socket for the requests to end from outside: " << std::strerror(errno));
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
