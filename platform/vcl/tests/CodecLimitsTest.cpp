// Image files whose headers claim more than their data holds: the decoders
// refuse them before allocating the pixels. An allocation watch records the
// largest single request made while it is open: in sanitizer builds through
// the allocator's hook (every malloc, libjpeg's too), elsewhere through this
// binary's operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/vcl/BmpCodec.h"
#include "platform/vcl/JpegCodec_p.h"

namespace {

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

void NoteAllocation(size_t n) {
  if (!gWatching.load(std::memory_order_relaxed)) return;
  size_t seen = gLargest.load(std::memory_order_relaxed);
  while (n > seen && !gLargest.compare_exchange_weak(seen, n)) {
  }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook (sanitizer/allocator_interface.h, which not
// every compiler ships).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void OnMalloc(const volatile void*, size_t n) { NoteAllocation(n); }
void OnFree(const volatile void*) {}
const bool gHooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
}  // namespace
#else
namespace {
const bool gHooked = true;
}  // namespace

// The library's other forms (arrays, nothrow) come here; its operator
// delete frees with std::free.
void* operator new(std::size_t n) {
  NoteAllocation(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
#endif

namespace kovren::vcl {
namespace {

// The largest single allocation between its making and largest().
class AllocationWatch {
 public:
  AllocationWatch() {
    gLargest = 0;
    gWatching = true;
  }
  ~AllocationWatch() { gWatching = false; }
  size_t largest() const { return gLargest; }
};

constexpr size_t kSmall = size_t(1) << 20;  // headers, tables, messages

// A 54-byte BMP: file header and 40-byte info header, no colour table and
// no pixels.
std::vector<uint8_t> BmpHeaderOnly(int32_t width, int32_t height, uint16_t bpp, uint32_t compression) {
  DibImage img;
  img.width = width;
  img.height = height;
  img.bpp = 24;
  std::vector<uint8_t> file = EncodeBmp(img);  // no bits: 54 bytes
  std::memcpy(&file[28], &bpp, 2);
  std::memcpy(&file[30], &compression, 4);
  return file;
}

TEST(CodecLimits, BmpHeadersClaimingMoreThanTheDataAreRefusedBeforeAllocating) {
  ASSERT_TRUE(gHooked);
  struct Case {
    const char* what;
    int32_t width, height;
    uint16_t bpp;
    uint32_t compression;
    const char* error;
  };
  const Case cases[] = {
      {"1 GiB at 32 bits", 16384, 16384, 32, BI_RGB, "more than the 268435456 allowed"},
      {"1 GiB top-down", 16384, -16384, 32, BI_RGB, "more than the 268435456 allowed"},
      {"16 bits decoded to 24 beyond the cap", 10000, 9000, 16, BI_RGB, "more than the"},
      {"bit fields at 32 bits", 16384, 16384, 32, BI_BITFIELDS, "more than the"},
      {"RLE8 rows padded beyond the cap", 16383, 16385, 8, BI_RLE8, "more than the"},
      {"64 MiB within the cap, no pixels held", 4096, 4096, 32, BI_RGB, "cut short (0 bytes of 67108864)"},
      {"24 bits within the cap, no pixels held", 8000, 8000, 24, BI_RGB, "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = BmpHeaderOnly(c.width, c.height, c.bpp, c.compression);
    if (c.compression == BI_BITFIELDS) {  // masks after the 40-byte header
      const uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
      const auto* m = reinterpret_cast<const uint8_t*>(masks);
      file.insert(file.end(), m, m + sizeof masks);
    }
    AllocationWatch watch;
    util::Result<DibImage> r = DecodeBmp(file);
    size_t largest = watch.largest();
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    EXPECT_LT(largest, kSmall);
  }
}

// An RLE bitmap within the caps whose data is an end of bitmap and little
// more: refused before allocating; one whose data can back it decodes.
TEST(CodecLimits, RleBitmapsClaimingMorePixelsThanTheirDataAreRefused) {
  ASSERT_TRUE(gHooked);
  // `rows` rows of runs of 250 pixels of index 7, then the end of bitmap.
  auto rle8 = [](int32_t width, int32_t height, int rows) {
    std::vector<uint8_t> file = BmpHeaderOnly(width, height, 8, BI_RLE8);
    file.resize(file.size() + 256 * 4, 0);  // the colour table
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < width; x += 250) file.insert(file.end(), {250, 7});
      file.insert(file.end(), {0, 0});  // end of line
    }
    file.insert(file.end(), {0, 1});
    return file;
  };
  {
    AllocationWatch watch;
    util::Result<DibImage> r = DecodeBmp(rle8(16384, 16384, 0));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "BMP: RLE data of 2 bytes cannot hold 16384 x 16384 pixels");
    EXPECT_LT(watch.largest(), kSmall);
  }
  // 2000 x 1000 pixels from 18 kB of runs: about 110 pixels a byte.
  util::Result<DibImage> r = DecodeBmp(rle8(2000, 1000, 1000));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->bits[0], 7);
  EXPECT_EQ(r->bits.back(), 7);
}

TEST(CodecLimits, BmpWithinTheLimitsStillDecodes) {
  // A wide, flat 32-bit image whose rows are all held: accepted.
  std::vector<uint8_t> file = BmpHeaderOnly(30000, 2, 32, BI_RGB);
  file.resize(file.size() + 30000 * 4 * 2, 0x5A);
  util::Result<DibImage> r = DecodeBmp(file);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->bits.size(), size_t(30000) * 4 * 2);
  EXPECT_EQ(r->bits.back(), 0x5A);
}

// A small JPEG with its frame header (SOF0, or SOF2 when progressive)
// changed to claim width x height.
std::vector<uint8_t> JpegClaiming(uint16_t width, uint16_t height, bool progressive) {
  RgbImage img;
  img.width = 16;
  img.height = 16;
  img.rgb.assign(16 * 16 * 3, 0x80);
  auto bytes = EncodeJpeg(img, 75, false, progressive);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  std::vector<uint8_t> file = bytes.value_or({});
  const uint8_t sof = progressive ? 0xC2 : 0xC0;
  for (size_t i = 2; i + 9 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == sof) {
      // FF Cn, length (2), precision (1), height (2), width (2), big-endian.
      file[i + 5] = uint8_t(height >> 8);
      file[i + 6] = uint8_t(height);
      file[i + 7] = uint8_t(width >> 8);
      file[i + 8] = uint8_t(width);
      return file;
    }
  ADD_FAILURE() << "no frame header";
  return file;
}

TEST(CodecLimits, JpegFramesClaimingMoreThanTheDataAreRefusedBeforeAllocating) {
  ASSERT_TRUE(gHooked);
  struct Case {
    const char* what;
    uint16_t width, height;
    bool progressive;
    const char* error;
  };
  const Case cases[] = {
      {"768 MiB baseline", 16384, 16384, false, "too large"},
      {"768 MiB progressive", 16384, 16384, true, "too large"},
      {"side beyond 32768", 65000, 8, false, "too large"},
      {"48 MiB baseline in a few hundred bytes", 4096, 4096, false, "cannot hold"},
      {"wide and flat baseline", 30000, 600, false, "cannot hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = JpegClaiming(c.width, c.height, c.progressive);
    AllocationWatch watch;
    util::Result<RgbImage> r = DecodeJpeg(file, 1, false);
    size_t largest = watch.largest();
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    EXPECT_LT(largest, kSmall);
  }
}

TEST(CodecLimits, JpegWithinTheLimitsStillDecodes) {
  // Claiming 64 x 64 in data coded for 16 x 16: the data held could code
  // that many blocks, and libjpeg fills what is missing.
  std::vector<uint8_t> file = JpegClaiming(64, 64, false);
  util::Result<RgbImage> r = DecodeJpeg(file, 1, false);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->width, 64);
  EXPECT_EQ(r->rgb.size(), size_t(64) * 64 * 3);
  // Progressive files are held to the cap only.
  r = DecodeJpeg(JpegClaiming(1024, 1024, true), 2, false);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->width, 512);
}

}  // namespace
}  // namespace kovren::vcl
