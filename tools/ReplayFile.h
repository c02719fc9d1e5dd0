// The voyage replay files: "\Replay\yymmdd.rpl" under the program folder,
// one file a day, a sequence of 20-byte records without header. Once a
// minute the recorder appends a group of records with the same minute:
// the own ship, the chart state (and, while the position-offset panel is
// shown, the offset), then every target of the target table. The replay
// dialog (tools/forms/TReplayDlg.h) plays them back; the logbook extracts
// read them too.
//
// Record layout, little-endian, no gaps:
//   0  u16  minute of the day, 0..1439
//   2  u32  kind: the own-ship code, the chart-state code (own-ship code
//           + 1), the position-offset code (own-ship code + 2), or a target
//           number (an ARPA number below 99,999,999, an MMSI above)
//   6  i32  longitude, normalised (GeoPoint)
//  10  i32  latitude, normalised
//  14  u16  value A   own ship, target: speed x 10; chart state: scale level
//  16  u16  value B   own ship, target: course x 10; chart state: flag word
//  18  u16  value C   own ship: heading x 10; target: heading in degrees
//                     (510 SAR aircraft, 511 not available); chart: 0
//
// Threads: main thread only (the 1 s tick and the replay dialog).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "shell/TickClock.h"

namespace kovren {

struct Arpa_typ;
struct OwnShip_typ;

inline constexpr size_t kReplayRecordSize = 20;
// The own-ship code: eight digits, below every MMSI and above every ARPA
// target number (radar targets are numbered 1000..4999), with the
// chart-state and offset codes following it.
inline constexpr uint32_t kReplayOwnShipCode = 99999000;
inline constexpr uint32_t kReplayChartStateCode = kReplayOwnShipCode + 1;
inline constexpr uint32_t kReplayOffsetCode = kReplayOwnShipCode + 2;
// Kinds from here on are AIS targets (MMSIs).
inline constexpr uint32_t kReplayFirstAisKind = 99999999;
inline constexpr uint16_t kReplaySarAircraftHeading = 510;
inline constexpr uint16_t kReplayNoHeading = 511;
inline constexpr int kReplayMinutesPerDay = 1440;

// Bits of the chart-state record's flag word.
inline constexpr uint16_t kReplayOffsetPanelShown = 1;  // a position-offset record follows
inline constexpr uint16_t kReplayChartFollows = 2;      // the Auto button is down
inline constexpr uint16_t kReplayS52 = 4;               // S-52 presentation, not paper-chart symbols
inline constexpr uint16_t kReplayEncAtCentre = 8;       // the chart at the view centre is an ENC
inline constexpr uint16_t kReplayGpsFlag = 16;          // shown "GPS" in the Ecdis log
inline constexpr uint16_t kReplayPrimaryFlag = 32;      // shown "Pri" in the Ecdis log

struct ReplayRecord {
  uint16_t minute = 0;
  uint32_t kind = 0;
  int32_t x = 0, y = 0;  // longitude, latitude (normalised)
  uint16_t a = 0, b = 0, c = 0;
  friend bool operator==(const ReplayRecord&, const ReplayRecord&) = default;
};

void EncodeReplayRecord(const ReplayRecord& r, uint8_t out[kReplayRecordSize]);
ReplayRecord DecodeReplayRecord(const uint8_t in[kReplayRecordSize]);

// "Replay/yymmdd.rpl" below the program folder of a date (year in full or
// mod 100, month 1..12).
std::string ReplayFileName(int year, int month, int day);

// What the recorder takes of the main window with each group.
struct ReplayChartState {
  GeoPoint centre;            // centre of the main chart view
  uint16_t scaleLevel = 0;    // index of the main window's scale table
  uint16_t flags = 0;         // kReplay... bits above
  double offsetLatDeg = 0;    // the position-offset panel's offsets
  double offsetLonDeg = 0;
};

// The records of one target, and of one minute's group: own ship, chart
// state, offset (when its flag is set), then every target slot of
// `targets` whose number is not -1, in table order.
ReplayRecord TargetReplayRecord(uint16_t minute, const Arpa_typ& t);
std::vector<ReplayRecord> ReplayGroup(uint16_t minute, const OwnShip_typ& own, const ReplayChartState& chart,
                                      const Arpa_typ* targets, int count);

// The once-a-minute recorder of the 1 s tick.
class ReplayRecorder {
 public:
  // Appends the group of `now` (local time) to the day's file under the
  // program folder, from OwnShipState and the target table, unless a group
  // of this minute of the hour was already written or the own ship has no
  // position yet (normalised latitude 0). True when a group was written;
  // a file that cannot be written loses this minute.
  bool Append(const LocalClock_typ& now, const ReplayChartState& chart);
  // The minute of the hour of the last group, -1 before the first.
  int lastMinute = -1;
};
// The program's recorder, called by the main window's 1 s tick.
extern ReplayRecorder VoyageRecorder;

// Reading a replay file record by record. The file is read with bounds: a
// record cut short at the end (a crash during an append) ends the file,
// as does a record whose minute lies outside the day.
class ReplayReader {
 public:
  ReplayReader() = default;
  ~ReplayReader();
  ReplayReader(const ReplayReader&) = delete;
  ReplayReader& operator=(const ReplayReader&) = delete;

  // Opens a file-system path for reading; false when it cannot be opened.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  // The next record; false at the end of the file, on a read error, on a
  // truncated or out-of-range record (then Ended() is true and Problem()
  // says where and why).
  bool Next(ReplayRecord* r);
  // The end of the file or an error was met (the stream's end-of-file or
  // error indication).
  bool Ended() const { return ended_; }
  const std::string& Problem() const { return problem_; }

 private:
  std::FILE* file_ = nullptr;
  bool ended_ = false;
  long records_ = 0;
  std::string problem_;
};

}  // namespace kovren
