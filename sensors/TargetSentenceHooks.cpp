#include "sensors/TargetSentenceHooks.h"

#include "platform/util/Ticks.h"

namespace kovren {

TargetSentenceHooks TargetSentenceLink;

int ReportTarget(const TargetReport& report) {
  return TargetSentenceLink.updateTargetTable ? TargetSentenceLink.updateTargetTable(report) : 0;
}

int DecodeAisPayload(int source, char channel, std::string_view payload) {
  return TargetSentenceLink.decodeAisMessage ? TargetSentenceLink.decodeAisMessage(source, channel, payload) : 0;
}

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
