/*
 * Draws GDI-style calls through a QPainter, either one lent by the caller or one opened here on a
 * device. Attach saves the painter's state and End restores it, so a lent painter comes back as it
 * was. In between, drawing members call Sync first, which brings clip and mapping up to date when
 * the canvas state has moved on, and then set the pen, brush or font they need. Text is measured
 * and drawn with the same cached fonts. CImageDC adds a picture of its own to draw on.
 */
#include "QtCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "QtText.h"

const char* const CQtDC::kFallbackFamily = "WenQuanYi Micro Hei";

namespace {

// Goes channel by channel because COLORREF keeps red in its lowest byte, the reverse of Qt's
// packed colours.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Passes width and height, as the right and bottom of a CRect lie outside it while those of a
// QRect lie inside.
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

Qt::PenStyle ToQtPenStyle(int style)
{
    switch (style) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    case PS_DASHDOTDOT: return Qt::DashDotDotLine;
    case PS_NULL: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// A font height given as a cell height (ascent + descent) becomes the pixel
// size whose cell comes nearest without exceeding it.
void SetCellHeight(QFont& font, int cell)
{
    font.setPixelSize(cell);
    int measured = QFontMetrics(font).height();
    if (measured <= 0 || measured == cell)
        return;
    // Scales the first guess by how far it missed: for cell 20 measured as 24, 20 * 20 / 24 gives
    // 17. Rounding and hinting can still leave it too tall, so the loop below steps down until it
    // fits or reaches 1.
    int px = std::max(1, static_cast<int>(std::lround(static_cast<double>(cell) * cell / measured)));
    font.setPixelSize(px);
    while (px > 1 && QFontMetrics(font).height() > cell)
        font.setPixelSize(--px);
}

std::unique_ptr<QFont> MakeQFont(const LOGFONT& lf)
{
    auto font = std::make_unique<QFont>();
    QStringList families;
    QString face = kr::ToQString(CString(lf.lfFaceName));
    if (!face.isEmpty())
        families << face;
    // Comes last, so it serves only where the requested face is absent or lacks a glyph.
    families << CQtDC::kFallbackFamily;
    font->setFamilies(families);
    font->setWeight(lf.lfWeight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(std::min<int>(lf.lfWeight, 1000)));
    font->setItalic(lf.lfItalic != 0);
    font->setUnderline(lf.lfUnderline != 0);
    font->setStrikeOut(lf.lfStrikeOut != 0);
    // A positive height is a cell height, a negative one the character size itself, so -12 means
    // 12 pixels; zero falls back to 16.
    if (lf.lfHeight > 0)
        SetCellHeight(*font, lf.lfHeight);
    else
        font->setPixelSize(lf.lfHeight < 0 ? static_cast<int>(-lf.lfHeight) : 16);
    return font;
}

} // namespace

CQtDC::CQtDC() = default;

CQtDC::CQtDC(QPainter* painter, const CRect* paintArea) { Attach(painter, paintArea); }

CQtDC::CQtDC(QPaintDevice* device) { Begin(device); }

CQtDC::~CQtDC() { End(); }

void CQtDC::Begin(QPaintDevice* device)
{
    m_ownPainter = std::make_unique<QPainter>();
    if (!device || !m_ownPainter->begin(device)) {
        m_ownPainter.reset();
        // The device is remembered even though painting on it failed, so GetDeviceCaps can still
        // describe it; drawing calls do nothing.
        m_device = device;
        return;
    }
    Attach(m_ownPainter.get(), nullptr);
}

void CQtDC::Attach(QPainter* painter, const CRect* paintArea)
{
    if (!painter || !painter->isActive())
        return;
    m_painter = painter;
    // Paired with the restore in End. An inactive painter is turned away above, which leaves the
    // canvas without one.
    m_painter->save();
    m_device = painter->device();
    // Qt's raster operations, such as XOR, need an engine that supports them; Invert and
    // DrawFocusRect pick their method by this flag.
    m_raster = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
    m_paged = dynamic_cast<QPagedPaintDevice*>(m_device) != nullptr;
    m_bPrinting = m_paged ? TRUE : FALSE;
    m_baseTransform = painter->worldTransform();
    m_hadClip = painter->hasClipping();
    if (m_hadClip)
        m_baseClip = painter->clipRegion();
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (paintArea)
        SetDevicePaintArea(*paintArea);
}

void CQtDC::End()
{
    // A second call finds no painter and returns, so a derived destructor may call this before the
    // base one does.
    if (!m_painter)
        return;
    m_painter->restore();
    if (m_ownPainter) {
        m_ownPainter->end();
        m_ownPainter.reset();
    }
    m_painter = nullptr;
}

// Returns false without a painter; callers must then draw nothing. When the state generation is
// unchanged it touches nothing, so a clip narrowed by a caller survives.
bool CQtDC::Sync()
{
    if (!m_painter)
        return false;
    if (m_synced == GetStateGeneration())
        return true;
    // The clip is in device pixels: set it before the mapping goes on.
    m_painter->setWorldTransform(m_baseTransform);
    // Attach read this region in the coordinates of the base transform, so it marks the same area
    // only while that transform is set.
    if (m_hadClip)
        m_painter->setClipRegion(m_baseClip);
    else
        m_painter->setClipping(false);
    // A clip that came with the painter can only be narrowed, never widened, so drawing stays
    // inside the area its owner allowed.
    if (const auto& clip = GetDeviceClip())
        m_painter->setClipRect(ToQRect(*clip), m_hadClip ? Qt::IntersectClip : Qt::ReplaceClip);
    Mapping m = GetMapping();
    // Qt applies the left factor first: with scale 2 and offset 10, a logical x of 5 becomes 20,
    // and the base transform then acts on that.
    m_painter->setWorldTransform(QTransform(m.scaleX, 0, 0, m.scaleY, m.offsetX, m.offsetY) * m_baseTransform);
    m_synced = GetStateGeneration();
    return true;
}

bool CQtDC::HasUnitScale() const
{
    Mapping m = GetMapping();
    return std::fabs(m.scaleX - 1) < 1e-9 && std::fabs(m.scaleY - 1) < 1e-9;
}

// Uses m_painter unchecked, so call it only after Sync has succeeded.
void CQtDC::ApplyPen()
{
    const kr::GdiData& p = PenData();
    if (p.style == PS_NULL) {
        m_painter->setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(p.color));
    pen.setStyle(ToQtPenStyle(p.style));
    // One pixel wide: a cosmetic pen whose flat end leaves the end point out,
    // as lines did on the system. Wider pens scale with the mapping.
    if (p.width == 0 || (p.width == 1 && HasUnitScale())) {
        pen.setWidth(0);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setWidth(p.width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    m_painter->setPen(pen);
}

BOOL CQtDC::LineTo(int x, int y)
{
    // Comes before Sync, so the call is made even when there is no painter to draw with.
    CPoint from = AdvancePosition(x, y);
    if (!Sync())
        return FALSE;
    ApplyPen();
    m_painter->drawLine(from.x, from.y, x, y);
    return TRUE;
}

BOOL CQtDC::Rectangle(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (!Sync())
        return FALSE;
    // Without a pen the filled area is one pixel narrower and lower, as on the system.
    bool outline = PenData().style != PS_NULL;
    if (BrushData().style != BS_NULL) {
        QRect fill(r.left, r.top, r.Width() - (outline ? 0 : 1), r.Height() - (outline ? 0 : 1));
        m_painter->fillRect(fill, ToQColor(BrushData().color));
    }
    if (outline && r.Width() > 0 && r.Height() > 0) {
        ApplyPen();
        m_painter->setBrush(Qt::NoBrush);
        // A Qt outline covers one pixel more than the size given: for a box of 0 to 10, a size of
        // 9 marks pixels 0 to 9 with a one-pixel pen.
        m_painter->drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
    }
    return TRUE;
}

BOOL CQtDC::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (!Sync())
        return FALSE;
    ApplyPen();
    if (BrushData().style != BS_NULL)
        m_painter->setBrush(ToQColor(BrushData().color));
    else
        m_painter->setBrush(Qt::NoBrush);
    QRectF box(r.left, r.top, r.Width() - 1, r.Height() - 1);
    // The arguments are the full width and height of the corner ellipse, while Qt takes radii: 10
    // becomes 5.
    m_painter->drawRoundedRect(box, std::abs(width) / 2.0, std::abs(height) / 2.0);
    m_painter->setBrush(Qt::NoBrush);
    return TRUE;
}

void CQtDC::FillRect(const CRect* rect, CBrush* brush)
{
    if (!rect || !brush || !brush->GetHandle() || rect->IsRectEmpty())
        return;
    const kr::GdiData& b = *brush->GetHandle();
    if (b.kind != kr::GdiData::Kind::Brush || b.style == BS_NULL || !Sync())
        return;
    m_painter->fillRect(ToQRect(*rect), ToQColor(b.color));
}

void CQtDC::Invert(const CRect& rect, COLORREF color)
{
    if (rect.IsRectEmpty() || !Sync())
        return;
    if (m_raster) {
        // XOR makes the inversion its own undo: a second call with the same rectangle and colour
        // brings the pixels back. The mode must be reset, or later drawing would be XORed too.
        m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_painter->fillRect(ToQRect(rect), ToQColor(color));
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    // Without XOR the area is only tinted, with the half-transparent complement of the colour:
    // white, as DSTINVERT passes, gives a black shade. Repeating it darkens further rather than
    // undoing it.
    QColor shade = ToQColor(color ^ 0xFFFFFF);
    shade.setAlpha(128);
    m_painter->fillRect(ToQRect(rect), shade);
}

BOOL CQtDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    CRect r(x, y, x + width, y + height);
    r.NormalizeRect();
    const kr::GdiData& b = BrushData();
    switch (rop) {
    case PATCOPY:
        if (b.style != BS_NULL && Sync() && !r.IsRectEmpty())
            m_painter->fillRect(ToQRect(r), ToQColor(b.color));
        // Success means that there is a painter, even if a null brush or an empty rectangle left
        // nothing to draw.
        return m_painter ? TRUE : FALSE;
    case PATINVERT:
        if (b.style != BS_NULL)
            Invert(r, b.color);
        return m_painter ? TRUE : FALSE;
    case DSTINVERT: Invert(r, 0xFFFFFF); return m_painter ? TRUE : FALSE;
    default: return FALSE;
    }
}

void CQtDC::DrawFocusRect(const CRect* rect)
{
    if (!rect || rect->IsRectEmpty() || !Sync())
        return;
    const CRect& r = *rect;
    if (!m_raster) {
        QPen pen(Qt::gray);
        pen.setStyle(Qt::DotLine);
        pen.setCosmetic(true);
        m_painter->setPen(pen);
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
        return;
    }
    // Every other pixel of the frame, XORed, so that a second call restores it.
    QRegion dots;
    auto dot = [&](int px, int py) {
        // Parity comes from the coordinates, not from the place along the frame, so the same
        // rectangle always yields the same dots. For 0, 0, 4, 3 they are (0,0), (2,0), (0,2),
        // (2,2) and (3,1).
        if (((px + py) & 1) == 0)
            dots += QRect(px, py, 1, 1);
    };
    for (int px = r.left; px < r.right; ++px) {
        dot(px, r.top);
        if (r.bottom - 1 > r.top)
            dot(px, r.bottom - 1);
    }
    for (int py = r.top + 1; py < r.bottom - 1; ++py) {
        dot(r.left, py);
        if (r.right - 1 > r.left)
            dot(r.right - 1, py);
    }
    m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const QRect& d : dots)
        m_painter->fillRect(d, Qt::white);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Builds the Qt font on first use and then reuses it, keyed by the address of the font object.
const QFont& CQtDC::CurrentFont() const
{
    const kr::GdiHandle& handle = FontHandle();
    auto& entry = m_fonts[handle.get()];
    if (!entry.second) {
        entry.first = handle;
        entry.second = MakeQFont(handle->font);
    }
    return *entry.second;
}

void CQtDC::DrawTextAt(int x, int y, const CString& text)
{
    if (!Sync())
        return;
    const QFont& font = CurrentFont();
    QFontMetrics metrics(font);
    QString s = kr::ToQString(text);
    if (GetBkMode() == OPAQUE)
        m_painter->fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()), ToQColor(GetBkColor()));
    m_painter->setFont(font);
    m_painter->setPen(ToQColor(GetTextColor()));
    // The y given is the top of the text cell, but Qt places text by its baseline: top 10 with
    // ascent 12 draws at 22.
    m_painter->drawText(QPoint(x, y + metrics.ascent()), s);
}

