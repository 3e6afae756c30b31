/*
 * Keeps the drawing state of a GDI-like canvas and does the part of drawing that comes before any
 * pixel is set. Pens, brushes and fonts are shared handles to GdiData; the canvas holds its own
 * reference to each selected one, and the wrappers handed back as previous objects come from a
 * table it owns. Mapping, clip, position and selected objects live together in m_state, so SaveDC
 * and RestoreDC copy them as a whole. Clips are kept in device units, while drawing calls take
 * logical ones. Text passes from LayoutText through DrawText to DrawTextLine, one line at a time.
 */
#include "Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

// ---- system values ---------------------------------------------------------

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    default: return 0;
    }
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    default: return 0;
    }
}

int MulDiv(int number, int numerator, int denominator)
{
    // A zero denominator and a result too large for int both return -1, which is also a possible
    // true result.
    if (denominator == 0)
        return -1;
    // The product of two ints fits in 64 bits, so only the final result needs a range check.
    long long product = static_cast<long long>(number) * numerator;
    long long half = std::llabs(denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    // Adding half the denominator to the absolute value rounds halves away from zero: for -5 * 1 /
    // 2 this is (5 + 1) / 2 = 3, and the sign makes it -3.
    long long q = (std::llabs(product) + half) / std::llabs(denominator);
    long long result = negative ? -q : q;
    if (result > INT_MAX || result < INT_MIN)
        return -1;
    return static_cast<int>(result);
}

// ---- pens, brushes and fonts ------------------------------------------------

namespace {

kr::GdiHandle MakePen(int style, int width, COLORREF color, int stock = -1)
{
    auto d = std::make_shared<kr::GdiData>();
    d->kind = kr::GdiData::Kind::Pen;
    d->style = style;
    // A negative width becomes 0, the same width the stock pens have.
    d->width = std::max(0, width);
    // Keeps the three colour bytes and drops the top one.
    d->color = color & 0xFFFFFF;
    d->stock = stock;
    return d;
}

kr::GdiHandle MakeBrush(int style, COLORREF color, int stock = -1)
{
    auto d = std::make_shared<kr::GdiData>();
    d->kind = kr::GdiData::Kind::Brush;
    d->style = style;
    d->color = color & 0xFFFFFF;
    d->stock = stock;
    return d;
}

kr::GdiHandle MakeFont(const LOGFONT& font, int stock = -1)
{
    auto d = std::make_shared<kr::GdiData>();
    d->kind = kr::GdiData::Kind::Font;
    d->font = font;
    // The LOGFONT comes from the caller, whose face name may fill the array without a terminating
    // zero.
    d->font.lfFaceName[LF_FACESIZE - 1] = '\0';
    d->stock = stock;
    return d;
}

kr::GdiHandle Stock(int index)
{
    // Looked up directly by stock number, so the entries must stay in the numeric order of the
    // constants from WHITE_BRUSH to NULL_PEN. They are built once, on the first call, and shared
    // by all canvases.
    static const kr::GdiHandle objects[] = {
        MakeBrush(BS_SOLID, RGB(255, 255, 255), WHITE_BRUSH),
        MakeBrush(BS_SOLID, RGB(192, 192, 192), LTGRAY_BRUSH),
        MakeBrush(BS_SOLID, RGB(128, 128, 128), GRAY_BRUSH),
        MakeBrush(BS_SOLID, RGB(64, 64, 64), DKGRAY_BRUSH),
        MakeBrush(BS_SOLID, RGB(0, 0, 0), BLACK_BRUSH),
        MakeBrush(BS_NULL, 0, NULL_BRUSH),
        MakePen(PS_SOLID, 0, RGB(255, 255, 255), WHITE_PEN),
        MakePen(PS_SOLID, 0, RGB(0, 0, 0), BLACK_PEN),
        MakePen(PS_NULL, 0, 0, NULL_PEN),
    };
    static const kr::GdiHandle systemFont = [] {
        LOGFONT f;
        f.lfHeight = 16;
        f.lfWeight = FW_NORMAL;
        return MakeFont(f, SYSTEM_FONT);
    }();
    static const kr::GdiHandle guiFont = [] {
        LOGFONT f;
        // A negative height asks for a character height, without the internal leading; a positive
        // one, as in the system font above, is the height of the whole cell.
        f.lfHeight = -12;
        f.lfWeight = FW_NORMAL;
        return MakeFont(f, DEFAULT_GUI_FONT);
    }();
    if (index >= WHITE_BRUSH && index <= NULL_PEN)
        return objects[index];
    if (index == SYSTEM_FONT)
        return systemFont;
    if (index == DEFAULT_GUI_FONT)
        return guiFont;
    return nullptr;
}

} // namespace

BOOL CGdiObject::DeleteObject()
{
    // Drops this object's reference only. A canvas that has the same handle selected, or stored in
    // a saved state, keeps the data alive.
    if (!m_handle)
        return FALSE;
    m_handle.reset();
    return TRUE;
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(Stock(index)); }

BOOL CGdiObject::Attach(kr::GdiHandle handle)
{
    // An object that already holds a handle refuses another, so each Create method fails until
    // DeleteObject has been called.
    if (m_handle || !handle)
        return FALSE;
    m_handle = std::move(handle);
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    // The accepted styles are the unbroken range from PS_SOLID to PS_INSIDEFRAME.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return FALSE;
    return Attach(MakePen(style, width, color));
}

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(MakeBrush(BS_SOLID, color)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char* faceName)
{
    LOGFONT f;
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = escapement;
    f.lfOrientation = orientation;
    f.lfWeight = weight;
    f.lfItalic = italic;
    f.lfUnderline = underline;
    f.lfStrikeOut = strikeOut;
    f.lfCharSet = charSet;
    f.lfOutPrecision = outPrecision;
    f.lfClipPrecision = clipPrecision;
    f.lfQuality = quality;
    f.lfPitchAndFamily = pitchAndFamily;
    // A longer name is cut to LF_FACESIZE - 1 bytes, and MakeFont sets the last byte to zero.
    if (faceName)
        std::strncpy(f.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&f);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) { return font ? Attach(MakeFont(*font)) : FALSE; }

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC* dc)
{
    LOGFONT f;
    int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // The size is in tenths of a point and an inch has 72 points, hence 720. A size of 90 at 96
    // dpi gives 96 * 90 / 720 = 12 pixels.
    CPoint size(0, MulDiv(dpi, pointSize, 720));
    CPoint origin(0, 0);
    if (dc) {
        // The height is the distance between two converted points, so the origins of the mapping
        // cancel out and only its scale remains.
        dc->DPtoLP(&size);
        dc->DPtoLP(&origin);
    }
    f.lfHeight = -std::abs(size.y - origin.y);
    if (faceName)
        std::strncpy(f.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&f);
}

