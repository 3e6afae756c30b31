// What the link holds between calls: the link words of each editor object,
// the long-operation flag and the lock that keeps exchanges apart.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

#include "Clock.h"
#include "Link.h"
#include "Logger.h"
#include "StopRequests.h"
#include "WaitCursor.h"

namespace {

std::mutex g_wordsMutex;
std::map<CLdrRoot*, CLinkWords> g_words;

std::atomic<bool> g_longOperation{false};

// A transfer of a whole project can hold the link for a long time; a caller
// on another thread gives up after this wait rather than hang for ever.
constexpr std::uint64_t kLinkWaitMs = 60000;
// The wait for the link is measured on the clock, in real waits this short.
constexpr DWORD kLinkSliceMs = 50;

std::recursive_timed_mutex g_link;
// The plug-in is loaded and unloaded at run time: its few per-thread words
// live in the static TLS block, so no thread keeps a dynamic TLS block of a
// library that has gone.
#define KR_STATIC_TLS __attribute__((tls_model("initial-exec")))
thread_local int t_requestDepth KR_STATIC_TLS = 0;
thread_local bool t_exchangeOpen KR_STATIC_TLS = false;
thread_local CLdrRoot* t_exchangeRoot KR_STATIC_TLS = nullptr;
// The service that shows the open exchange's wait, so that its end goes there.
thread_local kr::IWaitCursorService* t_exchangeWait KR_STATIC_TLS = nullptr;
#undef KR_STATIC_TLS

// Takes the link, waiting at most kLinkWaitMs on the clock. Between short
// real waits the clock is read again, so that a wait cursor of the thread
// shows when it comes due and a test's clock decides when the wait ends,
// and a request to end the program is taken.
bool TakeLink()
{
    kr::IClock& clock = kr::GetClock();
    const std::uint64_t start = clock.TickCount();
    for (;;) {
        const DWORD due = kr::GetWaitCursorService().StillWaiting();
        const std::uint64_t waited = clock.TickCount() - start;
        if (waited >= kLinkWaitMs)
            return false;
        const DWORD slice =
            kr::StopSlice(static_cast<DWORD>(std::min<std::uint64_t>({kLinkSliceMs, due, kLinkWaitMs - waited})));
        if (g_link.try_lock_for(std::chrono::milliseconds(slice)))
            return true;
    }
}

} // namespace

CLinkWords& LinkWordsOf(CLdrRoot* root)
{
    // std::map keeps the address of an entry stable while others are added.
    std::lock_guard<std::mutex> lock(g_wordsMutex);
    return g_words[root];
}

void SetLongOperation(bool on) { g_longOperation = on; }
bool IsLongOperation() { return g_longOperation; }

CLinkLock::CLinkLock(bool request) : m_wait(kr::WaitShow::IfNoticed), m_held(TakeLink()), m_request(request)
{
    if (m_held && m_request)
        ++t_requestDepth;
    if (!m_held)
        KR_LOG_INFO("PLI_Link", "link busy: call given up");
}

CLinkLock::~CLinkLock()
{
    if (!m_held)
        return;
    if (m_request && --t_requestDepth == 0 && t_exchangeOpen) {
        // A request that failed between send and receive leaves its exchange
        // open; end it here so the connection is not left to the next caller.
        ClearRecvBuff(t_exchangeRoot);
    }
    g_link.unlock();
}

bool BeginExchange(CLdrRoot* root)
{
    if (t_exchangeOpen) {
        t_exchangeRoot = root;
        return true;
    }
    kr::IWaitCursorService& wait = kr::GetWaitCursorService();
    wait.Begin(kr::WaitShow::IfNoticed);
    if (!TakeLink()) {
        wait.End();
        KR_LOG_INFO("PLI_Link", "link busy: exchange given up");
        return false;
    }
    t_exchangeWait = &wait;
    t_exchangeOpen = true;
    t_exchangeRoot = root;
    return true;
}

void EndExchange()
{
    if (!t_exchangeOpen)
        return;
    t_exchangeOpen = false;
    t_exchangeRoot = nullptr;
    g_link.unlock();
    kr::IWaitCursorService* wait = t_exchangeWait;
    t_exchangeWait = nullptr;
    if (wait)
        wait->End();
}
