// JPEG compression and decompression with libjpeg. Private to platform/vcl.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::vcl {

// Pixels as R, G, B bytes, top row first, no padding.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// quality 1..100; grayscale stores one channel.
util::Result<std::vector<uint8_t>> EncodeJpeg(const RgbImage& image, int quality, bool grayscale,
                                             bool progressive);
// scaleDenom 1, 2, 4 or 8 shrinks while decoding; grayscale decodes one
// channel (given back as equal R, G and B). Images of more than 2^28
// pixels or sides beyond 32768 are refused before anything is allocated.
util::Result<RgbImage> DecodeJpeg(std::span<const uint8_t> data, int scaleDenom, bool grayscale);

}  // namespace kovren::vcl
