#pragma once
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "CString.h"
#include "Framework.h"
#include "Geometry.h"

// The drawing canvas in the shape the drawing code is written against: a
// device context with pens, brushes and fonts selected into it, GDI's pixel
// rules (a line leaves out its end point, a rectangle covers left .. right - 1)
// and its mapping modes. Coordinates are logical units; colours are COLORREF
// (0x00BBGGRR); texts are GBK and converted only where a canvas meets the
// screen. The canvas itself keeps every attribute (objects, colours, modes,
// mapping, clipping, saved states); an implementation draws and measures.

// ---- constants -------------------------------------------------------------

enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6
};

enum : int {
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HOLLOW = BS_NULL
};

// Stock objects.
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17
};

// Background modes.
enum : int {
    TRANSPARENT = 1,
    OPAQUE = 2
};

// Text alignment of TextOut.
enum : UINT {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24
};

// DrawText formats (the ones this canvas lays out).
enum : UINT {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_SINGLELINE = 0x0020,
    DT_NOCLIP = 0x0100,
    DT_EXTERNALLEADING = 0x0200,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800
};

// Raster operations of PatBlt.
enum : DWORD {
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009
};

// Mapping modes.
enum : int {
    MM_TEXT = 1,
    MM_ANISOTROPIC = 8
};

// GetDeviceCaps indexes.
enum : int {
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113
};

// GetClipBox and IntersectClipRect results.
enum : int {
    NULLREGION = 1,
    SIMPLEREGION = 2
};

// Font creation.
enum : int {
    FW_DONTCARE = 0,
    FW_NORMAL = 400,
    FW_BOLD = 700
};
enum : BYTE {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    GB2312_CHARSET = 134,
    OUT_DEFAULT_PRECIS = 0,
    OUT_STRING_PRECIS = 1,
    OUT_CHARACTER_PRECIS = 2,
    CLIP_DEFAULT_PRECIS = 0,
    CLIP_CHARACTER_PRECIS = 1,
    DEFAULT_QUALITY = 0,
    DEFAULT_PITCH = 0,
    FF_DONTCARE = 0
};
constexpr int LF_FACESIZE = 32;

// DrawFrameControl: the scroll-bar arrow buttons.
enum : UINT {
    DFC_SCROLL = 3,
    DFCS_SCROLLUP = 0x0000,
    DFCS_SCROLLDOWN = 0x0001,
    DFCS_SCROLLLEFT = 0x0002,
    DFCS_SCROLLRIGHT = 0x0003
};

// System colours and metrics, with the values of a standard desktop; the
// ladder colours around them are fixed settings, so they do not follow the
// desktop's theme.
enum : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22
};
enum : int {
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46
};

KRPLATFORM_API COLORREF GetSysColor(int index);
KRPLATFORM_API int GetSystemMetrics(int index);

// number * numerator / denominator, rounded half away from zero; -1 when
// the denominator is 0 or the result does not fit.
KRPLATFORM_API int MulDiv(int number, int numerator, int denominator);

struct LOGFONT {
    LONG lfHeight = 0; // > 0: cell height; < 0: character height; 0: default
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_DONTCARE;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = DEFAULT_PITCH;
    char lfFaceName[LF_FACESIZE] = {}; // GBK
};

struct TEXTMETRIC {
    LONG tmHeight = 0; // cell height: ascent + descent
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmCharSet = 0;
};

// ---- pens, brushes and fonts ------------------------------------------------

namespace kr {

// What a pen, a brush or a font is. Shared, never changed once made: an
// object and every canvas it is selected into hold the same description.
struct GdiData {
    enum class Kind {
        Pen,
        Brush,
        Font
    };
    Kind kind = Kind::Pen;
    int style = 0;      // PS_* for a pen, BS_* for a brush
    int width = 0;      // pen width in logical units; 0: one device pixel
    COLORREF color = 0; // pen and brush
    LOGFONT font;
    int stock = -1; // the stock object index, -1 for a made one
};
using GdiHandle = std::shared_ptr<const GdiData>;

} // namespace kr

class CDC;

class KRPLATFORM_API CGdiObject : public CObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Releases this object's reference. A canvas that has the object selected
    // keeps drawing with it, as the system kept a selected object alive.
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    // Null until the object is created.
    const void* GetSafeHandle() const { return m_handle.get(); }
    const kr::GdiHandle& GetHandle() const { return m_handle; }

