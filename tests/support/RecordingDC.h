#pragma once
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace krtest {

// A canvas that draws nothing and writes every drawing call as one line,
// with the pen, brush, font and text colours the call draws with, for
// golden call sequences. Coordinates are the logical ones the caller gave;
// colours are COLORREF hex (0xBBGGRR); texts are shown in UTF-8.
//
//   LineTo 10,20 -> 30,20 pen(solid,0,0x000000)
//   Rectangle 0,0,10,10 pen(solid,0,0x000000) brush(0xC0C0C0)
//   RoundRect 0,0,10,10 corner 4,4 pen(...) brush(...)
//   FillRect / FrameRect 0,0,10,10 brush(0xFFFFFF)     FillSolidRect 0,0,10,10 0xFFFFFF
//   PatBlt 0,0,10,10 PATINVERT brush(0x3F4389)         DrawFocusRect 0,0,10,10
//   DrawFrameControl 0,0,17,20 DFC_SCROLL DFCS_SCROLLDOWN
//   TextOut 14,3 "  12" font("",16,400) text(0x000000) bk(transparent)
//   TextOut 14,3 "  12" font(...) text(...) bk(...) clip(10,0,40,20)   (while a clip is set; device pixels)
//   DrawText 0,0,100,20 "abc" DT_RIGHT|DT_SINGLELINE at 76,2 font(...) text(...) bk(...)
//   DrawText 0,0,100,20 "abc" DT_CALCRECT -> 0,0,24,16
//
// Text measures are fixed, so no installed font matters: a font's cell
// height is |lfHeight| (16 for 0); each GBK byte is half of that wide, so a
// Chinese character is as wide as the font is high; the ascent is the
// height less a fifth; there is no leading.
class RecordingDC : public CDC {
public:
    explicit RecordingDC(bool printing = false, int width = 1024, int height = 768);

    // Overrides one answer of GetDeviceCaps (LOGPIXELSX and LOGPIXELSY are
    // 96, the resolution and the paper the size given, without margins).
    void SetDeviceCaps(int index, int value) { m_caps[index] = value; }
    const std::vector<std::string>& Calls() const { return m_calls; }
    // The calls, one per line.
    std::string Text() const;
    void ClearCalls() { m_calls.clear(); }

    using CDC::DrawFocusRect;
    using CDC::DrawText;
    using CDC::FillRect;
    using CDC::FillSolidRect;
    using CDC::FrameRect;
    using CDC::GetTextExtent;
    using CDC::LineTo;
    using CDC::Rectangle;
    using CDC::RoundRect;
    using CDC::TextOut;

    BOOL LineTo(int x, int y) override;
    BOOL Rectangle(int left, int top, int right, int bottom) override;
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height) override;
    void FillRect(const CRect* rect, CBrush* brush) override;
    void FillSolidRect(const CRect* rect, COLORREF color) override;
    void FrameRect(const CRect* rect, CBrush* brush) override;
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
    void DrawFocusRect(const CRect* rect) override;
    BOOL DrawFrameControl(CRect* rect, UINT type, UINT state) override;
    BOOL TextOut(int x, int y, const CString& text) override;
    int DrawText(const CString& text, CRect* rect, UINT format) override;
    CSize GetTextExtent(const CString& text) const override;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const override;
    int GetDeviceCaps(int index) const override;

protected:
    void DrawTextLine(int x, int y, const CString& line, const CRect* clip) override;

private:
    std::string PenText() const;
    std::string TextState() const;
    int CellHeight() const;

    std::vector<std::string> m_calls;
    std::map<int, int> m_caps;
    std::vector<CPoint> m_placed; // lines laid out by the DrawText being recorded
};

} // namespace krtest
