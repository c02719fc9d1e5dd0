// The autopilot panel's Track and Heading buttons (track control with its
// safety checks, and the hand-back to heading control), the 1 s tick's
// countdowns of both, and the ship's time zone.
#include <algorithm>
#include <cmath>

#include "alerts/AlarmManager.h"
#include "mainwindow/PlacedLabel.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/PeriodicOutput.h"
#include "sensors/RouteLink.h"
#include "sensors/TrackControlSentences.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/SystemTimeZone.h"
#include "texts/NumberedMessages.h"

namespace kovren {

using namespace vcl;

namespace {

// The track-control warnings: numbered texts of the language file's
// [TrackControl] section.
enum TrackControlText : int {
  kTextSensorsLost = 1,
  kTextSpeedTooLow = 2,
  kTextCourseDeviation = 3,
  kTextOffLane = 4,
  kTextRefused = 5,
};

// The ship's time zone in tens of minutes: -12:00 to +14:00.
constexpr short kTimeZoneMin = -72;
constexpr short kTimeZoneMax = 84;
constexpr int kTrackEngageSeconds = 30;
constexpr int kHeadingEngageSeconds = 20;
constexpr int kFirstAlertDelaySeconds = 5;
// Track control stopped (560) and its reminder "Switch to Heading Control
// or Manual" (562).
constexpr int kTrackStoppedAlert = 560;
constexpr int kTrackStoppedReminder = 562;
// Bearing to the leg against the leg's course, degrees.
constexpr double kLaneBearingLimitDeg = 30;

void TrackControlWarning(int number) {
  MoveCursorToMessageAnchor();
  util::TIniFile language(LanguageFilePath());
  ::MessageBox(0, language.ReadString("TrackControl", std::to_string(number), ""), "Track Control",
               MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
}

// The lane percentage of tc_lane_delta: the ship may lie 100 / p times the
// off-track limit off the track.
int LanePercent(int setting) {
  static constexpr int kPercent[] = {100, 66, 50, 33, 25, 20};
  return setting >= 1 && setting <= 5 ? kPercent[setting] : 100;
}

double FoldedDifferenceDeg(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

bool SensorsForTrackControlLost() {
  const int32_t* t = OwnShipState.sensorTimeouts;
  for (int type : {kSensorPosition1, kSensorPosition2, kSensorHeading1, kSensorWaterSpeed})
    if (t[type] < 0) return true;
  return Settings.tc_class_AW && t[kSensorHeading2] < 0;
}

// The ship is off the active leg of route 1: farther off the track than
// the lane allows, or its bearing to the leg's end (the wheel-over point
// kept with the active waypoint, else the waypoint) more than 30 degrees
// off the leg's course. Without an active leg there is nothing to follow.
bool OffActiveLeg(const RouteMonitorValues& m) {
  const int a = m.activeIndex;
  const R_typ& r = PrimaryRoute;
  if (a < 1 || a >= std::min(r.count, kMaxRouteWaypoints)) return true;
  const WP_typ& b = r.wp[a - 1];
  const double limitHundredths = b.lane != 0 ? b.lane : r.stdLane;
  const double percent = LanePercent(Settings.tc_lane_delta);
  const GeoPoint& turnStart = r.wp[a].turnStart;
  const GeoPoint legEnd = turnStart.x != 0 || turnStart.y != 0 ? turnStart : r.wp[a].pos;
  const GeoPoint own{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
  float distanceNm = 0;
  double bearingDeg = 0;
  RhumbBearingDistance(distanceNm, bearingDeg, legEnd, own);
  return percent * std::fabs(m.crossTrack) > limitHundredths ||
         FoldedDifferenceDeg(bearingDeg, b.course) > kLaneBearingLimitDeg;
}

// A waypoint of the route shown in the route bar turns with a radius of 0
// (its own and the route's): no track to steer there. The first and the
// last waypoint have no turn.
bool HasZeroRadiusTurn(const R_typ& r) {
  const int count = std::min(r.count, kMaxRouteWaypoints);
  for (int i = 1; i + 1 < count; ++i)
    if (!r.wp[i].noTurnArc && r.wp[i].turn == 0 && r.stdTurn == 0) return true;
  return false;
}

}  // namespace

void TForm1::CreateAutopilotControls() {
  pnAutopilot = new TPanel(this);
  pnAutopilot->Parent = MainPanel;
  pnAutopilot->SetBounds(0, 0, MainPanel->Width, 30);
  pnAutopilot->Visible = false;
  btnApTrack = new TButton(this);
  btnApTrack->Parent = pnAutopilot;
  btnApTrack->SetBounds(4, 3, 76, 24);
  btnApTrack->Caption = "Track";
  btnApTrack->OnClick = [this](TObject* sender) { btnApTrackClick(sender); };
  btnApHdg = new TButton(this);
  btnApHdg->Parent = pnAutopilot;
  btnApHdg->SetBounds(84, 3, 76, 24);
  btnApHdg->Caption = "Heading";
  btnApHdg->OnClick = [this](TObject* sender) { btnApHdgClick(sender); };

  // The ship's time zone on the Setup tab, under the language list.
  PlaceLabel(this, TabSetup, 4, 212, "Time zone")->Name = "txTimeZone";
  edTimeZone = new TEdit(this);
  edTimeZone->Parent = TabSetup;
  edTimeZone->SetBounds(110, 208, 70, 25);
  edTimeZone->ReadOnly = true;
  udTimeZone = new TUpDown(this);
  udTimeZone->Parent = TabSetup;
  udTimeZone->SetBounds(180, 208, 16, 25);
  udTimeZone->Min = kTimeZoneMin;
  udTimeZone->Max = kTimeZoneMax;
  udTimeZone->OnChangingEx = [this](TObject* s, bool& allow, short v, TUpDownDirection d) {
    udTimeZoneChangingEx(s, allow, v, d);
  };

  AutopilotUi.headingButtonClick = [this] { btnApHdgClick(nullptr); };
  // Outside track mode the wheel-over distance is the operator's, as set in
  // the ship tab.
  AutopilotUi.wheelOverControl = [this] {
    return udWheelover ? static_cast<int>(udWheelover->Position) : static_cast<int>(Settings.wol_dist);
  };
  // A wheel-over distance the autopilot input changed is drawn on the next
  // tick. The autopilot panel's own hooks are the program's, which owns the
  // panel.
  AutopilotUi.requestRedraw = [this] { RequestChartRedraw(0); };
  TrackControlUi.warn = [](const std::string& text, const std::string& caption) {
    MoveCursorToMessageAnchor();
    ::MessageBox(0, text, caption, MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
  };
}

void TForm1::ReleaseAutopilotHooks() {
  AutopilotUi.headingButtonClick = nullptr;
  AutopilotUi.wheelOverControl = nullptr;
  AutopilotUi.requestRedraw = nullptr;
  TrackControlUi.warn = nullptr;
}

void TForm1::btnApTrackClick(TObject*) {
  if (SensorsForTrackControlLost()) {
    TrackControlWarning(kTextSensorsLost);
    return;
  }
  bool refused = false;
  if (std::fabs(OwnShipState.ownSog) < Settings.tc_speed_min) {
    TrackControlWarning(kTextSpeedTooLow);
    refused = true;
  }
  const RouteMonitorValues m = CurrentRouteMonitorValues();
  if (std::fabs(m.courseDeviation) > Settings.tc_crs_delta) {
    TrackControlWarning(kTextCourseDeviation);
    refused = true;
  }
  if (OffActiveLeg(m)) {
    TrackControlWarning(kTextOffLane);
    refused = true;
  }
  if (ActiveRoute && HasZeroRadiusTurn(*ActiveRoute)) refused = true;
  if (refused) {
    TrackControlWarning(kTextRefused);
    return;
  }

  Autopilot.trackEngageCountdown = kTrackEngageSeconds;
  Autopilot.headingEngageCountdown = 0;
  const int a = m.activeIndex;
  const int count = PrimaryRoute.count;
  const bool np5500 = Settings.tc_ap_type == 2;
  if (np5500) {
    SendTrackControlSentence(7, 'V', 0);
    SendTrackControlSentence(5, ' ', 0);
    SendTrackControlSentence(9, ' ', static_cast<float>(RouteMon.earlyWarningSeconds / 60 * 100));
    SendTrackControlSentence(8, ' ', Settings.tc_turn_std * 0.1f);
    SendTrackControlSentence(11, 'A', static_cast<float>(a - 1));
    SendTrackControlSentence(11, 'B', static_cast<float>(a));
    if (a + 1 < count) SendTrackControlSentence(11, 'C', static_cast<float>(a + 1));
    if (RouteLink.setTrackStopMark) RouteLink.setTrackStopMark(0);
  }
  SendTrackControlSentence(1, 'T', 0);
  if (np5500 && a + 2 < count) SendTrackControlSentence(11, 'D', static_cast<float>(a + 2));
}

void TForm1::btnApHdgClick(TObject* Sender) {
  Autopilot.trackEngageCountdown = 0;
  Autopilot.headingEngageCountdown = kHeadingEngageSeconds;
  if (Sender) Autopilot.firstAlertDelay = kFirstAlertDelaySeconds;
  SendTrackControlSentence(1, 'C', 0);
}

void TForm1::TickAutopilotCountdowns() {
  if (!MainLoopReady) return;
  AutopilotState_typ& ap = Autopilot;
  if (ap.trackEngageCountdown > 0) --ap.trackEngageCountdown;
  if (ap.headingEngageCountdown > 0) --ap.headingEngageCountdown;
  if (ap.firstAlertDelay >= 0) --ap.firstAlertDelay;
  // The autopilot left track mode for another steering mode: when the
  // second delay runs out the stop of track control is raised here, unless
  // the autopilot has just reported an alert of its own that tells why, or
  // the operator chose heading mode meanwhile (the first delay runs).
  if (ap.secondAlertDelay > 0 && --ap.secondAlertDelay == 0) {
    ap.secondAlertDelay = -1;
    AlarmManager* alarms = AlarmManagerInstance;
    if (alarms && !alarms->IsAutopilotAlertRecent() && ap.firstAlertDelay < 0) {
      alarms->ClearAlert(1000 + kTrackStoppedReminder, kTrackStoppedReminder);
      alarms->RaiseAlert(1000 + kTrackStoppedAlert, kTrackStoppedAlert, "");
    }
  }
  // The panel shows while an autopilot is connected for track control; the
  // autopilot input decides which button may be pressed, and so does the
  // output round's route step (its wish is taken here, on this thread).
  ApplyTrackButtonRequest();
  pnAutopilot->Visible = Settings.sensor[kEntryTrackControl].port > 0 && Settings.tc_ap_type != 3;
  btnApTrack->Enabled = ap.trackButtonEnabled;
  btnApHdg->Enabled = ap.headingButtonEnabled;
}

// The autopilot left track mode by itself (its override, noticed by the
// autopilot input, which starts the override countdown at 3): once, the
// Track button is locked; still shown in track mode, the heading mode is
// commanded and track control reported stopped; route monitoring ends
// (the route panel goes and the chart's highlight follows).
void TForm1::AutopilotOverrideTick() {
  AutopilotState_typ& ap = Autopilot;
  if (ap.secondAlertDelay != 3) return;
  ap.secondAlertDelay = 2;
  ap.trackButtonEnabled = false;
  btnApTrack->Enabled = false;
  const bool heldOff = ap.trackEngageCountdown > 0 || ap.headingEngageCountdown > 0;
  if (ap.state == 'T' && !heldOff) {
    btnApHdgClick(nullptr);
    MoveCursorToMessageAnchor();
    constexpr int kTrackStopped = 560, kSwitchToHeading = 562;
    if (AlarmManagerInstance) {
      AlarmManagerInstance->ClearAlert(kSwitchToHeading + 1000, kSwitchToHeading);
      AlarmManagerInstance->RaiseAlert(kTrackStopped + 1000, kTrackStopped, "");
    }
  }
  EndRouteMonitoring();
  ArrangePanels();
}

void TForm1::ShowStoredTimeZone() {
  // The computer's bias wins over a stored zone that differs from it.
  const int32_t bias = util::GetTimeZoneInfo().Bias;
  if (Settings.time_zone * 10 != bias) Settings.time_zone = static_cast<int16_t>(bias / 10);
  udTimeZone->Position = Settings.time_zone;
  edTimeZone->Text = TimeZoneText(Settings.time_zone);
}

std::string TForm1::TimeZoneText(int v) {
  const int hours = v / 6;
  const int tens = std::abs(v % 6);
  if (v >= 0) return util::Format("+%02d:%d0", hours, tens);
  if (v >= -5) return util::Format(" -%02d:%d0", hours, tens);
  return util::Format(" %03d:%d0", hours, tens);
}

void TForm1::udTimeZoneChangingEx(TObject*, bool& AllowChange, short NewValue, TUpDownDirection) {
  // The zone is taken only once the computer has it, so the stored zone,
  // the up-down and the text never disagree with the clock.
  if (!SetSystemTimeZone(NewValue * 10)) {
    AllowChange = false;
    return;
  }
  Settings.time_zone = NewValue;
  edTimeZone->Text = TimeZoneText(NewValue);
}

}  // namespace kovren
