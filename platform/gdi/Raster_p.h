// Pixel-level operations shared by the drawing functions: binary and
// ternary raster operations, device pixel values, span painting with a
// solid colour or a pattern, and the clip of a device context.
// Private to platform/gdi.
//
// Pixels in 24 and 32-bit buffers are 0x00RRGGBB words (bytes B, G, R and
// a fourth byte that drawing leaves 0). In 1, 4 and 8-bit buffers raster
// operations work on the colour index bits, as GDI does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/gdi/Objects_p.h"
#include "platform/gdi/Region_p.h"

namespace kovren::gdi {

// COLORREF order (0x00BBGGRR) <-> pixel order (0x00RRGGBB).
constexpr uint32_t SwapRB(uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Binary raster operation (R2_*) on pen p and destination d, bitwise.
inline uint32_t Rop2(int rop, uint32_t p, uint32_t d) {
  switch (rop) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d);
    case R2_MASKNOTPEN: return ~p & d;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPENNOT: return p & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return p ^ d;
    case R2_NOTMASKPEN: return ~(p & d);
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return ~p | d;
    case R2_COPYPEN: return p;
    case R2_MERGEPENNOT: return p | ~d;
    case R2_MERGEPEN: return p | d;
    case R2_WHITE: return ~0u;
    default: return p;
  }
}

// Ternary raster operation: bit i of the operation index (bits 16..23 of the
// ROP code) is the result for pattern, source, destination bits
// (P << 2 | S << 1 | D) == i.
inline uint32_t Rop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
  switch (index) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0x55: return ~d;
    case 0x5A: return p ^ d;
    case 0x33: return ~s;
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xAA: return d;
    case 0xB8: return (p & ~s) | (s & d);  // pattern where source is 0
    case 0xE2: return (d & ~s) | (p & s);  // pattern where source is 1
    default: break;
  }
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((index >> i) & 1)) continue;
    uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r;
}

// Mask of the bits a raster operation may change in a pixel of `bpp`.
inline uint32_t PixelMask(int bpp) {
  return bpp >= 24 ? 0x00FFFFFFu : ((1u << bpp) - 1u);
}

uint32_t ReadPixel(const PixelBuffer& b, int x, int y);
void WritePixel(const PixelBuffer& b, int x, int y, uint32_t v);
// 0x00RRGGBB of a pixel value of `b` (colour table look-up for indexed buffers).
uint32_t PixelToRgb(const PixelBuffer& b, uint32_t v);
// Pixel value of `b` closest to 0x00RRGGBB.
uint32_t RgbToPixel(const PixelBuffer& b, uint32_t rgb);

// A vector that keeps up to N elements inline: the 8 x 8 patterns of
// brushes are made per drawing call without touching the heap.
template <class T, size_t N>
class SmallVec {
 public:
  SmallVec() = default;
  SmallVec(std::initializer_list<T> v) { assign(v.begin(), v.end()); }
  SmallVec(const SmallVec& o) { assign(o.data(), o.data() + o.size()); }
  SmallVec& operator=(const SmallVec& o) {
    if (this != &o) assign(o.data(), o.data() + o.size());
    return *this;
  }
  void assign(size_t n, const T& v) {
    resize(n);
    std::fill(data(), data() + n, v);
  }
  template <class It>
    requires(!std::is_integral_v<It>)
  void assign(It first, It last) {
    resize(size_t(last - first));
    std::copy(first, last, data());
  }
  void resize(size_t n) {
    if (n > N) heap_.resize(n);
    n_ = n;
  }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T* data() { return n_ > N ? heap_.data() : inline_; }
  const T* data() const { return n_ > N ? heap_.data() : inline_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }

 private:
  T inline_[N] = {};
  std::vector<T> heap_;
  size_t n_ = 0;
};

