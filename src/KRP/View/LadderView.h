#pragma once
#include "Canvas.h"
#include "Interface/KeyCodes.h"
#include "Interface/KeyEffects.h"
#include "Interface/KRMXView.h"
#include "KRP/Commands/CommandTarget.h"
#include "KRP/Document/DocumentView.h"

class CKRMXApp;
class CKRMXMainDoc;
class IViewHost;
class CMenu;
class CEditorObject;

// Scroll requests of the scroll handlers.
enum : UINT {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8
};

enum : UINT {
    ID_FILE_PRINT_DIRECT = 0xE108
};

// The page a print job is at and the pages it has.
struct CPrintInfo {
    UINT m_nCurPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
    BOOL m_bPreview = FALSE;
    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
};

// What the view needs of the window it is shown in. The view keeps its
// geometry, scroll state and selection itself; the window mirrors the
// scroll state in its bars, repaints what the view marks and hands the
// view its events.
class ILadderViewWindow {
public:
    virtual ~ILadderViewWindow() = default;
    // A part of the client area to repaint (client coordinates); null: all.
    virtual void InvalidateRect(const CRect* rect, BOOL erase) = 0;
    // The scroll sizes, ranges or positions changed.
    virtual void OnScrollStateChanged() = 0;
    virtual void SetCapture(bool capture) = 0;
    // Vertical resolution of the window's canvas, in dots per inch.
    virtual int GetLogPixelsY() = 0;
    // Width of "W" in the canvas's own font; -1 when there is no canvas.
    virtual int GetDefaultCharWidth() = 0;
    // The Shift, Ctrl and Alt keys held now (KEY_* bits).
    virtual int GetModifierKeys() = 0;
    virtual void TrackPopupMenu(CMenu* menu, CPoint screen) = 0;
    // The program windows of the main frame.
    virtual bool HasActiveMdiChild() = 0;
    virtual void MaximizeFrame() = 0;
    virtual void BringFrameToTop() = 0;
    // The document is gone: the window closes and the view with it.
    virtual void CloseFrame() = 0;
    // The document's title, shown by the frame.
    virtual void SetFrameTitle(const CString& title) = 0;
    // Runs the print dialog and prints (to a printer, or to a PDF file on a
    // machine without one), or shows the print preview; false when the
    // output could not be made (a cancel is no failure).
    virtual bool RunPrintJob(bool preview) = 0;
    // Whether the frame window of the view is shown.
    virtual bool IsFrameVisible() { return true; }
    // Whether the frame window is maximised, or minimised.
    virtual bool IsFrameZoomed() { return false; }
    virtual bool IsFrameIconic() { return false; }
    // The frame window as the window layer knows it: the parent of the
    // panes docked in it; null without one.
    virtual HWND GetFrameHandle() { return nullptr; }
    // Docks a pane's window (made with the frame as its parent) in the
    // frame, and shows or hides it there.
    virtual void ShowFramePane(HWND pane, bool show)
    {
        (void)pane;
        (void)show;
    }
    // A client point in screen coordinates; false without a screen.
    virtual bool ClientToScreen(CPoint& point)
    {
        (void)point;
        return false;
    }
};

// The ladder view of one program document: statement access and geometry,
// scrolling, drawing and printing, activation and monitor mode, the mouse
// and the requests of the editor library. It draws on any canvas and knows
// its window only through ILadderViewWindow, so it is the same on the
// screen, on paper and in tests.
class CKRMXMainView : public CKRMXView, public ICommandTarget, public IDocumentView {
public:
    static constexpr UINT kMonitorTimer = 1;
    static constexpr UINT kMonitorPeriodMs = 300;
    // Editor commands the view routes: monitoring off for this view and for all.
    // The editor's command ids, run by the editor through the program's plug-in.
    static constexpr UINT kFirstEditorCommand = 2000;
    static constexpr UINT kLastEditorCommand = 3999;
    // The application's own commands among those ids: they act on the whole
    // project, not on this program, and go on to the application.
    static bool IsApplicationCommand(UINT id) { return id == 2052 || id == 2990; }
    static constexpr UINT kMonitorOffCommand = 2901;
    static constexpr UINT kMonitorAllOffCommand = 2909;
    // String ids of the view's texts (main program's table).
    static constexpr UINT kNoPrinterMessage = 405;
    static constexpr UINT kMonitorStartedLine = 59485;
    static constexpr UINT kMonitorStoppedLine = 59486;
    static constexpr UINT kOptionsSubKey = 132;
    static constexpr UINT kModelConvertedLine = 61502;
    // The conversion options: save after conversion, convert all programs,
    // download after conversion.
    static constexpr UINT kSaveAfterConversionCommand = 32823;
    static constexpr UINT kConvertAllCommand = 32824;
    static constexpr UINT kUploadForbiddenCommand = 3052;
    static constexpr UINT kMenuCommand = 32925;
    static constexpr UINT kCloseWindowCommand = 32942;
    static constexpr UINT kNextWindowCommand = 32943;
    static constexpr UINT kDownloadAfterConversionCommand = 32825;
    // The comment-entry modes: device comment, note, statement comment.
    static constexpr UINT kDeviceCommentModeCommand = 2129;
    static constexpr UINT kNoteModeCommand = 2130;
    static constexpr UINT kStatementCommentModeCommand = 2131;
    // The project's function table, opened from the program's view.
    static constexpr UINT kFuncSettingsCommand = 2076;

