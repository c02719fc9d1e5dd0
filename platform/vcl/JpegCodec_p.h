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
// channel (given back as equal R, G and B). Images of more than 256 MiB as
// R, G, B bytes, sides beyond 32768, or (sequential Huffman-coded files)
// more blocks than the data could code are refused before anything is
// allocated; libjpeg's own buffers are held to the same 256 MiB.
util::Result<RgbImage> DecodeJpeg(std::span<const uint8_t> data, int scaleDenom, bool grayscale);

}  // namespace kovren::vcl
