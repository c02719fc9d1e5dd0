#include "shell/TargetInputState.h"

#include <algorithm>
#include <iterator>

namespace kovren {

RadarCursor_typ RadarCursorState;
float RadarRangeScale = 1.0f;
bool RadarRangeChanged = false;
bool RadarOrientationChanged = false;
bool ViewUpdateRequested = false;
bool OwnAisHeard = false;
bool NavtexChanged = false;
int32_t NavtexQueryCountdown = 10;
int32_t ReceivedRouteNumbers[kReceivedRouteNumbers] = {};
int32_t ReceivedRouteCountdown = 0;

void ResetTargetInputState() {
  RadarCursorState = RadarCursor_typ{};
  RadarOrientationChanged = false;
  ViewUpdateRequested = false;
  OwnAisHeard = false;
  NavtexChanged = false;
  NavtexQueryCountdown = 10;
  std::fill(std::begin(ReceivedRouteNumbers), std::end(ReceivedRouteNumbers), 0);
  ReceivedRouteCountdown = 0;
}

}  // namespace kovren
