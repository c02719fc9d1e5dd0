#include "sensors/TargetSentenceHooks.h"

#include "platform/util/Ticks.h"

namespace kovren {

TargetSentenceHooks TargetSentenceLink;

int ChartOrientationIndex() {
  return TargetSentenceLink.chartOrientationIndex ? TargetSentenceLink.chartOrientationIndex() : 0;
}

bool FollowsRadarOrientation() {
  return TargetSentenceLink.followsRadarOrientation && TargetSentenceLink.followsRadarOrientation();
}

uint32_t TargetInputTicks() {
  return TargetSentenceLink.tickCount ? TargetSentenceLink.tickCount() : util::GetTickCount();
}

}  // namespace kovren
