// The own ship's past track: recording into the settings block's rings and
// the newest segment of every pass (see PastTrack.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/PastTrack.h"
#include "routes/TrackRecording.h"
#include "routes/UserDatabase.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolPreviews.h"
#include "platform/vcl/TPanel.h"
#include "mainwindow/UserObjects.h"
#include "sensors/TSetupPort.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

PastTrackState PastTrack;

namespace {

// Course change limits (degrees, below) and the movement in pixels that
// records a point then.
struct ThresholdStep {
  double below;
  int pixels;
};
constexpr ThresholdStep kThresholds[] = {{4, 160}, {6, 80}, {9, 40}, {13.5, 20}, {20, 10}};
constexpr int kSharpTurnPixels = 5;
// The newest segment is drawn only for an own ship this near the origin.
constexpr int kSegmentLimitX = 3000, kSegmentLimitY = 2000;
// Ring entries projected farther out are left out of the polyline.
constexpr int kFarPixels = 10000;
// Under way: above this speed, knots.
constexpr float kUnderWayKn = 0.5f;

bool SecondaryTracking() { return Settings.ship_pos2_show && PastTrack.options.secondaryVisible; }

bool UnderWay() {
  const OwnShip_typ& o = OwnShipState;
  return o.ownSog > kUnderWayKn && o.ownLat != 0 && o.ownLon != 0;
}

// A segment from (x1, y1) to (x2, y2) on the composition bitmap (shifted
// by the drag) and on the chart picture (unshifted).
void DrawOnBoth(OverlayPassContext& ctx, TCanvas* chart, Colour colour, int width, POINT a, POINT b) {
  const TColor c = Token(colour);
  if (chart) DrawStyledLine(chart, c, 0, a.x, a.y, b.x, b.y, width);
  POINT sa{}, sb{};
  ApplyDragOffset(&sa, a.x, a.y);
  ApplyDragOffset(&sb, b.x, b.y);
  DrawStyledLine(ctx.canvas, c, 0, sa.x, sa.y, sb.x, sb.y, width);
}

// Step 5: writes ring entry PastTrackIndex.
void WriteRingEntry(TCanvas* chart, uint32_t now) {
  SettingsBlock_typ& b = SettingsBlock;
  const OwnShip_typ& o = OwnShipState;
  const int i = std::clamp<int32_t>(b.pastTrackIndex, 0, kPastTrackPoints - 1);
  PastTrackPoint_typ entry = b.pastTrack[i];
  entry.cog10 = static_cast<uint16_t>(static_cast<int>(o.ownCog * 10));
  entry.sog10 = static_cast<uint16_t>(static_cast<int>(o.ownSog * 10));
  EnvSample_typ env{};
  env.depth10 = static_cast<int16_t>(o.depthBelowSurface * 10);
  env.value1x100 = static_cast<int16_t>(o.waterTemperature * 100);
  env.value2x100 = static_cast<int16_t>(o.windSpeed * 100);
  env.value3x10 = static_cast<int16_t>(o.windAngle * 10);
  b.envSamples[i] = env;
  const bool mark = PastTrack.eventMark;
  b.pastTrackFlags[i] = mark ? 1 : 0;
  const int tickKind = mark ? 3 : (PastTrack.options.timeMarks ? 1 : 0);
  if (SecondaryTracking()) {
    if (PastTrack.trackButton && b.pastTrackIndex > 0 && PastTrack.options.secondaryTimeMarks && chart) {
      const int kind = mark ? 3 : (PastTrack.options.timeMarks ? 2 : 0);
      if (kind) DrawTimeTick(chart, static_cast<int>(o.ownSecondaryCog * 10), kind, now, SecondaryShipPixel.x,
                             SecondaryShipPixel.y);
    }
    PastTrack.lastRecorded = ShipPlacement.secondaryShipPoint;
    PastTrack.lastRecordedPixel = SecondaryShipPixel;
    entry.pos = ShipPlacement.secondaryShipPoint;
    if (o.sensorTimeouts[kSensorCogSog2] > 0) {
      entry.cog10 = static_cast<uint16_t>(static_cast<int>(o.ownSecondaryCog * 10));
      entry.sog10 = static_cast<uint16_t>(static_cast<int>(o.ownSecondarySog * 10));
      b.pastTrackFlags[i] = mark ? 1 : 0;
    }
  } else {
    if (PastTrack.trackButton && tickKind && chart)
      DrawTimeTick(chart, static_cast<int>(o.ownCog * 10), tickKind, now, OwnShipPixel.x, OwnShipPixel.y);
    PastTrack.lastRecorded = OwnPosition();
    PastTrack.lastRecordedPixel = OwnShipPixel;
    entry.pos = OwnPosition();
  }
  PastTrack.lastRecordedCourse = o.ownCog;
  entry.time = now;
  b.pastTrack[i] = entry;
  b.pastTrackIndex = i < kPastTrackPoints - 1 ? i + 1 : 0;
}

}  // namespace

