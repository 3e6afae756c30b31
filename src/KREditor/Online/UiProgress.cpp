/*
 * Carries progress values and work from any thread to the user-interface dispatcher. Each posted
 * closure shares ownership of the link and tests its flag when it runs, so items still queued
 * after Disconnect or destruction do nothing.
 */
#include "UiProgress.h"

#include "UiThread.h"

CUiThreadProgress::CUiThreadProgress(std::function<void(int)> receiver) : m_link(std::make_shared<Link>())
{
    m_link->receiver = std::move(receiver);
}

CUiThreadProgress::~CUiThreadProgress() { Disconnect(); }

void CUiThreadProgress::SetProgress(int percent)
{
    std::shared_ptr<Link> link = m_link;
    kr::GetUiDispatcher().Post([link, percent] {
        if (link->connected && link->receiver)
            link->receiver(percent);
    });
}

void CUiThreadProgress::Post(std::function<void()> work)
{
    std::shared_ptr<Link> link = m_link;
    kr::GetUiDispatcher().Post([link, work = std::move(work)] {
        if (link->connected)
            work();
    });
}

void CUiThreadProgress::Disconnect() { m_link->connected = false; }
