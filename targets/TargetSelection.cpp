#include "targets/TargetSelection.h"

#include "targets/table/TargetTable.h"

namespace kovren {

int32_t SelectedTargetIndex = -1;
int32_t AisPartnerIndex = -1;
int32_t AssociationShownIndex = -1;
int32_t PendingAckNumber = -1;
int SequentialMessageId = 0;
int32_t ReplayFocusMmsi = -1;
double ReplayStartTime = 0;

int TargetAtScreenPoint(int x, int y, int radius, const std::function<bool(int slot)>& drawn) {
  int best = -1;
  int64_t bestDistance = static_cast<int64_t>(radius) * radius;
  for (int i = 0; i < kTargetSlotCount; ++i) {
    const Arpa_typ& t = TargetTable[i];
    if (t.number == -1) continue;
    const int64_t dx = t.screenX - x, dy = t.screenY - y;
    const int64_t d = dx * dx + dy * dy;
    if (d > bestDistance || (d == bestDistance && best >= 0)) continue;
    if (drawn && !drawn(i)) continue;
    best = i;
    bestDistance = d;
  }
  return best;
}

}  // namespace kovren
