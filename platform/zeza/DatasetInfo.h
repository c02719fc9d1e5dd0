// The dataset information record: what a chart database tells about one of
// its datasets, as the fixed byte layout the callers read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

// Byte layout (little-endian, DatasetInfo::kSize bytes):
//   0  int32   west        4 int32 south      8 int32 east     12 int32 north
//  16  uint32  compilation scale denominator
//  20  int32   scale band, 0..7: Global, World, Overview, Crossing, Coastal,
//              Approach, Harbour, Plan (ScaleBandOf)
//  24  uint16  edition number          26 uint16 update number
//  28  uint64  update application date, FILETIME (UTC)
//  36  uint64  issue date, FILETIME (UTC)
//  44  int32   not 0: not an official dataset
//  48  int32   producing agency code   52 int32 source producing agency code
//  56  int32   dataset type (0 = chart)
//  60  char[256] title: the dataset name, zero-terminated
// 316  char[256] data set file name ("US4MD81M.000"), zero-terminated
// 572  int32   intended usage (S-57 navigational purpose, 1..6)
// Bytes not named are zero. Texts are Windows-1252, cut to 255 bytes.
struct DatasetInfo {
  static constexpr size_t kSize = 576;

  GeoRect bounds;
  uint32_t scale = 0;
  int32_t band = 0;
  uint16_t edition = 0;
  uint16_t update = 0;
  uint64_t updateDate = 0;  // FILETIME as one number
  uint64_t issueDate = 0;
  int32_t unofficial = 0;
  int32_t agency = 0;
  int32_t sourceAgency = 0;
  int32_t type = 0;
  std::string title;
  std::string fileName;
  int32_t intendedUsage = 0;

  std::array<uint8_t, kSize> ToBytes() const;
  // nullopt when fewer than kSize bytes are given.
  static std::optional<DatasetInfo> FromBytes(std::span<const uint8_t> bytes);

  friend bool operator==(const DatasetInfo&, const DatasetInfo&) = default;
};

// The band of a compilation scale: the nearest of the bands' nominal scales
// 1:20,000,000 (0), 3,000,000, 1,000,000, 200,000, 100,000, 50,000, 20,000
// and 7,500 (7), the boundaries lying at the geometric means of neighbours.
// A scale of 0 (unknown) gives band 0.
int32_t ScaleBandOf(uint32_t scale);

// A FILETIME number (updateDate, issueDate) as an automation date (days
// since 1899-12-30, UTC); 0 (no date) stays 0.
double FileTimeToOleDate(uint64_t fileTime);

}  // namespace kovren::zeza
