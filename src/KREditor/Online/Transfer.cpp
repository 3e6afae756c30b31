#include "Transfer.h"

#include <algorithm>
#include <chrono>

#include "StopRequests.h"
#include "UiThread.h"

CTransfer::CTransfer(Work work) : m_work(std::move(work)), m_progress([this](int percent) { OnProgress(percent); }) { }

CTransfer::~CTransfer()
{
    if (m_started)
        Finish();
}

void CTransfer::Start()
{
    if (m_started || !m_work)
        return;
    m_started = true;
    m_thread = std::thread([this] {
        const int result = m_work(&m_progress);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_workDone = true;
            m_workResult = result;
        }
        m_done.notify_all();
        m_progress.Post([this, result] { Ended(result); });
    });
}

int CTransfer::Finish()
{
    if (!m_started)
        return -1;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_workDone) {
            lock.unlock();
            // A request to end the program is this thread's to take: the
            // work stops where it sees one and never ends.
            kr::HonourStopRequest();
            kr::RunPostedWork();
            lock.lock();
            if (!m_workDone)
                m_done.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    if (m_thread.joinable())
        m_thread.join();
    if (!m_ended) {
        // The end is still on its way through a queue this thread does not
        // run now (the window went before it): it is taken here instead.
        m_progress.Disconnect();
        Ended(m_workResult);
    }
    return m_result;
}

void CTransfer::OnProgress(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    if (m_watcher)
        m_watcher->OnTransferProgress(m_percent);
}

void CTransfer::Ended(int result)
{
    if (m_ended)
        return;
    m_ended = true;
    m_result = result;
    if (m_watcher)
        m_watcher->OnTransferEnd(result);
}
