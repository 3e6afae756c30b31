// The view's statements, cells and pixels: statement access, row heights,
// cell rectangles and hit tests, the scrolled size and the scroll bars,
// cursor moves and the widening of a cell range over instruction boxes.
#include "LadderView.h"
#include "KRP/Document/DocumentResource.h"

#include <algorithm>

#include "Common.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/ViewHost.h"
#include "Logger.h"
#include "Registry.h"
#include "Resources.h"
#include "UiThread.h"

namespace {

constexpr const char* kTag = "KRP_View";
// Marks a statement whose top has not been computed yet; TopOf and EnsureTopPositions test for it.
constexpr DWORD kUnsetTop = 0xFFFFFFFFu;

// Cursor moves that scrolled the window up, and down, in all views; every
// fourth one has the statement tops recomputed.
int g_UpScrolls = 0;
int g_DownScrolls = 0;

int Bit(DWORD value, DWORD mask) { return (value & mask) != 0 ? 1 : 0; }

} // namespace

CKRMXMainView::CKRMXMainView(CKRMXMainDoc* doc) : m_pDoc(doc)
{
    KR_TRACE(kTag);
    m_pViewZoneArray = new CContactMemZoneArray;
    CKRMXApp* app = App();
    {
        // The guard covers only this block, the one place in the constructor that loads resource
        // strings.
        kr::CResourceModuleGuard guard(TextModule());
        const CString key = LoadResString(IDS_REGISTRY_KEY) + LoadResString(kOptionsSubKey);
        const DWORD conversion = ReadRegDword(HKEY_CURRENT_USER, key, "Conversion");
        const DWORD all = ReadRegDword(HKEY_CURRENT_USER, key, "AllLdrOptParameter");
        // Each option is one bit of a registry value, and two of them share AllLdrOptParameter: 12
        // sets both m_ConvertAll and m_DownloadAfterConversion, 4 only the latter.
        m_SaveAfterConversion = Bit(conversion, 8);
        m_ConvertAll = Bit(all, 8);
        m_DownloadAfterConversion = Bit(all, 4);
    }
    if (app) {
        m_LineHeight = app->m_LineHeight;
        m_ModifiedBackColor = app->m_ModifiedBackColor;
        m_ErrorBackColor = app->m_ErrorBackColor;
        m_CommentBoxColor = app->m_CommentBoxColor;
        m_InsertCursorColor = app->m_InsertCursorColor;
    }
    BuildCommandMap();
    BuildKeyCommands();
    // Registered last, when the options, colours and command tables are already in place.
    if (m_pDoc)
        m_pDoc->AddView(this);
}

CKRMXMainView::~CKRMXMainView()
{
    KR_TRACE(kTag);
    // Closed before the loop below walks the list of closed records and frees them.
    CloseBatchMonitor();
    for (tagBATCH_MONITOR_OM* record : m_ClosedBatchMonitors)
        delete record;
    m_ClosedBatchMonitors.RemoveAll();
    // The timer is registered under this object's address, so it has to stop before the object
    // goes.
    if (m_TimerId != 0)
        kr::GetTimerService().KillTimer(this, kMonitorTimer);
    // The search order lists the document's statements; they stay its own.
    m_pViewZoneArray->RemoveAll();
    delete m_pViewZoneArray;
    m_pViewZoneArray = nullptr;
    // Host() is reached through m_pDoc, so the host is told before the view leaves the document.
    if (IViewHost* host = Host())
        host->OnViewDestroyed(this);
    if (m_pDoc)
        m_pDoc->RemoveView(this);
}

// The application that holds the documents hosts their views as well.
IViewHost* CKRMXMainView::Host() const { return m_pDoc ? dynamic_cast<IViewHost*>(m_pDoc->GetHost()) : nullptr; }

// Null without a document or without a host, so each caller needs a fallback.
CKRMXApp* CKRMXMainView::App() const
{
    IDocumentHost* host = m_pDoc ? m_pDoc->GetHost() : nullptr;
    return host ? &host->GetAppRecord() : nullptr;
}

