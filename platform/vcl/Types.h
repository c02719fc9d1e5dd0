// Point, size and rectangle of the VCL (the Types unit): layout-compatible
// with POINT, SIZE and RECT, so they pass straight to the GDI functions.
#pragma once

#include "platform/gdi/WinDefs.h"

namespace kovren::vcl {

struct TPoint : POINT {
  constexpr TPoint() = default;
  constexpr TPoint(int X, int Y) : POINT{X, Y} {}
  constexpr TPoint(const POINT& p) : POINT(p) {}
};
static_assert(sizeof(TPoint) == sizeof(POINT));

struct TSize : SIZE {
  constexpr TSize() = default;
  constexpr TSize(int cx, int cy) : SIZE{cx, cy} {}
  constexpr TSize(const SIZE& s) : SIZE(s) {}
};

// Left, Top, Right, Bottom (right and bottom exclusive), as RECT.
struct TRect {
  LONG Left = 0;
  LONG Top = 0;
  LONG Right = 0;
  LONG Bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
  constexpr TRect(const TPoint& tl, const TPoint& br) : Left(tl.x), Top(tl.y), Right(br.x), Bottom(br.y) {}
  constexpr TRect(const RECT& r) : Left(r.left), Top(r.top), Right(r.right), Bottom(r.bottom) {}
  constexpr operator RECT() const { return RECT{Left, Top, Right, Bottom}; }

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return TPoint(Left, Top); }
  constexpr TPoint BottomRight() const { return TPoint(Right, Bottom); }
  constexpr bool Contains(const TPoint& p) const {
    return p.x >= Left && p.x < Right && p.y >= Top && p.y < Bottom;
  }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};
static_assert(sizeof(TRect) == sizeof(RECT));

constexpr TPoint Point(int x, int y) { return TPoint(x, y); }
constexpr TRect Rect(int l, int t, int r, int b) { return TRect(l, t, r, b); }
constexpr TRect Bounds(int l, int t, int w, int h) { return TRect(l, t, l + w, t + h); }

}  // namespace kovren::vcl
