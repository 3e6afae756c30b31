// The view between its creation and its end: initial update and activation
// with the view font, the monitor timer and one monitor tick, the end of
// monitoring, monitor frame numbers, batch-monitor windows, the reports of
// the program's state, and the requests of the editor library.
#include <algorithm>

#include "Common.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Project/ProjectContainer.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/ViewHost.h"
#include "LadderView.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"
#include "UiThread.h"

namespace {

constexpr const char* kTag = "KRP_ViewLife";
// The ladder symbol of the box cell whose second operand is a calculation number.
constexpr int kCalculationCell = 26;
constexpr int kMaxMonitorFrames = 4;

} // namespace

void CKRMXMainView::BuildFont()
{
    CKRMXApp* app = App();
    if (!app)
        return;
    // The same height on the first show and on every later activation, at
    // any resolution: the font size in points at the canvas's resolution.
    const int dpi = m_pWindow ? m_pWindow->GetLogPixelsY() : 96;
    const int height = MulDiv(std::max(1, app->m_FontSize), dpi > 0 ? dpi : 96, 72);
    m_Font.DeleteObject();
    m_Font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, CLIP_CHARACTER_PRECIS,
                      DEFAULT_QUALITY, 0, app->m_FontName.GetString());
}

void CKRMXMainView::ApplyDisplaySettings()
{
    KR_TRACE(kTag);
    CKRMXApp* app = App();
    if (!app)
        return;
    const int top = GetContactMemZoneSize() > 0 ? GetTopStatement() : 0;
    BuildFont();
    m_FontNameInUse = app->m_FontName;
    m_FontSizeInUse = app->m_FontSize;
    SetScrollSizes(MM_TEXT, CSize(GetColumnWidth() * (Columns() + 2), RowHeight()));
    RecalcTopPositions();
    SetVScrollToStatement(top);
    OnChangeWindowTop();
    Invalidate(TRUE);
}

void CKRMXMainView::OnInitialUpdate()
{
    KR_TRACE(kTag);
    BuildFont();
    SetScrollSizes(MM_TEXT, CSize(GetColumnWidth() * (Columns() + 2), RowHeight()));
    if (m_pWindow && !m_pWindow->HasActiveMdiChild())
        m_pWindow->MaximizeFrame();
    kr::GetTimerService().SetTimer(this, kMonitorTimer, kMonitorPeriodMs, [this] { OnTimer(kMonitorTimer); });
    m_TimerId = static_cast<int>(kMonitorTimer);
    if (m_pDoc)
        m_pDoc->SetStatusBar(m_ViewMode);
    if (Coupler())
        RecalcTopPositions();
}

void CKRMXMainView::OnActivateView(BOOL activate, CView* activated, CView* deactivated)
{
    KR_TRACE(kTag);
    CKRMXApp* app = App();
    IViewHost* host = Host();
    if (!activate || !app || !m_pDoc)
        return;
    if (activated && deactivated) {
        auto* view = dynamic_cast<CKRMXView*>(activated);
        auto* doc = view ? dynamic_cast<CKRMXMainDoc*>(view->GetDocument()) : nullptr;
        if (doc && host)
            host->SelectProgramNode(CKRMXMainDoc::FileTitleOf(doc->GetPathName()));
    }
    if (app->m_FontName != m_FontNameInUse || app->m_FontSize != m_FontSizeInUse) {
        BuildFont();
        m_FontNameInUse = app->m_FontName;
        m_FontSizeInUse = app->m_FontSize;
    }
    m_pDoc->SetStatusBar(m_ViewMode);
    m_StatusRefresh = 0;
    const int count = GetContactMemZoneSize();
    if (m_CursorRow >= count)
        m_CursorRow = std::max(0, count - 1);
    Invalidate(TRUE);
}

void CKRMXMainView::OnTimer(UINT id)
{
    if (id != kMonitorTimer || m_TimerBusy)
        return;
    // A message box of a tick runs its own event loop, in which further
    // ticks arrive: they do nothing until the first one is over.
    m_TimerBusy = 1;
    if (m_pWindow)
        m_KeyState = m_pWindow->GetModifierKeys();
    if (m_ViewMode == 1 && m_MonitorPause == 0)
        RunMonitor();
    m_TimerBusy = 0;
}

