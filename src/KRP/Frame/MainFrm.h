#pragma once
#include <QMainWindow>

#include <memory>
#include "CString.h"
#include "KRP/Commands/CommandTarget.h"
#include "KRP/Panes/DeviceUseWnd.h"
#include "KRP/Panes/ParameterView.h"
#include "KRP/Panes/ProgramView.h"
#include "KRP/Panes/PropertiesWnd.h"
#include "ViewFrameHost.h"

class QLabel;
class QPrinter;
class QMdiArea;
class QTimer;
class CChildFrame;
class CDockablePane;
class COutputWnd;
class CKrRibbonBar;

// The main program's MDI frame: the ribbon, the status bar, the docking
// panes (the five of the project and the two device searches, which start
// hidden) and the area of the program windows. It keeps its window
// placement in the user's settings and shows the editor's prompts and tool
// tips for the commands of a ladder program.
// The status bar's panes after the prompt: model, program size or run
// state, insert mode, pending download, and what the active view shows.
constexpr int kStatusPanes = 5;

class CMainFrame : public QMainWindow, public ICommandTarget, public IViewFrameHost {
    Q_OBJECT
public:
    // Length of the stored placement record; 0 means none is stored.
    static constexpr DWORD kPlacementLength = 44;
    // Show states of the stored placement.
    static constexpr DWORD kShowNormal = 1;
    static constexpr DWORD kShowMinimized = 2;
    static constexpr DWORD kShowMaximized = 3;
    // Longest tool tip, terminator included.
    static constexpr int kToolTipBuffer = 80;

    CMainFrame();
    ~CMainFrame() override;

    // Creates the frame with its bars and panes; FALSE when that fails.
    BOOL LoadFrame(UINT resourceId);
    // Shows the frame as the stored placement left it (maximised or normal).
    void ShowFrame();

    virtual void SetStatusBar(int indicator, CString text);
    // The keyboard goes to the ribbon's tabs, as Alt alone takes it there.
    void EnterMenuMode();
    CString GetStatusBarText(int indicator) const;
    BOOL AttachCoupler(void* coupler, int value);

    COutputWnd* GetOutputWnd() { return m_wndOutput; }
    CProgramView* GetProgramView() { return m_wndProgramView; }
    CParameterView* GetParameterView() { return m_wndParameterView; }
    CPropertiesWnd* GetPropertiesWnd() { return m_wndProperties; }
    CDockablePane* GetMonitorView() { return m_wndMonitorView; }
    CDeviceUseWnd* GetDeviceUseWnd() { return m_wndDeviceUse; }
    CDeviceCrossWnd* GetDeviceCrossWnd() { return m_wndDeviceCross; }
    CKrRibbonBar* GetRibbonBar() { return m_wndRibbonBar; }
    QMdiArea* GetMdiArea() { return m_mdiArea; }

    void ShowParameterView(BOOL show);
    void ShowProgramView(BOOL show);
    void ShowOutputView(BOOL show);
    void ShowPropertiesView(BOOL show);
    void ShowMonitorView(BOOL show);
    void ShowDeviceUseView(BOOL show);
    void ShowDeviceCrossView(BOOL show);

    // The active program window, null when none is open.
    CChildFrame* MDIGetActive() const override;
    // Adds a program window to the frame and shows it.
    void AddChildFrame(CChildFrame* child);

    // Command routing: the active program window, the frame, the application.
    void SetAppCommandTarget(ICommandTarget* target) { m_appTarget = target; }
    BOOL RouteCommand(UINT id) override;
    void RouteUpdate(CCmdUI& cmdUI);
    // A command's key: the command runs when its update enables it now;
    // false when it did not run.
    bool RunAccelerator(UINT id);
    // Brings every ribbon command's state up to date.
    void UpdateCommandUI();
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;

    // The status bar prompt of a command; FALSE when it has none.
    BOOL GetMessageString(UINT id, CString& message);
    // The tool tip of a command, at most kToolTipBuffer - 1 bytes.
    CString GetToolTipText(UINT id);

    // Hands the help file to the desktop, unless Shift or Ctrl is held down;
    // says so, naming the file, when it is not there to be read or the
    // desktop cannot show it.
    void InvokeHelp(Qt::KeyboardModifiers modifiers);
    // The help file: "HELP.chm" in the program's folder.
    static CString HelpFilePath();
    void OnViewCustomize();
    void OnWindowManager();
    // The printer and page set-up every print job starts from; the page
    // set-up command changes it.
    QPrinter* GetPrinter() override;
    void OnFilePrintSetup();

    // Requests of the editor library and the plug-in: save the project, and
    // check its settings against the model (a fault is kept in the
    // application for the download to see).
    void OnSaveProjectRequest();
    void OnCheckProjectRequest();

    // Stores the window placement in the user's settings.
    void OnDestroy();

    // Where a frame whose normal rectangle (without the window's own frame)
    // should be wanted is put, given the available areas of the screens,
    // the primary one first: unchanged when it lies within one; otherwise on
    // the screen that shows most of it (the primary one when none does), made
    // small enough to fit with room for the window's frame and moved inside
    // as little as it takes, or centred when no screen showed any of it.
    static QRect FitPlacement(const QRect& wanted, const QList<QRect>& areas);
    // The first start's rectangle: the preferred size, made small enough to
    // fit the primary area, centred in it.
    static QRect FirstPlacement(const QSize& preferred, const QList<QRect>& areas);
    // The available areas of the screens now, the primary one first.
    static QList<QRect> AvailableAreas();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Asks before closing while programs are monitored; TRUE to close.
    BOOL OnClose();
    virtual int OnCreate();
    BOOL CreateDockingWindows();

private:
    void RestorePlacement();
    void ShowSearchPane(CDeviceSearchPane* pane, BOOL show);
    void ShowPrompt(UINT id);
    static CString SettingsKey();
    static CString CommandString(UINT id);

    int m_nReserved = 0;
    CDockablePane* m_wndMonitorView = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    QLabel* m_statusPanes[kStatusPanes] = {};
    CParameterView* m_wndParameterView = nullptr;
    CProgramView* m_wndProgramView = nullptr;
    COutputWnd* m_wndOutput = nullptr;
    CPropertiesWnd* m_wndProperties = nullptr;
    CDeviceUseWnd* m_wndDeviceUse = nullptr;
    CDeviceCrossWnd* m_wndDeviceCross = nullptr;
    CKrRibbonBar* m_wndRibbonBar = nullptr;
    QMdiArea* m_mdiArea = nullptr;
    QTimer* m_idleUpdate = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    bool m_monitorPlaced = false;
    CCommandMap m_commands;
    ICommandTarget* m_appTarget = nullptr;
    DWORD m_restoreShowCmd = 0;
    bool m_placementStored = false;
};
