/*
 * Turns one set of route data, monitoring results and settings into the panel's strings, and
 * paints the deviation arrow and the cross-track bar. MakeWaypointPanelTexts clamps the waypoint
 * indices into a Frame, then DistanceAndTimeToEta fills the distance and hours that TimeAndEta
 * reads, so that order must stay. Indices count from 0 and are shown from 1; slot k holds the turn
 * at waypoint k and the straight that follows it. Outside a turn zone the result also depends on
 * OwnShipPosition(), which is not part of the input.
 */
#include "routes/WaypointPanel.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/util/Text.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

namespace {

// Distances: no decimals above 100, one above 10, else two.
std::string DistanceText(double nm) {
  // The limits are tested on the unrounded value and are exclusive: exactly 10 gives "10.00",
  // exactly 100 gives "100.0".
  if (nm > 100) return util::Format("%0.f", nm);
  if (nm > 10) return util::Format("%0.1f", nm);
  return util::Format("%0.2f", nm);
}

constexpr const char* kNoTime = ".............. ";
constexpr char kDegree[] = "\xB0";

// False when the time cannot be expressed as calendar fields; `out` must not be used then.
bool LocalFields(int64_t t, tm& out) {
  const time_t tt = static_cast<time_t>(t);
  return localtime_r(&tt, &out) != nullptr;
}

// Holds references only, so it must not outlive the route and monitor it was made from. Speeds are
// stored in tenths of a knot (125 is 12.5 kn), and the clamp lets callers ask for k - 1 without
// leaving the array.
struct Frame {
  const R_typ& r;
  const RouteMonitor& m;
  int p, e;
  double Speed(int k) const { return r.wp[std::clamp(k, 0, kRouteSlots - 1)].speed * 0.1; }
};

// Step 3: along the route to the ETA waypoint, and the time at the leg
// speeds (or SOG where a leg has none).
void DistanceAndTimeToEta(const Frame& f, const WaypointPanelInput& in, WaypointPanelTexts& out) {
  double distance = 0, hours = 0;
  // A stretch with neither a leg speed nor SOG adds no time, though its distance still counts.
  auto addTime = [&](double nm, double speed) {
    if (speed > 0) hours += nm / speed;
    else if (in.sog > 0) hours += nm / in.sog;
  };
  // Sums from the turn start of waypoint p to the turn start of waypoint e. With e at or before p
  // nothing is added here, and only the way to p remains.
  for (int k = f.p; k < f.e; ++k) {
    const double leg = f.r.wp[k].arcLength + f.r.wp[k].straight;
    distance += leg;
    addTime(leg, f.Speed(k));
  }
  const int before = std::max(f.p - 1, 0);
  // Inside a turn the ship is still on the arc before the straight to p, so the rest of that arc
  // and the whole straight are ahead; otherwise the rhumb line from own ship to the turn start is
  // used.
  if (f.m.inTurnZone) {
    distance += f.r.wp[before].straight + f.m.values.remainingTurnArc;
    addTime(f.r.wp[before].straight, f.Speed(before));
    addTime(f.m.values.remainingTurnArc, f.Speed(before));
  } else {
    float d = 0;
    double b = 0;
    RhumbBearingDistance(d, b, f.r.wp[f.p].turnStart, OwnShipPosition());
    distance += d;
    addTime(d, f.Speed(before));
  }
  out.distanceToEtaNm = distance;
  out.hoursToEta = hours;
  out.distanceToEta = DistanceText(distance);
}

// Step 7.4: hours to the ETA waypoint for the ETA text.
double HoursForEta(const Frame& f, const WaypointPanelInput& in, const WaypointPanelTexts& out) {
  double hours = 0;
  if (in.etaAtCurrentSpeed) {
    // Relies on DistanceAndTimeToEta having filled hoursToEta. Delays are minutes: 90 adds 1.5
    // hours.
    hours = out.hoursToEta;
    for (int k = f.p; k < f.e; ++k)
      if (f.r.wp[k].delay > 0) hours += f.r.wp[k].delay / 60.0;
    return hours;
  }
  for (int k = f.p; k <= f.e; ++k) {
    double v = f.Speed(k - 1);
    if (v == 0) v = f.r.stdSpeed * 0.1;
    // The floor of 0.1 kn keeps the divisions below finite when neither the leg nor the route has
    // a speed.
    v = std::max(v, 0.1);
    // The first round covers the way still left to p; later rounds add the completed leg from k -
    // 1 to k. If e lies before p the loop never runs, and the 0 hours make the caller show no ETA.
    if (k == f.p) {
      hours = (f.m.values.distanceToWheelOver + in.wol) / v;
    } else {
      hours += (f.r.wp[k - 1].arcLength + f.r.wp[k - 1].straight) / v;
      if (k != f.e && f.r.wp[k].delay > 0) hours += f.r.wp[k].delay / 60.0;
    }
  }
  return hours;
}

// Step 7: time to go and the ETA (or the required ETA and its speed).
void TimeAndEta(const Frame& f, const WaypointPanelInput& in, WaypointPanelTexts& out) {
  out.timeToEta = "---";
  if (in.sog <= 0 && in.etaAtCurrentSpeed) {
    out.timeToGo = out.eta = out.timeToEta = kNoTime;
    return;
  }
  out.timeToGo = FormatDuration(f.m.values.distanceToWheelOver, static_cast<float>(in.sog), false);
  // The reference row is one higher than the waypoint index: row 5 belongs to index 4.
  if (in.etaReferenceRow >= 0 && in.etaReferenceRow - 1 == f.e && in.etaAtCurrentSpeed) {
    out.etaIsRequired = true;
    tm at{};
    const int64_t left = in.etaReferenceTime - in.now;
    // A required time that is not ahead has no speed to make it.
    if (left <= 0 || !LocalFields(in.etaReferenceTime, at)) {
      out.eta = "---";
      return;
    }
    // The speed needed is the distance over the time left: 20 NM with 7200 s left gives 10.0 Kt.
    out.eta = util::Format("%02d:%02d   %.1f Kt", at.tm_hour, at.tm_min, out.distanceToEtaNm / (left / 3600.0));
    out.timeToEta = FormatDuration(static_cast<float>(left / 3600.0), 1.0f, false);
    return;
  }
  out.eta = "---";
  const double hours = HoursForEta(f, in, out);
  // Written as a negation so that NaN is turned away too; the upper limit keeps the conversion to
  // whole seconds in range.
  if (!(hours > 0) || hours > 1e6) return;
  int64_t t = in.now + static_cast<int64_t>(hours * 3600);
  // The zone is held in units of ten minutes, so 6 shifts the time by 3600 s. LocalFields
  // afterwards applies the system's own zone as well.
  if (in.etaTimeBase == 1) t += in.timeZoneTenMinutes * 600;
  if (in.etaTimeBase == 2) t += in.timeZoneTenMinutes * 600 - static_cast<int64_t>(in.etaHours) * 3600;
  tm at{};
  if (!LocalFields(t, at)) return;
  out.eta = util::Format("%02d.  %02d:%02d", at.tm_mday, at.tm_hour, at.tm_min);
  // The whole seconds the ETA was made with, so that now + time to go is
  // the ETA shown to the minute.
  out.timeToEta = FormatDuration(static_cast<float>(static_cast<int64_t>(hours * 3600) / 3600.0), 1.0f, false);
}

}  // namespace

