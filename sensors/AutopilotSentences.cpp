#include "sensors/AutopilotSentences.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "alerts/AlarmManager.h"
#include "sensors/FieldCursor.h"
#include "sensors/RouteLink.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceRefusals.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

AutopilotUiHooks AutopilotUi;

namespace {

constexpr int kAutopilotTimeoutS = 20;
constexpr double kMaxRateOfTurnOrder = 720;  // degrees per minute, either way
// The wheel-over line is the distance times kWheelOverPerMetre, kept in an
// int16_t: 600 km gives 32400.
constexpr double kWheelOverPerMetre = 0.054;
constexpr int32_t kMaxWheelOverDistanceM = 600000;
// Alerts of track control: 560 track control stopped, 562 its reminder.
constexpr int kAlertTrackStopped = 560;
constexpr int kAlertTrackStoppedReminder = 562;

bool WindowVisible() { return AutopilotUi.windowVisible && AutopilotUi.windowVisible(); }

void ShowWindow(bool show) {
  if (AutopilotUi.showWindow) AutopilotUi.showWindow(show);
}

void PressHeadingButton() {
  if (AutopilotUi.headingButtonClick) AutopilotUi.headingButtonClick();
}

void SetPanel(const char* text) { Autopilot.panelText = text; }

// A mode letter an autopilot reports, the panel text it shows, and the
// buttons the mode takes away.
struct ModePanel {
  char mode;
  const char* panel;
  bool endsTrackButton = false;
  bool endsHeadingButton = false;
};

// The modes of $PRTNT.
constexpr ModePanel kPrtntModes[] = {
    {'A', "Auto"}, {'D', "NoDrift"}, {'F', "FU"},          {'N', "Nav"},
    {'P', "NFU"},  {'W', "Wind"},    {'T', "Track", true}, {'S', "Standby", true, true},
};

// The modes of the $PANZSTA status record.
constexpr ModePanel kPanzstaModes[] = {
    {'C', "Heading ctrl"}, {'D', "Course ctrl"},   {'E', "External"},          {'O', "Override"},
    {'R', "ROT control"},  {'T', "Track control"}, {'H', "Manual", true, true},
};

// Shows the panel text of `mode` and takes away its buttons; a mode the
// table lacks changes neither.
template <size_t N>
void ShowMode(char mode, const ModePanel (&modes)[N]) {
  for (const ModePanel& m : modes) {
    if (m.mode != mode) continue;
    SetPanel(m.panel);
    if (m.endsTrackButton) Autopilot.trackButtonEnabled = false;
    if (m.endsHeadingButton) Autopilot.headingButtonEnabled = false;
    return;
  }
}

// Track colours in state 'T', else the normal ones.
void ColourPanel() { Autopilot.modeColourState = Autopilot.state == 'T' ? 1 : 0; }

void RenewSupervision() { SetSensorTimeout(kSensorAutopilot, kAutopilotTimeoutS); }

bool Lost(AlarmManager& m, int type) { return !m.GetSensorState(type); }

// Leaving track mode while the sensors track control needs are lost raises
// "track control stopped".
void RaiseTrackStoppedWhenSensorsLost() {
  AlarmManager* m = AlarmManagerInstance;
  if (!m) return;
  const bool positions = Lost(*m, kSensorPosition1) && Lost(*m, kSensorPosition2);
  const bool headings = Lost(*m, kSensorHeading1) && Lost(*m, kSensorHeading2);
  if (positions || headings || Lost(*m, kSensorWaterSpeed))
    m->RaiseAlert(1000 + kAlertTrackStopped, kAlertTrackStopped, "");
}

void ClearTrackStoppedReminder() {
  if (AlarmManagerInstance)
    AlarmManagerInstance->ClearAlert(1000 + kAlertTrackStoppedReminder, kAlertTrackStoppedReminder);
}

void SetTrackStopMark(int32_t mark) {
  if (RouteLink.setTrackStopMark) RouteLink.setTrackStopMark(mark);
}

double Normalise360(double v) {
  v = std::fmod(v, 360.0);
  if (v < 0) v += 360.0;
  return v;
}

bool g_updatingSlider = false;

// The record code in the last two characters of an eight-character address
// ("$PANZSTA" -> "TA").
std::string_view RecordCode(FieldCursor& f) {
  const std::string_view a = f.Text(0);
  return a.size() >= 6 ? a.substr(6) : std::string_view();
}

}  // namespace

void ShowAutopilotHeading(float heading) {
  if (WindowVisible() && AutopilotUi.showHeading) AutopilotUi.showHeading(heading);
}

