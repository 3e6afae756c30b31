/*
 * Turns each drawing call into one line of text appended to a shared list, so a test can compare a
 * whole drawing sequence as a string. The drawing overrides format their arguments with the small
 * helpers below and add the pen, brush or text state as it stands at the moment of the call, so
 * later changes to the state do not alter earlier lines. Text goes through the base class for
 * placement, and the overrides of the measuring methods give it sizes computed from the font
 * height alone.
 */
#include "RecordingDC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace krtest {

namespace {

std::string Hex(COLORREF c)
{
    // The mask drops the high byte, so the output always has six digits: RGB(255, 0, 0) gives
    // 0x0000FF.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}

std::string Rect(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
        std::to_string(r.bottom);
}

// Escapes quotes, backslashes and line breaks so that a text cannot split its record over two
// lines. Going byte by byte is fine in UTF-8, as the bytes of a multi-byte character are all 0x80
// or above and match no case.
std::string Quote(const CString& gbk)
{
    std::string out = "\"";
    for (char c : gbk.ToUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c; break;
        }
    }
    return out + "\"";
}

// A missing brush and a BS_NULL one read the same.
std::string BrushText(const kr::GdiData* brush)
{
    if (!brush || brush->style == BS_NULL)
        return "brush(null)";
    return "brush(" + Hex(brush->color) + ")";
}

std::string FormatFlags(UINT format)
{
    static const std::pair<UINT, const char*> names[] = {
        {DT_CENTER, "DT_CENTER"},
        {DT_RIGHT, "DT_RIGHT"},
        {DT_VCENTER, "DT_VCENTER"},
        {DT_BOTTOM, "DT_BOTTOM"},
        {DT_SINGLELINE, "DT_SINGLELINE"},
        {DT_NOCLIP, "DT_NOCLIP"},
        {DT_EXTERNALLEADING, "DT_EXTERNALLEADING"},
        {DT_CALCRECT, "DT_CALCRECT"},
        {DT_NOPREFIX, "DT_NOPREFIX"},
    };
    std::string out;
    // Bits without a name in the table stay in here and are printed as one hex number, so no flag
    // is lost: DT_CENTER with 0x10 gives "DT_CENTER|0x10".
    UINT left = format;
    for (const auto& [bit, name] : names) {
        if (format & bit) {
            out += out.empty() ? "" : "|";
            out += name;
            left &= ~bit;
        }
    }
    if (left != 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%X", left);
        out += (out.empty() ? "" : "|") + std::string(buf);
    }
    // DT_LEFT is zero and has no bit to test, so it stands for an empty format.
    return out.empty() ? "DT_LEFT" : out;
}

} // namespace

RecordingDC::RecordingDC(bool printing, int width, int height)
{
    m_bPrinting = printing ? TRUE : FALSE;
    // The paper size in millimetres follows from 96 dots per inch, 25.4 / 96 being 254 / 960 in
    // integers: 1024 by 768 dots give 270 by 203, rounded down.
    m_caps = {
        {LOGPIXELSX, 96},
        {LOGPIXELSY, 96},
        {HORZRES, width},
        {VERTRES, height},
        {HORZSIZE, width * 254 / 960},
        {VERTSIZE, height * 254 / 960},
        {PHYSICALWIDTH, width},
        {PHYSICALHEIGHT, height},
        {PHYSICALOFFSETX, 0},
        {PHYSICALOFFSETY, 0},
    };
}

std::string RecordingDC::Text() const
{
    std::string out;
    for (const std::string& line : m_calls)
        out += line + "\n";
    return out;
}

std::string RecordingDC::PenText() const
{
    const kr::GdiData& p = PenData();
    // Indexed by the pen style, so the order must follow the PS_ values from PS_SOLID (0) to
    // PS_INSIDEFRAME (6).
    static const char* styles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null", "insideframe"};
    if (p.style == PS_NULL)
        return "pen(null)";
    return std::string("pen(") + styles[p.style] + "," + std::to_string(p.width) + "," + Hex(p.color) + ")";
}

std::string RecordingDC::TextState() const
{
    const LOGFONT& f = FontData().font;
    std::string font = "font(" + Quote(CString(f.lfFaceName)) + "," + std::to_string(f.lfHeight) + "," +
        std::to_string(f.lfWeight) + (f.lfItalic ? ",italic" : "") + (f.lfUnderline ? ",underline" : "") + ")";
    std::string bk = GetBkMode() == OPAQUE ? "bk(opaque," + Hex(GetBkColor()) + ")" : "bk(transparent)";
    const std::optional<CRect>& clip = GetDeviceClip();
    return font + " text(" + Hex(GetTextColor()) + ") " + bk + (clip ? " clip(" + Rect(*clip) + ")" : "");
}

int RecordingDC::CellHeight() const
{
    // The sign of lfHeight is dropped, so -16 and 16 measure alike.
    int h = std::abs(static_cast<int>(FontData().font.lfHeight));
    return h == 0 ? 16 : h;
}

BOOL RecordingDC::LineTo(int x, int y)
{
    // Yields the start of the line, which the record needs besides the end given by the caller.
    CPoint from = AdvancePosition(x, y);
    m_calls.push_back("LineTo " + std::to_string(from.x) + "," + std::to_string(from.y) + " -> " + std::to_string(x) +
                      "," + std::to_string(y) + " " + PenText());
    return TRUE;
}

