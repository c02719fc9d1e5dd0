// fuzz-deps: targets sensors
// The field-by-field parsers (OSD, TLB, TTD, TTM, NSR, HBT, NRM, NRX, RRT)
// and the NAVTEX text decoding on outside text. The first byte picks the
// parser, the radar and the target connector's TTD mode; the rest is the
// sentence as the line assembly hands it on (start character to last
// field, without checksum). Targets the parsers store go through the
// target table update and the connector.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "sensors/FieldParsers.h"
#include "targets/table/TargetRecords.h"
#include "sensors/TargetReport.h"
#include "targets/TargetTableUpdate.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

using namespace kovren;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every report the parsers hand on carries a name with its end mark.
void InstallCheckedReportHooks() {
  InstallTargetReportHooks();
  auto update = TargetSentenceLink.updateTargetTable;
  TargetSentenceLink.updateTargetTable = [update](const TargetReport& r) {
    Check(strnlen(r.name, sizeof r.name) < sizeof r.name);
    return update(r);
  };
}

void CheckState() {
  for (const auto& r : RadarInputState) {
    Check(r.osdLife >= 0 && r.osdLife <= 5);
    Check(r.ttdLife >= 0 && r.ttdLife <= 10);
    Check(r.ttmLife >= 0 && r.ttmLife <= 10);
  }
  for (const auto& c : TtdCollectors) Check(c.PartCount() <= encaps_collector::kMaxParts);
  Check(NavtexMasks.size() <= 90);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  static unsigned runs = 0;
  if (!started || ++runs % 4096 == 0 || LastUpdatedSlot > 1900) {
    InitTargetTable();
    ResetTargetRecords();
    ResetFieldParsers();
    TargetConnector.Clear();
    NavtexMasks.clear();
    MainWindowReady = true;
    InstallCheckedReportHooks();
    OwnShipState.ownLat = 54;
    OwnShipState.ownLon = 10;
    OwnShipState.radarAntenna1 = OwnShipState.radarAntenna2 = GeoPoint{};
    started = true;
  }
  if (size < 1 || size > 512) return 0;
  const uint8_t pick = data[0];
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  const int radar = (pick >> 4) & 1;
  const int offset = radar ? 3000 : 1000;
  TargetConnector.ttdMode = (pick >> 5) & 1;
  TargetConnector.correlationIsTargetNumber = (pick >> 6) & 1;

  switch (pick & 0x0F) {
    case 0: ParseOsdSentence(radar, line); break;
    case 1: ParseTlbSentence(radar, offset, line); break;
    case 2: ParseTtdSentence(radar, offset, line); break;
    case 3: ParseTtmSentence(radar, offset, line); break;
    case 4: {
      NsrStatus_typ r;
      ParseNsrSentence(line, r);
      break;
    }
    case 5: {
      char status = 0;
      float interval = 0;
      ParseHbtSentence(line, status, interval);
      break;
    }
    case 6: ParseNrmSentence(line); break;
    case 7: CheckNrxSentence(line); break;
    case 8: {
      char type = 0, s1 = 0, s2 = 0;
      std::string t1, t2, t3;
      ParseRrtSentence(line, type, t1, t2, t3, s1, s2);
      Check(t1.size() <= 30 && t2.size() <= 20 && t3.size() <= 10);
      break;
    }
    case 9: {
      std::string text = line;
      UnescapeNavtexText(text);
      Check(text.size() <= line.size());
      break;
    }
    case 10: DecodeTtdPayload(radar, offset, line); break;
    default: {
      // The 1 s tick's work between sentences.
      CountDownRadarInputLives();
      TargetConnector.Rebuild();
      break;
    }
  }
  CheckState();
  return 0;
}
