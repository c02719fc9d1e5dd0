// The info overlay pass on the chart picture (see InfoOverlay.h).
#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "mainwindow/BearingListLayers.h"
#include "mainwindow/DrawingBasics.h"
#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/NoticeManager.h"
#include "chartview/TMapConfig.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/MarkedPosition.h"
#include "mainwindow/InfoOverlay.h"
#include "mainwindow/RouteGeneratorOverlay.h"
#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/OwnShipLayers.h"
#include "mainwindow/PastTrack.h"
#include "mainwindow/RouteDrawing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "mainwindow/WeatherDownloadFrames.h"
#include "mainwindow/TargetDisplayFilter.h"
#include "platform/util/DateTime.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/SimulatorState.h"
#include "shell/StartupState.h"
#include "targets/table/TargetTable.h"
#include "mainwindow/ChartTools.h"
#include "tools/forms/TDockingForm.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TPositionDlg.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

SelectionWindow ObjectWindow, TrackWindow;
UserDatabaseHooks UserDatabaseLink;

namespace {

constexpr uint32_t kDay = 86400;
// The north arrow's polar points (radius, degrees) around (50, 50).
constexpr struct {
  int r, a;
} kArrow[6] = {{7, 0}, {32, 90}, {7, 180}, {7, 0}, {32, 270}, {42, 270}};
constexpr int kArrowCentre = 50;

uint32_t ToTime(double dateTime) { return static_cast<uint32_t>(util::DateTimeToUnix(dateTime)); }

}  // namespace

SelectionWindow TrackSelectionWindow(bool fixed, uint32_t from, uint32_t to, uint32_t after, double days,
                                     uint32_t now) {
  SelectionWindow w;
  if (fixed) {
    w.from = from;
    w.to = to;
    w.after = w.start = after;
    return w;
  }
  if (days >= 1000 && days < 2000) return w;  // all tracks
  if (days > 0 && days < 1) {
    w.after = now;
    w.start = now - static_cast<uint32_t>(std::floor(days * kDay));
    return w;
  }
  // "Today" starts at the local midnight: counted back by 0 days from now
  // it would begin at this very second and show no track at all.
  if (days == 0) {
    const time_t t = static_cast<time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    const time_t midnight = std::mktime(&local);
    w.after = w.start = midnight >= 0 && midnight <= t ? static_cast<uint32_t>(midnight) : now;
    return w;
  }
  w.after = w.start = now - static_cast<uint32_t>(days * kDay);
  return w;
}

POINT DrawNorthArrow(TCanvas* canvas, float rotation) {
  TPoint p[6];
  for (int k = 0; k < 6; ++k) {
    const double a = (kArrow[k].a - rotation) * kPi / 180;
    p[k] = TPoint(static_cast<int>(std::cos(a) * kArrow[k].r + 0.5) + kArrowCentre,
                  static_cast<int>(std::sin(a) * kArrow[k].r + 0.5) + kArrowCentre);
  }
  canvas->Pen->Color = static_cast<TColor>(clWindowText);
  canvas->Pen->Width = 1;
  canvas->Brush->Color = Token(Colour::UINFB);
  canvas->Brush->Style = bsSolid;
  canvas->Polygon(std::span<const TPoint>(p, 5));
  TPoint north[5] = {p[0], p[4], p[2], p[3], p[4]};
  canvas->Brush->Color = Token(Colour::DNGHL);
  canvas->Polygon(north);
  canvas->Brush->Style = bsClear;
  canvas->TextOut(p[5].x - 5, p[5].y - 9, "N");
  return POINT{p[4].x, p[4].y};
}

