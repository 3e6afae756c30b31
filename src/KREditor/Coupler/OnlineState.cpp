/*
 * Frees the monitor entries that the online state still holds.
 */
#include "OnlineState.h"

#include "KREditor/Model/Contact.h"

COnlineState::~COnlineState()
{
    for (CContact* c : m_MonitorEntries)
        delete c;
    m_MonitorEntries.RemoveAll();
}
