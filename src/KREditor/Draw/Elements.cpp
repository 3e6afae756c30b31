// One ladder cell: the connections on its left edge, then the contact, coil,
// line or continuation mark in it, with its operand, the set value of a
// timer or counter, the monitored state and the device comment underneath.
// Sizes come from the cell rectangle in whole pixels; every division
// truncates toward zero.
#include "DrawInternal.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"

namespace {

// The info must come from a successful parse; DrawCoil tests its parsed flag before calling this
// or IsCounter.
bool IsTimer(const tagOPERAND_INFO& info) { return info.Device == "T" || info.Device == "ST"; }

bool IsCounter(const tagOPERAND_INFO& info) { return info.Device == "C" || info.Device == "LC"; }

// A time in the unit of the timer's resolution: whole milliseconds, or one
// decimal of any other unit. Double precision keeps counts above 2^24 exact.
CString TimeText(double value, const CString& unit)
{
    // 150.0 with "ms" gives "150ms", the cast dropping any fraction, while 1.23 with "s" is
    // rounded to "1.2s".
    CString text;
    if (unit == "ms")
        text.Format("%ld%s", static_cast<long>(value), unit.GetString());
    else
        text.Format("%0.1f%s", value, unit.GetString());
    return text;
}

// Whether a contact shows as energised for its monitored values.
bool ContactOn(int symbol, DWORD value, DWORD previous)
{
    // Both edges need exact values: 0 then 1 is rising, 1 then 0 is falling. A steady 1 is
    // neither, so both negated edge contacts show as on. Symbols without a case, such as
    // SymbolInv, show as off.
    const bool rising = value == 1 && previous == 0;
    const bool falling = value == 0 && previous == 1;
    switch (symbol) {
    case SymbolContact: return value == 1;
    case SymbolContactNot: return value == 0;
    case SymbolRising: return rising;
    case SymbolRisingNot: return !rising;
    case SymbolFalling: return falling;
    case SymbolFallingNot: return !falling;
    default: return false;
    }
}

} // namespace

// Draws the connections first, then hands the cell to one drawing method chosen by its symbol. The
// null test here also covers DrawBranch, DrawContact and DrawCoil, which use their pointers
// unchecked.
void CTCoupler::DrawElement(CDC* dc, CView* view, CRect rect, int& column, CContact* element)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!dc || !view || !element)
        return;
    const CDisplaySettings display = Display();
    const int H = rect.Height();
    int commentHeight = 0;
    int upperExtension = 0;
    // With comments shown, rows of the ladder stand further apart, and the vertical connections
    // have to bridge the gap. A cell 40 high gives a comment height of 20 when m_CommentBytes is
    // 16, else 40; one upper text line at a character height of 12 gives an extension of 14.
    // Without comments both stay 0.
    if (display.DisplayComment) {
        commentHeight = AsKRMXView(view)->m_CommentBytes == 16 ? H / 2 : H;
        upperExtension = AsKRMXView(view)->m_CharHeight * display.UpperTextLines + 2;
    }
    DrawBranch(dc, rect, element, commentHeight, upperExtension);

    const int symbol = element->GetLadderSymbol();
    // A symbol that matches no case leaves the cell with its connections alone. The closing and
    // last parts of a wide box are passed on in print layout only: on screen the SymbolOutBoxInner
    // cell draws the box across five cells by itself.
    if (IsContactSymbol(symbol))
        DrawContact(dc, view, rect, element);
    else if (IsCoilSymbol(symbol))
        DrawCoil(dc, view, rect, element);
    else if (symbol == SymbolOneCell || IsBoxSymbol(symbol) || IsCompareSymbol(symbol) || symbol == SymbolOutBox ||
             symbol == SymbolOutBoxInner)
        DrawDataInstruction(dc, view, rect, column, element);
    else if (symbol == SymbolLine)
        DrawHorizontalLine(dc, rect, element);
    else if (symbol == SymbolContinue || symbol == SymbolContinueFirst)
        DrawContinuationLine(dc, rect, element);
    else if ((symbol == SymbolOutBoxClosing || symbol == SymbolOutBoxLast) && AsKRMXView(view)->m_PrintLayout == 1)
        DrawDataInstruction(dc, view, rect, column, element);
}

void CTCoupler::DrawBranch(CDC* dc, CRect rect, CContact* element, int commentHeight, int upperExtension)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    // The other drawing methods work out the row middle with this same truncating division. It has
    // to stay the same in each, or the connections and the leads of neighbouring cells would no
    // longer meet.
    const int cy = (rect.top + rect.bottom) / 2;
    const UINT branch = element->GetBranch();
    if (branch & kLineUp)
        Line(dc, rect.left, rect.top - upperExtension, rect.left, cy);
    // LineTo leaves out its end point, hence the extra 1. For a cell from 100 to 140 with a
    // comment height of 40, the line starts at row 120 and its last pixel is on row 180.
    if (branch & kLineDown)
        Line(dc, rect.left, cy, rect.left, rect.bottom + 1 + commentHeight);
}

