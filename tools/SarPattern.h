// Search patterns of the search and rescue dialog: the turning points of a
// sector search, an expanding square and a parallel track search from a
// start point, and the QRS reference grid's cells. Each point is the
// previous one moved along the running course by the running leg on the
// WGS-84 geodesic (DirPosComputation).
//
// Sector (k = 1): from S, R along C0, R across at C0 + 120, 2R back through
// S at C0 + 240, R at C0, 2R through S at C0 + 120, R at C0 + 240 and R at
// C0 back to S: 8 points. For k of 2 or more a second figure turned 30
// degrees to starboard follows: 15 points, ending at S.
// Expanding square: legs L, L, 2L, 2L, 3L, ... turning 90 degrees to
// starboard after each, the first along C0; 4k legs.
// Parallel track: half the width to port, then k times L along C0 and a
// sweep of the full width, alternately to starboard and to port; 2k + 1
// legs.
//
// Threads: any (pure).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/SharedTypes.h"

namespace kovren {

enum class SarPatternType { Sector = 0, Square = 1, Parallel = 2, Qrs = 3 };

struct SarPatternInput {
  SarPatternType type = SarPatternType::Sector;
  GeoPoint start;
  int courseDeg = 0;       // start course C0, whole degrees
  int legTenths = 5;       // leg distance L, tenths of a nautical mile
  int iterations = 2;      // k
  int widthTenths = 10;    // field width W, tenths of a nautical mile
};

// The pattern's points in order, the start first; none for QRS.
std::vector<GeoPoint> ComputeSarPattern(const SarPatternInput& in);

// The QRS grid: 16 x 11 cells.
inline constexpr int kQrsColumns = 16, kQrsRows = 11;

// The corners of a QRS grid: (kQrsColumns + 1) x (kQrsRows + 1) points,
// row by row. Row 0 runs from `reference` along `orientationDeg`, column
// c at c cells; row r lies r cells to the port side of row 0. Cells are
// `cellTenths` tenths of a nautical mile square.
std::vector<GeoPoint> QrsGridCorners(GeoPoint reference, int cellTenths, double orientationDeg);

// The search dialog's four numeric fields.
enum class SarField { Course, Distance, Iterations, Width };

// The up-down ranges of the fields (course 0..350, leg 1..100 tenths,
// iterations 1..100, width 1..110 tenths).
struct SarFieldRange {
  int min, max;
};
SarFieldRange SarFieldLimits(SarField field);

// The text a field shows for an up-down value: " %d °" (the degree sign is
// byte 0xB0), " %.1f NM" of tenths, " %d".
std::string SarFieldText(SarField field, int value);

// A typed field read as the up-down value it sets: nothing while the text
// is empty or begins or ends with "." or "," (still being typed) or does
// not read as a number. "°" (course) and "NM" (distance, width) are
// dropped and blanks trimmed; "." and "," both separate decimals. Course
// and iterations are rounded to the nearest whole number (halves upward),
// the distances truncated to whole tenths. The value may lie outside the
// field's range: the dialog refuses it then.
std::optional<int> ReadSarField(SarField field, std::string_view text);

}  // namespace kovren
