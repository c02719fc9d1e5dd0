#include "platform/vcl/BmpCodec.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/util/ByteReader.h"

namespace kovren::vcl {

namespace {

using util::MakeError;

constexpr int kMaxSide = 32768;
constexpr int64_t kMaxPixels = int64_t(1) << 28;

// Position of the lowest set bit and the width of a colour mask.
void MaskShape(uint32_t mask, int* shift, int* bits) {
  *shift = 0;
  *bits = 0;
  if (!mask) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++*shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++*bits;
  }
}

// A channel value scaled to 0..255.
uint8_t Channel(uint32_t v, uint32_t mask, int shift, int bits) {
  if (!mask || bits == 0) return 0;
  uint32_t c = (v & mask) >> shift;
  uint32_t max = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
  return static_cast<uint8_t>((uint64_t(c) * 255 + max / 2) / max);
}

// Expands RLE8/RLE4 data into bottom-up rows. Pixels that the data skips
// stay 0; runs beyond the image are cut off.
bool DecodeRle(std::span<const uint8_t> data, int width, int height, int bpp, DibImage* out) {
  int stride = out->stride();
  int x = 0, y = 0;  // y counts rows from the bottom
  size_t i = 0;
  auto put = [&](int px, int py, uint8_t v) {
    if (px < 0 || px >= width || py < 0 || py >= height) return;
    uint8_t* row = out->bits.data() + size_t(py) * stride;
    if (bpp == 8) {
      row[px] = v;
    } else {
      uint8_t& b = row[px >> 1];
      b = (px & 1) ? ((b & 0xF0) | (v & 0x0F)) : ((b & 0x0F) | uint8_t(v << 4));
    }
  };
  while (i + 1 < data.size()) {
    uint8_t n = data[i], c = data[i + 1];
    i += 2;
    if (n > 0) {
      for (int k = 0; k < n; ++k) {
        uint8_t v = bpp == 8 ? c : ((k & 1) ? (c & 0x0F) : (c >> 4));
        put(x++, y, v);
      }
      continue;
    }
    if (c == 0) {  // end of line
      x = 0;
      ++y;
    } else if (c == 1) {  // end of bitmap
      return true;
    } else if (c == 2) {  // delta
      if (i + 1 >= data.size()) return false;
      x += data[i];
      y += data[i + 1];
      i += 2;
    } else {  // absolute run of c pixels, padded to a 16-bit boundary
      size_t bytes = bpp == 8 ? c : (size_t(c) + 1) / 2;
      if (bytes > data.size() - i) return false;
      for (int k = 0; k < c; ++k) {
        uint8_t v = bpp == 8 ? data[i + k] : ((k & 1) ? (data[i + k / 2] & 0x0F) : (data[i + k / 2] >> 4));
        put(x++, y, v);
      }
      i += (bytes + 1) & ~size_t(1);
    }
    if (y > height) return true;
  }
  return true;  // data ended without its end mark: keep what was decoded
}

}  // namespace

