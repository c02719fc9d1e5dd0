// Sentences of three optional devices, taken from whichever channel
// delivers them (no sensor entry is needed):
//
// | number | sentence                | device                         | effect                               |
// | 26     | BRG                     | any bearing source             | external bearing                     |
// | 87     | $PRHO                   | VHF direction finder           | external bearing (word "DFSTD")      |
// | 93     | $POBLN                  | optical bearing device         | external bearing, overlay redraw     |
// | 92     | $POLOP                  | optical bearing device         | bearing tools; '?' asks for a target |
// | 94     | $PRTNS (P, T, C, L)     | Trinav streamer system         | streamer points, tail buoy target,   |
// |        |                         |                                | a received user line                 |
// | 95     | $DNCN, $DNPS, $DNPE     | Orca streamer system           | streamer points                      |
// | 90     | $PKVRP, $PKVRS          | another station or planner     | a user point or symbol               |
//
// Bearings relative to the ship are turned true with the heading kept for
// conversions (OwnShipState.headingForConversion) and brought into
// [0, 360). The external bearing and the streamer tables are in
// shell/BearingStreamerState.h.
//
// Every field is checked before anything is stored; a refused sentence
// changes nothing. Positions must lie within -90..90 latitude and
// -180..180 longitude. An Orca start/end sentence with a letter pair other
// than SR, ST, ET, ER is ignored.
//
// Threads: main thread (the sentence input's dispatch).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/util/SharedTypes.h"
#include "sensors/SentenceInput.h"

namespace kovren {

uint32_t HandleBrg(const SentenceContext& ctx);       // 26
uint32_t HandlePrho(const SentenceContext& ctx);      // 87
uint32_t HandleUserData(const SentenceContext& ctx);  // 90
uint32_t HandlePolop(const SentenceContext& ctx);     // 92
uint32_t HandlePobln(const SentenceContext& ctx);     // 93
uint32_t HandlePrtns(const SentenceContext& ctx);     // 94
uint32_t HandleOrca(const SentenceContext& ctx);      // 95

// Supervision of the streamer systems: Trinav coordinate and line records
// keep type 17 for 120 s, every Orca sentence type 19 for 60 s.
inline constexpr int kTrinavStreamerTimeoutS = 120;
inline constexpr int kOrcaStreamerTimeoutS = 60;
// Freshness of an external bearing.
inline constexpr int8_t kExternalBearingFresh = 10;

// Brings a bearing into [0, 360).
double NormaliseBearing(double degrees);

// The time of day (days, 0..1) of an optical bearing: hours, minutes and
// seconds as sent; with status 'U' they are UTC and the computer's zone
// (with its daylight saving) is added; the sum is wrapped into a day.
double OpticalBearingTimeOfDay(int hours, int minutes, double seconds, char status);

// The channel (0..18) of the optical bearing device, learnt from its
// request ($POLOP with marker '?'); -1 until one arrived.
extern int OpticalBearingChannel;

// What these sentences deliver above the sensor layer; bound by the main
// window at start-up. Each is optional: unset, the delivery is skipped
// (user data sentences are then counted as not handled).
struct BearingInputHooks {
  // The external bearing in the own-ship state changed (fresh or marked
  // invalid): the chart's sensor bearing line follows it.
  std::function<void()> externalBearingChanged;
  // One quick overlay pass (TForm1::DrawOverlays(false)).
  std::function<void()> drawOverlays;
  // The navigation calculator, when visible on its bearing page, takes an
  // optical bearing (device number, device name, time of day in days,
  // bearing in degrees true); false when it is not showing that page.
  std::function<bool(int device, std::string_view name, double timeOfDay, double bearing)> calculatorBearing;
  // The bearing list adds a line of `kind` (3 optical bearing) with the
  // time of day, the bearing and the device's bearing number.
  std::function<void(int kind, double timeOfDay, double bearing, int device)> bearingListAdd;
  // Stores a $PKVRP/$PKVRS sentence (raw line, commas kept, no checksum)
  // as a user point or symbol; false when it was not stored.
  std::function<bool(std::string_view line)> receiveUserData;
  // The overlays are redrawn soon (the main window's redraw countdown = 2).
  std::function<void()> requestOverlayRedraw;
  // Stores a received two-point user line (positions in degrees,
  // longitude first); false when the first point was refused.
  std::function<bool(GeoPoint first, GeoPoint second)> addUserLine;
};
extern BearingInputHooks BearingInput;

}  // namespace kovren
