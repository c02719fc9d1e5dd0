#include "platform/gdi/Bitmaps.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gdi/Dib_p.h"
#include "platform/gdi/Draw_p.h"
#include "platform/gdi/GdiObjects.h"

namespace kovren::gdi {

namespace {

constexpr int kMaxSide = 0x8000;  // pixels; larger bitmaps are refused

bool UsesSource(uint8_t idx) { return ((idx >> 2) & 0x33) != (idx & 0x33); }
bool UsesPattern(uint8_t idx) { return ((idx >> 4) & 0x0F) != (idx & 0x0F); }

int StrideOf(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

}  // namespace

bool ReadDibInfo(const BITMAPINFO* info, UINT usage, const PaletteObject* pal,
                 std::vector<RGBQUAD>* table, size_t* headerBytes) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
  if (h.biWidth > kMaxSide || h.biHeight > kMaxSide || h.biHeight < -kMaxSide) return false;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  const auto* base = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  size_t extra = 0;
  if (h.biCompression == BI_BITFIELDS) {
    if (bpp != 32 && bpp != 16) return false;
    const DWORD* m = reinterpret_cast<const DWORD*>(base);
    if (h.biSize == sizeof(BITMAPINFOHEADER)) extra = 12;
    bool std32 = bpp == 32 && m[0] == 0x00FF0000 && m[1] == 0x0000FF00 && m[2] == 0x000000FF;
    bool std16 = bpp == 16 && m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F;
    if (!std32 && !std16) return false;
  } else if (h.biCompression != BI_RGB) {
    return false;
  }
  table->clear();
  if (bpp <= 8) {
    int n = h.biClrUsed ? static_cast<int>(h.biClrUsed) : (1 << bpp);
    if (n > (1 << bpp)) return false;
    if (usage == DIB_PAL_COLORS) {
      const uint16_t* idx = reinterpret_cast<const uint16_t*>(base + extra);
      const PaletteObject* p = pal ? pal : DefaultPalette();
      for (int i = 0; i < n; ++i) {
        uint32_t c = p->pixelAt(idx[i]);
        table->push_back(RGBQUAD{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
      }
      extra += size_t(n) * 2;
    } else {
      const RGBQUAD* q = reinterpret_cast<const RGBQUAD*>(base + extra);
      table->assign(q, q + n);
      extra += size_t(n) * 4;
    }
  } else if (h.biClrUsed && h.biClrUsed <= 256) {
    extra += size_t(h.biClrUsed) * 4;  // optional table of a true-colour DIB
  }
  if (headerBytes) *headerBytes = h.biSize + extra;
  return true;
}

PixelBuffer DibRows(const BITMAPINFOHEADER& h, const void* bits, int lines,
                    const std::vector<RGBQUAD>& table) {
  PixelBuffer b;
  int stride = StrideOf(h.biWidth, h.biBitCount);
  b.width = h.biWidth;
  b.height = lines;
  b.bpp = h.biBitCount;
  auto* p = static_cast<uint8_t*>(const_cast<void*>(bits));
  if (h.biHeight < 0) {
    b.row0 = p;
    b.pitch = stride;
  } else {
    b.row0 = p + size_t(stride) * size_t(lines - 1);
    b.pitch = -stride;
  }
  b.colors = table.empty() ? nullptr : table.data();
  b.colorCount = static_cast<int>(table.size());
  return b;
}

namespace {

// Threads a plain copy of `bytes` takes: one below 4 MB, else one a 2 MB
// up to four, no more than the processors the thread may run on.
int CopyThreads(size_t bytes) {
  constexpr size_t kFrom = size_t(4) << 20, kEach = size_t(2) << 20;
  if (bytes < kFrom) return 1;
  cpu_set_t set;
  CPU_ZERO(&set);
  int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return std::clamp(std::min(cpus, static_cast<int>(bytes / kEach)), 1, 4);
}

}  // namespace

bool BlitDevice(DeviceContext* dst, int dx0, int dy0, int dx1, int dy1, const BlitSource* src,
                int sx0, int sy0, int sx1, int sy1, DWORD rop, long long transparent) {
  uint8_t idx = static_cast<uint8_t>((rop >> 16) & 0xFF);
  bool needS = UsesSource(idx);
  bool needP = UsesPattern(idx);
  int dw = dx1 - dx0, dh = dy1 - dy0;
  if (dw == 0 || dh == 0) return true;
  if (needS && (!src || !src->buf.valid())) return false;
  Target t(dst);
  if (!t.ok()) return true;
  Paint pat;
  if (needP && !dst->brushPaint(t.buf, dst->s.brush, R2_COPYPEN, &pat)) return true;

  int sw = needS ? sx1 - sx0 : dw;
  int sh = needS ? sy1 - sy0 : dh;
  if (needS && (sw == 0 || sh == 0)) return true;
  bool mirrorX = (dw < 0) != (sw < 0);
  bool mirrorY = (dh < 0) != (sh < 0);
  // Negative extents cover (x + w, x] (so StretchBlt(dc, w - 1, 0, -w, ...)
  // mirrors onto [0, w)).
  RECT dr = BlitRect(POINT{dx0, dy0}, POINT{dx1, dy1});
  RECT sr = BlitRect(POINT{sx0, sy0}, POINT{sx1, sy1});
  int dl = dr.left, dt = dr.top;
  int adw = std::abs(dw), adh = std::abs(dh);
  int sl = sr.left, st = sr.top;
  long long asw = std::abs(sw), ash = std::abs(sh);

  // A source overlapping the destination is read from a copy.
  PixelBuffer sb;
  std::vector<uint8_t> copy;
  if (needS) {
    sb = src->buf;
    auto range = [](const PixelBuffer& b, uintptr_t* lo, uintptr_t* hi) {
      uintptr_t top = reinterpret_cast<uintptr_t>(b.row0);
      uintptr_t span = uintptr_t(std::abs(b.pitch)) * uintptr_t(b.height - 1);
      *lo = b.pitch < 0 ? top - span : top;
      *hi = (b.pitch < 0 ? top : top + span) + uintptr_t(std::abs(b.pitch));
    };
    uintptr_t slo, shi, dlo, dhi;
    range(sb, &slo, &shi);
    range(t.buf, &dlo, &dhi);
    if (slo < dhi && dlo < shi) {
      size_t rowBytes = size_t(std::abs(sb.pitch));
      copy.resize(rowBytes * size_t(sb.height));
      for (int y = 0; y < sb.height; ++y) std::memcpy(copy.data() + rowBytes * y, sb.row(y), rowBytes);
      sb.row0 = copy.data();
      sb.pitch = static_cast<ptrdiff_t>(rowBytes);
    }
  }

  uint32_t mask = PixelMask(t.buf.bpp);
  uint32_t monoZero = dst->devicePixel(t.buf, dst->s.textColor);
  uint32_t monoOne = dst->devicePixel(t.buf, dst->s.bkColor);
  bool srcMono = needS && sb.bpp == 1;
  bool dstMono = t.buf.bpp == 1;
  bool rawCopy = needS && ((sb.bpp >= 24 && t.buf.bpp >= 24) ||
                           (sb.bpp == t.buf.bpp && sb.colorCount == t.buf.colorCount &&
                            (sb.colorCount == 0 ||
                             std::memcmp(sb.colors, t.buf.colors, sizeof(RGBQUAD) * sb.colorCount) == 0)));
  auto convert = [&](uint32_t v) -> uint32_t {
    if (rawCopy) return v;
    if (srcMono && !dstMono) return v ? monoOne : monoZero;
    if (dstMono && !srcMono) return PixelToRgb(sb, v) == src->bkRgb ? 1u : 0u;
    return RgbToPixel(t.buf, PixelToRgb(sb, v));
  };

  bool plainCopy = needS && idx == 0xCC && rawCopy && sb.bpp == 32 && t.buf.bpp == 32 &&
                   !mirrorX && !mirrorY && asw == adw && ash == adh && transparent < 0;
  const RECT& cb = t.clip.bounds();
  int yStart = std::max(dt, static_cast<int>(cb.top));
  int yEnd = std::min(dt + adh, static_cast<int>(cb.bottom));
  if (plainCopy) {
    // Straight row copies; a large picture's rows are copied on several
    // threads at once (memory, not the processor, limits one thread).
    // Whole rows between buffers of one layout are one block of memory,
    // copied in one go: a large block streams past the caches, while the
    // same bytes copied row by row run at a fraction of that speed on some
    // processors (the copy of a frame's backdrop, 3 to 4 times slower).
    const bool wholeRows = t.clip.rectangular() && dl == 0 && sl == 0 && adw == t.buf.width &&
                           sb.width == t.buf.width && sb.pitch == t.buf.pitch && cb.left <= 0 &&
                           cb.right >= t.buf.width;
    auto copyBlock = [&](int y0, int y1) {
      const int sy0 = st + (y0 - dt), sy1 = st + (y1 - 1 - dt);
      if (!wholeRows || y0 >= y1 || sy0 < 0 || sy1 >= sb.height) return false;
      const int top = t.buf.pitch > 0 ? y0 : y1 - 1, stop = t.buf.pitch > 0 ? sy0 : sy1;
      std::memcpy(t.buf.row(top), sb.row(stop), size_t(y1 - y0) * size_t(std::abs(t.buf.pitch)));
      return true;
    };
    auto copyRows = [&](Clipper clip, int y0, int y1) {
      if (copyBlock(y0, y1)) return;
      for (int y = y0; y < y1; ++y) {
        int sy = st + (y - dt);
        if (sy < 0 || sy >= sb.height) continue;
        clip.clipSpan(y, dl, dl + adw, [&](int x0, int x1) {
          int a = x0, e = x1;
          int sxa = sl + (a - dl);
          if (sxa < 0) a -= sxa, sxa = 0;
          if (sxa + (e - a) > sb.width) e = a + (sb.width - sxa);
          if (a < e)
            std::memcpy(reinterpret_cast<uint32_t*>(t.buf.row(y)) + a,
                        reinterpret_cast<const uint32_t*>(sb.row(sy)) + sxa, size_t(e - a) * 4);
        });
      }
    };
    const int threads = yEnd > yStart ? CopyThreads(size_t(yEnd - yStart) * size_t(adw) * 4) : 1;
    if (threads <= 1) {
      copyRows(t.clip, yStart, yEnd);
      return true;
    }
    std::vector<std::jthread> workers;
    const int rows = yEnd - yStart;
    for (int i = 1; i < threads; ++i)
      workers.emplace_back(copyRows, t.clip, yStart + rows * i / threads, yStart + rows * (i + 1) / threads);
    copyRows(t.clip, yStart, yStart + rows / threads);
    return true;
  }
  for (int y = yStart; y < yEnd; ++y) {
    long long ty = y - dt;
    if (mirrorY) ty = adh - 1 - ty;
    int sy = needS ? st + static_cast<int>(((2 * ty + 1) * ash) / (2LL * adh)) : 0;
    if (needS && (sy < 0 || sy >= sb.height)) continue;
    t.clip.clipSpan(y, dl, dl + adw, [&](int x0, int x1) {
      for (int x = x0; x < x1; ++x) {
        uint32_t s = 0;
        if (needS) {
          long long tx = x - dl;
          if (mirrorX) tx = adw - 1 - tx;
          int sx = sl + static_cast<int>(((2 * tx + 1) * asw) / (2LL * adw));
          if (sx < 0 || sx >= sb.width) continue;
          uint32_t raw = ReadPixel(sb, sx, sy);
          if (transparent >= 0 && PixelToRgb(sb, raw) == uint32_t(transparent)) continue;
          s = convert(raw);
        }
        uint32_t p = 0;
        if (needP) {
          if (pat.patterned) {
            int px = (x - pat.orgX) % pat.patW, py = (y - pat.orgY) % pat.patH;
            if (px < 0) px += pat.patW;
            if (py < 0) py += pat.patH;
            p = pat.pat[py * pat.patW + px];
          } else {
            p = pat.pixel;
          }
        }
        uint32_t d = ReadPixel(t.buf, x, y);
        WritePixel(t.buf, x, y, Rop3(idx, p, s, d) & mask);
      }
    });
  }
  return true;
}

namespace {

BitmapObject* NewBitmap(int width, int height, int bpp, bool topDown, bool dib) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  auto* b = new BitmapObject();
  b->width = width;
  b->height = height;
  b->bpp = bpp;
  b->topDown = topDown;
  b->dibSection = dib;
  b->stride = StrideOf(width, bpp);
  if (!b->allocate()) {
    delete b;
    return nullptr;
  }
  return b;
}

bool SourceOf(HDC h, BlitSource* out, DeviceContext** dcOut) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return false;
  out->buf = dc->target();
  out->bkRgb = dc->rgb(dc->s.bkColor);
  *dcOut = dc;
  return true;
}

// Copies between a bitmap and DIB rows [start, start + lines), in either
// direction, converting formats.
int TransferDib(BitmapObject* bmp, UINT start, UINT lines, void* bits, const BITMAPINFO* info,
                const std::vector<RGBQUAD>& table, bool toDib) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int fullH = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (start >= UINT(fullH)) return 0;
  int n = static_cast<int>(std::min<UINT>(lines, UINT(fullH) - start));
  if (n <= 0) return 0;
  PixelBuffer dib = DibRows(h, bits, n, table);
  PixelBuffer bb = bmp->buffer();
  int w = std::min(dib.width, bb.width);
  bool same = dib.bpp == bb.bpp && (bb.bpp >= 24 || bb.bpp == 16 ||
                                    (dib.colorCount == bb.colorCount &&
                                     std::memcmp(dib.colors, bb.colors, 4 * size_t(bb.colorCount)) == 0));
  for (int i = 0; i < n; ++i) {
    // Row i of the chunk (top first) and the bitmap row it is.
    int dibRowFromTop = h.biHeight < 0 ? int(start) + i : fullH - int(start) - n + i;
    int y = dibRowFromTop;
    if (y < 0 || y >= bb.height) continue;
    if (same) {
      size_t bytes = (size_t(w) * size_t(bb.bpp) + 7) / 8;
      if (toDib)
        std::memcpy(dib.row(i), bb.row(y), bytes);
      else
        std::memcpy(bb.row(y), dib.row(i), bytes);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      if (toDib)
        WritePixel(dib, x, i, RgbToPixel(dib, PixelToRgb(bb, ReadPixel(bb, x, y))));
      else
        WritePixel(bb, x, y, RgbToPixel(bb, PixelToRgb(dib, ReadPixel(dib, x, i))));
    }
  }
  return n;
}

}  // namespace

}  // namespace kovren::gdi