    explicit CKRMXMainView(CKRMXMainDoc* doc);
    ~CKRMXMainView() override;
    CKRMXMainView(const CKRMXMainView&) = delete;
    CKRMXMainView& operator=(const CKRMXMainView&) = delete;

    void SetWindow(ILadderViewWindow* window) { m_pWindow = window; }
    ILadderViewWindow* GetWindow() const { return m_pWindow; }
    CKRMXMainDoc* GetMainDocument() const { return m_pDoc; }

    // ---- the view as the editor library knows it ---------------------------
    CKRMXDoc* GetDocument() override;
    void CloseBatchMonitor() override;
    void DrawSelectRange(CDC* dc) override;
    CContactMemZoneArray* GetContactMemZoneArray(int own) override;
    int GetContactMemZoneSize() override;
    // Statement n of those shown; beyond the last one, the last one.
    CContactMemZone* GetContactMemZone(int n) override;
    CContact* GetContactForView(int column, int row) override;
    void ResetViewSize() override;
    int GetColumnWidth() override;
    int GetLineHeight(int raw) override;
    int GetTopStatement() override;
    void SetVScrollToStatement(int n) override;
    int GetStatementsHeight(int n) override;
    void OnChangeWindowTop() override;
    void ResetScrollSize(int cx, int cy) override;
    void DrawCursor(CDC* dc) override;
    int GetViewMode() override { return m_ViewMode; }
    void ShowMonEntry(int show) override;
    void ShowOutInfo(int state) override;
    int GetMonitorEntryFlag() override { return m_MonitorEntryFlag; }
    void SetMonitorEntryFlag(int flag) override { m_MonitorEntryFlag = flag; }
    int GetMonitorFrameNo() override;
    void ResetMonitorFrameNo() override { m_MonitorFrameNo = -1; }
    void BringFrameToTop() override;
    void ShowFrameMaximized() override;
    BOOL IsFrameVisible() override { return m_pWindow && m_pWindow->IsFrameVisible() ? TRUE : FALSE; }
    BOOL IsFrameZoomed() override { return m_pWindow && m_pWindow->IsFrameZoomed() ? TRUE : FALSE; }
    BOOL IsFrameIconic() override { return m_pWindow && m_pWindow->IsFrameIconic() ? TRUE : FALSE; }
    HWND GetParentFrame() override { return m_pWindow ? m_pWindow->GetFrameHandle() : nullptr; }
    void ShowMonitorStatusPane(BOOL show) override;
    BOOL ClientToScreen(CPoint* point) override
    {
        return point && m_pWindow && m_pWindow->ClientToScreen(*point) ? TRUE : FALSE;
    }
    void ConvertProgram() override;
    void OnUpdate(CView* sender, int hint) override;
    CPoint MoveCursor(int direction, int count) override;
    void AppendStatement() override;
    void InsertStatements(int count) override;
    void DeleteStatements(int count) override;
    int ShowMessage(UINT stringId, UINT type) override;

