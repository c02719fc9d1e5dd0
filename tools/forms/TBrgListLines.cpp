// The bearing list's lines: making them, the estimated position from the
// selected ones with its DR log entry, re-anchoring, and drawing them over
// the chart.
#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/TickClock.h"
#include "tools/BearingListOps.h"
#include "tools/DrLog.h"
#include "tools/forms/MarCalcLink.h"
#include "tools/forms/TBrgList.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr double kBrgPi = 3.14159265358979323846;
constexpr int kBrgPickReach = 10;  // pixels, each direction
constexpr int kBrgRing = 4;        // the ring at a line of position's end
constexpr int kBrgSelectedWidth = 4, kBrgLineWidth = 2;
constexpr int kBrgEpSymbol = 54, kBrgEpColour = 4;
constexpr int kBrgDottedLine = 2;  // the halo line's pen style

bool BrgToScreen(const GeoPoint& g, POINT* p) { return MarCalcLink.geoToScreen && MarCalcLink.geoToScreen(g, p); }

GeoPoint BrgOwnShipGeo() { return GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)}; }

LocalClock_typ BrgClockOf(util::TDateTime t) {
  LocalClock_typ c;
  int year = 0, ms = 0;
  util::DecodeDate(t, year, c.month, c.day);
  util::DecodeTime(t, c.hour, c.minute, c.second, ms);
  c.year = year % 100;
  return c;
}

void BrgDirty(int l, int t, int r, int b) {
  if (BrgListLink.dirtyRect) BrgListLink.dirtyRect(l, t, r, b);
}

}  // namespace

// --- making a line ----------------------------------------------------------------

bool TBrgList::AddBearing(int kind, double timeOfDay, double bearingDeg, int sensorNumber) {
  TBearings line;
  line.Time = util::Now();
  switch (kind) {
    case 1:
      line.From = BrgOwnShipGeo();
      if (!BrgListLink.cursorPosition) return false;
      line.To = BrgListLink.cursorPosition();
      break;
    case 2:
      if (!BrgListLink.landmarkLine || !BrgListLink.landmarkLine(&line.From, &line.To)) return false;
      line.IsLop = true;
      break;
    case 3: {
      // The ship's position at the observation: back along the DR course
      // by the run since then.
      const double now = line.Time;
      const double age = std::max(0.0, (now - std::floor(now)) - timeOfDay);
      line.Time = now - age;
      const double run = age * 24 * OwnShipState.ownSog;
      const GeoPoint own = BrgOwnShipGeo();
      line.From = run > 0 ? DirPosComputation_f(own, deg2rad(OwnShipState.ownCog + 180), run, 0) : own;
      const double reach = MarCalcLink.halfScreenNm ? MarCalcLink.halfScreenNm() : 1.0;
      line.To = DirPosComputation_f(line.From, deg2rad(bearingDeg), reach, 0);
      line.Note = util::Format("OBD %02d", sensorNumber);
      break;
    }
    case 4: {
      GeoPoint origin;
      double ebl = 0, range = 0;
      if (!BrgListLink.radarFix || !BrgListLink.radarFix(&origin, &ebl, &range)) return false;
      line.From = BrgOwnShipGeo();
      line.To = DirPosComputation_f(origin, deg2rad(ebl), range, 0);
      line.Note = "Radar";
      break;
    }
    default:
      util::OutputDebugString(util::Format("<AddBearing> kind %d refused: not 1 to 4", kind));
      return false;
  }
  float distance = 0;
  double bearing = 0;
  RhumbBearingDistance(distance, bearing, line.To, line.From);
  line.Bearing = bearing;
  line.Distance = distance;
  line.Id = NextId++;
  line.Kind = kind;
  BearingTable.push_back(line);
  if (!Visible) Show();
  FormatBearing();
  SelectedIndex = static_cast<int32_t>(BearingTable.size()) - 1;
  SelectedRow = 1;
  Grid->Row = 1;
  return true;
}

// --- the estimated position -------------------------------------------------------

