// The observations of a meteorological and hydrographic AIS station as the
// target window lists them: one row (caption, value) per observation the
// station reported, from the 50-byte station record the AIS input stores
// (targets/AisDecoder.cpp), with the units, scalings, open-ended values and
// "not available" codes of the message version that made the record (byte
// 48 below 85: the earlier FI 11 message; 85 and above: FI 31). And the age
// of the observation, for marking stale data.
//
// Threads: any; pure functions of their arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace kovren {

inline constexpr size_t kStationRecordSize = 50;

struct StationRow {
  std::string caption, value;
};

// The rows of a record of which `length` bytes were stored (a shorter
// record gives only the rows whose fields it holds wholly; a record without
// its version byte counts as the earlier version). The first row is always
// "Date and time UTC"; none without the three time bytes.
std::vector<StationRow> StationRows(const uint8_t* record, size_t length);

// Whole hours from an observation at UTC `day` (of the month) and `hour`
// to `nowUtc`: the days between the two dates times 24, plus the current
// hour less the observation's hour (minutes do not count). The observation
// is taken as the latest date with that day of the month not after
// `nowUtc` (this month or an earlier one), so the age is right across
// midnight, month ends and several days. Negative when the observation
// lies later on the current day (a clock behind).
double StationDataAgeHours(int day, int hour, int minute, const std::tm& nowUtc);

// The current UTC date and time of the ship: the position sensor's date and
// time of day once a sensor gave a date, else the computer's clock.
std::tm CurrentShipUtc();

// Observations 7 hours old or more are stale.
inline constexpr double kStationStaleHours = 7;

}  // namespace kovren
