#pragma once
#include <memory>

#include "KRP/Panes/DockablePane.h"
#include "KRP/View/CouplerMonitorEditor.h"
#include "KRP/View/MonitorGridCtrl.h"

class QToolBar;
class CMonitorGridWnd;
class CKRMXApp;

// The monitor pane: a small tool bar over the monitor grid, whose value
// column it refreshes when the editor object asks after a monitor cycle, when
// the pane is shown again and whenever the grid repaints (uncovered, say).
class CMonitorView : public CDockablePane {
    Q_OBJECT
public:
    explicit CMonitorView(QWidget* parent = nullptr, CKRMXApp* app = nullptr);
    ~CMonitorView() override;

    // Asked by the editor object after a monitor cycle.
    virtual void MonitorGridUpdateData();
    // Monitoring ended because the controller went out of reach: a value
    // typed into the grid and not yet entered is not written. Answers the
    // line that says so, empty when nothing was typed.
    CString DropTypedValue();
    CMonitorGridCtrl& MonitorGrid() { return m_monitorGrid; }
    CMonitorGridWnd* GridWindow() const { return m_gridWnd; }
    QToolBar* ToolBar() const { return m_toolBar; }
    // Lets a test or another host choose where the grid finds the editor object.
    void SetEditorSource(CMonitorEditorSource* editors) { m_monitorGrid.SetEditorSource(editors); }

protected:
    int OnCreate() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CCouplerMonitorSource m_editors;
    CMonitorGridCtrl m_monitorGrid;
    CMonitorGridWnd* m_gridWnd = nullptr;
    QToolBar* m_toolBar = nullptr;
};
