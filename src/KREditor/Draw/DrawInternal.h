#pragma once
// What the drawing sources share: the application's display settings, the
// view behind a CView pointer and the small pieces of GDI bookkeeping.
#include "Canvas.h"
#include "Gbk.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"

namespace kr::draw {

constexpr const char* kDrawTag = "EDR_Draw";

// The application's display settings that the drawing reads; those of a
// fresh application when there is none (a drawing without a program around it).
struct CDisplaySettings {
    int DisplayComment = 0;
    int DispRemark = 0;
    int LineComment = 0;
    int UpperTextLines = 1;
    COLORREF MonitorOnColor = 0xFF0000;
    COLORREF ForeColor = 0x000000;
    COLORREF CommentColor = 0x009000;
};

inline CDisplaySettings Display()
{
    CDisplaySettings d;
    if (auto* app = GetKRMXApp()) {
        d.DisplayComment = app->m_DisplayComment;
        d.DispRemark = app->m_DispRemark;
        d.LineComment = app->m_LineComment;
        d.UpperTextLines = app->m_UpperTextLines;
        d.MonitorOnColor = app->m_MonitorOnColor;
        d.ForeColor = app->m_ForeColor;
        d.CommentColor = app->m_CommentColor;
    }
    return d;
}

// Bit b of a 32-bit value; a bit number outside the value is never set.
inline bool BitSet(DWORD value, int bit) { return bit >= 0 && bit < 32 && ((value >> bit) & 1) != 0; }

// Whether a double-byte character starts at the byte index, walking the
// text from its start.
inline bool LeadByteAt(const CString& text, int index)
{
    const int length = text.GetLength();
    for (int i = 0; i < length && i <= index; ++i) {
        if (kr::IsGbkLeadByte(static_cast<unsigned char>(text[i]))) {
            if (i == index)
                return true;
            ++i;
        }
    }
    return false;
}

// The height of a line of text in the selected font. It is the same for
// every text, so it is measured without laying one out.
inline int TextHeight(CDC* dc) { return dc->GetTextExtent(CString()).cy; }

inline COLORREF WindowColor() { return GetSysColor(COLOR_WINDOW); }

// A line from one point to another, as one move and one line.
inline void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// A solid brush selected for the life of the object.
class CSelectedBrush {
public:
    CSelectedBrush(CDC* dc, COLORREF color) : m_dc(dc), m_brush(color) { m_old = dc->SelectObject(&m_brush); }
    ~CSelectedBrush()
    {
        if (m_old)
            m_dc->SelectObject(m_old);
        m_brush.DeleteObject();
    }
    CSelectedBrush(const CSelectedBrush&) = delete;
    CSelectedBrush& operator=(const CSelectedBrush&) = delete;

private:
    CDC* m_dc;
    CBrush m_brush;
    CBrush* m_old = nullptr;
};

// The text colour (and background mode) as they were, put back on leaving.
class CKeptTextState {
public:
    explicit CKeptTextState(CDC* dc)
            : m_dc(dc), m_text(dc->GetTextColor()), m_bk(dc->GetBkColor()), m_mode(dc->GetBkMode())
    { }
    ~CKeptTextState()
    {
        m_dc->SetTextColor(m_text);
        m_dc->SetBkColor(m_bk);
        m_dc->SetBkMode(m_mode);
    }
    CKeptTextState(const CKeptTextState&) = delete;
    CKeptTextState& operator=(const CKeptTextState&) = delete;

private:
    CDC* m_dc;
    COLORREF m_text, m_bk;
    int m_mode;
};

// The element text: what the user typed (a variable name, for example),
// else the operand.
template <class Element> CString ElementText(const Element* element)
{
    CString typed = element->GetOperandVL();
    return typed.IsEmpty() ? element->GetOperand() : typed;
}

} // namespace kr::draw

class CTCoupler;

namespace kr::draw {

// The fitted-text operation for a text whose letters must also keep within
// a height below y: the font shrinks further until they do. Centred, the
// text stands in the middle of its width.
void DrawFittedTextWithin(CTCoupler* coupler, CDC* dc, int x, int y, const CString& text, int width, int height,
                          int bkMode, bool centred = false);
// The same for a text whose line is centred on the row middle and whose
// letters keep between the rows top and bottom (both inclusive): the text
// inside a coil or a box.
void DrawFittedTextAcross(CTCoupler* coupler, CDC* dc, int x, int middle, const CString& text, int width, int top,
                          int bottom, int bkMode);

// The fitted-text operation for a monitored value under a box or a coil:
// right-aligned in its width on the window colour, its letters in the band
// from the second row under the symbol's lowest row (its shadow) to the
// cell's last row (cellBottom is exclusive), ending on that row. The font
// shrinks until the value fits its width and the band, but never below the
// smallest size the ladder is read at; a value still too wide there keeps
// its right end behind a cut mark, one still too high is clipped to the band.
void DrawValueUnder(CTCoupler* coupler, CDC* dc, int x, const CString& text, int width, int symbolBottom,
                    int cellBottom);

// Selects, for its lifetime, a font in which the text fits the width where
// the selected one is too wide for it; the selected font comes back after.
class CFittedFont {
public:
    CFittedFont(CTCoupler* coupler, CDC* dc, const CString& text, int width);
    ~CFittedFont();
    CFittedFont(const CFittedFont&) = delete;
    CFittedFont& operator=(const CFittedFont&) = delete;

private:
    CDC* m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
    bool m_selected = false;
};

} // namespace kr::draw
