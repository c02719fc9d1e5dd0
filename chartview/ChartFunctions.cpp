/*
 * Stateless helpers for chart views: chart family names, position text, point-in-ring tests on
 * integer coordinates, registry reading and date conversion. The two ring tests work differently:
 * IsPixelInRing follows the ring's turns through GetQuadrant and GetWindingNumber, while
 * IsPointInRings counts crossings over several rings at once. EncodeUpdateDate and
 * DecodeUpdateDate belong together, as they share the millisecond weights that carry flags inside
 * a date.
 */
#include <algorithm>
#include "chartview/ChartFunctions.h"

#include <cmath>
#include <cstdio>

#include "platform/gdi/WinDefs.h"
#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"

namespace kovren {

namespace {

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

// Whole degrees and minutes of an absolute angle rounded to the thousandth
// of a minute, with the carry of 60 minutes into the degrees.
void DegreesMinutes(double value, int& degrees, double& minutes) {
  // Rounding before the split makes the carry work: 9.999995 degrees become 600000 thousandths, so
  // 10 degrees and 0.000 minutes instead of 9 degrees and 60.000.
  int64_t thousandths = std::llround(std::fabs(value) * 60000.0);
  degrees = static_cast<int>(thousandths / 60000);
  minutes = static_cast<double>(thousandths % 60000) / 1000.0;
}

}  // namespace

bool IsWorldOrProfessionalFamily(std::string_view name) {
  return OneOf(name, {"Professional+", "World", "ZezaPRIMAR", "ENC+", "CAES"});
}
bool IsVendorChartFamily(std::string_view name) {
  return OneOf(name, {"Professional+", "ZezaPRIMAR", "ENC+", "CAES"});
}
bool IsOfficialOverlayBase(std::string_view name) { return OneOf(name, {"(S63-GB)", "CAES"}); }
bool IsImportedS57Base(std::string_view name) { return name.starts_with("(S57"); }

std::string FormatLatLonText(double latitude, double longitude) {
  // Written as negated range tests so that NaN, which fails every comparison, is refused too.
  if (!(latitude >= -90.0 && latitude <= 90.0) || !(longitude >= -360.0 && longitude <= 360.0))
    return {};
  int latDeg, lonDeg;
  double latMin, lonMin;
  DegreesMinutes(latitude, latDeg, latMin);
  DegreesMinutes(longitude, lonDeg, lonMin);
  char text[64];
  // The degree sign is the single byte B0, not its UTF-8 form. For example, 54.5 and -10.25 give
  // 054 and 30.000 N, 010 and 15.000 W.
  std::snprintf(text, sizeof text, "%03d\xB0%06.3f'%c %03d\xB0%06.3f'%c", latDeg, latMin,
                latitude > 0 ? 'N' : 'S', lonDeg, lonMin, longitude > 0 ? 'E' : 'W');
  return text;
}

// Neighbouring quadrants have neighbouring numbers, with 3 next to 0. Points on an axis belong to
// 0 or 2, and -1 means that the point coincides with the centre.
int GetQuadrant(int64_t dx, int64_t dy) {
  if (dx < 0) return dy <= 0 ? 0 : 1;
  if (dx > 0) return dy >= 0 ? 2 : 3;
  if (dy > 0) return 2;
  if (dy < 0) return 0;
  return -1;
}

// Adds up quarter turns of the ring around the point. A vertex hit returns 1 and an edge hit 2 at
// once; otherwise the result is twice the sum. For the square (0,0), (10,0), (10,10), (0,10) and
// the point (5,5) the quadrants run 0, 3, 2, 1, 0, four steps of -1, so the result is -8. An empty
// ring gives 0.
int GetWindingNumber(int64_t x, int64_t y, const std::function<bool(int64_t&, int64_t&)>& next) {
  int64_t fx, fy;
  if (!next(fx, fy)) return 0;
  int64_t px = fx, py = fy;
  if (px == x && py == y) return 1;
  int quadrant = GetQuadrant(px - x, py - y);
  int sum = 0;
  bool more = true;
  while (more) {
    int64_t cx, cy;
    if (!next(cx, cy)) {
      cx = fx;  // closes the ring
      cy = fy;
      more = false;
    }
    if (cx == x && cy == y) return 1;
    int q = GetQuadrant(cx - x, cy - y);
    int change = q - quadrant;
    // A step between 3 and 0 is one quarter turn across the numbering gap, not three.
    if (change == 3) change = -1;
    if (change == -3) change = 1;
    if (change == 2 || change == -2) {
      // Opposite quadrants: the side of the point decides the direction.
      int64_t cross = (cx - px) * (y - py) - (cy - py) * (x - px);
      if (cross == 0) return 2;
      change = cross > 0 ? 2 : -2;
    } else if (change == 0 || change == 1 || change == -1) {
      int64_t cross = (cx - px) * (y - py) - (cy - py) * (x - px);
      bool between = std::min(px, cx) <= x && x <= std::max(px, cx) && std::min(py, cy) <= y &&
                     y <= std::max(py, cy);
      if (cross == 0 && between) return 2;
    }
    sum += change;
    quadrant = q;
    px = cx;
    py = cy;
  }
  return 2 * sum;
}

int IsPixelInRing(int32_t x, int32_t y, const POINT* points, size_t count) {
  if (!points || count == 0) return 0;
  size_t i = 0;
  auto next = [&](int64_t& px, int64_t& py) {
    if (i >= count) return false;
    px = points[i].x;
    py = points[i].y;
    ++i;
    return true;
  };
  // Vertex and edge hits are nonzero as well, so the ring's border counts as inside.
  return GetWindingNumber(x, y, next) != 0 ? 1 : 0;
}

// Even-odd rule over all rings together, which must lie one after another in `points`. In a square
// from 0 to 10 the point (5,5) has one crossing above it, at 10, and is inside; a hole from 3 to 7
// adds one at 7, and the even count puts it outside.
bool IsPointInRings(size_t ringCount, const uint32_t* pointCounts, const POINT* points, int32_t x,
                    int32_t y) {
  if (!pointCounts || !points) return false;
  size_t crossings = 0;
  const POINT* ring = points;
  for (size_t r = 0; r < ringCount; ++r) {
    uint32_t n = pointCounts[r];
    for (uint32_t i = 0; i < n; ++i) {
      const POINT& a = ring[i];
      // The modulo closes the ring. An empty ring never enters this loop, so there is no division
      // by zero.
      const POINT& b = ring[(i + 1) % n];
      if ((a.x <= x) == (b.x <= x)) continue;  // the edge does not span x
      // Height of the crossing with the vertical line through x.
      int64_t num = static_cast<int64_t>(b.y - a.y) * (x - a.x);
      int64_t den = b.x - a.x;
      int64_t cy = a.y + num / den;
      if (cy > y) ++crossings;
    }
    ring += n;
  }
  return crossings % 2 == 1;
}

// "ABCDEFGH.000" gives "ABCDEFGH" and "AB12.000" gives "AB12": the name ends at the first dot or
// after eight characters.
std::string CellNameFromFile(std::string_view fileName) {
  std::string_view name = fileName.substr(0, 8);
  size_t dot = name.find('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string GuidToString(const com::Guid& guid) { return guid.ToString(); }

std::string ReadRegistryString(const std::string& key, const std::string& valueName) {
  using namespace win;
  HKEY h = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), KEY_READ, &h) != ERROR_SUCCESS) return {};
  std::string result;
  DWORD type = 0, size = 0;
  // A null name asks for the key's default value.
  const char* name = valueName.empty() ? nullptr : valueName.c_str();
  if (RegQueryValueEx(h, name, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
      size > 0) {
    std::string buffer(size, '\0');
    // The first query gave type and size, this one fetches the bytes. Stored strings may or may
    // not include their terminator, so trailing zeros are stripped afterwards. Any failure gives
    // an empty string.
    if (RegQueryValueEx(h, name, &type, reinterpret_cast<uint8_t*>(buffer.data()), &size) ==
        ERROR_SUCCESS) {
      buffer.resize(std::min<size_t>(size, buffer.size()));
      while (!buffer.empty() && buffer.back() == '\0') buffer.pop_back();
      result = buffer;
    }
  }
  RegCloseKey(h);
  return result;
}

// Appends to `names` without clearing it; a key that cannot be opened adds nothing.
void ReadRegistryKeyNames(const std::string& key, std::vector<std::string>& names) {
  using namespace win;
  HKEY h = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), KEY_READ, &h) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // Reset in every round, because the call replaces it with the length of the name found.
    DWORD len = sizeof name;
    if (RegEnumKeyEx(h, i, name, &len) != ERROR_SUCCESS) break;
    names.emplace_back(name, len);
  }
  RegCloseKey(h);
}