int PastTrackThreshold(double change) {
  for (const ThresholdStep& s : kThresholds)
    if (change < s.below) return s.pixels;
  return kSharpTurnPixels;
}

bool RecordPastTrack(OverlayPassContext& ctx, TCanvas* chart, int minute, uint32_t now) {
  SettingsBlock_typ& b = SettingsBlock;
  const OwnShip_typ& o = OwnShipState;
  const bool minuteChanged = minute != b.pastTrackMinute;
  // The recorded track of the user database takes the minute's point under
  // way, and an event mark's point at once with its mark (not in replay,
  // where this pass does not run).
  TrackEventMark = PastTrack.eventMark;
  CheckTrackPoint(minute);
  // Step 1: the minute segment and tick on the chart picture.
  if ((minuteChanged || PastTrack.eventMark) && UnderWay()) {
    if (PastTrack.lastTrack.x == 0 && PastTrack.lastTrack.y == 0) RestartPastTrack();
    if (PastTrack.trackButton) {
      if (!SecondaryTracking()) DrawOnBoth(ctx, chart, Colour::PSTRK, 2, OwnShipPixel, PastTrack.lastTrackPixel);
      const int kind = PastTrack.eventMark ? 3 : (PastTrack.options.timeMarks ? 1 : 0);
      if (kind && chart) DrawTimeTick(chart, static_cast<int>(o.ownCog * 10), kind, now, OwnShipPixel.x, OwnShipPixel.y);
      const POINT& l = PastTrack.lastTrackPixel;
      AddShiftedDirtyRect(l.x - 1, l.y - 1, l.x + 45, l.y + 25);
    }
    // The newest segment starts here again.
    PastTrack.lastTrack = OwnPosition();
    PastTrack.lastTrackPixel = OwnShipPixel;
  }
  // Steps 2 to 4: does the ship record a new entry?
  bool recorded = false;
  if (ctx.ownShipKnown) {
    double change = std::fabs(PastTrack.lastRecordedCourse - o.ownCog);
    if (change > 180) change = 360 - change;
    const int threshold = PastTrackThreshold(change);
    const POINT ref = SecondaryTracking() ? SecondaryShipPixel : OwnShipPixel;
    const POINT& last = PastTrack.lastRecordedPixel;
    const bool moved = std::abs(ref.x - last.x) >= threshold || std::abs(ref.y - last.y) >= threshold;
    if (moved || (minuteChanged && PastTrack.options.timeMarks) || (minuteChanged && UnderWay()) ||
        PastTrack.eventMark) {
      WriteRingEntry(chart, now);
      recorded = true;
    }
  }
  // Step 6.
  PastTrack.eventMark = false;
  b.pastTrackMinute = static_cast<int16_t>(minute);
  return recorded;
}

