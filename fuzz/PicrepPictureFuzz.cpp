// fuzz-deps: platform_zeza
// Notice pictures come from overlay data on chart media: the decoder must
// refuse malformed TIFFs, rasters over the caps and rasters larger than the
// input can hold without allocating from their sizes, and what it accepts
// must be a consistent picture.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/zeza/PicrepPicture.h"

using namespace kovren::zeza;

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto pic = DecodePicrepBytes(std::span<const uint8_t>(data, size));
  if (!pic) return 0;
  Check(pic->width > 0 && pic->height > 0);
  Check(pic->width <= kPicrepMaxSide && pic->height <= kPicrepMaxSide);
  Check(pic->pixels.size() == size_t(pic->width) * size_t(pic->height));
  Check(int64_t(pic->pixels.size()) <= int64_t(size) * kPicrepMaxPixelsPerByte);
  for (uint32_t p : pic->pixels) Check(p <= 0xFFFFFFu);
  return 0;
}
