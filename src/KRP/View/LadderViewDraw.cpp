// Painting the ladder on the screen and on paper: which statements and
// columns are drawn where, the rails, the cursor frame, the inverted
// selection, the pagination by ladder blocks and page columns and the page
// numbers.
#include <algorithm>

#include "Common.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/View/ViewHost.h"
#include "LadderView.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_ViewDraw";
// Printing lays the ladder out in 1/96 inch, the screen's unit.
constexpr int kPrintUnitsPerInch = 96;

} // namespace

void CKRMXMainView::DrawStatement(CDC* dc, CContactMemZone* statement, DWORD y, int fromColumn, int toColumn)
{
    statement->DrawContactMemZone2(dc, this, y, fromColumn, toColumn);
}

void CKRMXMainView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    if (!dc)
        return;
    if (dc->IsPrinting()) {
        // Page numbers run across the ladder first, then down. With two pages across, page 3 has
        // index 2 and becomes page row 1, page column 0. PageOut does the reverse sum, so the two
        // must change together. The max keeps the division valid while m_PagesAcross is still
        // zero.
        const UINT across = static_cast<UINT>(std::max(1, m_PagesAcross));
        const UINT page = info && info->m_nCurPage > 0 ? info->m_nCurPage - 1 : 0;
        m_PageRow = static_cast<int>(page / across);
        m_PageColumn = static_cast<int>(page % across);
        return;
    }
    // With the origin shifted by the scroll position, drawing code on the screen works in ladder
    // coordinates: whatever is drawn at y equal to the vertical scroll position lands on the
    // window's top edge.
    dc->SetViewportOrg(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
}

