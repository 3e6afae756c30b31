#include "MainFrm.h"
#include "KRP/PaneModels/PaneResource.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "ChildFrm.h"
#include "Common.h"
#include "Desktop.h"
#include "FileSystem.h"
#include "FrameHost.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "KRP/Panes/DeviceUseWnd.h"
#include "KRP/Panes/MonitorView.h"
#include "KRP/Panes/ParameterView.h"
#include "KRP/Panes/ProgramView.h"
#include "KRP/Panes/PropertiesWnd.h"
#include "KRP/Project/ProjectContainer.h"
#include "KRP/Resources/AppResource.h"
#include "LadderViewWnd.h"
#include "Logger.h"
#include "MessageBox.h"
#include "OutputWnd.h"
#include "PageSetupDlg.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Registry.h"
#include "RibbonBar.h"

namespace {

constexpr const char* kTag = "KRP_MainFrm";
constexpr int kIdleUpdateMs = 250;
// The monitor pane's height when it first opens: its bar, its header and
// several rows.
constexpr int kMonitorPaneHeight = 220;
// The help file, in the program's folder.
constexpr const char* kHelpFile = "HELP.chm";
// The editor's command that ends the monitoring of every view.
constexpr UINT kMonitorAllOffCommand = 2909;

// Room kept around a fitted frame for the window's own frame (title bar and
// borders), which the placement's rectangle does not include.
const QMargins kWindowFrameRoom(8, 32, 8, 8);

// The area a frame is fitted into: the available area less the room for its
// window frame, unless that leaves nothing.
QRect Room(const QRect& area)
{
    QRect room = area.marginsRemoved(kWindowFrameRoom);
    return room.isValid() ? room : area;
}

// Indicators of the status bar panes 1 to 5; pane 0 shows the prompts.
constexpr UINT kIndicators[kStatusPanes] = {ID_INDICATOR_MODEL, ID_INDICATOR_STATE, ID_INDICATOR_OVR,
                                            ID_INDICATOR_DOWNLOAD, ID_INDICATOR_VIEW_KIND};

int PaneOfIndicator(int indicator)
{
    for (int i = 0; i < kStatusPanes; ++i)
        if (static_cast<UINT>(indicator) == kIndicators[i])
            return i;
    // Any other indicator is the last pane's.
    return kStatusPanes - 1;
}

// The part of a text before its first line feed (empty without one), or after it.
CString BeforeLineFeed(const CString& text)
{
    int lf = text.Find('\n');
    return lf < 0 ? CString() : text.Left(lf);
}
CString AfterLineFeed(const CString& text)
{
    int lf = text.Find('\n');
    return lf < 0 ? text : text.Mid(lf + 1);
}

// Cuts a GBK text to at most max bytes without splitting a double-byte character.
CString CutToBytes(const CString& text, int max)
{
    if (text.GetLength() <= max)
        return text;
    int end = 0;
    while (end < max) {
        int width = (static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.GetLength()) ? 2 : 1;
        if (end + width > max)
            break;
        end += width;
    }
    return text.Left(end);
}

} // namespace