const char* CKRMXMainView::TextModule() const
{
    IDocumentHost* host = m_pDoc ? m_pDoc->GetHost() : nullptr;
    return host && host->GetResourceHandle() ? host->GetResourceHandle() : "KRP";
}

CEditorObject* CKRMXMainView::Coupler() const { return m_pDoc ? AsEditorObject(m_pDoc->GetCoupler()) : nullptr; }

// At least 1, because MoveCursor divides by it.
int CKRMXMainView::Columns() const { return m_pDoc ? std::max(1, m_pDoc->GetColumns()) : 1; }

int CKRMXMainView::LineComment() const
{
    CKRMXApp* app = App();
    return app ? app->m_LineComment : 0;
}

int CKRMXMainView::DispRemark() const
{
    CKRMXApp* app = App();
    return app ? app->m_DispRemark : 0;
}

// ---- statements ----------------------------------------------------------------

CKRMXDoc* CKRMXMainView::GetDocument() { return m_pDoc; }

// A nonzero argument gives the view's own list and 0 the document's, whatever m_ViewKind says;
// Shown() is the one that follows m_ViewKind.
CContactMemZoneArray* CKRMXMainView::GetContactMemZoneArray(int own)
{
    if (own)
        return m_pViewZoneArray;
    return m_pDoc ? m_pDoc->GetContactMemZoneArray() : nullptr;
}

// The list that all row numbers in this file index. In a view whose m_ViewKind is not 0 it is the
// view's own list, so row numbers there need not match the document's. Null without a document
// when m_ViewKind is 0.
CContactMemZoneArray* CKRMXMainView::Shown() const
{
    if (m_ViewKind != 0)
        return m_pViewZoneArray;
    return m_pDoc ? m_pDoc->GetContactMemZoneArray() : nullptr;
}

int CKRMXMainView::GetContactMemZoneSize()
{
    CContactMemZoneArray* shown = Shown();
    return shown ? shown->GetSize() : 0;
}

CContactMemZone* CKRMXMainView::GetContactMemZone(int n)
{
    CContactMemZoneArray* shown = Shown();
    if (!shown || n < 0)
        return nullptr;
    // END is the program's last statement: asking beyond it gives END and
    // never appends rows after it. Only a program without any statement
    // gets its first one.
    if (shown->GetSize() == 0) {
        if (m_ViewKind != 0 || !m_pDoc)
            return nullptr;
        m_pDoc->GrowContactMemZone();
    }
    // With five statements, n = 9 gives the one at index 4. Code that must tell a row beyond the
    // end from the last one compares with GetContactMemZoneSize() first.
    return shown->GetAt(std::min(n, shown->GetSize() - 1));
}

// Columns count from 1 here, so column 1 is element 0 and column 0 has no contact. The row is
// checked strictly instead of going through GetContactMemZone, which would answer a row beyond the
// end with the last statement's cells.
CContact* CKRMXMainView::GetContactForView(int column, int row)
{
    if (row < 0 || row >= GetContactMemZoneSize() || column < 1)
        return nullptr;
    CContactMemZone* statement = Shown()->GetAt(row);
    return column <= statement->GetSize() ? statement->GetAt(column - 1) : nullptr;
}

// ---- heights and positions ----------------------------------------------------------

int CKRMXMainView::GetColumnWidth()
{
    CKRMXApp* app = App();
    // At least 1 pixel, because PointToCell divides by it.
    return std::max(1, app ? app->m_ColumnWidth : 65);
}

// With raw equal to 1 this is the bare line height; otherwise it includes the room for comments
// shown in the cells.
int CKRMXMainView::GetLineHeight(int raw)
{
    CKRMXApp* app = App();
    const int height = std::max(1, app ? app->m_LineHeight : 45);
    if (raw == 1)
        return height;
    // A line height of 45 becomes 45 + 22 = 67 when m_CommentBytes is 16, and 90 otherwise.
    if (app && app->m_DisplayComment == 1)
        return m_CommentBytes == 16 ? height + height / 2 : 2 * height;
    return height;
}

