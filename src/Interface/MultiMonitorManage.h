#pragma once
#include "Collections.h"
#include "Framework.h"
#include "Interface/LadderTypes.h"

// The application's multi-monitor manager: which views are monitored (at
// most 32, the callers enforce it through IsStartMonitor), the working-view
// stack, the elements of one monitor cycle and their split into the 32
// monitor frames, and the elements of the monitor pane. It owns neither the
// views nor the elements; it touches an element only to clear its view when
// the pane's elements join a cycle. The editor library calls the virtual
// operations in this order and reads three of the numbers directly.
class CMultiMonitorManage {
public:
    static constexpr int kFrames = 32;
    static constexpr int kMaxViews = 32;

    CMultiMonitorManage()
    {
        for (auto*& frame : m_frameContacts)
            frame = new CArray<CContact*, CContact*>;
    }
    ~CMultiMonitorManage()
    {
        for (auto* frame : m_frameContacts)
            delete frame;
    }
    CMultiMonitorManage(const CMultiMonitorManage&) = delete;
    CMultiMonitorManage& operator=(const CMultiMonitorManage&) = delete;

    virtual int SetMultiMonitorFrameNum(int n)
    {
        m_frameNum = n;
        return m_frameNum;
    }
    virtual int GetMultiMonitorFrameNum() { return m_frameNum; }
    virtual int ResetMultiMonitorFranmeCContact(int n)
    {
        if (IsFrame(n))
            m_frameContacts[n]->RemoveAll();
        return 0;
    }
    virtual int AllResetMultiMonitorFranmeCContact()
    {
        for (int n = 0; n < kFrames; ++n)
            ResetMultiMonitorFranmeCContact(n);
        return 0;
    }
    virtual int AddMultiMonitorFranmeCContact(int n, CContact* element)
    {
        if (IsFrame(n))
            m_frameContacts[n]->Add(element);
        return 0;
    }
    virtual int GetSizeMultiMonitorFranmeCContact(int n) { return IsFrame(n) ? m_frameContacts[n]->GetSize() : 0; }
    virtual CContact* GetMultiMonitorFranmeCContact(int n, int i)
    {
        if (!IsFrame(n) || i < 0 || i >= m_frameContacts[n]->GetSize())
            return nullptr;
        return m_frameContacts[n]->GetAt(i);
    }
    virtual int RemoveAllMonitorView()
    {
        m_monitorViews.RemoveAll();
        ResetStackMultiMonitorWorkingView();
        return 0;
    }
    // The view's former position; the number of views when it was not
    // monitored; -1 for none.
    virtual int RemoveMonitorView(CView* view)
    {
        if (!view)
            return -1;
        for (int k = 0; k < m_monitorViews.GetSize(); ++k) {
            if (m_monitorViews[k] == view) {
                m_monitorViews.RemoveAt(k);
                PopStackMultiMonitorWorkingView(view);
                return k;
            }
        }
        return m_monitorViews.GetSize();
    }
    // The number of views after adding; -1 when the view was listed already.
    virtual int AddMonitorView(CView* view)
    {
        if (!view)
            return m_monitorViews.GetSize();
        for (CView* v : m_monitorViews)
            if (v == view)
                return -1;
        m_monitorViews.Add(view);
        PushStackMultiMonitorWorkingView(view);
        return m_monitorViews.GetSize();
    }
    virtual CView* GetMultiMonitorView(int i)
    {
        return i >= 0 && i < m_monitorViews.GetSize() ? m_monitorViews[i] : nullptr;
    }
    // The active view of the main window's active frame (defined with the
    // application object, which knows it).
    virtual CView* GetMultiMonitorActiveView();
    virtual CView* GetMultiMonitorWorkingView()
    {
        CView* active = GetMultiMonitorActiveView();
        if (active && IsListed(active)) {
            PushStackMultiMonitorWorkingView(active);
            return active;
        }
        if (CView* top = GetTopStackMultiMonitorWorkingView())
            return top;
        return GetMultiMonitorView(0);
    }
    virtual int ResetStackMultiMonitorWorkingView()
    {
        m_workingViews.RemoveAll();
        return 0;
    }
    virtual int PushStackMultiMonitorWorkingView(CView* view)
    {
        const int size = m_workingViews.GetSize();
        if (size > 0 && m_workingViews[size - 1] == view)
            return -1;
        for (int i = m_workingViews.GetSize() - 1; i >= 0; --i)
            if (m_workingViews[i] == view)
                m_workingViews.RemoveAt(i);
        if (m_workingViews.GetSize() >= m_stackDepth)
            m_workingViews.RemoveAt(0);
        m_workingViews.Add(view);
        return 0;
    }
    virtual int PopStackMultiMonitorWorkingView(CView* view)
    {
        if (m_workingViews.GetSize() == 0)
            return 0;
        if (!view) {
            m_workingViews.RemoveAt(m_workingViews.GetSize() - 1);
            return 0;
        }
        for (int i = 0; i < m_workingViews.GetSize(); ++i) {
            if (m_workingViews[i] == view) {
                m_workingViews.RemoveAt(i);
                break;
            }
        }
        return 0;
    }
    virtual CView* GetTopStackMultiMonitorWorkingView()
    {
        const int size = m_workingViews.GetSize();
        return size > 0 ? m_workingViews[size - 1] : nullptr;
    }
    // 1 when the window is the first view of an open ladder program document
    // (defined with the application object).
    virtual BOOL IsExistMonitorView(HWND window);
    virtual bool IsCanMonitor(CView* view) { return view == GetMultiMonitorWorkingView(); }
    virtual int IsStartMonitor(CView* view)
    {
        if (m_monitorViews.GetSize() >= kMaxViews)
            return m_tooManyViews;
        return IsListed(view) ? m_alreadyMonitored : 0;
    }
    virtual int AddMultiMonitorDataContact(CContact* element)
    {
        m_dataContacts.Add(element);
        return 0;
    }
    virtual int ResetMultiMonitorDataContact()
    {
        m_dataContacts.RemoveAll();
        return 0;
    }
    virtual int GetSizeMultiMonitorDataContact() { return m_dataContacts.GetSize(); }
    virtual CContact* GetMultiMonitorDataContact(int i)
    {
        return i >= 0 && i < GetSizeMultiMonitorDataContact() ? m_dataContacts[i] : nullptr;
    }
    virtual int SetMonitorEntryOmGrid(CArray<CContact*, CContact*>& entries)
    {
        if (entries.GetSize() > 0)
            m_entryOmGrid.Std() = entries.Std();
        return 0;
    }
    virtual int AddMonitorEntryOmGrid(CContact* element)
    {
        if (element)
            m_entryOmGrid.Add(element);
        return 0;
    }
    virtual int RemoveMonitorEntryOmGrid(CContact* element)
    {
        if (!element) {
            m_entryOmGrid.RemoveAll();
            return 0;
        }
        for (int i = 0; i < m_entryOmGrid.GetSize(); ++i) {
            if (m_entryOmGrid[i] == element) {
                m_entryOmGrid.RemoveAt(i);
                break;
            }
        }
        return 0;
    }
    virtual int GetSizeMultiMonitorView() { return m_monitorViews.GetSize(); }
    virtual int MonitorEntryOmToDataContact()
    {
        for (CContact* element : m_entryOmGrid) {
            SetLadderElementMonitorView(element, nullptr);
            m_dataContacts.Add(element);
        }
        return 0;
    }

