// The readouts that follow the chart pointer: its position, bearing and
// distance from own ship, the bearing tool's EBL and VRM, the leg of a
// route being drawn, and the ETA or CPA at the pointer.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "shell/Geometry.h"
#include "shell/GlobalTables.h"
#include "tools/LopTable.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

namespace {

// Pixels the longitude labels move right for a west longitude (its text
// is one character shorter in front).
constexpr int kWestLabelShift = 7;
// Below this speed (knots) neither the ETA nor the CPA is shown.
constexpr double kMinimumEtaSpeedKn = 1.0;
// The height of a separator of the data stack: its shadow line alone (a
// highlight line below it would be the brightest line of the side panel
// at dusk and at night).
constexpr int kDataBevelHeight = 1;
// The degree sign of the program's texts (Windows-1252).
constexpr const char* kDegree = "\xB0";
// The EBL and VRM texts while the bearing tool serves an event mark.
constexpr vcl::TColor kEventMarkColour = vcl::clRed;

std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string BearingText(double bearingDeg) { return Format("%05.1f", bearingDeg) + kDegree; }

GeoPoint CursorPanelOwnShip() { return GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)}; }

struct DistanceText {
  std::string text;
  const char* unit;
};
DistanceText Distance(bool metric, double distanceNm) {
  bool isKm = false;
  const bool metricText = FormatDistance(metric, isKm, distanceNm);
  return {SharedTextBuffer, metricText ? (isKm ? "km" : "m") : "NM"};
}

void SetCaption(TLabel* label, const std::string& text) {
  if (label) label->Caption = text;
}

// The unit buttons of a kind show the unit of the text; the first one
// decides whether they all change.
void SetUnits(std::initializer_list<TSpeedButton*> buttons, const char* unit) {
  TSpeedButton* first = *buttons.begin();
  if (!first || first->Caption.get() == unit) return;
  for (TSpeedButton* b : buttons)
    if (b) b->Caption = unit;
}

TPanel* Panel(TForm* form, TWinControl* parent, int l, int t, int w, int h, bool visible) {
  auto* p = new TPanel(form);
  p->Parent = parent;
  p->SetBounds(l, t, w, h);
  p->Caption = "";
  p->BevelOuter = bvLowered;
  p->Visible = visible;
  return p;
}

TLabel* Label(TForm* form, TWinControl* parent, int l, int t, const char* text = "---") {
  auto* label = new TLabel(form);
  label->Parent = parent;
  label->Left = l;
  label->Top = t;
  label->Caption = text;
  return label;
}

TSpeedButton* UnitButton(TForm* form, TWinControl* parent, int l, int t, const char* caption = "NM") {
  auto* b = new TSpeedButton(form);
  b->Parent = parent;
  b->SetBounds(l, t, 28, 20);
  b->Caption = caption;
  return b;
}

TEdit* Edit(TForm* form, TWinControl* parent, int l, int t, int w) {
  auto* e = new TEdit(form);
  e->Parent = parent;
  e->SetBounds(l, t, w, 22);
  return e;
}

// The second point of the bearing tool from the number typed into the
// cross-bearing panel (the end of the EBL): along the bearing from the
// anchor to the pointer at the typed distance while a distance line of
// position is taken, else along the typed bearing's reciprocal at the
// anchor-to-pointer distance. False when nothing usable is typed.
bool CrossBearingEnd(GeoPoint* end) {
  BearingTools_typ& t = BearingTools;
  const double typed = TakeCrossPanelNumber(&t.crossText);
  if (!(typed > 0)) return false;
  double distance = 0, azimuth = 0;
  InvPosComputation(t.anchorGeo, t.cursorGeo, &distance, &azimuth);
  if (t.calculatorShown && LopTable.takeMode >= 10) {
    *end = DirPosComputation_f(t.anchorGeo, azimuth, typed);
  } else {
    double reciprocal = static_cast<int>(typed) + 180;
    if (reciprocal > 360) reciprocal -= 360;
    *end = DirPosComputation_f(t.anchorGeo, reciprocal * kPi / 180, distance);
  }
  t.endGeo = *end;
  return true;
}

}  // namespace