int CKRMXMainView::s_MonitorTicks = 0;
CString CKRMXMainView::s_DroppedValue;

void CKRMXMainView::RunMonitor()
{
    CEditorObject* coupler = Coupler();
    if (!coupler)
        return;
    ++s_MonitorTicks;
    const int result = coupler->RunMonitor(this);
    // A failure ends the monitoring of every view, within the tick.
    if (result != 0 && m_ViewMode == 1)
        RouteEditorCommand(kMonitorAllOffCommand);
    --s_MonitorTicks;
    const CString dropped = s_DroppedValue;
    s_DroppedValue.Empty();
    if (m_ViewMode == 0) {
        // The tick ended monitoring (the link was lost): the status bar
        // shows the program in front again, not the controller's last state.
        CKRMXApp* app = App();
        if (auto* active = dynamic_cast<CKRMXMainView*>(app ? app->GetActiveView() : nullptr))
            active->RefreshStatusBar();
    }
    if (result == 0) {
        // The editor object told of the failure itself (a batch monitor's
        // read): the dropped value is named in the output pane.
        if (IViewHost* host = Host(); host && !dropped.IsEmpty())
            host->AppendOutputTab1Line(dropped);
        return;
    }
    KR_LOG_INFO(kTag, "monitoring ends with message " << result);
    CKRMXApp* app = App();
    CString text;
    {
        kr::CResourceModuleGuard guard(TextModule());
        CString format = LoadResString(static_cast<UINT>(result));
        if (format.IsEmpty())
            format = coupler->LoadMessageString(static_cast<UINT>(result));
        text.Format(format.GetString(), app ? app->GetAppName().GetString() : "",
                    app ? app->GetAppSubName().GetString() : "");
    }
    // One failure, one message: it also names the value it kept from being
    // written.
    if (!dropped.IsEmpty())
        text += "\n" + dropped;
    AfxMessageBox(text, MB_ICONSTOP);
}

void CKRMXMainView::RouteEditorCommand(UINT id)
{
    CPlugIn* plugIn = m_pDoc ? m_pDoc->GetPlugIn() : nullptr;
    CKRMXApp* app = App();
    if (plugIn)
        plugIn->InvokeMenuCommand(static_cast<int>(id), m_pDoc, this, nullptr, app ? &app->m_NodeData : nullptr);
}

void CKRMXMainView::MonitorOff()
{
    KR_TRACE(kTag);
    if (GetViewMode() != 0)
        RouteEditorCommand(kMonitorOffCommand);
}

void CKRMXMainView::MonitorAllOff()
{
    KR_TRACE(kTag);
    RouteEditorCommand(kMonitorAllOffCommand);
}

void CKRMXMainView::UpdataMemTable()
{
    if (CEditorObject* coupler = Coupler())
        coupler->UpdataMemTable();
}

int CKRMXMainView::GetMonitorFrameNo()
{
    if (m_MonitorFrameNo != -1)
        return m_MonitorFrameNo;
    if (!m_pDoc)
        return -1;
    for (int k = 0; k < kMaxMonitorFrames; ++k) {
        bool taken = false;
        for (CView* v : m_pDoc->GetViews()) {
            auto* other = dynamic_cast<CKRMXMainView*>(v);
            if (other && other != this && other->m_ViewMode != 0 && other->m_MonitorFrameNo == k)
                taken = true;
        }
        if (!taken) {
            m_MonitorFrameNo = k;
            return k;
        }
    }
    return -1;
}

void CKRMXMainView::CloseBatchMonitor()
{
    for (tagBATCH_MONITOR_OM* record : m_BatchMonitors) {
        auto* copy = new tagBATCH_MONITOR_OM;
        copy->Dialog = record->Dialog;
        copy->FirstOm = record->FirstOm;
        copy->WordCount = record->WordCount;
        m_ClosedBatchMonitors.Add(copy);
    }
    while (!m_BatchMonitors.IsEmpty()) {
        tagBATCH_MONITOR_OM* record = m_BatchMonitors[0];
        if (record->Dialog) {
            // Closing the window removes its record from this list.
            record->Dialog->DestroyWindow();
            if (!m_BatchMonitors.IsEmpty() && m_BatchMonitors[0] == record) {
                // A window that did not take its record away must not keep
                // the loop going for ever.
                m_BatchMonitors.RemoveAt(0);
                delete record;
            }
        } else {
            m_BatchMonitors.RemoveAt(0);
            delete record;
        }
    }
}

