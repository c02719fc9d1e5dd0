// The overlay pass's frame and its own-ship layers, the line primitives,
// the vectors and the dashed arc, drawn on real 32-bit bitmaps with a
// simple projection: 1 NM is `kPixelsPerMile` pixels, the own ship at
// (500, 400).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "mainwindow/InfoMarks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/OwnShipLayers.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/SensorAndLabelLayers.h"
#include "shell/BearingStreamerState.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/TargetInputState.h"
#include "mainwindow/BearingTools.h"
#include "platform/vcl/TComboBox.h"
#include "routes/forms/TTrackDlg.h"
#include "shell/SettingsBlock.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

constexpr double kLat = 59.0, kLon = 10.0;
constexpr float kPixelsPerMile = 100;
constexpr POINT kShip{500, 400};

class OverlayLayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(1000, 800);
    Clear();
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 1000, 800};
    ChartDisplay.pixelsPerMile = kPixelsPerMile;
    ChartDisplay.pixelsPerMetre = 3000;  // 3 pixels a millimetre
    ChartDisplay.pixelsPerMm = 3;
    ChartDisplay.chartScale = 50000;
    ChartDisplay.scaleLevel = 8;
    ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
      const double n = (nrm2deg(g.y) - kLat) * 60, e = (nrm2deg(g.x) - kLon) * 60 * std::cos(kLat * M_PI / 180);
      p->x = kShip.x + static_cast<int>(std::lround(e * kPixelsPerMile));
      p->y = kShip.y - static_cast<int>(std::lround(n * kPixelsPerMile));
      return true;
    };
    OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
    DragOffset = POINT{0, 0};
    RedrawRect = RedrawRect_typ{};
    ReplayMode = false;
    OwnShipState = OwnShip_typ{};
    OwnShipState.ownLat = kLat;
    OwnShipState.ownLon = kLon;
    OwnShipState.ownFixWord = 1;
    OwnShipPoint = GeoPoint{deg2nrm(kLon), deg2nrm(kLat)};
    OwnShipPixel = kShip;
    Settings = Settings_typ{};
    Settings.vectorMinutes = 6;
    LastVectorCurved = false;
    OwnShipMarks = OwnShipMarkSwitches{};
    RadarCursorState = RadarCursor_typ{};
    ctx_.bitmap = &bitmap_;
    ctx_.canvas = bitmap_.Canvas;
    ctx_.full = true;
    ctx_.ownShipKnown = true;
  }
  void TearDown() override {
    ChartDisplay = ChartDisplay_typ{};
    OwnShipMarks = OwnShipMarkSwitches{};
    RadarCursorState = RadarCursor_typ{};
    BearingTools = BearingTools_typ{};
  }
  // Pixels of `token`'s colour in the square of half size `half` at p.
  int CountNear(POINT p, int half, int token) {
    int n = 0;
    for (int y = std::max<int>(0, p.y - half); y <= std::min<int>(bitmap_.Height - 1, p.y + half); ++y)
      for (int x = std::max<int>(0, p.x - half); x <= std::min<int>(bitmap_.Width - 1, p.x + half); ++x)
        n += At(x, y) == static_cast<TColor>(OverlayColour(token));
    return n;
  }
  // A point `nm` miles along `bearing` from the own ship.
  static GeoPoint From(double bearing, double nm) {
    return DirPosComputation_f(GeoPoint{deg2nrm(kLon), deg2nrm(kLat)}, deg2rad(bearing), nm);
  }
  void Clear() {
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, bitmap_.Width, bitmap_.Height));
  }
  TColor At(int x, int y) { return bitmap_.Canvas->Pixels[x][y]; }
  bool Ships(int x, int y) { return At(x, y) == static_cast<TColor>(OverlayColour(Colour::SHIPS)); }
  int Painted() {
    int n = 0;
    for (int y = 0; y < bitmap_.Height; ++y) {
      const auto* row = static_cast<const uint32_t*>(bitmap_.ScanLine[y]);
      for (int x = 0; x < bitmap_.Width; ++x) n += (row[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    return n;
  }
  void RunOwnShipLayers() { RunOverlayLayers(OwnShipOverlayLayers(), ctx_); }

  TBitmap bitmap_;
  OverlayPassContext ctx_;
};

TEST(RedrawStartTest, ModesOfTheRedrawRectangle) {
  const RECT view{0, 0, 800, 600};
  const POINT ship{300, 200};
  struct Case {
    bool full, replay;
    int hold;
    bool courseUp, dragging;
    bool wantFull, wantSet;
    RECT want;
  };
  const Case cases[] = {
      {false, false, 0, false, false, false, false, {}},
      {true, true, 0, false, false, false, false, {}},  // a replay: every pass is partial
      {true, false, 5, false, false, false, false, {}},
      {true, false, 0, true, false, true, true, {0, 0, 800, 600}},
      {true, false, 0, false, false, true, true, {280, 180, 340, 220}},
      {true, false, 0, false, true, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.full << c.replay << c.hold << c.courseUp << c.dragging);
    const RedrawStart s = ChooseRedrawStart(c.full, c.replay, c.hold, c.courseUp, c.dragging, ship, view);
    EXPECT_EQ(s.full, c.wantFull);
    EXPECT_EQ(s.setRect, c.wantSet);
    if (c.wantSet) {
      EXPECT_EQ(s.rect.left, c.want.left);
      EXPECT_EQ(s.rect.top, c.want.top);
      EXPECT_EQ(s.rect.right, c.want.right);
      EXPECT_EQ(s.rect.bottom, c.want.bottom);
    }
  }
}

// Layers run in their table order; a layer that throws is skipped and the
// pass goes on; own-ship layers wait for a position.
TEST(OverlayLayerRunTest, FailingLayerIsSkippedAndOrderKept) {
  std::vector<int> ran;
  std::vector<OverlayLayer> layers = {
      {5, "five", false, nullptr, [&](OverlayPassContext&) { ran.push_back(5); }},
      {20, "fails", false, nullptr, [&](OverlayPassContext&) { throw std::runtime_error("broken"); }},
      {31, "condition off", false, [](const OverlayPassContext&) { return false; },
       [&](OverlayPassContext&) { ran.push_back(31); }},
      {37, "needs own ship", true, nullptr, [&](OverlayPassContext&) { ran.push_back(37); }},
      {42, "last", false, nullptr, [&](OverlayPassContext&) { ran.push_back(42); }},
  };
  OverlayPassContext ctx;
  EXPECT_EQ(RunOverlayLayers(layers, ctx), 2);
  EXPECT_EQ(ran, (std::vector<int>{5, 42}));
  ran.clear();
  ctx.ownShipKnown = true;
  EXPECT_EQ(RunOverlayLayers(layers, ctx), 3);
  EXPECT_EQ(ran, (std::vector<int>{5, 37, 42}));
}

// Requests from other threads: one waiting request at a time, a full one
// wins.
TEST(OverlayRequestTest, RequestsAreMergedUntilTaken) {
  MainChartPicture p;
  EXPECT_EQ(p.TakeRequest(), -1);
  EXPECT_TRUE(p.NoteRequest(false));
  EXPECT_FALSE(p.NoteRequest(false));
  EXPECT_FALSE(p.NoteRequest(true));
  EXPECT_FALSE(p.NoteRequest(false));
  EXPECT_EQ(p.TakeRequest(), 1);
  EXPECT_EQ(p.TakeRequest(), -1);
  EXPECT_TRUE(p.NoteRequest(false));
  EXPECT_EQ(p.TakeRequest(), 0);
}

// Without a heading sensor the own ship is the two circles (1.5 and 3 mm,
// at least 6 and 12 pixels), pen 0.9 mm (at least 3).
TEST_F(OverlayLayersTest, TwoCircleSignWithoutHeading) {
  RunOwnShipLayers();
  EXPECT_EQ(ChooseOwnShipSign(), OwnShipSign::Circles);
  EXPECT_TRUE(Ships(kShip.x - 12, kShip.y));
  EXPECT_TRUE(Ships(kShip.x - 6, kShip.y));
  EXPECT_TRUE(Ships(kShip.x, kShip.y - 12));
  EXPECT_FALSE(Ships(kShip.x - 9, kShip.y)) << "between the circles";
  EXPECT_FALSE(Ships(kShip.x, kShip.y)) << "the centre stays clear";
  EXPECT_FALSE(Ships(kShip.x - 20, kShip.y));
  // The redraw rectangle covers the larger circle and 4 pixels more.
  EXPECT_LE(RedrawRect.left, kShip.x - 16);
  EXPECT_GE(RedrawRect.right, kShip.x + 16);
  // Speed 0: the vector end is the own ship.
  EXPECT_EQ(OwnVectorEnd, OwnShipPoint);
  EXPECT_EQ(OwnVectorEndPixel.x, kShip.x);
  EXPECT_EQ(OwnVectorEndPixel.y, kShip.y);
}

// A heading sensor and `shipsign` off: no circles; the heading line 260
// pixels ahead and a beam line of 30 pixels each side for a ship 10 pixels
// long. A drag shifts everything.
TEST_F(OverlayLayersTest, HeadingAndBeamLinesWithAHeadingSensor) {
  OwnShipState.headingValid = 10;
  OwnShipState.heading = 90;
  Settings.boat_length = 185;  // 10 pixels at 100 pixels a mile
  for (POINT drag : {POINT{0, 0}, POINT{40, -25}}) {
    SCOPED_TRACE(drag.x);
    Clear();
    DragOffset = drag;
    RunOwnShipLayers();
    const int x = kShip.x + drag.x, y = kShip.y + drag.y;
    EXPECT_EQ(ChooseOwnShipSign(), OwnShipSign::BowOnly);
    EXPECT_EQ(BeamHalfLength(), 30);
    EXPECT_FALSE(Ships(x - 12, y)) << "no circles";
    EXPECT_TRUE(Ships(x + 200, y)) << "heading line eastwards";
    EXPECT_TRUE(Ships(x + 259, y));
    EXPECT_FALSE(Ships(x + 265, y));
    EXPECT_TRUE(Ships(x, y - 29)) << "beam line";
    EXPECT_TRUE(Ships(x, y + 29));
    EXPECT_FALSE(Ships(x, y - 35));
    EXPECT_EQ(HeadingLineEnd.x, kShip.x + 260);
  }
  // With the chart turned by the heading, the heading line points up.
  Clear();
  DragOffset = POINT{0, 0};
  ChartDisplay.chartRotation = 90;
  RunOwnShipLayers();
  EXPECT_TRUE(Ships(kShip.x, kShip.y - 200));
  EXPECT_FALSE(Ships(kShip.x + 200, kShip.y));
}

// A beam of 3 mm on screen or more with a heading sensor (or a replay)
// switches to the hull outline; otherwise the circles stay.
TEST_F(OverlayLayersTest, HullOutlineToScale) {
  Settings.shipoutline = true;
  Settings.boat_width = 300;  // 16 pixels, 3 mm is 9
  Settings.boat_length = 1000;
  OwnShipState.heading = 0;
  // A box: bow 0.3 NM ahead, shoulders, stern corners.
  const HullPoint_typ hull[5] = {{0.3, 0}, {0.2, 0.3}, {0.3, 2.8}, {0.3, -2.8}, {0.2, -0.3}};
  for (int i = 0; i < 5; ++i) ShipOffsets.hull[i] = hull[i];
  EXPECT_EQ(ChooseOwnShipSign(), OwnShipSign::Circles) << "no heading sensor";
  OwnShipState.sensorTimeouts[kSensorHeading1] = 5;
  EXPECT_EQ(ChooseOwnShipSign(), OwnShipSign::Outline);
  RunOwnShipLayers();
  EXPECT_EQ(HullPixels[5].x, HullPixels[0].x);
  EXPECT_EQ(HullPixels[5].y, HullPixels[0].y);
  EXPECT_NEAR(HullPixels[0].y, kShip.y - 30, 1) << "the bow 0.3 NM ahead";
  EXPECT_NEAR(HullPixels[0].x, kShip.x, 1);
  EXPECT_EQ(BowPixel.x, HullPixels[0].x);
  EXPECT_TRUE(Ships(kShip.x, kShip.y - 29)) << "on the outline near the bow";
  EXPECT_FALSE(Ships(kShip.x - 12, kShip.y)) << "no circles";
  ChartDisplay.scaleLevel = 17;
  EXPECT_EQ(ChooseOwnShipSign(), OwnShipSign::Circles) << "too small a scale";
  ChartDisplay.scaleLevel = 8;
  Settings.boat_width = 150;  // 8 pixels
  EXPECT_EQ(ChooseOwnShipSign(), OwnShipSign::Circles) << "beam below 3 mm";
  OwnShipPoint = GeoPoint{};
  EXPECT_EQ(ChooseOwnShipSign(), OwnShipSign::None) << "no reference position";
}

// The AIS activation ring around the own ship (ARPAT) needs the AIS
// button, a zoom level below 17, a range below 9999 NM and a ring of 13
// pixels or more.
TEST_F(OverlayLayersTest, AisActivationRing) {
  struct Case {
    const char* what;
    bool ais;
    float range;
    int level;
    bool ring;
  } const cases[] = {{"one mile", true, 1.0f, 8, true},        {"no AIS button", false, 1.0f, 8, false},
                     {"no range", true, 9999.0f, 8, false},     {"12 pixels", true, 0.12f, 8, false},
                     {"14 pixels", true, 0.14f, 8, true},       {"level 17", true, 1.0f, 17, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    OwnShipMarks.aisShown = c.ais;
    Settings.aisActivationRangeNm = c.range;
    ChartDisplay.scaleLevel = c.level;
    RunOwnShipLayers();
    const int r = static_cast<int>(c.range * kPixelsPerMile);
    const int north = CountNear(POINT{kShip.x, kShip.y - r}, 2, Colour::ARPAT);
    const int west = CountNear(POINT{kShip.x - r, kShip.y}, 2, Colour::ARPAT);
    if (c.ring) {
      EXPECT_GT(north, 0);
      EXPECT_GT(west, 0);
    } else {
      EXPECT_EQ(north + west, 0);
    }
  }
}

// The inspector's brackets: four corners of 10 pixels of a 40 pixel square
// around its pick, in SNDG2, moved with a drag; none while it is hidden.
TEST_F(OverlayLayersTest, InspectorBrackets) {
  const GeoPoint pick = From(0, 1);  // 100 pixels north
  for (POINT drag : {POINT{0, 0}, POINT{30, 20}}) {
    for (bool shown : {false, true}) {
      SCOPED_TRACE(::testing::Message() << drag.x << " " << shown);
      Clear();
      DragOffset = drag;
      OwnShipMarks.inspectorShown = shown;
      OwnShipMarks.inspectorPosition = pick;
      RedrawRect = RedrawRect_typ{};
      RunOwnShipLayers();
      const int x = kShip.x + drag.x, y = kShip.y - 100 + drag.y;
      const TColor black = static_cast<TColor>(OverlayColour(Colour::SNDG2));
      int corners = 0;
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) corners += At(x + 20 * sx, y + 15 * sy) == black && At(x + 15 * sx, y + 20 * sy) == black;
      EXPECT_EQ(corners, shown ? 4 : 0);
      EXPECT_NE(At(x + 20, y), black) << "open between the corners";
      EXPECT_NE(At(x, y - 20), black);
      if (shown) {
        EXPECT_LE(RedrawRect.left, x - 22);
        EXPECT_GE(RedrawRect.bottom, y + 22);
      }
    }
  }
}

// The radar cursor's reference point: a cross of 20 pixels at its bearing
// and range from radar antenna 1; none within 15 pixels of the own ship
// or without a range.
TEST_F(OverlayLayersTest, ReferencePointCross) {
  OwnShipState.radarAntenna1 = From(180, 0.5);  // 50 pixels south of the ship
  struct Case {
    float bearing;
    int32_t range;  // 0.01 NM
    bool drawn;
    POINT at;
  } const cases[] = {{90, 100, true, {kShip.x + 100, kShip.y + 50}},
                     {0, 50, false, {kShip.x, kShip.y}},
                     {0, 60, false, {kShip.x, kShip.y - 10}},
                     {0, 0, false, {kShip.x, kShip.y + 50}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    Clear();
    RadarCursorState.bearingDeg = c.bearing;
    RadarCursorState.rangeHundredthsNm = c.range;
    RunOwnShipLayers();
    const int arms = CountNear(POINT{c.at.x + 17, c.at.y}, 1, Colour::ARPAT) +
                     CountNear(POINT{c.at.x, c.at.y - 17}, 1, Colour::ARPAT);
    if (c.drawn)
      EXPECT_GT(arms, 4);
    else
      EXPECT_EQ(arms, 0);
  }
}

// With the radar panel shown the hull outline carries a small cross at the
// antenna of the radar chosen by the ARPA 2 button.
TEST_F(OverlayLayersTest, RadarAntennaCrossOnTheOutline) {
  Settings.shipoutline = true;
  Settings.boat_width = 300;
  OwnShipState.sensorTimeouts[kSensorHeading1] = 5;
  const HullPoint_typ hull[5] = {{0.3, 0}, {0.2, 0.3}, {0.3, 2.8}, {0.3, -2.8}, {0.2, -0.3}};
  for (int i = 0; i < 5; ++i) ShipOffsets.hull[i] = hull[i];
  OwnShipState.radarAntenna1 = From(0, 0.1);   // 10 pixels ahead
  OwnShipState.radarAntenna2 = From(180, 0.1);  // 10 pixels astern
  ASSERT_EQ(ChooseOwnShipSign(), OwnShipSign::Outline);
  const POINT one{kShip.x, kShip.y - 10}, two{kShip.x, kShip.y + 10};
  for (int setup = 0; setup < 3; ++setup) {
    SCOPED_TRACE(setup);
    Clear();
    OwnShipMarks.radarPanelShown = setup != 0;
    OwnShipMarks.radar2 = setup == 2;
    RunOwnShipLayers();
    // The cross's arms reach 3 pixels out (0.55 mm of 3 pixels a mm is 1).
    const bool atOne = Ships(one.x - 1, one.y - 1) && Ships(one.x + 1, one.y - 1);
    const bool atTwo = Ships(two.x - 1, two.y - 1) && Ships(two.x + 1, two.y - 1);
    EXPECT_EQ(atOne, setup == 1);
    EXPECT_EQ(atTwo, setup == 2);
  }
}

// While the anchor is moved it follows the pointer: the watch circle (UINFB,
// DNGHL with the anchor alarm) and the anchor are drawn there, and the
// watch is not checked; once put down the watch is checked with every pass.
TEST_F(OverlayLayersTest, AnchorFollowsThePointerWhileMoved) {
  Settings.anchor_mode = 2;
  int checks = 0;
  OwnShipMarks.updateAnchorWatch = [&] { ++checks; };
  BearingTools.cursorGeo = From(90, 2);  // 200 pixels east
  const POINT c{kShip.x + 200, kShip.y};
  OwnShipMarks.anchorRangeNm = 0.5;  // 50 pixels
  for (bool alarm : {false, true}) {
    SCOPED_TRACE(alarm);
    Clear();
    OwnShipMarks.anchorHeld = true;
    OwnShipMarks.anchorAlarm = alarm;
    RunOwnShipLayers();
    EXPECT_EQ(Settings.anchorPos, BearingTools.cursorGeo);
    const int token = alarm ? Colour::DNGHL : Colour::UINFB;
    EXPECT_GT(CountNear(POINT{c.x, c.y - 50}, 2, token), 0);
    EXPECT_GT(CountNear(POINT{c.x + 50, c.y}, 2, token), 0);
    EXPECT_GT(CountNear(c, 4, token), 0) << "the anchor's ring";
    EXPECT_EQ(checks, 0);
  }
  Clear();
  OwnShipMarks.anchorHeld = false;
  BearingTools.cursorGeo = From(0, 3);
  const GeoPoint put = Settings.anchorPos;
  RunOwnShipLayers();
  EXPECT_EQ(Settings.anchorPos, put) << "put down: it stays";
  EXPECT_EQ(CountNear(POINT{c.x, c.y - 50}, 2, Colour::UINFB), 0);
  EXPECT_EQ(checks, 1);
  Settings.anchor_mode = 0;
  RunOwnShipLayers();
  EXPECT_EQ(checks, 1) << "no watch";
}

// The streamer systems' marks in UINFM: the Trinav rows from the reference
// position (a point of distance 0 is left out, the row's line goes on to
// the next), the Orca areas with their numbers and the extra line; none in
// the standard display category or once the data is stale.
TEST_F(OverlayLayersTest, StreamerPointsAndAreas) {
  Streamers = Streamers_typ{};
  Streamers.reference = GeoPoint{deg2nrm(kLon), deg2nrm(kLat)};
  Streamers.points[0] = {1, 90};   // 100 pixels east
  Streamers.points[1] = {0, 0};    // left out
  Streamers.points[2] = {2, 90};   // 200 pixels east
  Streamers.points[9 * 12] = {1, 180};  // the last row the input fills: 100 pixels south
  // Orca area 1: a square 1 NM north of the ship, 0.5 NM a side.
  const double dLat = 1.0 / 60, dLon = 0.5 / 60 / std::cos(kLat * M_PI / 180), side = 0.5 / 60;
  const StreamerPoint_typ square[5] = {{kLon, kLat + dLat},
                                       {kLon + dLon, kLat + dLat},
                                       {kLon + dLon, kLat + dLat + side},
                                       {kLon, kLat + dLat + side},
                                       {kLon, kLat + dLat}};
  // Orca and Trinav points share the table; one system at a time here.
  auto run = [&] {
    Clear();
    ctx_.full = true;
    RunOverlayLayers(SensorAndLabelLayers(), ctx_);
  };
  OwnShipState.sensorTimeouts[kSensorTrinavStreamers] = 5;
  run();
  EXPECT_GT(CountNear(POINT{kShip.x + 100, kShip.y}, 3, Colour::UINFM), 4) << "point 1";
  EXPECT_GT(CountNear(POINT{kShip.x + 200, kShip.y}, 3, Colour::UINFM), 4) << "point 3";
  EXPECT_GT(CountNear(POINT{kShip.x + 150, kShip.y}, 1, Colour::UINFM), 0) << "the row's line";
  EXPECT_GT(CountNear(POINT{kShip.x, kShip.y + 100}, 3, Colour::UINFM), 4) << "row 13";
  EXPECT_EQ(CountNear(POINT{kShip.x, kShip.y}, 3, Colour::UINFM), 0) << "distance 0: no point";
  StandardDisplayCategory = true;
  run();
  EXPECT_EQ(CountNear(POINT{kShip.x + 100, kShip.y}, 3, Colour::UINFM), 0) << "standard category";
  StandardDisplayCategory = false;
  OwnShipState.sensorTimeouts[kSensorTrinavStreamers] = 0;
  for (StreamerPoint_typ& p : Streamers.points) p = StreamerPoint_typ{};
  for (int i = 0; i < 5; ++i) Streamers.points[i] = square[i];
  Streamers.points[kStreamerExtraLine] = {kLon - dLon, kLat};
  Streamers.points[kStreamerExtraLine + 2] = {kLon - dLon, kLat - dLat};
  run();
  EXPECT_EQ(CountNear(POINT{kShip.x + 25, kShip.y - 100}, 2, Colour::UINFM), 0) << "Orca data is stale";
  OwnShipState.sensorTimeouts[kSensorOrcaStreamers] = 5;
  run();
  EXPECT_GT(CountNear(POINT{kShip.x + 25, kShip.y - 100}, 2, Colour::UINFM), 0) << "the area's south side";
  EXPECT_GT(CountNear(POINT{kShip.x + 50, kShip.y - 125}, 2, Colour::UINFM), 0) << "its east side";
  int number = 0;
  for (int y = kShip.y - 106; y < kShip.y - 90; ++y)
    for (int x = kShip.x + 3; x < kShip.x + 14; ++x) number += At(x, y) == static_cast<TColor>(OverlayColour(Colour::UINFM));
  EXPECT_GT(number, 3) << "\"1\" beside its last point";
  EXPECT_GT(CountNear(POINT{kShip.x - 50, kShip.y + 50}, 1, Colour::UINFM), 0) << "the extra line, past an empty point";
  OwnShipState.sensorTimeouts[kSensorOrcaStreamers] = 0;
  Streamers = Streamers_typ{};
}

// The line label under the pointer is drawn large in NINFO on a white box
// at its place (moved with a drag); an index outside the list draws nothing.
TEST_F(OverlayLayersTest, HoveredLineLabel) {
  InfoLabelList = {{"045.0", 300, 300}, {"1.20 NM", 600, 600}};
  for (int hovered : {-1, 1, 2}) {
    SCOPED_TRACE(hovered);
    Clear();
    ChartPointer.hoveredLabel = hovered;
    RedrawRect = RedrawRect_typ{};
    RunOverlayLayers(SensorAndLabelLayers(), ctx_);
    const int at600 = CountNear(POINT{600, 600}, 12, Colour::NINFO);
    const int at300 = CountNear(POINT{300, 300}, 12, Colour::NINFO);
    EXPECT_EQ(at600 > 10, hovered == 1);
    EXPECT_EQ(at300, 0);
    if (hovered == 1) {
      EXPECT_LE(RedrawRect.left, 580);
      EXPECT_GE(RedrawRect.right, 615);
    }
  }
  ChartPointer.hoveredLabel = -1;
  InfoLabelList.clear();
}

// The straight vector runs dashed from the ship to where it is after the
// vector time; the curved one follows the turn and never changes the
// ship's rate of turn.
TEST_F(OverlayLayersTest, StraightAndCurvedOwnShipVector) {
  OwnShipState.ownSog = 10;  // 1 NM in 6 minutes: 100 pixels
  OwnShipState.ownCog = 0;
  OwnShipState.DisplayHeading = 0;
  const GeoPoint own{deg2nrm(kLon), deg2nrm(kLat)};
  DrawVector(&bitmap_, -1, 0, own, 0, 10, 0, 0);
  EXPECT_FALSE(LastVectorCurved);
  int onLine = 0;
  for (int y = kShip.y - 99; y < kShip.y; ++y) onLine += Ships(kShip.x, y);
  EXPECT_GT(onLine, 40);
  EXPECT_LT(onLine, 99) << "dashed";

  // Rate of turn at the limit: still straight.
  Settings.curved_vector = true;
  OwnShipState.rateOfTurn = 0.1f;
  Clear();
  DrawVector(&bitmap_, -1, 0, own, 0, 10, 0, 0);
  EXPECT_FALSE(LastVectorCurved);

  // Turning to starboard at 30 degrees a minute: the first curved vector
  // turns at half the rate, the next ones at the full rate; the centre of
  // the turn lies to starboard.
  OwnShipState.rateOfTurn = 30;
  for (double rate : {15.0, 30.0}) {
    SCOPED_TRACE(rate);
    Clear();
    DrawVector(&bitmap_, -1, 0, own, 0, 10, 0, 0);
    EXPECT_TRUE(LastVectorCurved);
    EXPECT_EQ(OwnShipState.rateOfTurn, 30.0f) << "the ship's rate of turn is left alone";
    const double radius = (10 / 60.0 * kPixelsPerMile) / (rate * M_PI / 180);
    const double cx = kShip.x + radius, cy = kShip.y;
    int on = 0, off = 0;
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 1000; ++x)
        if (Ships(x, y)) {
          const double d = std::hypot(x - cx, y - cy);
          (std::fabs(d - radius) <= 3 ? on : off)++;
        }
    EXPECT_GT(on, 50);
    EXPECT_EQ(off, 0);
  }
}

// Target vectors: the target colour, width 2..4 for dangerous ones, and
// the letter R with relative vectors; own-ship vectors never get it.
TEST_F(OverlayLayersTest, TargetVectorColours) {
  const GeoPoint own{deg2nrm(kLon), deg2nrm(kLat)};
  struct Case {
    int mode;
    Colour colour;
  };
  for (const Case& c : {Case{3, Colour::ARPAT}, Case{8, Colour::UINFM}, Case{21, Colour::DNGHL}}) {
    SCOPED_TRACE(c.mode);
    Clear();
    DrawVector(&bitmap_, c.mode, 0, own, 90, 10, 0, 0);
    int n = 0;
    for (int x = kShip.x; x < kShip.x + 100; ++x) n += At(x, kShip.y) == static_cast<TColor>(OverlayColour(c.colour));
    EXPECT_GT(n, 30);
  }
  Clear();
  DrawVector(&bitmap_, -1, 0, own, 90, 10, 0, 0);
  const int withoutR = Painted();
  Settings.targets_show_relcrs = true;
  Clear();
  DrawVector(&bitmap_, -1, 0, own, 90, 10, 0, 0);
  EXPECT_EQ(Painted(), withoutR) << "no R on the own ship's vector";
  Clear();
  DrawVector(&bitmap_, 3, 0, own, 90, 10, 0, 0);
  EXPECT_GT(Painted(), withoutR) << "the R of a relative target vector";
}

// The arc's pixels lie on the circle, inside the bitmap and within the
// arc's angles, also when it crosses the 0/360 boundary; an 8-bit bitmap
// and a zero radius get nothing.
TEST_F(OverlayLayersTest, DashedArcAngles) {
  auto arcAngle = [](double dx, double dy) {
    double a = std::atan2(-dy, -dx) * 180 / M_PI;
    return a < 0 ? a + 360 : a;
  };
  // angleA 210, angleB 330: arc angles 300 .. 60 through 0 (left).
  const int x = 500, y = 400, radius = 150;
  DrawDashedArc(&bitmap_, x, y, false, 1, clRed, 330, 210, radius);
  const double c = (210 - 90) * M_PI / 180;
  const int cx = static_cast<int>(x - radius * std::cos(c)), cy = static_cast<int>(y - radius * std::sin(c));
  int low = 0, high = 0, outside = 0;
  for (int py = 0; py < 800; ++py)
    for (int px = 0; px < 1000; ++px) {
      if (At(px, py) != clRed) continue;
      const double a = arcAngle(px - cx, py - cy);
      EXPECT_NEAR(std::hypot(px - cx, py - cy), radius, 1.5);
      if (a >= 299.5) ++high;
      else if (a <= 60.5) ++low;
      else ++outside;
    }
  EXPECT_GT(low, 20);
  EXPECT_GT(high, 20);
  EXPECT_EQ(outside, 0);

  // Partly off the bitmap: only the pixels inside are written.
  Clear();
  DrawDashedArc(&bitmap_, 5, 5, true, 3, clRed, 90, 0, 300);
  EXPECT_GT(Painted(), 0);

  Clear();
  DrawDashedArc(&bitmap_, x, y, false, 2, clRed, 330, 210, 0);
  EXPECT_EQ(Painted(), 0);

  TBitmap eight;
  eight.PixelFormat = pf8bit;
  eight.SetSize(200, 200);
  const std::vector<uint8_t> before(static_cast<const uint8_t*>(eight.ScanLine[199]),
                                    static_cast<const uint8_t*>(eight.ScanLine[199]) + 200 * 200);
  DrawDashedArc(&eight, 100, 100, false, 2, clRed, 330, 210, 50);
  const std::vector<uint8_t> after(static_cast<const uint8_t*>(eight.ScanLine[199]),
                                   static_cast<const uint8_t*>(eight.ScanLine[199]) + 200 * 200);
  EXPECT_EQ(before, after);
}

TEST_F(OverlayLayersTest, PutPixelRgbByFormat) {
  uint8_t row[16] = {};
  PutPixelRgb(pf32bit, row, 1, 0x00332211);
  EXPECT_EQ(row[4], 0x33);
  EXPECT_EQ(row[5], 0x22);
  EXPECT_EQ(row[6], 0x11);
  EXPECT_EQ(row[7], 0) << "the fourth byte is left";
  PutPixelRgb(pf24bit, row, 3, 0x00CCBBAA);
  EXPECT_EQ(row[9], 0xCC);
  EXPECT_EQ(row[11], 0xAA);
  uint8_t copy[16];
  std::copy(row, row + 16, copy);
  PutPixelRgb(pf16bit, row, 0, 0x00FFFFFF);
  PutPixelRgb(pf32bit, nullptr, 0, 0x00FFFFFF);
  EXPECT_TRUE(std::equal(row, row + 16, copy));
}

// A wide dashed line is one-pixel lines side by side: rows y-1..y+1 for
// width 4; a solid line of width 1 is one row; equal ends draw nothing.
TEST_F(OverlayLayersTest, StyledLines) {
  DrawStyledLine(bitmap_.Canvas, clRed, 1, 100, 50, 400, 50, 4);
  std::set<int> rows;
  for (int yy = 45; yy < 56; ++yy)
    for (int xx = 100; xx < 400; ++xx)
      if (At(xx, yy) == clRed) rows.insert(yy);
  EXPECT_EQ(rows, (std::set<int>{49, 50, 51}));
  EXPECT_EQ(bitmap_.Canvas->Pen->Style.get(), psSolid) << "the style is set back";
  Clear();
  DrawStyledLine(bitmap_.Canvas, clRed, 0, 100, 50, 400, 50, 1);
  rows.clear();
  for (int yy = 45; yy < 56; ++yy)
    if (At(200, yy) == clRed) rows.insert(yy);
  EXPECT_EQ(rows, (std::set<int>{50}));
  Clear();
  DrawStyledLine(bitmap_.Canvas, clRed, 1, 100, 50, 100, 50, 4);
  EXPECT_EQ(Painted(), 0);
}

TEST_F(OverlayLayersTest, SegmentClippingAndLineLabels) {
  POINT a{100, 100}, b{250, 100}, m{};
  EXPECT_FALSE(ClipSegmentToArea(ChartDisplay.viewRect, false, &a, &b, &m)) << "150 pixels: too short";
  EXPECT_TRUE(ClipSegmentToArea(ChartDisplay.viewRect, true, &a, &b, &m));
  EXPECT_EQ(m.x, 175);
  // Both ends outside: the part inside is kept.
  a = POINT{-200, 300};
  b = POINT{1200, 300};
  ASSERT_TRUE(ClipSegmentToArea(ChartDisplay.viewRect, false, &a, &b, &m));
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(b.x, 999);
  a = POINT{-200, -300};
  b = POINT{-100, 900};
  EXPECT_FALSE(ClipSegmentToArea(ChartDisplay.viewRect, true, &a, &b, &m)) << "passes beside the area";

  // A label on a northbound line ends at the line's middle.
  InfoLabelList.clear();
  ReservedLabelRects.clear();
  const std::string text = "Leg 12: 10.4 NM";
  ASSERT_TRUE(DrawInfoLabel(bitmap_.Canvas, text, true, false, "", 0, 300, 600, 300, 200));
  ASSERT_EQ(InfoLabelList.size(), 1u);
  const int half = bitmap_.Canvas->TextWidth(text) / 2;
  ASSERT_GT(half, 25);
  EXPECT_EQ(InfoLabelList[0].x, 300 - half);
  EXPECT_EQ(InfoLabelList[0].text, text);
  EXPECT_FALSE(DrawInfoLabel(bitmap_.Canvas, text, true, false, "", 0, 300, 300, 300, 200));
  EXPECT_EQ(InfoLabelList.size(), 1u) << "nothing recorded for a short line";
}

// A line label keeps clear of the labels reserved before it in the pass
// (the lights' hover labels): it moves away from its line a text height at
// a time, or is left out when no place is free.
TEST_F(OverlayLayersTest, LineLabelsKeepClearOfReservedLabels) {
  const std::string text = "Leg 12: 10.4 NM";
  auto draw = [&] {
    InfoLabelList.clear();
    Clear();
    return DrawInfoLabel(bitmap_.Canvas, text, true, false, "", 0, 300, 600, 300, 200);
  };
  ReservedLabelRects.clear();
  ASSERT_TRUE(draw());
  ASSERT_EQ(InfoLabelList.size(), 1u);
  const infolabeltyp alone = InfoLabelList[0];
  ASSERT_EQ(ReservedLabelRects.size(), 1u) << "the label reserves its own place";
  const RECT taken = ReservedLabelRects[0];

  const TColor ink = static_cast<TColor>(OverlayColour(Colour::NINFO));
  auto inkIn = [&](const RECT& r) {
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < r.bottom; ++y)
      for (int x = std::max<int>(r.left, 0); x < r.right; ++x) n += At(x, y) == ink;
    return n;
  };
  ReservedLabelRects = {taken};
  ASSERT_TRUE(draw());
  ASSERT_EQ(InfoLabelList.size(), 1u);
  EXPECT_EQ(InfoLabelList[0].x, alone.x);
  EXPECT_LT(InfoLabelList[0].y, alone.y) << "moved up, away from the line it lies left of";
  ASSERT_EQ(ReservedLabelRects.size(), 2u);
  EXPECT_TRUE(ReservedLabelRects[1].bottom <= taken.top || ReservedLabelRects[1].top >= taken.bottom);
  EXPECT_EQ(inkIn(taken), 0) << "nothing written over the reserved label";
  EXPECT_GT(inkIn(ReservedLabelRects[1]), 0);

  // No free place: the text is left out and not offered for hovering.
  ReservedLabelRects = {RECT{0, 0, 1000, 800}};
  EXPECT_TRUE(draw()) << "the line is still on the chart";
  EXPECT_TRUE(InfoLabelList.empty());
  EXPECT_EQ(Painted(), 0);
  ReservedLabelRects.clear();
}

// A wide dashed circle keeps its dashes; a solid one is closed.
TEST_F(OverlayLayersTest, GeometricEllipseKeepsTheDashes) {
  auto ringCoverage = [&] {
    int hit = 0;
    for (int k = 0; k < 360; ++k) {
      const double a = k * M_PI / 180;
      bool on = false;
      for (int dr = -2; dr <= 2 && !on; ++dr)
        on = At(500 + static_cast<int>(std::lround((100 + dr) * std::cos(a))),
                400 + static_cast<int>(std::lround((100 + dr) * std::sin(a)))) == clRed;
      hit += on;
    }
    return hit;
  };
  bitmap_.Canvas->Pen->Color = clRed;
  bitmap_.Canvas->Pen->Width = 3;
  bitmap_.Canvas->Pen->Style = psDash;
  DrawGeometricEllipse(bitmap_.Canvas, 400, 300, 600, 500);
  const int dashed = ringCoverage();
  EXPECT_GT(dashed, 120);
  EXPECT_LT(dashed, 330) << "gaps between the dashes";
  Clear();
  bitmap_.Canvas->Pen->Style = psSolid;
  DrawGeometricEllipse(bitmap_.Canvas, 400, 300, 600, 500);
  EXPECT_EQ(ringCoverage(), 360);
}

// The anchor watch circle right after a pen change: the canvas deleted its
// old pen while the DC still held it, so the old pen the circle selects
// back went when the circle's pen took its place. The DC is left with a
// live pen, and the canvas draws with its own pen again afterwards.
TEST_F(OverlayLayersTest, GeometricEllipseAfterAPenChangeLeavesTheCanvasSound) {
  TCanvas* c = bitmap_.Canvas;
  c->Pen->Color = clBlue;
  c->MoveTo(10, 10);
  c->LineTo(100, 10);  // the canvas's pen is in the DC now
  c->Pen->Color = clRed;
  c->Pen->Width = 3;  // ... and deleted there
  DrawGeometricEllipse(c, 400, 300, 600, 500);
  EXPECT_EQ(At(500, 300), clRed);
  HDC dc = c->Handle;
  EXPECT_NE(GetObjectType(GetCurrentObject(dc, OBJ_PEN)), 0u) << "the DC holds a live pen";
  EXPECT_NE(GetObjectType(GetCurrentObject(dc, OBJ_BRUSH)), 0u);
  c->Pen->Color = clLime;
  c->MoveTo(10, 50);
  c->LineTo(100, 50);
  EXPECT_EQ(At(50, 49), clLime) << "the canvas's own pen, 3 wide";
  EXPECT_EQ(At(50, 51), clLime);
  EXPECT_EQ(At(50, 10), clBlue);
}

TEST_F(OverlayLayersTest, AnchorSymbolKeepsThePenAndBrush) {
  TCanvas* c = bitmap_.Canvas;
  c->Pen->Color = clBlue;
  c->Pen->Width = 5;
  c->Brush->Style = bsSolid;
  DrawAnchorSymbol(POINT{300, 300}, 3000, c);  // 3 pixels a millimetre
  EXPECT_EQ(c->Pen->Width.get(), 5);
  EXPECT_EQ(c->Brush->Style.get(), bsSolid);
  // Ring of 3 (0.9 mm, at least 3), shank 9 pixels each way.
  EXPECT_EQ(At(300, 300 + 3 + 5), clBlue) << "the shank below the ring";
  EXPECT_EQ(At(300, 300 - 3 - 5), clBlue) << "the shank above";
  EXPECT_NE(At(300, 300), clBlue) << "the ring is open";
  EXPECT_NE(At(340, 300), clBlue);
}

// Count 9 draws one head and ignores the chart rotation; other counts
// turn with the chart and follow each other 8 pixels apart.
TEST_F(OverlayLayersTest, ArrowHeads) {
  auto picture = [&] {
    std::vector<uint32_t> px;
    for (int y = 250; y < 350; ++y) {
      const auto* row = static_cast<const uint32_t*>(bitmap_.ScanLine[y]);
      px.insert(px.end(), row + 250, row + 350);
    }
    return px;
  };
  bitmap_.Canvas->Pen->Color = clRed;
  bitmap_.Canvas->Pen->Width = 1;
  DrawArrowHead(bitmap_.Canvas, 1, 0.5, 300, 300);
  const auto unturned = picture();
  const int one = Painted();
  Clear();
  ChartDisplay.chartRotation = 90;
  DrawArrowHead(bitmap_.Canvas, 9, 0.5, 300, 300);
  EXPECT_EQ(picture(), unturned);
  Clear();
  DrawArrowHead(bitmap_.Canvas, 1, 0.5, 300, 300);
  EXPECT_NE(picture(), unturned) << "turned with the chart";
  Clear();
  DrawArrowHead(bitmap_.Canvas, 3, 0.5, 300, 300);
  EXPECT_GT(Painted(), 2 * one);
}

// The mark is a box around "MSI" in the mark's colour; the brush is left
// clear.
TEST_F(OverlayLayersTest, MsiMark) {
  ChartDisplay.pixelsPerMm = 3;
  DrawMsiMark(bitmap_.Canvas, 300, true, clRed, 300);
  EXPECT_EQ(bitmap_.Canvas->Brush->Style.get(), bsClear);
  const int w = bitmap_.Canvas->TextWidth("MSI");
  int red = 0;
  for (int x = 300 - w; x < 300 + w; ++x) red += At(x, 300) == clRed;
  EXPECT_GT(red, 2) << "the box's sides and the text";
  EXPECT_EQ(At(300 - w, 300), clWhite) << "nothing beyond the box";
}

TEST(TimeTickTest, IntervalCodes) {
  struct Case {
    int code, minute, hour;
    bool due;
  };
  const Case cases[] = {{0, 12, 3, true},  {0, 13, 3, false}, {1, 20, 3, true},  {2, 45, 3, true},
                        {3, 30, 12, true}, {3, 15, 12, false}, {4, 0, 9, true},  {5, 0, 13, false},
                        {5, 0, 14, true},  {6, 0, 8, true},   {6, 0, 6, false}, {7, 17, 5, true},
                        {8, 0, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(TimeTickDue(c.code, c.minute, c.hour), c.due) << c.code << " " << c.hour << ":" << c.minute;
}

TEST_F(OverlayLayersTest, TimeTickOncePerMinute) {
  LastTickTime = LastTickTime_typ{};
  const TrackDialogBlock_typ kept = SettingsBlock.trackDialog;
  SettingsBlock.trackDialog.timeMarkInterval = 3;  // every half hour
  struct tm t {};
  t.tm_year = 126;
  t.tm_mon = 5;
  t.tm_mday = 1;
  t.tm_hour = 12;
  t.tm_min = 30;
  t.tm_isdst = -1;
  const int64_t half = mktime(&t);
  EXPECT_TRUE(DrawTimeTick(bitmap_.Canvas, 450, 1, half, 300, 300));
  EXPECT_FALSE(DrawTimeTick(bitmap_.Canvas, 450, 1, half + 20, 310, 300)) << "the same minute";
  EXPECT_FALSE(DrawTimeTick(bitmap_.Canvas, 450, 1, half + 60, 320, 300)) << "12:31 is not due";
  EXPECT_FALSE(DrawTimeTick(bitmap_.Canvas, 450, 1, half + 1800, 1200, 300)) << "outside the chart";
  ChartDisplay.scaleLevel = 17;
  EXPECT_FALSE(DrawTimeTick(bitmap_.Canvas, 450, 3, half + 3600, 300, 300)) << "not at small scales";
  SettingsBlock.trackDialog = kept;
}

// The ticks on the primary and the secondary past track follow the time-mark
// steps chosen in the past tracks dialog: at 12:30 a "30 min" step ticks, a
// "1 hr" step does not; at 14:00 a "2 hrs" step ticks, a "4 hrs" step not.
TEST_F(OverlayLayersTest, TrackTicksFollowThePastTracksDialogsSteps) {
  const TrackDialogBlock_typ kept = SettingsBlock.trackDialog;
  TrackDlg = new TTrackDlg(nullptr);
  TrackDlg->Show();
  struct tm t {};
  t.tm_year = 126;
  t.tm_mon = 5;
  t.tm_mday = 1;
  t.tm_isdst = -1;
  struct Case {
    int style;      // 1 primary track, 2 secondary
    int item;       // 0 "6 min" .. 6 "4 hrs"
    int hour, minute;
    bool drawn;
  };
  const Case cases[] = {{1, 3, 12, 30, true}, {1, 4, 12, 30, false}, {1, 0, 12, 42, true}, {1, 1, 12, 42, false},
                        {2, 3, 12, 30, true}, {2, 4, 12, 30, false}, {2, 5, 14, 0, true},  {2, 6, 14, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " item " << c.item);
    TComboBox* box = c.style == 1 ? TrackDlg->cbMark1 : TrackDlg->cbMark2;
    box->ItemIndex = c.item;
    if (c.style == 1)
      TrackDlg->cbMark1Change(box);
    else
      TrackDlg->cbMark2Change(box);
    LastTickTime = LastTickTime_typ{};
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    EXPECT_EQ(DrawTimeTick(bitmap_.Canvas, 450, c.style, mktime(&t), 300, 300), c.drawn);
  }
  TrackDlg->Free();
  TrackDlg = nullptr;
  SettingsBlock.trackDialog = kept;
}

}  // namespace
}  // namespace kovren