void TForm1::CreateCursorPanels() {
  CursorReadouts& r = readouts;
  const int w = MainPanel->Width - 8;
  // The cursor panel's four variants at one place; the first is shown.
  TPanel** variants[4] = {&r.CursPanel, &r.CursPanelB, &r.CursPanelX, &r.CursPanelY};
  TLabel** bearings[4] = {&r.txCursBrg, &r.txCursBrgB, &r.txCursBrgX, &r.txCursBrgY};
  TLabel** distances[4] = {&r.txCursDst, &r.txCursDstB, &r.txCursDstX, &r.txCursDstY};
  TSpeedButton** units[4] = {&r.btnBrgNm, &r.btnBrgNmB, &r.btnBrgNmX, &r.btnBrgNmY};
  for (int i = 0; i < 4; ++i) {
    TPanel* p = *variants[i] = Panel(this, MainPanel, 4, 790, w, 48, i == 0);
    *bearings[i] = Label(this, p, 6, 26);
    *distances[i] = Label(this, p, 100, 26);
    *units[i] = UnitButton(this, p, w - 34, 24);
  }
  r.txCursLat = Label(this, r.CursPanel, 6, 4);
  r.txCursLon = Label(this, r.CursPanel, 120, 4);
  r.txCursLatB = Label(this, r.CursPanelB, 6, 4);
  r.txCursLonB = Label(this, r.CursPanelB, 120, 4);
  // The bearing tool's readouts, shown while the Bearing button is down.
  r.BrgPanel = Panel(this, MainPanel, 4, 840, w, 48, false);
  r.txEbl = Label(this, r.BrgPanel, 6, 4);
  r.txVrm = Label(this, r.BrgPanel, 6, 26);
  r.btnEblNm = UnitButton(this, r.BrgPanel, w - 34, 24);
  r.BrgPanelX = Panel(this, MainPanel, 4, 840, w, 48, false);
  r.txEblX = Label(this, r.BrgPanelX, 6, 4);
  r.txVrmX = Label(this, r.BrgPanelX, 6, 26);
  r.btnEblNmX = UnitButton(this, r.BrgPanelX, w - 34, 24);
  r.BrgPanelY = Panel(this, MainPanel, 4, 840, w, 52, false);
  r.edEBL = Edit(this, r.BrgPanelY, 6, 2, 90);
  r.edVRM = Edit(this, r.BrgPanelY, 6, 26, 90);
  r.btnEblNmY = UnitButton(this, r.BrgPanelY, w - 34, 26);
  // The leg of a route being drawn.
  r.RoutePanel = Panel(this, MainPanel, 4, 894, w, 26, false);
  r.txRouteCrs = Label(this, r.RoutePanel, 6, 4);
  r.txRouteDst = Label(this, r.RoutePanel, 100, 4);
  r.btnRouteNm = UnitButton(this, r.RoutePanel, w - 34, 2);
  // The separators of the data stack (UpdateDataPanels places them).
  for (TBevel** b : {&BearingBevel, &CursorBevel, &EblBevel, &RouteBevel, &DepthBevel, &WindBevel, &DriftBevel}) {
    *b = new TBevel(this);
    (*b)->Parent = MainPanel;
    (*b)->Shape = bsTopLine;
    (*b)->SetBounds(4, 0, w, kDataBevelHeight);
  }
  // ETA or CPA at the pointer, on the chart against the data panel
  // (ArrangePanels places them below the dead-reckoning panel).
  r.EtaPanel = Panel(this, this, 0, 0, w, 26, false);
  r.txEtaEta = Label(this, r.EtaPanel, 6, 4, "");
  r.CpaPanel = Panel(this, this, 0, 0, w, 26, false);
  r.txCpaCpa = Label(this, r.CpaPanel, 6, 4, "");
  r.txCpaTcpa = Label(this, r.CpaPanel, 120, 4, "");
  // The slave panel's copies.
  r.txCursLat2 = Label(this, SlavePanel, 6, 4);
  r.txCursLon2 = Label(this, SlavePanel, 6, 24);
  r.txCursEBL2 = Label(this, SlavePanel, 6, 48);
  r.txCursVRM2 = Label(this, SlavePanel, 6, 70);
  r.btnBearNm2 = UnitButton(this, SlavePanel, SlavePanel->Width - 34, 68);
}

