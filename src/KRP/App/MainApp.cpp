/*
 * Passes requests from the project, the editor library and the documents on to the main frame and
 * its panes, and reads state back from them. The frame pointer may be empty, so the status, output
 * and window calls test it and do nothing without a frame, while the pane commands need one. The
 * pane trees are members and can be filled or emptied with no window. Recent projects are kept
 * newest first, written to the settings at each addition and read back by LoadRecentFileList.
 * Destruction runs in a fixed order: documents, plug-ins, frame and last the editor object.
 */
#include "MainApp.h"

#include <QApplication>
#include <QMdiArea>

#include "Common.h"
#include "FileSystem.h"
#include "Interface/KRMXView.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/CrashHandler.h"
#include "KRP/Frame/HotkeysWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Panes/DockablePane.h"
#include "KRP/Panes/MonitorView.h"
#include "KRP/Panes/ParameterView.h"
#include "KRP/Panes/ProgramView.h"
#include "KRP/Panes/PropertiesWnd.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "qt/QtModal.h"
#include "Registry.h"
#include "Resources.h"
#include "Settings.h"

namespace {
constexpr const char* kTag = "KRP_App";
} // namespace

CKRMXMainApp::~CKRMXMainApp()
{
    // The programs go first, while everything they reach is still there.
    m_ProgramTemplate.CloseAllDocuments();
    // The tables close while the crash backup is still set, since BackupOpenProject takes the open
    // tables from this template.
    m_VariableTemplate.CloseAllDocuments();
    // A fault from now on has no project of this object to save.
    kr::crash::SetCrashBackup(nullptr);
    CloseSplushWindow();
    ReleaseStartupLock();
    // The array holds plain pointers, so the plug-ins have to be deleted one by one here.
    for (CPlugIn* plugIn : m_PlugIns)
        delete plugIn;
    DeleteTempFolder();
    // The editor object lives as long as the application that made it: it is
    // bound to this object's settings block. The frame goes first, as its
    // windows may still reach the editor.
    m_pMainFrame.reset();
    // Cleared before the delete, so that the node record keeps no pointer to the object that goes
    // next.
    m_NodeData.Coupler = nullptr;
    DeletePLC(AsLdrRoot(m_pCoupler));
    m_pCoupler = nullptr;
}

void CKRMXMainApp::FindPlcData(int model) { m_PlcCatalogue.FindPlcData(model); }

// Turns the model name into its code and looks for a type of that code that has data of its latest
// version. A type whose LatestVer is 3 but which holds only versions 1 and 2 does not count, and
// the search goes on to any later type with the same code.
bool CKRMXMainApp::IsKnownPlcModel(const CString& model)
{
    // What FindPlcData would make current, without making it so.
    int code = 0;
    if (!CPlcCatalogue::GetPlcModelCode(model, code))
        return false;
    for (const PlcType& type : m_PlcCatalogue.GetPlcTypes()) {
        if (type.Model != code)
            continue;
        for (const PlcTypeData& data : type.Data)
            if (data.DataVer == type.LatestVer)
                return true;
    }
    return false;
}

// Both base classes are told of the name. The status bar comes last because it shows
// m_PlcModelName, not the argument.
void CKRMXMainApp::SetPlcModelName(CString name)
{
    CProjectContainer::SetPlcModelName(name);
    CKRMXApp::SetPlcModelName(name);
    SetPLCNameToStatusBar(m_PlcModelName);
}

// The qualified call is needed here and in the two path methods below: an unqualified one would
// find this override again and recurse without end.
CString CKRMXMainApp::GetProjectDataPath() { return CProjectContainer::GetProjectDataPath(); }

CString CKRMXMainApp::GetWorkProjectPath() { return CProjectContainer::GetWorkProjectPath(); }

CString CKRMXMainApp::GetWorkRootPath() { return CProjectContainer::GetWorkRootPath(); }

// Works before there is a frame: the trees belong to this object, and only the output pane is
// reached through the window.
void CKRMXMainApp::InitProjectPanes()
{
    KR_TRACE(kTag);
    m_ProgramTree.InitProgramView();
    m_ParameterTree.InitParameterView();
    m_PaletteTree.InitPropertiesWnd();
    if (m_pMainFrame)
        m_pMainFrame->GetOutputWnd()->ClearTabs();
}