int CFont::GetLogFont(LOGFONT* font) const
{
    // Returns 0 without touching the output if there is no font or nowhere to write; otherwise the
    // size of the structure.
    if (!GetHandle() || !font)
        return 0;
    *font = GetHandle()->font;
    return static_cast<int>(sizeof(LOGFONT));
}

// ---- the canvas: attributes ---------------------------------------------------

CDC::CDC()
{
    // Starting with stock objects means that the three slots are never null: Select refuses empty
    // objects, and Wrap reads through the handle without a test.
    m_state.pen = Stock(BLACK_PEN);
    m_state.brush = Stock(WHITE_BRUSH);
    m_state.font = Stock(SYSTEM_FONT);
}

CDC::~CDC() = default;

CGdiObject* CDC::Wrap(const kr::GdiHandle& handle)
{
    // One wrapper per data block, keyed by its address. The wrapper holds a reference of its own,
    // which keeps that address from being reused for another block while it does so.
    auto& slot = m_wrappers[handle.get()];
    if (!slot) {
        switch (handle->kind) {
        case kr::GdiData::Kind::Pen: slot = std::make_unique<CPen>(); break;
        case kr::GdiData::Kind::Brush: slot = std::make_unique<CBrush>(); break;
        case kr::GdiData::Kind::Font: slot = std::make_unique<CFont>(); break;
        }
        slot->m_handle = handle;
    }
    // The canvas owns the wrapper, so callers must not delete the pointer.
    return slot.get();
}

template <class T> T* CDC::Select(T* object, kr::GdiHandle& slot)
{
    // An empty object leaves the present selection alone, and null tells the caller so.
    if (!object || !object->m_handle)
        return nullptr;
    // Taken before the slot is overwritten, as it must describe the old object. It is the canvas's
    // own wrapper, not the object the caller once passed in, so comparing the two addresses proves
    // nothing.
    auto* previous = static_cast<T*>(Wrap(slot));
    // The canvas takes the handle and not the address of the object, so a local CPen may go out of
    // scope while it is selected.
    slot = object->m_handle;
    return previous;
}

