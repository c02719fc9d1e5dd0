/*
 * Gathers the table slots that belong to one vessel into records and writes each group's make-up
 * into its members' association bytes. Update finds or creates the record for a slot through the
 * key and correlation maps, puts the slot in its place and pulls in matching slots; Validate then
 * drops what no longer fits and writes the bytes. The maps hold positions in the record vector, so
 * whatever shifts records must refill them, as Rebuild does. IsShown reads only the association
 * byte and the buttons, while NextAssociated and AssociatedAis go through the maps to the record.
 */
#include "targets/table/target_connector.h"

#include "targets/table/TargetInputHooks.h"
#include "targets/table/TargetTable.h"

namespace kovren {

target_connector TargetConnector;

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kTargetSlotCount; }
// The range test comes first because an empty place in a record is -1, which must not index the
// table; it also keeps out the own ship's slot 2000.
bool InUse(int slot) { return ValidSlot(slot) && TargetTable[slot].number != -1; }
bool IsRadarTarget(const Arpa_typ& t) { return t.kind == kTargetKindRadar; }
int RadarOf(const Arpa_typ& t) { return t.number < 3000 ? 0 : 1; }
// A raw heading of 4094 still counts as primary; 4095 makes the target secondary.
bool IsPrimary(const Arpa_typ& t) { return t.aisDynamic.headingRaw < 4095; }
int32_t LinkedMmsi(const Arpa_typ& t) { return t.aisStatic.staticMmsi; }
int32_t Correlation(const Arpa_typ& t) { return t.aisDynamic.channel; }
// The key a radar target's correlation number points to when correlation
// numbers are target numbers: its own thousand plus the correlation number.
int32_t CorrelatedNumber(const Arpa_typ& t) { return t.number - t.number % 1000 + Correlation(t); }

void ClearAssociation(int slot) {
  if (ValidSlot(slot)) TargetTable[slot].associationFlags = 0;
}

template <class Map>
int Lookup(const Map& m, int32_t key) {
  auto it = m.find(key);
  return it == m.end() ? -1 : it->second;
}

}  // namespace

// Records and maps are not recomputed here. The correlation maps are filled only while correlation
// numbers are not target numbers, so after a change of that option it takes a Rebuild to bring the
// maps in line.
void target_connector::ApplySettings(int radarTargets1Choice, bool ttdCorrelationIsTargetNumber,
                                     bool showAssociatedTargetAsAis) {
  ttdMode = radarTargets1Choice == kSensorChoiceTtd ? 1 : 0;
  correlationIsTargetNumber = ttdCorrelationIsTargetNumber ? 1 : 0;
  showAssociatedAsAis = showAssociatedTargetAsAis ? 1 : 0;
}