void CKRMXMainView::ShowMonEntry(int show)
{
    IViewHost* host = Host();
    if (!host)
        return;
    // Monitoring ends inside a tick only when the controller went out of
    // reach. A value half typed into the pane would be written as the pane
    // goes, to a controller that cannot take it, and its failure would be
    // told a second time: it is dropped, and the tick's message names it.
    if (!show && s_MonitorTicks > 0)
        if (const CString dropped = host->DropMonitorValue(); !dropped.IsEmpty())
            s_DroppedValue = dropped;
    host->ShowMonitorPane(show != 0 ? TRUE : FALSE);
}

void CKRMXMainView::AddMonitorRow(const CString& operand)
{
    if (IViewHost* host = Host())
        host->InsertMonitorRow(operand);
}

void CKRMXMainView::ClearMonitorRows()
{
    // Row i shows the value of entry i: rows going without their entries
    // would leave the next row added showing another device's value.
    if (CEditorObject* coupler = Coupler()) {
        coupler->RemoteMonEntry();
        SetMonitorEntryFlag(1);
        if (m_pDoc)
            m_pDoc->m_MonitorEntryChanged = 1;
    }
    if (IViewHost* host = Host())
        host->ClearMonitorGrid();
}

void CKRMXMainView::ShowOutInfo(int state)
{
    KR_TRACE(kTag);
    IViewHost* host = Host();
    if (!host || !m_pDoc)
        return;
    const CString title = m_pDoc->GetTitle();
    kr::CResourceModuleGuard guard(TextModule());
    if (state == 1) {
        host->AppendOutputTab1Line(title + LoadResString(kMonitorStartedLine));
        host->ModifyProgramNode(title, title + " *");
    } else {
        host->AppendOutputTab1Line(title + LoadResString(kMonitorStoppedLine));
        host->ModifyProgramNode(title + " *", title);
    }
}

void CKRMXMainView::OnChangeWindowTop()
{
    if (m_ViewMode == 0)
        return;
    if (CEditorObject* coupler = Coupler())
        coupler->SetMonitorDevices(this);
}

bool CKRMXMainView::IsKeyDropped(UINT key, bool systemKey) const
{
    if (systemKey)
        return m_ViewMode != 0 && m_KeyState == (KEY_SHIFT | KEY_CTRL);
    return m_Dragging || IsKeyDropped(m_ViewMode, m_KeyState, key);
}

bool CKRMXMainView::IsKeyDropped(int viewMode, int keyState, UINT key)
{
    return viewMode != 0 && keyState == (KEY_SHIFT | KEY_CTRL) && (key == VK_F4 || key == VK_F6);
}

void CKRMXMainView::BringFrameToTop()
{
    if (m_pWindow)
        m_pWindow->BringFrameToTop();
}

void CKRMXMainView::ShowFrameMaximized()
{
    if (m_pWindow)
        m_pWindow->MaximizeFrame();
}

void CKRMXMainView::ShowMonitorStatusPane(BOOL show)
{
    if (m_pWindow && m_pMonitorStatus)
        m_pWindow->ShowFramePane(m_pMonitorStatus->GetSafeHwnd(), show != FALSE);
}

void CKRMXMainView::OnDocumentClosed()
{
    KR_TRACE(kTag);
    MonitorOff();
    CloseBatchMonitor();
    if (m_TimerId != 0) {
        kr::GetTimerService().KillTimer(this, kMonitorTimer);
        m_TimerId = 0;
    }
    // The document is freed right after this: the view must not reach it
    // again, whether its window goes now or later.
    if (IViewHost* host = Host())
        host->OnViewDestroyed(this);
    m_pDoc = nullptr;
    if (m_pWindow)
        m_pWindow->CloseFrame();
}

void CKRMXMainView::OnTitleChanged()
{
    if (m_pWindow && m_pDoc)
        m_pWindow->SetFrameTitle(m_pDoc->GetTitle());
}

// ---- requests of the editor library -----------------------------------------------------

void CKRMXMainView::AppendStatement()
{
    if (m_pDoc)
        m_pDoc->GrowContactMemZone();
}

