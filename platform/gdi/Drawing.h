// Lines, curves and filled shapes with the GDI pixel rules.
//
// - Coordinates are logical and truncated toward zero when mapped.
// - One-pixel lines run from the start point up to, not including, the end
//   point; a polyline therefore never paints a joint twice.
// - Filled shapes sample pixel positions: pixel (x, y) is filled when the
//   point (x, y) lies inside the shape, points on left and top edges
//   included and on right and bottom edges excluded. A polygon outline with a one-pixel pen runs
//   through its vertices, so with a pen the figure covers its right and
//   bottom vertices too.
// - Rectangle, Ellipse, RoundRect, Pie and Chord take a bounding box whose
//   right and bottom edge are excluded: Rectangle(0, 0, 10, 10) with a
//   one-pixel pen covers pixels 0..9 in both directions; with a null pen
//   the fill alone covers 0..8 (one pixel less in width and height, as in
//   Windows).
// - The pen and brush paint with the DC's mix mode (SetROP2); FillRect,
//   FrameRect and InvertRect ignore it, as in Windows.
// - FillRect and InvertRect are pattern blits, as in Windows: under a
//   mapping that turns an extent negative (y up) the rectangle covers
//   (bottom, top] in device rows, like BitBlt (Bitmaps.h).
// - Arcs run counterclockwise on the screen (AD_COUNTERCLOCKWISE) from the
//   radial through the start point to the radial through the end point.
#pragma once

#include "platform/gdi/GdiTypes.h"

BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* pts, int count);
BOOL PolylineTo(HDC dc, const POINT* pts, DWORD count);
BOOL PolyPolyline(HDC dc, const POINT* pts, const DWORD* counts, DWORD polylines);
// Closed polygon: filled with the brush by the DC's fill mode, outlined with
// the pen.
BOOL Polygon(HDC dc, const POINT* pts, int count);
BOOL PolyPolygon(HDC dc, const POINT* pts, const int* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL ArcTo(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
// Cubic Béziers: 1 + 3n points (start, then control, control, end per curve).
BOOL PolyBezier(HDC dc, const POINT* pts, DWORD count);
BOOL PolyBezierTo(HDC dc, const POINT* pts, DWORD count);  // 3n points from the current position

// Rectangle fills with a brush (no pen, no mix mode).
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);  // one-pixel border of r
BOOL InvertRect(HDC dc, const RECT* r);
// The dotted focus rectangle, drawn by XOR so that a second call removes it.
BOOL DrawFocusRect(HDC dc, const RECT* r);