void CKRMXMainView::OnDraw(CDC* dc)
{
    if (!dc || !m_pDoc)
        return;
    CFont* oldFont = m_Font.GetSafeHandle() ? dc->SelectObject(&m_Font) : nullptr;
    m_CharHeight = dc->GetTextExtent("A").cy;
    dc->SetBkMode(TRANSPARENT);
    ResetViewSize();
    const bool paper = dc->IsPrinting() != FALSE;
    int oldMapMode;
    if (paper) {
        oldMapMode = dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(kPrintUnitsPerInch, kPrintUnitsPerInch);
        dc->SetViewportExt(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
        dc->SetViewportOrg(0, 0);
    } else {
        oldMapMode = dc->SetMapMode(MM_TEXT);
    }
    CRect client;
    GetClientRect(&client);
    const int sx = GetScrollPos(SB_HORZ);
    const int sy = GetScrollPos(SB_VERT);
    const CRect visible(sx, sy, sx + client.right, sy + client.bottom);

    // On paper the left rail belongs to the first page column only; the pages to its right
    // continue the ladder without it.
    if (!paper || m_PageColumn == 0)
        DrawRails(dc, 1, 0);

    const int count = GetContactMemZoneSize();
    const int columns = Columns();
    const int remark = DispRemark() == 1 ? 1 : 0;
    const DWORD rowHeight = static_cast<DWORD>(RowHeight());
    CContactMemZoneArray* shown = Shown();
    if (!paper) {
        int first = -1;
        DWORD y = 0;
        DWORD limit = static_cast<DWORD>(std::max(0L, static_cast<long>(visible.bottom)));
        if (LineComment() == 1) {
            // Only the statements that reach into the window are asked to draw.
            long long h = 0;
            for (int i = 0; i < count; ++i) {
                if (first < 0 && h >= visible.top) {
                    first = i;
                    y = static_cast<DWORD>(h);
                }
                h += GetCommentHeight(shown->GetAt(i)) + static_cast<long long>(rowHeight);
                if (first >= 0 && h > visible.bottom)
                    break;
            }
            // The walk stops at the first statement whose bottom passes the window's lower edge,
            // so h is that bottom, or the ladder's full height when the ladder ends sooner. The
            // drawing loop below stops there.
            limit = static_cast<DWORD>(h);
        } else {
            // Without statement comments each row has the same height, so the first row follows
            // from a division. Scrolled to 130 with rows of 48, first is 2 and y is 96, which lets
            // a row cut by the window's top edge be drawn too.
            first = static_cast<int>(static_cast<DWORD>(sy) / rowHeight);
            y = rowHeight * static_cast<DWORD>(first);
        }
        if (first >= 0) {
            for (int i = first; y < limit && i < count; ++i) {
                CContactMemZone* statement = shown->GetAt(i);
                DrawStatement(dc, statement, y, 0, columns + remark);
                // The next y comes from the position the statement reports after it was drawn, not
                // from a fixed step, because a statement with a comment takes more than one row
                // height.
                y = statement->GetTopPosition() + rowHeight;
            }
        }
        DrawRails(dc, 2, 0);
        DrawCursor(dc);
    } else {
        // Column 0 is the margin left of the rail and uses up one column width of the first page,
        // hence the -1 on the later ones. With 6 columns to a page and 11 ladder columns without
        // remarks, the first page gets 0 to 5 and the second 5 to 11.
        const int fromColumn = m_PageColumn == 0 ? 0 : m_PageColumn * m_ColumnsPerPage - 1;
        const int toColumn = std::min((m_PageColumn + 1) * m_ColumnsPerPage - 1, columns + remark);
        if (m_PageRow >= 0 && m_PageRow < m_PageFirstRows.GetSize()) {
            const int first = static_cast<int>(m_PageFirstRows[m_PageRow]);
            const int last = std::min(static_cast<int>(m_PageLastRows[m_PageRow]), count - 1);
            DWORD y = 0;
            for (int i = first; i <= last; ++i) {
                CContactMemZone* statement = shown->GetAt(i);
                DrawStatement(dc, statement, y, fromColumn, toColumn);
                y = statement->GetTopPosition() + rowHeight;
            }
        }
        // Only the page column that reaches the ladder's end gets the right rail. On a later page
        // its place is counted from that page's own left edge: in the case of 5 to 11 above, n is
        // 6. The remark column is taken off because it lies to the right of the rail.
        if (toColumn == columns + remark) {
            if (fromColumn == 0)
                DrawRails(dc, 2, 0);
            else
                DrawRails(dc, 3, toColumn - remark - fromColumn);
        }
        PageOut(dc, 0);
    }
    dc->SetMapMode(oldMapMode);
    if (oldFont)
        dc->SelectObject(oldFont);
    // The selection inverts pixels that are already there, so it has to come after everything
    // else.
    DrawSelectRange(dc);
}

// Mode 1 draws the left rail and mode 2 the right one, at their places in the whole ladder. Mode 3
// is meant for paper: one rail, n column widths from the page's left edge, for a right rail that
// falls on a later page column.
void CKRMXMainView::DrawRails(CDC* dc, int mode, int n)
{
    if (!dc || !m_pDoc)
        return;
    const int columnWidth = GetColumnWidth();
    // The margin takes the first column width, so 11 columns of 50 put the rails at 50 and 600.
    const int right = columnWidth * (Columns() + 1);
    int top;
    int bottom;
    if (dc->IsPrinting()) {
        top = 0;
        bottom = RowHeight() * m_RowsPerPage;
        if (mode == 3) {
            dc->MoveTo(columnWidth * n, top);
            dc->LineTo(columnWidth * n, bottom);
            return;
        }
    } else {
        CRect client;
        GetClientRect(&client);
        // The viewport is shifted by the scroll position, so the visible part of a rail starts at
        // that position and not at 0.
        top = GetScrollPos(SB_VERT);
        bottom = top + client.bottom;
    }
    if (mode != 2) {
        dc->MoveTo(columnWidth, top);
        dc->LineTo(columnWidth, bottom);
    }
    if (mode != 1) {
        dc->MoveTo(right, top);
        dc->LineTo(right, bottom);
    }
}

void CKRMXMainView::DrawCursor(CDC* dc)
{
    CKRMXApp* app = App();
    if (!dc || !app)
        return;
    const CRect rect = GetCursorRect(m_CursorColumn, m_CursorRow);
    CBrush frame(app->m_MonitorOnColor);
    dc->FrameRect(rect, &frame);
    if (app->m_InsertMode == 1) {
        CBrush inner(m_InsertCursorColor);
        CRect shrunk = rect;
        shrunk.DeflateRect(1, 1);
        dc->FrameRect(shrunk, &inner);
    }
}

// Inverts the rectangle that spans the start and the end cell of the selection. Nothing is drawn
// when either cell can't be found, for example when a row no longer exists.
void CKRMXMainView::DrawSelectRange(CDC* dc)
{
    CKRMXApp* app = App();
    if (!dc || !app || m_SelectActive == 0)
        return;
    const int rowHeight = RowHeight();
    const int columnWidth = GetColumnWidth();
    CRect a;
    // Column 0 is the margin and its rectangle is derived from the cell in column 1, widened to
    // the left edge. A selection that starts or ends there therefore takes in the margin.
    if (m_SelectStartColumn != 0) {
        CContact* cell = GetContactForView(m_SelectStartColumn, m_SelectStartRow);
        if (!cell)
            return;
        a = cell->GetMyRect();
    } else {
        CContact* cell = GetContactForView(1, m_SelectStartRow);
        if (!cell)
            return;
        a = cell->GetMyRect();
        a.left = 0;
    }
    // Both rectangles are cut to one row height, whatever height the cell reports, so the
    // selection ends with its last row.
    a.bottom = a.top + rowHeight;
    CRect b;
    if (m_SelectEndColumn != 0) {
        if (!GetContactForView(m_SelectEndColumn, m_SelectEndRow))
            return;
        b.top = static_cast<int>(TopOf(m_SelectEndRow));
        b.left = columnWidth * m_SelectEndColumn;
        b.right = columnWidth * (m_SelectEndColumn + 1);
    } else {
        CContact* cell = GetContactForView(1, m_SelectEndRow);
        if (!cell)
            return;
        b = cell->GetMyRect();
        b.left = 0;
    }
    b.bottom = b.top + rowHeight;
    CRect u;
    // The union makes the drag direction irrelevant: from column 4, row 5 back to column 2, row 3
    // gives the same rectangle as the other way round.
    u.UnionRect(a, b);
    // PATINVERT combines the brush with the pixels by exclusive or. Inverting the brush colour
    // first makes white come out as m_SelectColor: 0x800000 gives the brush 0x7FFFFF, and white
    // becomes 0x800000. A second pass over the same pixels would undo the first.
    CBrush brush(app->m_SelectColor ^ 0xFFFFFF);
    CBrush* old = dc->SelectObject(&brush);
    dc->PatBlt(u.left, u.top, u.Width(), u.Height(), PATINVERT);
    if (old)
        dc->SelectObject(old);
}

// ---- printing ---------------------------------------------------------------------------

void CKRMXMainView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    KR_TRACE(kTag);
    // The box drawing lays its cells out for paper while this is set.
    m_PrintLayout = 1;
    // Fills the page tables and the page counts that OnPrepareDC and OnDraw read for each page, so
    // it has to run before the first page is prepared.
    CalcPagesForPrinting(dc, info);
}