protected:
    // Fails, keeping the first one, when the object was made already.
    BOOL Attach(kr::GdiHandle handle);

private:
    friend class CDC;
    kr::GdiHandle m_handle;
};

class KRPLATFORM_API CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
};

class KRPLATFORM_API CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
};

class KRPLATFORM_API CFont : public CGdiObject {
public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const char* faceName);
    BOOL CreateFontIndirect(const LOGFONT* font);
    // pointSize in tenths of a point, converted with the canvas's vertical
    // resolution (96 dots per inch without one).
    BOOL CreatePointFont(int pointSize, const char* faceName, CDC* dc = nullptr);
    // sizeof(LOGFONT), or 0 when the font was not made.
    int GetLogFont(LOGFONT* font) const;
};

// ---- the canvas ---------------------------------------------------------------

class KRPLATFORM_API CDC : public CObject {
public:
    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    BOOL IsPrinting() const { return m_bPrinting; }

    // Selection returns the object selected before, as an object owned by
    // the canvas and valid while it lives; nullptr (and no change) for an
    // object that was never made.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // Any kind, as SelectStockObject returns them.
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen();
    CBrush* GetCurrentBrush();
    CFont* GetCurrentFont();

    // Each setter returns the previous value.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_state.textAlign; }

    // Mapping: MM_TEXT (one logical unit one pixel, origins only) or
    // MM_ANISOTROPIC (window to viewport by their extents).
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const { return m_state.windowOrg; }
    CSize SetWindowExt(int cx, int cy);
    CSize GetWindowExt() const { return m_state.windowExt; }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }
    CSize SetViewportExt(int cx, int cy);
    CSize GetViewportExt() const { return m_state.viewportExt; }
    void LPtoDP(CPoint* points, int count = 1) const;
    void LPtoDP(CRect* rect) const;
    void DPtoLP(CPoint* points, int count = 1) const;
    void DPtoLP(CRect* rect) const;

    // Clipping: a rectangle that only ever narrows, until RestoreDC.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const CRect& rect) { return IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom); }
    // The visible part in logical units.
    int GetClipBox(CRect* rect) const;

    // Saves every attribute; returns the saved state's number (from 1).
    int SaveDC();
    // -1: the last saved state; n: state n, dropping those saved after it.
    BOOL RestoreDC(int saved);

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint point) { return MoveTo(point.x, point.y); }
    CPoint GetCurrentPosition() const { return m_state.position; }

    // ---- drawing: the current pen and brush --------------------------------
    virtual BOOL LineTo(int x, int y) = 0;
    BOOL LineTo(CPoint point) { return LineTo(point.x, point.y); }
    virtual BOOL Rectangle(int left, int top, int right, int bottom) = 0;
    BOOL Rectangle(const CRect& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    BOOL Rectangle(const CRect* rect) { return Rectangle(*rect); }
    // width and height of the ellipse that rounds the corners.
    virtual BOOL RoundRect(int left, int top, int right, int bottom, int width, int height) = 0;
    BOOL RoundRect(const CRect& rect, CPoint corner)
    {
        return RoundRect(rect.left, rect.top, rect.right, rect.bottom, corner.x, corner.y);
    }

    // ---- filling: the given brush or colour, no outline ---------------------
    virtual void FillRect(const CRect* rect, CBrush* brush) = 0;
    void FillRect(const CRect& rect, CBrush* brush) { FillRect(&rect, brush); }
    // Leaves the background colour set to the colour, as the system did.
    virtual void FillSolidRect(const CRect* rect, COLORREF color);
    void FillSolidRect(const CRect& rect, COLORREF color) { FillSolidRect(&rect, color); }
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    // A frame one device pixel wide.
    virtual void FrameRect(const CRect* rect, CBrush* brush);
    void FrameRect(const CRect& rect, CBrush* brush) { FrameRect(&rect, brush); }
    // PATCOPY, PATINVERT (pixels XORed with the selected brush's colour) and
    // DSTINVERT.
    virtual BOOL PatBlt(int x, int y, int width, int height, DWORD rop) = 0;
    // A dotted frame drawn so that drawing it twice removes it.
    virtual void DrawFocusRect(const CRect* rect) = 0;
    void DrawFocusRect(const CRect& rect) { DrawFocusRect(&rect); }
    // A scroll-bar arrow button (DFC_SCROLL with one DFCS_SCROLL* state).
    virtual BOOL DrawFrameControl(CRect* rect, UINT type, UINT state);

    // ---- text: current font, text colour, background mode and colour -------
    // At (x, y) by the text alignment; an opaque background fills the text's box.
    virtual BOOL TextOut(int x, int y, const CString& text) = 0;
    BOOL TextOut(int x, int y, const char* text, int count) { return TextOut(x, y, CString(text, count)); }
    // Lays the text out in the rectangle; returns the text's height. With
    // DT_CALCRECT only measures, widening or narrowing the rectangle to it.
    // Without DT_NOPREFIX "&&" shows "&" and a single "&" is dropped.
    virtual int DrawText(const CString& text, CRect* rect, UINT format);
    int DrawText(const char* text, int count, CRect* rect, UINT format)
    {
        return DrawText(count < 0 ? CString(text) : CString(text, count), rect, format);
    }
    virtual CSize GetTextExtent(const CString& text) const = 0;
    CSize GetTextExtent(const char* text, int count) const { return GetTextExtent(CString(text, count)); }
    virtual BOOL GetTextMetrics(TEXTMETRIC* metrics) const = 0;

    virtual int GetDeviceCaps(int index) const = 0;

protected:
    // One line of DrawText, its box's top-left corner at (x, y), clipped to
    // clip unless that is null; drawn like TextOut at the top-left corner.
    virtual void DrawTextLine(int x, int y, const CString& line, const CRect* clip) = 0;

    // What implementations draw with.
    const kr::GdiData& PenData() const { return *m_state.pen; }
    const kr::GdiData& BrushData() const { return *m_state.brush; }
    const kr::GdiData& FontData() const { return *m_state.font; }
    const kr::GdiHandle& FontHandle() const { return m_state.font; }
    // Logical to device: device = logical * scale + offset.
    struct Mapping {
        double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    };
    Mapping GetMapping() const;
    // The clip in device pixels; none means the whole device.
    const std::optional<CRect>& GetDeviceClip() const { return m_state.clip; }
    // Changes whenever the mapping or the clip does, so an implementation
    // can bring its device up to date only then.
    unsigned GetStateGeneration() const { return m_generation; }
    // The area a paint is limited to, in device pixels.
    void SetDevicePaintArea(const CRect& area);

    // The current position moves to (x, y); returns where it was.
    CPoint AdvancePosition(int x, int y);
    // Top-left corner of a text's box for TextOut at (x, y); with
    // TA_UPDATECP the current position stands for (x, y) and moves on.
    CPoint PlaceText(int x, int y, const CString& text);

    struct PlacedLine {
        int x, y;
        CString text;
    };
    // Clears the metrics and fills what the selected font's description
    // gives (weight, style, character set); the sizes are the implementation's.
    void FillFontMetrics(TEXTMETRIC* metrics) const;

    // The lines of DrawText with their top-left corners; returns the height.
    int LayoutText(const CString& text, CRect* rect, UINT format, std::vector<PlacedLine>* lines) const;

    BOOL m_bPrinting = FALSE;

private:
    struct State {
        kr::GdiHandle pen, brush, font;
        COLORREF textColor = 0;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        UINT textAlign = TA_TOP | TA_LEFT;
        int mapMode = MM_TEXT;
        CPoint windowOrg, viewportOrg;
        CSize windowExt{1, 1}, viewportExt{1, 1};
        std::optional<CRect> clip;
        CPoint position;
    };
    CGdiObject* Wrap(const kr::GdiHandle& handle);
    template <class T> T* Select(T* object, kr::GdiHandle& slot);
    CSize SetExtent(CSize& extent, int cx, int cy);
    CRect DeviceBounds() const;
    void Changed() { ++m_generation; }

    State m_state;
    std::vector<State> m_saved;
    unsigned m_generation = 0;
    // Wrappers handed out for selected objects, one per description.
    std::map<const void*, std::unique_ptr<CGdiObject>> m_wrappers;
};