// Tests each place of the record against the table as it is now, since a slot may have been freed,
// taken by another target or linked to another MMSI since the last call. A place that fails is set
// to -1 and its slot's association byte cleared; the survivors all get the same byte. The record
// may come out empty, but it is not removed and the maps are not touched: that is left to the
// caller.
void target_connector::Validate(target_connection_data& r) const {
  int members = 0;
  // The AIS member.
  if (r.aisSlot >= 0) {
    const bool stays = InUse(r.aisSlot) && TargetTable[r.aisSlot].status != 'X' &&
                       TargetTable[r.aisSlot].aisDynamic.mmsi != 0 &&
                       TargetTable[r.aisSlot].aisDynamic.mmsi == r.mmsi;
    if (stays) {
      ++members;
    } else {
      ClearAssociation(r.aisSlot);
      r.aisSlot = -1;
    }
  }
  auto radarMember = [&](int slot, int radar) {
    if (!InUse(slot)) return false;
    const Arpa_typ& t = TargetTable[slot];
    if (!IsRadarTarget(t) || RadarOf(t) != radar) return false;
    if (t.status != 'T' && t.status != 'Q') return false;
    // A target with correlation number 0 passes here; only a non-zero number that differs from the
    // record's rules it out.
    if (!correlationIsTargetNumber && Correlation(t) != 0 && Correlation(t) != r.correlation[radar])
      return false;
    return true;
  };
  // Primaries are settled before secondaries, because a secondary without an MMSI stays only if
  // its radar still has a primary after this loop.
  for (int radar = 0; radar < 2; ++radar) {
    int& primary = r.primarySlot[radar];
    if (primary >= 0) {
      const bool stays = radarMember(primary, radar) && LinkedMmsi(TargetTable[primary]) != 0 &&
                         LinkedMmsi(TargetTable[primary]) == r.mmsi;
      if (stays) {
        ++members;
      } else {
        ClearAssociation(primary);
        primary = -1;
      }
    }
  }
  for (int radar = 0; radar < 2; ++radar) {
    int& secondary = r.secondarySlot[radar];
    if (secondary < 0) continue;
    bool stays = radarMember(secondary, radar);
    if (stays) {
      const Arpa_typ& t = TargetTable[secondary];
      const int32_t linked = LinkedMmsi(t);
      if (linked == 0 && Correlation(t) == 0) {
        stays = false;
      } else if (linked != 0) {
        stays = linked == r.mmsi;
      } else {
        const int primary = r.primarySlot[radar];
        stays = primary >= 0;
        // For example, a secondary numbered 1105 with correlation number 42 points to 1105 - 105 +
        // 42 = 1047 - 5 = 1042, so it stays only beside a primary numbered 1042.
        if (stays && correlationIsTargetNumber)
          stays = CorrelatedNumber(t) == TargetTable[primary].number;
      }
    }
    if (stays) {
      ++members;
    } else {
      ClearAssociation(secondary);
      secondary = -1;
    }
  }
  // An AIS target alone is no group.
  if (r.aisSlot >= 0 && r.IsEmpty()) {
    ClearAssociation(r.aisSlot);
    r.aisSlot = -1;
    members = 0;
  }
  uint8_t flags = 0;
  // A lone member gets byte 0, which IsShown treats as ungrouped. A radar 1 primary with an AIS
  // target gives 0x01 | 0x10 = 0x11, written to both slots, and both become activated.
  if (members >= 2) {
    if (r.primarySlot[0] >= 0) flags |= kAssocRadar1Primary;
    if (r.secondarySlot[0] >= 0) flags |= kAssocRadar1Secondary;
    if (r.primarySlot[1] >= 0) flags |= kAssocRadar2Primary;
    if (r.secondarySlot[1] >= 0) flags |= kAssocRadar2Secondary;
    if (r.aisSlot >= 0) flags |= kAssocAis;
  }
  for (int slot : {r.aisSlot, r.primarySlot[0], r.secondarySlot[0], r.primarySlot[1], r.secondarySlot[1]}) {
    if (slot < 0) continue;
    TargetTable[slot].associationFlags = flags;
    if (flags != 0) TargetTable[slot].tracked = 1;
  }
}

// Expects the record as it was before Validate, which has by then set the dropped places to -1. A
// key is erased only while it still points to this record, so a key that another record has taken
// over survives.
void target_connector::RemoveKeysOf(const target_connection_data& before, int index) {
  auto eraseIf = [&](std::map<int32_t, int>& m, int32_t key) {
    auto it = m.find(key);
    if (it != m.end() && it->second == index) m.erase(it);
  };
  if (before.mmsi != 0) eraseIf(keys_, before.mmsi);
  for (int slot : {before.primarySlot[0], before.secondarySlot[0], before.primarySlot[1], before.secondarySlot[1]})
    if (ValidSlot(slot)) eraseIf(keys_, TargetTable[slot].number);
  if (!correlationIsTargetNumber)
    for (int radar = 0; radar < 2; ++radar)
      if (before.correlation[radar] != 0) eraseIf(correlations_[radar], before.correlation[radar]);
}

// The correlation number is tried before the target's own number, so a target whose correlation
// now points to another group follows it rather than staying with its old one.
int target_connector::FindRecordForRadar(int slot) const {
  const Arpa_typ& t = TargetTable[slot];
  const int radar = RadarOf(t);
  int index = -1;
  if (correlationIsTargetNumber)
    index = Lookup(keys_, CorrelatedNumber(t));
  else if (Correlation(t) != 0)
    index = Lookup(correlations_[radar], Correlation(t));
  if (index < 0) index = Lookup(keys_, t.number);
  return index;
}

