// Monitoring of a view: the check that the controller runs the view's
// program, switching on and off, and the end of all monitoring.
#include "Clock.h"
#include "Exceptions.h"
#include "Interface/TaskInfo.h"
#include "KREditor/Ui/EditorUi.h"
#include "Logger.h"
#include "OnlineInternal.h"
#include "OpenDialog.h"

int CTCoupler::QueryMonitor(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CCustomDLL& binding = Binding();
    const int opened = binding.DeviceOpen(this);
    if (opened != 0) {
        ShowMessage(static_cast<UINT>(GetCommOpenError(opened)), MB_ICONSTOP, true);
        return 1;
    }
    DownloadInfo* settings = Settings();
    if (!settings || settings->ProjectIdentity.GetLength() < 3) {
        binding.DeviceClose(this);
        ShowMessage(kNoProjectIdentity, MB_ICONSTOP);
        return -1;
    }
    int result = 0;
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    const CString title = doc ? doc->GetTitle() : CString();
    if (!title.IsEmpty() && settings->Tasks) {
        for (const TaskInfo& task : *settings->Tasks) {
            if (task.ProgName == title) {
                // The program the window shows, not the code last packaged
                // for a download: a statement deleted since then leaves no
                // row to convert, yet it is not the program the controller
                // runs.
                result = binding.krVerify(this, settings, task.ProgID, CalcProgramCheckSum(doc));
                break;
            }
        }
    }
    binding.DeviceClose(this);
    if (result == -1) {
        ShowMessage(kCommFailed, MB_ICONSTOP, true);
        return 1;
    }
    if (result != 0) {
        ShowMessage(kProgramDiffers, MB_ICONSTOP);
        return 2;
    }
    return 0;
}

void CTCoupler::MonitorOn(CKRMXView* view, int reload)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    if (!view || !app)
        return;
    CMultiMonitorManage& manager = app->m_MultiMonitor;
    const int formerMode = view->m_ViewMode;
    const int formerPause = view->m_MonitorPause;
    manager.AddMonitorView(view);
    view->m_ViewMode = 1;
    view->m_MonitorPause = 0;
    SetMonitorDevices(view);
    view->m_StatusRefresh = 1;
    m_Online.m_Trigger = 0;
    m_Online.m_TriggerDevice.Empty();
    view->m_BatchTurn = 0;

    CKRMXDoc* doc = view->GetDocument();
    bool otherMonitors = false;
    for (int v = 0; v < manager.GetSizeMultiMonitorView(); ++v) {
        auto* other = static_cast<CKRMXView*>(manager.GetMultiMonitorView(v));
        if (other && other != view && other->GetDocument() == doc && other->m_ViewMode == 1)
            otherMonitors = true;
    }
    if (!otherMonitors) {
        if (doc && doc->m_Saved && formerMode == 0 && formerPause == 0)
            LoadMonEntry(view);
    } else if (reload) {
        SetMonEntry(view);
    }
    if (doc)
        doc->m_Monitoring = 1;
    view->Invalidate(TRUE);
}

void CTCoupler::MonitorOff(CKRMXView* view, int)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    if (!view || !app)
        return;
    CMultiMonitorManage& manager = app->m_MultiMonitor;
    if (manager.GetSizeMultiMonitorView() < 1) {
        ShowMessage(kNothingMonitored, MB_ICONSTOP);
        return;
    }
    if (view->m_ViewMode == 0)
        return;
    view->m_ViewMode = 0;
    CKRMXDoc* doc = view->GetDocument();
    if (doc)
        doc->m_Monitoring = 0;
    view->m_StatusRefresh = 1;
    view->ResetMonitorFrameNo();
    view->m_MonitorCells.RemoveAll();
    view->ShowOutInfo(0);
    for (tagBATCH_MONITOR_OM* copy : view->m_ClosedBatchMonitors)
        delete copy;
    view->m_ClosedBatchMonitors.RemoveAll();
    view->CloseBatchMonitor();
    if (view->m_pMonitorStatus)
        view->ShowMonitorStatusPane(FALSE);
    view->Invalidate(TRUE);
    Binding().DeviceClose(this);
    manager.RemoveMonitorView(view);
    // The frames may hold this view's elements, whose statements may go with
    // the view: nothing collected so far is read again, and the views that
    // still monitor register anew on their next tick.
    manager.ForgetCycle();
    for (int v = 0; v < manager.GetSizeMultiMonitorView(); ++v)
        if (auto* other = static_cast<CKRMXView*>(manager.GetMultiMonitorView(v)))
            other->SetMonitorEntryFlag(1);
    if (manager.GetSizeMultiMonitorView() > 0)
        return;

    if (doc && doc->m_Saved && doc->m_MonitorEntryChanged) {
        // A file that cannot be written is reported; the entries stay
        // marked as changed, so the next stop tries again.
        try {
            SaveMonEntry(view);
            doc->m_MonitorEntryChanged = 0;
        } catch (const CException& e) {
            AfxMessageBox(e.GetErrorMessage(), MB_ICONSTOP);
        }
    }
    view->ShowMonEntry(0);
    if (COnlineDialog* dialog = m_Online.m_pOpenDialog) {
        m_Online.m_pOpenDialog = nullptr;
        dialog->CloseDialog();
    }
}

void CTCoupler::MonitorAllOff(CKRMXView*)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app)
        return;
    CMultiMonitorManage& manager = app->m_MultiMonitor;
    while (manager.GetSizeMultiMonitorView() > 0) {
        auto* view = static_cast<CKRMXView*>(manager.GetMultiMonitorView(0));
        const int before = manager.GetSizeMultiMonitorView();
        MonitorOff(view, 1);
        // A listed view that is not in monitor mode any more would be passed
        // over by the stop; it leaves the list all the same.
        if (manager.GetSizeMultiMonitorView() == before) {
            manager.RemoveMonitorView(view);
            manager.ForgetCycle();
        }
    }
}

int CTCoupler::StartMonitor(CKRMXView* view, int checked)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    if (!view || !app)
        return 1;
    if (checked) {
        CMultiMonitorManage& manager = app->m_MultiMonitor;
        const int refusal = manager.IsStartMonitor(view);
        if (refusal == manager.m_tooManyViews) {
            ShowMessage(kTooManyMonitored, MB_ICONSTOP);
            return refusal;
        }
        if (refusal != 0)
            return refusal;
        // A program that waits for its conversion is converted before the
        // controller is asked: the check compares the code of what the
        // view shows, never the code of an earlier state of the program
        // (a later offer finds nothing left to convert).
        if (!QueryConversion(view->GetDocument(), ConversionFor::Monitor))
            return 3;
        if (const int result = QueryMonitor(view))
            return result;
        // The controller is given a moment after the verify's connection
        // closed before the first monitor request opens the next one.
        kr::GetClock().Sleep(300);
    }
    if (!QueryConversion(view->GetDocument(), ConversionFor::Monitor))
        return 3;
    // One pane per view: a later start shows the same pane again.
    if (!view->m_pMonitorStatus)
        view->m_pMonitorStatus = kr::GetEditorUi().NewMonitorStatusPane(view);
    if (view->m_pMonitorStatus)
        view->ShowMonitorStatusPane(TRUE);
    MonitorOn(view, checked ? 1 : 0);
    view->ShowOutInfo(1);
    return 0;
}