using namespace kovren::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 32 && bitsPerPixel != 24 && bitsPerPixel != 8)
    return nullptr;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  auto* b = new BitmapObject();
  b->width = width;
  b->height = height;
  b->bpp = static_cast<int>(bitsPerPixel);
  b->topDown = true;
  // Device-dependent bitmaps have WORD-aligned rows.
  b->stride = ((width * b->bpp + 15) / 16) * 2;
  if (!b->allocate()) {
    delete b;
    return nullptr;
  }
  if (bitsPerPixel == 1) b->colorTable = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  if (bitsPerPixel == 8) {
    for (int i = 0; i < 256; ++i) {
      uint32_t c = DefaultPalette()->pixelAt(unsigned(i) < 20 ? unsigned(i) : 0);
      b->colorTable.push_back(RGBQUAD{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
    }
  }
  if (bits) std::memcpy(b->bits, bits, b->byteCount);
  return ToHandle<HBITMAP>(b);
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return nullptr;
  if (dc->memory && dc->s.bitmap && dc->s.bitmap->bpp == 1)
    return CreateBitmap(width, height, 1, 1, nullptr);
  BitmapObject* b = NewBitmap(width, height, 32, true, false);
  return ToHandle<HBITMAP>(b);
}

HBITMAP CreateDIBSection(HDC h, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  if (bits) *bits = nullptr;
  if (section) return nullptr;  // no file mappings
  DeviceContext* dc = DcFromHandle(h);
  std::vector<RGBQUAD> table;
  if (!ReadDibInfo(info, usage, dc ? dc->s.palette : nullptr, &table, nullptr)) return nullptr;
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  int height = hd.biHeight < 0 ? -hd.biHeight : hd.biHeight;
  BitmapObject* b = NewBitmap(hd.biWidth, height, hd.biBitCount, hd.biHeight < 0, true);
  if (!b) return nullptr;
  b->colorTable = std::move(table);
  if (bits) *bits = b->bits;
  return ToHandle<HBITMAP>(b);
}

HBITMAP CreateDIBitmap(HDC h, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header) return nullptr;
  int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP bmp = h ? CreateCompatibleBitmap(h, header->biWidth, height)
                  : CreateBitmap(header->biWidth, height, 1, 32, nullptr);
  if (!bmp) return nullptr;
  if ((init & CBM_INIT) && bits && info) {
    if (!SetDIBits(h, bmp, 0, static_cast<UINT>(height), bits, info, usage)) {
      DeleteObject(bmp);
      return nullptr;
    }
  }
  return bmp;
}

