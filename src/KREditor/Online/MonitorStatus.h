#pragma once
#include <array>
#include <vector>

#include "CString.h"
#include "KREditor/KREditorExport.h"

class CTCoupler;
struct DownloadInfo;

// What the monitor status pane shows after a monitor cycle: the scan time
// with a marker that is there on every other refresh, so that the engineer
// sees the monitoring is alive; the controller's error or break state; the
// trigger that is set.
class KREDITOR_API CMonitorStatusText {
public:
    void Update(CTCoupler* coupler);

    CString m_ScanTime;
    CString m_ErrorText;
    CString m_TriggerText;
    int m_Blink = 1;
};

// The rows of the alarm list: number, kind, code, description, program,
// step, date and time of each alarm the last monitor cycle read (at most 16).
using CAlarmRow = std::array<CString, 8>;
KREDITOR_API std::vector<CAlarmRow> AlarmRows(CTCoupler* coupler, DownloadInfo* settings);
