/*
 * Holds integer sizes, points and rectangles as plain values and does the arithmetic between them.
 * A rectangle is four edges with right and bottom exclusive; its width, hit test, emptiness and
 * intersection all rest on that reading. The constructors and SetRect store edges as given, so an
 * inverted rectangle counts as empty until NormalizeRect swaps its edges.
 */
#pragma once
#include <algorithm>

#include "Types.h"

struct CSize {
    int cx = 0;
    int cy = 0;
    CSize() = default;
    CSize(int x, int y) : cx(x), cy(y) { }
    friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

struct CPoint {
    int x = 0;
    int y = 0;
    CPoint() = default;
    CPoint(int px, int py) : x(px), y(py) { }
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const CPoint& a, const CPoint& b) { return !(a == b); }
    friend CPoint operator+(const CPoint& a, const CSize& s) { return CPoint(a.x + s.cx, a.y + s.cy); }
    friend CPoint operator-(const CPoint& a, const CSize& s) { return CPoint(a.x - s.cx, a.y - s.cy); }
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) { }
    CRect(const CPoint& tl, const CPoint& br) : left(tl.x), top(tl.y), right(br.x), bottom(br.y) { }
    CRect(const CPoint& tl, const CSize& s) : left(tl.x), top(tl.y), right(tl.x + s.cx), bottom(tl.y + s.cy) { }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    /* Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -5 and 0 give
       -2. */
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    /* Also true for inverted edges, so it is wider than IsRectNull: (5, 5, 5, 9) is empty but not
       null. */
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    /* The right and bottom edges are outside, so a point on the border shared by two adjoining
       rectangles belongs to one of them. */
    bool PtInRect(const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    /* Moves each edge outwards, so the size grows by twice the amount: (10, 10, 20, 20) by 2 and 3
       becomes (8, 7, 22, 23). Negative amounts shrink and can invert the edges. */
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    bool IntersectRect(const CRect& a, const CRect& b)
    {
        left = std::max(a.left, b.left);
        top = std::max(a.top, b.top);
        right = std::min(a.right, b.right);
        bottom = std::min(a.bottom, b.bottom);
        /* Rectangles that merely touch, such as 0..5 and 5..9, leave left equal to right; the
           result is then zeroed so no inverted edges remain. */
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    bool UnionRect(const CRect& a, const CRect& b)
    {
        /* An empty rectangle adds nothing; without this a zeroed one would stretch the union to
           the origin. */
        if (a.IsRectEmpty()) {
            *this = b;
            return !IsRectEmpty();
        }
        if (b.IsRectEmpty()) {
            *this = a;
            return !IsRectEmpty();
        }
        left = std::min(a.left, b.left);
        top = std::min(a.top, b.top);
        right = std::max(a.right, b.right);
        bottom = std::max(a.bottom, b.bottom);
        return true;
    }
    friend bool operator==(const CRect& a, const CRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const CRect& a, const CRect& b) { return !(a == b); }
};
