/*
 * Resets, frees and names slots of the target table, counting one table change after a reset and
 * after each freed slot so that an index built from the slots' keys knows to rebuild.
 */
#include "targets/table/TargetTable.h"

#include <cstring>

namespace kovren {

Arpa_typ TargetTable[kTargetTableSize];
uint32_t TargetTableGeneration = 0;

void InitTargetTable() {
  for (int i = 0; i < kTargetTableSize; ++i) {
    Arpa_typ& t = TargetTable[i];
    t = Arpa_typ{};
    if (i < kTargetSlotCount) {
      t.number = -1;
      t.aisDynamic.mmsi = 0;
      t.alertState = 0;
      t.aisDynamic.repeatCount = 3;
    } else {
      t.number = 0;
    }
  }
  NoteTargetTableChanged();
}

void CopyFixedText(char* field, size_t size, const char* text) {
  if (size == 0) return;
  size_t n = 0;
  if (text) {
    while (n + 1 < size && text[n] != 0) ++n;
    std::memcpy(field, text, n);
  }
  std::memset(field + n, 0, size - n);
}

bool DropLostTarget(int index) {
  if (index < 0 || index >= kTargetSlotCount) return false;
  Arpa_typ& t = TargetTable[index];
  // Alert state 1 becomes 5 and so fails the next test: the slot stays in use and no table change
  // is counted.
  if (t.alertState == 1) t.alertState = 5;
  if (t.alertState != 2 && t.alertState != 3 && t.alertState != -2) return false;
  // The AIS MMSI stays in the freed slot, which lets TargetSlotIndex find it again by that MMSI.
  t.number = -1;
  t.aisDynamic.repeatCount = 3;
  t.alertState = 0;
  NoteTargetTableChanged();
  return true;
}

int DropLostAisTargets() {
  int freed = 0;
  for (int i = 0; i < kTargetSlotCount; ++i) {
    const uint8_t kind = TargetTable[i].kind;
    if ((kind == kTargetKindAis || kind == kTargetKindAisStatic || kind == kTargetKindAisOther) && DropLostTarget(i))
      ++freed;
  }
  return freed;
}

void SetTargetText(Arpa_typ& target, const char* text) { CopyFixedText(target.text, text); }

}  // namespace kovren
