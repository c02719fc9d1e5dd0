/*
 * Builds the whole soundings text in memory and then writes it out in one go. TrackSoundingsText
 * walks the Id file by type, filters the points of each track that passes Shown by count, depth
 * and spacing, and lets SoundingLine format what is left.
 */
#include "routes/TrackSoundings.h"

#include <cstdlib>
#include <ctime>

#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

// A position text of FormatLatLon without its two blanks: the one after
// the degree sign (5th character) and, of what is left, the one before the
// hemisphere (12th): " 59° 54.123' N" -> " 59°54.123'N".
std::string CompactLatLon(int32_t value, bool longitude) {
  std::string text = FormatLatLon(value, longitude);
  if (text.size() >= 5) text.erase(4, 1);
  if (text.size() >= 12) text.erase(11, 1);
  return text;
}

bool Shown(const IdRecord& track, const TrackTimeFilter& f) {
  // An after of 0 shows every track, and so does a filter left at its defaults.
  return (track.time >= f.from && track.time <= f.to) || track.time >= f.after || IsTrackSelected(track.id);
}

}  // namespace

std::string SoundingLine(const PointRecord& point) {
  const time_t t = static_cast<time_t>(point.time);
  std::tm local{};
  if (!localtime_r(&t, &local)) local = std::tm{};
  // The space flag of the hour makes the gap after the date: hour 5 gives " 5" and hour 15 " 15".
  std::string line = util::Format("%4d.%02d.%02d% 02d:%02d;", local.tm_year + 1900, local.tm_mon + 1,
                                   local.tm_mday, local.tm_hour, local.tm_min);
  line += CompactLatLon(point.lat, false) + ";";
  line += CompactLatLon(point.lon, true);
  std::string depth = util::Format(";%.1f", point.w[kPtDepth] * 0.1);
  for (char& c : depth)
    if (c == '.') c = ',';
  return line + depth + "\r\n";
}

std::string TrackSoundingsText(const TrackTimeFilter& filter) {
  std::string text;
  if (!UserDb.id.isOpen()) return text;
  int32_t lastLat = 0, lastLon = 0;
  std::array<uint8_t, 6> from{};
  // The type with a zero id makes the lowest track key, so the search lands on the first track
  // whatever its id.
  util::PutU16le(&from[0], kObjTrack);
  std::array<uint8_t, kIdRecordSize> buffer{};
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, from), buffer);
  while (rc == isam::NoError) {
    const IdRecord track = IdRecord::Decode(buffer);
    if (track.type != kObjTrack) break;
    if (Shown(track, filter)) {
      uint32_t read = 0;
      ReadObjectPoints(track.id, [&](const PointRecord& p) {
        if (read++ >= track.count) return false;
        if (p.w[kPtDepth] < kMinSoundingDepth10) return true;
        // Both differences must be small to drop a point: one 250 away in longitude and 0 in
        // latitude is written. A dropped point leaves the last position alone, so slow drift still
        // adds up to a new line.
        if (std::abs(p.lon - lastLon) < kSoundingLonSpacing && std::abs(p.lat - lastLat) < kSoundingLatSpacing)
          return true;
        text += SoundingLine(p);
        lastLat = p.lat;
        lastLon = p.lon;
        return true;
      });
    }
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
  return text;
}

bool ExportTrackSoundings(const std::string& path, const TrackTimeFilter& filter) {
  const util::FileResult written = util::WriteFileAtomic(path, TrackSoundingsText(filter));
  if (!written.ok()) util::OutputDebugString("<soundings export> " + written.message);
  return written.ok();
}

}  // namespace kovren