void TForm1::ShowCursorPosition(int32_t longitude, int32_t latitude) {
  CursorReadouts& r = readouts;
  const int32_t lon = static_cast<int32_t>(std::lround(nrm2deg(longitude) * 600000));
  const int32_t lat = static_cast<int32_t>(std::lround(nrm2deg(latitude) * 600000));
  // A west longitude's text is one character shorter in front: the labels
  // move right so the columns stay in line.
  int shift = 0;
  if (lon < 0 && !r.longitudeShifted) {
    shift = kWestLabelShift;
    r.longitudeShifted = true;
  } else if (lon > 0 && r.longitudeShifted) {
    shift = -kWestLabelShift;
    r.longitudeShifted = false;
  }
  if (shift != 0)
    for (TLabel* l : {r.txCursLon, r.txCursLonB})
      if (l) l->Left = l->Left + shift;
  const std::string lonText = FormatLatLon(lon, true);
  const std::string latText = FormatLatLon(lat, false);
  if (MainPanel->Visible) {
    SetCaption(r.txCursLon, lonText);
    SetCaption(r.txCursLonB, lonText);
    SetCaption(r.txCursLat, latText);
    SetCaption(r.txCursLatB, latText);
  } else {
    SetCaption(r.txCursLon2, lonText);
    SetCaption(r.txCursLat2, latText);
  }
}

void TForm1::UpdateCursorBearing(bool routeLeg) {
  BearingTools_typ& t = BearingTools;
  const GeoPoint own = CursorPanelOwnShip();
  ShowBearingDistance(own, t.cursorGeo, 1);
  if (BearingBtn && BearingBtn->Down) {
    const GeoPoint origin = t.fromPoint ? t.anchorGeo : own;
    GeoPoint end = t.cursorGeo;
    if (t.endFixed)
      end = t.fromPoint ? own : t.endGeo;
    else if (t.crossPanelShown && !CrossBearingEnd(&end))
      end = t.cursorGeo;
    ShowBearingDistance(origin, end, 2);
  }
  if (routeLeg && Shown(readouts.RoutePanel)) ShowBearingDistance(t.anchorGeo, t.cursorGeo, 3);
}

namespace {

// "ETA: hh:mm" of the arrival at the pointer, or the time to go from the
// anchor point; "---" when the clock time cannot be made.
std::string EtaText(double distanceNm, double sogKn, bool fromAnchor) {
  const double hours = distanceNm / sogKn;
  if (fromAnchor) {
    char buffer[48];
    if (hours < 1)
      std::snprintf(buffer, sizeof buffer, "%d min.", static_cast<int>(std::lround(hours * 60)));
    else
      std::snprintf(buffer, sizeof buffer, "%.1f  h.", hours);
    return buffer;
  }
  const int64_t now = DateTimeToUnixTime(ShipTimeNow(), true);
  const double arrival = static_cast<double>(now) + std::round(hours * 3600);
  if (!std::isfinite(arrival) || arrival < 0 || arrival > 253402300799.0) return "---";
  const std::time_t when = static_cast<std::time_t>(arrival);
  std::tm tm{};
  if (!gmtime_r(&when, &tm)) return "---";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "ETA: %02d:%02d", tm.tm_hour, tm.tm_min);
  return buffer;
}

}  // namespace

std::string CpaReadout(float cpaNm) {
  if (cpaNm == 0) return "-.-- NM";
  if (cpaNm >= 1000) return ">1000 NM";
  return Format("%.2f NM", cpaNm);
}

std::string TcpaReadout(float tcpaMin) {
  if (tcpaMin == 0) return "-.- min";
  const double rounded = std::round(std::fabs(tcpaMin));
  if (rounded >= 30000) return tcpaMin >= 30000 ? ">500 h." : "<-500 h.";
  if (rounded < 120) return Format("%.1f min", tcpaMin);
  return Format("%.1f h.", tcpaMin / 60.0);
}

