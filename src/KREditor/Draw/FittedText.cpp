// Texts that fit their cells: the font shrinks point by point until the text
// is no wider than its room, and device comments go under the cells in short
// lines cut only between GBK characters.
#include <algorithm>
#include <cstring>

#include "DrawInternal.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "Registry.h"

namespace {

constexpr int kCommentLineBytes = 8;

// Points of cell height of the font selected in the canvas. A font made for
// a cell height, as the view's font and the fitted ones are, counts the
// height it was made for: its measured line is a little lower, and a
// 6-point font would count as 5.
int SelectedPointSize(CDC* dc)
{
    LOGFONT lf{};
    CFont* selected = dc->GetCurrentFont();
    if (selected && selected->GetLogFont(&lf) && lf.lfHeight > 0)
        return MulDiv(lf.lfHeight, 72, dc->GetDeviceCaps(LOGPIXELSY));
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    return MulDiv(tm.tmHeight, 72, dc->GetDeviceCaps(LOGPIXELSY));
}

// A font of the given point size in the face the user chose for the ladder.
void MakeFont(CTCoupler* coupler, CDC* dc, CFont& font, int size)
{
    // Read for every font made, so a changed setting shows at the next text.
    CString key = coupler->LoadStr(130) + coupler->LoadStr(131);
    CString face = ReadRegString(HKEY_CURRENT_USER, key, "FontName");
    font.CreateFont(MulDiv(size, dc->GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                    OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// The fitted size of the text, and the size of the selected font it starts from.
int FitText(CTCoupler* coupler, CDC* dc, const CString& text, int width, int& selected)
{
    selected = SelectedPointSize(dc);
    int size = selected;
    int textWidth = dc->GetTextExtent(text).cx;
    while (textWidth > width && size - 1 > 0) {
        --size;
        CFont font;
        MakeFont(coupler, dc, font, size);
        CFont* old = dc->SelectObject(&font);
        textWidth = dc->GetTextExtent(text).cx;
        if (old)
            dc->SelectObject(old);
        font.DeleteObject();
    }
    return size;
}

// Writes the text at the size, in the selected font when it has that size.
void TextOutAtSize(CTCoupler* coupler, CDC* dc, int x, int y, const CString& text, int size, int selected)
{
    if (size == selected) {
        dc->TextOut(x, y, text);
        return;
    }
    CFont font;
    MakeFont(coupler, dc, font, size);
    CFont* old = dc->SelectObject(&font);
    dc->TextOut(x, y, text);
    if (old)
        dc->SelectObject(old);
    font.DeleteObject();
}

// Writes the text at the size, the background as the mode says.
void WriteText(CTCoupler* coupler, CDC* dc, int x, int y, const CString& text, int width, int size, int selected,
               int bkMode)
{
    using namespace kr::draw;

    dc->SetBkMode(bkMode);
    if (bkMode == OPAQUE) {
        dc->SetBkColor(WindowColor());
        CSize extent = dc->GetTextExtent(text);
        dc->FillSolidRect(CRect(x, y, x + width, y + extent.cy), WindowColor());
        x = std::max(x, x + width - extent.cx);
    }
    TextOutAtSize(coupler, dc, x, y, text, size, selected);
}

} // namespace

int CTCoupler::GetAdjustedFont(CDC* dc, CString text, int width)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    int selected = 0;
    return FitText(this, dc, text, width, selected);
}

void CTCoupler::DrawTextByAdjustedFont(CDC* dc, int x, int y, CString text, int width, int size, int bkMode)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    int selected = 0;
    if (size <= 0)
        size = FitText(this, dc, text, width, selected);
    else
        selected = SelectedPointSize(dc);
    WriteText(this, dc, x, y, text, width, size, selected, bkMode);
}

namespace {

// Whether letters of the text reach below the baseline: device names,
// numbers and times stand on it; a typed name or a Chinese text may not.
bool Descends(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || (c != 0 && std::strchr("gjpqyQJ,;_()[]{}|@$", c) != nullptr))
            return true;
    }
    return false;
}

// The text's width and the font's metrics at a size.
struct CMeasured {
    int width = 0;
    TEXTMETRIC tm{};
};

