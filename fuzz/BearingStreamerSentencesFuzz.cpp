// fuzz-deps: targets sensors
// Bytes from a bearing or streamer device's serial line: BRG, $PRHO,
// $POBLN, $POLOP, the Trinav and Orca streamer sentences and the user data
// sentences through line assembly, checksum and their handlers. The first
// byte picks the state the sentences meet (own position known, main window
// ready, conversion heading, reference heading); the rest is cut into
// reads of the size the second byte gives. Whatever arrives, the external
// bearing stays in [0, 360), streamer points stay finite and a received
// line's positions stay on the globe.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "alerts/AlarmManager.h"
#include "fuzz/SentenceFeed.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/BearingStreamerSentences.h"
#include "sensors/SentenceInput.h"
#include "targets/table/TargetRecords.h"
#include "targets/TargetTableUpdate.h"
#include "shell/BearingStreamerState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

using namespace kovren;

namespace {

bool OnGlobe(const GeoPoint& p) {
  const double lat = nrm2deg(p.y), lon = nrm2deg(p.x);
  return std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90 && std::abs(lon) <= 180;
}

void Configure(uint8_t pick) {
  Settings = Settings_typ{};
  OwnShipState = OwnShip_typ{};
  ExternalBearing = ExternalBearing_typ{};
  Streamers = Streamers_typ{};
  ResetSentenceInput();
  InitTargetTable();
  ResetTargetRecords();
  InstallTargetReportHooks();
  OwnShipState.ownSourceIndex = (pick & 1) ? 0 : -1;
  OwnShipState.ownLat = 54;
  OwnShipState.ownLon = 10;
  MainWindowReady = pick & 2;
  OwnShipState.headingForConversion = static_cast<float>((pick >> 2) * 6);
  Streamers.referenceHeading = (pick & 0x80) ? 359.9 : 0;
  BearingInput = BearingInputHooks{};
  BearingInput.addUserLine = [](GeoPoint a, GeoPoint b) {
    if (!OnGlobe(a) || !OnGlobe(b)) __builtin_trap();
    return true;
  };
  BearingInput.calculatorBearing = [](int, std::string_view, double time, double bearing) {
    if (!(time >= 0 && time <= 1) || !(bearing >= 0 && bearing < 360)) __builtin_trap();
    return (bearing > 180);
  };
  BearingInput.bearingListAdd = [](int, double time, double bearing, int) {
    if (!(time >= 0 && time <= 1) || !(bearing >= 0 && bearing < 360)) __builtin_trap();
  };
  BearingInput.receiveUserData = [](std::string_view line) { return !line.empty(); };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static AlarmManager manager;
  AlarmManagerInstance = &manager;
  Configure(data[0]);
  const size_t step = 1 + data[1] * 4u;
  fuzz::FeedSentenceInput(0, data + 2, size - 2, step);
  if (ExternalBearing.valid > 0 && !(ExternalBearing.bearing >= 0 && ExternalBearing.bearing < 360)) __builtin_trap();
  for (const StreamerPoint_typ& p : Streamers.points)
    if (!std::isfinite(p.first) || !std::isfinite(p.second)) __builtin_trap();
  if (!OnGlobe(Streamers.reference)) __builtin_trap();
  BearingInput = BearingInputHooks{};
  return 0;
}
