#include "targets/table/TargetInputHooks.h"

namespace kovren {

TargetInputHooks TargetHooks;

bool AisButtonDown() { return TargetHooks.aisButtonDown && TargetHooks.aisButtonDown(); }
bool Arpa1ButtonDown() { return TargetHooks.arpa1ButtonDown && TargetHooks.arpa1ButtonDown(); }
bool Arpa2ButtonDown() { return TargetHooks.arpa2ButtonDown && TargetHooks.arpa2ButtonDown(); }

bool TargetWindowVisible() {
  return TargetHooks.targetWindowVisible && TargetHooks.targetWindowVisible();
}

int TargetWindowSlot() { return TargetHooks.targetWindowSlot ? TargetHooks.targetWindowSlot() : -1; }

int TargetWindowSecondSlot() {
  return TargetHooks.targetWindowSecondSlot ? TargetHooks.targetWindowSecondSlot() : -1;
}

void RepaintTargetWindowFor(int slot) {
  if (TargetWindowVisible() && TargetWindowSlot() == slot && TargetHooks.repaintTargetWindow)
    TargetHooks.repaintTargetWindow();
}

}  // namespace kovren