void CKRMXMainView::OnEndPrinting(CDC*, CPrintInfo*)
{
    KR_TRACE(kTag);
    m_PrintLayout = 0;
}

// Fills pages from the top, block by block. A block that doesn't fit moves whole to the next page;
// only one that already starts its page is split between rows. Returns the number of sheets, page
// rows times pages across, or 0 without a device or document.
int CKRMXMainView::CalcPagesForPrinting(CDC* dc, CPrintInfo* info)
{
    KR_TRACE(kTag);
    if (!dc || !m_pDoc)
        return 0;
    const int dpiX = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
    const int dpiY = std::max(1, dc->GetDeviceCaps(LOGPIXELSY));
    // The printable width is the paper less the unprintable edge on both sides, in 1/96 inch: 4960
    // pixels with an offset of 100 at 600 dpi give 4760 * 96 / 600, cut to 761.
    m_PrintWidth =
        (dc->GetDeviceCaps(PHYSICALWIDTH) - 2 * dc->GetDeviceCaps(PHYSICALOFFSETX)) * kPrintUnitsPerInch / dpiX;
    m_PrintHeight =
        (dc->GetDeviceCaps(PHYSICALHEIGHT) - 2 * dc->GetDeviceCaps(PHYSICALOFFSETY)) * kPrintUnitsPerInch / dpiY;
    const int rowHeight = RowHeight();
    // A page holds at least one row, however small the paper.
    m_RowsPerPage = std::max(1, (m_PrintHeight - rowHeight) / rowHeight);
    // The two tables run in parallel, one entry for each page row. They are emptied first because
    // this can run again for another print job.
    m_PageFirstRows.RemoveAll();
    m_PageLastRows.RemoveAll();

    CEditorObject* coupler = Coupler();
    const int count = GetContactMemZoneSize();
    // The rows of the ladder block around a row; the row alone when there
    // is no block to find.
    auto block = [&](int row, int& s, int& e) {
        s = e = row;
        if (coupler && m_ViewKind == 0)
            coupler->AnalyzeLadderBlock(m_pDoc, s, e, 0);
        // Whatever the analysis returns, the range is forced to contain the row and to stay inside
        // the ladder. The loop below relies on it: continuing at e + 1 then moves forward each
        // time.
        if (s > row || s < 0)
            s = row;
        if (e < row || e >= count)
            e = row;
    };
    // One row height at the foot of the page is kept out of the ladder's share.
    const int limit = m_PrintHeight - rowHeight;
    int pages = 1;
    int height = 0;
    int s = 0;
    int e = 0;
    // With an empty ladder this leaves last at -1, so the loop doesn't run and one page without
    // statements remains.
    block(count - 1, s, e);
    const int last = e;
    block(0, s, e);
    m_PageFirstRows.Add(static_cast<DWORD>(s));
    int pageFirstBlock = s;
    int pageFirstRow = s;
    for (int row = s; row <= last;) {
        block(row, s, e);
        // The block counts from the current row even if the analysis puts its start higher, so
        // rows already placed aren't placed twice.
        s = row;
        bool restarted = false;
        for (int r = s; r <= e; ++r) {
            height += rowHeight;
            if (r == s)
                height += GetCommentHeight(Shown()->GetAt(s));
            // The first row of a page stays on it even when it does not fit,
            // so every page takes at least one row.
            if (height <= limit || r == pageFirstRow)
                continue;
            // This block already starts the page, so moving it would gain nothing and it is cut
            // before row r. With a limit of 200 and rows of 48, a block of six rows without a
            // comment puts rows 0 to 3 (192) on one page and goes on with row 4.
            if (s == pageFirstBlock) {
                m_PageLastRows.Add(static_cast<DWORD>(r - 1));
                m_PageFirstRows.Add(static_cast<DWORD>(r));
                pageFirstRow = r;
                height = rowHeight + (r == s ? GetCommentHeight(Shown()->GetAt(s)) : 0);
                ++pages;
            } else {
                // The block shares the page with earlier ones, so the page ends before it. Height
                // goes back to 0 and row stays unchanged, which makes the outer loop measure the
                // block again from its first row.
                m_PageLastRows.Add(static_cast<DWORD>(s - 1));
                m_PageFirstRows.Add(static_cast<DWORD>(s));
                pageFirstBlock = s;
                pageFirstRow = s;
                height = 0;
                ++pages;
                restarted = true;
                break;
            }
        }
        if (!restarted)
            row = e + 1;
    }
    // Each new page closed the one before it; the last page is closed here, so both tables end up
    // equally long.
    m_PageLastRows.Add(static_cast<DWORD>(last));

    // The margin counts as one column and the remark column, when shown, as another.
    const int extra = DispRemark() == 1 ? 2 : 1;
    const int columns = Columns();
    // A column wider than the paper still prints, one to a page.
    m_ColumnsPerPage = std::max(1, m_PrintWidth / GetColumnWidth());
    // Rounds up: 12 columns at 6 to a page need two pages, 13 need three.
    m_PagesAcross = (columns + extra) / m_ColumnsPerPage + ((columns + extra) % m_ColumnsPerPage != 0 ? 1 : 0);
    if (columns + extra < m_ColumnsPerPage)
        m_ColumnsPerPage = columns + extra;
    if (info) {
        info->SetMinPage(1);
        info->SetMaxPage(static_cast<UINT>(pages * m_PagesAcross));
    }
    return pages * m_PagesAcross;
}

