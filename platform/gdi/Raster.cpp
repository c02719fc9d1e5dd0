/*
 * Reads, writes and converts single pixels of 1 to 32 bits, paints horizontal spans with a solid
 * colour or a tiled pattern, and works out the area a clip leaves to draw in. Raw pixel values are
 * colours at 24 and 32 bits, packed 5-5-5 at 16 and table indexes below that; PixelToRgb and
 * RgbToPixel translate between them and 0x00RRGGBB. The pixel and span functions do not test
 * coordinates against the buffer, so callers must clip first.
 */
#include "platform/gdi/Raster_p.h"

#include <algorithm>
#include <climits>

namespace kovren::gdi {

uint32_t ReadPixel(const PixelBuffer& b, int x, int y) {
  const uint8_t* r = b.row(y);
  switch (b.bpp) {
    case 32: return reinterpret_cast<const uint32_t*>(r)[x] & 0x00FFFFFFu;
    case 24: {
      const uint8_t* p = r + x * 3;
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    case 16: {
      // 5-5-5, the BI_RGB 16-bit layout
      uint16_t v = reinterpret_cast<const uint16_t*>(r)[x];
      return v;
    }
    case 8: return r[x];
    // The left pixel of a pair is in the high half of the byte, and at 1 bit the leftmost pixel is
    // the top bit. Pixel 5 at 4 bits is the low half of byte 2; pixel 10 at 1 bit is bit 5 of byte
    // 1.
    case 4: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    default: return 0;
  }
}

void WritePixel(const PixelBuffer& b, int x, int y, uint32_t v) {
  uint8_t* r = b.row(y);
  switch (b.bpp) {
    case 32: {
      uint32_t& p = reinterpret_cast<uint32_t*>(r)[x];
      // Keeps the top byte already in memory, which is not part of the colour.
      p = (p & 0xFF000000u) | (v & 0x00FFFFFFu);
      break;
    }
    case 24: {
      uint8_t* p = r + x * 3;
      p[0] = v & 0xFF;
      p[1] = (v >> 8) & 0xFF;
      p[2] = (v >> 16) & 0xFF;
      break;
    }
    case 16: reinterpret_cast<uint16_t*>(r)[x] = static_cast<uint16_t>(v & 0x7FFF); break;
    case 8: r[x] = static_cast<uint8_t>(v); break;
    case 4: {
      uint8_t& p = r[x >> 1];
      p = (x & 1) ? ((p & 0xF0) | (v & 0x0F)) : ((p & 0x0F) | ((v & 0x0F) << 4));
      break;
    }
    case 1: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (v & 1)
        r[x >> 3] |= bit;
      else
        r[x >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
    default: break;
  }
}

uint32_t PixelToRgb(const PixelBuffer& b, uint32_t v) {
  if (b.bpp >= 24) return v & 0x00FFFFFFu;
  if (b.bpp == 16) {
    uint32_t r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, bl = v & 0x1F;
    // Repeats the top bits in the low ones so that the range reaches both ends: 31 becomes 255 and
    // 16 becomes 132. RgbToPixel drops the low three bits, which gives 16 back.
    return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (bl << 3 | bl >> 2);
  }
  if (b.colors && static_cast<int>(v) < b.colorCount) {
    const RGBQUAD& q = b.colors[v];
    return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
  }
  if (b.bpp == 1) return v ? 0x00FFFFFFu : 0;
  return 0;
}

uint32_t RgbToPixel(const PixelBuffer& b, uint32_t rgb) {
  rgb &= 0x00FFFFFFu;
  if (b.bpp >= 24) return rgb;
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, bl = rgb & 0xFF;
  if (b.bpp == 16) return ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3);
  if (!b.colors || b.colorCount == 0) {
    // A monochrome bitmap without a table: black 0, white 1.
    return (r + g + bl) >= 384 ? 1u : 0u;
  }
  // Nearest table colour by squared distance, which is at most 3 * 255 * 255 = 195075. On a tie
  // the lower index wins, and an exact match ends the search.
  int best = 0;
  int bestDist = INT_MAX;
  for (int i = 0; i < b.colorCount; ++i) {
    const RGBQUAD& q = b.colors[i];
    int dr = r - q.rgbRed, dg = g - q.rgbGreen, db = bl - q.rgbBlue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = i;
      if (d == 0) break;
    }
  }
  return static_cast<uint32_t>(best);
}

namespace {

void PaintSpan32(uint32_t* row, int x0, int x1, const Paint& p, int y) {
  if (!p.patterned) {
    uint32_t c = p.pixel & 0x00FFFFFFu;
    switch (p.rop2) {
      case R2_COPYPEN:
        std::fill(row + x0, row + x1, c);
        return;
      case R2_MASKPEN:
        for (int x = x0; x < x1; ++x) row[x] &= c;
        // Needs no further mask: the top byte of `c` is zero, so the AND clears it.
        return;
      case R2_MERGEPEN:
        for (int x = x0; x < x1; ++x) row[x] = (row[x] | c) & 0x00FFFFFFu;
        return;
      case R2_XORPEN:
        for (int x = x0; x < x1; ++x) row[x] = (row[x] ^ c) & 0x00FFFFFFu;
        return;
      case R2_NOP:
        return;
      default:
        for (int x = x0; x < x1; ++x) row[x] = Rop2(p.rop2, c, row[x]) & 0x00FFFFFFu;
        return;
    }
  }
  const int patW = p.patW;
  // The remainder takes the sign of the dividend, so rows above the origin need the correction: 3
  // rows above with a height of 8 gives -3, then row 5.
  int py = (y - p.orgY) % p.patH;
  if (py < 0) py += p.patH;
  const uint32_t* prow = p.pat.data() + py * patW;
  const uint8_t* orow = p.patOpaque.empty() ? nullptr : p.patOpaque.data() + py * patW;
  int px = (x0 - p.orgX) % patW;
  if (px < 0) px += patW;
  // Patterns with gaps take the general loop below, because these loops have no test for skipped
  // cells. Raster operations not listed in the switch also fall through to it.
  if (!orow && (patW & (patW - 1)) == 0) {
    // Power-of-two pattern widths (8 x 8 brushes): wrap by masking.
    const unsigned m = unsigned(patW - 1);
    uint32_t* d = row + x0;
    const int n = x1 - x0;
    const unsigned q = unsigned(px);
    switch (p.rop2) {
      case R2_COPYPEN:
        for (int i = 0; i < n; ++i) d[i] = prow[(q + unsigned(i)) & m];
        return;
      case R2_MASKPEN:
        for (int i = 0; i < n; ++i) d[i] &= prow[(q + unsigned(i)) & m];
        return;
      case R2_MERGEPEN:
        for (int i = 0; i < n; ++i) d[i] = (d[i] | prow[(q + unsigned(i)) & m]) & 0x00FFFFFFu;
        return;
      default:
        break;
    }
  }
  for (int x = x0; x < x1; ++x) {
    if (!orow || orow[px]) row[x] = Rop2(p.rop2, prow[px], row[x]) & 0x00FFFFFFu;
    if (++px == patW) px = 0;
  }
}

}  // namespace

// Paints pixels x0 up to but not including x1; an empty or reversed span does nothing. 32-bit rows
// go to the faster loops, and other depths are handled pixel by pixel.
void PaintSpan(const PixelBuffer& b, int y, int x0, int x1, const Paint& p) {
  if (x0 >= x1) return;
  if (b.bpp == 32) {
    PaintSpan32(reinterpret_cast<uint32_t*>(b.row(y)), x0, x1, p, y);
    return;
  }
  uint32_t mask = PixelMask(b.bpp);
  int py = 0;
  if (p.patterned) {
    py = (y - p.orgY) % p.patH;
    if (py < 0) py += p.patH;
  }
  for (int x = x0; x < x1; ++x) {
    uint32_t src;
    if (p.patterned) {
      int px = (x - p.orgX) % p.patW;
      if (px < 0) px += p.patW;
      // A gap in the pattern leaves the destination pixel as it is.
      if (!p.patOpaque.empty() && !p.patOpaque[py * p.patW + px]) continue;
      src = p.pat[py * p.patW + px];
    } else {
      src = p.pixel;
    }
    uint32_t d = ReadPixel(b, x, y);
    WritePixel(b, x, y, Rop2(p.rop2, src, d) & mask);
  }
}

// Starts from the whole buffer and narrows it to the clip's box. A null clip means no clipping.
// When nothing is left, empty_ is set and the bounds are zeroed. The region is held by pointer,
// not copied, so it must outlive its use here.
Clipper::Clipper(const PixelBuffer& buf, const Region* clip) : clip_(clip) {
  bounds_ = {0, 0, buf.width, buf.height};
  if (!buf.valid()) {
    empty_ = true;
    bounds_ = {};
    return;
  }
  if (clip_) {
    if (clip_->empty()) {
      empty_ = true;
      bounds_ = {};
      return;
    }
    RECT cb = clip_->box();
    RECT r;
    if (!IntersectRect(&r, &bounds_, &cb)) {
      empty_ = true;
      bounds_ = {};
      return;
    }
    bounds_ = r;
    // A clip of one rectangle is its bounds alone: spans and lines then
    // take the paths of an unclipped surface.
    if (clip_->bands().size() == 1 && clip_->spans().size() == 1) clip_ = nullptr;
  }
}

}  // namespace kovren::gdi
