// Cells of application instructions and compare contacts: one box per word
// of the line, the monitored values inside the operand boxes, the highlight
// of a true comparison or an energised output, and the marks of MC and MCR.
#include <algorithm>

#include "DrawInternal.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"

namespace {

// The outline stroked again one pixel outside the box's right and bottom edges.
void RightAndBottomShadow(CDC* dc, const CRect& box)
{
    using namespace kr::draw;

    Line(dc, box.right, box.bottom, box.right, box.top);
    Line(dc, box.right, box.bottom, box.left, box.bottom);
}

void BottomShadow(CDC* dc, const CRect& box)
{
    using namespace kr::draw;
    Line(dc, box.right, box.bottom, box.left, box.bottom);
}

// The middle parts of a wide box on paper: top and bottom edges only.
void OpenEdges(CDC* dc, const CRect& box)
{
    using namespace kr::draw;

    Line(dc, box.left, box.top, box.right, box.top);
    Line(dc, box.left, box.bottom - 1, box.right, box.bottom - 1);
    Line(dc, box.left, box.bottom, box.right, box.bottom);
}

// White pixels turn into the colour, and the colour back into white.
void Invert(CDC* dc, const CRect& box, COLORREF color)
{
    using namespace kr::draw;

    CSelectedBrush brush(dc, color ^ 0xFFFFFF);
    dc->PatBlt(box.left, box.top, box.Width(), box.Height(), PATINVERT);
}

} // namespace