void CKRMXMainApp::ClearProjectPanes()
{
    KR_TRACE(kTag);
    m_ProgramTree.ClearProgramView();
    m_ParameterTree.ClearParameterView();
    m_PaletteTree.ClearPropertiesWnd();
    if (m_pMainFrame)
        m_pMainFrame->GetOutputWnd()->ClearTabs();
}

void CKRMXMainApp::AddProgramNode(BYTE kind, const CString& name)
{
    m_ProgramTree.SetTreeNode(kind, CProgramViewTree::kProgramImage, CProgramViewTree::kProgramImage, name);
}

void CKRMXMainApp::OnProjectOpened(const CString& archive) { AddToRecentFileList(archive); }

void CKRMXMainApp::ShowInstructionHelp(const CString& name)
{
    if (m_pMainFrame)
        m_pMainFrame->GetOutputWnd()->AppendTab3Line(name);
}

void CKRMXMainApp::RedrawMainWindow()
{
    if (m_pMainFrame)
        m_pMainFrame->update();
}

// The string table's text is the format and gets one string argument, so it may hold a single
// "%s", and a literal percent sign in it must be doubled.
void CKRMXMainApp::ShowFormattedMessage(UINT id, const CString& text, UINT type)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text.Format(LoadResString(id).GetString(), text.GetString());
    request.type = type;
    kr::GetMessageBoxService()->Show(request);
}

void CKRMXMainApp::ShowProjectCaption(const CString& caption)
{
    if (!m_pMainFrame)
        return;
    m_pMainFrame->setWindowTitle(QString::fromStdString(caption.ToUtf8()));
    m_pMainFrame->update();
}

void CKRMXMainApp::AppendOutputLine(const CString& text)
{
    if (m_pMainFrame)
        m_pMainFrame->GetOutputWnd()->AppendTab0Line(text);
}

void CKRMXMainApp::ReadVariableFiles(const CString& folder) { m_ParameterTree.SetTreeNode(IniVariInfo(folder)); }

// The libraries take the active view for a ladder view: a variable table's
// window in front counts as none.
CView* CKRMXMainApp::GetActiveView()
{
    CChildFrame* child = m_pMainFrame ? m_pMainFrame->MDIGetActive() : nullptr;
    // No frame, no active child and a child with another kind of view all end in null.
    return child && dynamic_cast<CKRMXView*>(child->GetActiveView()) ? child->GetActiveView() : nullptr;
}

// Tests the view, not the document, by the same rule as GetActiveView, so that for one active
// window both give null or both give an object.
CDocument* CKRMXMainApp::GetActiveDocument()
{
    CChildFrame* child = m_pMainFrame ? m_pMainFrame->MDIGetActive() : nullptr;
    return child && dynamic_cast<CKRMXView*>(child->GetActiveView()) ? child->GetActiveDocument() : nullptr;
}

bool CKRMXMainApp::HasMainWindow() const { return m_pMainFrame != nullptr; }

void CKRMXMainApp::SetStatusBarText(int indicator, const CString& text)
{
    if (m_pMainFrame)
        m_pMainFrame->SetStatusBar(indicator, text);
}

void CKRMXMainApp::EnterMenuMode()
{
    if (m_pMainFrame)
        m_pMainFrame->EnterMenuMode();
}

void CKRMXMainApp::ExitProgram(int exitCode)
{
    KR_TRACE(kTag);
    // The placement is kept now, the project is saved once the event loop
    // has returned.
    if (m_pMainFrame)
        m_pMainFrame->OnDestroy();
    // This only asks the event loop to end and returns at once; the caller's remaining code still
    // runs.
    QCoreApplication::exit(exitCode);
}

void CKRMXMainApp::ShowNextProgramWindow()
{
    if (m_pMainFrame && m_pMainFrame->GetMdiArea())
        m_pMainFrame->GetMdiArea()->activateNextSubWindow();
}

void CKRMXMainApp::HideActiveProgramWindow()
{
    // The window's own close stops the monitoring of its view first.
    if (CChildFrame* child = m_pMainFrame ? m_pMainFrame->MDIGetActive() : nullptr)
        child->OnClose();
}

void CKRMXMainApp::SetPLCNameToStatusBar(CString modelName)
{
    KR_TRACE(kTag);
    // The guard must exist before LoadResString runs below, as it selects the module the prefix
    // comes from. The name given stands in while m_hResource is still null.
    kr::CResourceModuleGuard guard(m_hResource ? m_hResource : "KRP");
    if (m_pMainFrame)
        m_pMainFrame->SetStatusBar(ID_INDICATOR_MODEL, LoadResString(IDS_PLC_MODEL_PREFIX) + modelName);
}