void CKRMXMainView::PageOut(CDC* dc, int)
{
    if (!dc)
        return;
    CString text;
    text.Format("- %d -", m_PageRow * m_PagesAcross + m_PageColumn + 1);
    const CSize extent = dc->GetTextExtent(text);
    dc->TextOut((m_PrintWidth - extent.cx) / 2, m_PrintHeight - 2 * extent.cy, text);
}

// Also checks m_pWindow for RunPrintJob, which uses it without a test of its own, so this has to
// be called first.
bool CKRMXMainView::ReadyToPrint()
{
    if (!m_pWindow)
        return false;
    // A changed program is printed as converted, or not at all.
    CEditorObject* coupler = Coupler();
    return !(m_pDoc && m_pDoc->IsModified() &&
             !(coupler && coupler->QueryConversion(m_pDoc, CEditorObject::ConversionFor::Print) != 0));
}

void CKRMXMainView::RunPrintJob(bool preview)
{
    // A machine without a printer still prints, to a PDF file; what can
    // fail is the output itself.
    if (m_pWindow->RunPrintJob(preview))
        return;
    kr::CResourceModuleGuard guard(TextModule());
    AfxMessageBox(kNoPrinterMessage, MB_ICONSTOP);
}

void CKRMXMainView::OnFilePrint()
{
    KR_TRACE(kTag);
    if (ReadyToPrint())
        RunPrintJob(false);
}

void CKRMXMainView::OnFilePrintPreview()
{
    KR_TRACE(kTag);
    if (m_ViewMode == 1)
        return;
    // The preview is painted by OnDraw, which would otherwise invert the selected cells in it.
    m_SelectActive = 0;
    if (ReadyToPrint())
        RunPrintJob(true);
}
