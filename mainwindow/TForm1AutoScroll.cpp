// Auto-scroll of the main chart, floating forms kept in the chart area and
// the overview mini chart (see AutoScroll.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mainwindow/DrawingBasics.h"
#include "chartview/MapView.h"
#include "mainwindow/AutoScroll.h"
#include "mainwindow/DisplayCommands.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/OwnShipLayers.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TUpDown.h"
#include "mainwindow/ColourScheme.h"
#include "routes/RouteMonitor.h"
#include "sensors/SentenceInput.h"
#include "shell/StartupState.h"
#include "shell/Settings.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

namespace {

constexpr int kTopLevel = 20;
constexpr int kLookAheadBelowLevel = 14;
constexpr float kLookAheadKn = 1.2f, kNoLookAheadKn = 0.8f;
constexpr int kMiniMinHeight = 11;
// The own ship's rings on the overview (radius, pixels).
constexpr int kMiniShipRing = 8, kMiniInnerRing = 6;
// The orientation chooser's course-up item; the items above it are the
// relative-motion modes.
constexpr int kCourseUpMode = 2;

constexpr int kTrackBarMax = 10;
constexpr int kDrEditHeight = 25;
// The panel pair the dead-reckoning panel takes from the colour scheme.
constexpr int kDrPanelPair = 12;
// The dead-reckoning record's talker while the panel shows.
constexpr int16_t kDeadReckoningTalker = 11;

int Position(const TTrackBar* t) { return t ? std::clamp<int>(t->Position, 0, kTrackBarMax) : 0; }

AutoScrollSettings FollowSettings(const TForm1& f) {
  AutoScrollSettings s;
  s.showAhead = Position(f.tbBoatOff);
  s.sensitivity = Position(f.tbBoatSens);
  return s;
}

TTrackBar* MakeFollowBar(TForm1* owner, int top, const char* hint) {
  auto* t = new TTrackBar(owner);
  t->Parent = owner->MainPanel;
  t->SetBounds(4, top, 150, 28);
  t->Min = 0;
  t->Max = kTrackBarMax;
  t->Hint = hint;
  t->Visible = false;
  return t;
}

TLabel* MakeDrLabel(TForm1* owner, int top, const char* caption) {
  auto* l = new TLabel(owner);
  l->Parent = owner->pnDR;
  l->SetBounds(4, top + 4, 40, 20);
  l->Caption = caption;
  return l;
}

TEdit* MakeDrEdit(TForm1* owner, int top) {
  auto* e = new TEdit(owner);
  e->Parent = owner->pnDR;
  e->SetBounds(48, top, 60, kDrEditHeight);
  return e;
}

}  // namespace

bool PointPastEdgeAhead(POINT p, double courseDeg, double rotationDeg, POINT ref, int m, const RECT&) {
  double a = courseDeg - rotationDeg;
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  const int dx = p.x - ref.x, dy = p.y - ref.y;
  if (a > 350 || a < 10) return dy < m;
  if (a > 170 && a < 190) return -m < dy;
  if (a > 80 && a < 100) return -m < dx;
  if (a > 260 && a < 280) return dx < m;
  // The slanted line through the reference point at right angles to the
  // course, moved `m` pixels back: the ship is past it when it lies ahead.
  const double r = a * kPi / 180, sx = std::sin(r), sy = -std::cos(r);  // screen direction of travel
  const double ahead = dx * sx + dy * sy;
  return ahead > -m;
}