BOOL CQtDC::TextOut(int x, int y, const CString& text)
{
    CPoint at = PlaceText(x, y, text);
    if (!m_painter)
        return FALSE;
    DrawTextAt(at.x, at.y, text);
    return TRUE;
}

void CQtDC::DrawTextLine(int x, int y, const CString& line, const CRect* clip)
{
    // Has to happen before the clip is narrowed. The Sync inside DrawTextAt then finds nothing to
    // do; otherwise it would put the canvas clip back and lose this one.
    if (!Sync())
        return;
    if (!clip) {
        DrawTextAt(x, y, line);
        return;
    }
    m_painter->save();
    m_painter->setClipRect(ToQRect(*clip), Qt::IntersectClip);
    DrawTextAt(x, y, line);
    m_painter->restore();
}

CSize CQtDC::GetTextExtent(const CString& text) const
{
    // Needs no painter, so text can be measured before or after drawing. Empty text has width 0
    // but still the full line height.
    QFontMetrics metrics(CurrentFont());
    return CSize(metrics.horizontalAdvance(kr::ToQString(text)), metrics.height());
}

BOOL CQtDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    const QFont& font = CurrentFont();
    QFontMetrics metrics(font);
    // Goes first, so that the values measured below replace whatever it sets for the same fields.
    FillFontMetrics(tm);
    tm->tmAscent = metrics.ascent();
    tm->tmDescent = metrics.descent();
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    // The part of the cell beyond the nominal size: height 19 at pixel size 16 gives 3.
    tm->tmInternalLeading = std::max(0, static_cast<int>(tm->tmHeight) - font.pixelSize());
    tm->tmExternalLeading = std::max(0, metrics.leading());
    tm->tmAveCharWidth = metrics.averageCharWidth();
    tm->tmMaxCharWidth = metrics.maxWidth();
    return TRUE;
}

