#include "sensors/TrackControlSentences.h"

#include <cmath>
#include <cstring>

#include "alerts/AlarmManager.h"
#include "platform/util/Text.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/OutputFormat_p.h"
#include "sensors/OutputThreads.h"
#include "sensors/RouteLink.h"
#include "sensors/SerialPorts.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

float TrackControlOffTrackLimitNm = 0;
TrackControlHooks TrackControlUi;

std::string FormatTrackControlSentence(int type, char c, float x, int autopilotType) {
  switch (type) {
    case 1: return util::Format("$PANZCRQ,%c,,,", c);
    case 2: return util::Format("$IIHSC,%05.1f,T", x);
    case 3: return util::Format("$IIHTR,%.1f", x);
    case 4: return util::Format("$PANZPSR,0.0,V,%.1f,A", x);
    case 5: return util::Format("$EIHTD,,,,,,,,,,,%.2f,,,,,,", TrackControlOffTrackLimitNm);
    case 6:
      if (autopilotType == 2) return std::string("$PANZEST,A,") + Settings.tc_station_id + ",,";
      return "$PANZEST,A,,,";
    case 7: return util::Format("$PANZXTD,%c,%.3f,%c,N", c, std::fabs(x), x > 0 ? 'R' : 'L');
    case 8: return util::Format("$PANZSAR,%.1f,N", x);
    case 9: return util::Format("$PANZSAE,%09.2f,,N", x);
    case 10:
      return "$INGGA,," + detail::PositionFields(OwnShipState.ownLat, OwnShipState.ownLon) + ",2,,,,,,,,";
    case 11: {
      const OutputRoute route = CurrentPrimaryRoute();
      const int n = static_cast<int>(std::trunc(x));
      if (!route.Has(n)) return {};
      const GeoPoint p = route.wp[n].pos;
      const bool last = n == route.count - 1 || c == 'D';
      return util::Format("$PANZWPT,%s,%c,%c,L,%.2f,N,S",
                          detail::PositionFields(p).c_str(), last ? 'L' : 'S', c,
                          route.TurnRadiusNm(n + 1));
    }
    default: return {};
  }
}

std::atomic<bool> TrackControlStopped{false};

void SendTrackControlSentence(int type, char c, float x) {
  if (TrackControlStopped.load()) return;
  const OutputRoles roles = CurrentOutputRoles();
  const int port = roles.np5000Port;
  if (port < 1 || !IsSerialPortOpen(port - 1)) return;
  if (type == 5) {
    const RouteMonitorValues m = CurrentRouteMonitorValues();
    const OutputRoute route = CurrentPrimaryRoute();
    TrackControlOffTrackLimitNm = static_cast<float>(route.LaneNm(m.activeIndex));
  }
  switch (roles.autopilotType) {
    case 0:
    case 2: {
      std::string s = FormatTrackControlSentence(type, c, x, roles.autopilotType);
      if (s.empty()) return;
      s = WithNmeaChecksum(s);
      if (roles.autopilotType == 2 && AlarmManagerInstance)
        AlarmManagerInstance->QueueNP5000Sentence(s);
      else
        WriteSerialPort(port - 1, s);
      return;
    }
    case 1:
      if (type != 1) return;
      Autopilot.lastControlRequest = c;
      if (c == 'T') {
        if (TrackControlUi.warn) TrackControlUi.warn("Press 'GO TO TRACK'!", "Track Control");
      } else if (c == 'C') {
        Autopilot.trackCounter = 0;
        if (TrackControlUi.warn) TrackControlUi.warn("Press 'HEADING CONTROL'!", "Track Control");
      }
      return;
    default:
      return;
  }
}

}  // namespace kovren