AutoScrollDecision DecideAutoScroll(const AutoScrollInput& in) {
  AutoScrollDecision d;
  const int R = in.chart.right, B = in.chart.bottom;
  bool look = in.force;
  if (in.sog >= kLookAheadKn && in.scaleLevel < kLookAheadBelowLevel) look = true;
  if (in.sog <= kNoLookAheadKn || in.scaleLevel >= kLookAheadBelowLevel) look = false;
  d.lookAhead = look;
  const int off = in.settings.showAhead, sens = in.settings.sensitivity;
  const POINT o = in.ship, c = in.centre;
  if (look) {
    d.margin = std::max(1, Trunc(sens * B * off * 0.004));
    d.recentre = in.force || std::abs(o.x - c.x) > Trunc(R * 0.45) || std::abs(o.y - c.y) > Trunc(B * 0.45) ||
                 PointPastEdgeAhead(o, in.cog, in.rotation, c, d.margin, in.chart);
    if (!d.recentre) return d;
    if (in.force) {
      d.centre = POINT{o.x, Trunc(o.y - (off + 1) * B * 0.04)};
    } else {
      const double a = (in.cog - in.rotation) * kPi / 180;
      const int dy = Trunc((off + 1) * B * 0.04);
      const int dx = in.rotatedDisplay ? dy : Trunc((off + 1) * R * 0.04);
      d.centre = POINT{o.x + Trunc(std::sin(a) * dx), o.y - Trunc(std::cos(a) * dy)};
    }
    return d;
  }
  const int tx = Trunc(R * 0.02 * (11 - sens)), ty = Trunc(B * 0.02 * (11 - sens));
  d.recentre = in.force || std::abs(o.x - c.x) > tx || std::abs(o.y - c.y) > ty;
  d.centre = o;
  return d;
}

RECT KeepRectInMapArea(RECT f, int mapTop, int mapLeft, bool mainPanelVisible, int mainPanelLeft) {
  const int w = f.right - f.left, h = f.bottom - f.top;
  int top = std::max<int>(f.top, mapTop), left = std::max<int>(f.left, mapLeft), width = w;
  if (mainPanelVisible) {
    if (width > mainPanelLeft) {
      width = mainPanelLeft;
    } else if (left + width > mainPanelLeft) {
      left = mainPanelLeft - width;
    }
  }
  return RECT{left, top, left + width, top + h};
}

bool TForm1::AutoScrollChart(bool force) {
  MapView* view = mainView();
  if (!view || !AutoBtn || !AutoBtn->Down || scaleLevel >= kTopLevel || autoScrollDone_) return false;
  AutoScrollInput in;
  in.force = force;
  in.scaleLevel = scaleLevel;
  in.sog = OwnShipState.ownSog;
  in.cog = OwnShipState.ownCog;
  in.rotation = static_cast<float>(view->rotation());
  in.rotatedDisplay = ChartDisplay.courseUp;
  in.chart = RECT{0, 0, MapBox->Width, MapBox->Height};
  in.centre = POINT{MapBox->Width / 2, MapBox->Height / 2};
  in.ship = OwnShipPixel;
  in.settings = FollowSettings(*this);
  const AutoScrollDecision d = DecideAutoScroll(in);
  if (!d.recentre) return false;
  autoScrollDone_ = true;
  view->BeginUpdate();
  view->SetRotation(viewRotation);
  view->CenterAtPoint(d.centre);
  // Course up and the relative-motion modes turn with the ship: the next
  // re-centring applies the rotation taken now.
  if (DispMode && (DispMode->ItemIndex == kCourseUpMode || relativeMotion)) {
    const float rotation = FollowedRotation();
    if (rotation != viewRotation) orientationChanged = true;
    viewRotation = rotation;
  }
  view->EndUpdate();
  return true;
}

float TForm1::FollowedRotation() const {
  const OwnShip_typ& o = OwnShipState;
  const double heading = o.headingValid > 0 ? o.heading : o.ownCog;
  const int mode = DispMode ? DispMode->ItemIndex.get() : 0;
  return static_cast<float>(OrientationRotation(relativeMotion ? mode : kCourseUpMode, relativeOrientation, heading,
                                                o.DisplayHeading));
}

bool TForm1::OwnShipPlaced() { return OwnShipPoint.x != 0 || OwnShipPoint.y != 0; }

bool TForm1::HeadingUpFollowing() const {
  if (!DispMode) return false;
  const int mode = DispMode->ItemIndex;
  return mode == kCourseUpMode || (mode > kCourseUpMode && relativeOrientation == 'H');
}