void CKRMXMainApp::SetAbsoluteForegroundWindow(QWidget* window)
{
    // The window manager decides about the foreground; the program only asks.
    if (!window)
        return;
    // Shown first, because a hidden window can be neither raised nor made active.
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {

// The list lives with the program's own settings: the framework's key is
// emptied at every start.
CString RecentFilesKey()
{
    // Loading and saving both take the key from here, so they cannot drift apart.
    return LoadResString(IDS_REGISTRY_KEY) + LoadResString(IDS_REGISTRY_SUBKEY) + "\\Recent File List";
}

// Positions count from 0 and value names from 1, so position 0 is "File1" and position 3 is
// "File4". The cast gives "%u" the unsigned it expects, as size_t may be wider.
CString RecentFileValue(size_t n)
{
    CString name;
    name.Format("File%u", static_cast<unsigned>(n + 1));
    return name;
}

} // namespace

void CKRMXMainApp::LoadRecentFileList()
{
    m_RecentFiles.clear();
    const CString key = RecentFilesKey();
    for (size_t n = 0; n < kRecentFiles; ++n) {
        const CString path = ReadRegString(HKEY_CURRENT_USER, key, RecentFileValue(n));
        // Empty and repeated values are skipped and the rest close up: "a", empty, "a", "b" loads
        // as a, b. The settings keep their gaps until the next addition rewrites them.
        if (!path.IsEmpty() && std::find(m_RecentFiles.begin(), m_RecentFiles.end(), path) == m_RecentFiles.end())
            m_RecentFiles.push_back(path);
    }
}

// Moves the path to the front, or adds it there. From a, b, c, d, adding c gives c, a, b, d, and
// adding e gives e, a, b, c. The path must not refer to an element of the list itself, since the
// erase and the insert shift the elements.
void CKRMXMainApp::AddToRecentFileList(const CString& path)
{
    auto it = std::find(m_RecentFiles.begin(), m_RecentFiles.end(), path);
    if (it != m_RecentFiles.end())
        m_RecentFiles.erase(it);
    m_RecentFiles.insert(m_RecentFiles.begin(), path);
    // Only a list that is too long is resized; on a shorter one resize would append empty entries.
    if (m_RecentFiles.size() > kRecentFiles)
        m_RecentFiles.resize(kRecentFiles);
    // Kept at once: a run that ends without closing still leaves the list.
    const CString key = RecentFilesKey();
    // Every slot is visited, not just the filled ones, so that a value beyond the end of the list
    // is deleted and does not come back at the next load.
    for (size_t n = 0; n < kRecentFiles; ++n) {
        if (n < m_RecentFiles.size())
            WriteRegString(HKEY_CURRENT_USER, key, RecentFileValue(n), m_RecentFiles[n]);
        else
            kr::GetSettingsStore().DeleteValue(HKEY_CURRENT_USER, key, RecentFileValue(n));
    }
}

// Chooses among four forms by two questions: whether another entry has the same file name, and
// whether the file is gone. With /p/a/x and /p/b/x listed, both labels name their folder; a lone
// /p/a/x shows just "x" while it exists.
CString CKRMXMainApp::RecentFileLabel(size_t index) const
{
    if (index >= m_RecentFiles.size())
        return CString();
    const CString& path = m_RecentFiles[index];
    const CString name = ExtractFileName(path);
    bool shared = false;
    for (size_t other = 0; other < m_RecentFiles.size(); ++other)
        shared = shared || (other != index && ExtractFileName(m_RecentFiles[other]) == name);
    // The disk is asked each time a label is made, so a file that is deleted or returns changes
    // its label without any change to the list.
    const bool gone = !kr::IsFile(path);
    if (!shared && !gone)
        return name;
    const int slash = path.ReverseFind('/');
    // For "/x" the slash is at 0 and the part before it would be empty, so the root is named
    // instead.
    const CString folder = slash > 0 ? path.Left(slash) : CString("/");
    CString label;
    if (shared)
        label.Format(LoadResString(gone ? IDS_RECENT_GONE_IN_FOLDER : IDS_RECENT_IN_FOLDER).GetString(),
                     name.GetString(), folder.GetString());
    else
        label.Format(LoadResString(IDS_RECENT_GONE).GetString(), name.GetString());
    return label;
}

void CKRMXMainApp::OpenRecentFile(int index)
{
    KR_TRACE(kTag);
    // The menu commands pass fixed positions 0 to 3, while the list may be shorter.
    if (index < 0 || index >= static_cast<int>(m_RecentFiles.size()))
        return;
    if (IsMonitoring()) {
        AfxMessageBox(IDS_OPEN_MONITORING, MB_ICONERROR);
        return;
    }
    // A copy: the open changes the list.
    const CString path = m_RecentFiles[static_cast<size_t>(index)];
    OpenProject(path);
}

void CKRMXMainApp::OnHotKeysWnd()
{
    KR_TRACE(kTag);
    CHotkeysWnd dialog(m_pMainFrame.get());
    kr::RunModal(dialog);
}

// Flips the stored flag and shows or hides the pane to match. It relies on UpdatePane having set
// the flag from the pane's real state: after the user closes a pane the update stores 0, and the
// toggle then makes it 1 and shows it. A main frame must exist.
void CKRMXMainApp::TogglePane(PaneFlag pane)
{
    m_PaneVisible[pane] = m_PaneVisible[pane] ? 0 : 1;
    BOOL show = m_PaneVisible[pane];
    switch (pane) {
    case PaneParameter: m_pMainFrame->ShowParameterView(show); break;
    case PaneProgram: m_pMainFrame->ShowProgramView(show); break;
    case PaneOutput: m_pMainFrame->ShowOutputView(show); break;
    case PaneProperties: m_pMainFrame->ShowPropertiesView(show); break;
    case PaneMonitor: m_pMainFrame->ShowMonitorView(show); break;
    case PaneDeviceUse: m_pMainFrame->ShowDeviceUseView(show); break;
    case PaneDeviceCross: m_pMainFrame->ShowDeviceCrossView(show); break;
    default: break;
    }
}

void CKRMXMainApp::UpdatePane(PaneFlag pane, CCmdUI& cmdUI)
{
    // The check mark follows the pane itself, so that a pane closed by its
    // own button is shown again by the next command.
    CDockablePane* panes[PaneCount] = {m_pMainFrame->GetParameterView(), m_pMainFrame->GetProgramView(),
                                       m_pMainFrame->GetOutputWnd(),     m_pMainFrame->GetPropertiesWnd(),
                                       m_pMainFrame->GetMonitorView(),   m_pMainFrame->GetDeviceUseWnd(),
                                       m_pMainFrame->GetDeviceCrossWnd()};
    // The flag is the index into the array above, so the array's order must stay that of PaneFlag.
    // PaneCount itself is no valid argument.
    m_PaneVisible[pane] = panes[pane]->IsPaneVisible();
    cmdUI.Enable(TRUE);
    cmdUI.SetCheck(m_PaneVisible[pane]);
}

bool CKRMXMainApp::OnCommand(UINT id) { return m_commands.OnCommand(id); }

bool CKRMXMainApp::OnUpdateCommand(CCmdUI& cmdUI) { return m_commands.OnUpdateCommand(cmdUI); }

namespace {

// Null for a missing frame, a missing pane or a pane of another class; the callers then do
// nothing.
CMonitorView* MonitorPane(CMainFrame* frame)
{
    return frame ? dynamic_cast<CMonitorView*>(frame->GetMonitorView()) : nullptr;
}

} // namespace

void CKRMXMainApp::UpdateMonitorGrid()
{
    if (CMonitorView* pane = MonitorPane(m_pMainFrame.get()))
        pane->MonitorGridUpdateData();
}

void CKRMXMainApp::AddMonitorGridRow(const CString& operand) { AppendMonitorRow(operand, true); }

void CKRMXMainApp::InsertMonitorRow(const CString& operand) { AppendMonitorRow(operand, false); }

void CKRMXMainApp::AppendMonitorRow(const CString& operand, bool entered)
{
    CMonitorView* pane = MonitorPane(m_pMainFrame.get());
    if (!pane)
        return;
    // An entry the editor holds already is only checked and placed; any
    // other operand becomes an entry through the grid, as a typed row does.
    auto* info = new CItemInfo;
    info->SetItemText(operand);
    CMonitorGridCtrl& grid = pane->MonitorGrid();
    // An accepted item belongs to the grid from here on. A refused one is still owned here and
    // must be deleted, or it would leak.
    if (!(entered ? grid.InsertRootItem(info, -1) : grid.InsertRootItem(info)))
        delete info;
}

void CKRMXMainApp::ClearMonitorGrid()
{
    if (CMonitorView* pane = MonitorPane(m_pMainFrame.get()))
        pane->MonitorGrid().DeleteAll();
}
