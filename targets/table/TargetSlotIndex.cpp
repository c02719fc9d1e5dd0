#include "targets/table/TargetSlotIndex.h"

#include <bit>

namespace kovren {

namespace {

bool IsAisKindOf(const Arpa_typ& t) {
  return t.kind == kTargetKindAis || t.kind == kTargetKindAisStatic || t.kind == kTargetKindAisOther;
}

// Keeps the lower slot for a key the table holds twice.
template <typename Map, typename Key>
void PutLowest(Map& map, Key key, int slot) {
  auto [it, added] = map.try_emplace(key, slot);
  if (!added && slot < it->second) it->second = slot;
}

template <typename Map, typename Key>
void EraseIfAt(Map& map, Key key, int slot) {
  if (auto it = map.find(key); it != map.end() && it->second == slot) map.erase(it);
}

}  // namespace

void TargetSlotIndex::EnsureCurrent() {
  if (!built_ || generation_ != TargetTableGeneration) Rebuild();
}

void TargetSlotIndex::Rebuild() {
  inUse_.clear();
  byMmsi_.clear();
  inUse_.reserve(kTargetSlotCount);
  byMmsi_.reserve(kTargetSlotCount);
  free_.fill(0);
  for (int i = 0; i < kTargetSlotCount; ++i) {
    shadow_[static_cast<size_t>(i)] = Shadow{};
    Add(i);
  }
  generation_ = TargetTableGeneration;
  built_ = true;
}

void TargetSlotIndex::SetFree(int slot, bool free) {
  uint64_t& word = free_[static_cast<size_t>(slot / 64)];
  const uint64_t bit = uint64_t{1} << (slot % 64);
  word = free ? (word | bit) : (word & ~bit);
}

void TargetSlotIndex::Add(int slot) {
  const Arpa_typ& t = TargetTable[slot];
  Shadow& s = shadow_[static_cast<size_t>(slot)];
  s.number = t.number;
  s.mmsi = t.aisDynamic.mmsi;
  s.ais = IsAisKindOf(t);
  if (s.number != -1) PutLowest(inUse_, UseKey(s.number, s.ais), slot);
  if (s.mmsi != 0) PutLowest(byMmsi_, s.mmsi, slot);
  SetFree(slot, s.number == -1);
}

void TargetSlotIndex::Remove(int slot) {
  const Shadow& s = shadow_[static_cast<size_t>(slot)];
  if (s.number != -1) EraseIfAt(inUse_, UseKey(s.number, s.ais), slot);
  if (s.mmsi != 0) EraseIfAt(byMmsi_, s.mmsi, slot);
}

void TargetSlotIndex::Sync(int slot) {
  if (slot < 0 || slot >= kTargetSlotCount) return;
  if (!built_ || generation_ != TargetTableGeneration) return;  // the next question rebuilds anyway
  const Arpa_typ& t = TargetTable[slot];
  const Shadow& s = shadow_[static_cast<size_t>(slot)];
  if (s.number == t.number && s.mmsi == t.aisDynamic.mmsi && s.ais == IsAisKindOf(t)) return;
  Remove(slot);
  Add(slot);
}

int TargetSlotIndex::Find(int32_t key, bool ais, bool byMmsi) {
  EnsureCurrent();
  for (int attempt = 0; attempt < 2; ++attempt) {
    int found = -1;
    bool stale = false;
    if (auto it = inUse_.find(UseKey(key, ais)); it != inUse_.end()) {
      const Arpa_typ& t = TargetTable[it->second];
      if (t.number == key && IsAisKindOf(t) == ais)
        found = it->second;
      else
        stale = true;
    }
    if (byMmsi) {
      if (auto it = byMmsi_.find(key); it != byMmsi_.end()) {
        if (TargetTable[it->second].aisDynamic.mmsi != key)
          stale = true;
        else if (found < 0 || it->second < found)
          found = it->second;
      }
    }
    // A slot changed behind the index's back: answer from a fresh index.
    if (!stale) return found;
    Rebuild();
  }
  return -1;
}

int TargetSlotIndex::LowestFree() {
  EnsureCurrent();
  for (int attempt = 0; attempt < 2; ++attempt) {
    int slot = -1;
    for (int w = 0; w < kWords; ++w) {
      if (free_[static_cast<size_t>(w)] != 0) {
        slot = w * 64 + std::countr_zero(free_[static_cast<size_t>(w)]);
        break;
      }
    }
    if (slot < 0 || TargetTable[slot].number == -1) return slot;
    Rebuild();
  }
  return -1;
}

}  // namespace kovren