bool TForm1::ProposeAutoCentre(POINT point, double courseDeg, POINT* centre) {
  AutoScrollInput in;
  in.scaleLevel = scaleLevel;
  // A clicked point has no speed: it is looked ahead of below level 14.
  in.sog = scaleLevel < kLookAheadBelowLevel ? kLookAheadKn : 0;
  in.cog = static_cast<float>(courseDeg);
  in.rotation = ChartDisplay.chartRotation;
  in.rotatedDisplay = ChartDisplay.courseUp;
  in.chart = RECT{0, 0, MapBox->Width, MapBox->Height};
  in.centre = POINT{MapBox->Width / 2, MapBox->Height / 2};
  in.ship = point;
  in.settings = FollowSettings(*this);
  const AutoScrollDecision d = DecideAutoScroll(in);
  if (!d.recentre) return false;
  if (centre) *centre = d.centre;
  return true;
}

void TForm1::CreateFollowControls() {
  tbBoatOff = MakeFollowBar(this, 4, "To show further ahead");
  tbBoatOff->OnChange = Bind(this, &TForm1::tbBoatOffChange);
  tbBoatSens = MakeFollowBar(this, 36, "How frequent to change chart display");
  tbBoatSens->OnChange = Bind(this, &TForm1::tbBoatSensChange);
  pnDR = new TPanel(this);
  pnDR->Parent = this;
  pnDR->SetBounds(0, 0, 112, 60);
  pnDR->Visible = false;
  txDRcrs = MakeDrLabel(this, 2, "COG");
  edDRcrs = MakeDrEdit(this, 2);
  txDRspd = MakeDrLabel(this, 31, "SOG");
  edDRspd = MakeDrEdit(this, 31);
}

void TForm1::tbBoatOffChange(TObject*) { Settings.boat_off = tbBoatOff->Position; }

void TForm1::tbBoatSensChange(TObject*) { Settings.boat_sens = tbBoatSens->Position; }

void TForm1::ShowDeadReckoningPanel() {
  const bool starting = !pnDR->Visible;
  PosSource_typ& dr = PositionSources[2];
  dr.frozen = 0;
  dr.fixWord = kDeadReckoningTalker;
  OwnShipState.ownFixWord = kDeadReckoningTalker;
  dr.modeChar = ' ';
  const PanelColourPair& pair = CurrentColourScheme.panels[kDrPanelPair];
  pnDR->Color = static_cast<TColor>(pair.background);
  pnDR->Font->Color = static_cast<TColor>(pair.text);
  // Course: the heading while it is fresh (a correction typed from +0.0),
  // else the course over ground.
  const bool heading = OwnShipState.headingValid > 0;
  txDRcrs->Caption = heading ? "HDT" : "COG";
  dr.cogMark = heading ? 'D' : 'X';
  if (heading) edDRcrs->Text = "+0.0";
  const bool log = OwnShipState.stwValid > 0;
  txDRspd->Caption = log ? "STW" : "SOG";
  dr.sogMark = log ? 'D' : 'X';
  if (log) edDRspd->Text = "+0.0";
  if (starting) {
    // Dead reckoning goes on with the ship's present motion: on the heading
    // (an offset of 0) or the course over ground, at the speed through the
    // water (an offset of 0) or over ground. The 1 s tick's panel step then
    // keeps these entries instead of measuring its offsets from a course
    // and speed never set (the ship turned 30 degrees off and stopped).
    const OwnShip_typ& o = OwnShipState;
    drCourseMode = dr.cogMark;
    drSpeedMode = dr.sogMark;
    const int course = heading ? 0 : (static_cast<int>(std::lround(o.ownCog)) % 360 + 360) % 360;
    const int tenths = log ? 0 : std::clamp(static_cast<int>(o.ownSog * 10), 0, 999);
    udDRcrs->Position = static_cast<short>(course);
    udDRspd->Position = static_cast<short>(tenths);
    drCourse = heading ? o.heading : static_cast<float>(course);
    drSpeed = log ? o.speedThroughWater : static_cast<float>(tenths * 0.1);
    edDRcrs->Text = heading ? std::string("+0.0") : util::Format("%d", course);
    edDRspd->Text = log ? std::string("+0.0") : util::Format("%.1f", tenths * 0.1);
    dr.cog = drCourse;
    dr.sog = drSpeed;
  }
  pnDR->Show();
  pnDR->BringToFront();
  ArrangePanels();
  if (edDRcrs->Height != kDrEditHeight) edDRcrs->Height = kDrEditHeight;
  if (edDRspd->Height != kDrEditHeight) edDRspd->Height = kDrEditHeight;
  positionKnown = true;
  RouteMon.positionEstablished = true;
}

