/*
 * Keeps handlers in the order they were registered and scans them from the front, so where ranges
 * overlap the earlier entry wins.
 */
#include "KRP/Commands/CommandTarget.h"

// The wrapper drops the id so that single ids and ranges share one entry type. It is never empty
// itself, so the handler passed in must be callable.
void CCommandMap::On(UINT id, std::function<void()> handler, Updater update)
{
    m_entries.push_back({id, id, [h = std::move(handler)](UINT) { h(); }, std::move(update)});
}

// The empty handler makes OnCommand pass over this entry, leaving the id to a later entry or the
// next target.
void CCommandMap::OnUpdate(UINT id, Updater update) { m_entries.push_back({id, id, {}, std::move(update)}); }

void CCommandMap::OnRange(UINT first, UINT last, Handler handler, Updater update)
{
    m_entries.push_back({first, last, std::move(handler), std::move(update)});
}

bool CCommandMap::OnCommand(UINT id)
{
    for (const Entry& e : m_entries) {
        // Both ends of the range are included. A handler must not register entries in this map,
        // since growing the vector would invalidate the running loop.
        if (id >= e.first && id <= e.last && e.handler) {
            e.handler(id);
            return true;
        }
    }
    return false;
}

bool CCommandMap::OnUpdateCommand(CCmdUI& cmdUI)
{
    // An update handler decides; a plain handler enables the command.
    bool hasHandler = false;
    for (const Entry& e : m_entries) {
        if (cmdUI.m_nID < e.first || cmdUI.m_nID > e.last)
            continue;
        if (e.update) {
            e.update(cmdUI);
            return true;
        }
        // The search goes on, because a later entry for the same id may still bring an update
        // handler.
        hasHandler = hasHandler || static_cast<bool>(e.handler);
    }
    if (hasHandler)
        cmdUI.Enable(TRUE);
    return hasHandler;
}

bool RouteCommand(const std::vector<ICommandTarget*>& targets, UINT id)
{
    for (ICommandTarget* t : targets)
        if (t && t->OnCommand(id))
            return true;
    return false;
}

void RouteUpdate(const std::vector<ICommandTarget*>& targets, CCmdUI& cmdUI)
{
    for (ICommandTarget* t : targets)
        if (t && t->OnUpdateCommand(cmdUI))
            return;
    cmdUI.Enable(FALSE);
}