void TForm1::ShowBearingDistance(const GeoPoint& from, const GeoPoint& to, int kind) {
  CursorReadouts& r = readouts;
  float distance = 0;
  double bearing = 0;
  RhumbBearingDistance(distance, bearing, to, from);
  const bool main = MainPanel->Visible;
  const TColor eblColour = r.eventMarkMode ? kEventMarkColour : clWindowText;
  switch (kind) {
    case 1: {
      if (r.cursorRelative) {
        bearing -= OwnShipState.heading;
        if (bearing < 0) bearing += 360;
      }
      const std::string text = BearingText(bearing);
      if (main)
        for (TLabel* l : {r.txCursBrg, r.txCursBrgB, r.txCursBrgX, r.txCursBrgY}) SetCaption(l, text);
      else
        SetCaption(r.txCursEBL2, text);
      const DistanceText d = Distance(r.cursorMetric, distance);
      SetUnits({r.btnBrgNm, r.btnBrgNmB, r.btnBrgNmX, r.btnBrgNmY, r.btnBearNm2}, d.unit);
      if (main)
        for (TLabel* l : {r.txCursDst, r.txCursDstB, r.txCursDstX, r.txCursDstY}) SetCaption(l, d.text);
      else
        SetCaption(r.txCursVRM2, d.text);
      break;
    }
    case 2: {
      if (r.eblRelative) {
        bearing -= OwnShipState.heading;
        if (bearing < 0) bearing += 360;
      }
      for (TLabel* l : {r.txEbl, r.txEblX}) {
        SetCaption(l, BearingText(bearing));
        if (l) l->Font->Color = eblColour;
      }
      if (Shown(r.BrgPanelY) && r.editHold < 1 && r.edEBL && typing_ != r.edEBL) r.edEBL->Text = BearingText(r.eblSetting);
      const DistanceText d = Distance(r.eblMetric, distance);
      SetUnits({r.btnEblNm, r.btnEblNmX}, d.unit);
      if (main)
        for (TLabel* l : {r.txVrm, r.txVrmX}) {
          SetCaption(l, d.text);
          if (l) l->Font->Color = eblColour;
        }
      if (Shown(r.BrgPanelY) && r.editHold < 1 && typing_ != r.edVRM) {
        const DistanceText set = Distance(r.eblMetric, r.vrmSetting);
        SetUnits({r.btnEblNmY}, set.unit);
        if (r.edVRM) r.edVRM->Text = set.text;
      }
      const int lop = LopTable.takeMode;
      if (BearingTools.calculatorShown && lop >= 7 && lop <= 12 && ChartClickLink.lopValue) {
        // Lines of position 1 to 3 are bearings to the object (the
        // reciprocal of the bearing from it), 4 to 6 distances.
        double reciprocal = bearing + 180;
        if (reciprocal >= 360) reciprocal -= 360;
        const std::string text =
            lop >= 10 ? Format(" %.1f NM", distance) : Format(" %05.1f ", reciprocal) + kDegree;
        ChartClickLink.lopValue(lop - 6, text);
      }
      break;
    }
    case 3: {
      SetCaption(r.txRouteCrs, BearingText(bearing));
      const DistanceText d = Distance(r.routeMetric, distance);
      SetUnits({r.btnRouteNm}, d.unit);
      if (main) SetCaption(r.txRouteDst, d.text);
      break;
    }
    default:
      return;
  }
  if (kind != 1) return;
  const bool fromAnchor = BearingTools.fromPoint;
  if (Shown(r.CpaPanel) && fromAnchor) {
    r.CpaPanel->Visible = false;
    r.EtaPanel->Visible = true;
    r.EtaPanel->BringToFront();
  }
  const double sog = OwnShipState.ownSog;
  if (Shown(r.EtaPanel) && sog > kMinimumEtaSpeedKn) {
    SetCaption(r.txEtaEta, EtaText(distance, sog, fromAnchor));
    return;
  }
  if (Shown(r.CpaPanel) && sog > kMinimumEtaSpeedKn) {
    float tcpa = 0, cpa = 0;
    ComputeCpaTcpa(CursorPanelOwnShip(), OwnShipState.ownCog, OwnShipState.ownSog, to, 0, 0, tcpa, cpa);
    SetCaption(r.txCpaCpa, CpaReadout(cpa));
    SetCaption(r.txCpaTcpa, TcpaReadout(tcpa));
  }
}

}  // namespace kovren