CMainFrame::CMainFrame()
{
    // The frame's window class name in the system; kept as the object's name.
    setObjectName("VantrelV4Class");
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CMainFrame::~CMainFrame() = default;

CString CMainFrame::SettingsKey() { return LoadResString(IDS_REGISTRY_KEY) + LoadResString(IDS_REGISTRY_SUBKEY); }

CString CMainFrame::CommandString(UINT id) { return LoadResString(id); }

BOOL CMainFrame::LoadFrame(UINT resourceId)
{
    KR_TRACE(kTag);
    setWindowTitle(kr::ToQString(LoadResString(IDS_APP_NAME) + " " + LoadResString(IDS_APP_SUBNAME)));
    setProperty("resourceId", resourceId);
    if (OnCreate() != 0)
        return FALSE;
    return TRUE;
}

int CMainFrame::OnCreate()
{
    KR_TRACE(kTag);
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setViewMode(QMdiArea::SubWindowView);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);

    m_wndRibbonBar = new CKrRibbonBar(this);
    m_wndRibbonBar->LoadFromLayout(GetRibbonLayout());
    setMenuWidget(m_wndRibbonBar);
    // A key of the ribbon belongs to the whole window: on a button of a tab
    // not shown it would do nothing.
    for (QAction* action : m_wndRibbonBar->GetShortcutActions())
        addAction(action);
    connect(m_wndRibbonBar, &CKrRibbonBar::commandTriggered, this, [this](UINT id) {
        RouteCommand(id);
        UpdateCommandUI();
    });
    connect(m_wndRibbonBar, &CKrRibbonBar::acceleratorTriggered, this, [this](UINT id) {
        RunAccelerator(id);
        UpdateCommandUI();
    });
    connect(m_wndRibbonBar, &CKrRibbonBar::commandHovered, this, [this](UINT id) { ShowPrompt(id); });
    m_wndRibbonBar->SetToolTipSource([this](UINT id) { return GetToolTipText(id); });

    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName("statusBar");
    for (int i = 0; i < kStatusPanes; ++i) {
        m_statusPanes[i] = new QLabel(m_wndStatusBar);
        m_statusPanes[i]->setObjectName(QString("indicator%1").arg(kIndicators[i], 0, 16));
        m_statusPanes[i]->setMinimumWidth(80);
        m_statusPanes[i]->setFrameShape(QFrame::StyledPanel);
        m_wndStatusBar->addPermanentWidget(m_statusPanes[i]);
    }
    setStatusBar(m_wndStatusBar);

    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    if (!CreateDockingWindows())
        return -1;
    addDockWidget(Qt::LeftDockWidgetArea, m_wndParameterView);
    splitDockWidget(m_wndParameterView, m_wndProgramView, Qt::Vertical);
    addDockWidget(Qt::BottomDockWidgetArea, m_wndOutput);
    addDockWidget(Qt::BottomDockWidgetArea, m_wndMonitorView);
    addDockWidget(Qt::RightDockWidgetArea, m_wndProperties);
    // The device searches share the bottom with the output pane, as tabs,
    // and open only when the view menu asks for them.
    addDockWidget(Qt::BottomDockWidgetArea, m_wndDeviceUse);
    addDockWidget(Qt::BottomDockWidgetArea, m_wndDeviceCross);
    tabifyDockWidget(m_wndOutput, m_wndDeviceUse);
    tabifyDockWidget(m_wndDeviceUse, m_wndDeviceCross);
    m_wndDeviceUse->ShowPane(FALSE);
    m_wndDeviceCross->ShowPane(FALSE);
    for (CDockablePane* pane :
         std::initializer_list<CDockablePane*>{m_wndParameterView, m_wndProgramView, m_wndProperties})
        resizeDocks({pane}, {pane->sizeHint().width()}, Qt::Horizontal);
    resizeDocks({m_wndOutput}, {m_wndOutput->sizeHint().height()}, Qt::Vertical);
    m_wndMonitorView->ShowPane(FALSE);

    m_commands.OnUpdate(ID_VIEW_TOOLBAR, [](CCmdUI& ui) { ui.SetCheck(0); });
    for (UINT id : {ID_HELP_FINDER, ID_HELP_USING, ID_HELP})
        m_commands.On(
            id, [this] { InvokeHelp(QGuiApplication::keyboardModifiers()); }, [](CCmdUI& ui) { ui.Enable(TRUE); });
    m_commands.On(ID_CONTEXT_HELP, [] { QWhatsThis::enterWhatsThisMode(); });
    m_commands.On(ID_VIEW_CUSTOMIZE, [this] { OnViewCustomize(); });
    m_commands.On(ID_WINDOW_MANAGER, [this] { OnWindowManager(); });
    m_commands.On(ID_WINDOW_CASCADE_KR, [this] { m_mdiArea->cascadeSubWindows(); });
    m_commands.On(ID_WINDOW_TILE_KR, [this] { m_mdiArea->tileSubWindows(); });
    m_commands.On(
        ID_VIEW_STATUS_BAR, [this] { m_wndStatusBar->setVisible(m_wndStatusBar->isHidden()); },
        [this](CCmdUI& ui) { ui.SetCheck(m_wndStatusBar->isHidden() ? 0 : 1); });
    m_commands.On(ID_APP_EXIT, [this] { close(); });
    // The page set-up belongs to what is printed: the program windows.
    m_commands.On(
        ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); },
        [this](CCmdUI& ui) { ui.Enable(MDIGetActive() != nullptr ? TRUE : FALSE); });

    RestorePlacement();
    QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        setWindowIcon(icon);

    // Command states follow the program's state while it is idle, as menus did.
    m_idleUpdate = new QTimer(this);
    connect(m_idleUpdate, &QTimer::timeout, this, [this] {
        if (isVisible())
            UpdateCommandUI();
    });
    m_idleUpdate->start(kIdleUpdateMs);
    return 0;
}