// Height of the band above a statement's cells that holds its inline comment; 0 when line comments
// are off or the statement has none.
int CKRMXMainView::GetCommentHeight(CContactMemZone* statement)
{
    if (!statement || LineComment() != 1 || !statement->IsInlineCommentExist())
        return 0;
    return statement->GetStatementHeight(this);
}

// An index outside the list counts as a row without a comment.
int CKRMXMainView::StatementHeight(int i)
{
    CContactMemZoneArray* shown = Shown();
    return RowHeight() + (shown && i >= 0 && i < shown->GetSize() ? GetCommentHeight(shown->GetAt(i)) : 0);
}

// Height of the first n statements with their comment bands, which is also the y where statement n
// begins. n is cut to the number of statements, and a negative n gives 0. For rows of 45 and a
// comment of 30 on the second one, n = 2 gives 45 + 30 + 45 = 120.
int CKRMXMainView::GetStatementsHeight(int n)
{
    const int count = std::min(n, GetContactMemZoneSize());
    const int row = RowHeight();
    // Without line comments every row is equally high, so the walk over the statements can be
    // skipped.
    if (LineComment() != 1)
        return std::max(0, count) * row;
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += row + GetCommentHeight(Shown()->GetAt(i));
    return total;
}

void CKRMXMainView::RecalcTopPositions()
{
    CContactMemZoneArray* shown = Shown();
    if (!shown)
        return;
    DWORD total = 0;
    for (CContactMemZone* statement : *shown) {
        // The comment is added before the top is stored, so a top position is where the cells
        // begin, below the comment. Rows of 45 with a comment of 30 on the second statement get
        // the tops 0, 75 and 120.
        total += static_cast<DWORD>(GetCommentHeight(statement));
        statement->SetTopPosition(total);
        total += static_cast<DWORD>(RowHeight());
    }
}

void CKRMXMainView::EnsureTopPositions()
{
    CContactMemZoneArray* shown = Shown();
    if (!shown)
        return;
    const int row = RowHeight();
    DWORD running = 0;
    for (CContactMemZone* statement : *shown) {
        // Only statements without a top get one, worked out as index times row height; tops
        // already stored stay as they are. Comment heights enter the tops only through
        // RecalcTopPositions.
        if (statement->GetTopPosition() == kUnsetTop)
            statement->SetTopPosition(running);
        running += static_cast<DWORD>(row);
    }
}

// A row beyond the end gives the last statement's top, because GetContactMemZone limits the index;
// a negative row gives 0.
DWORD CKRMXMainView::TopOf(int row)
{
    CContactMemZone* statement = GetContactMemZone(row);
    if (!statement)
        return 0;
    if (statement->GetTopPosition() == kUnsetTop)
        EnsureTopPositions();
    return statement->GetTopPosition();
}

// In coordinates of the whole scrolled content: callers subtract the scroll positions to get to
// the client area. Column 0 starts at x = 0, so with a width of 65 the first contact column starts
// at 65.
CPoint CKRMXMainView::GetCellOrigin(int column, int row)
{
    EnsureTopPositions();
    return CPoint(GetColumnWidth() * column, static_cast<int>(TopOf(row)));
}

CRect CKRMXMainView::GetCursorRect(int column, int row)
{
    const CPoint origin = GetCellOrigin(column, row);
    const int row_height = RowHeight();
    CRect rect(origin.x, origin.y, origin.x + GetColumnWidth(), origin.y + row_height);
    // An instruction box can span several rows, and the cursor then covers it downwards from the
    // given row. If the cells in the next two rows continue to the upper one and a row is 45 high,
    // the rectangle is 135 high. Column 0 holds no contacts and stays one row high.
    if (column > 0) {
        const int count = GetContactMemZoneSize();
        for (int k = 1; row + k < count; ++k) {
            CContact* below = GetContactForView(column, row + k);
            if (!below || !below->IsContinueToUpper())
                break;
            rect.bottom += row_height;
        }
    }
    return rect;
}