int CQtDC::GetDeviceCaps(int index) const
{
    if (!m_device)
        return 0;
    const auto* paged = m_paged ? dynamic_cast<const QPagedPaintDevice*>(m_device) : nullptr;
    int dpi = m_device->logicalDpiX();
    switch (index) {
    case LOGPIXELSX: return dpi;
    case LOGPIXELSY: return m_device->logicalDpiY();
    case HORZRES: return m_device->width();
    case VERTRES: return m_device->height();
    case HORZSIZE: return m_device->widthMM();
    case VERTSIZE: return m_device->heightMM();
    // On a paged device the physical size is the whole sheet and the offsets are where the
    // printable area starts; elsewhere the two areas coincide, so the offsets are 0.
    case PHYSICALWIDTH: return paged ? paged->pageLayout().fullRectPixels(dpi).width() : m_device->width();
    case PHYSICALHEIGHT: return paged ? paged->pageLayout().fullRectPixels(dpi).height() : m_device->height();
    case PHYSICALOFFSETX: return paged ? paged->pageLayout().paintRectPixels(dpi).left() : 0;
    case PHYSICALOFFSETY: return paged ? paged->pageLayout().paintRectPixels(dpi).top() : 0;
    default: return 0;
    }
}

// ---- a canvas with its own picture ----------------------------------------------

CImageDC::CImageDC(int width, int height, COLORREF background, int dotsPerInch)
        : m_image(std::max(1, width), std::max(1, height), QImage::Format_RGB32)
{
    m_image.fill(ToQColor(background));
    // Qt stores resolution per metre, and an inch is 0.0254 m: 96 dots per inch become 3780. It is
    // set before Begin, so the painter starts with it.
    int dotsPerMeter = static_cast<int>(std::lround(std::max(1, dotsPerInch) / 0.0254));
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    Begin(&m_image);
}

// The picture is destroyed before the base destructor runs, so the painter has to be closed here,
// while its device still exists.
CImageDC::~CImageDC() { End(); }

const QImage& CImageDC::GetImage()
{
    // Closes the painter so that the picture is complete. After this, drawing calls have no
    // effect.
    End();
    return m_image;
}
