#include "platform/zeza/PicrepPicture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include <cpl_vsi.h>
#include <gdal.h>

namespace kovren::zeza {

namespace {

void RegisterPicrepDrivers() {
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

struct PicrepDatasetCloser {
  GDALDatasetH ds;
  ~PicrepDatasetCloser() {
    if (ds) GDALClose(ds);
  }
};

// One row of a band as bytes (GDAL scales other sample types to 0..255 only
// by clamping, which suits the 8-bit pictures notices carry).
bool ReadPicrepRow(GDALRasterBandH band, int width, int row, std::vector<uint8_t>& out) {
  out.resize(size_t(width));
  return GDALRasterIO(band, GF_Read, 0, row, width, 1, out.data(), width, 1, GDT_Byte, 0, 0) == CE_None;
}

// Whether the file can hold a raster of that size: empty when it can,
// otherwise why not (after the size in the message). Uncompressed samples
// take their bits in the file; compressed ones at most 1/kPicrepMaxPixelsPerByte
// of a byte each; and no block may be left out (a sparse file).
std::string HeldByTheFile(GDALDatasetH ds, GDALRasterBandH band, int width, int height, int bands,
                          uint64_t fileBytes) {
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  if (pixels > fileBytes * uint64_t(kPicrepMaxPixelsPerByte))
    return "cannot come from a file of " + std::to_string(fileBytes) + " bytes";
  if (!GDALGetMetadataItem(ds, "COMPRESSION", "IMAGE_STRUCTURE")) {
    const char* nbits = GDALGetMetadataItem(band, "NBITS", "IMAGE_STRUCTURE");
    const uint64_t bits = nbits ? uint64_t(std::max(1, std::atoi(nbits))) : uint64_t(GDALGetDataTypeSizeBits(GDALGetRasterDataType(band)));
    if (pixels * uint64_t(bands) * bits / 8 > fileBytes)
      return "of uncompressed samples cannot come from a file of " + std::to_string(fileBytes) + " bytes";
  }
  const int coverage = GDALGetDataCoverageStatus(band, 0, 0, width, height, GDAL_DATA_COVERAGE_STATUS_EMPTY, nullptr);
  if (coverage & GDAL_DATA_COVERAGE_STATUS_EMPTY) return "are not all in the file (blocks left out)";
  return {};
}

util::Result<PicrepPicture> Decode(const std::string& path, const std::string& shown, uint64_t fileBytes) {
  RegisterPicrepDrivers();
  const char* const drivers[] = {"GTiff", nullptr};
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers, nullptr, nullptr);
  PicrepDatasetCloser closer{ds};
  if (!ds) return util::MakeError(shown + ": not a readable TIFF picture");
  const int width = GDALGetRasterXSize(ds), height = GDALGetRasterYSize(ds), bands = GDALGetRasterCount(ds);
  if (width <= 0 || height <= 0 || bands <= 0) return util::MakeError(shown + ": the picture has no pixels");
  if (width > kPicrepMaxSide || height > kPicrepMaxSide || int64_t(width) * height > kPicrepMaxPixels)
    return util::MakeError(shown + ": the picture is too large (" + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels)");
  GDALRasterBandH first = GDALGetRasterBand(ds, 1);
  if (const std::string why = HeldByTheFile(ds, first, width, height, bands, fileBytes); !why.empty())
    return util::MakeError(shown + ": " + std::to_string(width) + " x " + std::to_string(height) + " pixels " + why);
  PicrepPicture pic;
  pic.width = width;
  pic.height = height;
  GDALColorTableH table = bands == 1 ? GDALGetRasterColorTable(first) : nullptr;
  std::vector<uint32_t> palette;
  if (table) {
    palette.assign(256, 0);
    const int entries = std::min(256, GDALGetColorEntryCount(table));
    for (int i = 0; i < entries; ++i) {
      GDALColorEntry e;
      if (GDALGetColorEntryAsRGB(table, i, &e))
        palette[size_t(i)] = uint32_t(e.c1 & 0xFF) << 16 | uint32_t(e.c2 & 0xFF) << 8 | uint32_t(e.c3 & 0xFF);
    }
  }
  const bool colour = bands >= 3;
  GDALRasterBandH green = colour ? GDALGetRasterBand(ds, 2) : nullptr;
  GDALRasterBandH blue = colour ? GDALGetRasterBand(ds, 3) : nullptr;
  std::vector<uint8_t> r, g, b;
  const auto readRow = [&](int y) {
    return ReadPicrepRow(first, width, y, r) &&
           (!colour || (ReadPicrepRow(green, width, y, g) && ReadPicrepRow(blue, width, y, b)));
  };
  // The last row first: strips that run past the end of the file fail
  // there, before the pixel buffer is made.
  if (!readRow(height - 1))
    return util::MakeError(shown + ": the picture's row " + std::to_string(height - 1) + " does not decode");
  pic.pixels.assign(size_t(width) * size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    if (!readRow(y)) return util::MakeError(shown + ": the picture's row " + std::to_string(y) + " does not decode");
    uint32_t* out = pic.pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) {
      if (colour)
        out[x] = uint32_t(r[size_t(x)]) << 16 | uint32_t(g[size_t(x)]) << 8 | b[size_t(x)];
      else if (!palette.empty())
        out[x] = palette[r[size_t(x)]];
      else
        out[x] = uint32_t(r[size_t(x)]) * 0x010101u;
    }
  }
  return pic;
}

}  // namespace

util::Result<PicrepPicture> DecodePicrepFile(const std::string& path) {
  VSIStatBufL st;
  if (VSIStatL(path.c_str(), &st) != 0) return util::MakeError(path + ": not a readable TIFF picture");
  return Decode(path, path, uint64_t(st.st_size));
}

util::Result<PicrepPicture> DecodePicrepBytes(std::span<const uint8_t> bytes) {
  static std::atomic<unsigned> serial{0};
  const std::string name = "/vsimem/kovren-picrep-" + std::to_string(serial++) + ".tif";
  // The memory file borrows the bytes; nothing is copied or written.
  VSILFILE* f = VSIFileFromMemBuffer(name.c_str(), const_cast<GByte*>(bytes.data()), vsi_l_offset(bytes.size()), FALSE);
  if (!f) return util::MakeError("picture in memory: not readable");
  VSIFCloseL(f);
  auto result = Decode(name, "picture in memory", bytes.size());
  VSIUnlink(name.c_str());
  return result;
}

}  // namespace kovren::zeza
