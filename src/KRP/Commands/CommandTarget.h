#pragma once
#include <functional>
#include <map>
#include <vector>

#include "CmdUI.h"

// Command routing in place of the framework's message maps. A command id
// goes to the active view first, then to the main frame, then to the
// application; the first target that has a handler runs it. Update requests
// take the same road; a command no target handles is disabled.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // TRUE when the target ran the command.
    virtual bool OnCommand(UINT id) = 0;
    // TRUE when the target answers for the id; it then has set cmdUI.
    virtual bool OnUpdateCommand(CCmdUI& cmdUI) = 0;
};

// A message map: handlers and update handlers by id or id range.
class CCommandMap : public ICommandTarget {
public:
    using Handler = std::function<void(UINT id)>;
    using Updater = std::function<void(CCmdUI& cmdUI)>;

    void On(UINT id, std::function<void()> handler, Updater update = {});
    void OnUpdate(UINT id, Updater update);
    void OnRange(UINT first, UINT last, Handler handler, Updater update = {});

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;

private:
    struct Entry {
        UINT first;
        UINT last;
        Handler handler;
        Updater update;
    };
    std::vector<Entry> m_entries;
};

// Routes one command along the targets in order; null targets are skipped.
bool RouteCommand(const std::vector<ICommandTarget*>& targets, UINT id);
// Routes one update; disables the command when no target answers.
void RouteUpdate(const std::vector<ICommandTarget*>& targets, CCmdUI& cmdUI);