BOOL CMainFrame::CreateDockingWindows()
{
    KR_TRACE(kTag);
    // The panes show the application's trees; a frame on its own has trees
    // of its own.
    auto* host = dynamic_cast<IFrameHost*>(AfxGetApp());
    m_wndProgramView = new CProgramView(host ? &host->GetProgramTree() : nullptr, this);
    if (!m_wndProgramView->Create(IDS_PROGRAM_VIEW, this, 200, 200, ID_PROGRAM_VIEW))
        return FALSE;
    m_wndParameterView = new CParameterView(host ? &host->GetParameterTree() : nullptr, this);
    if (!m_wndParameterView->Create(IDS_PARAMETER_VIEW, this, 200, 200, ID_PARAMETER_VIEW))
        return FALSE;
    m_wndOutput = new COutputWnd(this);
    if (!m_wndOutput->Create(IDS_OUTPUT_WND, this, 100, 100, ID_OUTPUT_WND))
        return FALSE;
    m_wndMonitorView = new CMonitorView(this);
    if (!m_wndMonitorView->Create(IDS_MONITOR_VIEW, this, 200, 200, ID_MONITOR_VIEW))
        return FALSE;
    m_wndProperties = new CPropertiesWnd(host ? &host->GetPaletteTree() : nullptr, this);
    if (!m_wndProperties->Create(IDS_PROPERTIES_WND, this, 200, 200, ID_PROPERTIES_WND))
        return FALSE;
    m_wndDeviceUse = new CDeviceUseWnd(host ? &host->GetDeviceUseSearch() : nullptr, this);
    if (!m_wndDeviceUse->Create(IDS_DEVICE_USE_WND, this, 1200, 100, ID_DEVICE_USE_WND))
        return FALSE;
    m_wndDeviceCross = new CDeviceCrossWnd(host ? &host->GetDeviceCrossSearch() : nullptr, this);
    if (!m_wndDeviceCross->Create(IDS_DEVICE_CROSS_WND, this, 1200, 100, ID_DEVICE_CROSS_WND))
        return FALSE;
    // There is no help viewer: context help (the context help command, then
    // a click into a pane) says in a line or two what the pane is for.
    const std::pair<CDockablePane*, UINT> help[] = {
        {m_wndProgramView, IDS_PROGRAM_VIEW_HELP},  {m_wndParameterView, IDS_PARAMETER_VIEW_HELP},
        {m_wndOutput, IDS_OUTPUT_WND_HELP},         {m_wndMonitorView, IDS_MONITOR_VIEW_HELP},
        {m_wndProperties, IDS_PROPERTIES_WND_HELP}, {m_wndDeviceUse, IDS_DEVICE_USE_HELP},
        {m_wndDeviceCross, IDS_DEVICE_CROSS_HELP},
    };
    for (const auto& [pane, text] : help)
        pane->setWhatsThis(QString::fromStdString(LoadResString(text).ToUtf8()));
    return TRUE;
}

