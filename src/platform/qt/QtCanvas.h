#pragma once
#include <QImage>
#include <QRegion>
#include <QTransform>

#include <map>
#include <memory>
#include <utility>

#include "../Canvas.h"

class QFont;
class QPaintDevice;
class QPainter;

// The canvas on a QPainter, for widgets, images, printers and PDF files.
// Shapes are drawn without antialiasing so that GDI's pixel rules hold on
// raster devices; inversion is an XOR there. Devices that cannot XOR
// (printers, PDF) get a half-transparent fill of the colour that inverting
// white paper would give, so the marked area still shows and its content
// stays readable.
class KRPLATFORM_API CQtDC : public CDC {
public:
    // Draws with a painter that the caller keeps, leaving it as it was found.
    // paintArea, in device pixels, limits the paint (a widget's update rectangle).
    explicit CQtDC(QPainter* painter, const CRect* paintArea = nullptr);
    // Opens its own painter on the device.
    explicit CQtDC(QPaintDevice* device);
    ~CQtDC() override;

    using CDC::DrawFocusRect;
    using CDC::FillRect;
    using CDC::GetTextExtent;
    using CDC::LineTo;
    using CDC::Rectangle;
    using CDC::RoundRect;
    using CDC::TextOut;

    BOOL LineTo(int x, int y) override;
    BOOL Rectangle(int left, int top, int right, int bottom) override;
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height) override;
    void FillRect(const CRect* rect, CBrush* brush) override;
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
    void DrawFocusRect(const CRect* rect) override;
    BOOL TextOut(int x, int y, const CString& text) override;
    CSize GetTextExtent(const CString& text) const override;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const override;
    int GetDeviceCaps(int index) const override;

    QPainter* GetPainter() const { return m_painter; }

    // The family that gives the system's Chinese texts their glyphs, used
    // after the face a font names and in place of an empty one.
    static const char* const kFallbackFamily;

protected:
    CQtDC();
    // For canvases that own their device: starts painting on it.
    void Begin(QPaintDevice* device);
    // Ends painting; later drawing does nothing.
    void End();
    void DrawTextLine(int x, int y, const CString& line, const CRect* clip) override;

private:
    void Attach(QPainter* painter, const CRect* paintArea);
    // Brings the painter's transform and clip up to the canvas's.
    bool Sync();
    bool HasUnitScale() const;
    void ApplyPen();
    void Invert(const CRect& rect, COLORREF color);
    void DrawTextAt(int x, int y, const CString& text);
    const QFont& CurrentFont() const;

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter = nullptr;
    QPaintDevice* m_device = nullptr;
    bool m_raster = false;
    bool m_paged = false;
    bool m_hadClip = false;
    QTransform m_baseTransform;
    QRegion m_baseClip;
    unsigned m_synced = ~0u;
    // Fonts made for the descriptions selected so far; each entry keeps its
    // description alive, so the key stays unique.
    mutable std::map<const void*, std::pair<kr::GdiHandle, std::unique_ptr<QFont>>> m_fonts;
};

// A canvas that owns its picture, for drawings kept as images (golden
// pictures of tests among them).
class KRPLATFORM_API CImageDC : public CQtDC {
public:
    CImageDC(int width, int height, COLORREF background = RGB(255, 255, 255), int dotsPerInch = 96);
    ~CImageDC() override;
    // Ends drawing and returns the picture.
    const QImage& GetImage();

private:
    QImage m_image;
};
