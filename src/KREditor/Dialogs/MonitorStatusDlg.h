#pragma once
#include <QWidget>

#include "Interface/MonitorWindows.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Online/MonitorStatus.h"

class QLabel;

// The monitor status pane of a monitored view, docked in its frame window:
// the scan time with its blinking marker, the error or break state and the
// trigger, on a light sky-blue ground.
class KREDITOR_API CMonitorStatusDlg : public QWidget, public CMonitorStatusPane {
public:
    explicit CMonitorStatusDlg(QWidget* parent = nullptr);

    void UpdateMonitorStatus(CTCoupler* coupler) override;
    HWND GetSafeHwnd() override { return static_cast<QWidget*>(this); }

    const CMonitorStatusText& Texts() const { return m_texts; }

private:
    CMonitorStatusText m_texts;
    QLabel* m_scanTime;
    QLabel* m_error;
    QLabel* m_trigger;
};
