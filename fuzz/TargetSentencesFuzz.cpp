// fuzz-deps: targets routes sensors
// Bytes from a radar, an AIS station, a NAVTEX receiver or a route source
// go through line assembly, the checksum and the handling of TTM, TTD, TLB,
// OSD, RSD, VDM, VDO, ABK, ALR, NRX, NRM, WPL and RTE into the target
// table, the AIS and NAVTEX assembly, the NAVTEX store and route 1. The
// first byte picks the sensor configuration, the second the channel and
// the read size; every read moves the tick count, so time-outs are reached.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "alerts/AlarmManager.h"
#include "fuzz/SentenceFeed.h"
#include "routes/RouteReception.h"
#include "targets/AisDecoder.h"
#include "sensors/AisSentences.h"
#include "sensors/FieldParsers.h"
#include "sensors/NavtexSentences.h"
#include "sensors/RouteSentences.h"
#include "sensors/SentenceInput.h"
#include "sensors/SerialPorts.h"
#include "targets/table/TargetRecords.h"
#include "sensors/TargetSentenceHooks.h"
#include "targets/TargetTableUpdate.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "shell/TargetInputState.h"
#include "targets/table/TargetTable.h"

using namespace kovren;

namespace {

uint32_t g_ticks = 0;
int g_notices = 0;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void Configure(uint8_t pick) {
  Settings = Settings_typ{};
  OwnShipState = OwnShip_typ{};
  for (auto& r : PositionSources) r = PosSource_typ{};
  ResetSentenceInput();
  InitTargetTable();
  ResetTargetRecords();
  ResetFieldParsers();
  TargetConnector.Clear();
  for (auto& m : NavtexTable) m = navtexmsgtyp{};
  NavtexNewestIndex = 299;
  NavtexMasks.clear();
  ResetTargetInputState();
  ResetAisSentences();
  ResetNavtexSentences();
  NavtexHeardPort = -1;
  ArpaReplyPort = -1;
  PrimaryRoute.count = 0;
  PrimaryRoute.state = 0;
  MainWindowReady = true;
  Settings.aisSleepingRangeNm = 9999;
  Settings.aisClassBRangeNm = 9999;
  Settings.aisActivationRangeNm = 9999;
  OwnShipState.ownLat = 54.0;
  OwnShipState.ownLon = 10.0;

  auto entry = [](int n, int id) {
    Settings.sensor[n].port = 1;
    Settings.sensor[n].id = static_cast<uint8_t>(id);
  };
  entry(kEntryRadarTargets1, (pick & 1) ? 50 : 9);
  entry(kEntryRadarTargets2, (pick & 2) ? 50 : 9);
  TargetConnector.ttdMode = (pick & 1) ? 1 : 0;
  entry(kEntryRadarCursor1, 0);
  entry(kEntryAis, 0);
  entry(kEntryPosition1, (pick & 4) ? 4 : 1);
  entry(kEntryCogSog1, 13);
  entry(kEntryHeading1, 23);
  entry(kEntryRouteRte, 0);
  entry(kEntryNavtex, 0);
  Settings.show_navtex = 1;
  Settings.ais_multiport_input = pick & 8;
  Settings.ais_alarm_watch = true;
  Settings.radar_cursor2 = (pick & 16) ? 1 : 0;
  Settings.mmsi = 257000000;
  OwnShipState.ownSourceIndex = (pick & 32) ? 0 : -1;
  PrimaryRoute.state = (pick & 64) ? 1 : 0;
  Settings.true_radar = pick & 128;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static AlarmManager manager;
  AlarmManagerInstance = &manager;
  static const bool installed = [] {
    InstallRouteReception();
    InstallTargetReportHooks();
    TargetSentenceLink.tickCount = [] { return g_ticks; };
    TargetSentenceLink.showNotice = [](const InputNotice&) { ++g_notices; };
    TargetSentenceLink.chartOrientationIndex = [] { return static_cast<int>(g_ticks % 5); };
    return true;
  }();
  (void)installed;
  Configure(data[0]);
  // Channel 0 (COM1, every entry), 16 or 17 (the second radar inputs).
  const int channels[] = {0, 0, 16, 17};
  const int channel = channels[data[1] & 3];
  const size_t step = 1 + (data[1] >> 2) * 8u;
  fuzz::FeedSentenceInput(channel, data + 2, size - 2, step, [] {
    g_ticks += 2500;  // four reads pass the 10 s time-out of a group
    ReceivedRouteTick();
  });
  for (int i = 0; i < 6; ++i) ReceivedRouteTick();

  // Whatever came in, every store stays within its bounds.
  Check(AisAssembly.GroupCount() <= AisSentenceAssembler::kMaxGroups);
  Check(NavtexAssembly.PartCount() <= static_cast<size_t>(NavtexAssembler::kMaxParts));
  Check(NavtexNewestIndex >= 0 && NavtexNewestIndex < kNavtexRingSize);
  Check(PrimaryRoute.count >= 0 && PrimaryRoute.count <= kReceivedRouteNumbers);
  const InputChannel& ch = InputChannels[channel];
  Check(ch.lineLength >= 0 && ch.lineLength <= kMaxSentenceLength && ch.rawLength <= 160);
  return 0;
}
