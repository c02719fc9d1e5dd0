#include "alerts/forms/AlarmFormsLink.h"

namespace kovren {

AlarmFormsHooks AlarmFormsLink;

MapView* AlarmFormsChartView() { return AlarmFormsLink.chartView ? AlarmFormsLink.chartView() : nullptr; }

// Without a colour scheme: red, orange and yellow rows, dimmer once
// acknowledged, grey for cautions.
AlertColourPair AlarmFormsAlertColour(int entry) {
  if (AlarmFormsLink.alertColour) return AlarmFormsLink.alertColour(entry);
  switch (entry) {
    case kAlertColourUnacknowledgedAlarm: return {0x00FFFFFF, 0x000000FF};
    case kAlertColourUnacknowledgedWarning: return {0x00000000, 0x0000A5FF};
    case kAlertColourAcknowledgedAlarm: return {0x00000000, 0x008080FF};
    case kAlertColourAcknowledgedWarning: return {0x00000000, 0x0080D0FF};
    default: return {0x00000000, 0x00C0C0C0};
  }
}

AlertColourPair AlarmFormsResultColour(ResultListColour which) {
  if (AlarmFormsLink.resultListColour) return AlarmFormsLink.resultListColour(which);
  switch (which) {
    case ResultListColour::SelectedRow: return {0x00FFFFFF, 0x00800000};
    case ResultListColour::Danger: return {0x00FFFFFF, 0x000000C0};
    default: return {0x00000000, 0x0000D0FF};
  }
}

bool AlarmFormsRadarOverlay() {
  const bool mainWindow = !AlarmFormsLink.mainWindowExists || AlarmFormsLink.mainWindowExists();
  if (!mainWindow) return true;
  return AlarmFormsLink.radarOverlayOn && AlarmFormsLink.radarOverlayOn();
}

}  // namespace kovren