void CTCoupler::DrawDataInstruction(CDC* dc, CView* view, CRect rect, int&, CContact* element)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!dc || !view || !element)
        return;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int W = rect.Width(), H = rect.Height();
    const int cy = (rect.top + rect.bottom) / 2;
    const int dx = W / 10, e = H / 8;
    const CDisplaySettings display = Display();
    const int k = display.DisplayComment ? 6 : 1;
    const int symbol = element->GetLadderSymbol();
    const int printing = AsKRMXView(view)->m_PrintLayout;
    const CString text = ElementText(element);

    switch (symbol) {
    case SymbolOutBox: {
        CRect box(L, cy - 2 * e, R, cy + 2 * e * k);
        Line(dc, L, cy, L + dx, cy);
        box.left = L + dx;
        dc->Rectangle(box);
        RightAndBottomShadow(dc, box);
        const int h = TextHeight(dc);
        DrawTextByAdjustedFont(dc, L + dx + 3, cy - 4 * h / 5, text, W, 0, TRANSPARENT);
        DrawTextByAdjustedFont(dc, L + dx + 3 + W / 3, cy, element->GetSubString(), W, 0, TRANSPARENT);
        return;
    }
    case SymbolOutBoxInner: {
        if (printing == 0) {
            const int R5 = R + 4 * W;
            CRect box(L, cy - 2 * e, R5, cy + 2 * e * k);
            Line(dc, R5, cy, R5 - dx, cy);
            box.right = R5 - dx;
            dc->Rectangle(box);
            RightAndBottomShadow(dc, box);
        } else {
            CRect box(L, cy - 2 * e, R, cy + 2 * e * k);
            CGdiObject* oldPen = dc->SelectStockObject(WHITE_PEN);
            dc->Rectangle(box);
            if (oldPen)
                dc->SelectObject(oldPen);
            OpenEdges(dc, box);
        }
        const int x = L + dx + 3;
        const int h = TextHeight(dc);
        DrawTextByAdjustedFont(dc, x, cy - h, text, 5 * W, 0, TRANSPARENT);
        CStringArray lines;
        SepalateByLineFeed(&lines, element->GetSubString());
        if (display.DisplayComment) {
            // The lines step down by the font's point size, taken as pixels.
            TEXTMETRIC tm;
            dc->GetTextMetrics(&tm);
            const int step = MulDiv(tm.tmHeight, 72, dc->GetDeviceCaps(LOGPIXELSY));
            for (int i = 0; i < lines.GetSize(); ++i)
                DrawTextByAdjustedFont(dc, x, cy + i * step, lines[i], 5 * W, 0, TRANSPARENT);
        } else if (lines.GetSize() > 0) {
            DrawTextByAdjustedFont(dc, x, cy, lines[0], 5 * W, 0, TRANSPARENT);
        }
        return;
    }
    case SymbolOutBoxClosing:
        if (printing == 1)
            OpenEdges(dc, CRect(L, cy - 2 * e, R, cy + 2 * e * k));
        return;
    case SymbolOutBoxLast: {
        if (printing != 1)
            return;
        CRect box(L, cy - 2 * e, R - 1, cy + 2 * e * k - 1);
        Line(dc, R, cy, R - dx, cy);
        box.right -= dx;
        Line(dc, box.left, box.top, box.right, box.top);
        dc->MoveTo(box.right, box.top);
        dc->LineTo(box.right, box.bottom);
        dc->LineTo(box.left, box.bottom);
        box.OffsetRect(1, 1);
        Line(dc, box.left - 1, box.bottom, box.right, box.bottom);
        Line(dc, box.right, box.top, box.right, box.bottom);
        return;
    }
    default: break;
    }
    if (symbol != SymbolOneCell && !IsBoxSymbol(symbol) && !IsCompareSymbol(symbol))
        return;

    // Ordinary box cells: leads on the open ends, a shadow under every cell
    // and right of the closing one.
    CRect box(L, cy - 2 * e, R, cy + 2 * e);
    const bool opensLeft = symbol == SymbolOneCell || symbol == SymbolBox || symbol == SymbolCompare;
    const bool closesRight = symbol == SymbolOneCell || symbol == SymbolBoxLast || symbol == SymbolCompareLast;
    if (opensLeft) {
        Line(dc, L, cy, L + dx, cy);
        box.left = L + dx;
    }
    if (closesRight) {
        Line(dc, R, cy, R - dx, cy);
        box.right = R - dx;
    }
    dc->Rectangle(box);
    if (closesRight)
        RightAndBottomShadow(dc, box);
    else
        BottomShadow(dc, box);

    int x = L + 3;
    int fit = W;
    if (symbol == SymbolOneCell) {
        x = L + dx + 3;
        fit = W - 2 * dx - 6;
    } else if (opensLeft) {
        x = L + dx + 3;
        fit = W - dx - 3;
    } else if (closesRight) {
        fit = W - dx - 3;
    }
    // Inside the box, clear of its outline.
    auto writeText = [&] {
        DrawFittedTextAcross(this, dc, x, cy, text, fit, box.top + 2, box.bottom - 3, TRANSPARENT);
    };
    writeText();

    if (AsKRMXView(view)->GetViewMode() != 0) {
        if (symbol == SymbolCompare && element->GetCmpVal() == 1) {
            CKeptTextState kept(dc);
            {
                CSelectedBrush fill(dc, display.MonitorOnColor);
                dc->Rectangle(box);
            }
            dc->SetTextColor(0xFFFFFF);
            writeText();
        }
        tagOPERAND_INFO info;
        const bool device = !GetMonitorDevice(element->GetOperand(), &info).IsEmpty();
        if (device &&
            (symbol == SymbolBoxMiddle || symbol == SymbolBoxLast || symbol == SymbolCompareMiddle ||
             symbol == SymbolCompareLast)) {
            const CString value = GetMonitorValueString(view, element);
            CKeptTextState kept(dc);
            dc->SetTextColor(display.MonitorOnColor);
            // The value keeps within its box's width: right-aligned to the
            // cell's edge, a closing box's value would stand past the box
            // and over the rail a wide value reaches. Under the box, never
            // over its shadow or the operand: a large font shrinks for it.
            const int right = (closesRight ? box.right : R) - 1;
            DrawValueUnder(this, dc, L + 1, value, std::max(1, right - (L + 1)), box.bottom, B);
        }
        const DWORD value = element->GetMonitorValue();
        if (m_MCHighlight && symbol == SymbolBoxLast) {
            m_MCHighlight = 0;
            if (value == 1)
                Invert(dc, box, display.MonitorOnColor);
        } else if (element->GetAdditionalInfo() >= 3 && element->GetAdditionalInfo() <= 7) {
            if ((info.BitNo >= 0 && BitSet(value, info.BitNo)) || value == 1) {
                CRect inner = box;
                inner.DeflateRect(1, 1);
                Invert(dc, inner, display.MonitorOnColor);
            }
        }
    }
    if (element->GetOperand() == "MCR")
        DrawDataMCRInstruction(dc, view, CRect(W, T, 2 * W, B), element->GetBackColor());
    else if (element->GetOperand() == "MC")
        m_MCHighlight = 1;
    if (display.DisplayComment)
        DrawComment(dc, view, rect, element);
}

void CTCoupler::DrawDataMCRInstruction(CDC* dc, CView*, CRect rect, unsigned long color)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    CPen pen(PS_SOLID, 1, static_cast<COLORREF>(color));
    CPen* old = dc->SelectObject(&pen);
    Line(dc, rect.left, rect.top + 1 + rect.Height() / 2, rect.left, rect.bottom);
    if (old)
        dc->SelectObject(old);
    pen.DeleteObject();
}
