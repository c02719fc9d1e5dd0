// The position entry dialog's field texts: the chart centre written into
// the latitude and longitude fields (degrees and decimal minutes, or
// degrees, minutes and whole seconds) and a typed field read back.
//
// The fields are fixed-place texts (the edit masks keep their literals):
//   latitude   " dd°mm.mmm' H"   or " dd°mm'ss\" H"
//   longitude  "ddd°mm.mmm' H"   or "ddd°mm'ss\" H"
// A typed latitude beyond 90°, longitude beyond 180°, minutes or seconds
// of 60 or more is refused with the field and the reason; nothing is read
// from it then. "S" or "W" makes the coordinate negative; an unfilled place
// reads as a blank (an incomplete field is read as far as it goes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovren {

// A position in 1/10000 minutes as the fields show it, truncated; the
// normalised units bring a position back up to a twentieth of a unit below
// its value, so 0.06 of a unit is added first (10 degrees stays 10).
int32_t TruncatedPositionUnits(int32_t nrm);

// A coordinate in normalised units as a field shows it. In seconds mode the
// thousandths of a minute become whole seconds, halves upward; 59.992' and
// more carry into the next minute (and 60' into the next degree), so the
// seconds never read 60.
std::string FormatPositionField(int32_t nrm, bool longitude, bool seconds);

struct PositionFieldRead {
  std::optional<int32_t> nrm;  // the coordinate, when the field is sound
  std::string error;           // else "Latitude: minutes 61 are 60 or more" and the like
};
// Reads a field: each number part is its leading decimal number (blanks
// first passed over; no digits reads 0).
PositionFieldRead ReadPositionField(std::string_view text, bool longitude, bool seconds);

}  // namespace kovren