// $PESSD: four value-unit pairs, the five mode characters m1..m5 and three
// hexadecimal numbers that have no effect here.
uint32_t HandlePessd(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  char m[5];
  for (int i = 0; i < 5; ++i) {
    if (!f.Present(9 + i)) return 0;
    m[i] = f.Char(9 + i, ' ');
  }
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  RenewSupervision();
  AutopilotState_typ& ap = Autopilot;
  if (m[0] == 'H') {
    SetPanel("HAND");
    ap.state = 'H';
  } else if (m[1] == 'L') {
    ap.state = 'C';
    if (ap.trackEngageCountdown > 0) {
      SetPanel("'GO TO TRACK'");
    } else if (m[2] == 'G') {
      SetPanel("HEADING");
    } else if (m[2] == 'R') {
      SetPanel("RADIUS");
    } else if (m[2] == 'A') {
      SetPanel("RATE");
    } else {
      ap.panelText.assign(m, 5);
      ap.state = 'V';
    }
  } else if (m[1] == 'R') {
    if (ap.trackEngageCountdown > 0) ap.trackEngageCountdown = 10;
    if (m[4] == 'C') {
      SetPanel("Mode change");
      ap.state = 'C';
    } else {
      const RouteMonitorValues r = CurrentRouteMonitorValues();
      SetPanel(r.inTurn ? "TRACK TURN" : "TRACK HEADING");
      ap.state = 'T';
    }
  }
  ap.modeColourState = m[1] == 'R' && m[4] == 'T' ? 1 : 0;
  const std::string modes(m, 5);
  const RouteMonitorValues r = CurrentRouteMonitorValues();
  ap.trackButtonEnabled = (modes == "ALGIC" || modes == "ALRIC") && r.trackControl &&
                          r.trackStopMark < 1 && ap.trackEngageCountdown == 0;
  ap.headingButtonEnabled = m[0] == 'A' && m[1] == 'R' && m[4] == 'T' && ap.headingEngageCountdown == 0;
  return 0;
}

// $PRTNT: "S..." and the mode text.
uint32_t HandlePrtnt(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  if (f.Text(1).empty() || f.Text(1)[0] != 'S') return 0;
  if (f.Text(2).empty()) return 0;
  RenewSupervision();
  AutopilotState_typ& ap = Autopilot;
  const char mode = f.Text(2)[0];
  if (mode != ap.state && StartupComplete) {
    if (ap.state == 'T') {
      ap.trackEngageCountdown = 0;
      SetTrackStopMark(1);
      ClearTrackStoppedReminder();
      if (ap.firstAlertDelay < 0) RaiseTrackStoppedWhenSensorsLost();
    }
    ap.state = mode;
    ShowMode(mode, kPrtntModes);
    ColourPanel();
  }
  ap.headingButtonEnabled = ap.state == 'T';
  return 0;
}

// $PANZR "SA": rudder angle and status, second rudder angle and status,
// two rudder order values.
uint32_t HandlePanzr(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  if (RecordCode(f) != "SA") return 0;
  const double rudder = f.Number(1);
  const char status = f.Char(2, ' ');
  const double rudder2 = f.Number(3);
  const char status2 = f.Char(4, ' ');
  const double order1 = f.Number(5);
  const double order2 = f.Number(6);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (status == 'A' && f.Present(1)) OwnShipState.rudderAngle = static_cast<float>(rudder);
  if (status2 == 'A' && f.Present(3)) OwnShipState.rudderAngle2 = static_cast<float>(rudder2);
  Autopilot.rudderOrder1 = static_cast<float>(order1);
  Autopilot.rudderOrder2 = static_cast<float>(order2);
  return 0;
}

// $IICTS: the course to steer the autopilot took.
uint32_t HandleIicts(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  if (!f.Present(1)) return 0;
  const double course = f.Number(1);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  AutopilotState_typ& ap = Autopilot;
  ap.setCourse = static_cast<float>(course);
  if (!WindowVisible()) {
    ap.setCourseHidden = ap.setCourse;
  } else if (!(AutopilotUi.setCourseKnobHeld && AutopilotUi.setCourseKnobHeld())) {
    if (AutopilotUi.showSetCourse) AutopilotUi.showSetCourse(ap.setCourse);
  }
  return 0;
}

// $PADRT: the rate of turn order, degrees per minute. The slider shows it
// in whole degrees per minute; a rate beyond kMaxRateOfTurnOrder (twelve
// degrees a second, more than any ship turns) is refused.
uint32_t HandlePadrt(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  if (!f.Present(1)) return 0;
  const double rate = f.NumberWithin(1, -kMaxRateOfTurnOrder, kMaxRateOfTurnOrder);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  AutopilotState_typ& ap = Autopilot;
  ap.setRateOfTurn = static_cast<float>(rate);
  if (!WindowVisible()) {
    ap.setRateOfTurnHidden = ap.setRateOfTurn;
  } else if (!g_updatingSlider && !(AutopilotUi.rateSliderMoving && AutopilotUi.rateSliderMoving())) {
    // Setting the slider fires its own change handling, which must not come
    // back here.
    g_updatingSlider = true;
    if (AutopilotUi.showRateOfTurn) AutopilotUi.showRateOfTurn(static_cast<int>(std::trunc(ap.setRateOfTurn)));
    g_updatingSlider = false;
  }
  return 0;
}