void DrawNewestTrackSegment(OverlayPassContext& ctx, TCanvas* chart) {
  if (!PastTrack.trackButton || ReplayMode) return;
  if (std::abs(OwnShipPixel.x) >= kSegmentLimitX || std::abs(OwnShipPixel.y) >= kSegmentLimitY) return;
  // No segment from nowhere: the first one after a start begins here.
  if (PastTrack.lastTrack.x == 0 && PastTrack.lastTrack.y == 0) RestartPastTrack();
  if (SecondaryTracking() && PastTrack.lastTrack2.x == 0 && PastTrack.lastTrack2.y == 0) RestartPastTrack();
  const POINT& l = PastTrack.lastTrackPixel;
  if (ctx.full) AddShiftedDirtyRect(l.x - 2, l.y - 2, l.x + 3, l.y + 3);
  DrawOnBoth(ctx, chart, Colour::PSTRK, 2, OwnShipPixel, l);
  if (SecondaryTracking()) {
    DrawOnBoth(ctx, chart, Colour::SYTRK, 1, SecondaryShipPixel, PastTrack.lastTrack2Pixel);
    PastTrack.lastTrack2 = ShipPlacement.secondaryShipPoint;
    PastTrack.lastTrack2Pixel = SecondaryShipPixel;
    const POINT& l2 = PastTrack.lastTrack2Pixel;
    if (ctx.full) AddShiftedDirtyRect(l2.x - 2, l2.y - 2, l2.x + 3, l2.y + 3);
  }
  PastTrack.lastTrack = OwnPosition();
  PastTrack.lastTrackPixel = OwnShipPixel;
}

void ProjectPastTrackPoints() {
  auto project = [](const GeoPoint& g, POINT* p) {
    if (g.x != 0 || g.y != 0) ToScreen(g, p);
  };
  project(PastTrack.lastTrack, &PastTrack.lastTrackPixel);
  project(PastTrack.lastTrack2, &PastTrack.lastTrack2Pixel);
  project(PastTrack.lastRecorded, &PastTrack.lastRecordedPixel);
}

void RestartPastTrack() {
  PastTrack.lastTrack = OwnPosition();
  PastTrack.lastTrackPixel = OwnShipPixel;
  PastTrack.lastTrack2 = ShipPlacement.secondaryShipPoint;
  PastTrack.lastTrack2Pixel = SecondaryShipPixel;
}

std::vector<PastTrackPixel> PastTrackPolyline(uint32_t after) {
  std::vector<PastTrackPixel> out;
  out.reserve(kPastTrackPoints + 1);
  SettingsBlock_typ& b = SettingsBlock;
  const int start = std::clamp<int32_t>(b.pastTrackIndex, 0, kPastTrackPoints - 1);
  bool lastKept = true;
  for (int k = 0; k < kPastTrackPoints; ++k) {
    const int i = (start + k) % kPastTrackPoints;
    const PastTrackPoint_typ entry = b.pastTrack[i];
    if (entry.pos.x == 0) {
      b.pastTrackFlags[i] = 0;
      continue;
    }
    POINT p{};
    if (!ToScreen(entry.pos, &p) || std::abs(p.x) > kFarPixels || std::abs(p.y) > kFarPixels) continue;
    // An entry too old holds its place only until the next one comes.
    if (!lastKept && !out.empty()) out.pop_back();
    out.push_back(PastTrackPixel{p, i});
    lastKept = entry.time > after;
  }
  if (!lastKept && !out.empty()) out.pop_back();
  return out;
}