CPen* CDC::SelectObject(CPen* pen) { return Select(pen, m_state.pen); }
CBrush* CDC::SelectObject(CBrush* brush) { return Select(brush, m_state.brush); }
CFont* CDC::SelectObject(CFont* font) { return Select(font, m_state.font); }

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!object || !object->m_handle)
        return nullptr;
    // The caller gives no type here, so the kind stored in the data picks the slot.
    switch (object->m_handle->kind) {
    case kr::GdiData::Kind::Pen: return Select(object, m_state.pen);
    case kr::GdiData::Kind::Brush: return Select(object, m_state.brush);
    default: return Select(object, m_state.font);
    }
}

CGdiObject* CDC::SelectStockObject(int index)
{
    kr::GdiHandle stock = Stock(index);
    if (!stock)
        return nullptr;
    kr::GdiHandle* slot = stock->kind == kr::GdiData::Kind::Pen ? &m_state.pen
        : stock->kind == kr::GdiData::Kind::Brush               ? &m_state.brush
                                                                : &m_state.font;
    CGdiObject* previous = Wrap(*slot);
    *slot = stock;
    return previous;
}

CPen* CDC::GetCurrentPen() { return static_cast<CPen*>(Wrap(m_state.pen)); }
CBrush* CDC::GetCurrentBrush() { return static_cast<CBrush*>(Wrap(m_state.brush)); }
CFont* CDC::GetCurrentFont() { return static_cast<CFont*>(Wrap(m_state.font)); }

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color & 0xFFFFFF); }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color & 0xFFFFFF); }

int CDC::SetBkMode(int mode)
{
    // An unknown mode changes nothing and returns 0 in place of the previous mode.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_state.bkMode, mode);
}

UINT CDC::SetTextAlign(UINT align) { return std::exchange(m_state.textAlign, align); }

// ---- mapping -------------------------------------------------------------------

int CDC::SetMapMode(int mode)
{
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC)
        return 0;
    int previous = m_state.mapMode;
    m_state.mapMode = mode;
    // MM_TEXT is one unit per pixel, so old extents must not survive the switch; the origins do.
    // Entering the anisotropic mode keeps the present extents until new ones are set.
    if (mode == MM_TEXT) {
        m_state.windowExt = CSize(1, 1);
        m_state.viewportExt = CSize(1, 1);
    }
    Changed();
    return previous;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    Changed();
    return std::exchange(m_state.windowOrg, CPoint(x, y));
}

// SetMapMode(MM_ANISOTROPIC) has to come before this. A refused extent still returns the present
// one, so the caller cannot tell a refusal from the result.
CSize CDC::SetExtent(CSize& extent, int cx, int cy)
{
    CSize previous = extent;
    // Extents mean something only in the anisotropic mode; 0 would divide by zero.
    if (m_state.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0) {
        extent = CSize(cx, cy);
        Changed();
    }
    return previous;
}

CSize CDC::SetWindowExt(int cx, int cy) { return SetExtent(m_state.windowExt, cx, cy); }
CSize CDC::SetViewportExt(int cx, int cy) { return SetExtent(m_state.viewportExt, cx, cy); }

CPoint CDC::SetViewportOrg(int x, int y)
{
    Changed();
    return std::exchange(m_state.viewportOrg, CPoint(x, y));
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    // Passes through SetViewportOrg, so that Changed is called here too.
    CPoint previous = m_state.viewportOrg;
    return SetViewportOrg(previous.x + dx, previous.y + dy);
}

CDC::Mapping CDC::GetMapping() const
{
    // Device = logical * scale + offset. With window origin 10 and extent 100, viewport origin 5
    // and extent 200, the scale is 2 and the offset 5 - 10 * 2 = -15, so logical 10 lands on
    // device 5, the viewport origin.
    Mapping m;
    m.scaleX = static_cast<double>(m_state.viewportExt.cx) / m_state.windowExt.cx;
    m.scaleY = static_cast<double>(m_state.viewportExt.cy) / m_state.windowExt.cy;
    m.offsetX = m_state.viewportOrg.x - m_state.windowOrg.x * m.scaleX;
    m.offsetY = m_state.viewportOrg.y - m_state.windowOrg.y * m.scaleY;
    return m;
}