int DrawTargetTrails(TCanvas* canvas, const TrailSwitches& s) {
  canvas->Pen->Width = 1;
  canvas->Brush->Style = bsSolid;
  int dots = 0;
  for (int i = 0; i < kTargetSlotCount; ++i) {
    Arpa_typ& t = TargetTable[i];
    if (t.number == -1 || t.kind == kTargetKindSimulated || t.kind == kTargetKindAisOther ||
        t.kind == kTargetKindPosition || ReplayMode || !IsTargetShown(i, true, 0))
      continue;
    const int count = std::clamp<int>(t.histCount, 0, kHistoryPoints);
    for (int k = 0; k < count; ++k) {
      POINT p{t.histScreen[k].x, t.histScreen[k].y};
      if (ChartDisplay.toScreen) ChartDisplay.toScreen(t.history[k], &p);
      t.histScreen[k] = ScreenPoint{p.x, p.y};
    }
    const bool radarOn = (s.arpa1 && t.number < 3000) || (s.arpa2 && t.number >= 3000);
    const bool on = (t.kind < kTargetKindAis && t.showTrack && radarOn) || (t.kind == kTargetKindAis && s.ais && t.showTrack);
    if (!on || s.dots < 1) continue;
    const TColor colour = s.s52 ? Token(Colour::ARPAT) : static_cast<TColor>(OverlayColour(Colour::ARPAT));
    canvas->Pen->Color = colour;
    canvas->Brush->Color = colour;
    int drawn = 0;
    for (int k = count - 1; k >= 1 && drawn < s.dots; --k, ++drawn) {
      const ScreenPoint& p = t.histScreen[k];
      canvas->Ellipse(p.x - 3, p.y - 3, p.x + 2, p.y + 2);
    }
    dots += drawn;
    if (s.trackLine && !s.s52 && count >= 2) {
      std::vector<TPoint> line;
      for (int k = count - 1; k >= 0 && static_cast<int>(line.size()) <= s.dots; --k)
        line.emplace_back(t.histScreen[k].x, t.histScreen[k].y);
      canvas->Pen->Width = 2;
      canvas->Polyline(line);
      DrawStyledLine(canvas, colour, 0, t.screenX, t.screenY, t.histScreen[count - 1].x, t.histScreen[count - 1].y, 2);
      canvas->Pen->Width = 1;
    }
  }
  canvas->Brush->Style = bsClear;
  return dots;
}