void CMainFrame::RestorePlacement()
{
    KR_TRACE(kTag);
    CString key = SettingsKey();
    DWORD length = ReadRegDword(HKEY_CURRENT_USER, key, "WinFrmLen");
    DWORD showCmd = ReadRegDword(HKEY_CURRENT_USER, key, "WinFrmShowCmd");
    // Positions may lie left of or above the first screen: the words are signed.
    int left = static_cast<int>(ReadRegDword(HKEY_CURRENT_USER, key, "WinFrmLeft"));
    int top = static_cast<int>(ReadRegDword(HKEY_CURRENT_USER, key, "WinFrmTop"));
    int right = static_cast<int>(ReadRegDword(HKEY_CURRENT_USER, key, "WinFrmRight"));
    int bottom = static_cast<int>(ReadRegDword(HKEY_CURRENT_USER, key, "WinFrmBottom"));
    const QList<QRect> areas = AvailableAreas();
    // A rectangle without area is not a placement: the frame keeps its size.
    if (length != 0 && right > left && bottom > top) {
        m_restoreShowCmd = showCmd == kShowMaximized ? kShowMaximized : kShowNormal;
        // Stored on another screen layout it may lie partly or wholly out of
        // sight now.
        setGeometry(FitPlacement(QRect(left, top, right - left, bottom - top), areas));
        return;
    }
    if (length != 0)
        m_restoreShowCmd = showCmd == kShowMaximized ? kShowMaximized : kShowNormal;
    // First start, or nothing usable stored: the size the frame was given, or
    // the one its bars and panes ask for, as far as the screen allows.
    QSize preferred = testAttribute(Qt::WA_Resized) ? size() : sizeHint().expandedTo(size());
    setGeometry(FirstPlacement(preferred, areas));
}

QList<QRect> CMainFrame::AvailableAreas()
{
    QList<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.append(screen->availableGeometry());
    return areas;
}

QRect CMainFrame::FitPlacement(const QRect& wanted, const QList<QRect>& areas)
{
    const QRect* best = nullptr;
    long long shown = 0;
    for (const QRect& area : areas) {
        if (area.contains(wanted))
            return wanted;
        QRect common = area.intersected(wanted);
        long long part = common.isValid() ? static_cast<long long>(common.width()) * common.height() : 0;
        if (part > shown) {
            shown = part;
            best = &area;
        }
    }
    if (areas.isEmpty())
        return wanted;
    const QRect room = Room(best ? *best : areas.first());
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(room.size()));
    if (!best) {
        fitted.moveCenter(room.center());
        return fitted;
    }
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() - fitted.height() + 1));
    return fitted;
}

QRect CMainFrame::FirstPlacement(const QSize& preferred, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return QRect(QPoint(0, 0), preferred);
    const QRect room = Room(areas.first());
    QRect placed(QPoint(0, 0), preferred.boundedTo(room.size()));
    placed.moveCenter(room.center());
    return placed;
}

void CMainFrame::ShowFrame()
{
    if (m_restoreShowCmd == kShowMaximized)
        showMaximized();
    else
        show();
    UpdateCommandUI();
}

void CMainFrame::OnDestroy()
{
    KR_TRACE(kTag);
    if (m_placementStored)
        return;
    m_placementStored = true;
    CString key = SettingsKey();
    QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    DWORD showCmd = isMaximized() ? kShowMaximized : (isMinimized() ? kShowMinimized : kShowNormal);
    // A value that cannot be written is skipped; the others are still tried.
    WriteRegDword(HKEY_CURRENT_USER, key, "WinFrmLeft", static_cast<DWORD>(normal.left()));
    WriteRegDword(HKEY_CURRENT_USER, key, "WinFrmTop", static_cast<DWORD>(normal.top()));
    WriteRegDword(HKEY_CURRENT_USER, key, "WinFrmRight", static_cast<DWORD>(normal.left() + normal.width()));
    WriteRegDword(HKEY_CURRENT_USER, key, "WinFrmBottom", static_cast<DWORD>(normal.top() + normal.height()));
    WriteRegDword(HKEY_CURRENT_USER, key, "WinFrmShowCmd", showCmd);
    WriteRegDword(HKEY_CURRENT_USER, key, "WinFrmLen", kPlacementLength);
}