void target_connector::Update(int slot, bool memberOnly) {
  try {
    UpdateImpl(slot, memberOnly);
  } catch (...) {
    // A failed map or vector operation ends this update; the 1 s rebuild
    // puts the maps right again.
  }
}

// Works in three steps: validate the record the slot's number leads to, so that a target whose
// link changed leaves its old group; place the slot in the record it belongs to now; then search
// the table for further members and validate the result. Only a radar target with a linked MMSI
// creates a record; other targets can only join one. False means the slot is not in use or a map
// entry lies beyond the record vector.
bool target_connector::UpdateImpl(int slot, bool memberOnly) {
  if (!InUse(slot)) return false;
  const int32_t number = TargetTable[slot].number;

  if (!memberOnly) {
    const int index = Lookup(keys_, number);
    if (index >= static_cast<int>(records_.size())) return false;
    if (index >= 0) {
      // A copy, because RemoveKeysOf needs the member slots that Validate may clear in the next
      // step.
      const target_connection_data before = records_[static_cast<size_t>(index)];
      Validate(records_[static_cast<size_t>(index)]);
      // An emptied record stays in the vector until the next rebuild.
      if (records_[static_cast<size_t>(index)].IsEmpty()) RemoveKeysOf(before, index);
    }
  }

  Arpa_typ& t = TargetTable[slot];
  int index = -1;
  if (IsRadarTarget(t)) {
    const int radar = RadarOf(t);
    const int32_t mmsi = LinkedMmsi(t);
    const int32_t correlation = Correlation(t);
    if (mmsi != 0) {
      index = Lookup(keys_, mmsi);
      if (index >= static_cast<int>(records_.size())) return false;
      if (index < 0) {
        target_connection_data r;
        r.mmsi = mmsi;
        r.correlation[radar] = correlation;
        records_.push_back(r);
        index = static_cast<int>(records_.size()) - 1;
        keys_[mmsi] = index;
        if (!correlationIsTargetNumber && correlation != 0) correlations_[radar][correlation] = index;
      } else if (records_[static_cast<size_t>(index)].mmsi != mmsi) {
        // MMSIs and radar target numbers share one map, so the entry found may be a radar member's
        // number; the record's own MMSI decides whether this is the right group.
        index = -1;
      } else {
        records_[static_cast<size_t>(index)].correlation[radar] = correlation;
      }
    } else {
      index = FindRecordForRadar(slot);
    }
    if (index >= static_cast<int>(records_.size())) return false;
    if (index >= 0) {
      target_connection_data& r = records_[static_cast<size_t>(index)];
      if (IsPrimary(t)) {
        if (r.primarySlot[radar] != slot) {
          if (r.primarySlot[radar] >= 0) ClearAssociation(r.primarySlot[radar]);
          r.primarySlot[radar] = slot;
          if (r.aisSlot >= 0) SetTargetText(t, TargetTable[r.aisSlot].text);
        }
        // A target that gains or loses its heading changes place within the record. Emptying the
        // other place keeps one slot from being counted as two members in Validate.
        if (r.secondarySlot[radar] == slot) r.secondarySlot[radar] = -1;
      } else {
        if (r.secondarySlot[radar] != slot) {
          if (r.secondarySlot[radar] >= 0) ClearAssociation(r.secondarySlot[radar]);
          r.secondarySlot[radar] = slot;
        }
        if (r.primarySlot[radar] == slot) r.primarySlot[radar] = -1;
      }
      keys_[number] = index;
      if (!correlationIsTargetNumber && correlation != 0) correlations_[radar][correlation] = index;
    }
  } else if (t.kind == kTargetKindAis) {
    index = Lookup(keys_, number);
    if (index >= static_cast<int>(records_.size())) return false;
    // An AIS target joins only a record that carries its MMSI, not one reached through an equal
    // radar target number.
    if (index >= 0 && records_[static_cast<size_t>(index)].mmsi == number) {
      target_connection_data& r = records_[static_cast<size_t>(index)];
      if (r.aisSlot != slot) {
        if (r.aisSlot >= 0) ClearAssociation(r.aisSlot);
        r.aisSlot = slot;
        for (int radar = 0; radar < 2; ++radar)
          if (r.primarySlot[radar] >= 0) SetTargetText(TargetTable[r.primarySlot[radar]], t.text);
      }
    } else {
      index = -1;
    }
  }

  // Calls made for the other members end here, so the recursion goes one level deep and the table
  // is searched once per update.
  if (memberOnly || index < 0) return true;

  // Bring in the other members of the group.
  for (int i = 0; i < kTargetSlotCount; ++i) {
    if (i == slot || !InUse(i)) continue;
    // Copied afresh on each pass: the member call below can fill places that the next comparison
    // needs, and it can append a record, which may move the vector's storage and would leave a
    // reference dangling.
    const target_connection_data r = records_[static_cast<size_t>(index)];
    const Arpa_typ& o = TargetTable[i];
    bool member = false;
    if (IsRadarTarget(o)) {
      const int radar = RadarOf(o);
      if (r.mmsi != 0 && LinkedMmsi(o) == r.mmsi) {
        member = true;
      } else if (Correlation(o) != 0) {
        if (!correlationIsTargetNumber) {
          member = Correlation(o) == r.correlation[radar];
        } else {
          // Without a primary, the radar's secondary serves as the target whose number the
          // correlation must match.
          const int head = r.primarySlot[radar] >= 0 ? r.primarySlot[radar] : r.secondarySlot[radar];
          member = head >= 0 && CorrelatedNumber(o) == TargetTable[head].number;
        }
      }
    } else if (o.kind == kTargetKindAis) {
      member = r.mmsi != 0 && o.number == r.mmsi;
    }
    if (member) UpdateImpl(i, true);
  }
  Validate(records_[static_cast<size_t>(index)]);
  return true;
}

