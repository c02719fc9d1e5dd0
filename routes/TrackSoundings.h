// The depth soundings of the shown past tracks as a CSV file for a
// spreadsheet: one line per sounding,
//   "2017.03.05 5:30; 59°54.123'N;010°45.678'E;12,3"
// (local date and time, latitude, longitude, depth in metres with a
// decimal comma; Windows-1252 text with the degree sign 0xB0, lines ending
// CR LF as the program's other text files).
//
// Threads: main thread only (the user database).
#pragma once

#include <cstdint>
#include <string>

#include "routes/UserDatabase.h"

namespace kovren {

// The past tracks shown: a track whose time lies in from..to (inclusive),
// or is at or after `after`, or that is in the selected-track list.
// Seconds since 1970.
struct TrackTimeFilter {
  uint32_t from = 0, to = 0, after = 0;
};

// Depths below this (0.1 m) are not soundings.
inline constexpr uint16_t kMinSoundingDepth10 = 10;
// A sounding closer than this to the last one written, in longitude and
// in latitude (1/600000 degree), is left out.
inline constexpr int32_t kSoundingLonSpacing = 200;
inline constexpr int32_t kSoundingLatSpacing = 100;

// The line of one point (with its CR LF).
std::string SoundingLine(const PointRecord& point);

// The whole file's text: the past tracks in (type, id) order, each track's
// points in number order up to its point count; points shallower than 1.0
// m or within the spacing of the last point written (kept across tracks,
// starting at 0, 0) are left out. Empty without tracks.
std::string TrackSoundingsText(const TrackTimeFilter& filter);

// Writes TrackSoundingsText to `path` (a file-system path), replacing the
// file. False when it cannot be written (logged with the cause).
bool ExportTrackSoundings(const std::string& path, const TrackTimeFilter& filter);

}  // namespace kovren
