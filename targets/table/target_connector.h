// The target connector: one vessel can sit in the target table several
// times (as an AIS target, and as tracked targets of radar 1 and radar 2,
// each in TTD form with a heading and in TTM form without). The connector
// groups those slots into association records, keeps each member's
// association flag byte, decides which member of a group is drawn, steps
// the target window through a group, and maps TTM target numbers to TTD
// target numbers.
//
// Groups come from two radar-side facts: the MMSI a TLB label links to a
// radar target (its aisStatic.staticMmsi) and the TTD correlation number
// (its aisDynamic.channel). An AIS target never starts a group; it joins
// the group whose MMSI it carries.
//
// A primary member is a radar target reporting a heading (headingRaw below
// 4095), a secondary one a radar target without. The radar of a target is
// radar 1 for numbers below 3000, radar 2 from 3000 on.
//
// Threads: main thread only (input tick, 1 s tick, target window buttons).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace kovren {

// The sentence choice code of a radar targets entry that takes TTD and TLB.
inline constexpr int kSensorChoiceTtd = 50;

struct target_connection_data {
  int32_t correlation[2] = {0, 0};  // radar 1, radar 2; 0 none
  int32_t mmsi = 0;                 // 0 none
  int32_t aisSlot = -1;
  int32_t primarySlot[2] = {-1, -1};    // radar 1, radar 2
  int32_t secondarySlot[2] = {-1, -1};  // radar 1, radar 2

  void Clear() { *this = target_connection_data{}; }
  // True when all four radar slots are -1.
  bool IsEmpty() const {
    return primarySlot[0] < 0 && primarySlot[1] < 0 && secondarySlot[0] < 0 && secondarySlot[1] < 0;
  }
};

class target_connector {
 public:
  // Options: `show_ass_tgt_as_ais`, `ttd_corr_is_target_num` (both 1 at
  // start) and the TTD mode (on when the "Radar targets 1" entry has the TTD
  // choice code), set by the settings reader.
  uint8_t showAssociatedAsAis = 1;
  uint8_t correlationIsTargetNumber = 1;
  uint8_t ttdMode = 0;

  // Takes the options from the settings read at start-up: TTD mode when
  // sensor entry 8 ("Radar targets 1") has choice code kSensorChoiceTtd,
  // and the [Setup] switches `ttd_corr_is_target_num` and
  // `show_ass_tgt_as_ais`.
  void ApplySettings(int radarTargets1Choice, bool ttdCorrelationIsTargetNumber, bool showAssociatedTargetAsAis);

  // Recomputes the group of `slot` (0..1999, in use); with `memberOnly`
  // false also the other members it finds (each member-only).
  void Update(int slot, bool memberOnly = false);
  // Validates every record, drops empty ones and rebuilds the maps (the 1 s
  // tick, after its pass over the table).
  void Rebuild();
  // Whether the target in `slot` is drawn (-1: false), by the main window's
  // ARPA 1, ARPA 2 and AIS buttons and the association byte.
  bool IsShown(int slot) const;
  // The next member of the slot's group for the target window (places in
  // the order radar 1 primary, radar 1 secondary, radar 2 primary, radar 2
  // secondary, AIS, each shown only while its button is down); -1 none.
  int NextAssociated(int slot) const;
  // The slot itself for a target that is not a radar target, else its
  // group's AIS slot; -1 none.
  int AssociatedAis(int slot) const;
  // Records that on radar `radar` (0 or 1) TTM number `ttmNumber` denotes
  // target number `targetNumber`; TTM number -2 removes the first entry that
  // denotes `targetNumber`. Other radars are ignored.
  void LinkTtmNumber(int radar, int targetNumber, int ttmNumber);
  // The target number recorded for a TTM number; -1 none or radar not 0/1.
  int TtdNumberForTtm(int radar, int ttmNumber) const;
  // Empties all maps and records (options kept).
  void Clear();
  // Validates one record against the table: drops members that no longer
  // belong and writes the members' association bytes.
  void Validate(target_connection_data& record) const;

  // For tests and diagnostics.
  const std::vector<target_connection_data>& Records() const { return records_; }
  int RecordIndexOfKey(int32_t key) const;

 private:
  bool UpdateImpl(int slot, bool memberOnly);
  int FindRecordForRadar(int slot) const;
  void RemoveKeysOf(const target_connection_data& before, int index);

  std::map<int32_t, int> keys_;               // MMSIs of groups, numbers of radar members
  std::map<int32_t, int> correlations_[2];    // used while correlationIsTargetNumber is 0
  std::vector<target_connection_data> records_;
  std::map<int32_t, int32_t> ttmNumbers_[2];  // TTM number -> target number
};

extern target_connector TargetConnector;

}  // namespace kovren
