// The skin archive writer: makes an archive in the layout the program reads
// (chartview/SkinArchive.h), and draws the program's default skins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::skinarchive {

struct Entry {
  std::string name;            // plain name; stored combined with the name key
  std::vector<uint8_t> data;   // the entry's bytes (a BMP file for the skins)
};

// The archive's bytes: header, index, then the records in entry order.
std::vector<uint8_t> ArchiveBytes(const std::vector<Entry>& entries);

// Writes the archive as a whole (temporary file and rename).
util::Result<void> WriteSkinArchive(const std::string& path, const std::vector<Entry>& entries);

// A 24-bit Windows bitmap file of width x height pixels; `pixel(x, y)`
// gives 0x00RRGGBB for the pixel in row y from the top.
template <typename Pixel>
std::vector<uint8_t> BitmapFile(int width, int height, Pixel&& pixel);

// The default skins of the docking conning window ("skin3B1.bmp" day face,
// "skin3B3.bmp" dusk and night face, "skin3BM.bmp" window shape: white
// outside) and of the autopilot panel ("skin3C1.bmp", "skin3C3.bmp",
// "skin3CM.bmp"): rounded panels.
std::vector<Entry> DefaultSkins();

// --- implementation of the template -------------------------------------------------
template <typename Pixel>
std::vector<uint8_t> BitmapFile(int width, int height, Pixel&& pixel) {
  const uint32_t stride = static_cast<uint32_t>((width * 3 + 3) & ~3);
  const uint32_t imageSize = stride * static_cast<uint32_t>(height);
  std::vector<uint8_t> out(54 + imageSize, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  out[26] = 1;
  out[28] = 24;
  put32(34, imageSize);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = out.data() + 54 + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const uint32_t c = pixel(x, y);
      row[3 * x] = static_cast<uint8_t>(c);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
    }
  }
  return out;
}

}  // namespace kovren::skinarchive
