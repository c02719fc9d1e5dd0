#include "tools/TideWindowCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/util/Cp1252.h"
#include "platform/util/DateTime.h"

namespace kovren {

namespace {

constexpr double kTideFarAway = 99999;  // days: the start distance of the search

// Whole minutes of the hours of a day, 0..1439 (rounded to the nearest
// minute so that 23 + 50 / 60 stays 23:50).
int TideMinuteOfDay(double hours) {
  if (!std::isfinite(hours)) return 0;
  return std::clamp(static_cast<int>(std::lround(hours * 60)), 0, 24 * 60 - 1);
}

std::string TideFormat(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

TideMoment TideMomentOf(double presentationUtc, bool gmt, double zoneHours) {
  double t = presentationUtc - (gmt ? 0.0 : zoneHours / 24.0);
  // Whole minutes; a moment a hair before midnight stays on its day.
  t = std::floor(t * 1440 + 1e-6) / 1440;
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0, ms = 0;
  util::DecodeDate(t, y, m, d);
  util::DecodeTime(t, hh, mm, ss, ms);
  if (ss * 1000 + ms >= 59500) ++mm;  // the decoder's rounding of the fraction
  if (mm >= 60) {
    mm -= 60;
    ++hh;
  }
  return TideMoment{y, m, d, hh + mm / 60.0};
}

double TideDateTime(int32_t year, int32_t month, int32_t day, double hours) {
  util::TDateTime date = 0;
  if (!util::TryEncodeDate(year, month, day, date)) return 0;
  return date + hours / 24.0;
}

void TideShiftDay(int32_t& year, int32_t& month, int32_t& day, int days) {
  int y = 0, m = 0, d = 0;
  util::DecodeDate(TideDateTime(year, month, day, 12) + days, y, m, d);
  year = y;
  month = m;
  day = d;
}

int32_t TideRecordCount(int32_t highCount, int32_t lowCount, int32_t capacity) {
  const int64_t sum = static_cast<int64_t>(std::max(highCount, 0)) + std::max(lowCount, 0);
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::max(capacity, 0)));
}

NextTides FindNextTides(std::span<const zeza::TidalHLWRecord> records, double t0) {
  NextTides next;
  if (records.empty()) return next;
  next.high = records.front();
  next.low = records.front();
  double bestHigh = kTideFarAway, bestLow = kTideFarAway;
  for (const zeza::TidalHLWRecord& r : records) {
    const double at = TideDateTime(r.year, r.month, r.day, r.hours);
    // A moment equal to t0 to within a second counts as at t0.
    const double distance = std::abs(at - t0) < 1.0 / 86400 ? 0.0 : at - t0;
    if (distance < 0) continue;
    if (r.high != 0 && distance < bestHigh) {
      bestHigh = distance;
      next.high = r;
    } else if (r.high == 0 && distance < bestLow) {
      bestLow = distance;
      next.low = r;
    }
  }
  return next;
}

std::string TideClockText(double hours) {
  const int minutes = TideMinuteOfDay(hours);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return text;
}

std::string TideHeightText(double metres) { return TideFormat("%.2f m.", metres); }

std::string TideRecordText(const zeza::TidalHLWRecord& r) {
  return TideClockText(r.hours) + " " + TideHeightText(r.height);
}

std::string StreamSpeedText(double knots) { return TideFormat("%.2f kn", knots); }

std::string StreamDirectionText(double degrees) { return TideFormat("%.0f °"_ansi, degrees); }

std::optional<std::string> FloodEbbText(uint8_t state) {
  switch (state) {
    case zeza::TIDAL_STREAM_EBB: return std::string("Ebb");
    case zeza::TIDAL_STREAM_FLOOD: return std::string("Flood");
    case zeza::TIDAL_STREAM_NONE: return std::string(kTideNoValue);
    default: return std::nullopt;
  }
}

void TideDataSetKeeper::Shown(const Access& access) {
  saved_ = {true, true, true, true};
  used_ = -1;
  for (size_t i = 0; i < kBases.size(); ++i) {
    const auto sets = access.list ? access.list(kBases[i]) : std::vector<std::pair<int32_t, bool>>{};
    const auto tide = std::find_if(sets.begin(), sets.end(),
                                   [](const auto& s) { return s.first == zeza::GEODS_TYPE_TIDE; });
    if (tide == sets.end()) continue;
    saved_[i] = tide->second;
    if (i + 1 < kBases.size()) found_[i] = true;
    used_ = static_cast<int>(i);
    if (!tide->second) {
      if (access.set) access.set(kBases[i], zeza::GEODS_TYPE_TIDE, true);
      if (access.redraw) access.redraw();
    }
    return;
  }
}

void TideDataSetKeeper::Hidden(const Access& access) {
  if (used_ < 0) return;
  const auto i = static_cast<size_t>(used_);
  used_ = -1;
  if (saved_[i]) return;
  if (access.set) access.set(kBases[i], zeza::GEODS_TYPE_TIDE, false);
  if (access.redraw) access.redraw();
}

}  // namespace kovren