WaypointPanelTexts MakeWaypointPanelTexts(const WaypointPanelInput& in) {
  WaypointPanelTexts out;
  const R_typ& r = *in.route;
  const RouteMonitor& m = *in.monitor;
  const int last = std::clamp(r.count, 1, kMaxRouteWaypoints) - 1;
  // At least 1, because the course of the leg towards p is read from slot p - 1.
  const int p = std::clamp(m.toWaypoint, 1, std::max(last, 1));
  const int e = std::clamp(m.etaWaypoint, 0, last);
  const Frame f{r, m, p, e};

  out.etaWaypointCaption = e == last ? in.lastWaypointText : util::Format("wp %d", e + 1);
  DistanceAndTimeToEta(f, in, out);
  const bool legCourse = in.trackControl || in.trackCourseAsCts || m.inTurnZone;
  out.courseBox = util::Format(legCourse ? "To WOL %d " : "To WOP %d ", p + 1);
  out.course = util::Format("%05.1f%s", legCourse ? r.wp[p - 1].course : m.values.bearingToTurnStart, kDegree);
  const double next = m.values.nextLegCourse;
  out.nextCourse = next == -1 ? "---" : util::Format("%05.1f %s", next, kDegree);
  out.nextCourseShort = next == -1 ? "---" : util::Format("%03.0f%s", next, kDegree);
  // Tenths rounded to a whole number: 127 becomes 12.7 + 0.5, cut to 13.
  out.rateOfTurn = util::Format("%d", static_cast<int>(r.wp[p].rateOfTurn10 * 0.1 + 0.5));
  out.distanceToWheelOver = DistanceText(m.values.distanceToWheelOver);
  TimeAndEta(f, in, out);

  const double xte = std::fabs(m.values.crossTrack);
  // Shown without sign, in metres below half a mile: 0.1 NM gives "185", while 0.75 NM gives
  // "0.750".
  if (xte < 0.5) {
    out.crossTrack = util::Format("%.f", xte * 1852);
    out.crossTrackUnit = "m";
  } else {
    out.crossTrack = util::Format(xte < 1 ? "%.3f" : xte < 10 ? "%.2f" : "%.1f", xte);
    out.crossTrackUnit = "NM";
  }
  const double dev = m.values.courseDifference;
  out.deviation = util::Format(std::fabs(dev) < 10 ? "%.1f %s" : "%.f %s", dev, kDegree);
  return out;
}