void TForm1::TickDeadReckoningPanel() {
  const int32_t* t = OwnShipState.sensorTimeouts;
  // A course and speed sensor lost this second: no course or speed is
  // shown until the own-ship update has one again.
  if (t[kSensorCogSog1] == 0 || t[kSensorCogSog2] == 0) {
    ShowNavText(txCOG, txCOGX, "---    ");
    ShowNavText(txSOG, txSOGX, "---");
    ShowNavText(txCOGref, txCOGrefX, "");
    ShowNavText(txSOGref, txSOGrefX, "");
  }
  if (t[kSensorPosition1] != 0 && t[kSensorPosition2] != 0) return;
  // Nor a position.
  txLat->Caption = "---    ";
  txLon->Caption = "---    ";
  uint64_t total = 0;
  for (uint64_t c : SentenceCounts) total += c;
  if (total != sentencesAtPositionLoss && !ReplayMode && pnDR) ShowDeadReckoningPanel();
  sentencesAtPositionLoss = total;
}

void TForm1::ClearPositionSources() {
  for (PosSource_typ& r : PositionSources) r = PosSource_typ{};
  OwnShipState.ownSourceIndex = -1;
}

void TForm1::KeepFormInMapArea(TForm* form) {
  if (!form || !form->Visible) return;
  PlaceFormInMapArea(form);
}

