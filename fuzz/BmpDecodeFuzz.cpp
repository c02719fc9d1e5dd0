// fuzz-deps: platform_vcl
// Bitmap files come from the program's folders and from other stations;
// the reader must refuse malformed headers and short data without reading
// past them, and what it accepts must be a consistent image that writes and
// reads back the same.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/vcl/BmpCodec.h"

using namespace kovren::vcl;

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto img = DecodeBmp(std::span<const uint8_t>(data, size));
  if (!img.ok()) return 0;
  Check(img->width > 0 && img->height > 0);
  Check(img->bpp == 1 || img->bpp == 4 || img->bpp == 8 || img->bpp == 24 || img->bpp == 32);
  Check(img->bits.size() == size_t(img->stride()) * size_t(img->height));
  Check(img->bpp > 8 || img->colors.size() == (size_t(1) << img->bpp));
  auto again = DecodeBmp(EncodeBmp(*img));
  Check(again.ok());
  Check(again->bits == img->bits && again->width == img->width && again->height == img->height);
  return 0;
}
