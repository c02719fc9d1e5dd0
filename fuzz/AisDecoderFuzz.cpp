// fuzz-deps: targets sensors
// AIS message decoding on outside payloads: the six-bit reader, every
// message type with its length checks, the position conversion and the
// target table update behind it. The first byte picks VDM or VDO, the
// radio channel and whether the own MMSI is the sender's; the rest is the
// joined payload.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "targets/AisDecoder.h"
#include "sensors/SixBitPayload.h"
#include "targets/table/TargetInputHooks.h"
#include "targets/table/TargetRecords.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

using namespace kovren;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

class Ships : public AisShipStore {
 public:
  bool Find(int32_t mmsi, AisShipEntry& out) override {
    auto it = m.find(mmsi);
    if (it == m.end()) return false;
    out = it->second;
    return true;
  }
  bool Store(const AisShipEntry& e) override {
    if (m.size() > 1000) m.clear();
    m[e.block.staticMmsi] = e;
    return true;
  }
  std::map<int32_t, AisShipEntry> m;
};

class Info : public AisInfoStore {
 public:
  bool ReadStationRecord(uint32_t key, uint8_t* out, size_t size) override {
    auto it = stations.find(key);
    if (it == stations.end()) return false;
    std::memcpy(out, it->second.data(), std::min(size, it->second.size()));
    return true;
  }
  bool WriteStationRecord(uint32_t key, const uint8_t* record, size_t size) override {
    if (stations.size() > 1000) stations.clear();
    stations[key].assign(record, record + size);
    return true;
  }
  bool AddMessage(uint32_t, std::string_view text) override {
    Check(text.size() < 4096);
    return true;
  }
  std::map<uint32_t, std::string> stations;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Ships ships;
  static Info info;
  static bool started = false;
  static unsigned runs = 0;
  if (!started || ++runs % 4096 == 0 || LastUpdatedSlot > 1900) {
    InitTargetTable();
    ResetTargetRecords();
    TargetConnector.Clear();
    TargetHooks = TargetInputHooks{};
    TargetHooks.aisShips = &ships;
    TargetHooks.infoFile = &info;
    TargetHooks.aisButtonDown = [] { return true; };
    TargetHooks.segmentCrossesUserObject = [](const GeoPoint& a, const GeoPoint&) { return (a.x & 1) != 0; };
    MainWindowReady = true;
    Settings.aisSleepingRangeNm = 9999;
    Settings.aisClassBRangeNm = 9999;
    Settings.ais_vessel_watch = 1;
    Settings.sensor[kEntryPosition1].id = 4;
    Settings.sensor[kEntryCogSog1].id = 13;
    Settings.sensor[kEntryHeading2].id = 23;
    OwnShipState.sensorTimeouts[kSensorPosition1] = 10;
    started = true;
  }
  if (size < 1 || size > 1024) return 0;
  const uint8_t pick = data[0];
  const std::string_view payload(reinterpret_cast<const char*>(data + 1), size - 1);
  const int source = (pick & 1) ? kAisFromVdo : kAisFromVdm;
  const char channel = (pick & 2) ? 'B' : 'A';
  Settings.mmsi = (pick & 4) ? static_cast<int32_t>(ReadPayloadBits(payload, 8, 30)) : 0;
  OwnShipState.ownLat = (pick & 8) ? 0 : 54;
  OwnShipState.ownLon = (pick & 8) ? 0 : 10;

  const int result = DecodeAisMessage(source, channel, payload);
  Check(result >= 0 && result <= 2);
  for (int i : {0, 1, 2, 500, 1999, 2000}) {
    const Arpa_typ& t = TargetTable[i];
    Check(strnlen(t.text, sizeof t.text) < sizeof t.text);
    Check(strnlen(t.aisStatic.name, sizeof t.aisStatic.name) < sizeof t.aisStatic.name);
    Check(strnlen(t.aisStatic.destination, sizeof t.aisStatic.destination) < sizeof t.aisStatic.destination);
  }
  if (LastUpdatedSlot >= 0) {
    const Arpa_typ& t = TargetTable[LastUpdatedSlot];
    Check(t.pos.y >= -0x40000000 && t.pos.y <= 0x40000000);
  }
  return 0;
}