uint32_t HandlePanzs(const SentenceContext& ctx) {
  FieldCursor f(ctx.raw);
  const std::string_view record = RecordCode(f);
  AutopilotState_typ& ap = Autopilot;
  const int type = Settings.tc_ap_type;

  if (record == "RR") {
    const double third = f.Number(3);
    const double fourth = f.Number(4);
    if (!f.ok() || !f.ExpectPresent({3})) return NoteRefusal(ctx.number, f);
    if (ap.state == 'T')
      ap.setCourse = static_cast<float>(third);
    else
      ap.setCourse = static_cast<float>(Normalise360(third + fourth));
    return 0;
  }
  if (record != "TA") return 0;

  const char status = f.Char(1, ' ');
  const char mode = f.Char(2, ' ');
  const char c = f.Char(6, ' ');
  const std::string_view identifier = f.Text(8);
  // The NP5500's distance to the wheel-over point, metres; the wheel-over
  // line drawn from it must fit Settings.wol_dist.
  const int32_t n = type == 2 ? f.IntegerWithin(9, INT32_MIN, kMaxWheelOverDistanceM) : f.Integer(9, 0);
  if (!f.ok()) return NoteRefusal(ctx.number, f);

  if (OwnShipState.sensorTimeouts[kSensorAutopilot] == -1 && mode == 'T') PressHeadingButton();
  if (status != 'V' && status != 'A') return 0;
  if (type == 2 && std::strchr("HCDTOE", mode) == nullptr) return 0;
  RenewSupervision();

  const char before = ap.state;
  if (status == 'A') {
    if (type == 2 && identifier != Settings.tc_station_id) {
      // An NP5500 that does not return this station's identification is no
      // IEC 62065 edition 2 autopilot: track control is refused.
      if (ap.state != 'X') {
        ap.trackButtonEnabled = false;
        if (ap.state == 'T') PressHeadingButton();
        ap.state = 'X';
        SetPanel("AP not IECed2");
        ap.modeColourState = 2;
      }
    } else if (mode != ap.state && StartupComplete) {
      ap.state = mode;
      ShowMode(mode, kPanzstaModes);
      ColourPanel();
      if (WindowVisible() && ap.state != 'E') ShowWindow(false);
      ap.headingButtonEnabled = std::strchr("CDHE", ap.state) == nullptr;
      if (ap.state == 'T' || ap.state == 'D') ap.trackButtonEnabled = false;
    }
  } else if (ap.state != 'V') {
    ap.state = 'V';
    SetPanel("Not ready");
    ap.modeColourState = 0;
    ap.trackButtonEnabled = false;
    ap.headingButtonEnabled = false;
    ShowWindow(false);
  }

  if (type == 2) {
    const RouteMonitorValues r = CurrentRouteMonitorValues();
    if (before == 'T' && ap.state != 'T' && r.trackStopMark < 1) {
      ClearTrackStoppedReminder();
      if ((ap.state == 'V' || ap.state == 'X') && AlarmManagerInstance)
        AlarmManagerInstance->RaiseAlert(1000 + kAlertTrackStopped, kAlertTrackStopped, "");
      if (ap.state != 'H' && ap.state != 'O' && ap.firstAlertDelay < 0) ap.secondAlertDelay = 3;
    }
    int wheelOver;
    if (ap.state == 'T') {
      if (n < 1 || r.turnDistanceM >= n || r.inTurn)
        wheelOver = -1;
      else
        wheelOver = static_cast<int>((n - r.turnDistanceM) * kWheelOverPerMetre + 0.5);
    } else {
      wheelOver = AutopilotUi.wheelOverControl ? AutopilotUi.wheelOverControl() : Settings.wol_dist;
    }
    if (wheelOver != Settings.wol_dist) {
      Settings.wol_dist = static_cast<int16_t>(wheelOver);
      if (AutopilotUi.requestRedraw) AutopilotUi.requestRedraw();
    }
    if (ap.state == 'T' && c == 'A' && ap.np5500TrackStage == 1) ap.np5500TrackStage = 2;
  }
  if (ap.state == 'E' && !WindowVisible()) ShowWindow(true);
  return 0;
}

}  // namespace kovren
