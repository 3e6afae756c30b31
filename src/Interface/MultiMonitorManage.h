#pragma once
#include "Collections.h"
#include "Framework.h"

// The application's multi-monitor manager: the views being monitored, up to
// 32 of them. The start check answers with two constants held as members.
class CMultiMonitorManage {
public:
    static constexpr int kMaxViews = 32;

    CMultiMonitorManage() = default;
    virtual ~CMultiMonitorManage() = default;
    CMultiMonitorManage(const CMultiMonitorManage&) = delete;
    CMultiMonitorManage& operator=(const CMultiMonitorManage&) = delete;

    virtual int GetSizeMultiMonitorView() { return m_MonitorViews.GetSize(); }
    // 0 when the view may start monitoring; m_AllTaken when every place is
    // taken; m_AlreadyMonitored when the view is monitored already.
    virtual int IsStartMonitor(CView* view)
    {
        for (CView* v : m_MonitorViews)
            if (v == view)
                return m_AlreadyMonitored;
        return m_MonitorViews.GetSize() >= kMaxViews ? m_AllTaken : 0;
    }

    int m_AllTaken = 100;
    int m_AlreadyMonitored = 101;
    CArray<CView*, CView*> m_MonitorViews;
};