int GetDIBits(HDC h, HBITMAP hb, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
  DeviceContext* dc = DcFromHandle(h);
  auto* bmp = As<BitmapObject>(hb, OBJ_BITMAP);
  if (!bmp || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& hd = info->bmiHeader;
  if (!bits) {
    // Describe the bitmap (and give its colour table when asked for its depth).
    if (hd.biBitCount == 0 || hd.biBitCount == bmp->bpp) {
      hd.biWidth = bmp->width;
      hd.biHeight = bmp->height;
      hd.biPlanes = 1;
      hd.biBitCount = static_cast<WORD>(bmp->bpp);
      hd.biCompression = BI_RGB;
      hd.biSizeImage = static_cast<DWORD>(StrideOf(bmp->width, bmp->bpp) * bmp->height);
      hd.biClrUsed = 0;
      if (bmp->bpp <= 8 && usage == DIB_RGB_COLORS)
        std::copy(bmp->colorTable.begin(), bmp->colorTable.end(), info->bmiColors);
    }
    return bmp->height;
  }
  int bpp = hd.biBitCount;
  std::vector<RGBQUAD> table;
  if (bpp <= 8) {
    if (bpp == bmp->bpp) {
      table = bmp->colorTable;
    } else if (bpp == 1) {
      table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    } else {
      return 0;  // 4 and 8-bit copies of other depths need a palette choice
    }
    if (usage == DIB_RGB_COLORS) std::copy(table.begin(), table.end(), info->bmiColors);
  }
  std::vector<RGBQUAD> dummy;
  if (!ReadDibInfo(info, DIB_RGB_COLORS, dc ? dc->s.palette : nullptr, &dummy, nullptr)) return 0;
  if (hd.biWidth != bmp->width) return 0;
  return TransferDib(bmp, start, lines, bits, info, table, true);
}

int SetDIBits(HDC h, HBITMAP hb, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  DeviceContext* dc = DcFromHandle(h);
  auto* bmp = As<BitmapObject>(hb, OBJ_BITMAP);
  if (!bmp || !bits) return 0;
  std::vector<RGBQUAD> table;
  if (!ReadDibInfo(info, usage, dc ? dc->s.palette : nullptr, &table, nullptr)) return 0;
  return TransferDib(bmp, start, lines, const_cast<void*>(bits), info, table, false);
}

int StretchDIBits(HDC h, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc,
                  int hSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !bits) return 0;
  std::vector<RGBQUAD> table;
  if (!ReadDibInfo(info, usage, dc->s.palette, &table, nullptr)) return 0;
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  int fullH = hd.biHeight < 0 ? -hd.biHeight : hd.biHeight;
  BlitSource src;
  src.buf = DibRows(hd, bits, fullH, table);
  // Bottom-up DIB coordinates start at the lower left corner.
  int sy0 = hd.biHeight < 0 ? ySrc : fullH - ySrc - hSrc;
  int sy1 = sy0 + hSrc;
  POINT a = dc->toDevice(xDst, yDst), b = dc->toDevice(xDst + wDst, yDst + hDst);
  if (!BlitDevice(dc, a.x, a.y, b.x, b.y, &src, xSrc, sy0, xSrc + wSrc, sy1, rop)) return 0;
  return hSrc;
}

