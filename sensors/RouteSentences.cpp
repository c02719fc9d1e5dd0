#include "sensors/RouteSentences.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "sensors/GpsPosition.h"
#include "sensors/FieldCursor.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceRefusals.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

ReceivedRouteHooks ReceivedRouteLink;

namespace {

// The parsed-position slot of received waypoints.
constexpr int kWaypointPositionSlot = 1;
constexpr int kFirstWaypointNumber = 1, kLastWaypointNumber = 499;
// Seconds between the last RTE and building the route.
constexpr int32_t kBuildDelaySeconds = 5;

bool RouteInUse() { return ReceivedRouteLink.routeInUse && ReceivedRouteLink.routeInUse(); }

bool FromRouteEntry(const SentenceContext& ctx) {
  if (!ComesFromEntry(kEntryRouteRte, ctx.channel, ctx.queue)) return false;
  SetSensorTimeout(kSensorRoute, 10);
  return true;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A waypoint identifier as a number; 0 for one that is not a number (or too
// long to be a waypoint number), which ends the route's list.
int32_t WaypointNumber(std::string_view id) {
  if (!AllDigits(id) || id.size() > 6) return 0;
  int32_t v = 0;
  for (char c : id) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

uint32_t HandleWpl(const SentenceContext& ctx) {
  if (!FromRouteEntry(ctx) || RouteInUse()) return 0;
  // 1 latitude, 2 N/S, 3 longitude, 4 E/W, 5 waypoint identifier; all
  // required.
  FieldCursor f(ctx.raw);
  if (f.Count() < 6) return 0;
  ParsedPosition_typ p;
  f.DegreesMinutes(1, 2, p.latDeg, p.latMin);
  p.latHemi = f.Char(2, 'X');
  f.DegreesMinutes(3, 3, p.lonDeg, p.lonMin);
  p.lonHemi = f.Char(4, 'X');
  if (!f.ok() || !f.ExpectPresent({1, 3, 5})) return NoteRefusal(ctx.number, f);
  if ((p.latHemi != 'N' && p.latHemi != 'S') || (p.lonHemi != 'E' && p.lonHemi != 'W')) return 0;
  const int32_t number = WaypointNumber(f.Text(5));
  if (number < kFirstWaypointNumber || number > kLastWaypointNumber) return 0;
  ParsedPositions[kWaypointPositionSlot] = p;
  double lon = 0, lat = 0;
  if (!ValidateParsedPosition(kWaypointPositionSlot, lon, lat)) return 0;
  if (ReceivedRouteLink.storeWaypoint)
    ReceivedRouteLink.storeWaypoint(number, ParsedPositions[kWaypointPositionSlot].nrm);
  return 0;
}

uint32_t HandleRte(const SentenceContext& ctx) {
  if (!FromRouteEntry(ctx) || RouteInUse()) return 0;
  // 1 total sentences, 2 sentence number, 3 mode ('c' complete, 'w'
  // working; may be empty after the first sentence), 4 route identifier,
  // 5 and on the waypoint identifiers.
  FieldCursor f(ctx.raw);
  if (f.Count() < 6) return 0;
  const int32_t total = f.Integer(1);
  const int32_t number = f.Integer(2);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (!f.Present(1) || !f.Present(2) || total < 1 || number < 1 || number > total) return 0;
  const std::string_view mode = f.Text(3);
  if (!(mode == "c" || mode == "w" || (mode.empty() && number != 1))) return 0;
  for (int i = 5; i < f.Count(); ++i)
    if (!f.Present(i)) return 0;

  std::fill(std::begin(ReceivedRouteNumbers), std::end(ReceivedRouteNumbers), 0);
  for (int k = 0; k < kReceivedRouteNumbers && 5 + k < f.Count(); ++k)
    ReceivedRouteNumbers[k] = WaypointNumber(f.Text(5 + k));
  ReceivedRouteCountdown = kBuildDelaySeconds;
  return 0;
}

void ReceivedRouteTick() {
  if (ReceivedRouteCountdown <= 0) return;
  if (RouteInUse()) {
    ReceivedRouteCountdown = 0;
    return;
  }
  if (--ReceivedRouteCountdown > 0) return;
  if (ReceivedRouteLink.buildRoute) ReceivedRouteLink.buildRoute(ReceivedRouteNumbers);
}

}  // namespace kovren
