/*
 * Records the voyage as fixed-size binary records, one group a minute, and reads them back one by
 * one. ReplayRecorder::Append collects a group through ReplayGroup, encodes it and appends it to
 * the day's file; ReplayReader::Next decodes the same layout. Encoder and decoder must change
 * together, or files already written can no longer be read. The records carry no marker to find
 * the next one by, so the reader stops at the first bad one.
 */
#include "tools/ReplayFile.h"

#include <cerrno>
#include <cstring>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "targets/table/TargetTable.h"

namespace kovren {

namespace {

// The AIS navigational status an SAR aircraft's report carries in the
// target table.
constexpr uint8_t kReplaySarStatus = 109;
constexpr float kReplayNotAvailable = 1023.0f;
constexpr uint16_t kReplayHeadingTenthsMax = 3599;

// The shifts fix the order as low byte first, whatever the machine's own byte order.
void ReplayPutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void ReplayPutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t ReplayGetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReplayGetU32(const uint8_t* p) {
  // Each byte is widened before its shift: as an int, a top byte of 0x80 or more would run into
  // the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Tenths of a value, truncated; 0 for a value not available (1023 or more)
// or below 0.
uint16_t ReplayTenths(float v) {
  // The negated comparison also catches NaN. 12.34 becomes 123, and the largest value let through
  // stays below 10230, well inside 16 bits.
  if (!(v < kReplayNotAvailable) || v < 0) return 0;
  return static_cast<uint16_t>(v * 10);
}

// No upper limit is applied here: the value must stay below 6553.6 for its tenths to fit 16 bits.
uint16_t ReplayOwnTenths(float v) { return v < 0 ? 0 : static_cast<uint16_t>(v * 10); }

}  // namespace

void EncodeReplayRecord(const ReplayRecord& r, uint8_t out[kReplayRecordSize]) {
  // The fields are placed one by one at offsets 0, 2, 6, 10, 14, 16 and 18, since the struct in
  // memory may have padding after the minute.
  ReplayPutU16(out, r.minute);
  ReplayPutU32(out + 2, r.kind);
  ReplayPutU32(out + 6, static_cast<uint32_t>(r.x));
  ReplayPutU32(out + 10, static_cast<uint32_t>(r.y));
  ReplayPutU16(out + 14, r.a);
  ReplayPutU16(out + 16, r.b);
  ReplayPutU16(out + 18, r.c);
}

ReplayRecord DecodeReplayRecord(const uint8_t in[kReplayRecordSize]) {
  ReplayRecord r;
  r.minute = ReplayGetU16(in);
  r.kind = ReplayGetU32(in + 2);
  // The cast brings back the sign: -1 was stored as FFFFFFFF.
  r.x = static_cast<int32_t>(ReplayGetU32(in + 6));
  r.y = static_cast<int32_t>(ReplayGetU32(in + 10));
  r.a = ReplayGetU16(in + 14);
  r.b = ReplayGetU16(in + 16);
  r.c = ReplayGetU16(in + 18);
  return r;
}

std::string ReplayFileName(int year, int month, int day) {
  // The year keeps two digits, so days a century apart share a name.
  return util::Format("Replay/%02d%02d%02d.rpl", year % 100, month, day);
}

ReplayRecord TargetReplayRecord(uint16_t minute, const Arpa_typ& t) {
  ReplayRecord r;
  r.minute = minute;
  // The kind field holds either a target number or one of the special codes, and tells a reader
  // how to take the rest of the record.
  r.kind = static_cast<uint32_t>(t.number);
  r.x = t.pos.x;
  r.y = t.pos.y;
  r.a = ReplayTenths(t.sog);
  r.b = ReplayTenths(t.cog);
  // The record has no field for the status, so a special heading value carries it, and it goes
  // before any real heading. Other headings become whole degrees: a raw 2755 gives 275.
  if (t.aisDynamic.shipType == kReplaySarStatus)
    r.c = kReplaySarAircraftHeading;
  else if (t.aisDynamic.headingRaw > kReplayHeadingTenthsMax)
    r.c = kReplayNoHeading;
  else
    r.c = static_cast<uint16_t>(t.aisDynamic.headingRaw / 10);
  return r;
}

std::vector<ReplayRecord> ReplayGroup(uint16_t minute, const OwnShip_typ& own, const ReplayChartState& chart,
                                      const Arpa_typ* targets, int count) {
  std::vector<ReplayRecord> group;
  ReplayRecord ship;
  ship.minute = minute;
  ship.kind = kReplayOwnShipCode;
  ship.x = deg2nrm(own.ownLon);
  ship.y = deg2nrm(own.ownLat);
  ship.a = ReplayOwnTenths(own.ownSog);
  ship.b = ReplayOwnTenths(own.ownCog);
  // Unlike a target's heading, the own ship's is stored in tenths of a degree.
  ship.c = ReplayOwnTenths(own.heading);
  group.push_back(ship);
  ReplayRecord state;
  state.minute = minute;
  state.kind = kReplayChartStateCode;
  state.x = chart.centre.x;
  state.y = chart.centre.y;
  state.a = chart.scaleLevel;
  state.b = chart.flags;
  group.push_back(state);
  if (chart.flags & kReplayOffsetPanelShown) {
    // The copy also carries the scale level and flags; only the kind and position differ from the
    // chart state record.
    ReplayRecord offset = state;
    offset.kind = kReplayOffsetCode;
    offset.x = deg2nrm(chart.offsetLonDeg);
    offset.y = deg2nrm(chart.offsetLatDeg);
    group.push_back(offset);
  }
  // A slot numbered -1 holds no target and is skipped.
  for (int i = 0; i < count; ++i)
    if (targets[i].number != -1) group.push_back(TargetReplayRecord(minute, targets[i]));
  return group;
}

ReplayRecorder VoyageRecorder;

bool ReplayRecorder::Append(const LocalClock_typ& now, const ReplayChartState& chart) {
  // Calls within the same minute write nothing. A latitude of 0 counts as no position yet; as
  // lastMinute is then left alone, the next call tries again.
  if (now.minute == lastMinute || deg2nrm(OwnShipState.ownLat) == 0) return false;
  // Set before the write, so a failed write is not repeated within this minute. The result false
  // therefore means either nothing due or a failure.
  lastMinute = now.minute;
  // Minutes since midnight: 13:05 gives 785.
  const uint16_t minute = static_cast<uint16_t>(now.hour * 60 + now.minute);
  const std::vector<ReplayRecord> group = ReplayGroup(minute, OwnShipState, chart, TargetTable, kTargetSlotCount);
  std::string bytes(group.size() * kReplayRecordSize, '\0');
  for (size_t i = 0; i < group.size(); ++i)
    EncodeReplayRecord(group[i], reinterpret_cast<uint8_t*>(bytes.data() + i * kReplayRecordSize));
  const std::string path =
      util::ProgramPath(ReplayFileName(now.year, now.month, now.day));
  // The folder has to be there before the file can be created in it.
  util::ForceFolders(util::ParentFolder(path));
  // One write of the whole group: a reader never meets half a group but at
  // the end of a file cut short.
  return util::AppendFile(path, bytes).ok();
}

ReplayReader::~ReplayReader() { Close(); }

bool ReplayReader::Open(const std::string& path) {
  // Closing first lets one reader open file after file without leaking a handle.
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  // A failed open counts as ended, so Next simply returns false.
  ended_ = file_ == nullptr;
  records_ = 0;
  problem_.clear();
  return file_ != nullptr;
}

void ReplayReader::Close() {
  if (file_) std::fclose(file_);
  // The null makes a second Close, such as the destructor's, harmless. The record count and the
  // problem text stay until the next Open.
  file_ = nullptr;
}

bool ReplayReader::Next(ReplayRecord* r) {
  if (!file_ || ended_) return false;
  uint8_t bytes[kReplayRecordSize];
  const size_t got = std::fread(bytes, 1, sizeof bytes, file_);
  // Nothing read and no error is the normal end and leaves problem_ empty, which is how a caller
  // tells it from a damaged file.
  if (got != sizeof bytes) {
    ended_ = true;
    if (std::ferror(file_))
      problem_ = util::Format("record %ld: read error: %s", records_ + 1, std::strerror(errno));
    else if (got > 0)
      problem_ = util::Format("record %ld: %zu of %zu bytes, the file ends in a truncated record", records_ + 1, got,
                              kReplayRecordSize);
    return false;
  }
  const ReplayRecord read = DecodeReplayRecord(bytes);
  if (read.minute >= kReplayMinutesPerDay) {
    ended_ = true;
    problem_ = util::Format("record %ld: minute %u lies outside the day", records_ + 1, unsigned{read.minute});
    return false;
  }
  // Counts good records only, hence the + 1 in the messages. The caller's record is written only
  // on success.
  ++records_;
  *r = read;
  return true;
}

}  // namespace kovren