int SetDIBitsToDevice(HDC h, int xDst, int yDst, DWORD w, DWORD hgt, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !bits || lines == 0) return 0;
  std::vector<RGBQUAD> table;
  if (!ReadDibInfo(info, usage, dc->s.palette, &table, nullptr)) return 0;
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  int fullH = hd.biHeight < 0 ? -hd.biHeight : hd.biHeight;
  if (startScan >= UINT(fullH)) return 0;
  int n = static_cast<int>(std::min<UINT>(lines, UINT(fullH) - startScan));
  BlitSource src;
  src.buf = DibRows(hd, bits, n, table);
  // Source rows inside the chunk of scans given.
  int sy0;
  if (hd.biHeight < 0)
    sy0 = ySrc - int(startScan);
  else
    sy0 = int(startScan) + n - ySrc - int(hgt);
  POINT a = dc->toDevice(xDst, yDst);
  POINT b = dc->toDevice(xDst + int(w), yDst + int(hgt));
  if (!BlitDevice(dc, a.x, a.y, b.x, b.y, &src, xSrc, sy0, xSrc + int(w), sy0 + int(hgt), SRCCOPY))
    return 0;
  return n;
}

UINT GetDIBColorTable(HDC h, UINT start, UINT count, RGBQUAD* out) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !dc->s.bitmap || !out) return 0;
  const auto& t = dc->s.bitmap->colorTable;
  if (start >= t.size()) return 0;
  UINT n = std::min<UINT>(count, UINT(t.size()) - start);
  std::copy_n(t.begin() + start, n, out);
  return n;
}