    // ---- the window -----------------------------------------------------------
    void Invalidate(BOOL erase = TRUE) override;
    void InvalidateRect(const CRect& rect, BOOL erase = TRUE) override;
    int GetScrollPos(int bar) const override;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) override;
    void GetClientRect(CRect* rect) const override;
    CSize GetTotalSize() const override { return m_TotalSize; }
    // The scroll bar's range and page, as the window shows them.
    void GetScrollRange(int bar, int* min, int* max) const;
    int GetScrollPage(int bar) const;
    // The highest position the bar can take.
    int GetScrollLimit(int bar) const;
    void SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE) override;
    // The scrolled size, the page and line steps; the bars follow.
    void SetScrollSizes(int mapMode, CSize total, CSize page = CSize(0, 0), CSize line = CSize(0, 0));
    CPoint GetDeviceScrollPosition() const { return CPoint(m_Bars[SB_HORZ].pos, m_Bars[SB_VERT].pos); }
    void ScrollToPosition(CPoint position);
    BOOL OnScrollBy(CSize by, BOOL doScroll = TRUE);

    // ---- geometry ---------------------------------------------------------------
    CPoint GetCursorPoint() const { return CPoint(m_CursorColumn, m_CursorRow); }
    CPoint GetCellOrigin(int column, int row);
    CRect GetCursorRect(int column, int row);
    CPoint PointToCell(int x, int y);
    int CheckSelectRange(int* startColumn, int* startRow, int* endColumn, int* endRow);
    void ToggleInputMode();

    // ---- drawing and printing -------------------------------------------------
    void OnDraw(CDC* dc);
    void DrawRails(CDC* dc, int mode, int n);
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    void OnEndPrinting(CDC* dc, CPrintInfo* info);
    int CalcPagesForPrinting(CDC* dc, CPrintInfo* info);
    void PageOut(CDC* dc, int unused);
    void OnFilePrint();
    void OnFilePrintPreview();
    // The first and last statement of each page row of the last pagination.
    const CDWordArray& GetPageFirstRows() const { return m_PageFirstRows; }
    const CDWordArray& GetPageLastRows() const { return m_PageLastRows; }
    int GetPagesAcross() const { return m_PagesAcross; }
    int GetColumnsPerPage() const { return m_ColumnsPerPage; }
    int GetRowsPerPage() const { return m_RowsPerPage; }

    // ---- life, activation and monitoring ------------------------------------
    void OnInitialUpdate();
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
    void OnTimer(UINT id);
    // One monitor tick of the editor; a failure ends monitoring of all
    // views with its message.
    virtual void RunMonitor();
    void MonitorOff();
    void MonitorAllOff();
    void UpdataMemTable();
    // The document closes: monitoring, batch monitors and the timer end, the
    // window closes. The view may be gone when this returns.
    void OnDocumentClosed() override;
    // The document's title changed.
    void OnTitleChanged() override;
    // True for a key the view swallows before anything handles it: every
    // key while a selection is dragged; Shift+Ctrl+F4 and F6, and system
    // keys with Shift+Ctrl, while monitoring.
    bool IsKeyDropped(UINT key, bool systemKey) const;
    // The same for a key while the view is in the mode with the modifier
    // state (KEY_ bits), no selection being dragged.
    static bool IsKeyDropped(int viewMode, int keyState, UINT key);
    const CFont& GetViewFont() const { return m_Font; }
    // The display settings changed while the view is open: the font, the
    // cell sizes and the statements' tops follow at once, and the statement
    // at the top of the window stays there.
    void ApplyDisplaySettings();

    // ---- keyboard -------------------------------------------------------------------
    // A key pressed or released, and the character a key typed.
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    // A key-down handed over by the editor (WM_KEYDOWN: the key in wParam)
    // takes the way of one the user pressed. The requests other windows make
    // by message (WM_USER to WM_USER + 10) do what the editor's direct calls
    // do: a statement appended (+0); the cursor moved up, down, left, right
    // by wParam (+1 to +4); a message box of string wParam and type lParam,
    // whose answer is the result (+5); wParam statements inserted (+6) or
    // deleted (+7) at the cursor row; a monitor pane row for the operand
    // lParam points to (+9); every monitor pane row removed (+10). Other
    // messages answer 0.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) override;
    void OnChar(UINT ch, UINT repeat, UINT flags);
    // What the view itself does with a key in the modifier state after the
    // editor had it: scrolling, moving the cursor, the input mode, F4's
    // conversion.
    static KeyEffect OwnKeyEffect(UINT key, int keyState);

    // ---- mouse and scrolling ----------------------------------------------------
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnContextMenu(CPoint screen);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnVScroll(UINT code, UINT pos);
    void OnHScroll(UINT code, UINT pos);
    void OnSize(UINT type, int cx, int cy);

    // ---- commands -----------------------------------------------------------------
    // The view's own commands first (its table), then the editor's.
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;
    const CCommandMap& GetCommandMap() const { return m_commands; }
    // Edit commands: through the editor's cut buffer and the clipboard.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditUndo();
    void OnEditSelectAll();
    // Turns comment-entry mode 0 (device comments), 1 (notes) or 2
    // (statement comments) on or off; at most one is on.
    void ToggleCommentEntryMode(int mode);

    // Option flags read from the user's settings at construction.
    int m_SaveAfterConversion = 0;
    int m_ConvertAll = 0;
    int m_DownloadAfterConversion = 0;
    // The copy of the insert-mode frame colour taken at construction.
    COLORREF m_InsertCursorColor = 0xCC00FF;
    CPoint m_LastDragCell{-1, -1};
    int m_PreviousSelection[4] = {-1, -1, -1, -1};
    int m_TimerId = 0;
    int m_TimerBusy = 0;

