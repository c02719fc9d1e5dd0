// Helpers shared by the drawing functions (shapes, regions, text, blits).
// Private to platform/gdi.
#pragma once

#include <climits>
#include <vector>

#include "platform/gdi/Dc_p.h"
#include "platform/gdi/Lines_p.h"
#include "platform/gdi/Scan_p.h"

namespace kovren::gdi {

// The pixels and clip one drawing call works on.
struct Target {
  explicit Target(DeviceContext* d)
      : dc(d), buf(d->target()), clip(buf, d->s.clip ? &*d->s.clip : nullptr) {}
  bool ok() const { return buf.valid() && !clip.isEmpty(); }
  DeviceContext* dc;
  PixelBuffer buf;
  Clipper clip;
};

// The box a figure is drawn along: the device rectangle without its right
// and bottom edge (pulled in by half the pen width for PS_INSIDEFRAME).
struct FigureBox {
  double x0, y0, x1, y1;
  bool empty;
};

// The one-pixel outline of the ellipse in a figure box, row by row: the
// curve's nearest pixel in every column where it runs flat and in every
// row where it runs steep (so the ring is closed and 8-connected), ties
// going outwards. A row holds a left run and a right run of ring pixels.
struct RingRow {
  int y = 0;
  int l0 = INT_MAX, l1 = INT_MIN;  // left run [l0, l1]
  int r0 = INT_MAX, r1 = INT_MIN;  // right run [r0, r1]
};
std::vector<RingRow> EllipseRingRows(const FigureBox& f);

// The device pixels of a blit (and of FillRect, which Windows does as a
// pattern blit) between corners a and b: an axis with a negative extent
// covers (b, a], i.e. [b + 1, a + 1), as in Windows.
inline RECT BlitRect(POINT a, POINT b) {
  auto range = [](LONG p, LONG q, LONG* lo, LONG* hi) {
    if (q >= p) {
      *lo = p;
      *hi = q;
    } else {
      *lo = q + 1;
      *hi = p + 1;
    }
  };
  RECT r;
  range(a.x, b.x, &r.left, &r.right);
  range(a.y, b.y, &r.top, &r.bottom);
  return r;
}

// An empty scanner kept per thread (its arrays keep their capacity).
inline PolygonScanner& ScratchScanner() {
  thread_local PolygonScanner sc;
  sc.clear();
  return sc;
}

// Fills the scanner's polygons with `paint`.
void FillScanned(Target& t, PolygonScanner& sc, int fillMode, const Paint& paint);
// Fills device rectangle [l, r) x [t, b).
void FillDeviceRect(Target& t, const RECT& r, const Paint& paint);
// Fills every span of a device-space region.
void FillRegionSpans(Target& t, const Region& rgn, const Paint& paint);

// Strokes device-space paths with the DC's pen and mix mode: integer paths
// for one-pixel pens, and the same paths as outlines for wide pens.
void StrokePaths(Target& t, const std::vector<std::vector<POINT>>& paths,
                 const std::vector<bool>& closed);
void StrokePathsD(Target& t, const std::vector<std::vector<PointD>>& paths,
                  const std::vector<bool>& closed);
// The same for one open segment (a line to), without building paths.
void StrokeSegment(Target& t, POINT a, POINT b);

// A region given in logical coordinates mapped to device pixels.
Region RegionToDevice(const DeviceContext* dc, const Region& r);

// The paint of a brush handle for FillRect-style calls: a brush, or a
// system colour index + 1 given as the handle (as Windows accepts).
bool BrushHandlePaint(DeviceContext* dc, const PixelBuffer& b, HBRUSH brush, int rop2,
                      Paint* out);

}  // namespace kovren::gdi
