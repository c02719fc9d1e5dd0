// The state the 100 ms tick keeps between calls and its pure decisions:
// when the own-ship update runs, how far the network input is read, where
// the start position comes from. TForm1Tick.cpp runs them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/util/SharedTypes.h"
#include "tools/LopTable.h"

namespace kovren {

// The own-ship update's countdown. It starts at 20, so the first update
// comes 20 ticks after the 100 ms timer started; with new sensor data the
// update runs every 8 ticks, without any at the latest every 11.
class OwnShipCadence {
 public:
  static constexpr int kFirst = 20;
  static constexpr int kPeriod = 8;
  static constexpr int kFloor = -5;    // the countdown does not go below this
  static constexpr int kOverdue = -2;  // below this the update runs without data

  // One tick: counts down and answers whether the update runs now
  // (restarting the countdown when it does). Never at a latitude of 90
  // degrees or more.
  bool Tick(bool newSensorData, double ownLat);
  int countdown() const { return countdown_; }
  void Reset() { countdown_ = kFirst; }

 private:
  int countdown_ = kFirst;
};

// The network input of one tick: every buffer is read while it has text,
// with one budget of repeat reads shared by the six; once the budget is
// spent each later buffer gets one read. Whatever a buffer still holds
// then is dropped, and the dropped characters are counted.
inline constexpr int kNetworkReadBudget = 128;

struct NetworkPollResult {
  int reads = 0;                  // calls of the reader, all buffers
  uint64_t droppedChars = 0;      // unread characters emptied after reading
  int droppedBuffers = 0;         // buffers that lost text
};

// `read(n)` reads buffer n once and tells whether unread text remains;
// `unread(n)` is what buffer n still holds; `empty(n)` empties it.
NetworkPollResult PollNetworkInput(int bufferCount, const std::function<bool(int)>& read,
                                   const std::function<uint64_t(int)>& unread,
                                   const std::function<void(int)>& empty);

// Totals of the dropped network input since the start, and the diagnostic
// line that reports them: at most one line per `kDropLogSeconds`, holding
// what was dropped since the last line.
struct NetworkDropLog {
  static constexpr int kDropLogTicks = 100;  // 10 s of 100 ms ticks
  uint64_t totalChars = 0;
  uint64_t totalTicks = 0;        // ticks on which something was dropped
  uint64_t unloggedChars = 0;
  int ticksSinceLine = kDropLogTicks;
  // Adds a tick's result; returns true when a line is due now (the caller
  // writes it with `unloggedChars` and then calls LineWritten).
  bool Note(const NetworkPollResult& r);
  void LineWritten() {
    unloggedChars = 0;
    ticksSinceLine = 0;
  }
};
extern NetworkDropLog NetworkInputDrops;

// The chart scale levels of the zoom buttons (scale denominators) and the
// level a scale starts at: the first of levels 0..18 whose denominator is at
// least `scale` (18 at most; 0 for a scale of 0).
inline constexpr uint32_t ScaleLevelTable[21] = {1500,    3000,    5000,    7500,     10000,    15000,    22000,
                                                 30000,   50000,   75000,   100000,   150000,   200000,   300000,
                                                 500000,  1000000, 3000000, 10000000, 20000000, 40000000, 100000000};
int ScaleLevelForScale(double scale);
// The scale level of a shown scene: the first of levels 0..19 whose
// denominator is at least `scale`, 20 when none is.
int SceneScaleLevel(uint32_t scale);

// The depth label: "---" while the depth is not fresh (`freshness` 0),
// "%.1f" below 100 m, "%.0f" from 100 m.
std::string FormatDepthLabel(float depth, int freshness);

// Set and drift from the heading and speed through water against the
// course and speed over ground: the current's speed is the length of the
// difference of the two velocities, smoothed over the last 15 updates; its
// direction the side of the difference. Without a difference (or without
// ground speed, or heading equal to course) both are 0 and the samples
// stay as they are.
struct DriftEstimate {
  static constexpr int kSamples = 15;
  double samples[kSamples] = {};  // newest first
  double speed = 0;               // knots
  double direction = 0;           // degrees 0..360
  void Update(double heading, double waterSpeed, double course, double groundSpeed);
};

// The past-track write index of the settings block as start-up takes it:
// an index outside the track's slots (0..719) becomes 0.
int32_t ClampPastTrackIndex(int32_t index);
// The start position: the past-track point before the write index, or
// point 0 when the index is 0. The index must be clamped.
GeoPoint PastTrackStartPosition(int32_t clampedIndex);

// Where the own-ship update puts the ship: the two antenna positions
// after the display lead, the reference point seen from the secondary
// antenna, and the depth transducer, the radar antenna in use, the other
// radar antenna and the anchor.
struct OwnShipPlacement {
  GeoPoint antenna[2];
  GeoPoint secondaryShipPoint;
  GeoPoint sensorPoints[4];
};
extern OwnShipPlacement ShipPlacement;

// The antenna positions, the reference points (into OwnShipPoint and
// ShipPlacement) and the sensor points from the own-ship state; the radar
// antenna in use and the other one also into the own-ship state's first
// and second radar antenna positions. `lead` is
// the primary source's position-unchanged flag: a repeated position is
// led on by 1.5 s of the ship's run instead of 0.5 s (only above 1 knot).
void PlaceOwnShip(bool lead);

// The targets moved on by dead reckoning: during a replay by `replayHours`
// of their run, otherwise each reported target from its last position by
// its age (12 s at most); a target without speed or course (1023) stays.
void ExtrapolateTargets(bool replay, double replayHours);

// The six lines of position one update older: the copies 6..11 moved with
// the ship by its run since the line was taken, a line older than a day
// dropped. `calculatorLine` (0..5, -1 none) is the line the navigation
// calculator is taking, which does not age.
inline constexpr int kLopMaxAgeSeconds = 86400;
void AgeLinesOfPosition(int calculatorLine);

}  // namespace kovren
