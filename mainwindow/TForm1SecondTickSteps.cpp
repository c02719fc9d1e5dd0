// Steps of the 1 s tick that keep single panels and requests up to date:
// the waypoint warning panel, the chart drawing timer, the wind panel's
// texts, the track-control controls and the NAVTEX receiver's mask query.
#include <algorithm>
#include <cmath>

#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "sensors/PeriodicOutput.h"
#include "sensors/RouteLink.h"
#include "sensors/RouteSentences.h"
#include "sensors/TSetupPort.h"
#include "sensors/TrackControlSentences.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TickClock.h"
#include "shell/TargetInputState.h"
#include "platform/zeza/Geodesy.h"
#include "targets/RadarManager3.h"
#include "tools/EncUsage.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TDockingForm.h"
#include "tools/forms/TReplayDlg.h"
#include "mainwindow/OverlayPass.h"
#include "tools/forms/TNavtexDlg.h"

namespace kovren {

using namespace vcl;

namespace {

// The chart drawing timer shows from this many seconds of one redraw on.
constexpr int kChartTimerShownAfter = 5;
// Its colours: entry 10 of the scheme's panel colours.
constexpr int kChartTimerColours = 10;
// A wind change of this much (speed + angle + heading) is shown.
constexpr float kWindChangeShown = 0.1f;
constexpr double kKnotsPerMetrePerSecond = 1.9438;
// The autopilot type whose route advance goes out as a track-control
// sentence, and the type without track control.
constexpr int kRouteAdvanceAutopilot = 2;
constexpr int kNoTrackControlAutopilot = 3;
// The NAVTEX receiver is asked for its masks this often: hourly once the
// store holds masks, else every minute; the first query 10 s after load.
constexpr int kNavtexMaskQueryHeldS = 3600;
constexpr int kNavtexMaskQueryMissingS = 60;

// The right-button zoom steps by chart bands while the level's scale is not
// far below the chosen band's (a fifth of it), or that band is the most
// detailed one with a chart here; never at the largest scale.
constexpr double kBandZoomRatio = 0.2;
constexpr int32_t kLargestViewScale = 1500;

// The overview turns course-up and keeps the own ship low in its panel: a
// lead of 10/23 of the panel's height ahead of the ship; the ship is kept
// between these columns and the course within this angle of the overview's.
constexpr int kOverviewMinHeight = 10;
constexpr int kOverviewShipLeft = 70, kOverviewShipRight = 95;
constexpr double kOverviewCourseSlackDeg = 10;
constexpr float kOverviewUnderWayKn = 1;

}  // namespace

// The overview course-up: the overview follows the ship's course (the
// heading when slower than 1 kn) and is re-centred ahead of the ship when
// the ship drifted out of its place or the course turned.
void TForm1::OverviewCourseUpTick() {
  MapView* over = overview();
  if (!over || !MiniPanel || MiniPanel->Height <= kOverviewMinHeight || !positionKnown || !MiniPanel->Visible)
    return;
  if (UseToolBar2) {
    PaintMiniChart();
    return;
  }
  const OwnShip_typ& o = OwnShipState;
  const float course = o.ownSog > kOverviewUnderWayKn ? o.ownCog : o.heading;
  double d = std::fmod(std::fabs(over->rotation() - course), 360.0);
  if (d > 180) d = 360 - d;
  const int height = MiniPanel->Height;
  const int lead = height * 10 / 23;
  POINT ship{};
  if (!GeoToScreen(over, OwnShipPoint, &ship)) return;
  const bool recentre = (ship.y < height - lead && o.ownSog > kOverviewUnderWayKn) || ship.x < kOverviewShipLeft ||
                        ship.x > kOverviewShipRight || d > kOverviewCourseSlackDeg || height < ship.y;
  if (!recentre) return;
  const double a = (course - over->rotation()) * M_PI / 180.0;
  const POINT centre{static_cast<int>(std::sin(a) * lead) + ship.x, ship.y - static_cast<int>(std::cos(a) * lead)};
  over->BeginUpdate();
  over->CenterAtPoint(centre);
  over->SetRotation(course);
  over->EndUpdate(false);
}

// The docking computation and the anchor watch run every second, the
// window shown or not; the docking speed sensors' counters count down.
void TForm1::DockingWindowTick() {
  OwnShip_typ& o = OwnShipState;
  for (int8_t* c : {&o.groundSpeedLongValid, &o.groundSpeedTransValid, &o.groundSpeedSternTransValid})
    if (*c > 0) --*c;
  if (DockingForm) DockingForm->Update();
}

// While the autopilot panel shows with a set course, the heading steering
// command goes out every second: the panel's course, or the autopilot's
// own while the operator holds a control of the panel.
void TForm1::AutopilotPanelTick() {
  if (!APForm || !APForm->Visible || Settings.tc_ap_type == 3 || TAPForm::SetCourse() < 0) return;
  SendTrackControlSentence(2, 0, APForm->notHeld ? TAPForm::SetCourse() : Autopilot.setCourse);
}

// The replay: outside replay mode the minute's record group once the own
// ship has been placed, in replay mode the dialog's step or its running
// clock. A paused replay holds the targets' ages.
void TForm1::ReplaySecondTick() {
  replayPaused = ReplayDlg && !ReplayDlg->Playing;
  if (ReplayMode) {
    if (ReplayDlg) ReplayDlg->SecondTick();
    return;
  }
  // The chart state is gathered once a minute only.
  if (!positionKnown || VoyageRecorder.lastMinute == LocalNow.minute) return;
  ReplayChartState chart;
  if (MapBox && ChartDisplay.fromScreen)
    ChartDisplay.fromScreen(POINT{MapBox->Width / 2, MapBox->Height / 2}, &chart.centre);
  chart.scaleLevel = static_cast<uint16_t>(std::clamp(scaleLevel, 0, 20));
  const OwnShip_typ& o = OwnShipState;
  const bool offsetShown = OffsetPanel && OffsetPanel->Visible;
  const bool gps = o.sensorTimeouts[kSensorPosition1] > 0 || o.sensorTimeouts[kSensorPosition2] > 0;
  chart.flags = static_cast<uint16_t>((offsetShown ? kReplayOffsetPanelShown : 0) |
                                      (AutoBtn && AutoBtn->Down ? kReplayChartFollows : 0) |
                                      (btnS52 && btnS52->Down ? kReplayS52 : 0) |
                                      (mainView() && mainView()->IsOfficialChartAt(&chart.centre) ? kReplayEncAtCentre : 0) |
                                      (gps ? kReplayGpsFlag : 0) | (o.ownSourceIndex >= 0 ? kReplayPrimaryFlag : 0));
  chart.offsetLatDeg = latitudeOffset;
  chart.offsetLonDeg = longitudeOffset;
  VoyageRecorder.Append(LocalNow, chart);
}

// The radar overlay turns its picture with the shown heading.
void TForm1::RadarHeadingTick() {
  if (RadarBtn && RadarBtn->Down && RadarManager) RadarManager->ShipHeadingRad = deg2rad(OwnShipState.DisplayHeading);
}

void TForm1::BandZoomFlagTick() {
  const int band = std::clamp(scaleBandNumber, 0, 7);
  const uint32_t bandScale = bands.scale[static_cast<size_t>(band)];
  const double q =
      bandScale == 0 ? 1.0 : static_cast<double>(ScaleLevelTable[std::clamp(scaleLevel, 0, 20)]) / bandScale;
  bandZoom = (q > kBandZoomRatio || band == bands.lastAvailable) && viewScale > kLargestViewScale;
}

// The "Invalid turn !" panel while the active route has a turn warning.
void TForm1::WaypointWarningPanelTick() {
  if (!WpErrPanel || !ActiveRoute) return;
  const R_typ& r = *ActiveRoute;
  const bool warn = r.number != 0 && r.count > 1 && r.turnWarning;
  if (warn) {
    if (WpErrPanel->Visible) return;
    WpErrPanel->Show();
    WpErrPanel->BringToFront();
    WpErrPanel->Repaint();
    ArrangePanels();
  } else if (WpErrPanel->Visible) {
    WpErrPanel->Hide();
    ArrangePanels();
  }
}

// The seconds a redraw of the main view takes, shown from the sixth on.
void TForm1::ChartDrawTimerTick() {
  std::atomic<int32_t>& seconds = ChartEvents.chartDrawSeconds;
  if (seconds.load() >= 0) ++seconds;
  const int32_t s = seconds.load();
  const bool shown = s > kChartTimerShownAfter;
  if (shown) {
    const std::string text = util::Format("%d", s);
    if (pnChartTimer->Caption.get() != text) pnChartTimer->Caption = text;
    if (s == kChartTimerShownAfter + 1) {
      const PanelColourPair& c = CurrentColourScheme.panels[kChartTimerColours];
      pnChartTimer->Color = static_cast<TColor>(c.background);
      pnChartTimer->Font->Color = static_cast<TColor>(c.text);
    }
  }
  if (pnChartTimer->Visible != shown) pnChartTimer->Visible = shown;
}

// The wind panel's speed and direction, when they (or the heading) moved.
void TForm1::WindPanelTick() {
  const OwnShip_typ& o = OwnShipState;
  const float sum = o.windSpeed + o.windAngle + o.heading;
  if (!windRedrawDue && std::fabs(sum - lastWindSum_) < kWindChangeShown) return;
  windRedrawDue = false;
  lastWindSum_ = sum;
  const double speed = windInKnots ? o.windSpeed * kKnotsPerMetrePerSecond : o.windSpeed;
  if (txWndSpd) txWndSpd->Caption = util::Format(speed >= 20 ? "%.0f" : "%.1f", speed);
  if (txWndDir) txWndDir->Caption = util::Format("%03.0f\xB0", static_cast<double>(o.windAngle));
  if (WindPanelX && WindPanelX->Visible) DrawWindRose(btnTR && btnTR->Caption.get() == "R");
}

// The wheel-over distance is the operator's unless the autopilot follows
// the route itself.
void TForm1::TrackControlSecondTick() {
  if (RouteMon.trackStopMark > 0) --RouteMon.trackStopMark;
  if (Settings.tc_ap_type == kNoTrackControlAutopilot) return;
  const bool own = !(Settings.tc_ap_type == kRouteAdvanceAutopilot && Autopilot.state == 'T');
  if (udWheelover && udWheelover->Enabled != own) udWheelover->Enabled = own;
  if (edWheelover && edWheelover->Enabled != own) edWheelover->Enabled = own;
  // The NP5500 has taken the new leg in track mode (route monitoring asked
  // at the turn's end, its input confirmed): it is given the waypoint after
  // the next one, while the route has one.
  if (Settings.tc_ap_type == kRouteAdvanceAutopilot && Autopilot.np5500TrackStage > 1) {
    const int to = CurrentRouteMonitorValues().activeIndex;
    if (to < PrimaryRoute.count - 2) {
      SendTrackControlSentence(11, 'D', static_cast<float>(to + 2));
      Autopilot.np5500TrackStage = 0;
    }
  }
}

// A message the sentence input stored refreshes the NAVTEX window. The
// NAVTEX receiver on a serial port is asked for its masks: a minute after
// load and every minute until it answered, then hourly.
void TForm1::NavtexMaskQueryTick() {
  if (NavtexChanged && NavtexDlg) {
    NavtexChanged = false;
    NavtexDlg->UpdateNewMessageStatus();
  }
  const int port = Settings.sensor[kEntryNavtex].port;
  if (navtexMaskCountdown_ <= 0 || port < 1 || port > 12) return;
  if (--navtexMaskCountdown_ > 0) return;
  navtexMaskCountdown_ = NavtexMasks.empty() ? kNavtexMaskQueryMissingS : kNavtexMaskQueryHeldS;
  RequestNavtexQuery();
}

// The cell in use at own ship or the view centre (the legend rows of the
// main view's last frame) goes into this minute's slot of the ENC usage
// ring.
void TForm1::EncUsageMinute() { UpdateEncUsage(EncUsageFilePath(), LocalNow.hour, LocalNow.minute, legendRows); }

// A change of the look-ahead danger (or anything else that changed the
// display settings out of the main thread's order) asks for the chart
// display settings to be applied again on this tick.
void TForm1::ChartSettingsRequestTick() {
  if (!chartSettingsRequested) return;
  chartSettingsRequested = false;
  ApplyChartDisplaySettings();
}

// The overlay's display switches reach the chart a few ticks after the
// operator set them: the settings are applied anew in one update of the view.
void TForm1::ChartRefreshSecondTick() {
  if (chartRefreshCountdown <= 0 || --chartRefreshCountdown > 0) return;
  MapView* view = mainView();
  if (view) view->BeginUpdate();
  ApplyChartDisplaySettings();
  if (view) view->EndUpdate();
}

// The route received as RTE is built a few seconds after its last sentence
// (unless route 1 came into use meanwhile).
void TForm1::ReceivedRouteSecondTick() { ReceivedRouteTick(); }

// The mark of a critical point whose alert waits for its acknowledgement
// blinks once a second. The blink has its own phase: the point's
// cpAlerted stays set, so the 10 s check does not raise the alert again.
void TForm1::CriticalPointBlinkTick() {
  const int point = RouteMon.pendingCriticalPoint;
  if (point < 1 || point >= kRouteSlots) {
    RouteMon.criticalPointMarkHidden = false;
    return;
  }
  RouteMon.criticalPointMarkHidden = !RouteMon.criticalPointMarkHidden;
  constexpr int kCriticalPointBlinkRedraw = 24;
  RequestChartRedraw(kCriticalPointBlinkRedraw);
}

// The sensor input status window shows each sensor's data state as it
// stands this second.
void TForm1::SensorStatusWindowTick() {
  if (SetupPort && SetupPort->Visible) SetupPort->Update();
}

// The route sentences' countdown (armed with 60 s by the output round
// that sent them): at 0 they go out again.
void TForm1::RouteSentencesSecondTick() { CountDownRouteSentences(); }

}  // namespace kovren
