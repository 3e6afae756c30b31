#pragma once
#include <QTabWidget>

#include <functional>
#include <map>
#include <vector>

#include "CmdUI.h"

class QAction;

// One command of the ribbon: its id and its button label (UTF-8).
struct RibbonCommand {
    UINT id;
    const char* label;
    const char* shortcut = nullptr; // key sequence in portable text form, or none
};
struct RibbonPanel {
    const char* title;
    std::vector<RibbonCommand> commands;
};
struct RibbonCategory {
    const char* title;
    std::vector<RibbonPanel> panels;
};

// The layout the frame loads: categories of panels of commands.
const std::vector<RibbonCategory>& GetRibbonLayout();
// The label the layout gives a command (UTF-8); empty when it has none.
const char* RibbonLabel(UINT id);

// The ribbon: a tabbed command bar, one tab per category, each a row of
// titled panels of buttons. Every button carries its command id; the frame
// routes it and keeps its state current through the update handlers.
class CKrRibbonBar : public QTabWidget {
    Q_OBJECT
public:
    explicit CKrRibbonBar(QWidget* parent = nullptr);

    void LoadFromLayout(const std::vector<RibbonCategory>& layout);
    // Asks the updater for the state of every command and shows it.
    void UpdateCommands(const std::function<void(CCmdUI&)>& updater);
    // The text of a command's tool tip, asked when one is about to show.
    void SetToolTipSource(std::function<CString(UINT id)> source) { m_toolTipSource = std::move(source); }

    QAction* FindCommand(UINT id) const;
    std::vector<UINT> GetCommandIds() const;
    // The keys of the commands that have one (Ctrl+S, ...): the frame takes
    // them, so that a key works whichever tab shows and wherever the focus
    // is, before the focused window sees the key.
    const std::vector<QAction*>& GetShortcutActions() const { return m_shortcutActions; }

signals:
    void commandTriggered(UINT id);
    // A command's key was pressed: the command runs if it is enabled now.
    void acceleratorTriggered(UINT id);
    void commandHovered(UINT id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<UINT, QAction*> m_actions;
    std::vector<QAction*> m_shortcutActions;
    std::function<CString(UINT)> m_toolTipSource;
};