CPoint CKRMXMainView::PointToCell(int x, int y)
{
    const int count = GetContactMemZoneSize();
    int row = 0;
    if (y >= 0) {
        EnsureTopPositions();
        const DWORD height = static_cast<DWORD>(RowHeight());
        // A point below the last statement keeps this value, one past the last valid row, so
        // callers have to check the result before using it as an index.
        row = count;
        for (int i = 0; i < count; ++i) {
            // Only the lower edge is compared, so a point in the comment band above the cells
            // belongs to the statement under it. The edge itself still counts to the upper row:
            // with rows of 45 and no comments, y = 45 gives row 0 and y = 46 gives row 1.
            if (static_cast<DWORD>(y) <= Shown()->GetAt(i)->GetTopPosition() + height) {
                row = i;
                break;
            }
        }
    }
    int column = 0;
    // Points right of the last column count to that column; a negative x leaves column 0.
    if (x >= 0)
        column = std::min(x / GetColumnWidth(), Columns());
    return CPoint(column, row);
}

// The first statement that begins, comment included, at or below the scroll position; one cut off
// by the window's upper edge is passed over. With rows of 45 and no comments, position 50 gives
// index 2, whose top is 90. The statement count is returned when none qualifies.
int CKRMXMainView::GetTopStatement()
{
    const int y = GetScrollPos(SB_VERT);
    const int count = GetContactMemZoneSize();
    EnsureTopPositions();
    const bool comments = LineComment() == 1;
    for (int i = 0; i < count; ++i) {
        CContactMemZone* statement = Shown()->GetAt(i);
        // Signed and wide, because subtracting the comment height from a DWORD could wrap around,
        // and comparing with the int y would turn y unsigned.
        long long top = statement->GetTopPosition();
        if (comments)
            top -= GetCommentHeight(statement);
        if (y <= top)
            return i;
    }
    return count;
}

void CKRMXMainView::SetVScrollToStatement(int n)
{
    const int count = GetContactMemZoneSize();
    if (count == 0)
        return;
    const int bottom = static_cast<int>(TopOf(count - 1)) + RowHeight();
    // The range comes before the position, since SetScrollPos clamps to the range in force.
    SetScrollRange(SB_VERT, 0, bottom, FALSE);
    CRect client;
    GetClientRect(&client);
    int position = GetStatementsHeight(n);
    // Keeps the window filled at the end: with a bottom of 450 and a client height of 200, a
    // statement starting at 360 scrolls only to 250. Content shorter than the window makes this
    // negative, which the max below turns into 0.
    if (position > bottom - client.Height())
        position = bottom - client.Height();
    SetScrollPos(SB_VERT, std::max(0, position), FALSE);
}

void CKRMXMainView::ResetViewSize()
{
    const int charWidth = m_pWindow ? m_pWindow->GetDefaultCharWidth() : -1;
    // Without a window there is no character width to measure by, and the sizes stay as they were.
    if (charWidth < 0)
        return;
    const int columnWidth = GetColumnWidth();
    // One more than the contact columns, for column 0 at the left.
    int width = columnWidth * (Columns() + 1);
    width += DispRemark() == 1 ? 17 * charWidth + 10 : columnWidth;
    const int count = GetContactMemZoneSize();
    int height;
    if (LineComment() == 1) {
        CRect client;
        GetClientRect(&client);
        // The added space lets the last row scroll up to the window's top. With 500 of content, a
        // client height of 200 and rows of 45 the total is 655, and the largest scroll position
        // becomes 654 - 199 = 455, just one row before the content's end.
        height = GetStatementsHeight(count) + client.Height() - RowHeight();
    } else {
        height = RowHeight() * count;
    }
    ResetScrollSize(width, height);
}

