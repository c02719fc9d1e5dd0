#include "targets/StationData.h"

#include <functional>

#include "platform/util/Text.h"
#include "shell/GlobalTables.h"

namespace kovren {

namespace {

using util::Format;

constexpr int kLaterVersionMark = 85;

// A field of the record: its offset and width (1 or 2 bytes, little-endian).
struct Field {
  int offset, width;
};

// Formats a present value; returns false for a value that gives no row.
using RowFormat = std::function<bool(unsigned v, bool later, std::string& out)>;

struct RowRule {
  const char* caption;
  Field field;
  RowFormat format;
};

// A count below `end`, as "<v> <unit>"; with `lastIsMore` the highest count
// stands for that much or more.
RowFormat Count(unsigned end, const char* unit, bool lastIsMore = false) {
  return [=](unsigned v, bool, std::string& out) {
    if (v >= end) return false;
    out = Format("%u %s%s", v, unit, lastIsMore && v == end - 1 ? " or greater" : "");
    return true;
  };
}

// Tenths below `end`, as "<v x 0.1> <unit>"; the highest code stands for
// that much or more.
RowFormat Tenths(unsigned end, const char* unit) {
  return [=](unsigned v, bool, std::string& out) {
    if (v >= end) return false;
    out = Format("%.1f %s%s", v * 0.1, unit, v == end - 1 ? " or greater" : "");
    return true;
  };
}

bool Trend(unsigned v, const char* const (&texts)[3], std::string& out) {
  if (v >= 3) return false;
  out = texts[v];
  return true;
}

// A later-version signed field of `wrap` codes: v x 0.1 below `lowEnd`,
// (v - `wrap`) x 0.1 above `highStart`; the band between, and codes the
// field cannot hold, give no row.
bool SignedTenths(unsigned v, unsigned lowEnd, unsigned highStart, unsigned wrap, double& value) {
  if (v < lowEnd) {
    value = v * 0.1;
    return true;
  }
  if (v > highStart && v < wrap) {
    value = (static_cast<double>(v) - wrap) * 0.1;
    return true;
  }
  return false;
}

// The codes of a temperature field: the later version's signed tenths (see
// SignedTenths); the earlier version's tenths from `earlierZero`, codes from
// `earlierEnd` up giving no row.
struct TemperatureCodes {
  unsigned lowEnd, highStart, wrap;
  unsigned earlierEnd, earlierZero;
};

RowFormat Temperature(TemperatureCodes c) {
  return [=](unsigned v, bool later, std::string& out) {
    double value = 0;
    if (later) {
      if (!SignedTenths(v, c.lowEnd, c.highStart, c.wrap, value)) return false;
    } else {
      if (v >= c.earlierEnd) return false;
      value = (static_cast<double>(v) - c.earlierZero) * 0.1;
    }
    out = Format("%.1f \xB0" "C", value);
    return true;
  };
}

bool AirPressure(unsigned v, bool later, std::string& out) {
  if (!later) {
    if (v >= 511) return false;
    out = Format("%u hPa", v + 800);
    return true;
  }
  if (v >= 403) return false;
  out = v == 0 ? "799 hPa or less" : v == 402 ? "1201 hPa or greater" : Format("%u hPa", v + 799);
  return true;
}

bool Visibility(unsigned v, bool later, std::string& out) {
  if (!later) {
    if (v == 255) return false;
    out = Format("%.1f NM", v * 0.1);
    return true;
  }
  if (v == 127) return false;
  out = v >= 128 ? Format("%.1f NM or greater", (v - 128) * 0.1) : Format("%.1f NM", v * 0.1);
  return true;
}

bool WaterLevel(unsigned v, bool later, std::string& out) {
  if (!later) {
    if (v >= 511) return false;
    const double value = (static_cast<double>(v) - 100) * 0.1;
    out = Format(v >= 100 ? "+%.1f m from chart" : "%.1f m from chart", value);
    return true;
  }
  if (v >= 4001) return false;
  const double value = v * 0.01 - 10.0;
  out = Format(v >= 1000 ? "+%.2f m from chart" : "%.2f m from chart", value);
  return true;
}

bool Precipitation(unsigned v, bool later, std::string& out) {
  static const char* const kEarlier[7] = {"liquid",          "frozen",          "freezing",
                                          "liquid/frozen",   "liquid/freezing", "frozen/freezing",
                                          "liq./frozen/freezing"};
  static const char* const kLater[6] = {"", "rain", "thunderstorm", "freezing rain", "mixed / ice", "snow"};
  if (later) {
    if (v < 1 || v > 5) return false;
    out = kLater[v];
    return true;
  }
  if (v >= 7) return false;
  out = kEarlier[v];
  return true;
}

const std::vector<RowRule>& Rules() {
  static const char* const kPressureTrend[3] = {" steady", " decreasing", " increasing"};
  static const char* const kLevelTrend[3] = {"steady", "decreasing", "increasing"};
  static const std::vector<RowRule> rules = {
      {"Avg. wind speed", {30, 1}, Count(127, "kt", true)},
      {"Wind gust", {31, 1}, Count(127, "kt", true)},
      {"Wind direction", {4, 2}, Count(360, "\xB0")},
      {"Gust direction", {6, 2}, Count(360, "\xB0")},
      {"Air temperature", {8, 2}, Temperature({601, 1447, 2048, 2047, 600})},
      {"Rel. humidity", {32, 1}, Count(101, "%")},
      {"Dewpoint", {10, 2}, Temperature({501, 823, 1024, 1023, 200})},
      {"Air pressure", {12, 2}, AirPressure},
      {"Pressure trend", {33, 1}, [](unsigned v, bool, std::string& out) { return Trend(v, kPressureTrend, out); }},
      {"Visibility", {34, 1}, Visibility},
      {"Water level (incl.tide)", {14, 2}, WaterLevel},
      {"Water level trend", {35, 1}, [](unsigned v, bool, std::string& out) { return Trend(v, kLevelTrend, out); }},
      {"Surface current", {36, 1}, Tenths(252, "kt")},
      {"Surface current dir.", {18, 2}, Count(360, "\xB0")},
      {"Current 2", {37, 1}, Tenths(252, "kt")},
      {"Current 2 dir.", {16, 2}, Count(360, "\xB0")},
      {"Cur.2 level", {38, 1}, Count(31, "m below surface")},
      {"Current 3", {39, 1}, Tenths(252, "kt")},
      {"Current 3 dir.", {20, 2}, Count(360, "\xB0")},
      {"Cur.3 level", {40, 1}, Count(31, "m below surface")},
      {"Wave height", {41, 1}, Tenths(252, "m")},
      {"Wave period", {42, 1}, Count(61, "s")},
      {"Wave direction", {22, 2}, Count(360, "\xB0")},
      {"Swell height", {43, 1}, Tenths(252, "m")},
      {"Swell period", {44, 1}, Count(61, "s")},
      {"Swell dir.", {24, 2}, Count(360, "\xB0")},
      {"Sea state", {45, 1}, Count(13, "B")},
      {"Water temp.", {26, 2}, Temperature({501, 923, 1024, 1023, 100})},
      {"Precipitation", {46, 1}, Precipitation},
      {"Salinity", {28, 2}, Tenths(502, "\xB0/oo")},
      {"Ice", {47, 1},
       [](unsigned v, bool, std::string& out) {
         if (v >= 2) return false;
         out = v ? "Yes" : "No";
         return true;
       }},
  };
  return rules;
}

}  // namespace

std::vector<StationRow> StationRows(const uint8_t* record, size_t length) {
  std::vector<StationRow> rows;
  if (!record || length < 3) return rows;
  if (length > kStationRecordSize) length = kStationRecordSize;
  // The buffer starts cleared, so nothing of another record shows through.
  uint8_t r[kStationRecordSize] = {};
  for (size_t i = 0; i < length; ++i) r[i] = record[i];
  rows.push_back({"Date and time UTC", Format("%d. %02d:%02d", r[0], r[1], r[2])});
  const bool later = length > 48 && r[48] >= kLaterVersionMark;
  for (const RowRule& rule : Rules()) {
    if (static_cast<size_t>(rule.field.offset + rule.field.width) > length) continue;
    unsigned v = r[rule.field.offset];
    if (rule.field.width == 2) v |= static_cast<unsigned>(r[rule.field.offset + 1]) << 8;
    std::string value;
    if (rule.format(v, later, value)) rows.push_back({rule.caption, value});
  }
  return rows;
}

std::tm CurrentShipUtc() {
  std::tm t{};
  const OwnShip_typ& o = OwnShipState;
  if (o.sensorYear > 0 && o.sensorMonth >= 1 && o.sensorDay >= 1) {
    t.tm_year = (o.sensorYear < 100 ? o.sensorYear + 2000 : o.sensorYear) - 1900;
    t.tm_mon = o.sensorMonth - 1;
    t.tm_mday = o.sensorDay;
    t.tm_hour = o.utcHour;
    t.tm_min = o.utcMinute;
    t.tm_sec = o.utcSecond;
    return t;
  }
  const time_t now = std::time(nullptr);
  gmtime_r(&now, &t);
  return t;
}

double StationDataAgeHours(int day, int hour, int /*minute*/, const std::tm& nowUtc) {
  // Whole hours: the days between the two dates times 24 plus the current
  // hour less the observation's; the minutes do not count.
  std::tm now = nowUtc;
  now.tm_min = 0;
  now.tm_sec = 0;
  const time_t nowSeconds = timegm(&now);
  // This month's day, or the last earlier month that has it.
  std::tm obs = nowUtc;
  obs.tm_hour = hour;
  obs.tm_min = 0;
  obs.tm_sec = 0;
  for (int back = 0; back < 12; ++back) {
    std::tm candidate = obs;
    candidate.tm_mon = nowUtc.tm_mon - back;
    candidate.tm_mday = day;
    candidate.tm_isdst = 0;
    std::tm check = candidate;
    const time_t t = timegm(&check);
    // timegm normalises a day the month lacks into the next month.
    if (check.tm_mday != day) continue;
    const bool sameDay = back == 0 && day == nowUtc.tm_mday;
    if (t <= nowSeconds || sameDay) return static_cast<double>(nowSeconds - t) / 3600.0;
  }
  return 0;
}

}  // namespace kovren