    // Drops every reference the cycle holds to an element that is about to
    // go (a removed monitor entry), so that no frame reads it afterwards.
    void ForgetElement(CContact* element)
    {
        for (auto* frame : m_frameContacts)
            for (int i = frame->GetSize() - 1; i >= 0; --i)
                if (frame->GetAt(i) == element)
                    frame->RemoveAt(i);
        for (int i = m_dataContacts.GetSize() - 1; i >= 0; --i)
            if (m_dataContacts[i] == element)
                m_dataContacts.RemoveAt(i);
        RemoveMonitorEntryOmGrid(element);
    }
    // Drops the elements of every frame and of the cycle: a view that stops
    // may take its statements with it, so nothing collected before may be
    // read again until the views that still monitor register anew.
    void ForgetCycle()
    {
        AllResetMultiMonitorFranmeCContact();
        ResetMultiMonitorDataContact();
        SetMultiMonitorFrameNum(0);
    }

    CArray<CView*, CView*> m_workingViews;
    CArray<CView*, CView*> m_monitorViews;
    CArray<CContact*, CContact*>* m_frameContacts[kFrames];
    CArray<CContact*, CContact*> m_entryOmGrid;
    CArray<CContact*, CContact*> m_dataContacts;
    int m_frameNum = 0;
    int m_tooManyViews = 100;
    int m_alreadyMonitored = 101;
    int m_operandsPerFrame = 200;
    int m_stackDepth = 5;

private:
    static bool IsFrame(int n) { return n >= 0 && n < kFrames; }
    bool IsListed(CView* view)
    {
        for (CView* v : m_monitorViews)
            if (v == view)
                return true;
        return false;
    }
};