void CKRMXMainView::ResetScrollSize(int cx, int cy)
{
    const CPoint before = GetDeviceScrollPosition();
    CRect client;
    GetClientRect(&client);
    SetScrollSizes(MM_TEXT, CSize(cx, cy), CSize(client.Width(), client.Height()),
                   CSize(GetColumnWidth(), RowHeight()));
    // New sizes can clamp the position and so shift the content; only then is a repaint needed
    // from here.
    if (GetDeviceScrollPosition() != before)
        Invalidate(TRUE);
}

// ---- the scroll bars -----------------------------------------------------------------

void CKRMXMainView::GetClientRect(CRect* rect) const
{
    if (rect)
        *rect = m_ClientRect;
}

int CKRMXMainView::GetScrollPos(int bar) const { return bar == SB_HORZ || bar == SB_VERT ? m_Bars[bar].pos : 0; }

int CKRMXMainView::GetScrollLimit(int bar) const
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    const CScrollBarState& b = m_Bars[bar];
    // The range's maximum is the last reachable pixel, not a count, hence page - 1: a maximum of
    // 654 and a page of 200 give 455. Content smaller than the page gives the minimum.
    return std::max(b.min, b.max - std::max(b.page - 1, 0));
}

void CKRMXMainView::GetScrollRange(int bar, int* min, int* max) const
{
    const bool known = bar == SB_HORZ || bar == SB_VERT;
    if (min)
        *min = known ? m_Bars[bar].min : 0;
    if (max)
        *max = known ? m_Bars[bar].max : 0;
}

int CKRMXMainView::GetScrollPage(int bar) const { return bar == SB_HORZ || bar == SB_VERT ? m_Bars[bar].page : 0; }

// The bar is used as an index unchecked, so callers pass only SB_HORZ or SB_VERT.
void CKRMXMainView::ClampScrollPos(int bar)
{
    CScrollBarState& b = m_Bars[bar];
    b.pos = std::clamp(b.pos, b.min, std::max(b.min, GetScrollLimit(bar)));
}

void CKRMXMainView::ScrollStateChanged()
{
    auto same = [](const CScrollBarState& a, const CScrollBarState& b) {
        return a.min == b.min && a.max == b.max && a.page == b.page && a.pos == b.pos;
    };
    // Each paint sets the sizes again; the window hears only of changes.
    if (same(m_Bars[0], m_ShownBars[0]) && same(m_Bars[1], m_ShownBars[1]))
        return;
    // Stored before the window is told, so that a call coming back from its handler with the same
    // state ends at the test above.
    m_ShownBars[0] = m_Bars[0];
    m_ShownBars[1] = m_Bars[1];
    if (m_pWindow)
        m_pWindow->OnScrollStateChanged();
}

// Returns the position from before the call. The new one is clamped, and nothing is repainted:
// callers that move the content call Invalidate themselves.
int CKRMXMainView::SetScrollPos(int bar, int pos, BOOL)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    const int old = m_Bars[bar].pos;
    m_Bars[bar].pos = pos;
    ClampScrollPos(bar);
    if (m_Bars[bar].pos != old)
        ScrollStateChanged();
    return old;
}

// Replaces the range but keeps the page size, then clamps the position into the new range. A
// maximum below the minimum is raised to it.
void CKRMXMainView::SetScrollRange(int bar, int min, int max, BOOL)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    m_Bars[bar].min = min;
    m_Bars[bar].max = std::max(min, max);
    ClampScrollPos(bar);
    ScrollStateChanged();
}