namespace {
constexpr int kFlagMs[5] = {32, 16, 8, 4, 2};
constexpr double kMsPerDay = 86400000.0;
}  // namespace

double EncodeUpdateDate(double dateTime, const bool flags[5]) {
  // Whole seconds (the date-time's milliseconds dropped), then the flags.
  double ms = std::floor(std::fabs(dateTime) * kMsPerDay + 0.5);
  // Clears the milliseconds to make room for the flags, whose weights add up to 62 at most and so
  // never reach the next second. Flags 2 and 3 together store 24 ms.
  double wholeSeconds = std::floor(ms / 1000.0) * 1000.0;
  int add = 0;
  for (int i = 0; i < 5; ++i)
    if (flags && flags[i]) add += kFlagMs[i];
  double sign = dateTime < 0 ? -1.0 : 1.0;
  return sign * (wholeSeconds + add) / kMsPerDay;
}

double DecodeUpdateDate(double variantTime, bool* secondFlag, bool* thirdFlag) {
  // Rounds to the nearest millisecond, since a fraction of a day rarely holds one exactly; cutting
  // off could turn 24 into 23 and lose a flag.
  double ms = std::floor(std::fabs(variantTime) * kMsPerDay + 0.5);
  int part = static_cast<int>(std::fmod(ms, 1000.0));
  if (secondFlag) *secondFlag = (part & 16) != 0;
  if (thirdFlag) *thirdFlag = (part & 8) != 0;
  // The time of day is dropped together with the flags.
  return std::trunc(variantTime);
}

double DateToVariantTime(double dateTime) {
  util::SYSTEMTIME st{};
  util::DateTimeToSystemTime(dateTime, st);
  double v = 0;
  // A date that cannot be converted comes back unchanged.
  return util::SystemTimeToVariantTime(st, v) ? v : dateTime;
}

double VariantTimeToDate(double variantTime) {
  util::SYSTEMTIME st{};
  util::TDateTime d = 0;
  // Only year, month and day are taken over, so a successful conversion loses the time of day,
  // while a failed one returns the input with it.
  if (!util::VariantTimeToSystemTime(variantTime, st) ||
      !util::TryEncodeDate(st.wYear, st.wMonth, st.wDay, d))
    return variantTime;
  return d;
}

}  // namespace kovren
