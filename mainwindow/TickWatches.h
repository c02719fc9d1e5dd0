// The decisions of the main window's 1 s and 10 s ticks that depend on
// counts and readings alone: the two-sensor difference watches, the
// track-control sensor watch, the camera error episodes, the link check
// against the partner station's subnet and the chart medium offer's texts.
// TForm1SensorWatch.cpp and TForm1TenSecondTick.cpp run them on the form.
//
// Threads: main thread only (plain values, no locks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovren {

struct Arpa_typ;
struct ScreenPoint;

// A watch over two sensors of one kind (headings 1 and 2, positions 1 and
// 2): the difference must stay over the limit for 5 consecutive ticks
// before the alert comes, and falls back only below 0.8 of the limit, so a
// difference near the limit neither flickers the alert nor resets the count.
struct SensorDifferenceWatch {
  static constexpr int kRaiseAtTicks = 5;
  static constexpr double kClearFraction = 0.8;
  enum class Action { None, Raise, Clear };

  int count = 0;  // consecutive ticks over the limit

  // One tick. `bothFresh`: both sensors' validity counters are above 6
  // (only then is `difference` compared with `limit`); `eitherJustLost`:
  // either counter is exactly 0 (the count starts again). Raise on the tick
  // the count reaches 5; Clear on every tick it is 0.
  Action Tick(bool bothFresh, bool eitherJustLost, double difference, double limit);
};

// |a - b| of two headings (degrees) folded into 0..180.
double HeadingDifferenceDeg(double a, double b);

// The validity counters the track-control sensor watch looks at, in the
// order of its message texts: position 1, position 2, heading 1, heading 2,
// speed log, monitor.
inline constexpr int kTrackControlWatchedSensors = 6;

// The per-minute watch of the sensors track control needs: minutes in a
// row in track mode with a sensor lost. On the tenth such minute the
// autopilot goes back to heading mode with the returned text.
struct TrackControlSensorWatch {
  static constexpr int kMinutes = 10;
  int minutes = 0;

  // One minute. `watching`: the autopilot is in track mode and no mode
  // change is being held off; `counters`: the six validity counters above
  // (negative = lost). Returns the warning text on the minute the count
  // reaches 10 ("Position1 error" ... "Monitor error" after the first lost
  // sensor, else "10 min. missing sensor data timeout").
  std::optional<std::string> Minute(bool watching, const int32_t (&counters)[kTrackControlWatchedSensors]);
};

// The camera head's error states (above 16): one box per error episode.
// An episode begins with the first error state and ends when the state
// falls below 17 again; the head repeats its error every second meanwhile.
struct CameraErrorEpisode {
  bool open = false;
  // True when `state` starts a new episode (the box is shown then).
  bool Report(int state);
};

// The network link to the partner station: how this station's addresses
// (dotted texts, as the platform's host address list gives them) stand to
// the subnet of `partner` (its first three parts). Every own address in
// that subnet counts +1, a loopback address (127.x.x.x) counts -1, others
// 0; the link is present when the sum is 1 or more. Addresses are compared
// as numbers, part by part, never as text ("10.0.1.5" and "110.0.1.7" are
// not in one subnet). nullopt when `partner` has fewer than three dots (no
// partner is set: the check is skipped); a partner whose first three parts
// are not numbers 0..255 matches no address.
std::optional<int> PartnerSubnetCount(std::string_view partner, const std::vector<std::string>& ownAddresses);

// The message panel's offer of a chart medium found by the chart loader:
// the first line names the medium (and the target database unless the
// description is longer than 40 characters), the second asks to load, or
// warns while the target database is open (the warning flag is set then).
struct MediumOfferText {
  std::string first;
  std::string second;
  bool warning = false;
};
inline constexpr size_t kMediumDescriptionShortMax = 40;
MediumOfferText ComposeMediumOffer(const std::string& description, const std::string& database, bool databaseOpen);

// The per-minute history point of a target: stored when the target has
// none yet, when the clock's minute went back (a new hour), or when more
// than `skipMinutes` minutes passed since the last point (`skipMinutes` 0:
// every minute, 1: every second minute). The point takes the minute, the
// screen point, the position, COG and SOG in tenths (0 when not available)
// and the time. The history keeps 119 points: the 120th shifts the oldest
// out. True when a point was stored.
bool StoreTargetHistoryPoint(Arpa_typ& t, int minute, int skipMinutes, ScreenPoint screen, int64_t unixNow);

}  // namespace kovren