void CKRMXMainView::UpdateBars()
{
    const int total[2] = {m_TotalSize.cx, m_TotalSize.cy};
    const int client[2] = {m_ClientRect.Width(), m_ClientRect.Height()};
    for (int bar : {SB_HORZ, SB_VERT}) {
        m_Bars[bar].min = 0;
        // The last pixel of the content, as GetScrollLimit expects; empty content gives 0.
        m_Bars[bar].max = std::max(0, total[bar] - 1);
        m_Bars[bar].page = std::max(0, client[bar]);
        ClampScrollPos(bar);
    }
    ScrollStateChanged();
}

void CKRMXMainView::SetScrollSizes(int, CSize total, CSize page, CSize line)
{
    m_TotalSize = CSize(std::max(0, total.cx), std::max(0, total.cy));
    m_PageStep = page;
    // A step of 0 means a default: a page is a tenth of the total, and a line is a tenth of the
    // page, so the page has to be settled first. A total of 2000 gives 200 and 20.
    if (m_PageStep.cx == 0)
        m_PageStep.cx = m_TotalSize.cx / 10;
    if (m_PageStep.cy == 0)
        m_PageStep.cy = m_TotalSize.cy / 10;
    m_LineStep = line;
    if (m_LineStep.cx == 0)
        m_LineStep.cx = m_PageStep.cx / 10;
    if (m_LineStep.cy == 0)
        m_LineStep.cy = m_PageStep.cy / 10;
    m_ScrollSizesSet = true;
    UpdateBars();
}

void CKRMXMainView::ScrollToPosition(CPoint position)
{
    const CPoint before = GetDeviceScrollPosition();
    // Goes through OnScrollBy, so the target is clamped and paused monitoring resumes here too.
    OnScrollBy(CSize(position.x - before.x, position.y - before.y), TRUE);
}

BOOL CKRMXMainView::OnScrollBy(CSize by, BOOL doScroll)
{
    // Scrolling lets monitoring go on after Escape paused it.
    m_MonitorPause = 0;
    const CPoint before = GetDeviceScrollPosition();
    int x = before.x + by.cx;
    int y = before.y + by.cy;
    x = std::clamp(x, m_Bars[SB_HORZ].min, std::max(m_Bars[SB_HORZ].min, GetScrollLimit(SB_HORZ)));
    y = std::clamp(y, m_Bars[SB_VERT].min, std::max(m_Bars[SB_VERT].min, GetScrollLimit(SB_VERT)));
    // FALSE tells the caller that the content is already at the edge. With doScroll off the call
    // only answers whether a move is possible.
    if (x == before.x && y == before.y)
        return FALSE;
    if (doScroll) {
        m_Bars[SB_HORZ].pos = x;
        m_Bars[SB_VERT].pos = y;
        ScrollStateChanged();
        Invalidate(TRUE);
    }
    return TRUE;
}

// ---- repainting ------------------------------------------------------------------------

void CKRMXMainView::Invalidate(BOOL erase)
{
    if (m_pWindow)
        m_pWindow->InvalidateRect(nullptr, erase);
}

void CKRMXMainView::InvalidateRect(const CRect& rect, BOOL erase)
{
    if (m_pWindow)
        m_pWindow->InvalidateRect(&rect, erase);
}