void CKRMXMainView::InsertStatements(int count)
{
    if (!m_pDoc)
        return;
    for (int i = 0; i < count; ++i)
        m_pDoc->InsertLine(m_CursorRow);
    Invalidate(TRUE);
}

void CKRMXMainView::DeleteStatements(int count)
{
    if (!m_pDoc)
        return;
    for (int i = 0; i < count; ++i) {
        if (m_CursorRow < 0 || m_CursorRow >= m_pDoc->GetContactMemZoneSize())
            break;
        // Every calculation cell of the statement gives its number back.
        CContactMemZone* statement = m_pDoc->GetContactMemZone(m_CursorRow);
        for (CContact* cell : *statement) {
            if (cell && cell->GetLadderSymbol() == kCalculationCell)
                m_pDoc->SetCalcFlag(atoi(cell->GetSubString().GetString()), 0);
        }
        m_pDoc->DeleteLine(m_CursorRow);
    }
    Invalidate(TRUE);
}

int CKRMXMainView::ShowMessage(UINT stringId, UINT type)
{
    kr::CResourceModuleGuard guard(TextModule());
    return AfxMessageBox(stringId, type);
}

// ---- commands -----------------------------------------------------------------------------

void CKRMXMainView::BuildCommandMap()
{
    m_commands.On(
        ID_FILE_PRINT, [this] { OnFilePrint(); }, [this](CCmdUI& ui) { ui.Enable(m_ViewMode != 1); });
    m_commands.On(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
    m_commands.On(
        ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); },
        [this](CCmdUI& ui) { ui.Enable(m_ViewMode != 1 && GetLadderViewKind() != 1); });

    // The upload-forbidden flag is the project's; it goes into the project's
    // integrity record when the project is saved.
    m_commands.On(
        kUploadForbiddenCommand,
        [this] {
            if (IViewHost* host = Host())
                host->GetProject().m_ProjPullNot = host->GetProject().m_ProjPullNot == 0 ? 1 : 0;
        },
        [this](CCmdUI& ui) {
            IViewHost* host = Host();
            ui.Enable(host && host->GetAppRecord().m_FirstInstance != 0 && IsFrameVisible() && m_ViewMode == 0);
            ui.SetCheck(host && host->GetProject().m_ProjPullNot ? 1 : 0);
        });

    // The function table belongs to the project; the view only opens it, and
    // not while it monitors (the table changes what its code calls).
    m_commands.On(
        kFuncSettingsCommand,
        [this] {
            if (IViewHost* host = Host())
                host->RunFuncSettings(m_pDoc);
        },
        [this](CCmdUI& ui) { ui.Enable(Host() && m_ViewMode == 0); });

    const auto always = [](CCmdUI& ui) { ui.Enable(TRUE); };
    m_commands.On(
        kMenuCommand,
        [this] {
            if (CKRMXApp* app = App())
                app->EnterMenuMode();
        },
        always);
    // Closing goes the way of the window's own close box, monitoring stopped first.
    m_commands.On(
        kCloseWindowCommand,
        [this] {
            if (IViewHost* host = Host())
                host->HideActiveProgramWindow();
        },
        always);
    m_commands.On(
        kNextWindowCommand,
        [this] {
            if (IViewHost* host = Host())
                host->ShowNextProgramWindow();
        },
        always);
    BuildEditCommands();
}

bool CKRMXMainView::OnCommand(UINT id)
{
    if (m_commands.OnCommand(id))
        return true;
    // The editor's own commands go to it through the program's plug-in.
    if (id >= kFirstEditorCommand && id <= kLastEditorCommand && !IsApplicationCommand(id)) {
        RouteEditorCommand(id);
        RefreshStatusBar();
        return true;
    }
    return false;
}

bool CKRMXMainView::OnUpdateCommand(CCmdUI& cmdUI)
{
    if (m_commands.OnUpdateCommand(cmdUI))
        return true;
    if (cmdUI.m_nID >= kFirstEditorCommand && cmdUI.m_nID <= kLastEditorCommand && !IsApplicationCommand(cmdUI.m_nID)) {
        CPlugIn* plugIn = m_pDoc ? m_pDoc->GetPlugIn() : nullptr;
        return plugIn && plugIn->InvokeMenuUpdate(&cmdUI, this) != 0;
    }
    return false;
}
