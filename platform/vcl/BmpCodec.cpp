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
// Decoded pixels: an RLE file of a few bytes can claim a full-size image,
// so its allocation is capped here rather than by the data held.
constexpr uint64_t kMaxImageBytes = uint64_t(256) << 20;
// ... and by the data held as well: runs of at most 255 pixels, skips and
// an early end of the bitmap let a few bytes describe many pixels, but a
// bitmap of more than 4096 pixels for each byte of its RLE data is a claim
// its data does not back (a 2-byte end of bitmap would otherwise reserve
// 256 MiB).
constexpr uint64_t kMaxRlePixelsPerByte = 4096;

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

// What the file and info headers say, before it is checked.
struct BmpHeader {
  uint32_t offBits = 0;
  uint32_t hsize = 0;
  bool core = false;  // OS/2 12-byte header: 3-byte colour table entries
  int32_t width = 0;
  int32_t height = 0;  // negative: top-down rows
  int bpp = 0;
  uint32_t compression = BI_RGB;
  uint32_t clrUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // R, G, B, A

  bool rle() const { return compression == BI_RLE8 || compression == BI_RLE4; }
  int rows() const { return height < 0 ? -height : height; }
};

// Reads the file header, the info header and the masks that follow a
// 40-byte header with BI_BITFIELDS; leaves `r` at the colour table.
util::Result<BmpHeader> ReadHeader(util::ByteReader& r) {
  BmpHeader h;
  if (r.u16le() != 0x4D42 || !r.ok()) return MakeError("BMP: no \"BM\" signature");
  r.u32le();  // file size, not trusted
  r.u32le();  // reserved
  h.offBits = r.u32le();
  size_t headerAt = r.offset();
  h.hsize = r.u32le();
  if (!r.ok()) return MakeError("BMP: file shorter than its headers");
  h.core = h.hsize == 12;
  if (h.core) {
    h.width = r.u16le();
    h.height = static_cast<int16_t>(r.u16le());
    r.u16le();  // planes
    h.bpp = r.u16le();
  } else if (h.hsize >= 40 && h.hsize <= 124) {
    h.width = r.i32le();
    h.height = r.i32le();
    r.u16le();  // planes
    h.bpp = r.u16le();
    h.compression = r.u32le();
    r.u32le();  // image size
    r.u32le();
    r.u32le();
    h.clrUsed = r.u32le();
    r.u32le();
    if (h.hsize >= 52) {
      h.masks[0] = r.u32le();
      h.masks[1] = r.u32le();
      h.masks[2] = r.u32le();
    }
    if (h.hsize >= 56) h.masks[3] = r.u32le();
  } else {
    return MakeError("BMP: header size " + std::to_string(h.hsize) + " not supported");
  }
  if (!r.ok()) return MakeError("BMP: file shorter than its info header");
  if (!r.seek(headerAt + h.hsize)) return MakeError("BMP: file shorter than its info header");
  if (h.compression == BI_BITFIELDS && h.hsize == 40) {
    h.masks[0] = r.u32le();
    h.masks[1] = r.u32le();
    h.masks[2] = r.u32le();
    if (!r.ok()) return MakeError("BMP: colour masks missing");
  }
  return h;
}

// Sides, depth and compression this reader handles, and a decoded image
// within kMaxImageBytes.
util::Result<void> CheckHeader(const BmpHeader& h) {
  if (h.width <= 0 || h.width > kMaxSide)
    return MakeError("BMP: width " + std::to_string(h.width) + " out of range");
  if (h.height == 0 || h.height > kMaxSide || h.height < -kMaxSide)
    return MakeError("BMP: height " + std::to_string(h.height) + " out of range");
  if (int64_t(h.width) * h.rows() > kMaxPixels) return MakeError("BMP: image of more than 2^28 pixels");
  int bpp = h.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return MakeError("BMP: " + std::to_string(bpp) + " bits per pixel not supported");
  uint32_t compression = h.compression;
  if (compression == BI_RLE8 && bpp != 8) return MakeError("BMP: RLE8 needs 8 bits per pixel");
  if (compression == BI_RLE4 && bpp != 4) return MakeError("BMP: RLE4 needs 4 bits per pixel");
  if (compression == BI_BITFIELDS && bpp != 16 && bpp != 32)
    return MakeError("BMP: bit fields need 16 or 32 bits per pixel");
  if (compression != BI_RGB && !h.rle() && compression != BI_BITFIELDS)
    return MakeError("BMP: compression " + std::to_string(compression) + " not supported");
  if (h.rle() && h.height < 0) return MakeError("BMP: compressed images cannot be top-down");
  int outBpp = bpp == 16 ? 24 : bpp;
  uint64_t bytes = uint64_t((int64_t(h.width) * outBpp + 31) / 32) * 4 * uint64_t(h.rows());
  if (bytes > kMaxImageBytes)
    return MakeError("BMP: image of " + std::to_string(h.width) + " x " + std::to_string(h.rows()) +
                     " pixels at " + std::to_string(bpp) + " bits needs " + std::to_string(bytes) +
                     " bytes, more than the " + std::to_string(kMaxImageBytes) + " allowed");
  return util::Ok();
}

