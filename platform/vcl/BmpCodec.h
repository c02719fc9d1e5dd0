// Reading and writing Windows BMP files. The reader takes outside bytes:
// every offset, size and count is checked against the data held.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/Result.h"

namespace kovren::vcl {

// An image as a bottom-up DIB: rows of ((width * bpp + 31) / 32) * 4 bytes,
// the first row in memory being the bottom one.
struct DibImage {
  int width = 0;
  int height = 0;
  int bpp = 0;                  // 1, 4, 8, 24 or 32
  std::vector<RGBQUAD> colors;  // 1, 4 and 8 bits
  std::vector<uint8_t> bits;

  int stride() const { return ((width * bpp + 31) / 32) * 4; }
};

// Sides of at most 32768 pixels, 2^28 pixels in all and a decoded image of
// at most 256 MiB are accepted; uncompressed pixel data must be held in
// full, and RLE data must hold a byte for each 4096 pixels at least. All
// are checked before the pixels are allocated.
// 1, 4, 8, 16, 24 and 32 bits; BI_RGB, BI_RLE4, BI_RLE8 and BI_BITFIELDS;
// OS/2 (12-byte) and Windows 40 to 124-byte headers; top-down rows.
// 16-bit images become 24-bit; 32-bit bit-field images become plain
// B, G, R, A words. The error names the field at fault.
util::Result<DibImage> DecodeBmp(std::span<const uint8_t> bytes);

// A BMP file (BITMAPFILEHEADER, 40-byte BITMAPINFOHEADER, colour table,
// bottom-up rows) of the image as it is.
std::vector<uint8_t> EncodeBmp(const DibImage& image);

}  // namespace kovren::vcl