namespace {

// From one coordinate space to another by origins and extents.
void MapPoints(CPoint* points, int count, CPoint fromOrg, CSize fromExt, CPoint toOrg, CSize toExt)
{
    // MulDiv rounds to whole units, so a point sent to a coarser space and back may not return to
    // where it was.
    for (int i = 0; i < count; ++i) {
        points[i].x = MulDiv(points[i].x - fromOrg.x, toExt.cx, fromExt.cx) + toOrg.x;
        points[i].y = MulDiv(points[i].y - fromOrg.y, toExt.cy, fromExt.cy) + toOrg.y;
    }
}

} // namespace

void CDC::LPtoDP(CPoint* points, int count) const
{
    MapPoints(points, count, m_state.windowOrg, m_state.windowExt, m_state.viewportOrg, m_state.viewportExt);
}

void CDC::DPtoLP(CPoint* points, int count) const
{
    MapPoints(points, count, m_state.viewportOrg, m_state.viewportExt, m_state.windowOrg, m_state.windowExt);
}

void CDC::LPtoDP(CRect* rect) const
{
    // Only two corners are converted, and the result is not normalized: extents of opposite sign
    // swap the edges. Callers that need an ordered rectangle call NormalizeRect afterwards.
    CPoint corners[2] = {rect->TopLeft(), rect->BottomRight()};
    LPtoDP(corners, 2);
    *rect = CRect(corners[0], corners[1]);
}

void CDC::DPtoLP(CRect* rect) const
{
    CPoint corners[2] = {rect->TopLeft(), rect->BottomRight()};
    DPtoLP(corners, 2);
    *rect = CRect(corners[0], corners[1]);
}

// ---- clipping and saved states ---------------------------------------------------

CRect CDC::DeviceBounds() const { return CRect(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)); }

// Takes device units, so the mapping plays no part, and can only narrow a clip that is already
// there. Without a clip the whole device surface is the starting area.
void CDC::SetDevicePaintArea(const CRect& area)
{
    CRect clip;
    clip.IntersectRect(area, m_state.clip ? *m_state.clip : DeviceBounds());
    m_state.clip = clip;
    Changed();
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    // The rectangle arrives in logical units but the clip is kept in device units, so a later
    // change of mapping does not move it.
    LPtoDP(&r);
    r.NormalizeRect();
    CRect clip;
    clip.IntersectRect(r, m_state.clip ? *m_state.clip : DeviceBounds());
    m_state.clip = clip;
    Changed();
    return clip.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::GetClipBox(CRect* rect) const
{
    CRect r = m_state.clip ? *m_state.clip : DeviceBounds();
    // An empty clip is reported as a zero rectangle without going through the mapping.
    if (r.IsRectEmpty()) {
        rect->SetRectEmpty();
        return NULLREGION;
    }
    DPtoLP(&r);
    r.NormalizeRect();
    *rect = r;
    return SIMPLEREGION;
}

int CDC::SaveDC()
{
    // The copy includes the handles, so objects selected now outlive their deletion until this
    // state is dropped.
    m_saved.push_back(m_state);
    // The number of states doubles as the id of this one, counted from 1.
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    int count = static_cast<int>(m_saved.size());
    // Negative values count back from the newest state, positive ones are ids from SaveDC. With
    // three states, -1 gives index 2 and 2 gives index 1; 0 becomes -1 and is refused.
    int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count)
        return FALSE;
    // Must be copied out before the resize, which drops this state and all those saved after it.
    m_state = m_saved[static_cast<size_t>(index)];
    m_saved.resize(static_cast<size_t>(index));
    Changed();
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state.position, CPoint(x, y)); }

CPoint CDC::AdvancePosition(int x, int y) { return std::exchange(m_state.position, CPoint(x, y)); }

// ---- composite drawing ----------------------------------------------------------

void CDC::FillSolidRect(const CRect* rect, COLORREF color)
{
    // The background colour stays changed after the call; a caller that needs the old one has to
    // save it, as DrawFrameControl does.
    SetBkColor(color);
    CBrush brush(color);
    FillRect(rect, &brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, color);
}

