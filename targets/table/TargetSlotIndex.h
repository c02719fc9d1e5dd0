// An index over the target table's slots 0..1999 that answers, without a
// pass over the table, the two questions every target report asks: which
// slot holds this key, and which is the lowest free slot.
//
// Keys: a slot in use is found by its `number` together with whether it
// holds an AIS kind (4, 5, 7): an MMSI and a radar or position target
// number never denote the same target. A slot whose AIS MMSI is set is
// also found by that MMSI, so a ship returning after its slot was freed
// gets its old slot back. Where the table holds a key twice, the lowest
// slot is the answer, as a pass from slot 0 would give.
//
// The index follows the table through Sync(slot) after each change the
// target input makes, and rebuilds itself from the table when
// TargetTableGeneration moved (targets/table/TargetTable.h) or when an answer turns
// out not to fit the table any more.
//
// Threads: main thread only, like the table.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "targets/table/TargetTable.h"

namespace kovren {

class TargetSlotIndex {
 public:
  // The lowest slot holding `key` in use with an AIS kind (`ais`) or not;
  // with `byMmsi` also a slot whose AIS MMSI is `key`, in use or free.
  // -1 when none does.
  int Find(int32_t key, bool ais, bool byMmsi);
  // The lowest free slot (number -1), -1 when the table is full.
  int LowestFree();
  // Slot `slot` was changed by the caller: its entries follow the table.
  void Sync(int slot);
  // Forgets everything; the next question rebuilds the index.
  void Invalidate() { built_ = false; }

 private:
  struct Shadow {
    int32_t number = -1;
    int32_t mmsi = 0;
    bool ais = false;
  };
  static int64_t UseKey(int32_t key, bool ais) { return (static_cast<int64_t>(key) << 1) | (ais ? 1 : 0); }
  void EnsureCurrent();
  void Rebuild();
  void Add(int slot);
  void Remove(int slot);
  void SetFree(int slot, bool free);

  bool built_ = false;
  uint32_t generation_ = 0;
  std::array<Shadow, kTargetSlotCount> shadow_{};
  std::unordered_map<int64_t, int> inUse_;
  std::unordered_map<int32_t, int> byMmsi_;
  static constexpr int kWords = (kTargetSlotCount + 63) / 64;
  std::array<uint64_t, kWords> free_{};
};

}  // namespace kovren