// The colour table of 1, 4 and 8-bit images, filled up to 2^bpp entries
// (indexes beyond the table draw black).
util::Result<void> ReadColours(util::ByteReader& r, const BmpHeader& h, std::vector<RGBQUAD>* colors) {
  if (h.bpp > 8) return util::Ok();
  uint32_t n = h.clrUsed ? h.clrUsed : (1u << h.bpp);
  if (n > 256) return MakeError("BMP: colour table of " + std::to_string(n) + " entries");
  for (uint32_t i = 0; i < n; ++i) {
    RGBQUAD q;
    q.rgbBlue = r.u8();
    q.rgbGreen = r.u8();
    q.rgbRed = r.u8();
    if (!h.core) r.u8();
    colors->push_back(q);
  }
  if (!r.ok()) return MakeError("BMP: colour table cut short");
  colors->resize(size_t(1) << h.bpp);
  return util::Ok();
}

// Copies uncompressed rows (held in full: the caller checked) into `img`,
// bottom row first, unpacking 16-bit and bit-field pixels.
void CopyRows(const BmpHeader& h, std::span<const uint8_t> data, DibImage* img) {
  const int width = h.width, rows = h.rows(), bpp = h.bpp;
  const bool topDown = h.height < 0;
  const int srcStride = ((width * bpp + 31) / 32) * 4;
  const size_t rowBytes = (size_t(width) * bpp + 7) / 8;
  uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
  if (h.compression != BI_BITFIELDS && bpp == 16) {  // 5-5-5
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
    masks[3] = 0;
  }
  int sh[4] = {}, nb[4] = {};
  for (int k = 0; k < 4; ++k) MaskShape(masks[k], &sh[k], &nb[k]);
  for (int row = 0; row < rows; ++row) {
    // Output row `row` counts from the bottom.
    int src = topDown ? rows - 1 - row : row;
    const uint8_t* s = data.data() + size_t(src) * srcStride;
    uint8_t* d = img->bits.data() + size_t(row) * img->stride();
    if (bpp <= 8 || bpp == 24 || (bpp == 32 && h.compression == BI_RGB)) {
      std::memcpy(d, s, std::min<size_t>(rowBytes, size_t(img->stride())));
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
}

}  // namespace

// Every size is checked before the pixels are allocated: a header alone
// can claim a gigabyte.
util::Result<DibImage> DecodeBmp(std::span<const uint8_t> bytes) {
  util::ByteReader r(bytes);
  auto head = ReadHeader(r);
  if (!head) return MakeError(head.error());
  const BmpHeader& h = *head;
  if (auto checked = CheckHeader(h); !checked) return MakeError(checked.error());

  DibImage img;
  img.width = h.width;
  img.height = h.rows();
  img.bpp = h.bpp == 16 ? 24 : h.bpp;
  if (auto colours = ReadColours(r, h, &img.colors); !colours) return MakeError(colours.error());
  size_t dataAt = h.offBits >= r.offset() && h.offBits < bytes.size() ? h.offBits : r.offset();
  std::span<const uint8_t> data = bytes.subspan(dataAt);
  if (h.rle() && uint64_t(h.width) * uint64_t(h.rows()) > uint64_t(data.size()) * kMaxRlePixelsPerByte)
    return MakeError("BMP: RLE data of " + std::to_string(data.size()) + " bytes cannot hold " +
                     std::to_string(h.width) + " x " + std::to_string(h.rows()) + " pixels");
  if (!h.rle()) {
    // The last row needs only its pixels, not its padding.
    size_t srcStride = size_t(((h.width * h.bpp + 31) / 32) * 4);
    size_t needed = srcStride * size_t(h.rows() - 1) + (size_t(h.width) * h.bpp + 7) / 8;
    if (data.size() < needed)
      return MakeError("BMP: pixel data cut short (" + std::to_string(data.size()) + " bytes of " +
                       std::to_string(needed) + ")");
  }

  img.bits.assign(size_t(img.stride()) * size_t(img.height), 0);
  if (h.rle()) {
    if (!DecodeRle(data, h.width, img.height, h.bpp, &img)) return MakeError("BMP: RLE data cut short");
    return img;
  }
  CopyRows(h, data, &img);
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