bool TBrgList::SaveEstimatedPosition() {
  if (BrgListLink.noteActivity) BrgListLink.noteActivity();
  std::vector<BearingPixels> pixels;
  std::vector<const TBearings*> used;
  util::TDateTime latest = 0;
  for (const TBearings& b : BearingTable) {
    if (!b.Selected) continue;
    POINT a{}, e{};
    if (!BrgToScreen(b.From, &a) || !BrgToScreen(b.To, &e)) return false;
    pixels.push_back({ScreenPoint{a.x, a.y}, ScreenPoint{e.x, e.y}});
    used.push_back(&b);
    latest = std::max(latest, b.Time);
  }
  if (pixels.empty() || pixels.size() > 3) return false;
  const std::optional<ScreenPoint> at = BearingEpPixel(pixels);
  if (!at) return false;
  GeoPoint ep;
  if (!MarCalcLink.screenToGeo || !MarCalcLink.screenToGeo(POINT{at->x, at->y}, &ep)) return false;
  if (MarCalcLink.requestChartRedraw) MarCalcLink.requestChartRedraw();
  if (BrgListLink.addFix) BrgListLink.addFix(ep, latest);
  LogEstimatedPosition(ep, latest);
  if (MarCalcLink.symbolTimeFilter) MarCalcLink.symbolTimeFilter();
  if (MarCalcLink.showUserSymbols) MarCalcLink.showUserSymbols();
  return true;
}

void TBrgList::LogEstimatedPosition(const GeoPoint& ep, util::TDateTime observed) const {
  BearingEpEntry entry;
  entry.position = ep;
  entry.cogDeg = OwnShipState.ownCog;
  entry.sogKn = OwnShipState.ownSog;
  entry.observed = BrgClockOf(observed);
  for (const TBearings& b : BearingTable)
    if (b.Selected)
      entry.bearings.push_back(BearingEpLine{b.To, static_cast<float>(b.Bearing), static_cast<float>(b.Distance)});
  // A refused write reaches the event-log library inside the writer; the
  // EP stays stored.
  WriteBearingEpEntry(entry, LocalNow);
  if (MarCalcLink.drLogWritten) MarCalcLink.drLogWritten();
}

// --- re-anchoring -----------------------------------------------------------------

void TBrgList::ReAnchorAt() {
  if (BrgListLink.noteActivity) BrgListLink.noteActivity();
  const POINT mouse = BrgListLink.mousePoint ? BrgListLink.mousePoint() : POINT{};
  if (ReAnchorIndex == -1) {
    for (size_t i = 0; i < BearingTable.size(); ++i) {
      POINT b{};
      if (!BrgToScreen(BearingTable[i].To, &b)) continue;
      if (std::abs(b.x - mouse.x) <= kBrgPickReach && std::abs(b.y - mouse.y) <= kBrgPickReach) {
        ReAnchorIndex = static_cast<int32_t>(i);
        break;
      }
    }
    return;
  }
  const int32_t picked = ReAnchorIndex;
  ReAnchorIndex = -1;
  if (picked < 0 || size_t(picked) >= BearingTable.size() || !BrgListLink.cursorPosition) return;
  ReAnchorBearing(BearingTable[size_t(picked)], BrgListLink.cursorPosition());
  FormatBearing();
}

// --- drawing ----------------------------------------------------------------------

void TBrgList::RangeTick(TCanvas* canvas, POINT at, double bearingDeg, double rotationDeg) const {
  const double factor = BrgListLink.sizeFactor ? BrgListLink.sizeFactor() : 1.0;
  const int length = static_cast<int>(15 * factor);
  double phi = deg2rad(bearingDeg);
  if (rotationDeg != 0) phi -= deg2rad(rotationDeg);
  const int x1 = static_cast<int>(length * std::cos(phi)), y1 = static_cast<int>(length * std::sin(phi));
  const int x2 = static_cast<int>(length * std::cos(phi + kBrgPi)), y2 = static_cast<int>(length * std::sin(phi + kBrgPi));
  canvas->MoveTo(at.x + x1, at.y + y1);
  canvas->LineTo(at.x + x2, at.y + y2);
}