void CMainFrame::SetStatusBar(int indicator, CString text)
{
    int pane = PaneOfIndicator(indicator);
    if (pane >= 0 && m_statusPanes[pane])
        m_statusPanes[pane]->setText(kr::ToQString(text));
}

void CMainFrame::EnterMenuMode()
{
    if (m_wndRibbonBar)
        m_wndRibbonBar->tabBar()->setFocus(Qt::MenuBarFocusReason);
}

CString CMainFrame::GetStatusBarText(int indicator) const
{
    int pane = PaneOfIndicator(indicator);
    if (pane < 0 || !m_statusPanes[pane])
        return CString();
    return CString::FromUtf8(m_statusPanes[pane]->text().toStdString());
}

BOOL CMainFrame::AttachCoupler(void*, int) { return TRUE; }

void CMainFrame::ShowParameterView(BOOL show) { m_wndParameterView->ShowPane(show); }

void CMainFrame::ShowProgramView(BOOL show) { m_wndProgramView->ShowPane(show); }

void CMainFrame::ShowOutputView(BOOL show) { m_wndOutput->ShowPane(show); }

void CMainFrame::ShowPropertiesView(BOOL show) { m_wndProperties->ShowPane(show); }

void CMainFrame::ShowMonitorView(BOOL show)
{
    const bool first = show && !m_monitorPlaced && m_wndMonitorView->isHidden();
    m_wndMonitorView->ShowPane(show);
    if (!first || m_wndMonitorView->isFloating() || dockWidgetArea(m_wndMonitorView) != Qt::BottomDockWidgetArea)
        return;
    // Docked beside the output pane, the pane would open as narrow as a
    // hidden pane's share leaves it: it gets half the row and the height of
    // a few rows of its grid. What the user sizes afterwards stays.
    m_monitorPlaced = true;
    if (!m_wndOutput->isHidden() && dockWidgetArea(m_wndOutput) == Qt::BottomDockWidgetArea)
        resizeDocks({m_wndOutput, m_wndMonitorView}, {width() / 2, width() / 2}, Qt::Horizontal);
    resizeDocks({m_wndMonitorView}, {std::max(m_wndMonitorView->height(), kMonitorPaneHeight)}, Qt::Vertical);
}

void CMainFrame::ShowDeviceUseView(BOOL show) { ShowSearchPane(m_wndDeviceUse, show); }

void CMainFrame::ShowDeviceCrossView(BOOL show) { ShowSearchPane(m_wndDeviceCross, show); }

void CMainFrame::ShowSearchPane(CDeviceSearchPane* pane, BOOL show)
{
    pane->ShowPane(show);
    if (!show)
        return;
    // Shown, the pane comes to the front of its tabs with the device to type.
    pane->raise();
    pane->GetDeviceEdit()->setFocus(Qt::OtherFocusReason);
    // The first time it gets the height of a few rows of its list; what the
    // user sizes afterwards stays.
    if (!pane->property("placed").toBool() && !pane->isFloating()) {
        pane->setProperty("placed", true);
        resizeDocks({pane}, {std::max(pane->height(), kMonitorPaneHeight)}, Qt::Vertical);
    }
}

CChildFrame* CMainFrame::MDIGetActive() const
{
    return m_mdiArea ? qobject_cast<CChildFrame*>(m_mdiArea->activeSubWindow()) : nullptr;
}

void CMainFrame::AddChildFrame(CChildFrame* child)
{
    m_mdiArea->addSubWindow(child);
    child->show();
    m_mdiArea->setActiveSubWindow(child);
}