UINT SetDIBColorTable(HDC h, UINT start, UINT count, const RGBQUAD* in) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !dc->s.bitmap || !in || dc->s.bitmap->stock) return 0;
  auto& t = dc->s.bitmap->colorTable;
  if (start >= t.size()) return 0;
  UINT n = std::min<UINT>(count, UINT(t.size()) - start);
  std::copy_n(in, n, t.begin() + start);
  return n;
}

LONG GetBitmapBits(HBITMAP hb, LONG size, void* out) {
  auto* b = As<BitmapObject>(hb, OBJ_BITMAP);
  if (!b || size < 0) return 0;
  int rowBytes = ((b->width * b->bpp + 15) / 16) * 2;
  LONG total = rowBytes * b->height;
  if (!out) return total;
  PixelBuffer buf = b->buffer();
  LONG copied = 0;
  for (int y = 0; y < b->height && copied < size; ++y) {
    LONG n = std::min<LONG>(rowBytes, size - copied);
    std::memcpy(static_cast<uint8_t*>(out) + copied, buf.row(y), size_t(std::min(n, LONG(b->stride))));
    copied += n;
  }
  return copied;
}

LONG SetBitmapBits(HBITMAP hb, DWORD size, const void* in) {
  auto* b = As<BitmapObject>(hb, OBJ_BITMAP);
  if (!b || !in) return 0;
  int rowBytes = ((b->width * b->bpp + 15) / 16) * 2;
  PixelBuffer buf = b->buffer();
  LONG copied = 0;
  for (int y = 0; y < b->height && DWORD(copied) < size; ++y) {
    LONG n = std::min<LONG>(rowBytes, LONG(size) - copied);
    std::memcpy(buf.row(y), static_cast<const uint8_t*>(in) + copied, size_t(std::min(n, LONG(b->stride))));
    copied += n;
  }
  return copied;
}