namespace {

constexpr int kSimulationLetterGap = 47;
// The cross panel beside the bearing tool's start.
constexpr POINT kCrossPanelSide{48, -30}, kCrossPanelBelow{-34, 4};

// The simulator's "S" left of the dead-reckoning panel (or the data
// panel).
void DrawSimulationLetter(TForm1& f, TCanvas* canvas) {
  if (!SimulatorMode) return;
  int x = (f.pnDR && f.pnDR->Visible ? f.pnDR->Left : f.MainPanel->Left) - kSimulationLetterGap;
  if (f.ToolBar2 && f.ToolBar2->Visible) x -= f.ToolBar2->Width;
  canvas->Font->Name = "Arial";
  canvas->Font->Size = 48;
  canvas->Font->Style = TFontStyles();
  canvas->Font->Color = Token(Colour::DNGHL);
  canvas->Brush->Style = bsClear;
  canvas->TextOut(x, 0, "S");
}

// One route: its waypoints projected, route 1's length, and a pending
// danger check started.
void TakeRoute(TForm1& f, R_typ& route, bool primary) {
  if (route.number == 0) return;
  ProjectRouteWaypoints(route);
  if (primary) Route1LengthNm = RouteLengthNm(route);
  if (route.checkPending && route.count > 0) {
    route.checkPending = 0;
    R_typ* const remembered = ActiveRoute;
    ActiveRoute = &route;
    f.CheckRoute();
    ActiveRoute = remembered;
  }
}

// The bearing tool's start and the floating EBL and VRM origins to their
// pixels on the new picture; the cross panel's place.
void ProjectToolPoints() {
  BearingTools_typ& t = BearingTools;
  if (!ChartDisplay.toScreen) return;
  // The tool's fixed start is its bearing point (the far end follows the
  // cursor or the own ship, placed by the overlay pass).
  if (t.fromPoint) {
    ChartDisplay.toScreen(t.anchorGeo, &t.anchorPixel);
    if (t.crossPanelShown) {
      const POINT d = UseToolBar2 ? kCrossPanelSide : kCrossPanelBelow;
      t.crossPanelPlace = POINT{t.anchorPixel.x + d.x, t.anchorPixel.y + d.y};
    }
  }
  for (int k = 0; k < 2; ++k) {
    if (t.eblShown[k] && t.eblFloats[k]) ChartDisplay.toScreen(t.eblOriginGeo[k], &t.eblOrigin[k]);
    if (t.vrmShown[k] && t.vrmFloats[k]) ChartDisplay.toScreen(t.vrmOrigin[k], &t.vrmOriginPixel[k]);
  }
}

// The anchor watch circle from [AnchorGuard] and the docking window.
void DrawAnchorWatchStep(TCanvas* canvas) {
  // While the anchor is moved the overlay pass draws its circle at the
  // pointer (it is not part of the chart picture then); otherwise the
  // watch is checked with the drawing too (the 1 s tick checks it anyway).
  if (ChartTools.anchorHeld) return;
  if (DockingForm && Settings.anchor_mode != 0 && OwnShipState.ownLat != 0) DockingForm->UpdateAnchorWatch();
  AnchorWatchCircle a;
  a.up = Settings.anchor_up;
  a.mode = Settings.anchor_mode;
  a.anchor = Settings.anchorPos;
  const AnchorWatchHooks& link = AnchorWatchLink;
  a.rangeNm = link.rangeNm ? link.rangeNm() : AnchorRangeNm(Settings.anchor_range);
  a.alarm = link.alarm && link.alarm();
  a.suppressed = link.suppressed && link.suppressed();
  DrawAnchorWatch(canvas, a, ChartDisplay.pixelsPerMetre);
}

// The cross on the marked position while a position is being typed or
// taken: the position dialog or the navigation calculator shows, or a
// weather area waits for its first corner.
bool DrawCursorCross(TCanvas* canvas) {
  const bool weatherCorner = UserObjectState.weatherPick && ToolPreview.areaPickMode && RouteEdit.editPointIndex == 0;
  const bool picking = (PositionDlg && PositionDlg->Visible) || (MarCalc && MarCalc->Visible) || weatherCorner;
  if (!picking || !ChartDisplay.toScreen) return false;
  POINT p{};
  if (!ChartDisplay.toScreen(MarkedPosition, &p)) return false;
  canvas->Pen->Color = Token(Colour::DNGHL);
  canvas->Pen->Width = 1;
  canvas->Pen->Style = psSolid;
  canvas->Brush->Style = bsClear;
  canvas->MoveTo(p.x - 20, p.y);
  canvas->LineTo(p.x + 20, p.y);
  canvas->MoveTo(p.x, p.y - 20);
  canvas->LineTo(p.x, p.y + 20);
  canvas->Ellipse(p.x - 10, p.y - 10, p.x + 10, p.y + 10);
  return true;
}

// A replay is shown in display mode 4: both orientation choosers show it
// and the flags that follow the chooser agree (the view's rotation is left
// as it is).
void ShowReplayDisplayMode(TForm1& f) {
  if (!ReplayMode || !f.DispMode || f.DispMode->ItemIndex == kReplayDisplayMode) return;
  f.DispMode->ItemIndex = kReplayDisplayMode;
  if (f.DispMode2) f.DispMode2->ItemIndex = kReplayDisplayMode;
  f.relativeMotion = true;
  ChartDisplay.courseUp = true;
}

// The weather areas, at 1:500,000 and smaller.
void DrawWeatherAreasStep(TCanvas* canvas, MapView* view) {
  if (!view || ChartDisplay.chartScale < kWeatherHatchMinScale || !ChartDisplay.toScreen) return;
  const WeatherDownloadFrames_typ& f = WeatherDownloadFrames;
  const struct {
    bool shown;
    const GeoRect& frame;
  } areas[2] = {{f.modelFrameShown, f.modelFrame}, {f.areaFrameShown, f.areaFrame}};
  for (int k = 0; k < 2; ++k) {
    if (!areas[k].shown) continue;
    const GeoRect& r = areas[k].frame;
    POINT p{}, q{};
    if (!ChartDisplay.toScreen(GeoPoint{r.west, r.north}, &p) || !ChartDisplay.toScreen(GeoPoint{r.east, r.south}, &q))
      continue;
    DrawWeatherAreaHatching(canvas, k, p, q, ChartDisplay.viewRect);
  }
}

}  // namespace

