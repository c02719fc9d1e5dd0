// Regions: sets of pixels made of rectangles and polygons, combined, filled,
// framed and used as clip regions; GetRegionData reports them as banded
// rectangles in the Windows RGNDATA layout.
//
// Region coordinates are pixels; a rectangle [left, right) x [top, bottom)
// excludes its right and bottom edge. A polygon region holds the pixels the
// polygon fill with a null pen would paint (ALTERNATE or WINDING).
// FillRgn, FrameRgn, PaintRgn and InvertRgn take the region in logical
// coordinates and map it through the DC's mapping mode; clip regions
// (SelectClipRgn, ExtSelectClipRgn) are device coordinates.
// The region kind results are NULLREGION, SIMPLEREGION (one rectangle),
// COMPLEXREGION, or ERROR (0) on failure.
#pragma once

#include "platform/gdi/GdiTypes.h"

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* pts, const int* counts, int polygons, int fillMode);
// The pixels Ellipse would fill for the same box with a null pen.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
// A region of the data's rectangles (any order; overlaps are merged). The
// transform must be null. Null for data that is too short or malformed.
HRGN ExtCreateRegion(const void* xform, DWORD size, const RGNDATA* data);

// dst = a op b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF), or a copy of a
// (RGN_COPY, b ignored). dst may be a or b. Returns the kind of dst.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int op);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT* box);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
BOOL EqualRgn(HRGN a, HRGN b);

// Writes the RGNDATA of the region into `out` (`size` bytes): a 32-byte
// header (dwSize 32, iType RDH_RECTANGLES, nCount at byte 8, nRgnSize, the
// bounding box) followed by nCount RECTs, banded. Returns the bytes needed
// when out is null, `size` on success, 0 when size is too small.
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* out);

// Drawing with regions (ROP2 applies to FillRgn and PaintRgn, as in GDI).
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN rgn);  // with the selected brush
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN rgn);

// Clipping (device coordinates for regions, logical for rectangles).
int SelectClipRgn(HDC dc, HRGN rgn);  // null removes the clip region
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// The visible area in logical coordinates: the clip region's box, or the
// whole surface without a clip region.
int GetClipBox(HDC dc, RECT* box);
// Copies the clip region into rgn: 1, 0 when there is none, -1 on error.
int GetClipRgn(HDC dc, HRGN rgn);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* r);