void DrawPastTrackOnChart(TCanvas* chart, uint32_t now, uint32_t windowStart) {
  if (!chart || !PastTrack.trackButton) return;
  constexpr uint32_t kWeek = 604800;
  const bool secondary = SecondaryTracking();
  uint32_t after = secondary ? now - (PastTrack.options.secondaryLong ? 43200u : 3600u) : now - kWeek;
  if (!secondary && after < windowStart) after = windowStart;
  std::vector<PastTrackPixel> pts = PastTrackPolyline(after);
  const OwnShip_typ& o = OwnShipState;
  const bool sensorLive = o.sensorTimeouts[kSensorPosition1] > 0 || o.sensorTimeouts[kSensorPosition2] > 0;
  std::vector<TPoint> line;
  line.reserve(pts.size() + 1);
  for (const PastTrackPixel& p : pts) line.emplace_back(p.p.x, p.p.y);
  if (secondary)
    line.emplace_back(SecondaryShipPixel.x, SecondaryShipPixel.y);
  else if (sensorLive)
    line.emplace_back(OwnShipPixel.x, OwnShipPixel.y);
  chart->Pen->Style = psSolid;
  chart->Pen->Color = Token(secondary ? Colour::SYTRK : Colour::PSTRK);
  chart->Pen->Width = secondary ? 1 : 2;
  if (line.size() >= 2) chart->Polyline(line);
  chart->Pen->Width = 1;
  const bool marks = secondary ? PastTrack.options.secondaryTimeMarks : PastTrack.options.timeMarks;
  if (!marks || pts.size() < 3) return;
  const SettingsBlock_typ& b = SettingsBlock;
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    const PastTrackPoint_typ e = b.pastTrack[pts[k].ring];
    const int style = secondary ? 2 : (b.pastTrackFlags[pts[k].ring] ? 3 : 1);
    DrawTimeTick(chart, e.cog10, style, e.time, pts[k].p.x, pts[k].p.y);
  }
}

namespace {
TCanvas* ChartCanvas(const OverlayPassContext& ctx) { return ctx.chart ? static_cast<TCanvas*>(ctx.chart->Canvas) : nullptr; }
}  // namespace

std::vector<OverlayLayer> PastTrackOverlayLayers() {
  std::vector<OverlayLayer> layers;
  layers.push_back({1, "past-track recording", false,
                    [](const OverlayPassContext& ctx) { return ctx.recording; },
                    [](OverlayPassContext& ctx) {
                      const time_t now = static_cast<time_t>(util::WallClockMs() / 1000);
                      struct tm local {};
                      localtime_r(&now, &local);
                      RecordPastTrack(ctx, ChartCanvas(ctx), local.tm_min, static_cast<uint32_t>(now));
                    }});
  layers.push_back({27, "newest past-track segment", true, nullptr,
                    [](OverlayPassContext& ctx) { DrawNewestTrackSegment(ctx, ChartCanvas(ctx)); }});
  return layers;
}

void TForm1::InstallOverlayHooks() {
  UserObjectState.symbolSheet = SymbolImages;
  ToolPreview.nameBaseVisible = &nameBaseMarkVisible;
  ToolPreview.nameBasePixel = &nameBaseMarkScreen;
  if (!WpErrPanel) {
    WpErrPanel = new TPanel(this);
    WpErrPanel->Parent = MapPanel;
    WpErrPanel->Caption = "Invalid turn !";
    WpErrPanel->SetBounds(8, 8, 140, 26);
    WpErrPanel->Visible = false;
    ColourConditionPanels();
    PlaceAlertBox();
  }
  RouteEditLink.errorPanelShown = [this] { return static_cast<bool>(WpErrPanel->Visible); };
  RouteEditLink.errorPanel = [this](bool show) {
    WpErrPanel->Visible = show;
    if (show) {
      WpErrPanel->BringToFront();
      WpErrPanel->Repaint();
    }
    ArrangePanels();
  };
  if (!SetupPort) return;
  TSetupPortModel::Hooks& hooks = SetupPort->model.hooks;
  hooks.pastTrackEnabled = [this] { return TrackBtn && TrackBtn->Down; };
  // The secondary track starts again at the secondary position.
  hooks.clearSecondPositionTrack = [] {
    PastTrack.lastTrack2 = ShipPlacement.secondaryShipPoint;
    PastTrack.lastTrack2Pixel = SecondaryShipPixel;
  };
  InstallSetupPortKeyHooks();
}

}  // namespace kovren