std::string WaypointNoteText(const WP_typ& wp) {
  std::string text = wp.notes;
  if (!text.empty() && wp.chartScale > 0) {
    const std::string scale = util::Format("Scale 1:%d", wp.chartScale);
    // Each pass shortens the text and the pattern is never empty, so the loop ends. A note without
    // a chart scale is returned as it is, untrimmed.
    for (size_t at; (at = text.find(scale)) != std::string::npos;) text.erase(at, scale.size());
    text = util::Trim(text);
  }
  return text;
}

std::array<TPoint, 6> DeviationArrowPoints(double courseDifference) {
  struct Polar {
    double r, a;
  };
  // Radius and angle of each corner around (22, 22). Screen y grows downwards, so -90 degrees
  // points up and a positive turn is clockwise. The largest radius, about 20.6, keeps every corner
  // inside the box at any turn.
  static constexpr Polar kOutline[5] = {
      {20, -1.5707964}, {13, -0.9827937}, {20.615528, 1.1902900}, {20.615528, 1.9513026}, {13, -2.1587989}};
  const double turn = courseDifference * 3.14159265358979323846 / 180.0;
  std::array<TPoint, 6> points;
  for (int i = 0; i < 5; ++i) {
    const double a = kOutline[i].a + turn;
    points[i] = TPoint(static_cast<int>(22 + kOutline[i].r * std::cos(a)), static_cast<int>(22 + kOutline[i].r * std::sin(a)));
  }
  points[5] = points[0];
  return points;
}

void DrawDeviationArrow(TCanvas& canvas, double courseDifference) {
  canvas.Brush->Color = clBtnFace;
  canvas.FillRect(TRect(0, 0, 45, 45));
  canvas.Brush->Color = clWindowText;
  canvas.Pen->Color = clWindowText;
  const std::array<TPoint, 6> points = DeviationArrowPoints(courseDifference);
  canvas.Polygon(points);
}

int CrossTrackBarLength(int width, double crossTrackNm, double laneHundredths) {
  const int half = width / 2;
  // Without a lane width there is nothing to scale by, so the bar takes the full half and the
  // division is avoided.
  if (laneHundredths == 0) return half;
  // For width 100, 0.05 NM and a lane of 10 hundredths: 50 * 0.05 * 100 / 10 = 25 pixels. The
  // clamp comes before the cast because a double too large for int has no defined conversion.
  const double x = std::trunc(half * crossTrackNm * 100 / laneHundredths);
  // Clamped on both sides, so a bar never leaves its box.
  return static_cast<int>(std::clamp(x, static_cast<double>(-half), static_cast<double>(half)));
}

void DrawCrossTrackBar(TCanvas& canvas, int width, int height, double crossTrackNm, double laneHundredths,
                       TColor barColour) {
  const int half = width / 2;
  const int x = CrossTrackBarLength(width, crossTrackNm, laneHundredths);
  canvas.Pen->Width = 1;
  canvas.Brush->Color = clBtnFace;
  canvas.FillRect(TRect(0, 0, width, height));
  canvas.Pen->Color = barColour;
  canvas.Brush->Color = barColour;
  // With half 50, a length of 25 fills 25 to 50 and -25 fills 50 to 75; min and max keep the left
  // edge first for both signs.
  canvas.FillRect(TRect(std::min(half, half - x), 0, std::max(half, half - x), height));
  // Drawn last so that the bar does not cover the centre line.
  canvas.Pen->Color = clWindowText;
  canvas.MoveTo(half, 0);
  canvas.LineTo(half, height);
}

}  // namespace kovren