util::Result<DibImage> DecodeBmp(std::span<const uint8_t> bytes) {
  util::ByteReader r(bytes);
  if (r.u16le() != 0x4D42 || !r.ok()) return MakeError("BMP: no \"BM\" signature");
  r.u32le();  // file size, not trusted
  r.u32le();  // reserved
  uint32_t offBits = r.u32le();
  size_t headerAt = r.offset();
  uint32_t hsize = r.u32le();
  if (!r.ok()) return MakeError("BMP: file shorter than its headers");
  int32_t width, height;
  int bpp;
  uint32_t compression = BI_RGB, clrUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};
  bool core = hsize == 12;
  if (core) {
    width = r.u16le();
    height = static_cast<int16_t>(r.u16le());
    r.u16le();  // planes
    bpp = r.u16le();
  } else if (hsize >= 40 && hsize <= 124) {
    width = r.i32le();
    height = r.i32le();
    r.u16le();  // planes
    bpp = r.u16le();
    compression = r.u32le();
    r.u32le();  // image size
    r.u32le();
    r.u32le();
    clrUsed = r.u32le();
    r.u32le();
    if (hsize >= 52) {
      masks[0] = r.u32le();
      masks[1] = r.u32le();
      masks[2] = r.u32le();
    }
    if (hsize >= 56) masks[3] = r.u32le();
  } else {
    return MakeError("BMP: header size " + std::to_string(hsize) + " not supported");
  }
  if (!r.ok()) return MakeError("BMP: file shorter than its info header");
  if (!r.seek(headerAt + hsize)) return MakeError("BMP: file shorter than its info header");
  if (compression == BI_BITFIELDS && hsize == 40) {
    masks[0] = r.u32le();
    masks[1] = r.u32le();
    masks[2] = r.u32le();
    if (!r.ok()) return MakeError("BMP: colour masks missing");
  }
  if (width <= 0 || width > kMaxSide) return MakeError("BMP: width " + std::to_string(width) + " out of range");
  if (height == 0 || height > kMaxSide || height < -kMaxSide)
    return MakeError("BMP: height " + std::to_string(height) + " out of range");
  bool topDown = height < 0;
  int h = topDown ? -height : height;
  if (int64_t(width) * h > kMaxPixels) return MakeError("BMP: image of more than 2^28 pixels");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return MakeError("BMP: " + std::to_string(bpp) + " bits per pixel not supported");
  bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  if (compression == BI_RLE8 && bpp != 8) return MakeError("BMP: RLE8 needs 8 bits per pixel");
  if (compression == BI_RLE4 && bpp != 4) return MakeError("BMP: RLE4 needs 4 bits per pixel");
  if (compression == BI_BITFIELDS && bpp != 16 && bpp != 32)
    return MakeError("BMP: bit fields need 16 or 32 bits per pixel");
  if (compression != BI_RGB && !rle && compression != BI_BITFIELDS)
    return MakeError("BMP: compression " + std::to_string(compression) + " not supported");
  if (rle && topDown) return MakeError("BMP: compressed images cannot be top-down");

  DibImage img;
  img.width = width;
  img.height = h;
  if (bpp <= 8) {
    uint32_t n = clrUsed ? clrUsed : (1u << bpp);
    if (n > 256) return MakeError("BMP: colour table of " + std::to_string(n) + " entries");
    int entry = core ? 3 : 4;
    for (uint32_t i = 0; i < n; ++i) {
      RGBQUAD q;
      q.rgbBlue = r.u8();
      q.rgbGreen = r.u8();
      q.rgbRed = r.u8();
      if (entry == 4) r.u8();
      img.colors.push_back(q);
    }
    if (!r.ok()) return MakeError("BMP: colour table cut short");
    img.colors.resize(size_t(1) << bpp);  // indexes beyond the table draw black
  }
  size_t dataAt = offBits >= r.offset() && offBits < bytes.size() ? offBits : r.offset();
  std::span<const uint8_t> data = bytes.subspan(dataAt);

  img.bpp = bpp == 16 ? 24 : bpp;
  img.bits.assign(size_t(img.stride()) * h, 0);
  if (rle) {
    if (!DecodeRle(data, width, h, bpp, &img)) return MakeError("BMP: RLE data cut short");
    return img;
  }
  int srcStride = ((width * bpp + 31) / 32) * 4;
  // The last row needs only its pixels, not its padding.
  size_t lastRow = (size_t(width) * bpp + 7) / 8;
  if (data.size() < size_t(srcStride) * (h - 1) + lastRow)
    return MakeError("BMP: pixel data cut short (" + std::to_string(data.size()) + " bytes)");
  int sh[4], nb[4];
  if (compression == BI_BITFIELDS) {
    for (int k = 0; k < 4; ++k) MaskShape(masks[k], &sh[k], &nb[k]);
  } else if (bpp == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
    masks[3] = 0;
    for (int k = 0; k < 4; ++k) MaskShape(masks[k], &sh[k], &nb[k]);
  }
  for (int row = 0; row < h; ++row) {
    // Output row `row` counts from the bottom.
    int src = topDown ? h - 1 - row : row;
    const uint8_t* s = data.data() + size_t(src) * srcStride;
    uint8_t* d = img.bits.data() + size_t(row) * img.stride();
    if (bpp <= 8 || bpp == 24 || (bpp == 32 && compression == BI_RGB)) {
      std::memcpy(d, s, std::min<size_t>(lastRow, size_t(img.stride())));
      continue;
    }
    for (int x = 0; x < width; ++x) {
      uint32_t v = bpp == 16 ? uint32_t(s[2 * x] | (s[2 * x + 1] << 8))
                             : uint32_t(s[4 * x] | (s[4 * x + 1] << 8) | (s[4 * x + 2] << 16) |
                                        (uint32_t(s[4 * x + 3]) << 24));
      uint8_t* p = d + (bpp == 16 ? 3 * x : 4 * x);
      p[0] = Channel(v, masks[2], sh[2], nb[2]);
      p[1] = Channel(v, masks[1], sh[1], nb[1]);
      p[2] = Channel(v, masks[0], sh[0], nb[0]);
      if (bpp == 32) p[3] = Channel(v, masks[3], sh[3], nb[3]);
    }
  }
  return img;
}

std::vector<uint8_t> EncodeBmp(const DibImage& image) {
  std::vector<uint8_t> out;
  size_t tableBytes = image.bpp <= 8 ? image.colors.size() * 4 : 0;
  size_t offBits = 14 + 40 + tableBytes;
  size_t size = offBits + image.bits.size();
  auto put16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
  };
  out.reserve(size);
  put16(0x4D42);
  put32(static_cast<uint32_t>(size));
  put32(0);
  put32(static_cast<uint32_t>(offBits));
  put32(40);
  put32(static_cast<uint32_t>(image.width));
  put32(static_cast<uint32_t>(image.height));
  put16(1);
  put16(static_cast<uint16_t>(image.bpp));
  put32(BI_RGB);
  put32(static_cast<uint32_t>(image.bits.size()));
  put32(3780);  // 96 pixels per inch
  put32(3780);
  put32(image.bpp <= 8 ? static_cast<uint32_t>(image.colors.size()) : 0);
  put32(0);
  if (image.bpp <= 8)
    for (const RGBQUAD& q : image.colors) {
      out.push_back(q.rgbBlue);
      out.push_back(q.rgbGreen);
      out.push_back(q.rgbRed);
      out.push_back(0);
    }
  out.insert(out.end(), image.bits.begin(), image.bits.end());
  return out;
}

}  // namespace kovren::vcl
