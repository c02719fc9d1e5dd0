// One-pixel (cosmetic) lines and the outlines of wide (geometric) lines.
// Private to platform/gdi.
#pragma once

#include <vector>

#include "platform/gdi/Raster_p.h"
#include "platform/gdi/WinDefs.h"

namespace kovren::gdi {

struct PointD {
  double x = 0;
  double y = 0;
};

// Dash lengths in pixels (on, off, on, ...) of a cosmetic pen style; empty
// for solid lines. Kept inline: lines are drawn by the thousand.
using DashList = SmallVec<int, 16>;
DashList CosmeticDashes(UINT dashStyle, const std::vector<DWORD>& userStyle);

// Draws one-pixel lines: Bresenham steps along the major axis from the
// start point up to, not including, the end point. The dash position runs
// on from one line to the next (a polyline is styled as one line).
class CosmeticLiner {
 public:
  // `gap` paints the gaps of a styled line (OPAQUE background), null leaves
  // them untouched.
  CosmeticLiner(SpanPainter& on, SpanPainter* gap, const DashList& dashes, const RECT& bounds);
  ~CosmeticLiner() { flush(); }
  void line(POINT a, POINT b);

 private:
  void plot(int x, int y);
  void flush();
  // Moves the dash position on by n pixels.
  void skip(long long n);
  // Whether the pixel at the dash position is drawn; moves on by one.
  bool nextDashOn() {
    const bool on = (dash_ & 1) == 0;
    if (++phase_ == total_) phase_ = 0;
    if (--left_ == 0) {
      do {
        if (++dash_ == dashes_.size()) dash_ = 0;
        left_ = dashes_[dash_];
      } while (left_ == 0);
    }
    return on;
  }
  // Paints steps [i0, i1) straight into the rows when the painters allow it
  // and the line lies inside their bounds; false, painting nothing, else.
  bool lineDirect(POINT a, POINT b, long long i0, long long i1);
  // Neighbouring pixels of a row painted alike are gathered into one span.
  bool haveRun_ = false;
  int runY_ = 0, runX0_ = 0, runX1_ = 0;
  SpanPainter& on_;
  SpanPainter* gap_;
  DashList dashes_;
  int total_ = 0;
  // Dash position: pixel `phase_` of the pattern, inside element `dash_`,
  // which has `left_` pixels to go (never 0).
  int phase_ = 0;
  size_t dash_ = 0;
  int left_ = 0;
  RECT bounds_;
};

// Outline polygons of a wide line along device-space paths (each path open
// or closed), to be filled with the winding rule. `dashes` are in pixels
// (on, off, ...; empty: solid). caps PS_ENDCAP_*, joins PS_JOIN_*.
struct StrokeSpec {
  double width = 1;
  UINT caps = 0;
  UINT joins = 0;
  std::vector<double> dashes;
};
std::vector<std::vector<PointD>> StrokeOutline(const std::vector<std::vector<PointD>>& paths,
                                               const std::vector<bool>& closed,
                                               const StrokeSpec& spec);

}  // namespace kovren::gdi
