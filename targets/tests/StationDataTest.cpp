// The station observations listed from the 50-byte record: both message
// versions' scalings, open-ended values and not-available codes, a short
// record, and the age of an observation across days and month ends.
#include "targets/StationData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace kovren {
namespace {

// A record with every observation at its not-available code (earlier
// version unless `later`), then the fields given.
struct Record {
  uint8_t bytes[kStationRecordSize] = {};
  explicit Record(bool later) {
    std::memset(bytes, 0xFF, sizeof bytes);
    bytes[0] = 14, bytes[1] = 1, bytes[2] = 0;
    bytes[48] = later ? 'A' + 20 : 'A';
    if (later) bytes[34] = 127;  // the later version's "not available" visibility
  }
  Record& Set(int offset, int width, unsigned v) {
    bytes[offset] = static_cast<uint8_t>(v & 0xFF);
    if (width == 2) bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
    return *this;
  }
};

std::optional<std::string> Row(const std::vector<StationRow>& rows, const std::string& caption) {
  for (const StationRow& r : rows)
    if (r.caption == caption) return r.value;
  return std::nullopt;
}

TEST(StationDataTest, ValuesOfBothVersions) {
  struct Case {
    const char* caption;
    bool later;
    int offset, width;
    unsigned code;
    const char* value;  // nullptr: no row
  };
  const Case cases[] = {
      {"Air temperature", false, 8, 2, 750, "15.0 \xB0" "C"},
      {"Dewpoint", false, 10, 2, 350, "15.0 \xB0" "C"},
      {"Water level (incl.tide)", false, 14, 2, 95, "-0.5 m from chart"},
      {"Water level (incl.tide)", false, 14, 2, 130, "+3.0 m from chart"},
      {"Air temperature", true, 8, 2, 1948, "-10.0 \xB0" "C"},
      {"Air temperature", true, 8, 2, 1024, nullptr},
      {"Air temperature", true, 8, 2, 250, "25.0 \xB0" "C"},
      {"Dewpoint", true, 10, 2, 900, "-12.4 \xB0" "C"},
      {"Air pressure", true, 12, 2, 0, "799 hPa or less"},
      {"Air pressure", true, 12, 2, 1, "800 hPa"},
      {"Air pressure", true, 12, 2, 402, "1201 hPa or greater"},
      {"Air pressure", true, 12, 2, 403, nullptr},
      {"Air pressure", false, 12, 2, 213, "1013 hPa"},
      {"Visibility", true, 34, 1, 200, "7.2 NM or greater"},
      {"Visibility", true, 34, 1, 127, nullptr},
      {"Visibility", false, 34, 1, 127, "12.7 NM"},
      {"Surface current", false, 36, 1, 251, "25.1 kt or greater"},
      {"Surface current", false, 36, 1, 252, nullptr},
      {"Water level (incl.tide)", true, 14, 2, 1025, "+0.25 m from chart"},
      {"Water level (incl.tide)", true, 14, 2, 950, "-0.50 m from chart"},
      {"Precipitation", false, 46, 1, 0, "liquid"},
      {"Precipitation", true, 46, 1, 0, nullptr},
      {"Precipitation", true, 46, 1, 6, nullptr},
      {"Precipitation", true, 46, 1, 2, "thunderstorm"},
      {"Avg. wind speed", false, 30, 1, 126, "126 kt or greater"},
      {"Avg. wind speed", false, 30, 1, 12, "12 kt"},
      {"Wind direction", false, 4, 2, 359, "359 \xB0"},
      {"Wind direction", false, 4, 2, 360, nullptr},
      {"Salinity", false, 28, 2, 501, "50.1 \xB0/oo or greater"},
      {"Water temp.", true, 26, 2, 1000, "-2.4 \xB0" "C"},
      {"Pressure trend", false, 33, 1, 1, " decreasing"},
      {"Ice", false, 47, 1, 1, "Yes"},
      {"Sea state", false, 45, 1, 12, "12 B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(c.code) + (c.later ? " later" : " earlier"));
    Record r(c.later);
    r.Set(c.offset, c.width, c.code);
    const std::vector<StationRow> rows = StationRows(r.bytes, kStationRecordSize);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].caption, "Date and time UTC");
    EXPECT_EQ(rows[0].value, "14. 01:00");
    const auto row = Row(rows, c.caption);
    if (c.value) {
      ASSERT_TRUE(row.has_value());
      EXPECT_EQ(*row, c.value);
      EXPECT_EQ(rows.size(), 2u);  // every other observation not available
    } else {
      EXPECT_FALSE(row.has_value());
    }
  }
}

// A short record shows only what it holds: nothing of an earlier, longer
// record, and no observation from bytes it lacks.
TEST(StationDataTest, AShortRecordShowsOnlyItsOwnFields) {
  Record full(false);
  full.Set(30, 1, 20).Set(45, 1, 4).Set(47, 1, 0);
  EXPECT_EQ(StationRows(full.bytes, kStationRecordSize).size(), 4u);
  uint8_t shortRecord[32];
  std::memcpy(shortRecord, full.bytes, sizeof shortRecord);
  const std::vector<StationRow> rows = StationRows(shortRecord, sizeof shortRecord);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].caption, "Avg. wind speed");
  EXPECT_FALSE(Row(rows, "Sea state").has_value());
  EXPECT_FALSE(Row(rows, "Ice").has_value());
  EXPECT_TRUE(StationRows(shortRecord, 2).empty());
}

TEST(StationDataTest, AgeAcrossDaysAndMonthEnds) {
  auto at = [](int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
    return t;
  };
  struct Case {
    int day, hour, minute;
    std::tm now;
    double hours;
  };
  const Case cases[] = {
      {14, 1, 0, at(2026, 12, 15, 5, 0), 28},       // next day
      {15, 3, 0, at(2026, 12, 15, 9, 0), 6},        // same day
      {15, 3, 0, at(2026, 12, 15, 10, 30), 7},      // same day, stale: whole hours
      {15, 3, 59, at(2026, 12, 15, 10, 0), 7},      // the minutes do not count
      {14, 23, 0, at(2026, 12, 16, 5, 0), 30},      // two days back: all of its hours
      {13, 9, 0, at(2026, 12, 15, 5, 0), 44},       // two days: more than the day's 24
      {31, 22, 0, at(2027, 1, 1, 2, 0), 4},         // over the year's end
      {30, 23, 0, at(2027, 3, 1, 1, 0), 24 * 29 + 2},  // February lacks the 30th: January's
      {15, 10, 0, at(2026, 12, 15, 9, 0), -1},      // a clock behind: not stale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + " " + std::to_string(c.hour));
    EXPECT_DOUBLE_EQ(StationDataAgeHours(c.day, c.hour, c.minute, c.now), c.hours);
  }
}

}  // namespace
}  // namespace kovren
