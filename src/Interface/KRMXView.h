#pragma once
#include "CString.h"
#include "Interface/LadderTypes.h"
#include "Interface/MonitorWindows.h"

class CKRMXDoc;

// The ladder view. The main program's view implements the operations; the
// editor library calls them and reads and writes the data members in place.
class CKRMXView : public CScrollView {
public:
    // The monitor status pane is the view's: a frame window that docks it
    // gives it back (takes it out of its layout) before the view goes.
    ~CKRMXView() override { delete m_pMonitorStatus; }

    virtual CKRMXDoc* GetDocument() = 0;
    virtual void CloseBatchMonitor() = 0;
    virtual void DrawSelectRange(CDC* dc) = 0;
    // The view's own statements when own is non-zero, else the document's.
    virtual CContactMemZoneArray* GetContactMemZoneArray(int own) = 0;
    virtual int GetContactMemZoneSize() = 0;
    // Statement n, appending empty statements until it exists.
    virtual CContactMemZone* GetContactMemZone(int n) = 0;
    virtual CContact* GetContactForView(int column, int row) = 0;
    virtual void ResetViewSize() = 0;
    virtual int GetColumnWidth() = 0;
    virtual int GetLineHeight(int raw) = 0;
    virtual int GetTopStatement() = 0;
    virtual void SetVScrollToStatement(int n) = 0;
    virtual int GetStatementsHeight(int n) = 0;
    virtual void OnChangeWindowTop() = 0;
    virtual void ResetScrollSize(int cx, int cy) = 0;
    virtual void DrawCursor(CDC* dc) = 0;
    // 0 editing, 1 monitoring.
    virtual int GetViewMode() = 0;
    virtual void ShowMonEntry(int show) = 0;
    virtual void ShowOutInfo(int state) = 0;
    virtual int GetMonitorEntryFlag() = 0;
    virtual void SetMonitorEntryFlag(int flag) = 0;
    virtual int GetMonitorFrameNo() = 0;
    virtual void ResetMonitorFrameNo() = 0;
    // Shows the view's frame window on top of the others, keeping its place
    // and size.
    virtual void BringFrameToTop() { }
    // The state of the view's frame window: maximised, minimised.
    virtual BOOL IsFrameZoomed() { return FALSE; }
    virtual BOOL IsFrameIconic() { return FALSE; }
    // The view's frame window, the parent of the panes docked in it; null
    // while the view has none.
    virtual HWND GetParentFrame() { return nullptr; }
    // Shows or hides the monitor status pane in the view's frame window,
    // docking it there first.
    virtual void ShowMonitorStatusPane(BOOL show) { (void)show; }
    // Shows the view's frame window maximised and active.
    virtual void ShowFrameMaximized() { }
    // Whether the view's frame window is shown.
    virtual BOOL IsFrameVisible() { return TRUE; }
    // Converts as the view's conversion key does, after the editor recorded
    // the program for undo.
    virtual void ConvertProgram() { }
    // The document changed (CKRMXDoc::UpdateHint bits): the view brings what
    // it shows up to date and repaints.
    virtual void OnUpdate(CView* sender, int hint)
    {
        (void)sender;
        (void)hint;
    }

    // Requests of the editor library, called directly.
    // Moves the cursor: direction 0 left, 1 right, 2 up, 3 down; returns
    // the cursor (column, row).
    virtual CPoint MoveCursor(int direction, int count) = 0;
    // Appends one empty statement to the document.
    virtual void AppendStatement() = 0;
    // Inserts, or deletes, count statements at the cursor row.
    virtual void InsertStatements(int count) = 0;
    virtual void DeleteStatements(int count) = 0;
    // A message box of the main program's string table; its answer.
    virtual int ShowMessage(UINT stringId, UINT type) = 0;
    // A point of the view's client area in screen coordinates; FALSE when
    // the view has no window on the screen.
    virtual BOOL ClientToScreen(CPoint* point)
    {
        (void)point;
        return FALSE;
    }

    // 0 the document's statements, 1 the view's own (the search order).
    int GetLadderViewKind() const { return m_ViewKind; }
    void SetLadderViewKind(int kind) { m_ViewKind = kind; }
    CContactMemZoneArray* GetLadderViewZoneArray() const { return m_pViewZoneArray; }

    int m_CharHeight = 0;
    int m_CursorColumn = 1; // 0 is the label column left of the rail
    int m_CursorRow = 0;
    int m_KeyState = 0;
    int m_ViewMode = 0;
    int m_StatusRefresh = 1;
    CMonitorStatusPane* m_pMonitorStatus = nullptr;
    int m_MonitorPause = 0;
    int m_PrintLayout = 0;
    int m_MonitorRadix = 10;
    int m_CommentBytes = 16;
    int m_Reuse = 0;
    int m_SelectActive = 0;
    int m_SelectAll = 0;
    int m_SelectStartColumn = 1;
    int m_SelectStartRow = 0;
    int m_SelectEndColumn = 1;
    int m_SelectEndRow = 0;
    int m_DragAnchorColumn = 0;
    int m_DragAnchorRow = 0;
    int m_Dragging = 0;
    // The statement shown at the top of the window while inline comments
    // are shown: vertical scrolling then moves by whole statements.
    int m_FirstLine = 0;
    // Set by the editor's key handling: the next Up or Down only clears it.
    int m_SkipVerticalMove = 0;
    // State of the editor's upward and downward operand search; a click
    // clears both.
    int m_SearchHighlight[2] = {0, 0};
    COLORREF m_ModifiedBackColor = 0xC0C0C0;
    COLORREF m_ErrorBackColor = 0x00FFFE;
    COLORREF m_CommentBoxColor = 0xC0C0C0;
    int m_LineHeight = 45;
    int m_ViewKind = 0;
    CContactMemZoneArray* m_pViewZoneArray = nullptr;

    // Monitoring: the elements of the statements on screen whose operands
    // are read (they belong to the statements), the batch monitors and
    // whose turn the next tick is (0 the ladder, k batch monitor k - 1),
    // and the error step the step column was last drawn for.
    CArray<CContact*, CContact*> m_MonitorCells;
    CArray<tagBATCH_MONITOR_OM*, tagBATCH_MONITOR_OM*> m_BatchMonitors;
    int m_BatchTurn = 0;
    // Copies of the batch-monitor records made when the view closed them.
    CArray<tagBATCH_MONITOR_OM*, tagBATCH_MONITOR_OM*> m_ClosedBatchMonitors;
    int m_ErrorStepDrawn = 0;
};

// The ladder view behind a view pointer of the frame.
inline CKRMXView* AsKRMXView(CView* view) { return static_cast<CKRMXView*>(view); }
