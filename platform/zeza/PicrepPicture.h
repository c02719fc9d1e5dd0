// The pictures of chart notices (PICREP files): TIFF decoded through GDAL
// into 0x00RRGGBB pixels, row by row from the top. The size is checked
// against the caps below, and against what the file's size can hold,
// before any pixel buffer is made, so a file that claims a huge raster
// costs nothing; only the TIFF driver is tried.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::zeza {

// The GDI readers' caps: pixels a side and pixels in all.
inline constexpr int kPicrepMaxSide = 32768;
inline constexpr int64_t kPicrepMaxPixels = int64_t(1) << 28;
// Pixels a picture may have for each byte of its file: more than any of
// TIFF's codecs gives for 8-bit samples (Deflate about 1000, LZW about 1500
// at best), so a small file that claims a large raster (sparse strips, or
// strips past its end) is refused before a pixel buffer is made, and a
// 155-byte file cannot ask for hundreds of megabytes.
inline constexpr int64_t kPicrepMaxPixelsPerByte = 4096;

struct PicrepPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A TIFF file: one band (grey, or indexes into its colour table), two
// (grey and alpha, the alpha ignored) or three and more (red, green,
// blue). Errors name the file and the reason.
util::Result<PicrepPicture> DecodePicrepFile(const std::string& path);
// The same from bytes in memory.
util::Result<PicrepPicture> DecodePicrepBytes(std::span<const uint8_t> bytes);

}  // namespace kovren::zeza