// What a span is painted with.
struct Paint {
  int rop2 = R2_COPYPEN;
  bool patterned = false;
  uint32_t pixel = 0;  // solid: device pixel value
  // patterned: device pixel values tiled from (orgX, orgY)
  int patW = 0;
  int patH = 0;
  SmallVec<uint32_t, 64> pat;
  SmallVec<uint8_t, 64> patOpaque;  // empty: all cells drawn
  int orgX = 0;
  int orgY = 0;
};

// Paints [x0, x1) of row y (already clipped to the buffer and clip region).
void PaintSpan(const PixelBuffer& b, int y, int x0, int x1, const Paint& p);

// The drawable area of a device context: buffer bounds intersected with the
// clip region. Spans and pixels are passed through it.
class Clipper {
 public:
  Clipper(const PixelBuffer& buf, const Region* clip);
  bool isEmpty() const { return empty_; }
  const RECT& bounds() const { return bounds_; }
  // Calls fn(x0, x1) for each visible part of [x0, x1) on row y.
  template <class Fn>
  void clipSpan(int y, int x0, int x1, Fn&& fn) {
    if (y < bounds_.top || y >= bounds_.bottom) return;
    if (x0 < bounds_.left) x0 = bounds_.left;
    if (x1 > bounds_.right) x1 = bounds_.right;
    if (x0 >= x1) return;
    if (!clip_) {
      fn(x0, x1);
      return;
    }
    int band = clip_->bandAt(y, hint_);
    if (band < 0) return;
    hint_ = band;
    const Region::Band& bd = clip_->bands()[band];
    const Region::Span* s = clip_->spans().data() + bd.first;
    for (uint32_t i = 0; i < bd.count; ++i) {
      if (s[i].x1 <= x0) continue;
      if (s[i].x0 >= x1) break;
      int a = s[i].x0 > x0 ? s[i].x0 : x0;
      int e = s[i].x1 < x1 ? s[i].x1 : x1;
      fn(a, e);
    }
  }
  // No clip region: the bounds are the whole drawable area.
  bool rectangular() const { return clip_ == nullptr; }
  bool visible(int x, int y) {
    bool v = false;
    clipSpan(y, x, x + 1, [&](int, int) { v = true; });
    return v;
  }

 private:
  const Region* clip_;
  RECT bounds_{};
  bool empty_ = false;
  int hint_ = 0;
};

// Painter of spans of one drawing call: clip then paint.
class SpanPainter {
 public:
  SpanPainter(const PixelBuffer& b, Clipper& c, const Paint& p)
      : buf_(b),
        clip_(c),
        paint_(p),
        // Lines and small shapes paint short spans by the thousand: a solid
        // copy into a 32-bit buffer inside a plain rectangle is written here.
        direct_(b.bpp == 32 && !p.patterned && p.rop2 == R2_COPYPEN && c.rectangular()),
        colour_(p.pixel & 0x00FFFFFFu) {}
  void span(int y, int x0, int x1) {
    if (direct_) {
      const RECT& r = clip_.bounds();
      if (y < r.top || y >= r.bottom) return;
      if (x0 < r.left) x0 = r.left;
      if (x1 > r.right) x1 = r.right;
      if (x0 >= x1) return;
      uint32_t* row = reinterpret_cast<uint32_t*>(buf_.row(y));
      for (int x = x0; x < x1; ++x) row[x] = colour_;
      return;
    }
    clip_.clipSpan(y, x0, x1, [&](int a, int e) { PaintSpan(buf_, y, a, e, paint_); });
  }
  void pixel(int x, int y) { span(y, x, x + 1); }
  // Whether spans are plain 32-bit words written inside bounds(): then
  // callers that checked their pixels lie inside may write `colour()` to
  // `row(y)` themselves.
  bool direct() const { return direct_; }
  const RECT& bounds() const { return clip_.bounds(); }
  uint32_t colour() const { return colour_; }
  uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(buf_.row(y)); }

 private:
  const PixelBuffer& buf_;
  Clipper& clip_;
  const Paint& paint_;
  bool direct_;
  uint32_t colour_;
};

}  // namespace kovren::gdi