protected:
    // Draws one statement at y (its comment block above it), columns
    // from .. to; the statement records where its row was drawn.
    virtual void DrawStatement(CDC* dc, CContactMemZone* statement, DWORD y, int fromColumn, int toColumn);
    // The height of the statement's comment block, 0 when none is shown.
    virtual int GetCommentHeight(CContactMemZone* statement);
    // Sets every statement's top from the row height and comment blocks.
    void RecalcTopPositions();

private:
    // Monitor ticks of any view under way: monitoring that ends inside one
    // ends because the controller went out of reach.
    static int s_MonitorTicks;
    // The line naming a value typed into the monitor pane that such an end
    // dropped, for the tick's message.
    static CString s_DroppedValue;

    struct CScrollBarState {
        int min = 0;
        int max = 0;
        int page = 0;
        int pos = 0;
    };

    // The application that holds the document (the host of its views),
    // and the application object the libraries share; null without one.
    IViewHost* Host() const;
    CKRMXApp* App() const;
    // The module whose string table the view's texts come from.
    const char* TextModule() const;
    CEditorObject* Coupler() const;
    CContactMemZoneArray* Shown() const;
    int Columns() const;
    int RowHeight() { return GetLineHeight(0); }
    int LineComment() const;
    int DispRemark() const;
    // Height of statement i with its comment block.
    int StatementHeight(int i);
    // Gives the statements without a top the one their place in the rows gives.
    void EnsureTopPositions();
    DWORD TopOf(int row);
    void UpdateBars();
    void ClampScrollPos(int bar);
    void ScrollStateChanged();
    void BuildFont();
    void RouteEditorCommand(UINT id);
    // The monitor pane's rows: one added for an operand (the pane enters it
    // with the editor object), or every row with its entry taken out.
    void AddMonitorRow(const CString& operand);
    void ClearMonitorRows();
    // Repaints the union of the selection and the previous selection.
    void RepaintSelectionChange();
    // The program, when changed, was converted as the user was asked to.
    bool ReadyToPrint();
    // Prints or previews; a job that could not be made is reported.
    void RunPrintJob(bool preview);
    void InvalidateCursor();
    void DefaultScroll(int bar, UINT code, UINT pos);
    // The top statement index found from the end of the rows, for a window
    // whose bottom is the end of the scrolled area.
    int TopFromEnd(int total, int height);
    // The first statement from `from` on at which the heights of the
    // statements so far pass the extent; the end when none does.
    int RowPast(int from, long long extent);

    void BuildCommandMap();
    void BuildKeyCommands();
    // The conversion key's work: every program or this one, then the save
    // the user asked for; false when the conversion was refused.
    bool ConvertPrograms();
    void PageUp();
    void PageDown();
    // Scrolls a page (SB_PAGEUP or SB_PAGEDOWN) to the target position.
    void ScrollPage(UINT code, int target);
    // The status bar shows the view mode again when the editor asked for it.
    void RefreshStatusBar();
    // Inverts an option flag and its bit in the user's settings.
    void ToggleOption(int& flag, const char* value, DWORD bit);
    void BuildEditCommands();
    // The frame shows the view, it edits and the program is not monitored.
    bool IsEditAvailable() const;

    CKRMXMainDoc* m_pDoc;
    ILadderViewWindow* m_pWindow = nullptr;
    CCommandMap m_commands;
    CFont m_Font;
    CString m_FontNameInUse;
    int m_FontSizeInUse = 0;
    int m_MonitorFrameNo = -1;
    int m_MonitorEntryFlag = 0;
    CScrollBarState m_Bars[2];
    // The bars as the window was last told them.
    CScrollBarState m_ShownBars[2];
    CSize m_PageStep;
    CSize m_LineStep;
    bool m_ScrollSizesSet = false;
    // Printing: 1/96-inch units.
    int m_RowsPerPage = 0;
    int m_PrintWidth = 0;
    int m_PrintHeight = 0;
    int m_PageRow = 0;
    int m_PageColumn = 0;
    int m_PagesAcross = 1;
    int m_ColumnsPerPage = 1;
    CDWordArray m_PageFirstRows;
    CDWordArray m_PageLastRows;
};