// Dropping empty records shifts the positions of those behind them, so the key and correlation
// maps are cleared and refilled from the kept records. Where two records claim one key, the later
// one gets it. The TTM number maps hold target numbers, not positions, and are left alone.
void target_connector::Rebuild() {
  try {
    keys_.clear();
    correlations_[0].clear();
    correlations_[1].clear();
    std::vector<target_connection_data> kept;
    kept.reserve(records_.size());
    for (target_connection_data& r : records_) {
      Validate(r);
      if (r.IsEmpty()) {
        ClearAssociation(r.aisSlot);
        continue;
      }
      kept.push_back(r);
    }
    records_ = std::move(kept);
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
      const target_connection_data& r = records_[static_cast<size_t>(i)];
      if (r.mmsi != 0) keys_[r.mmsi] = i;
      if (!correlationIsTargetNumber)
        for (int radar = 0; radar < 2; ++radar)
          if (r.correlation[radar] != 0) correlations_[radar][r.correlation[radar]] = i;
      for (int slot : {r.primarySlot[0], r.secondarySlot[0], r.primarySlot[1], r.secondarySlot[1]})
        if (InUse(slot)) keys_[TargetTable[slot].number] = i;
    }
  } catch (...) {
  }
}

// Each condition pairs a pressed button with the place of another member, so a target gives way
// only to a group member whose button is down. With byte 0x13 (radar 1 primary and secondary, AIS)
// and only ARPA 1 down, the primary alone is drawn while showAssociatedAsAis is set, and the
// secondary alone when it is not.
bool target_connector::IsShown(int slot) const {
  if (slot < 0 || slot >= kTargetTableSize) return false;
  const Arpa_typ& t = TargetTable[slot];
  const uint8_t f = t.associationFlags;
  if (f == 0) return true;
  const bool a1 = Arpa1ButtonDown(), a2 = Arpa2ButtonDown(), ais = AisButtonDown();
  const bool b0 = f & kAssocRadar1Primary, b1 = f & kAssocRadar1Secondary;
  const bool b2 = f & kAssocRadar2Primary, b3 = f & kAssocRadar2Secondary, b4 = f & kAssocAis;
  bool hidden = false;
  if (!IsRadarTarget(t)) {
    hidden = showAssociatedAsAis ? (a1 && b0) || (a2 && b2) : (a1 && (b0 || b1)) || (a2 && (b2 || b3));
  } else {
    const bool radar2 = t.number >= 3000;
    if (IsPrimary(t)) {
      if (showAssociatedAsAis)
        hidden = radar2 && a1 && b0;
      else
        hidden = radar2 ? (a1 && (b0 || b1)) || (a2 && b3) : (a1 && b1) || (a2 && b3);
    } else {
      if (showAssociatedAsAis)
        hidden = radar2 ? (a1 && (b0 || b1)) || (a2 && b2) || (ais && b4)
                        : (a1 && b0) || (a2 && b2) || (ais && b4);
      else
        hidden = radar2 && a1 && b1;
    }
  }
  return !hidden;
}

