#pragma once
#include "Collections.h"
#include "CString.h"

class CTCoupler;

// The monitor status pane of a monitored view, as the editor refreshes it
// after each monitor cycle; the editor library's pane implements it.
class CMonitorStatusPane {
public:
    virtual ~CMonitorStatusPane() = default;
    virtual void UpdateMonitorStatus(CTCoupler* coupler) = 0;
    // The pane's window, which the frame window docks; null without one.
    virtual HWND GetSafeHwnd() { return nullptr; }
};

// A batch monitor window: it takes the words the monitor cycle read for it
// (with the presets of a timer or counter series; empty otherwise).
class CBatchMonitorWindow {
public:
    virtual ~CBatchMonitorWindow() = default;
    virtual void Update(const CWordArray& values, const CWordArray& presets) = 0;
    // Closes the window; closing takes its record out of its view's list.
    virtual void DestroyWindow() { }
};

// One batch monitor of a view: its window, the first device it shows and
// how many 16-bit words the cycle reads for it.
struct tagBATCH_MONITOR_OM {
    CBatchMonitorWindow* Dialog = nullptr;
    CString FirstOm;
    int WordCount = 0;
};