void TForm1::DrawScaleBar(TCanvas* canvas) {
  MapView* view = mainView();
  if (!canvas || !view) return;
  const bool own = CurrentMapConfig && CurrentMapConfig->GetBool(kCfgGridLines) && !(rbBase && rbBase->Checked) &&
                   !ChartDisplay.courseUp;
  if (!own) {
    const COLORREF colours[5] = {OverlayColour(Colour::SNDG1), OverlayColour(Colour::SNDG2),
                                 OverlayColour(Colour::CHCOR), OverlayColour(Colour::CHGRD),
                                 OverlayColour(Colour::CHBLK)};
    view->DrawScaleIndicator(canvas->Handle, ChartDisplay.viewRect, colours, ResFactMapFactor(),
                             OverlayColour(Colour::CHBLK), view->GetScaleVariation());
    return;
  }
  GeoRect extent;
  if (!view->GetVisibleArea(&extent)) return;
  ScaleBarInput in;
  in.chart = ChartDisplay.viewRect;
  in.scaleLevel = scaleLevel;
  in.rotation = ChartDisplay.chartRotation;
  in.west = nrm2deg(extent.west);
  in.south = nrm2deg(extent.south);
  in.east = nrm2deg(extent.east);
  in.north = nrm2deg(extent.north);
  DrawLatitudeScaleBar(canvas, in);
}

