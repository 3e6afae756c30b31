// The mouse and the scroll bars: the cursor placed by a click, a rectangle
// of cells selected by dragging or Shift-click, double-click entry, the
// context menu, the wheel, scrolling by whole statements while inline
// comments are shown, and resizing.
#include <algorithm>

#include "Common.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/View/ViewHost.h"
#include "LadderView.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "KRP_ViewMouse";
// Editor commands of the double-click: device comment, statement (inline)
// comment and note entry.
constexpr UINT kDeviceCommentCommand = 2035;
constexpr UINT kStatementCommentCommand = 2037;
constexpr UINT kNoteCommand = 2039;
// The key flags the editor's key handling is given for the Enter of a double-click.
constexpr UINT kEnterKeyFlags = 0x11C;

} // namespace

// Marks for repaint the smallest rectangle that covers both the selection before a change and the
// one after it, so callers must fill m_PreviousSelection before they overwrite the ends. With rows
// 2 to 5 selected before and 2 to 3 now, rows 2 to 5 are repainted and 4 and 5 lose their marking.
void CKRMXMainView::RepaintSelectionChange()
{
    // m_PreviousSelection is laid out as start column, start row, end column, end row: rows sit at
    // the odd indexes, columns at the even ones.
    const int rows[4] = {m_SelectStartRow, m_SelectEndRow, m_PreviousSelection[1], m_PreviousSelection[3]};
    const int columns[4] = {m_SelectStartColumn, m_SelectEndColumn, m_PreviousSelection[0], m_PreviousSelection[2]};
    int minRow = *std::min_element(rows, rows + 4);
    int maxRow = *std::max_element(rows, rows + 4);
    int minColumn = *std::min_element(columns, columns + 4);
    int maxColumn = *std::max_element(columns, columns + 4);
    minRow = std::max(0, minRow);
    minColumn = std::max(0, minColumn);
    const int columnWidth = GetColumnWidth();
    CRect rect(minColumn * columnWidth, static_cast<int>(TopOf(minRow)), (maxColumn + 1) * columnWidth,
               static_cast<int>(TopOf(maxRow)) + RowHeight());
    // TopOf and the column products count from the start of the ladder; the invalidated rectangle
    // must count from the window's corner.
    rect.OffsetRect(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
    InvalidateRect(rect, TRUE);
}

void CKRMXMainView::OnLButtonDown(UINT, CPoint point)
{
    IViewHost* host = Host();
    if (!m_pDoc)
        return;
    if (host)
        host->SelectProgramNode(CKRMXMainDoc::FileTitleOf(m_pDoc->GetPathName()));
    if (m_SearchHighlight[0] == 1) {
        m_SearchHighlight[0] = 0;
        m_SearchHighlight[1] = 0;
    }
    const int count = GetContactMemZoneSize();
    // The cell is looked up in ladder coordinates, hence the added scroll position. A click below
    // the last statement leaves the cursor and the selection as they are.
    CPoint cell = PointToCell(point.x + GetScrollPos(SB_HORZ), point.y + GetScrollPos(SB_VERT));
    if (cell.y >= count)
        return;
    // Called here for the cursor's old place and again after the move for its new one; without the
    // first call the old cursor could stay on screen.
    InvalidateCursor();
    if (m_SelectAll) {
        m_SelectAll = 0;
        m_SelectActive = 0;
        Invalidate(TRUE);
    }
    const bool editing = m_pDoc->m_Monitoring == 0 && GetViewMode() == 0;
    // Shift alone stretches the selection from the cursor to the clicked cell, and the cursor
    // itself does not move. A later Shift-click therefore measures from the same cell again.
    if ((m_KeyState & KEY_SHIFT) && !(m_KeyState & (KEY_CTRL | KEY_ALT)) && editing) {
        if (m_CursorColumn == 0)
            return;
        cell.x = std::clamp(cell.x, 1, Columns());
        cell.y = std::clamp(cell.y, 0, count - 1);
        if (cell != m_LastDragCell) {
            m_LastDragCell = cell;
            m_Dragging = 1;
            m_PreviousSelection[0] = m_SelectStartColumn;
            m_PreviousSelection[1] = m_SelectStartRow;
            m_PreviousSelection[2] = m_SelectEndColumn;
            m_PreviousSelection[3] = m_SelectEndRow;
            m_SelectStartColumn = m_CursorColumn;
            m_SelectStartRow = m_CursorRow;
            m_SelectEndColumn = cell.x;
            m_SelectEndRow = cell.y;
            m_SelectActive =
                CheckSelectRange(&m_SelectStartColumn, &m_SelectStartRow, &m_SelectEndColumn, &m_SelectEndRow) ? 1 : 0;
            RepaintSelectionChange();
        }
        return;
    }
    m_CursorColumn = cell.x;
    m_CursorRow = cell.y;
    InvalidateCursor();
    // The old selection has to be marked for repaint here, while its ends are still known: a new
    // drag overwrites them below.
    if (m_SelectActive && !m_SelectAll)
        RepaintSelectionChange();
    // Column 0 takes the cursor but never starts a selection.
    if (cell.x < 1) {
        m_SelectActive = 0;
        return;
    }
    if (!editing) {
        m_SelectActive = 0;
        return;
    }
    m_Dragging = 1;
    m_SelectActive = 0;
    // With the mouse captured, moves outside the window still reach OnMouseMove until OnLButtonUp
    // releases it.
    if (m_pWindow)
        m_pWindow->SetCapture(true);
    // Both ends start on the clicked cell and m_SelectActive stays 0, so a plain click selects
    // nothing; the first move into another cell does.
    m_SelectStartColumn = m_SelectEndColumn = cell.x;
    m_SelectStartRow = m_SelectEndRow = cell.y;
    m_PreviousSelection[0] = m_PreviousSelection[2] = cell.x;
    m_PreviousSelection[1] = m_PreviousSelection[3] = cell.y;
    m_LastDragCell = cell;
    // The anchor is kept apart from the start of the selection, because CheckSelectRange gets
    // pointers to all four ends and can change them.
    m_DragAnchorColumn = cell.x;
    m_DragAnchorRow = cell.y;
}

void CKRMXMainView::OnMouseMove(UINT, CPoint point)
{
    if (!m_Dragging || !m_pDoc)
        return;
    const int count = GetContactMemZoneSize();
    // With no statements the upper limit for the row would be -1, below the lower limit 0, which
    // std::clamp does not allow.
    if (count == 0)
        return;
    CPoint cell = PointToCell(point.x + GetScrollPos(SB_HORZ), point.y + GetScrollPos(SB_VERT));
    cell.x = std::clamp(cell.x, 1, Columns());
    cell.y = std::clamp(cell.y, 0, count - 1);
    // Mouse moves arrive far more often than the cell changes; those within one cell need no new
    // range check and no repaint.
    if (cell == m_LastDragCell)
        return;
    m_LastDragCell = cell;
    m_PreviousSelection[0] = m_SelectStartColumn;
    m_PreviousSelection[1] = m_SelectStartRow;
    m_PreviousSelection[2] = m_SelectEndColumn;
    m_PreviousSelection[3] = m_SelectEndRow;
    m_SelectEndColumn = cell.x;
    m_SelectEndRow = cell.y;
    // Each move measures afresh from the anchor, not from what the last CheckSelectRange left in
    // the start fields.
    m_SelectStartColumn = m_DragAnchorColumn;
    m_SelectStartRow = m_DragAnchorRow;
    m_SelectActive =
        CheckSelectRange(&m_SelectStartColumn, &m_SelectStartRow, &m_SelectEndColumn, &m_SelectEndRow) ? 1 : 0;
    RepaintSelectionChange();
}

void CKRMXMainView::OnLButtonUp(UINT, CPoint)
{
    if (m_pWindow)
        m_pWindow->SetCapture(false);
    // IsKeyDropped swallows ordinary keys while m_Dragging is set, so the flag must fall for the
    // keyboard to work again. The selection itself stays.
    m_Dragging = 0;
}

void CKRMXMainView::OnRButtonUp(UINT, CPoint) { m_Dragging = 0; }

void CKRMXMainView::OnContextMenu(CPoint screen)
{
    CTCoupler* coupler = Coupler();
    CMenu* menu = coupler ? coupler->GetPopupMenu(this) : nullptr;
    if (menu && m_pWindow)
        m_pWindow->TrackPopupMenu(menu, screen);
}

// Chooses what to open from where the click fell: an inline comment first, then the area right of
// the ladder, then the comment entry mode in force, and last the element at the cursor. The row is
// taken from m_CursorRow, not from the point.
void CKRMXMainView::OnLButtonDblClk(UINT flags, CPoint point)
{
    KR_TRACE(kTag);
    CTCoupler* coupler = Coupler();
    CKRMXApp* app = App();
    IViewHost* host = Host();
    if (!coupler || !m_pDoc || !app)
        return;
    // Without a host no entry mode counts as on, and the double-click acts as Enter.
    const auto entryMode = [host](int kind) { return host && host->IsCommentEntryMode(kind); };
    const CPoint scroll = GetDeviceScrollPosition();
    if (m_ViewMode != 0) {
        coupler->OnLButtonDblClk(this, flags, CPoint(point.x + scroll.x, point.y + scroll.y));
        return;
    }
    if (m_pDoc->m_Monitoring)
        return;
    const int columnWidth = GetColumnWidth();
    // The ladder's right edge in window coordinates. With columns 40 wide, Columns() at 12 and a
    // scroll of 100 it is 40 * 13 - 100 = 420; the tests below allow 2 pixels more.
    const int right = columnWidth * (Columns() + 1) - scroll.x;
    int first = m_CursorRow;
    int last = m_CursorRow;
    if (point.x <= right + 2) {
        coupler->DrawSearchOrder(this, 0);
        Invalidate(TRUE);
        RecalcTopPositions();
        coupler->AnalyzeLadderBlock(m_pDoc, first, last, 0);
    }
    CPlugIn* plugIn = m_pDoc->GetPlugIn();
    auto command = [&](UINT id, bool withFrame) {
        if (plugIn)
            plugIn->InvokeMenuCommand(static_cast<int>(id), m_pDoc, this, nullptr,
                                      withFrame ? &app->m_NodeData : nullptr);
    };
    // The index is checked against both limits before the lookup, as the cursor row may not name
    // an existing statement.
    CContactMemZone* statement = first >= 0 && first < GetContactMemZoneSize() ? Shown()->GetAt(first) : nullptr;
    // An inline comment occupies the space above its statement's top position: with the top at
    // 100, a click at ladder height 95 hits the comment and one at 100 does not.
    const bool commentHit = app->m_LineComment == 1 && statement && statement->IsInlineCommentExist() &&
        point.y + scroll.y < static_cast<long long>(statement->GetTopPosition()) && columnWidth < point.x &&
        point.x < right - columnWidth;
    if (commentHit) {
        command(kStatementCommentCommand, false);
    } else if (point.x > right + 2) {
        // Notes open only within four column widths of the edge, not for the last statement, and
        // only while m_DispRemark is 1. Any other click out here does nothing.
        if (point.x < right + 4 * columnWidth && m_CursorRow != GetContactMemZoneSize() - 1 && app->m_DispRemark == 1)
            command(kNoteCommand, false);
    } else if (entryMode(0)) {
        command(kDeviceCommentCommand, true);
    } else if (entryMode(1)) {
        command(kNoteCommand, true);
    } else if (entryMode(2)) {
        command(kStatementCommentCommand, true);
    } else {
        // As Enter at the cursor: the editor opens the entry of that element.
        coupler->OnKeyDown(this, VK_RETURN, 1, kEnterKeyFlags);
    }
}

// Only the sign of delta counts, so one wheel event is one line step. SB_ENDSCROLL is sent by hand
// because with inline comments shown the line step changes only m_FirstLine, and the end code
// moves the bar and repaints.
BOOL CKRMXMainView::OnMouseWheel(UINT, short delta, CPoint)
{
    OnChangeWindowTop();
    if (delta > 0) {
        OnVScroll(SB_LINEUP, 0);
        OnVScroll(SB_ENDSCROLL, 0);
    } else if (delta < 0) {
        OnVScroll(SB_LINEDOWN, 0);
        OnVScroll(SB_ENDSCROLL, 0);
    }
    return TRUE;
}

// Finds the top statement of the last page by taking heights off the end until more than a window
// is used up. Five statements of 100 in a window of 250: 400, 300, then 200 is below 250 at index
// 2, so the result is 3. If the last statement alone is taller than the window the result is the
// statement count, which callers must limit.
int CKRMXMainView::TopFromEnd(int total, int height)
{
    const int n = GetContactMemZoneSize();
    int value = total;
    for (int i = n - 1; i >= 1; --i) {
        value -= StatementHeight(i);
        if (value < total - height)
            return i + 1;
    }
    return 1;
}

// Returns the statement in which the running height first exceeds extent. With heights of 100 from
// index 0, an extent of 250 gives 2, and so does 200, since the test is strict. If the heights run
// out it returns the count, one past the last valid index.
int CKRMXMainView::RowPast(int from, long long extent)
{
    const int n = GetContactMemZoneSize();
    long long sum = 0;
    for (int i = from; i < n; ++i) {
        sum += StatementHeight(i);
        if (sum > extent)
            return i;
    }
    return n;
}

void CKRMXMainView::DefaultScroll(int bar, UINT code, UINT pos)
{
    const int line = bar == SB_VERT ? m_LineStep.cy : m_LineStep.cx;
    const int page = bar == SB_VERT ? m_PageStep.cy : m_PageStep.cx;
    const int current = GetScrollPos(bar);
    int target = current;
    switch (code) {
    case SB_TOP: target = m_Bars[bar].min; break;
    case SB_BOTTOM: target = GetScrollLimit(bar); break;
    case SB_LINEUP: target = current - line; break;
    case SB_LINEDOWN: target = current + line; break;
    case SB_PAGEUP: target = current - page; break;
    case SB_PAGEDOWN: target = current + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: target = static_cast<int>(pos); break;
    // SB_ENDSCROLL ends up here and moves nothing: the earlier codes have already scrolled.
    default: return;
    }
    OnScrollBy(bar == SB_VERT ? CSize(0, target - current) : CSize(target - current, 0), TRUE);
}

void CKRMXMainView::OnVScroll(UINT code, UINT pos)
{
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK || code == SB_TOP || code == SB_BOTTOM ||
        code == SB_ENDSCROLL)
        OnChangeWindowTop();
    // Without inline comments the view scrolls by pixels and m_FirstLine is left alone.
    if (LineComment() != 1) {
        // Dragging the thumb scrolls only once it is let go.
        if (code == SB_THUMBTRACK)
            return;
        if (code == SB_THUMBPOSITION) {
            SetScrollPos(SB_VERT, static_cast<int>(pos), TRUE);
            m_MonitorPause = 0;
            Invalidate(TRUE);
            return;
        }
        DefaultScroll(SB_VERT, code, pos);
        return;
    }

    // Inline comments shown: whole statements, through the top statement index.
    const int n = GetContactMemZoneSize();
    // Two measures of the place are in use: position in pixels and m_FirstLine as an index. The
    // line and page codes change just the index; SB_ENDSCROLL then brings the bar into line.
    const int position = GetScrollPos(SB_VERT);
    CRect client;
    GetClientRect(&client);
    const int height = client.Height();
    const int total = m_TotalSize.cy;
    switch (code) {
    case SB_LINEUP:
        if (m_FirstLine > 0)
            --m_FirstLine;
        return;
    case SB_LINEDOWN: {
        long long sum = position;
        for (int i = m_FirstLine; i < n; ++i) {
            sum += StatementHeight(i);
            // Steps down only while a statement before the last one still reaches below the
            // window's bottom edge.
            if (sum > position + height) {
                if (i < n - 1 && m_FirstLine < n - 1)
                    ++m_FirstLine;
                break;
            }
        }
        return;
    }
    case SB_PAGEUP:
        if (position - height <= 0) {
            m_FirstLine = 0;
        } else {
            int value = position;
            int top = 0;
            // Goes back about one window. With heights of 100, position 500, m_FirstLine 5 and a
            // window of 250, value falls to 400, 300 and 200; 200 is below 250, so statement 3
            // becomes the top.
            for (int i = m_FirstLine; i >= 1; --i) {
                value -= StatementHeight(i);
                if (value < position - height) {
                    top = i;
                    break;
                }
            }
            m_FirstLine = top;
        }
        return;
    case SB_PAGEDOWN:
        // When less than two windows remain, the last page is shown; otherwise the statement cut
        // off at the bottom becomes the new top, so none is skipped.
        if (position + 2 * height > total) {
            m_FirstLine = TopFromEnd(total, height);
        } else {
            m_FirstLine = RowPast(m_FirstLine, height);
        }
        // Both helpers can return n, which is no valid statement; the inner max keeps the index at
        // 0 for an empty program.
        m_FirstLine = std::min(m_FirstLine, std::max(0, n - 1));
        return;
    case SB_THUMBPOSITION: {
        const int track = static_cast<int>(pos);
        SetScrollPos(SB_VERT, track, TRUE);
        if (track + height >= total) {
            m_FirstLine = TopFromEnd(total, height);
        } else {
            // A thumb let go at 250 over statements of 100 gives index 2, and SB_ENDSCROLL then
            // settles the bar at 200, that statement's top.
            m_FirstLine = RowPast(0, track);
        }
        m_FirstLine = std::min(m_FirstLine, std::max(0, n - 1));
        return;
    }
    case SB_THUMBTRACK: return;
    case SB_TOP:
        // The index must follow the jump, or the next SB_ENDSCROLL would put the bar back at the
        // old statement.
        m_FirstLine = 0;
        DefaultScroll(SB_VERT, code, pos);
        return;
    case SB_BOTTOM:
        m_FirstLine = std::max(0, n - 1);
        DefaultScroll(SB_VERT, code, pos);
        return;
    case SB_ENDSCROLL: {
        int top = 0;
        for (int i = 0; i < m_FirstLine && i < n; ++i)
            top += StatementHeight(i);
        SetScrollPos(SB_VERT, top, TRUE);
        // OnTimer runs the monitor only while m_MonitorPause is 0, so the end of a scroll lets
        // monitoring go on.
        m_MonitorPause = 0;
        Invalidate(TRUE);
        return;
    }
    default: return;
    }
}

void CKRMXMainView::OnHScroll(UINT code, UINT pos) { DefaultScroll(SB_HORZ, code, pos); }

void CKRMXMainView::OnSize(UINT, int cx, int cy)
{
    m_ClientRect = CRect(0, 0, std::max(0, cx), std::max(0, cy));
    // Until the scroll sizes are set the scroll position is taken as zero.
    const CPoint scroll = m_ScrollSizesSet ? GetDeviceScrollPosition() : CPoint(0, 0);
    ResetScrollSize(cx + scroll.x, cy + scroll.y);
    // The bars show and hide with their ranges and so resize the window
    // again: the ladder's own size at once, not only at the next paint,
    // keeps them from flickering on and off.
    ResetViewSize();
    // A new size can bring other statements into view, so the monitored devices are set again.
    if (m_ViewMode != 0) {
        if (CTCoupler* coupler = Coupler())
            coupler->SetMonitorDevices(this);
    }
}
