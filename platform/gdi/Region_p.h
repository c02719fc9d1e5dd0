// Banded pixel regions: the value behind HRGN and the clip of a device
// context. Private to platform/gdi.
//
// A region is a list of bands sorted by top; a band covers the rows
// [top, bottom) and holds sorted, non-touching spans [x0, x1). Neighbouring
// bands that meet (bottom == next top) never hold the same spans: they are
// merged. This is the form Windows reports through GetRegionData, so the
// rectangles come out in the same order and number.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/WinDefs.h"

namespace kovren::gdi {

class Region {
 public:
  struct Band {
    int top = 0;
    int bottom = 0;
    uint32_t first = 0;  // index of the band's first span in spans()
    uint32_t count = 0;  // spans in the band
  };
  struct Span {
    int x0 = 0;
    int x1 = 0;
    friend bool operator==(const Span&, const Span&) = default;
  };

  Region() = default;
  static Region FromRect(int left, int top, int right, int bottom);  // normalised
  // Union of any rectangles (unsorted, overlapping, empty ones ignored).
  static Region FromRects(const std::vector<RECT>& rects);

  // Builds a region row by row: call addRow for increasing rows with that
  // row's sorted, non-overlapping spans (touching spans are joined).
  class Builder {
   public:
    void addRow(int y, const Span* spans, size_t n);
    Region finish();

   private:
    void flushRow();
    std::vector<Band> bands_;
    std::vector<Span> spans_;
    std::vector<Span> row_;
    int rowY_ = 0;
    bool haveRow_ = false;
  };

  bool empty() const { return bands_.empty(); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int kind() const;
  RECT box() const;
  const std::vector<Band>& bands() const { return bands_; }
  const std::vector<Span>& spans() const { return spans_; }
  size_t rectCount() const { return spans_.size(); }
  std::vector<RECT> rects() const;

  bool contains(int x, int y) const;
  bool intersects(const RECT& r) const;
  void offset(int dx, int dy);
  // op: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b).
  static Region Combine(const Region& a, const Region& b, int op);
  // The region shrunk by w columns on each side and h rows at top and
  // bottom (what FrameRgn leaves unpainted).
  Region eroded(int w, int h) const;
  // Index of the band holding row y, or -1; `hint` speeds up scans in
  // increasing rows.
  int bandAt(int y, int hint = 0) const;

  friend bool operator==(const Region& a, const Region& b);

 private:
  void append(int top, int bottom, const std::vector<Span>& spans);
  std::vector<Band> bands_;
  std::vector<Span> spans_;
};

}  // namespace kovren::gdi
