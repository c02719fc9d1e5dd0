#include "platform/zeza/DatasetInfo.h"

#include <cstring>

#include "platform/util/ByteReader.h"

namespace kovren::zeza {

namespace {

constexpr size_t kTitleOffset = 60;
constexpr size_t kFileNameOffset = 316;
constexpr size_t kTextField = 256;

void PutText(uint8_t* field, const std::string& text) {
  size_t n = std::min(text.size(), kTextField - 1);
  std::memcpy(field, text.data(), n);
}

std::string GetText(const uint8_t* field) {
  size_t n = 0;
  while (n < kTextField - 1 && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

}  // namespace

std::array<uint8_t, DatasetInfo::kSize> DatasetInfo::ToBytes() const {
  using util::PutU16le;
  using util::PutU32le;
  using util::PutU64le;
  std::array<uint8_t, kSize> b{};
  PutU32le(&b[0], static_cast<uint32_t>(bounds.west));
  PutU32le(&b[4], static_cast<uint32_t>(bounds.south));
  PutU32le(&b[8], static_cast<uint32_t>(bounds.east));
  PutU32le(&b[12], static_cast<uint32_t>(bounds.north));
  PutU32le(&b[16], scale);
  PutU32le(&b[20], static_cast<uint32_t>(band));
  PutU16le(&b[24], edition);
  PutU16le(&b[26], update);
  PutU64le(&b[28], updateDate);
  PutU64le(&b[36], issueDate);
  PutU32le(&b[44], static_cast<uint32_t>(unofficial));
  PutU32le(&b[48], static_cast<uint32_t>(agency));
  PutU32le(&b[52], static_cast<uint32_t>(sourceAgency));
  PutU32le(&b[56], static_cast<uint32_t>(type));
  PutText(&b[kTitleOffset], title);
  PutText(&b[kFileNameOffset], fileName);
  PutU32le(&b[572], static_cast<uint32_t>(intendedUsage));
  return b;
}

std::optional<DatasetInfo> DatasetInfo::FromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  util::ByteReader r(bytes);
  DatasetInfo d;
  d.bounds.west = r.i32le();
  d.bounds.south = r.i32le();
  d.bounds.east = r.i32le();
  d.bounds.north = r.i32le();
  d.scale = r.u32le();
  d.band = r.i32le();
  d.edition = r.u16le();
  d.update = r.u16le();
  d.updateDate = r.u64le();
  d.issueDate = r.u64le();
  d.unofficial = r.i32le();
  d.agency = r.i32le();
  d.sourceAgency = r.i32le();
  d.type = r.i32le();
  d.title = GetText(&bytes[kTitleOffset]);
  d.fileName = GetText(&bytes[kFileNameOffset]);
  r.seek(572);
  d.intendedUsage = r.i32le();
  return d;
}

int32_t ScaleBandOf(uint32_t scale) {
  // Geometric means of neighbouring nominal scales, largest first.
  static constexpr uint32_t kUpper[7] = {7745967, 1732051, 447214, 141421, 70711, 31623, 12247};
  if (scale == 0) return 0;
  int32_t band = 0;
  while (band < 7 && scale < kUpper[band]) ++band;
  return band;
}

double FileTimeToOleDate(uint64_t fileTime) {
  if (fileTime == 0) return 0;
  constexpr double kTicksPerDay = 864000000000.0;  // 100 ns units
  constexpr double kDaysTo1899 = 109205.0;         // 1601-01-01 to 1899-12-30
  return static_cast<double>(fileTime) / kTicksPerDay - kDaysTo1899;
}

}  // namespace kovren::zeza