BOOL CMainFrame::RouteCommand(UINT id)
{
    KR_TRACE(kTag);
    return ::RouteCommand({MDIGetActive(), this, m_appTarget}, id) ? TRUE : FALSE;
}

bool CMainFrame::RunAccelerator(UINT id)
{
    // The command's state as it is at the key, not as the ribbon last
    // showed it.
    CCmdUI state(id);
    RouteUpdate(state);
    return state.IsEnabled() && RouteCommand(id);
}

void CMainFrame::RouteUpdate(CCmdUI& cmdUI) { ::RouteUpdate({MDIGetActive(), this, m_appTarget}, cmdUI); }

void CMainFrame::UpdateCommandUI()
{
    // Save bears the mark the caption bears while the project holds what its
    // archive does not.
    auto* host = dynamic_cast<IFrameHost*>(AfxGetApp());
    const bool modified = host && host->GetProject().IsProjectModified();
    m_wndRibbonBar->UpdateCommands([this, modified](CCmdUI& ui) {
        RouteUpdate(ui);
        if (ui.m_nID == ID_FILE_SAVE)
            ui.SetText(CString::FromUtf8(RibbonLabel(ID_FILE_SAVE)) + (modified ? " *" : ""));
    });
}

bool CMainFrame::OnCommand(UINT id) { return m_commands.OnCommand(id); }

bool CMainFrame::OnUpdateCommand(CCmdUI& cmdUI) { return m_commands.OnUpdateCommand(cmdUI); }

BOOL CMainFrame::GetMessageString(UINT id, CString& message)
{
    CString editorText;
    if (CChildFrame* child = MDIGetActive(); child && child->GetEditorCommandText(id, editorText)) {
        CString prompt = BeforeLineFeed(editorText);
        if (!prompt.IsEmpty()) {
            message = prompt;
            return TRUE;
        }
    }
    // The program's own prompt: its text up to a line feed, or all of it.
    CString own = CommandString(id);
    int lf = own.Find('\n');
    message = lf < 0 ? own : own.Left(lf);
    return message.IsEmpty() ? FALSE : TRUE;
}

CString CMainFrame::GetToolTipText(UINT id)
{
    CString text;
    CChildFrame* child = MDIGetActive();
    if (id == 0 || !child || !child->GetEditorCommandText(id, text))
        text = CommandString(id);
    return CutToBytes(AfterLineFeed(text), kToolTipBuffer - 1);
}

void CMainFrame::ShowPrompt(UINT id)
{
    CString prompt;
    if (GetMessageString(id, prompt))
        m_wndStatusBar->showMessage(kr::ToQString(prompt));
    else
        m_wndStatusBar->clearMessage();
}

CString CMainFrame::HelpFilePath()
{
    auto* host = dynamic_cast<IFrameHost*>(AfxGetApp());
    return kr::JoinPath(host ? host->GetProgramFolder() : kr::GetProgramFolder(), kHelpFile);
}

void CMainFrame::InvokeHelp(Qt::KeyboardModifiers modifiers)
{
    KR_TRACE(kTag);
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    const CString path = HelpFilePath();
    // The desktop is handed only a file that can be read: its launcher takes
    // a missing one, starts, and fails where nobody sees it.
    const QString osPath = QString::fromStdString(kr::ToOsPath(path));
    QFile file(osPath);
    UINT failure = 0;
    if (!QFileInfo(osPath).isFile() || !file.open(QIODevice::ReadOnly))
        failure = IDS_HELP_FILE_MISSING;
    else if (!kr::GetDesktopService()->OpenDocument(path))
        failure = IDS_HELP_NOT_SHOWN;
    if (!failure)
        return;
    KR_LOG_INFO(kTag, "help file " << path.Std() << " not shown (" << failure << ")");
    kr::MessageBoxRequest request;
    request.stringId = failure;
    request.text.Format(LoadResString(failure).GetString(), path.GetString());
    request.type = MB_ICONWARNING;
    kr::GetMessageBoxService()->Show(request);
}