// Also for a dialog about to be shown, so that it never appears over the
// tool bar (nor sets the pointer there) before the 5 s tick moves it.
void TForm1::PlaceFormInMapArea(TForm* form) {
  if (!form) return;
  const RECT r = KeepRectInMapArea(RECT{form->Left, form->Top, form->Left + form->Width, form->Top + form->Height},
                                   MapPanel->Top, MapPanel->Left, MainPanel->Visible, MainPanel->Left);
  form->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

namespace {

// The own ship on the overview: its course line to the vector end (ARPAT),
// the DNGHL ring with the position marker's vertical line through it, and
// the SNDG2 ring inside.
void DrawMiniOwnShip(TCanvas* c, POINT s, POINT e) {
  DrawStyledLine(c, static_cast<TColor>(OverlayColour(Colour::ARPAT)), 0, e.x, e.y, s.x, s.y, 2);
  c->Brush->Style = bsClear;
  c->Pen->Width = 3;
  c->Pen->Color = static_cast<TColor>(OverlayColour(Colour::DNGHL));
  c->Ellipse(s.x - kMiniShipRing, s.y - kMiniShipRing, s.x + kMiniShipRing, s.y + kMiniShipRing);
  c->Pen->Width = 1;
  c->MoveTo(s.x, s.y - kMiniShipRing);
  c->LineTo(s.x, s.y + kMiniShipRing);
  c->Pen->Color = static_cast<TColor>(OverlayColour(Colour::SNDG2));
  c->Ellipse(s.x - kMiniInnerRing, s.y - kMiniInnerRing, s.x + kMiniInnerRing, s.y + kMiniInnerRing);
}

}  // namespace

bool MainChartFrameByCorners(MapView* main, MapView* over, POINT size, POINT drag, POINT offset, POINT frame[4]) {
  const POINT corners[4] = {{drag.x, drag.y}, {size.x + drag.x, drag.y}, {size.x + drag.x, size.y + drag.y},
                            {drag.x, size.y + drag.y}};
  for (int k = 0; k < 4; ++k) {
    GeoPoint g;
    if (!ScreenToGeo(main, corners[k], &g) || !GeoToScreen(over, g, &frame[k])) return false;
    frame[k].x += offset.x;
    frame[k].y += offset.y;
  }
  return true;
}

bool MainChartFrameByDistances(MapView* main, MapView* over, POINT size, POINT drag, POINT offset,
                               POINT frame[4]) {
  const POINT centre{size.x / 2 + drag.x, size.y / 2 + drag.y};
  GeoPoint c, east, north;
  if (!ScreenToGeo(main, centre, &c) || !ScreenToGeo(main, POINT{size.x + drag.x, centre.y}, &east) ||
      !ScreenToGeo(main, POINT{centre.x, drag.y}, &north))
    return false;
  double halfWidth = 0, halfHeight = 0;
  RL_InvPosComputation(c, east, &halfWidth);
  RL_InvPosComputation(c, north, &halfHeight);
  // The centre moved into the overview by the overview's offset.
  POINT p{};
  if (!GeoToScreen(over, c, &p) || !ScreenToGeo(over, POINT{p.x + offset.x, p.y + offset.y}, &c)) return false;
  POINT n{}, s{}, e{}, w{};
  if (!GeoToScreen(over, DirPosComputation(c, 0, halfHeight), &n) ||
      !GeoToScreen(over, DirPosComputation(c, kPi, halfHeight), &s) ||
      !GeoToScreen(over, DirPosComputation(c, kPi / 2, halfWidth), &e) ||
      !GeoToScreen(over, DirPosComputation(c, 3 * kPi / 2, halfWidth), &w))
    return false;
  frame[0] = POINT{w.x, n.y};
  frame[1] = POINT{e.x, n.y};
  frame[2] = POINT{e.x, s.y};
  frame[3] = POINT{w.x, s.y};
  return true;
}

bool TForm1::PaintMiniChart() {
  TBitmap* picture = overviewImages[0];
  TBitmap* mini = overviewImages[1];
  MapView* over = overview();
  if (!picture || !mini || !over || MiniPanel->Height < kMiniMinHeight || ChartDragging) return false;
  if (picture->Width != MiniBox->Width || picture->Height != MiniBox->Height) {
    picture->SetSize(MiniBox->Width, MiniBox->Height);
    mini->SetSize(MiniBox->Width, MiniBox->Height);
  }
  over->Paint(picture->Canvas->Handle);
  TCanvas* c = mini->Canvas;
  c->Draw(0, 0, picture);
  if (positionKnown) {
    POINT s{}, e{};
    GeoToScreen(over, OwnShipPoint, &s);
    GeoToScreen(over, OwnVectorEnd.x || OwnVectorEnd.y ? OwnVectorEnd : OwnShipPoint, &e);
    DrawMiniOwnShip(c, s, e);
    // Outside Auto mode the look-ahead zone shows where the check looks.
    miniZoneDrawn_ = false;
    if (!(AutoBtn && AutoBtn->Down) && LookAheadZoneValid) {
      POINT zone[5];
      for (int k = 0; k < 5; ++k) GeoToScreen(over, LookAheadZonePoints[k], &zone[k]);
      c->Pen->Style = psDot;
      c->MoveTo(zone[0].x, zone[0].y);
      for (int k = 1; k < 5; ++k) c->LineTo(zone[k].x, zone[k].y);
      c->Pen->Style = psSolid;
      miniZoneDrawn_ = true;
    }
  }
  miniFrameDrawn_ = false;
  if (mainView() && AutoBtn && AutoBtn->Down) {
    // The main chart's area: its corners through the main view to
    // positions and back through the overview; with the overview moved by
    // an offset (and the chart not turned), the half width and height
    // measured from the chart centre and laid out around the moved centre.
    const POINT size{MapBox->Width, MapBox->Height};
    const bool offset = MiniDragOffset.x != 0 || MiniDragOffset.y != 0;
    POINT frame[4];
    const bool ok = offset && ChartDisplay.chartRotation == 0
                        ? MainChartFrameByDistances(mainView(), over, size, DragOffset, MiniDragOffset, frame)
                        : MainChartFrameByCorners(mainView(), over, size, DragOffset, MiniDragOffset, frame);
    if (ok) {
      const TColor arpat = static_cast<TColor>(OverlayColour(Colour::ARPAT));
      for (int k = 0; k < 4; ++k) {
        DrawStyledLine(c, arpat, 0, frame[k].x, frame[k].y, frame[(k + 1) % 4].x, frame[(k + 1) % 4].y, 2);
        miniFrame_[k] = frame[k];
      }
      miniFrameDrawn_ = true;
    }
  }
  miniComposed_ = true;
  MiniBox->Invalidate();
  return true;
}

}  // namespace kovren
