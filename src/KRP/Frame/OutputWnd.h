#pragma once
#include <QListWidget>

#include <functional>
#include <vector>

#include "KRP/Commands/CommandTarget.h"
#include "KRP/Panes/DockablePane.h"

class QTabWidget;

// One tab of the output pane: text lines with a context menu to copy the
// selected line, delete it, or delete all. A list of kind 3 is rebuilt by
// the program only: the user cannot delete its lines.
class COutputList : public QListWidget, public ICommandTarget {
    Q_OBJECT
public:
    static constexpr int kReadOnlyKind = 3;

    explicit COutputList(QWidget* parent = nullptr);

    int m_nKind = 0;

    void OnEditCopy();
    void OnEditClear();
    void OnEditClearAll();
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CCommandMap m_commands;
};

// The output pane: four tabs of lines. Tab 0 takes the project's messages,
// tab 1 the ladder views', tab 3 the help of the instruction the palette
// names.
class COutputWnd : public CDockablePane {
    Q_OBJECT
public:
    // The help lines of an instruction; making an empty entry for a name
    // that has none, as the help map does.
    using HelpSource = std::function<std::vector<CString>(const CString& name)>;

    explicit COutputWnd(QWidget* parent = nullptr);

    void AppendTab0Line(CString text);
    void AppendTab1Line(CString text);
    void AppendTab3Line(CString name);
    // Empties tabs 0 to 2; tab 3 keeps its help.
    void ClearTabs();
    void UpdateFonts();
    void SetHelpSource(HelpSource source) { m_helpSource = std::move(source); }

    COutputList* GetList(int tab) { return m_lists[tab]; }
    QTabWidget* GetTabs() { return m_wndTabs; }

protected:
    int OnCreate() override;
    void changeEvent(QEvent* event) override;

private:
    void AppendStampedLine(int tab, const CString& text);

    QTabWidget* m_wndTabs = nullptr;
    COutputList* m_lists[4] = {};
    HelpSource m_helpSource;
};
