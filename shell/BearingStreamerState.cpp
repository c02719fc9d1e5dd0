#include "shell/BearingStreamerState.h"

namespace kovren {

ExternalBearing_typ ExternalBearing;
Streamers_typ Streamers;

void ClearStreamerPoints() {
  for (StreamerPoint_typ& p : Streamers.points) p = StreamerPoint_typ{};
}

}  // namespace kovren
