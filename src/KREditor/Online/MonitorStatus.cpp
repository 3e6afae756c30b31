// The texts of the monitor status pane and of the alarm list.
#include "MonitorStatus.h"

#include "Interface/TaskInfo.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "OnlineInternal.h"

// Turns what the last monitor cycle left in the coupler into display text; nothing here talks to
// the controller by itself. Update rebuilds the three pane strings and flips m_Blink, the one
// value carried from call to call. AlarmRows is stateless and returns a fresh table on each call.
// Without a coupler, Update leaves the old texts standing and AlarmRows returns no rows.
void CMonitorStatusText::Update(CTCoupler* coupler)
{
    if (!coupler)
        return;
    CDllResourceGuard guard;
    // The raw scan value is divided by 1000 and shown with three decimals: 12345 reads 12.345 ms.
    const float seconds = static_cast<float>(coupler->GetPlcScan()) / 1000.0f;
    m_ScanTime.Format(kr::EditorString(507), static_cast<double>(seconds));
    if (m_Blink == 1) {
        m_ScanTime += "   " + kr::EditorString(535);
        m_Blink = 0;
    } else {
        m_Blink = 1;
    }

    const WORD code = coupler->GetPlcErrorCode();
    const int step = coupler->GetPlcErrorStep();
    m_ErrorText.Empty();
    // Codes 1000 to 1002 are stops, not errors, and pick texts 509 to 511, which take only the
    // step; the other texts take code and step.
    if (code >= 1000 && code <= 1002)
        m_ErrorText.Format(kr::EditorString(509 + (code - 1000)), step);
    else if (code != 0)
        m_ErrorText.Format(kr::EditorString((code & 0x8000) ? 528 : 508), static_cast<unsigned>(code), step);

    int kind = 0;
    CString device;
    coupler->GetTrigger(kind, device);
    m_TriggerText.Empty();
    if (kind == 1 || kind == 2)
        m_TriggerText.Format(kr::EditorString(kind == 1 ? 512 : 513), device.GetString());
}

std::vector<CAlarmRow> AlarmRows(CTCoupler* coupler, DownloadInfo* settings)
{
    std::vector<CAlarmRow> rows;
    if (!coupler)
        return rows;
    const WORD count = coupler->GetAlarmInfoNum();
    for (int i = 0; i < count && i < CTCoupler::kAlarmRecords; ++i) {
        const tagALARM_INFO* alarm = coupler->GetAlarmInfo(i);
        const DWORD* w = alarm->Words;
        CAlarmRow row;
        row[0].Format("%d", i + 1);
        // Kind 2 gives text 4122; a kind outside 1 to 3 leaves the cell empty.
        if (w[1] >= 1 && w[1] <= 3)
            row[1] = kr::EditorString(4121 + (w[1] - 1));
        row[2].Format("%u", static_cast<unsigned>(w[0]));
        if (settings && settings->Tasks)
            for (const TaskInfo& task : *settings->Tasks)
                if (static_cast<DWORD>(task.ProgID) == w[2])
                    row[4] = task.ProgName;
        row[5].Format("%u", static_cast<unsigned>(w[3]));
        // Year, month and day are packed as 16, 8 and 8 bits: 0x07E80315 reads 2024-3-21.
        row[6].Format("%d-%d-%d", static_cast<int>(w[4] >> 16), static_cast<int>((w[4] >> 8) & 0xFF),
                      static_cast<int>(w[4] & 0xFF));
        row[7].Format("%d:%d:%d", static_cast<int>(w[5] >> 16), static_cast<int>((w[5] >> 8) & 0xFF),
                      static_cast<int>(w[5] & 0xFF));
        rows.push_back(row);
    }
    return rows;
}
