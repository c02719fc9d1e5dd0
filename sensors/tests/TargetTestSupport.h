// Shared set-up of the target input tests: the sensor globals of
// SensorTestSupport.h plus the target table, the target records, the
// connector, the hooks and the NAVTEX store, with the main window ready and
// no range limits; and a six-bit payload builder for AIS and TTD messages.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zeza/Geodesy.h"
#include "sensors/FieldParsers.h"
#include "targets/table/TargetInputHooks.h"
#include "targets/table/TargetRecords.h"
#include "sensors/TargetReport.h"
#include "sensors/TargetSentenceHooks.h"
#include "targets/TargetTableUpdate.h"
#include "targets/table/target_connector.h"
#include "sensors/tests/SensorTestSupport.h"
#include "shell/NavtexStore.h"
#include "targets/table/TargetTable.h"

namespace kovren::testing {

inline void ResetTargetGlobals() {
  InitTargetTable();
  ResetTargetRecords();
  ResetFieldParsers();
  TargetConnector = target_connector{};
  TargetHooks = TargetInputHooks{};
  // The sentence handlers reach the table and the AIS decoder as in the
  // program.
  InstallTargetReportHooks();
  for (auto& m : NavtexTable) m = navtexmsgtyp{};
  NavtexNewestIndex = 299;
  NavtexMasks.clear();
  MainWindowReady = false;
}

// The target globals at their start, the main window ready and no range
// limit on AIS stations: how a target test begins.
inline void StartTargetInput() {
  ResetTargetGlobals();
  MainWindowReady = true;
  Settings.aisSleepingRangeNm = 9999;
  Settings.aisClassBRangeNm = 9999;
  Settings.aisActivationRangeNm = 9999;
}

// A store of AIS ship entries in memory, counting writes.
class MemoryShipStore : public AisShipStore {
 public:
  bool Find(int32_t mmsi, AisShipEntry& out) override {
    auto it = entries.find(mmsi);
    if (it == entries.end()) return false;
    out = it->second;
    return true;
  }
  bool Store(const AisShipEntry& entry) override {
    ++writes;
    entries[entry.block.staticMmsi] = entry;
    return true;
  }
  std::map<int32_t, AisShipEntry> entries;
  int writes = 0;
};

// Station records and messages in memory.
class MemoryInfoStore : public AisInfoStore {
 public:
  bool ReadStationRecord(uint32_t key, uint8_t* out, size_t size) override {
    auto it = stations.find(key);
    if (it == stations.end()) return false;
    std::memcpy(out, it->second.data(), std::min(size, it->second.size()));
    return true;
  }
  int ReadStationRecordBytes(uint32_t key, uint8_t* out, size_t size) override {
    auto it = stations.find(key);
    if (it == stations.end()) return -1;
    const size_t n = std::min(size, it->second.size());
    std::memcpy(out, it->second.data(), n);
    return static_cast<int>(n);
  }
  bool WriteStationRecord(uint32_t key, const uint8_t* record, size_t size) override {
    stations[key].assign(record, record + size);
    return true;
  }
  bool AddMessage(uint32_t unixTime, std::string_view text) override {
    messages.emplace_back(unixTime, std::string(text));
    return true;
  }
  std::vector<StoredMessage> ListMessages(uint32_t newestId, uint32_t deleteBefore) override {
    std::vector<StoredMessage> out;
    std::erase_if(messages, [&](const auto& m) { return m.first > 1000000000u && m.first < deleteBefore; });
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      if (it->first > 1000000000u && it->first <= newestId) out.push_back({it->first, 0, it->second});
    return out;
  }
  std::map<uint32_t, std::vector<uint8_t>> stations;
  std::vector<std::pair<uint32_t, std::string>> messages;
};

class TargetTest : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    StartTargetInput();
    InstallReportHooks();
  }
  void TearDown() override {
    ResetTargetGlobals();
    SensorTest::TearDown();
  }

  // The program's hooks from the sentence handlers to the table and the AIS
  // decoder, keeping each report for the test to read.
  void InstallReportHooks() {
    InstallTargetReportHooks();
    auto update = TargetSentenceLink.updateTargetTable;
    TargetSentenceLink.updateTargetTable = [this, update](const TargetReport& r) {
      lastReport = r;
      return update(r);
    };
  }
  TargetReport lastReport;

  // Puts the own ship at a position (degrees).
  static void OwnShipAt(double latDeg, double lonDeg) {
    OwnShipState.ownLat = latDeg;
    OwnShipState.ownLon = lonDeg;
  }
  static GeoPoint Point(double latDeg, double lonDeg) { return GeoPoint{deg2nrm(lonDeg), deg2nrm(latDeg)}; }
  // The position `distanceNm` from (lat, lon) along a true bearing.
  static GeoPoint Offset(double latDeg, double lonDeg, double bearingDeg, double distanceNm) {
    return DirPosComputation_f(Point(latDeg, lonDeg), deg2rad(bearingDeg), distanceNm);
  }
  // The slot of a target number (0..1999), -1 none.
  static int SlotOf(int32_t number) {
    for (int i = 0; i < kTargetSlotCount; ++i)
      if (TargetTable[i].number == number) return i;
    return -1;
  }
};

// Builds a six-bit armoured payload field by field, most significant bit
// first, as ITU-R M.1371 lays messages out.
class PayloadBuilder {
 public:
  // A field wider than 64 bits (a run of spare bits) is zero above bit 63.
  PayloadBuilder& U(uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) bits_.push_back(i < 64 ? static_cast<uint8_t>((value >> i) & 1) : 0);
    return *this;
  }
  // Two's complement in `bits` bits; 64 bits and more keep the whole value.
  PayloadBuilder& S(int64_t value, int bits) {
    const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    return U(static_cast<uint64_t>(value) & mask, bits);
  }
  // Six-bit text, padded with '@' to `chars` characters.
  PayloadBuilder& T(std::string_view text, int chars) {
    for (int i = 0; i < chars; ++i) {
      const char c = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : '@';
      U(static_cast<uint8_t>(c) & 0x3F, 6);
    }
    return *this;
  }
  int Bits() const { return static_cast<int>(bits_.size()); }
  // The armoured characters; the last one padded with zero (fill) bits.
  std::string Armoured() const {
    std::string out;
    for (size_t i = 0; i < bits_.size(); i += 6) {
      int v = 0;
      for (size_t k = 0; k < 6; ++k) v = (v << 1) | (i + k < bits_.size() ? bits_[i + k] : 0);
      out.push_back(static_cast<char>(v < 40 ? v + 48 : v + 56));
    }
    return out;
  }
  int FillBits() const { return static_cast<int>((6 - bits_.size() % 6) % 6); }

 private:
  std::vector<uint8_t> bits_;
};

}  // namespace kovren::testing