void CTCoupler::DrawHorizontalLine(CDC* dc, CRect rect, CContact*)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    const int cy = (rect.top + rect.bottom) / 2;
    Line(dc, rect.left, cy, rect.right, cy);
}

void CTCoupler::DrawVerticalLine(CDC*, CRect, CContact*)
{
    using namespace kr::draw;
    KR_TRACE_DETAIL(kDrawTag);
}

// Draws either end of a continued row, with the operand as its label. SymbolContinue has its arrow
// tip in the cell's centre and the label to the right; SymbolContinueFirst starts at the centre,
// points at the right edge and has the label on the left.
void CTCoupler::DrawContinuationLine(CDC* dc, CRect rect, CContact* element)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    const int L = rect.left, R = rect.right;
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const int ax = rect.Width() / 8, ay = rect.Height() / 8;
    const CString text = element->GetOperand();
    const int h = TextHeight(dc);
    if (element->GetLadderSymbol() == SymbolContinue) {
        // The row goes on in a later row: an arrow into the cell's centre.
        dc->MoveTo(L, cy);
        // Shaft and upper barb are one path through the tip, the lower barb a second line. In a
        // cell 80 by 40 at the origin the tip is at (40, 20) and the barbs run back towards (30,
        // 15) and (30, 25).
        dc->LineTo(cx, cy);
        dc->LineTo(cx - ax, cy - ay);
        Line(dc, cx, cy, cx - ax, cy + ay);
        dc->TextOut(cx + 3, cy - h / 2, text);
    } else {
        dc->MoveTo(cx, cy);
        dc->LineTo(R, cy);
        dc->LineTo(R - ax, cy - ay);
        Line(dc, R, cy, R - ax, cy + ay);
        dc->TextOut(L + 3, cy - h / 2, text);
    }
}

void CTCoupler::DrawContact(CDC* dc, CView* view, CRect rect, CContact* element)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    const int L = rect.left, T = rect.top, R = rect.right;
    const int W = rect.Width(), H = rect.Height();
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const int dx = W / 10, dy = H / 5;
    const int symbol = element->GetLadderSymbol();
    const CDisplaySettings display = Display();

    // The state is filled in before the symbol is drawn, so that the slash and the edge arrows
    // stay visible on it. An off contact is filled too, with the window colour, which covers a
    // highlight already on the canvas. In a cell 80 by 40 the fill takes columns 33 to 47, one
    // clear column away from the bars at 31 and 49.
    if (AsKRMXView(view)->GetViewMode() != 0) {
        const bool on = ContactOn(symbol, element->GetMonitorValue(), element->GetMonitorOldValue());
        CBrush fill(on ? display.MonitorOnColor : WindowColor());
        dc->FillRect(CRect(cx - dx + 1, cy - dy, cx + dx, cy + dy + 1), &fill);
        fill.DeleteObject();
    }
    // This relies on the order of the symbol values: contacts up to SymbolFallingNot get two bars
    // with a gap between them, later ones an unbroken line through the cell.
    if (symbol <= SymbolFallingNot) {
        Line(dc, L, cy, cx - dx - 1, cy);
        Line(dc, cx - dx - 1, cy - dy, cx - dx - 1, cy + dy + 1);
        Line(dc, cx + dx + 1, cy - dy, cx + dx + 1, cy + dy + 1);
        Line(dc, cx + dx + 1, cy, R, cy);
    } else {
        Line(dc, L, cy, R, cy);
    }
    // The slash of a negated contact reaches twice as far sideways as the bars' half distance, so
    // it crosses both of them; SymbolInv has it across its plain line.
    if (symbol == SymbolContactNot || symbol == SymbolRisingNot || symbol == SymbolFallingNot || symbol == SymbolInv)
        Line(dc, cx + 2 * dx, cy - dy, cx - 2 * dx, cy + dy + 1);
    // An arrow pointing up: a stem with a row of three pixels just below its tip and a row of five
    // below that. The falling symbols mirror it, with the head at the lower end.
    if (symbol == SymbolRising || symbol == SymbolRisingNot || symbol == SymbolMep) {
        Line(dc, cx, cy - dy + 1, cx, cy + dy);
        Line(dc, cx - 1, cy - dy + 2, cx + 2, cy - dy + 2);
        Line(dc, cx - 2, cy - dy + 3, cx + 3, cy - dy + 3);
    }
    if (symbol == SymbolFalling || symbol == SymbolFallingNot || symbol == SymbolMef) {
        Line(dc, cx, cy - dy + 1, cx, cy + dy);
        Line(dc, cx - 1, cy + dy - 2, cx + 2, cy + dy - 2);
        Line(dc, cx - 2, cy + dy - 3, cx + 3, cy + dy - 3);
    }

    // Above the symbol, never over it: a large font shrinks for it.
    DrawFittedTextWithin(this, dc, L, T, ElementText(element), W, cy - dy - T - 1, TRANSPARENT, true);
    if (display.DisplayComment)
        DrawComment(dc, view, rect, element);
}