CMeasured MeasureAt(CTCoupler* coupler, CDC* dc, const CString& text, int size, int selected)
{
    CMeasured m;
    if (size == selected) {
        dc->GetTextMetrics(&m.tm);
        m.width = dc->GetTextExtent(text).cx;
        return m;
    }
    CFont font;
    MakeFont(coupler, dc, font, size);
    CFont* old = dc->SelectObject(&font);
    dc->GetTextMetrics(&m.tm);
    m.width = dc->GetTextExtent(text).cx;
    if (old)
        dc->SelectObject(old);
    font.DeleteObject();
    return m;
}

// The size a text is written at, the size of the selected font, and the
// text measured at the first.
struct CFitted {
    int size = 0;
    int selected = 0;
    CMeasured m;
};

// Fits the text to the width, then shrinks it further until the rows its
// letters take, with its line's top where place puts it, lie between top
// and bottom (both inclusive). The letters start below the font's internal
// leading and end at the baseline, or at the descent for a text that
// reaches below it.
template <class Place>
CFitted FitInRows(CTCoupler* coupler, CDC* dc, const CString& text, int width, int top, int bottom, Place place)
{
    CFitted fit;
    fit.size = FitText(coupler, dc, text, width, fit.selected);
    const bool descends = Descends(text);
    fit.m = MeasureAt(coupler, dc, text, fit.size, fit.selected);
    auto fits = [&](const CMeasured& at) {
        const int y = place(at).y;
        const int inkBottom = y + static_cast<int>(descends ? at.tm.tmHeight : at.tm.tmAscent) - 1;
        return y + static_cast<int>(at.tm.tmInternalLeading) >= top && inkBottom <= bottom;
    };
    while (fit.size > 1 && !text.IsEmpty() && !fits(fit.m))
        fit.m = MeasureAt(coupler, dc, text, --fit.size, fit.selected);
    return fit;
}

template <class Place>
void DrawFittedInRows(CTCoupler* coupler, CDC* dc, const CString& text, int width, int top, int bottom, int bkMode,
                      Place place)
{
    const CFitted fit = FitInRows(coupler, dc, text, width, top, bottom, place);
    const CPoint at = place(fit.m);
    WriteText(coupler, dc, at.x, at.y, text, width, fit.size, fit.selected, bkMode);
}

} // namespace

void kr::draw::DrawFittedTextWithin(CTCoupler* coupler, CDC* dc, int x, int y, const CString& text, int width,
                                    int height, int bkMode, bool centred)
{
    DrawFittedInRows(coupler, dc, text, width, y, y + height - 1, bkMode,
                     [&](const CMeasured& m) { return CPoint(centred ? x + width / 2 - m.width / 2 : x, y); });
}

void kr::draw::DrawFittedTextAcross(CTCoupler* coupler, CDC* dc, int x, int middle, const CString& text, int width,
                                    int top, int bottom, int bkMode)
{
    DrawFittedInRows(coupler, dc, text, width, top, bottom, bkMode,
                     [&](const CMeasured& m) { return CPoint(x, middle - static_cast<int>(m.tm.tmHeight) / 2); });
}

namespace {

// What stands for the characters a value loses at its left end: three dots
// on the baseline. The ellipsis character of a Chinese face stands at mid
// height and at small sizes reads as a minus sign.
constexpr const char* kValueCutMark = "...";

// The value's right end as far as it fits the width behind the cut mark,
// whole characters only; the mark alone where not even one fits.
CString CutValueToWidth(CTCoupler* coupler, CDC* dc, const CString& text, int width, int size, int selected)
{
    const int length = text.GetLength();
    int from = 0;
    while (from < length) {
        from += kr::draw::LeadByteAt(text, from) ? 2 : 1;
        const CString shown = kValueCutMark + text.Mid(from);
        if (MeasureAt(coupler, dc, shown, size, selected).width <= width)
            return shown;
    }
    return kValueCutMark;
}

} // namespace