void CMainFrame::OnViewCustomize()
{
    KR_TRACE(kTag);
    // The ribbon's categories, each shown or hidden.
    QDialog dialog(this);
    dialog.setWindowTitle(kr::ToQString(LoadResString(IDS_CUSTOMIZE)));
    auto* layout = new QVBoxLayout(&dialog);
    std::vector<QCheckBox*> boxes;
    for (int i = 0; i < m_wndRibbonBar->count(); ++i) {
        auto* box = new QCheckBox(m_wndRibbonBar->tabText(i), &dialog);
        box->setChecked(m_wndRibbonBar->isTabVisible(i));
        layout->addWidget(box);
        boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (kr::RunModal(dialog) != QDialog::Accepted)
        return;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        m_wndRibbonBar->setTabVisible(i, boxes[i]->isChecked());
}

QPrinter* CMainFrame::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void CMainFrame::OnFilePrintSetup()
{
    KR_TRACE(kTag);
    QPrinter* printer = GetPrinter();
    CChildFrame* child = MDIGetActive();
    auto* doc = child ? dynamic_cast<CKRMXDoc*>(child->GetActiveDocument()) : nullptr;
    CLadderViewWnd::PrepareOutput(*printer, doc ? doc->GetTitle() : CString());
    // The system's page set-up knows printers only; a PDF file gets ours.
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        CPageSetupDlg dialog(printer, this);
        kr::RunModal(dialog);
        return;
    }
    QPageSetupDialog dialog(printer, this);
    kr::RunModal(dialog);
}

void CMainFrame::OnWindowManager()
{
    KR_TRACE(kTag);
    // The open program windows: activate one or close the chosen ones.
    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf8("窗口"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow* w : windows)
        list->addItem(w->windowTitle());
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* activate = buttons->addButton(QString::fromUtf8("激活"), QDialogButtonBox::AcceptRole);
    QPushButton* closeButton = buttons->addButton(QString::fromUtf8("关闭窗口"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(activate, &QPushButton::clicked, &dialog, [&] {
        int row = list->currentRow();
        if (row >= 0 && row < windows.size())
            m_mdiArea->setActiveSubWindow(windows[row]);
        dialog.accept();
    });
    connect(closeButton, &QPushButton::clicked, &dialog, [&] {
        for (QListWidgetItem* item : list->selectedItems())
            windows[list->row(item)]->close();
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    kr::RunModal(dialog);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!OnClose()) {
        event->ignore();
        return;
    }
    OnDestroy();
    event->accept();
}

BOOL CMainFrame::OnClose()
{
    KR_TRACE(kTag);
    auto* app = GetKRMXApp();
    // Changed programs are saved or given up by the user before the program
    // ends; the project itself is saved at the end.
    auto* host = dynamic_cast<IFrameHost*>(AfxGetApp());
    if (!app || app->m_MultiMonitor.GetSizeMultiMonitorView() < 1)
        return !host || host->SaveAllModified();
    if (AfxMessageBox(IDS_STOP_MONITOR_TO_CLOSE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return FALSE;
    // A monitored view's frame sends the stop to the editor, which ends
    // the monitoring of every view.
    CView* monitored = app->m_MultiMonitor.m_monitorViews[0];
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (child && child->GetActiveView() == monitored) {
            child->OnCommand(kMonitorAllOffCommand);
            break;
        }
    }
    return !host || host->SaveAllModified();
}

void CMainFrame::OnSaveProjectRequest()
{
    KR_TRACE(kTag);
    if (auto* host = dynamic_cast<IFrameHost*>(AfxGetApp()))
        host->SaveProjXmlFile();
}

void CMainFrame::OnCheckProjectRequest()
{
    KR_TRACE(kTag);
    auto* host = dynamic_cast<IFrameHost*>(AfxGetApp());
    if (host && host->GetProject().CheckProjectSettings() != 0)
        host->GetProject().m_SettingsFault = 1;
}