// Paints from back to front: shadow, body, the fill of an energised coil, then the texts. The
// operand must come after the fill, which would otherwise cover it.
void CTCoupler::DrawCoil(CDC* dc, CView* view, CRect rect, CContact* element)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int W = rect.Width(), H = rect.Height();
    const int cy = (rect.top + rect.bottom) / 2;
    const int dx = W / 10, e = H / 8;
    const LadderSymbol symbol = element->GetLadderSymbol();
    const CDisplaySettings display = Display();
    const CRect body(L + dx, cy - 2 * e, R - dx, cy + 2 * e);

    Line(dc, L, cy, L + dx, cy);
    {
        // The same shape, one pixel right and down, in the foreground colour. The body drawn over
        // it next leaves just its right and lower edge showing.
        CSelectedBrush shadow(dc, display.ForeColor);
        dc->RoundRect(body.left + 1, body.top + 1, body.right + 1, body.bottom + 1, 2 * dx, 2 * dx);
    }
    dc->RoundRect(body.left, body.top, body.right, body.bottom, 2 * dx, 2 * dx);
    Line(dc, R, cy, R - dx, cy);

    const CString subString = element->GetSubString();
    tagOPERAND_INFO info;
    // A coil without a set value is not parsed at all. Resolution and unit then keep their initial
    // values, and the code that uses them is reached only for a parsed timer.
    const bool parsed = !subString.IsEmpty() && Binding().AnalyseOperand(element->GetOperand(), &info, CString()) == 0;
    float resolution = 0;
    CString unit;
    if (parsed && IsTimer(info))
        Binding().GetTimerInfo(&resolution, &unit, symbol);

    const bool monitoring = AsKRMXView(view)->GetViewMode() != 0;
    COLORREF oldText = dc->GetTextColor();
    if (monitoring) {
        const bool on = element->GetMonitorValue() != 0;
        if (on) {
            CSelectedBrush fill(dc, display.MonitorOnColor);
            dc->RoundRect(body.left, body.top, body.right, body.bottom, 2 * dx, 2 * dx);
        }
        if (!subString.IsEmpty()) {
            // A count of 125 at a resolution of 0.1 with the unit "s" shows as "12.5s". Anything
            // but a parsed timer shows the count as a signed number, so 0xFFFFFFFF reads -1.
            const DWORD count = element->GetMonitorCount();
            CString current;
            if (parsed && IsTimer(info))
                current = TimeText(static_cast<double>(count) * resolution, unit);
            else
                current.Format("%d", static_cast<int>(count));
            CKeptTextState kept(dc);
            dc->SetTextColor(display.MonitorOnColor);
            // Within the coil's width, clear of the rail the coil stands at;
            // under the coil's shadow, never over it: a large font shrinks
            // for it.
            DrawValueUnder(this, dc, L, current, body.right - L, body.bottom, B);
        }
        // On the fill the operand takes the complement of the highlight colour: 0xFF0000 gives
        // 0x00FFFF. This has to follow the block above, whose kept text state puts the earlier
        // colour back as it ends.
        dc->SetTextColor(on ? (display.MonitorOnColor ^ 0xFFFFFF) : display.ForeColor);
    }

    // Inside the coil, clear of its outline.
    DrawFittedTextAcross(this, dc, L + dx + 3, cy, ElementText(element), W - 2 * dx - 3, body.top + 2, body.bottom - 3,
                         TRANSPARENT);
    // The set value and the comment below are drawn in the caller's colour again, not in the
    // monitoring one.
    if (monitoring)
        dc->SetTextColor(oldText);

    // A counter's set value loses its leading K, so "K10" shows as "10". A timer's is parsed a
    // second time: "K50" at a resolution of 0.1 with the unit "s" becomes "5.0s", while a word
    // device such as "D10" stays as written.
    if (parsed && (IsTimer(info) || IsCounter(info))) {
        CString value = subString;
        value.TrimLeft();
        if (!value.IsEmpty() && (value[0] == 'K' || value[0] == 'k'))
            value = value.Mid(1);
        CString setText;
        if (IsTimer(info)) {
            // A constant set value shows as a time; a device as it is written.
            tagOPERAND_INFO set;
            if (Binding().AnalyseOperand(subString, &set, CString()) == 0 && set.TableItem &&
                set.TableItem->Kind == MemKindConstant && (set.Device == "K" || set.Device == "H"))
                setText = TimeText(static_cast<double>(set.Number) * resolution, unit);
            else
                setText = subString;
            // The prefix goes on last, so it stands before a converted time and a device name
            // alike, as in "H 5.0s".
            if (symbol == SymbolOutH)
                setText = "H " + setText;
            else if (symbol == SymbolOutHS)
                setText = "HS " + setText;
        } else {
            setText = value;
        }
        // Above the coil, never over its edge: a large font shrinks for it.
        DrawFittedTextWithin(this, dc, L + dx, T, setText, W - dx, body.top - T - 1, TRANSPARENT);
    }
    if (display.DisplayComment)
        DrawComment(dc, view, rect, element);
}