BOOL RecordingDC::Rectangle(int left, int top, int right, int bottom)
{
    m_calls.push_back("Rectangle " + Rect(CRect(left, top, right, bottom)) + " " + PenText() + " " +
                      BrushText(&BrushData()));
    return TRUE;
}

BOOL RecordingDC::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    m_calls.push_back("RoundRect " + Rect(CRect(left, top, right, bottom)) + " corner " + std::to_string(width) + "," +
                      std::to_string(height) + " " + PenText() + " " + BrushText(&BrushData()));
    return TRUE;
}

void RecordingDC::FillRect(const CRect* rect, CBrush* brush)
{
    m_calls.push_back("FillRect " + Rect(*rect) + " " + BrushText(brush ? brush->GetHandle().get() : nullptr));
}

void RecordingDC::FillSolidRect(const CRect* rect, COLORREF color)
{
    // The background colour stays changed after the call, as in GDI, so a later opaque text
    // records this colour.
    SetBkColor(color);
    m_calls.push_back("FillSolidRect " + Rect(*rect) + " " + Hex(color));
}

void RecordingDC::FrameRect(const CRect* rect, CBrush* brush)
{
    m_calls.push_back("FrameRect " + Rect(*rect) + " " + BrushText(brush ? brush->GetHandle().get() : nullptr));
}

BOOL RecordingDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    const char* name = rop == PATINVERT ? "PATINVERT"
        : rop == PATCOPY                ? "PATCOPY"
        : rop == DSTINVERT              ? "DSTINVERT"
                                        : "?";
    // Position and size are recorded as corners: 10,10 with size 5 by 5 reads 10,10,15,15.
    m_calls.push_back("PatBlt " + Rect(CRect(x, y, x + width, y + height)) + " " + name + " " +
                      BrushText(&BrushData()));
    return TRUE;
}

void RecordingDC::DrawFocusRect(const CRect* rect) { m_calls.push_back("DrawFocusRect " + Rect(*rect)); }

BOOL RecordingDC::DrawFrameControl(CRect* rect, UINT type, UINT state)
{
    static const char* arrows[] = {"DFCS_SCROLLUP", "DFCS_SCROLLDOWN", "DFCS_SCROLLLEFT", "DFCS_SCROLLRIGHT"};
    std::string what = type == DFC_SCROLL ? "DFC_SCROLL" : std::to_string(type);
    std::string how = state <= DFCS_SCROLLRIGHT ? arrows[state] : std::to_string(state);
    m_calls.push_back("DrawFrameControl " + Rect(*rect) + " " + what + " " + how);
    // Only the four plain scroll arrows count as drawn. A state with further flags is recorded as
    // a decimal number and returns FALSE.
    return type == DFC_SCROLL && state <= DFCS_SCROLLRIGHT;
}

BOOL RecordingDC::TextOut(int x, int y, const CString& text)
{
    CPoint at = PlaceText(x, y, text);
    std::string line = "TextOut " + std::to_string(x) + "," + std::to_string(y) + " " + Quote(text);
    // The position is added only where placement moved the text away from the point the caller
    // gave.
    if (at != CPoint(x, y))
        line += " at " + std::to_string(at.x) + "," + std::to_string(at.y);
    m_calls.push_back(line + " " + TextState());
    return TRUE;
}

int RecordingDC::DrawText(const CString& text, CRect* rect, UINT format)
{
    // The rectangle is written down before the base class runs, since DT_CALCRECT changes it in
    // place; the new one then follows the arrow.
    std::string line = "DrawText " + Rect(*rect) + " " + Quote(text) + " " + FormatFlags(format);
    // Positions left from an earlier call would otherwise show up in this record.
    m_placed.clear();
    int height = CDC::DrawText(text, rect, format);
    if (format & DT_CALCRECT) {
        m_calls.push_back(line + " -> " + Rect(*rect));
        return height;
    }
    std::string at;
    for (const CPoint& p : m_placed)
        at += (at.empty() ? " at " : ";") + std::to_string(p.x) + "," + std::to_string(p.y);
    m_calls.push_back(line + at + " " + TextState());
    return height;
}

// Receives the lines the base class lays out and keeps only their positions, which DrawText joins
// with semicolons into its one record.
void RecordingDC::DrawTextLine(int x, int y, const CString&, const CRect*) { m_placed.emplace_back(x, y); }

CSize RecordingDC::GetTextExtent(const CString& text) const
{
    int h = CellHeight();
    // The length counts GBK bytes: four bytes at height 16 measure 32 by 16. The lower bound keeps
    // a font of height 1 from having zero width.
    return CSize(text.GetLength() * std::max(1, h / 2), h);
}

BOOL RecordingDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    int h = CellHeight();
    // Comes first so that the fixed values below replace what it filled in.
    FillFontMetrics(tm);
    tm->tmHeight = h;
    tm->tmDescent = h / 5;
    // Taken as the remainder, so ascent and descent add up to the height despite rounding: 16
    // splits into 13 and 3.
    tm->tmAscent = h - h / 5;
    tm->tmAveCharWidth = std::max(1, h / 2);
    tm->tmMaxCharWidth = h;
    return TRUE;
}

int RecordingDC::GetDeviceCaps(int index) const
{
    auto it = m_caps.find(index);
    // An index that is not in the table answers 0.
    return it == m_caps.end() ? 0 : it->second;
}

} // namespace krtest