void CDC::FrameRect(const CRect* rect, CBrush* brush)
{
    if (!rect || rect->IsRectEmpty())
        return;
    // One device pixel, whatever the mapping: its size in logical units.
    CPoint unit[2] = {CPoint(0, 0), CPoint(1, 1)};
    DPtoLP(unit, 2);
    // Where one logical unit covers several pixels the difference rounds to 0, and the minimum of
    // 1 keeps the frame visible. With three logical units to a pixel it is 3.
    int dx = std::max(1, std::abs(unit[1].x - unit[0].x));
    int dy = std::max(1, std::abs(unit[1].y - unit[0].y));
    const CRect& r = *rect;
    // The top and bottom edges take the full width, and the sides start and end one edge further
    // in, so that no corner is filled twice.
    CRect edges[] = {
        CRect(r.left, r.top, r.right, r.top + dy),
        CRect(r.left, r.bottom - dy, r.right, r.bottom),
        CRect(r.left, r.top + dy, r.left + dx, r.bottom - dy),
        CRect(r.right - dx, r.top + dy, r.right, r.bottom - dy),
    };
    for (const CRect& e : edges)
        FillRect(&e, brush);
}

BOOL CDC::DrawFrameControl(CRect* rect, UINT type, UINT state)
{
    // Draws scroll bar arrows alone. A state with extra flag bits lies above DFCS_SCROLLRIGHT and
    // is refused as well.
    if (!rect || type != DFC_SCROLL || state > DFCS_SCROLLRIGHT)
        return FALSE;
    const CRect r = *rect;
    // FillSolidRect changes the background colour, so it is saved here and put back right after.
    COLORREF bk = GetBkColor();
    FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    SetBkColor(bk);
    CPen light(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
    CPen text(PS_SOLID, 0, GetSysColor(COLOR_BTNTEXT));
    CPoint position = GetCurrentPosition();
    CPen* previous = SelectObject(&light);
    // Light runs up the left side and along the top, shadow down the right side and back along the
    // bottom. By GDI convention LineTo leaves out its end point, which is why the last line aims
    // one pixel beyond the left edge.
    MoveTo(r.left, r.bottom - 1);
    LineTo(r.left, r.top);
    LineTo(r.right - 1, r.top);
    SelectObject(&shadow);
    LineTo(r.right - 1, r.bottom - 1);
    LineTo(r.left - 1, r.bottom - 1);
    // A filled triangle, one line per row, pointing the way of the state.
    SelectObject(&text);
    // The arrow is a quarter as deep as the shorter side. For a 16 by 16 button size is 4, half
    // runs 3, 2, 1, 0 and the lines are 7, 5, 3 and 1 units long.
    int size = std::max(1, std::min(r.Width(), r.Height()) / 4);
    CPoint c = r.CenterPoint();
    for (int i = 0; i < size; ++i) {
        int half = size - 1 - i;
        switch (state) {
        case DFCS_SCROLLDOWN:
            MoveTo(c.x - half, c.y - size / 2 + i);
            LineTo(c.x + half + 1, c.y - size / 2 + i);
            break;
        case DFCS_SCROLLUP:
            MoveTo(c.x - half, c.y + size / 2 - i);
            LineTo(c.x + half + 1, c.y + size / 2 - i);
            break;
        case DFCS_SCROLLRIGHT:
            MoveTo(c.x - size / 2 + i, c.y - half);
            LineTo(c.x - size / 2 + i, c.y + half + 1);
            break;
        // The range check above leaves only DFCS_SCROLLLEFT for this branch.
        default:
            MoveTo(c.x + size / 2 - i, c.y - half);
            LineTo(c.x + size / 2 - i, c.y + half + 1);
            break;
        }
    }
    // The pen and the current position go back to what the caller had.
    SelectObject(previous);
    MoveTo(position);
    return TRUE;
}

// ---- text ------------------------------------------------------------------------

CPoint CDC::PlaceText(int x, int y, const CString& text)
{
    UINT align = m_state.textAlign;
    // In this mode the current position replaces the coordinates passed in.
    if (align & TA_UPDATECP) {
        x = m_state.position.x;
        y = m_state.position.y;
    }
    // Text at its top-left corner, the usual case, needs no measuring.
    const bool measured = (align & (TA_UPDATECP | TA_CENTER)) != 0 || (align & TA_BASELINE) == TA_BOTTOM;
    // An unmeasured extent stays unused, since every branch below that reads it belongs to a case
    // that was measured.
    CSize extent = measured ? GetTextExtent(text) : CSize();
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for the horizontal choice.
    // Right-aligned text 30 wide at x = 100 starts at 70.
    switch (align & TA_CENTER) {
    case TA_RIGHT: left = x - extent.cx; break;
    case TA_CENTER: left = x - extent.cx / 2; break;
    default: break;
    }
    int top = y;
    // TA_BASELINE contains the bit of TA_BOTTOM, so it has to be tested in full and first;
    // otherwise baseline text would be placed as bottom text.
    if ((align & TA_BASELINE) == TA_BASELINE) {
        TEXTMETRIC tm;
        GetTextMetrics(&tm);
        top = y - tm.tmAscent;
    } else if (align & TA_BOTTOM) {
        top = y - extent.cy;
    }
    if (align & TA_UPDATECP) {
        // Left-aligned text moves the position past itself, right-aligned text before itself.
        switch (align & TA_CENTER) {
        case TA_RIGHT: m_state.position.x = x - extent.cx; break;
        case TA_CENTER: break;
        default: m_state.position.x = x + extent.cx; break;
        }
    }
    return CPoint(left, top);
}

namespace {

// Removes the marks for shortcut letters: "Save && E&xit" becomes "Save & Exit", and a single mark
// at the end disappears. Going byte by byte is enough, because GBK trail bytes start at 0x40,
// above '&'.
CString StripPrefixes(const CString& text)
{
    std::string out;
    const std::string& s = text.Std();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return CString(std::move(out));
}

// Breaks at "\r\n", a lone "\r" or a lone "\n". There is at least one line, even for empty text,
// and a break at the end adds an empty one: "a\r\n" gives "a" and "". Both break bytes lie below
// the GBK trail range, so no pair can be split.
std::vector<CString> SplitLines(const CString& text)
{
    std::vector<CString> lines;
    const std::string& s = text.Std();
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            lines.emplace_back(s.substr(start, i - start));
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    lines.emplace_back(s.substr(start));
    return lines;
}

} // namespace

void CDC::FillFontMetrics(TEXTMETRIC* tm) const
{
    // Fills in only what the LOGFONT itself tells; after the reset, sizes such as height and
    // ascent keep their default values. A weight of zero or less is reported as normal.
    const LOGFONT& f = FontData().font;
    *tm = TEXTMETRIC();
    tm->tmWeight = f.lfWeight <= 0 ? FW_NORMAL : f.lfWeight;
    tm->tmItalic = f.lfItalic;
    tm->tmUnderlined = f.lfUnderline;
    tm->tmStruckOut = f.lfStrikeOut;
    tm->tmCharSet = GB2312_CHARSET;
}

// Measures the text and, if placed is given, works out where each line goes, without drawing. The
// result is the distance from the top of the rectangle to the bottom of the text, or 0 without a
// rectangle.
int CDC::LayoutText(const CString& text, CRect* rect, UINT format, std::vector<PlacedLine>* placed) const
{
    if (!rect)
        return 0;
    CString shown = (format & DT_NOPREFIX) ? text : StripPrefixes(text);
    // With DT_SINGLELINE line breaks stay in the text and do not start a new line.
    std::vector<CString> lines = (format & DT_SINGLELINE) ? std::vector<CString>{shown} : SplitLines(shown);
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int height = lineHeight * static_cast<int>(lines.size());
    std::vector<int> widths;
    int widest = 0;
    for (const CString& line : lines) {
        widths.push_back(GetTextExtent(line).cx);
        widest = std::max(widest, widths.back());
    }
    // Only the right and bottom edges change. Returning before any line is placed means that
    // DrawText with this flag draws nothing.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int top = rect->top;
    // Vertical placement applies to a single line only, as on the system.
    if (format & DT_SINGLELINE) {
        // A 16 unit line in a rectangle with top 10 and height 40 starts at 10 + (40 - 16) / 2 =
        // 22, and the function returns 12 + 16 = 28.
        if (format & DT_VCENTER)
            top = rect->top + (rect->Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    for (size_t i = 0; i < lines.size() && placed; ++i) {
        int x = rect->left;
        // Each line is aligned by its own width; one wider than the rectangle starts left of it
        // when centred or right-aligned.
        if (format & DT_CENTER)
            x = rect->left + (rect->Width() - widths[i]) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - widths[i];
        placed->push_back({x, top + lineHeight * static_cast<int>(i), lines[i]});
    }
    return top - rect->top + height;
}

int CDC::DrawText(const CString& text, CRect* rect, UINT format)
{
    std::vector<PlacedLine> lines;
    int height = LayoutText(text, rect, format, &lines);
    // Lines are cut at the rectangle passed in unless DT_NOCLIP is set. A null rectangle yields no
    // lines, so the loop below then has nothing to draw.
    const CRect* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (const PlacedLine& line : lines)
        DrawTextLine(line.x, line.y, line.text, clip);
    return height;
}
