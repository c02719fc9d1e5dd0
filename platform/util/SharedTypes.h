// Value types shared by every folder of the tree: chart positions and
// rectangles in the chart kernel's normalised units, window pixel points, the Windows colour
// reference and the 16-byte object key.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>

// A position in the chart kernel's normalised units: 2^30 = 90 degrees on
// both axes (linear), longitude first. Longitude uses the whole signed 32-bit
// range and wraps at 180 degrees; latitude stays in [-2^30, 2^30].
// Conversion to and from degrees is the geodesy library's deg2nrm/nrm2deg.
struct GeoPoint {
  int32_t x = 0;  // longitude
  int32_t y = 0;  // latitude
  friend constexpr bool operator==(const GeoPoint&, const GeoPoint&) = default;
};
static_assert(sizeof(GeoPoint) == 8);

namespace kovren {
// A point in window pixels: origin at the top left of the client area, y down.
struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend constexpr bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};
}  // namespace kovren

// A rectangle in normalised units: west, south, east, north in that order.
// A rectangle whose west value exceeds its east value crosses 180 degrees.
struct GeoRect {
  int32_t west = 0;
  int32_t south = 0;
  int32_t east = 0;
  int32_t north = 0;
  friend constexpr bool operator==(const GeoRect&, const GeoRect&) = default;

  // The whole world as the chart kernel spells it.
  static constexpr GeoRect World() {
    return GeoRect{static_cast<int32_t>(0x80000001u), static_cast<int32_t>(0xC0000000u),
                   0x7FFFFFFF, 0x40000000};
  }
};
static_assert(sizeof(GeoRect) == 16);

// Windows colour reference: 0x00BBGGRR, red in the low byte.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GetGValue(COLORREF c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(COLORREF c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

// 16 bytes in GUID layout naming a dataset, a chart object, an update record
// or an alert's target. All zero means none; keys compare byte for byte.
// The text form ("{XXXXXXXX-...}") is com::Guid's.
struct ObjectKey {
  std::array<uint8_t, 16> bytes{};

  bool isNone() const {
    for (uint8_t b : bytes)
      if (b != 0) return false;
    return true;
  }
  static ObjectKey FromBytes(const void* p) {
    ObjectKey k;
    std::memcpy(k.bytes.data(), p, 16);
    return k;
  }
  friend bool operator==(const ObjectKey&, const ObjectKey&) = default;
  friend std::strong_ordering operator<=>(const ObjectKey& a, const ObjectKey& b) {
    int c = std::memcmp(a.bytes.data(), b.bytes.data(), 16);
    return c < 0 ? std::strong_ordering::less
                 : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }
};
static_assert(sizeof(ObjectKey) == 16);