void TForm1::DrawInfoOverlay(TCanvas* canvas, bool quick) {
  if (!canvas) return;
  InputHandled = false;  // a dialog's input is answered by this drawing
  // Labels of the last pass go.
  InfoLabelList.clear();
  const uint32_t now = static_cast<uint32_t>(util::WallClockMs() / 1000);
  DrawSimulationLetter(*this, canvas);
  // The font of the texts that follow.
  canvas->Font->Name = "Arial Narrow";
  canvas->Font->Size = std::max(1, static_cast<int>(15 * ResFactMapFactor()));
  canvas->Font->Style = TFontStyles() << fsBold;
  canvas->Font->Color = static_cast<TColor>(clWindowText);
  // The selection windows of the user database.
  const Settings_typ& s = Settings;
  ObjectWindow = SelectionWindow{};
  if (s.obj_sel_fixed) {
    ObjectWindow.from = ToTime(s.obj_sel_from);
    ObjectWindow.to = ToTime(s.obj_sel_to);
    ObjectWindow.after = ToTime(s.obj_sel_after);
  }
  // The past-track dialog chooses the fixed dates (its span mode) or the
  // last period.
  const bool trackDatesFixed = SettingsBlock.trackDialog.spanMode != 0;
  TrackWindow = TrackSelectionWindow(trackDatesFixed, ToTime(s.trk_sel_from), ToTime(s.trk_sel_to),
                                     ToTime(s.trk_sel_after), s.track_select_last_num_days, now);
  // The user database's layers below the routes (the edit modes that swap
  // layers 103 and 101 for 3 and 1 come with its window), and layer 2
  // while the active route is drawn or edited.
  DrawUserDatabaseLayers(canvas, {106, 107, 108, 110, 103});
  canvas->CopyMode = cmSrcCopy;
  if (ActiveRoute && ActiveRoute->state >= 2) DrawUserDatabaseLayers(canvas, {2});
  if (UserDatabaseLink.objectListPass) UserDatabaseLink.objectListPass(canvas);
  // Routes 1 and 2.
  TakeRoute(*this, PrimaryRoute, true);
  TakeRoute(*this, SecondaryRoute, false);
  DrawRoutesOnChart(canvas);
  // The user database draws the stored routes' waypoint numbers and
  // critical points over their legs, each with the active-route pointer on it.
  if (UserDatabaseLink.drawRoute) {
    R_typ* const remembered = ActiveRoute;
    for (R_typ* route : {&PrimaryRoute, &SecondaryRoute}) {
      if (route->number == 0) continue;
      ActiveRoute = route;
      UserDatabaseLink.drawRoute(canvas, *route);
    }
    ActiveRoute = remembered;
  }
  if (UserDatabaseLink.routeChoice) UserDatabaseLink.routeChoice(canvas);
  DrawWeatherRoutingLegs(canvas);
  DrawRouteGeneratorOverlay(canvas, mainView(), CRoutesDlg && CRoutesDlg->Visible);
  // The calculator's lines of position as taken, and the QRS grids, over
  // the route generator's areas and results.
  DrawToolsInfoOverlay(canvas, StdBtn && StdBtn->Down);
  // The tools' points on the new picture.
  ProjectToolPoints();
  // The user database's tracks.
  DrawUserDatabaseLayers(canvas, {101});
  // The own past track from the ring.
  PastTrack.trackButton = TrackBtn && TrackBtn->Down;
  DrawPastTrackOnChart(canvas, now, TrackWindow.start == kNoTimeLimit ? 0 : TrackWindow.start);
  // The vector end as the last pass left it; the picked user object on
  // top of the tracks.
  OwnVectorEndPreviousPixel = OwnVectorEndPixel;
  if (UserDatabaseLink.drawPicked) UserDatabaseLink.drawPicked(canvas);
  // Target trails.
  TrailSwitches trails;
  trails.arpa1 = Arpa1Btn && Arpa1Btn->Down;
  trails.arpa2 = Arpa2Btn && Arpa2Btn->Down;
  trails.ais = AisBtn && AisBtn->Down;
  trails.s52 = s.pres_mode == 0;
  trails.trackLine = s.ais_track_line;
  trails.dots = TrailDotCount;
  DrawTargetTrails(canvas, trails);
  // The anchor watch circle.
  DrawAnchorWatchStep(canvas);
  // The bearing list's lines.
  DrawBearingListLines(canvas);
  // The user database's layer above the tools' lines.
  canvas->Font->Style = TFontStyles();
  DrawUserDatabaseLayers(canvas, {105});
  // The name-base program's mark on the new picture (the tick projects it
  // only when it moves).
  if ((nameBaseMark.x != 0 || nameBaseMark.y != 0) && ChartDisplay.toScreen)
    ChartDisplay.toScreen(nameBaseMark, &nameBaseMarkScreen);
  // The NAVTEX messages' positions.
  if (NavtexMarksOn()) DrawNavtexMessages(canvas);
  DrawCursorCross(canvas);
  // The north arrow in the program's own presentation.
  canvas->Font->Color = Token(Colour::NINFO);
  if (s.pres_mode == 1 && !quick) DrawNorthArrow(canvas, ChartDisplay.chartRotation);
  // The weather areas.
  DrawWeatherAreasStep(canvas, mainView());
  // The scale bar.
  if (!quick) DrawScaleBar(canvas);
  // The notices are drawn over the overlays by every pass (on top of them,
  // where their hit rectangles are); none while dragging.
  if (quick) Notices().HideAll();
  ShowReplayDisplayMode(*this);
  // The depth unit label at the chart's bottom right corner.
  if (!quick) {
    const int right = (MainPanel->Visible ? MainPanel->Left : ClientWidth) - MapPanel->Left;
    DrawDepthUnitLabel(canvas, std::min<int>(right, MapBox->Width), MapPanel->Height);
  }
}

void TForm1::DrawUserDatabaseLayers(TCanvas* canvas, std::initializer_list<int> layers) {
  if (!UserDatabaseLink.drawLayer) return;
  for (int layer : layers) UserDatabaseLink.drawLayer(canvas, layer);
}

}  // namespace kovren
