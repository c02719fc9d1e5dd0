#include "shell/TargetTable.h"

#include <cstring>

namespace kovren {

Arpa_typ TargetTable[kTargetTableSize];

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

void SetTargetText(Arpa_typ& target, const char* text) { CopyFixedText(target.text, text); }

}  // namespace kovren
