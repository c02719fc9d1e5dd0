// The 1 s tick's sensor supervision and watches on the main window: the
// clean-up when a sensor's validity runs out, the per-minute watch of the
// sensors track control needs, the heading and position difference
// watches with the low-speed alert, and the camera head's link.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "alerts/AlarmManager.h"
#include "chartview/MapView.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TickWatches.h"
#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "targets/table/TargetRecords.h"
#include "shell/AutopilotState.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TargetInputState.h"
#include "targets/table/TargetTable.h"
#include "shell/TickClock.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TTideWin.h"

namespace kovren {

using namespace vcl;

namespace {

// Alerts of the watches (instance = id + 1000).
constexpr int kHeadingDifferenceAlert = 268;
constexpr int kPositionDifferenceAlert = 272;
constexpr int kLowSpeedAlert = 277;
constexpr int kLowSpeedTrackStageAlert = 564;
// Both sensors of a pair count as fresh above this many seconds of
// validity left.
constexpr int32_t kPairFreshSeconds = 6;
// Without track control the heading alarm compares against 2.5 degrees.
constexpr double kHeadingAlarmLimitDeg = 2.5;
// The track-control position difference setting is in 1/100 NM.
constexpr double kPositionDiffUnitNm = 0.01;
// The panel driver's camera head.
constexpr int32_t kCameraNumber = 1;
// Camera states with a field of view are odd; 7 also follows a target.
constexpr int kCameraFollowingState = 7;
// The cause of the chart redraw that moves the targets on each minute.
constexpr int kTargetMinuteRedraw = 26;
// Names and texts sent to the camera head are cut to this length.
constexpr size_t kCameraTextMax = 40;

void RaiseOrClear(bool raise, int id) {
  AlarmManager* alarms = AlarmManagerInstance;
  if (!alarms) return;
  if (raise)
    alarms->RaiseAlert(id + 1000, id, "");
  else
    alarms->ClearAlert(id + 1000, id);
}

void ApplyWatchAction(SensorDifferenceWatch::Action action, int id) {
  if (action == SensorDifferenceWatch::Action::Raise) RaiseOrClear(true, id);
  if (action == SensorDifferenceWatch::Action::Clear) RaiseOrClear(false, id);
}

// A mode change of the autopilot asked for in the last seconds is still
// being held off (the Track and Heading buttons' countdowns).
bool AutopilotModeChangeHeldOff() {
  return Autopilot.trackEngageCountdown > 0 || Autopilot.headingEngageCountdown > 0;
}

bool AutopilotInTrackMode() { return Autopilot.state == 'T'; }

}  // namespace

// The minute of the tick's clock differs from the last per-minute block's
// (once the start-up has loaded the initial values).
bool TForm1::MinuteChanged() { return StartupComplete && LocalNow.minute != lastMinute; }

void TForm1::PerMinuteWork() {
  if (OwnShipState.targetsUpdated) {
    OwnShipState.targetsUpdated = false;
    StoreTargetHistory(LocalNow.minute);
  }
  if (!ReplayMode) {
    ShowClockLabels();
    // The leg table's times move on with the minute while the active route
    // is monitored (not while a refill after OK is pending).
    if (ActiveRoute && ActiveRoute->state == 1 && WpDlg && WpDlg->Visible && legTableCountdown == 0)
      WpDlg->FillLegTable();
    if (pnChkWp && pnChkWp->Visible && updateWaypointCheckPanel) updateWaypointCheckPanel(-1);
  }
  // The targets' vectors and symbols move on with the minute.
  if (AisBtn->Down || Arpa1Btn->Down || Arpa2Btn->Down) RequestChartRedraw(kTargetMinuteRedraw);
  UpdatePresentationTimes();
  if (TideWin && TideWin->Visible) TideWin->UpdateDiagrams();
  // The wind panel's texts are written again at the next tick.
  lastWindSum_ = -1;
  // The NAVTEX list ages with the minute while its button is down.
  if (NavtexBtn->Down) NavtexChanged = true;
  UpdateOwnShipOnEnc();
  TrackControlSensorMinute();
  lastMinute = LocalNow.minute;
}

// The date and the time of the tick's clock (the replay writes its own).
void TForm1::ShowClockLabels() {
  const auto put = [](TLabel* label, const std::string& text) {
    if (label && label->Caption.get() != text) label->Caption = text;
  };
  put(TimeDateLabel, util::Format("%02d.%02d.%02d", LocalNow.day, LocalNow.month, LocalNow.year));
  put(TimeHrLabel, util::Format("%02d", LocalNow.hour));
  put(TimeMinLabel, util::Format("%02d", LocalNow.minute));
}

// The own ship on an official chart of the main view: the overview's
// look-ahead then leaves out the non-ENC bases (the own ship's charted
// area decides, once the position is known).
void TForm1::UpdateOwnShipOnEnc() {
  MapView* main = mainView();
  const bool onEnc = main && main->IsOfficialChartAt(&OwnShipPoint);
  if (!positionKnown || onEnc == ownShipOnEnc) return;
  ownShipOnEnc = onEnc;
  SetViewAntiGrounding(overview(), onEnc);
}

// A history point per target in use (slot 2000, the own ship's AIS data,
// is never visited).
void TForm1::StoreTargetHistory(int minute) {
  const int64_t unixNow = UnixNow;
  for (int slot = 0; slot < kTargetSlotCount; ++slot) {
    Arpa_typ& t = TargetTable[slot];
    if (t.number == -1) continue;
    POINT p{t.screenX, t.screenY};
    if (mainView()) GeoToScreen(mainView(), t.pos, &p);
    t.screenX = p.x;
    t.screenY = p.y;
    StoreTargetHistoryPoint(t, minute, Settings.ais_track_del, ScreenPoint{p.x, p.y}, unixNow);
  }
}

// The chart views' presentation times: the local time without daylight
// saving, and the ship's UTC from the sensors' date and time (or the local
// time moved by the ship's time zone when the sensors gave no valid date).
void TForm1::UpdatePresentationTimes() {
  const util::TimeZoneInfo zone = util::GetTimeZoneInfo();
  const double minutesPerDay = 24 * 60;
  const double local = util::Now() + (zone.daylightNow ? zone.DaylightBias : zone.StandardBias) / minutesPerDay;
  double utc = 0;
  const OwnShip_typ& o = OwnShipState;
  util::TDateTime date = 0, time = 0;
  if (o.sensorYear != 0 && util::TryEncodeDate(o.sensorYear, o.sensorMonth, o.sensorDay, date) &&
      util::TryEncodeTime(o.utcHour, o.utcMinute, o.utcSecond, 0, time))
    utc = util::ComposeDateTime(date, time);
  else
    utc = local + Settings.time_zone * 10 / minutesPerDay;
  if (utc == 0) utc = local;
  for (MapView* v : {mainView(), overview()})
    if (v) v->SetPresentationTimes(local, utc);
}

// The freshness of the values the navigation panel shows: each counts down
// once a second while above 0. A heading or speed through water that went
// stale is 0 and shows "---"; the bearing tools' true/relative captions
// follow the missing heading. A stale depth is 0.
void TForm1::CountDownValueFreshness() {
  OwnShip_typ& o = OwnShipState;
  // Until the own ship is placed the own-ship update writes no values: the
  // course, speed, heading and speed through water are shown from here.
  if (!positionKnown) {
    const int32_t* t = o.sensorTimeouts;
    if (t[kSensorCogSog1] > 0 || t[kSensorCogSog2] > 0) {
      ShowNavText(txCOG, txCOGX, util::Format("%05.1f \xB0", o.ownCog));
      ShowNavText(txSOG, txSOGX, util::Format("%.1f", o.ownSog));
    }
    if (o.headingValid > 1) ShowNavText(txHDT, txHDTX, util::Format("%05.1f \xB0", o.heading));
    if (o.stwValid > 1) ShowNavText(txSTW, txSTWX, util::Format("%.1f", o.speedThroughWater));
  }
  if (o.headingValid > 0 && --o.headingValid == 0) {
    o.heading = 0;
    ShowNavText(txHDT, txHDTX, "---    ");
    btnBearTRClick(nullptr);
    btnEblTrueXClick(nullptr);
  }
  if (o.stwValid > 0 && --o.stwValid == 0) {
    o.speedThroughWater = 0;
    ShowNavText(txSTW, txSTWX, "---");
  }
  if (o.depthValid > 0) --o.depthValid;
  if (o.depthValid == 0) o.depthBelowSurface = 0;
  if (o.rotValid > 0) --o.rotValid;
  if (o.rudderValid > 0) --o.rudderValid;
  // The radar cursor's range lasts as long as its sentences keep coming.
  RadarCursor_typ& cursor = RadarCursorState;
  if (cursor.fresh >= 0) --cursor.fresh;
  if (cursor.fresh == 0) cursor.rangeHundredthsNm = 0;
}

// What each radar sent of its own motion and targets counts only while it
// keeps coming: an own-ship report that stopped no longer serves as the own
// velocity of its targets.
void TForm1::CountDownRadarInputs() { CountDownRadarInputLives(); }

// The INS integrity information: its status report and its heartbeat each
// keep it for a while; when one runs out while the other has too, every
// integrity mark is 'N' (none) and alert 1038 is raised.
void TForm1::CountDownIntegrityInformation() {
  bool ranOut = false;
  for (int32_t* c : {&NsrStatus.validity, &NsrStatus.heartbeat})
    if (*c > 0 && --*c == 0) ranOut = true;
  if (!ranOut || NsrStatus.validity >= 1 || NsrStatus.heartbeat >= 1) return;
  std::fill(std::begin(NsrStatus.marks), std::end(NsrStatus.marks), 'N');
  constexpr int kIntegrityLostAlert = 1038;
  constexpr int kIntegrityLostInstance = 2038;  // the instance the INS input clears
  if (AlarmManagerInstance) AlarmManagerInstance->RaiseAlert(kIntegrityLostInstance, kIntegrityLostAlert, "");
}

// The clean-up of each sensor whose validity ran out on this tick (its
// counter is exactly 0 after the countdown; the countdown itself reports
// the sensor lost to the alert manager at 0 and again at -1).
void TForm1::SensorExpiryCleanUp() {
  const int32_t* t = OwnShipState.sensorTimeouts;
  for (int type = 0; type < kSensorTypeCount; ++type) {
    if (t[type] != 0) continue;
    switch (type) {
      case kSensorPosition1:
      case kSensorPosition2:
        // With an autopilot that keeps its own time the sensor date goes,
        // so the presentation time falls back to the computer's clock.
        if (TrackControlAvailable() && Settings.tc_ap_type > 1 && t[kSensorPosition1] < 1 &&
            t[kSensorPosition2] < 1) {
          OwnShipState.sensorDay = OwnShipState.sensorMonth = OwnShipState.sensorYear = 0;
        }
        break;
      case kSensorRadarCursor1:
      case kSensorRadarCursor2:
        // A radar that went silent leaves no cursor range behind.
        RadarCursorState.rangeHundredthsNm = 0;
        break;
      case kSensorDepth:
        txDpt->Caption = "---";
        break;
      case kSensorWind:
        if (txWndSpd) txWndSpd->Caption = "---";
        OwnShipState.windSpeed = -1;
        break;
      case kSensorAutopilot:
        Autopilot.trackButtonEnabled = false;
        Autopilot.headingButtonEnabled = false;
        Autopilot.state = '-';
        Autopilot.panelText = "Offline";
        Autopilot.modeColourState = 0;
        btnApTrack->Enabled = false;
        btnApHdg->Enabled = false;
        // Nothing is commanded to an autopilot that went silent: the
        // panel's set course goes and the panel closes.
        TAPForm::SetCourse() = -1;
        if (APForm && APForm->Visible) APForm->Hide();
        break;
      case kSensorAutopilotAlertLink:
        Autopilot.trackButtonEnabled = false;
        btnApTrack->Enabled = false;
        break;
      default:
        break;
    }
  }
  // A position sensor coming fresh feeds the own-ship update.
  const int32_t p1 = t[kSensorPosition1];
  if (p1 >= 0 && p1 <= 8) newSensorData = true;
}

// Once a minute: in track mode with a sensor track control needs lost for
// ten minutes in a row, the autopilot goes back to heading mode and the
// operator is told which sensor failed.
void TForm1::TrackControlSensorMinute() {
  if (!TrackControlAvailable() || Settings.tc_ap_type >= 2) return;
  const int32_t* t = OwnShipState.sensorTimeouts;
  const int32_t watched[kTrackControlWatchedSensors] = {
      t[kSensorPosition1], t[kSensorPosition2], t[kSensorHeading1],
      t[kSensorHeading2],  t[kSensorWaterSpeed], t[kSensorMonitorControl]};
  const bool watching = AutopilotInTrackMode() && !AutopilotModeChangeHeldOff();
  const std::optional<std::string> text = trackControlSensorWatch.Minute(watching, watched);
  if (!text) return;
  btnApHdgClick(nullptr);
  MoveCursorToMessageAnchor();
  ::MessageBox(0, *text, "Track Control not allowed", MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
}

void TForm1::HeadingDifferenceWatch() {
  if (!(TrackControlAvailable() || Settings.HDTalarm) || !StartupComplete) return;
  const int32_t h1 = OwnShipState.sensorTimeouts[kSensorHeading1];
  const int32_t h2 = OwnShipState.sensorTimeouts[kSensorHeading2];
  const double limit = TrackControlAvailable() ? double(Settings.tc_heading_diff) : kHeadingAlarmLimitDeg;
  const double d = HeadingDifferenceDeg(OwnShipState.heading, OwnShipState.secondaryHeading);
  ApplyWatchAction(headingDifferenceWatch.Tick(h1 > kPairFreshSeconds && h2 > kPairFreshSeconds, h1 == 0 || h2 == 0,
                                               d, limit),
                   kHeadingDifferenceAlert);
}

void TForm1::PositionDifferenceWatch() {
  if (!TrackControlAvailable() || !StartupComplete) return;
  const int32_t p1 = OwnShipState.sensorTimeouts[kSensorPosition1];
  const int32_t p2 = OwnShipState.sensorTimeouts[kSensorPosition2];
  float distanceNm = 0;
  double bearing = 0;
  RhumbBearingDistance(distanceNm, bearing, PositionSources[0].pos, PositionSources[1].pos);
  const double limit = Settings.tc_position_diff * kPositionDiffUnitNm;
  ApplyWatchAction(positionDifferenceWatch.Tick(p1 > kPairFreshSeconds && p2 > kPairFreshSeconds, p1 == 0 || p2 == 0,
                                                distanceNm, limit),
                   kPositionDifferenceAlert);

  // Low speed while the autopilot steers the track.
  const bool tooSlow = std::fabs(OwnShipState.ownSog) < Settings.tc_speed_min;
  const bool steering = AutopilotInTrackMode() && !AutopilotModeChangeHeldOff();
  if (Settings.tc_ap_type < 2)
    RaiseOrClear(steering && tooSlow, kLowSpeedAlert);
  else if ((Settings.tc_ap_type == 2 && Autopilot.np5500TrackStage > 1) || Settings.tc_ap_type > 2)
    RaiseOrClear(steering && tooSlow, kLowSpeedTrackStageAlert);
}

// The camera head of the panel driver: its state read every second; an
// error state is shown once per episode (the head repeats it every second
// until it recovers) and releases the camera control; with a field of view
// the aim point follows the camera's bearing, and a following camera is
// given the distance and bearing to its target and the target's texts.
void TForm1::CameraLinkTick() {
  const win::PanelDriverLibrary& d = PanelDriver;
  const bool configured = Settings.sensor[kEntryCamera].port > 0 || d.TNN3PutCmd;
  if (!d.TNN3GetStat || !configured) return;
  const int32_t s = d.TNN3GetStat(kCameraNumber);
  if (cameraState > 1 && s < 2) ckCamera->Checked = false;
  cameraState = s;
  const bool newEpisode = cameraErrorEpisode.Report(s);
  if (s > 16) {
    cameraState = d.TNN3GetError ? d.TNN3GetError(s) : s;
    if (newEpisode)
      ::MessageBox(0, util::Format("Errorcode: %d", cameraState), "Camera control error!",
                   MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
    // A camera in error has no field of view to follow.
    ckCamera->Checked = false;
    return;
  }
  if ((cameraState & 1) == 0 || !d.TNN3GetFOVPT) return;
  char text[128] = {};
  if (d.TNN3GetFOVPT(text, sizeof text) < 0) return;
  float pan = 0, tilt = 0, zoom = 0;
  if (std::sscanf(text, "%f%f%f", &pan, &tilt, &zoom) != 3) return;
  // The head reports its field of view, its bearing and its tilt: the
  // chart shows the first two.
  cameraFieldOfView = pan;
  cameraDirection = tilt;
  const GeoPoint own{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
  if (camera.targetIndex < 0) {
    const double pixels = std::min(ScreenWidth, ScreenHeight) * 0.25;
    const double distanceNm = pixelsPerMile > 0 ? pixels / double(pixelsPerMile) : 0.5;
    camera.geo = DirPosComputation_f(own, double(tilt) * 3.14159265358979323846 / 180, distanceNm);
    if (mainView()) GeoToScreen(mainView(), camera.geo, &camera.pixel);
  }
  if (cameraState != kCameraFollowingState) return;
  float distanceNm = 0;
  double bearing = 0;
  RhumbBearingDistance(distanceNm, bearing, camera.geo, own);
  if (d.TNN3PutTP) {
    const std::string aim = util::Format("%04X%04X%04XT", unsigned(int(distanceNm * 100)), unsigned(int(bearing * 100)),
                                         unsigned(int(OwnShipState.heading * 100)));
    d.TNN3PutTP(aim.c_str());
  }
  if (d.TNN3PutCurOBJ && !camera.caption.empty()) {
    const std::string name = camera.caption.substr(0, kCameraTextMax);
    const std::string second = camera.secondText.substr(0, kCameraTextMax);
    d.TNN3PutCurOBJ(name.c_str(), second.c_str());
  }
  if (cameraPanResetPending && d.TNN3SetResetPan) {
    d.TNN3SetResetPan(1);
    cameraPanResetPending = false;
  }
}

}  // namespace kovren