void TBrgList::DrawBearings(TCanvas* canvas, double rotationDeg) {
  if (!canvas) return;
  const TColor colour = BrgListLink.bearingColour ? BrgListLink.bearingColour() : clRed;
  const TColor penBefore = canvas->Pen->Color;
  const int widthBefore = canvas->Pen->Width;
  for (const TBearings& line : BearingTable) {
    try {
      POINT a{}, b{};
      if (!BrgToScreen(line.From, &a) || !BrgToScreen(line.To, &b)) continue;
      canvas->Pen->Color = colour;
      canvas->Pen->Width = line.Selected ? kBrgSelectedWidth : kBrgLineWidth;
      canvas->Brush->Style = bsClear;
      if (line.IsLop)
        canvas->Ellipse(b.x - kBrgRing, b.y - kBrgRing, b.x + kBrgRing, b.y + kBrgRing);
      else if (BrgListLink.arrowHead)
        BrgListLink.arrowHead(canvas, deg2rad(line.Bearing), b);
      canvas->MoveTo(a.x, a.y);
      canvas->LineTo(b.x, b.y);
      const std::string time = util::FormatDateTime("hhnn", line.Time);
      if (line.Kind == 4) RangeTick(canvas, line.IsLop ? a : b, line.Bearing, rotationDeg);
      const std::string note = line.Kind == 4 ? std::string() : line.Note;
      if (BrgListLink.infoLabel) BrgListLink.infoLabel(canvas, time, note, line.Bearing, b, a);
      BrgDirty(std::min(a.x, b.x) - 20, std::min(a.y, b.y) - 20, std::max(a.x, b.x) + 20, std::max(a.y, b.y) + 20);
    } catch (const std::exception& e) {
      util::OutputDebugString(std::string("<DrawBearings> line skipped: ") + e.what());
    }
  }
  canvas->Pen->Color = penBefore;
  canvas->Pen->Width = widthBefore;
}

void TBrgList::DrawReAnchor(TCanvas* canvas, int dx, int dy, double rotationDeg) {
  if (!canvas || ReAnchorIndex < 0 || size_t(ReAnchorIndex) >= BearingTable.size() || !BrgListLink.cursorPosition)
    return;
  const TBearings& line = BearingTable[size_t(ReAnchorIndex)];
  const GeoPoint cursor = BrgListLink.cursorPosition();
  const double d = ReAnchorLength(line, cursor);
  const GeoPoint from = DirPosComputation_f(cursor, deg2rad(line.Bearing + 180), d, 0);
  POINT s{};
  if (!BrgToScreen(from, &s)) return;
  POINT m = BrgListLink.mousePoint ? BrgListLink.mousePoint() : POINT{};
  s.x += dx;
  s.y += dy;
  m.x += dx;
  m.y += dy;
  const TColor penBefore = canvas->Pen->Color;
  const int widthBefore = canvas->Pen->Width;
  const TPenStyle styleBefore = canvas->Pen->Style;
  canvas->Pen->Color = BrgListLink.bearingColour ? BrgListLink.bearingColour() : clRed;
  canvas->Pen->Width = line.Selected ? kBrgSelectedWidth : kBrgLineWidth;
  canvas->Brush->Style = bsClear;
  canvas->Ellipse(m.x - kBrgRing, m.y - kBrgRing, m.x + kBrgRing, m.y + kBrgRing);
  const std::string time = util::FormatDateTime("hhnn", line.Time);
  if (line.Kind == 4) RangeTick(canvas, s, line.Bearing, rotationDeg);
  if (BrgListLink.infoLabel)
    BrgListLink.infoLabel(canvas, time, line.Kind == 4 ? std::string() : line.Note, line.Bearing, s, m);
  if (BrgListLink.haloLine) {
    BrgListLink.haloLine(canvas, canvas->Pen->Color, kBrgDottedLine, m, s, canvas->Pen->Width);
  } else {
    canvas->Pen->Style = psDot;
    canvas->MoveTo(m.x, m.y);
    canvas->LineTo(s.x, s.y);
  }
  BrgDirty(s.x - 20, s.y - 20, s.x + 20, s.y + 20);
  BrgDirty(m.x - 20, m.y - 20, m.x + 20, m.y + 20);
  canvas->Pen->Style = styleBefore;
  canvas->Pen->Color = penBefore;
  canvas->Pen->Width = widthBefore;
}

}  // namespace kovren