int target_connector::NextAssociated(int slot) const {
  try {
    if (!InUse(slot)) return -1;
    const int index = Lookup(keys_, TargetTable[slot].number);
    if (index < 0 || index >= static_cast<int>(records_.size())) return -1;
    const target_connection_data& r = records_[static_cast<size_t>(index)];
    const int places[5] = {r.primarySlot[0], r.secondarySlot[0], r.primarySlot[1], r.secondarySlot[1], r.aisSlot};
    const bool down[5] = {Arpa1ButtonDown(), Arpa1ButtonDown(), Arpa2ButtonDown(), Arpa2ButtonDown(),
                          AisButtonDown()};
    int own = -1;
    for (int p = 0; p < 5; ++p)
      if (places[p] == slot) own = p;
    if (own < 0) return -1;
    // The outer loop tries the four starting places after the slot's own, wrapping at 5; the inner
    // one skips places whose button is up and stops at the first whose button is down. From place
    // 0 with place 1 empty, ARPA 2 up and ARPA 1 and AIS down, the start at 1 finds nothing, and
    // the start at 2 passes 3 and returns the AIS slot at 4.
    for (int k = 1; k <= 4; ++k) {
      const int c = (own + k) % 5;
      for (int q = c; q < 5; ++q) {
        if (!down[q]) continue;
        if (places[q] >= 0) return places[q];
        break;
      }
    }
    return -1;
  } catch (...) {
    return -1;
  }
}

int target_connector::AssociatedAis(int slot) const {
  try {
    if (!InUse(slot)) return -1;
    const Arpa_typ& t = TargetTable[slot];
    if (!IsRadarTarget(t)) return slot;
    const int index = Lookup(keys_, t.number);
    if (index < 0 || index >= static_cast<int>(records_.size())) return -1;
    return records_[static_cast<size_t>(index)].aisSlot;
  } catch (...) {
    return -1;
  }
}

void target_connector::LinkTtmNumber(int radar, int targetNumber, int ttmNumber) {
  if (radar != 0 && radar != 1) return;
  try {
    auto& m = ttmNumbers_[radar];
    if (ttmNumber == -2) {
      // The map is keyed by TTM number, so removal by target number has to walk it. The loop must
      // end after the erase, which invalidates the iterator.
      for (auto it = m.begin(); it != m.end(); ++it) {
        if (it->second == targetNumber) {
          m.erase(it);
          break;
        }
      }
      return;
    }
    m[ttmNumber] = targetNumber;
  } catch (...) {
  }
}

int target_connector::TtdNumberForTtm(int radar, int ttmNumber) const {
  if (radar != 0 && radar != 1) return -1;
  try {
    return Lookup(ttmNumbers_[radar], ttmNumber);
  } catch (...) {
    return -1;
  }
}

// The association bytes in the table are not changed here.
void target_connector::Clear() {
  keys_.clear();
  correlations_[0].clear();
  correlations_[1].clear();
  records_.clear();
  ttmNumbers_[0].clear();
  ttmNumbers_[1].clear();
}

// The position holds only until the next Rebuild or Clear.
int target_connector::RecordIndexOfKey(int32_t key) const { return Lookup(keys_, key); }

}  // namespace kovren