void kr::draw::DrawValueUnder(CTCoupler* coupler, CDC* dc, int x, const CString& text, int width, int symbolBottom,
                              int cellBottom)
{
    // The band the value's letters take: from a row clear of the symbol's
    // shadow to the cell's last row.
    const int top = symbolBottom + 2;
    const int bottom = cellBottom - 1;
    const bool descends = Descends(text);
    auto inkRows = [&](const CMeasured& m) {
        return static_cast<int>((descends ? m.tm.tmHeight : m.tm.tmAscent) - m.tm.tmInternalLeading);
    };

    // Shrunk to its width and its band, but never below the smallest size
    // the ladder is read at (nor above the view's own font).
    int selected = 0;
    const int fitted = FitText(coupler, dc, text, width, selected);
    const int readable = std::min(selected, CKRMXApp::kMinFontSize);
    int size = std::max(fitted, readable);
    CMeasured m = MeasureAt(coupler, dc, text, size, selected);
    while (size > readable && inkRows(m) > bottom - top + 1)
        m = MeasureAt(coupler, dc, text, --size, selected);

    // Still too wide at that size, it keeps its right end, where values
    // stand, behind a cut mark; still too high, it loses its top rows. Its
    // letters end on the band's last row either way.
    CString shown = text;
    int shownWidth = m.width;
    if (m.width > width) {
        shown = CutValueToWidth(coupler, dc, text, width, size, selected);
        shownWidth = MeasureAt(coupler, dc, shown, size, selected).width;
    }
    const int y = bottom + 1 - static_cast<int>(descends ? m.tm.tmHeight : m.tm.tmAscent);
    const bool clipped = shownWidth > width || inkRows(m) > bottom - top + 1;

    // The window colour behind the letters, in the cell and clear of the
    // shadow; the letters on it, right-aligned.
    dc->FillSolidRect(
        CRect(x, std::max(y, symbolBottom + 1), x + width, std::min(y + static_cast<int>(m.tm.tmHeight), cellBottom)),
        WindowColor());
    const int saved = clipped ? dc->SaveDC() : 0;
    if (clipped)
        dc->IntersectClipRect(x, top, x + width, cellBottom);
    dc->SetBkMode(TRANSPARENT);
    TextOutAtSize(coupler, dc, std::max(x, x + width - shownWidth), y, shown, size, selected);
    if (clipped)
        dc->RestoreDC(saved);
}

kr::draw::CFittedFont::CFittedFont(CTCoupler* coupler, CDC* dc, const CString& text, int width) : m_dc(dc)
{
    if (!coupler || !dc)
        return;
    int selected = 0;
    const int size = FitText(coupler, dc, text, width, selected);
    if (size == selected)
        return;
    MakeFont(coupler, dc, m_font, size);
    m_old = dc->SelectObject(&m_font);
    m_selected = true;
}

kr::draw::CFittedFont::~CFittedFont()
{
    if (!m_selected)
        return;
    if (m_old)
        m_dc->SelectObject(m_old);
    m_font.DeleteObject();
}

int CTCoupler::IsLeadByte(CString text, int index)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    return LeadByteAt(text, index) ? 1 : 0;
}

void CTCoupler::DrawComment(CDC* dc, CView* view, CRect rect, CString key)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!dc || !view)
        return;
    const CString comment = GetComment(key, 1);
    if (comment.IsEmpty())
        return;
    const int shownBytes = AsKRMXView(view)->m_CommentBytes;
    const int length = comment.GetLength();

    // Lines of 8 bytes, 7 where the eighth byte would start a double-byte
    // character; only as many as the view's comment length shows.
    CStringArray lines;
    int at = 0;
    auto cut = [&] {
        int take = IsLeadByte(comment, at + kCommentLineBytes - 1) ? kCommentLineBytes - 1 : kCommentLineBytes;
        take = std::min(take, length - at);
        lines.Add(comment.Mid(at, take));
        at += take;
    };
    int n = 1;
    for (; length > kCommentLineBytes * n - 1 && kCommentLineBytes * n <= shownBytes && at < length; ++n)
        cut();
    if (at < length && kCommentLineBytes * n <= shownBytes)
        cut();

    const int W = rect.Width();
    const int H = rect.Height();
    int common = 9999;
    for (const CString& line : lines)
        common = std::min(common, GetAdjustedFont(dc, line, W));
    COLORREF oldColor = dc->SetTextColor(Display().CommentColor);
    for (int i = 0; i < lines.GetSize(); ++i)
        DrawTextByAdjustedFont(dc, rect.left + 1, rect.top + H * (i + 4) / 4, lines[i], W, common, TRANSPARENT);
    dc->SetTextColor(oldColor);
}

void CTCoupler::DrawComment(CDC* dc, CView* view, CRect rect, CContact* element)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!element || element->GetOperand().IsEmpty())
        return;
    // The lookup brings the operand to its canonical text itself.
    DrawComment(dc, view, rect, element->GetOperand());
}