void CKRMXMainView::InvalidateCursor()
{
    CRect rect = GetCursorRect(m_CursorColumn, m_CursorRow);
    // From content coordinates to the client area, which InvalidateRect works in.
    rect.OffsetRect(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
    InvalidateRect(rect, TRUE);
}

// ---- the cursor and the selection ----------------------------------------------------------

CPoint CKRMXMainView::MoveCursor(int direction, int count)
{
    // Direction 0 is left, 1 right, 2 up and 3 down. The move is first worked out in local
    // variables, then the cursor is set, and last the window scrolls if the target cell is not
    // fully visible. The result is the cursor's position afterwards, which is the old one when the
    // move is refused.
    const int columns = Columns();
    const int statements = GetContactMemZoneSize();
    const CPoint old(m_CursorColumn, m_CursorRow);
    int column = m_CursorColumn;
    int row = m_CursorRow;
    count = std::max(0, count);
    switch (direction) {
    case 0:
        if (column >= count) {
            column -= count;
        } else {
            // Running out of columns goes on at the right end of a row above. With 11 columns,
            // three steps left from column 2 give k = 1 and column 11 + 2 - 3 + 1 = 11 of the
            // previous row. With fewer than k rows above, the cursor stops at the very first cell.
            const int k = static_cast<int>(static_cast<unsigned>(count - column) / static_cast<unsigned>(columns)) + 1;
            if (row < k) {
                column = 0;
                row = 0;
            } else {
                row -= k;
                column = columns * k + column - count + 1;
            }
        }
        break;
    case 1:
        if (column + count <= columns) {
            column += count;
        } else {
            if (row + 1 >= statements)
                return old;
            // Going past the right end enters the next row at column 1, not 0: with 11 columns,
            // one step from column 11 gives 12 / 11 = 1 row down and 12 % 11 = column 1.
            row += (column + count) / columns;
            column = (column + count) % columns;
            // The move ends on the program's last statement at the latest.
            if (row >= statements) {
                row = statements - 1;
                column = columns;
            }
            const int height = GetStatementsHeight(statements);
            CRect client;
            GetClientRect(&client);
            // The range must cover the whole content before checkDown scrolls, because
            // SetScrollPos clamps to it.
            if (height > client.Height())
                SetScrollRange(SB_VERT, 0, height, FALSE);
        }
        break;
    case 2:
        if (row > 0)
            row = std::max(0, row - count);
        break;
    case 3:
        // Unlike moving up, which stops at row 0, a move down that would pass the last statement
        // is refused as a whole: with 10 statements, 3 down from row 7 leaves the cursor there.
        if (row + count >= statements)
            return old;
        row += count;
        break;
    default: return old;
    }
    // Never a row beyond the last statement: the cursor stays on END.
    row = std::clamp(row, 0, std::max(0, statements - 1));
    if (column == old.x && row == old.y)
        return old;

    // Both cursor rectangles are placed by the offsets from before any scrolling below. If one of
    // the checks does scroll, it repaints the whole window, so these two need no correction.
    const int sx = GetScrollPos(SB_HORZ);
    const int sy = GetScrollPos(SB_VERT);
    CRect oldRect = GetCursorRect(old.x, old.y);
    oldRect.OffsetRect(-sx, -sy);
    InvalidateRect(oldRect, TRUE);
    m_CursorColumn = column;
    m_CursorRow = row;
    const CRect target = GetCursorRect(column, row);
    CRect newRect = target;
    newRect.OffsetRect(-sx, -sy);
    InvalidateRect(newRect, FALSE);

    CRect client;
    GetClientRect(&client);
    auto checkUp = [&] {
        if (GetScrollPos(SB_VERT) <= target.top)
            return;
        // The target's top edge moves to the window's top, so the row comes fully into view from
        // above.
        SetScrollPos(SB_VERT, target.top, TRUE);
        if (LineComment() == 1) {
            if (m_FirstLine > 0)
                --m_FirstLine;
            OnVScroll(SB_ENDSCROLL, 0);
        } else {
            OnChangeWindowTop();
        }
        if (++g_UpScrolls >= 4) {
            g_UpScrolls = 0;
            RecalcTopPositions();
        }
        Invalidate(TRUE);
    };
    auto checkDown = [&] {
        if (GetScrollPos(SB_VERT) + client.bottom >= target.bottom)
            return;
        SetScrollPos(SB_VERT, target.bottom - client.bottom, TRUE);
        // The line before puts the target's bottom at the window's bottom, which may cut the
        // topmost row; this one moves on to the next statement's start. With rows of 45, no
        // comments, a client height of 200 and a target bottom of 270, position 70 becomes 90.
        SetScrollPos(SB_VERT, GetStatementsHeight(GetTopStatement()), TRUE);
        if (LineComment() == 1) {
            if (m_FirstLine < statements - 1)
                ++m_FirstLine;
            OnVScroll(SB_ENDSCROLL, 0);
        }
        OnChangeWindowTop();
        if (++g_DownScrolls >= 4) {
            g_DownScrolls = 0;
            RecalcTopPositions();
        }
        Invalidate(TRUE);
    };
    auto checkHorizontal = [&] {
        if (sx > target.left) {
            SetScrollPos(SB_HORZ, target.left, TRUE);
            Invalidate(TRUE);
        } else if (sx + client.right < target.right) {
            SetScrollPos(SB_HORZ, target.right - client.right, TRUE);
            Invalidate(TRUE);
        }
    };
    // Moves left and right can wrap into another row and need both checks; moves up and down keep
    // the column, so the vertical one is enough.
    switch (direction) {
    case 0:
        checkHorizontal();
        checkUp();
        break;
    case 1:
        checkHorizontal();
        checkDown();
        break;
    case 2: checkUp(); break;
    case 3: checkDown(); break;
    default: break;
    }
    return CPoint(m_CursorColumn, m_CursorRow);
}

int CKRMXMainView::CheckSelectRange(int* startColumn, int* startRow, int* endColumn, int* endRow)
{
    // A return of 0 leaves the four values untouched; 1 means that they hold the widened range.
    if (!startColumn || !startRow || !endColumn || !endRow)
        return 0;
    // The corners may come in either order. The work is done on a sorted range, and these flags
    // put the caller's direction back at the end, so the start stays on the side it came from.
    const bool columnsSwapped = *startColumn > *endColumn;
    const bool rowsSwapped = *startRow > *endRow;
    int a = std::min(*startColumn, *endColumn);
    int b = std::max(*startColumn, *endColumn);
    const int top = std::min(*startRow, *endRow);
    const int bottom = std::max(*startRow, *endRow);
    const int columns = Columns();
    auto continuesLeft = [this](int column, int row) {
        CContact* cell = GetContactForView(column, row);
        return cell && cell->IsContinueToLeft();
    };
    // Repeated until nothing changes, because widening for one row can cut into a box in a row
    // already looked at. Say a = 4: in the lower row cell 4 continues to the left, so a becomes 3;
    // on the next pass cell 3 of the upper row does too, and a becomes 2.
    for (int before = -1; before != a;) {
        before = a;
        for (int row = top; row <= bottom; ++row)
            for (int column = a; column > 0 && continuesLeft(column, row); --column)
                a = std::min(a, column - 1);
    }
    // A box may end in the last column: widening reaches it.
    for (int before = -1; b < columns && before != b;) {
        before = b;
        for (int row = top; row <= bottom; ++row) {
            int column = b;
            // The mark sits on the right-hand cell of a joined pair, so the look goes one column
            // ahead: if cells 6 and 7 continue to the left, b = 5 grows to 7.
            while (column < columns && continuesLeft(column + 1, row))
                ++column;
            b = std::max(b, column);
        }
    }
    // Tested after widening, so one cell of a box several columns wide still counts as a range;
    // only a lone cell does not.
    if (a == b && top == bottom)
        return 0;
    *startColumn = columnsSwapped ? b : a;
    *endColumn = columnsSwapped ? a : b;
    *startRow = rowsSwapped ? bottom : top;
    *endRow = rowsSwapped ? top : bottom;
    return 1;
}

void CKRMXMainView::ToggleInputMode()
{
    CKRMXApp* app = App();
    if (!app)
        return;
    // The mode lives in the application record and not in the view, so other views on the same
    // record read the new value too; only this view is repainted here.
    app->m_InsertMode = app->m_InsertMode == 0 ? 1 : 0;
    kr::CResourceModuleGuard guard(TextModule());
    app->SetStatusBarText(ID_INDICATOR_OVR,
                          LoadResString(app->m_InsertMode ? IDS_STATUS_INSERT : IDS_STATUS_OVERWRITE));
    Invalidate(TRUE);
}