COLORREF GetPixel(HDC h, int x, int y) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return CLR_INVALID;
  Target t(dc);
  POINT d = dc->toDevice(x, y);
  if (!t.buf.valid() || !t.clip.visible(d.x, d.y)) return CLR_INVALID;
  return SwapRB(PixelToRgb(t.buf, ReadPixel(t.buf, d.x, d.y)));
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF c) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return CLR_INVALID;
  Target t(dc);
  POINT d = dc->toDevice(x, y);
  if (!t.buf.valid() || !t.clip.visible(d.x, d.y)) return CLR_INVALID;
  uint32_t v = dc->devicePixel(t.buf, c);
  WritePixel(t.buf, d.x, d.y, v);
  return SwapRB(PixelToRgb(t.buf, v));
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF c) {
  return SetPixel(h, x, y, c) != CLR_INVALID ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  DeviceContext* d = DcFromHandle(dst);
  if (!d) return FALSE;
  POINT a = d->toDevice(x, y), b = d->toDevice(x + w, y + h);
  uint8_t idx = static_cast<uint8_t>((rop >> 16) & 0xFF);
  if (!UsesSource(idx)) return BlitDevice(d, a.x, a.y, b.x, b.y, nullptr, 0, 0, 0, 0, rop);
  BlitSource s;
  DeviceContext* sdc;
  if (!SourceOf(src, &s, &sdc)) return FALSE;
  POINT sa = sdc->toDevice(xSrc, ySrc), sb = sdc->toDevice(xSrc + wSrc, ySrc + hSrc);
  return BlitDevice(d, a.x, a.y, b.x, b.y, &s, sa.x, sa.y, sb.x, sb.y, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop) {
  return StretchBlt(dst, x, y, w, h, src, xSrc, ySrc, w, h, rop);
}

BOOL PatBlt(HDC h, int x, int y, int w, int hh, DWORD rop) {
  uint8_t idx = static_cast<uint8_t>((rop >> 16) & 0xFF);
  if (UsesSource(idx)) return FALSE;
  return StretchBlt(h, x, y, w, hh, nullptr, 0, 0, 0, 0, rop);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                    int hSrc, UINT transparent) {
  DeviceContext* d = DcFromHandle(dst);
  if (!d || w < 0 || h < 0 || wSrc < 0 || hSrc < 0) return FALSE;
  BlitSource s;
  DeviceContext* sdc;
  if (!SourceOf(src, &s, &sdc)) return FALSE;
  POINT a = d->toDevice(x, y), b = d->toDevice(x + w, y + h);
  POINT sa = sdc->toDevice(xSrc, ySrc), sb = sdc->toDevice(xSrc + wSrc, ySrc + hSrc);
  return BlitDevice(d, a.x, a.y, b.x, b.y, &s, sa.x, sa.y, sb.x, sb.y, SRCCOPY,
                    static_cast<long long>(sdc->rgb(transparent)))
             ? TRUE
             : FALSE;
}

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION blend) {
  DeviceContext* d = DcFromHandle(dst);
  DeviceContext* s = DcFromHandle(src);
  if (!d || !s || w < 0 || h < 0 || wSrc < 0 || hSrc < 0 || blend.BlendOp != AC_SRC_OVER) return FALSE;
  Target t(d);
  PixelBuffer sb = s->target();
  if (!sb.valid() || t.buf.bpp < 24) return FALSE;
  bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  if (perPixel && sb.bpp != 32) return FALSE;
  if (!t.ok() || w == 0 || h == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  RECT dr = BlitRect(d->toDevice(x, y), d->toDevice(x + w, y + h));
  RECT sr = BlitRect(s->toDevice(xSrc, ySrc), s->toDevice(xSrc + wSrc, ySrc + hSrc));
  int adw = dr.right - dr.left, adh = dr.bottom - dr.top;
  long long asw = sr.right - sr.left, ash = sr.bottom - sr.top;
  const uint32_t sca = blend.SourceConstantAlpha;
  for (int yy = std::max(dr.top, t.clip.bounds().top); yy < std::min(dr.bottom, t.clip.bounds().bottom); ++yy) {
    int sy = sr.top + static_cast<int>(((2LL * (yy - dr.top) + 1) * ash) / (2LL * adh));
    if (sy < 0 || sy >= sb.height) continue;
    t.clip.clipSpan(yy, dr.left, dr.right, [&](int x0, int x1) {
      for (int xx = x0; xx < x1; ++xx) {
        int sx = sr.left + static_cast<int>(((2LL * (xx - dr.left) + 1) * asw) / (2LL * adw));
        if (sx < 0 || sx >= sb.width) continue;
        uint32_t sp = sb.bpp == 32 ? reinterpret_cast<const uint32_t*>(sb.row(sy))[sx]
                                   : PixelToRgb(sb, ReadPixel(sb, sx, sy));
        uint32_t dp = ReadPixel(t.buf, xx, yy);
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          uint32_t sc = (sp >> (8 * c)) & 0xFF, dc = (dp >> (8 * c)) & 0xFF, v;
          if (perPixel) {
            uint32_t a = ((sp >> 24) & 0xFF) * sca / 255;
            v = (sc * sca / 255) + dc * (255 - a) / 255;
          } else {
            v = (sc * sca + dc * (255 - sca)) / 255;
          }
          out |= std::min<uint32_t>(v, 255) << (8 * c);
        }
        WritePixel(t.buf, xx, yy, out);
      }
    });
  }
  return TRUE;
}
