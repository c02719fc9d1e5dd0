// The user database's objects on the chart picture of the main window, over
// the synthetic demo chart at 1:30,000, with the hooks the program fills: a
// past track, a route with its waypoint numbers, red and blue lines, a
// hatched and a filled area and symbols 49 and 50 with their labels, told
// by their pixels; a click picks the route's leg and loads it reversed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "alerts/AlarmManager.h"
#include "chartview/DangerObjectRecord.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/UserObjects.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "targets/table/TargetInputHooks.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "program/UserObjectFormsLink.h"

namespace kovren {
namespace {

using Clock = std::chrono::steady_clock;
using vcl::TColor;

constexpr TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }
// Colours no chart token uses, so that every pixel of them is ours.
constexpr TColor kRed = Rgb(0xF1, 0x07, 0x09);
constexpr TColor kBlue = Rgb(0x0A, 0x06, 0xF2);
constexpr TColor kTrack = Rgb(0x11, 0xE3, 0x21);
constexpr TColor kLabel = Rgb(0xD1, 0x23, 0xE5);
constexpr TColor kWaypointLabel = Rgb(0xE2, 0x13, 0xD4);

class UserObjectDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    const std::string folder = charts_.path().string();
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/Pelagrin.ini", "[SelectedChartDBs]\r\n(S57)=1\r\n").ok());
    std::filesystem::copy_file(std::string(KOVREN_BIN_DIR) + "/symbols4.bmp", folder + "/symbols4.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    Form1 = new TForm1(nullptr);
    Form1->Show();
    MainLoopReady = true;
    Form1->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    Form1->iTimers1Timer3(nullptr);  // the views' hold released
    dbObj_ = std::make_unique<TDbObj>(nullptr);
    DbObj = dbObj_.get();
    InstallUserObjectFormsHooks();
    view_ = Form1->mainView();
    ASSERT_NE(view_, nullptr);
    view_->BeginUpdate();
    const GeoPoint centre{deg2nrm(10.65), deg2nrm(59.0915)};
    view_->CenterAt(&centre);
    view_->SetScale(30000, 0);
    view_->EndUpdate(false);
    Form1->scaleLevel = 8;
    // The frame of this centre and scale shown (the start-up's frame may be
    // shown while the new one has not begun): a minute for a busy machine.
    ASSERT_TRUE(Run([&] { return view_->FrontSceneCurrent() && !view_->Drawing(); }, 60000));
    ResetUserObjectColours();
    UserObjectColours.table[1] = kRed;
    UserObjectColours.table[2] = kBlue;
    UserObjectColours.ownTrack = kTrack;
    UserObjectColours.label = kLabel;
    UserObjectColours.route1Label = kWaypointLabel;
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
  }
  void TearDown() override {
    MainLoopReady = false;
    PrimaryRoute = R_typ{};
    for (uint32_t& t : SelectedTracks) t = 0;
    OwnShipState = OwnShip_typ{};
    OwnShipPoint = GeoPoint{};
    DbObj = nullptr;
    if (Form1) Form1->Free();
    Form1 = nullptr;
    dbObj_.reset();
    ResetUserObjectColours();
  }
  template <class Pred>
  bool Run(Pred done, int ms = 120000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (Clock::now() > end) return false;
      util::MainThread::Drain();
      Form1->iTimers1Timer1(nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // The position of chart pixel (x, y) in database units.
  void Units(int x, int y, int32_t& lat, int32_t& lon) {
    GeoPoint g{};
    EXPECT_TRUE(ScreenToGeo(view_, POINT{x, y}, &g));
    lat = DegreesToUnits(nrm2deg(g.y));
    lon = DegreesToUnits(nrm2deg(g.x));
  }
  // Stores an object at chart pixels; `area` marks its first point.
  void Store(uint16_t type, uint32_t id, uint16_t kind, const std::vector<POINT>& pixels, const std::string& name = "",
             uint16_t symbol = 0, bool area = false) {
    IdBuffer = {};
    IdBuffer.type = type;
    IdBuffer.id = id;
    Units(pixels[0].x, pixels[0].y, IdBuffer.lat1, IdBuffer.lon1);
    IdBuffer.time = static_cast<uint32_t>(std::time(nullptr));
    IdBuffer.kind = kind;
    // Tracks and lines carry their stored count and length, as closed ones do.
    IdBuffer.count = type == kObjSymbol ? symbol : static_cast<uint16_t>(pixels.size());
    IdBuffer.length = type == kObjSymbol ? 0 : 20;
    IdBuffer.SetName(name);
    ASSERT_EQ(AddIdRecordMovingEast(), 0);
    if (type == kObjSymbol) return;
    for (size_t i = 0; i < pixels.size(); ++i) {
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = static_cast<uint16_t>(i + 1);
      Units(pixels[i].x, pixels[i].y, PointBuffer.lat, PointBuffer.lon);
      PointBuffer.time = IdBuffer.time;
      if (i == 0 && area) PointBuffer.w[kPtCpValue] = 9999;
      SavePoint();
    }
  }
  void Note(uint32_t id) {
    const std::string text = "see the notes";
    const auto* b = reinterpret_cast<const uint8_t*>(text.c_str());
    ASSERT_EQ(UserDb.info.WriteData(static_cast<int32_t>(id), 0, std::vector<uint8_t>(b, b + text.size() + 1)), 0);
  }

  vcl::TCanvas* Picture() { return Form1->chartPicture()->chartBitmap()->Canvas; }
  std::vector<TColor> Snapshot() {
    vcl::TCanvas* c = Picture();
    const int w = Form1->chartPicture()->chartBitmap()->Width, h = Form1->chartPicture()->chartBitmap()->Height;
    std::vector<TColor> out(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out[static_cast<size_t>(y * w + x)] = static_cast<TColor>(c->Pixels[x][y]);
    width_ = w;
    return out;
  }
  // Pixels of `colour` in [left, right) x [top, bottom).
  int Count(const std::vector<TColor>& p, TColor colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += p[static_cast<size_t>(y * width_ + x)] == colour;
    return n;
  }
  // Pixels that differ between two pictures in the rectangle.
  int Changed(const std::vector<TColor>& a, const std::vector<TColor>& b, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += a[static_cast<size_t>(y * width_ + x)] != b[static_cast<size_t>(y * width_ + x)];
    return n;
  }

  test::ChartFolder charts_;
  std::unique_ptr<TDbObj> dbObj_;
  MapView* view_ = nullptr;
  int width_ = 0;
};

TEST_F(UserObjectDrawingTest, TheObjectsAreOnTheChartPicture) {
  Form1->TrackBtn->Down = true;
  Form1->SymbolBtn->Down = true;
  Form1->ShowNewMainFrame();
  const std::vector<TColor> before = Snapshot();
  EXPECT_EQ(Count(before, kRed, 0, 0, width_, 600), 0) << "the colours are ours alone";

  Store(kObjTrack, 1001, 1, {{150, 150}, {350, 150}, {350, 250}});
  SelectTrack(1001);  // shown whatever the track window
  Store(kObjRoute, 5, 2, {{450, 150}, {650, 150}, {650, 300}}, "Sound");
  Store(kObjLine, 10001, 1, {{500, 400}, {700, 400}}, "Red");
  Store(kObjLine, 10002, 2, {{500, 450}, {700, 450}}, "Blue");
  Store(kObjLine, 10003, 12, {{100, 400}, {250, 400}, {250, 500}, {100, 500}}, "", 0, true);
  Store(kObjLine, 10004, 2, {{300, 400}, {450, 400}, {450, 500}, {300, 500}}, "", 0, true);
  Store(kObjSymbol, 20001, 3, {{150, 320}}, "Rock", 49);
  Note(20001);
  Store(kObjSymbol, 20002, 3, {{300, 320}}, "", 50);
  Note(20002);
  Store(kObjSymbol, 20003, 3, {{450, 320}}, "Rock", 49);
  ASSERT_TRUE(DbObj->LoadStoredRoute(PrimaryRoute, 5, true, false).found);
  PrimaryRoute.state = 1;

  Form1->ShowNewMainFrame();
  const std::vector<TColor> after = Snapshot();
  // The track in its colour along its legs.
  EXPECT_GT(Count(after, kTrack, 150, 140, 360, 160), 150);
  EXPECT_GT(Count(after, kTrack, 340, 150, 360, 250), 70);
  // Red and blue lines; the red one carries the vessel-watch glyphs, so
  // more than its line changed around its ends.
  EXPECT_GT(Count(after, kRed, 510, 395, 690, 405), 150);
  EXPECT_GT(Count(after, kBlue, 510, 445, 690, 455), 150);
  EXPECT_GT(Changed(before, after, 490, 385, 510, 415) - Count(after, kRed, 490, 385, 510, 415), 10)
      << "a glyph at the red line's first point";
  // The hatched area shows the chart between its lines; the other style is
  // its closed outline, the chart unchanged inside it.
  const int hatched = Count(after, kBlue, 110, 410, 240, 490);
  const int inside = Count(after, kBlue, 310, 410, 440, 490);
  EXPECT_GT(hatched, 300);
  EXPECT_LT(hatched, 130 * 80 * 2 / 3);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(Changed(before, after, 310, 410, 440, 490), 0) << "the chart inside the outline";
  EXPECT_GT(Count(after, kBlue, 310, 395, 440, 405), 100) << "the outline's top";
  EXPECT_GT(Count(after, kBlue, 295, 410, 305, 490), 60) << "closed back to its first point";
  // The symbols drawn, with labels right and up of 49, right and down of 50.
  EXPECT_GT(Changed(before, after, 142, 312, 158, 328), 20) << "symbol 49";
  EXPECT_GT(Changed(before, after, 292, 312, 308, 328), 20) << "symbol 50";
  const int noted = Count(after, kLabel, 158, 300, 260, 322);
  const int plain = Count(after, kLabel, 458, 300, 560, 322);
  EXPECT_GT(plain, 20) << "\"Rock\" at x + 10, y - 7";
  EXPECT_GT(noted, plain + 10) << "\"Rock (!)\" is longer";
  EXPECT_GT(Count(after, kLabel, 306, 325, 360, 350), 5) << "\"(!)\" at x + 8, y + 12";
  EXPECT_EQ(Count(after, kLabel, 306, 290, 360, 318), 0) << "nothing above symbol 50";
  // The route's waypoint numbers.
  EXPECT_GT(Count(after, kWaypointLabel, 440, 115, 500, 165), 20) << "W 1";
  EXPECT_GT(Count(after, kWaypointLabel, 640, 265, 700, 315), 20) << "W 3";

}

// What the user object drawing reads of the record being drawn and of the
// main window, filled by the program as its walk draws: a parallel index
// line of route 1 labelled with its offset and its leg's course, one of a
// route not loaded left out, a fix mark's time, and a field drawn as its
// four geographic corners on a chart that is not north-up.
TEST_F(UserObjectDrawingTest, ObjectsTakeTheirRecordAndTheChartsOrientation) {
  Form1->SymbolBtn->Down = true;
  Settings.info_lane = true;  // course labels on route legs
  Store(kObjRoute, 5, 2, {{200, 150}, {500, 150}, {500, 350}}, "Sound");
  ASSERT_TRUE(DbObj->LoadStoredRoute(PrimaryRoute, 5, true, false).found);
  PrimaryRoute.state = 1;
  const int wp = 0;
  ASSERT_GT(PrimaryRoute.wp[wp].course, 45.0f) << "the first leg runs east";
  char course[16];
  std::snprintf(course, sizeof course, "%03dT", static_cast<int>(PrimaryRoute.wp[wp].course + 0.5f));
  // Index lines: `time` the route's id, `kind` the waypoint, `length` the
  // offset from the leg in 0.01 NM.
  const auto indexLine = [&](uint32_t id, uint32_t route, uint16_t offset, POINT a, POINT b) {
    IdBuffer = {};
    IdBuffer.type = kObjRouteAttached;
    IdBuffer.id = id;
    Units(a.x, a.y, IdBuffer.lat1, IdBuffer.lon1);
    Units(b.x, b.y, IdBuffer.lat2, IdBuffer.lon2);
    IdBuffer.time = route;
    IdBuffer.kind = static_cast<uint16_t>(PrimaryRoute.wp[wp].srcPoint);
    IdBuffer.length = offset;
    IdBuffer.count = 90;
    ASSERT_EQ(AddIdRecordMovingEast(), 0);
  };
  indexLine(200001, 5, 123, {220, 190}, {480, 190});
  indexLine(200002, 77, 456, {220, 230}, {480, 230});
  // A fix mark of 13:47 local time.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = 13;
  local.tm_min = 47;
  IdRecord fix;
  fix.type = kObjSymbol;
  fix.id = 20010;
  fix.time = static_cast<uint32_t>(std::mktime(&local));
  fix.kind = 1;
  fix.count = 50;

  Form1->ShowNewMainFrame();
  const auto labelled = [](const std::string& text) {
    for (const infolabeltyp& l : InfoLabelList)
      if (l.text == text) return true;
    return false;
  };
  EXPECT_TRUE(labelled("1.23 NM")) << "the offset of route 1's index line";
  EXPECT_TRUE(labelled(course)) << "and its leg's stored course";
  EXPECT_FALSE(labelled("4.56 NM")) << "an index line of a route not loaded";
  EXPECT_FALSE(labelled("0.00 NM"));
  // The walk's symbol hook takes the time of the record it draws.
  IdBuffer = fix;
  ASSERT_TRUE(UserObjectFormsLink.drawUserSymbol);
  UserObjectFormsLink.drawUserSymbol(Picture(), 50, 1, 600, 500);
  EXPECT_EQ(UserObjectState.objectTime, fix.time);

  // Without course labels the index line carries its offset alone.
  const auto apType = Settings.tc_ap_type;
  Settings.info_lane = false;
  Settings.tc_ap_type = 3;
  Form1->ShowNewMainFrame();
  EXPECT_TRUE(labelled("1.23 NM"));
  EXPECT_FALSE(labelled(course));
  Settings.tc_ap_type = apType;

  // A field on a chart turned to the heading: its outline runs through the
  // four geographic corners, not along the screen rectangle of two of them.
  OwnShipState.heading = 35;
  OwnShipState.headingValid = 10;
  Form1->DispMode->ItemIndex = 1;
  Form1->DispModeChange(nullptr);
  ASSERT_TRUE(Run([&] { return view_->rotation() != 0 && !view_->Drawing(); }));
  // Two corners picked on the turned chart.
  GeoPoint g1{}, g2{};
  ASSERT_TRUE(ScreenToGeo(view_, POINT{300, 300}, &g1));
  ASSERT_TRUE(ScreenToGeo(view_, POINT{450, 400}, &g2));
  Form1->ShowNewMainFrame();
  const std::vector<TColor> before = Snapshot();
  IdBuffer = {};
  IdBuffer.type = kObjField;
  IdBuffer.id = 10050;
  IdBuffer.lat1 = DegreesToUnits(nrm2deg(g1.y));
  IdBuffer.lon1 = DegreesToUnits(nrm2deg(g1.x));
  IdBuffer.lat2 = DegreesToUnits(nrm2deg(g2.y));
  IdBuffer.lon2 = DegreesToUnits(nrm2deg(g2.x));
  IdBuffer.time = static_cast<uint32_t>(now);
  IdBuffer.kind = 22;  // outline only, width 2
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  Form1->ShowNewMainFrame();
  const std::vector<TColor> after = Snapshot();
  POINT p1{}, p2{}, c1{}, c3{};
  ASSERT_TRUE(GeoToScreen(view_, g1, &p1));
  ASSERT_TRUE(GeoToScreen(view_, g2, &p2));
  ASSERT_TRUE(GeoToScreen(view_, GeoPoint{g2.x, g1.y}, &c1));
  ASSERT_TRUE(GeoToScreen(view_, GeoPoint{g1.x, g2.y}, &c3));
  // A corner of the turned field outside the screen box of the other two.
  const auto outside = [&](POINT c) {
    return c.x < std::min(p1.x, p2.x) - 10 || c.x > std::max(p1.x, p2.x) + 10 || c.y < std::min(p1.y, p2.y) - 10 ||
           c.y > std::max(p1.y, p2.y) + 10;
  };
  const POINT corner = outside(c1) ? c1 : c3;
  ASSERT_TRUE(outside(corner)) << "the chart is turned";
  EXPECT_GT(Changed(before, after, corner.x - 3, corner.y - 3, corner.x + 4, corner.y + 4), 3)
      << "the outline reaches the turned corner";
  Form1->DispMode->ItemIndex = 0;
  Form1->DispModeChange(nullptr);
}

TEST_F(UserObjectDrawingTest, TheObjectInformationsTrackPointGetsItsTickOnTheChartPicture) {
  // The object information marks the track point it shows; the tick is
  // drawn whatever the track's tick interval (minute 7 is on none of them).
  ASSERT_TRUE(UserObjectFormsLink.markTrackPoint);
  Form1->ShowNewMainFrame();
  const std::vector<TColor> before = Snapshot();
  PointRecord p;
  Units(300, 300, p.lat, p.lon);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_min = 7;
  p.time = static_cast<uint32_t>(std::mktime(&local));
  p.w[kPtCog] = 900;  // east: the tick runs north and south
  UserObjectFormsLink.markTrackPoint(p);
  const std::vector<TColor> after = Snapshot();
  EXPECT_GT(Changed(before, after, 295, 290, 306, 311), 5) << "a tick across the point";
  EXPECT_EQ(Changed(before, after, 0, 0, 250, 250), 0) << "nothing away from the point";
}

TEST_F(UserObjectDrawingTest, AClickPicksTheLegAndTheRouteLoadsReversed) {
  Store(kObjRoute, 6, 2, {{200, 200}, {400, 200}, {400, 350}}, "Channel");
  Form1->ShowNewMainFrame();
  CursorPixel = POINT{300, 206};
  UserObjectPickResult pick;
  ASSERT_TRUE(ChartToolLink.drawObjects(kObjectSelect + kObjRoute, pick));
  EXPECT_EQ(pick.id, 6u);
  EXPECT_TRUE(pick.nearLeg);
  EXPECT_EQ(pick.waypoint, 0);
  CursorPixel = POINT{300, 230};
  EXPECT_FALSE(ChartToolLink.drawObjects(kObjectSelect + kObjRoute, pick)) << "24 pixels off the leg";

  PrimaryRoute = R_typ{};
  PrimaryRoute.number = 6;
  ChartToolLink.loadRoute(6, false);
  ASSERT_EQ(PrimaryRoute.count, 3);
  POINT first{};
  ASSERT_TRUE(GeoToScreen(view_, PrimaryRoute.wp[0].pos, &first));
  EXPECT_NEAR(first.x, 400, 3) << "positions are kept in 1/600000 degree";
  EXPECT_NEAR(first.y, 350, 3);
  EXPECT_EQ(PrimaryRoute.wp[0].forward, 0);

  // The query click's hit test: a symbol, then route 1's waypoints.
  Store(kObjSymbol, 20005, 3, {{600, 500}}, "Wreck", 27);
  Form1->SymbolBtn->Down = true;
  ASSERT_TRUE(ChartClickLink.pickUserObject);
  UserObjectHit hit = ChartClickLink.pickUserObject(UserObjectPick::Symbols, POINT{607, 494}, GeoPoint{});
  EXPECT_EQ(hit.id, 20005);
  EXPECT_EQ(hit.symbol, 27);
  hit = ChartClickLink.pickUserObject(UserObjectPick::Symbols, POINT{620, 500}, GeoPoint{});
  EXPECT_EQ(hit.id, 0);
  Form1->ShowNewMainFrame();  // the waypoints' pixels
  hit = ChartClickLink.pickUserObject(UserObjectPick::Route1Waypoints, POINT{203, 205}, GeoPoint{});
  EXPECT_EQ(hit.id, 6);
  EXPECT_EQ(hit.waypoint, 3) << "the third waypoint, reversed, lies at (200, 200)";

  // The route bar's reload takes it in the stored order again.
  RouteDirectionForward = 1;
  R_typ again;
  ASSERT_TRUE(Form1->routeBarHooks.loadStoredRoute(again, 6));
  ASSERT_TRUE(GeoToScreen(view_, again.wp[0].pos, &first));
  EXPECT_NEAR(first.x, 200, 3);
  EXPECT_FALSE(Form1->routeBarHooks.loadStoredRoute(again, 4711));
}

// A station whose settings give no screen size (this folder's settings
// file has none): the views keep a screen's density, so the chart notices
// and the overlay's texts keep their size instead of covering the chart.
TEST_F(UserObjectDrawingTest, WithoutAScreenSizeTheViewsKeepAScreensDensity) {
  EXPECT_EQ(SettingsBlock.ScreenSize, 0.0f) << "the case of this folder";
  for (MapView* v : {view_, Form1->overview()}) {
    ASSERT_NE(v, nullptr);
    EXPECT_GT(v->pixelsPerMetreX, 1000);
    EXPECT_LT(v->pixelsPerMetreX, 20000);
  }
  Form1->ShowNewMainFrame();
  EXPECT_LT(ChartDisplay.pixelsPerMm, 20.0f);
}

// While a route is chosen in the object list the overlay pass walks the
// routes at the pointer: the route under it is highlighted and labelled
// with its name at the pointer.
TEST_F(UserObjectDrawingTest, WhileARouteIsChosenTheRouteAtThePointerIsHighlighted) {
  constexpr TColor kHighlight = Rgb(0x13, 0xF4, 0xE6);
  UserObjectColours.highlight = kHighlight;
  // Below the chart notices, which stand in the chart's top left once the
  // frame's notices are taken.
  Store(kObjRoute, 7, 2, {{200, 600}, {400, 600}, {400, 750}}, "Channel");
  Settings.show_all_routes_select = true;
  Form1->routeBarMode = 2;
  vcl::TCanvas* overlay = Form1->chartPicture()->overlayBitmap()->Canvas;
  auto count = [&](TColor colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += static_cast<TColor>(overlay->Pixels[x][y]) == colour;
    return n;
  };
  const TColor label = static_cast<TColor>(OverlayColour(zeza::s52::SNDG2));
  CursorPixel = POINT{600, 900};
  Form1->ShowNewMainFrame();
  EXPECT_EQ(count(kHighlight, 200, 590, 410, 760), 0) << "nothing under the pointer";
  const int labelBefore = count(label, 300, 580, 420, 615);

  CursorPixel = POINT{300, 605};
  Form1->ShowNewMainFrame();
  EXPECT_GT(count(kHighlight, 210, 595, 390, 606), 300) << "the route highlighted, 4 pixels wide";
  EXPECT_GT(count(label, 300, 580, 420, 615), labelBefore + 20) << "\"Channel\" at the pointer";
  EXPECT_EQ(PrimaryRoute.number, 0) << "the pick is shown, not taken";
  Form1->routeBarMode = 0;
  Settings.show_all_routes_select = false;
}

// The own ship running at a red line within its look-ahead raises "Danger
// OBJ" (267); a blue line there, a red one astern or beyond the look-ahead
// does not.
TEST_F(UserObjectDrawingTest, TheOwnShipRunningAtARedLineRaisesDangerObj) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  OwnShipState.ownLat = 59.09;
  OwnShipState.ownLon = 10.65;
  OwnShipState.ownCog = 0;
  OwnShipState.ownSog = 10;
  OwnShipPoint = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
  Form1->lookAheadSeconds = 360;  // 1 NM at 10 kn
  Form1->sectorHalfWidth = 0.05;
  const struct {
    const char* what;
    uint16_t kind;
    double lat;
    bool raised;
  } cases[] = {
      // Those that raise nothing first: a raised alert stays listed until
      // it is acknowledged.
      {"blue line 0.5 NM ahead", 2, 59.0983, false},
      {"red line 0.5 NM astern", 1, 59.0817, false},
      {"red line 2 NM ahead", 11, 59.1233, false},
      {"red line 0.5 NM ahead", 1, 59.0983, true},
  };
  for (const auto& c : cases) {
    DeleteUserObject(kObjLine, 10030);
    IdBuffer = {};
    IdBuffer.type = kObjLine;
    IdBuffer.id = 10030;
    IdBuffer.kind = c.kind;
    IdBuffer.lat1 = DegreesToUnits(c.lat);
    IdBuffer.lon1 = DegreesToUnits(10.63);
    ASSERT_EQ(AddIdRecordMovingEast(), 0);
    for (uint16_t n = 1; n <= 2; ++n) {
      PointBuffer = {};
      PointBuffer.id = 10030;
      PointBuffer.number = n;
      PointBuffer.lat = DegreesToUnits(c.lat);
      PointBuffer.lon = DegreesToUnits(n == 1 ? 10.63 : 10.67);
      SavePoint();
    }
    Form1->CheckUserDangerObjects();
    EXPECT_EQ(AlarmManagerInstance->IsAlertIdActive(267), c.raised) << c.what;
  }
}

// Every danger-object result the tick takes is followed by the user
// danger-object check and the area hand-over, an empty one without a
// reporting view too: with the red line gone "Danger OBJ" is rectified,
// and the overview's lists go to the area check.
TEST_F(UserObjectDrawingTest, AnEmptyDangerResultRectifiesDangerObjAndTakesTheOverviewsLists) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  MapView* overview = Form1->overview();
  ASSERT_NE(overview, nullptr);
  overview->StopAntiGrounding();  // no result of its own meanwhile
  OwnShipState.ownLat = 59.09;
  OwnShipState.ownLon = 10.65;
  OwnShipState.ownCog = 0;
  OwnShipState.ownSog = 10;
  OwnShipPoint = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
  Form1->lookAheadSeconds = 360;
  Form1->sectorHalfWidth = 0.05;
  DeleteUserObject(kObjLine, 10040);
  IdBuffer = {};
  IdBuffer.type = kObjLine;
  IdBuffer.id = 10040;
  IdBuffer.kind = 1;
  IdBuffer.lat1 = DegreesToUnits(59.0983);
  IdBuffer.lon1 = DegreesToUnits(10.63);
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  for (uint16_t n = 1; n <= 2; ++n) {
    PointBuffer = {};
    PointBuffer.id = 10040;
    PointBuffer.number = n;
    PointBuffer.lat = DegreesToUnits(59.0983);
    PointBuffer.lon = DegreesToUnits(n == 1 ? 10.63 : 10.67);
    SavePoint();
  }
  const auto post = [](int32_t count, MapView* view) {
    ChartEvents.dangerResultCount = count;
    ChartEvents.dangerResultOther = 0;
    ChartEvents.dangerResultView = view;
    ChartEvents.dangerResultsPending = true;
    Form1->iTimers1Timer1(nullptr);
  };
  const auto active = [] {
    const auto a = AlarmManagerInstance->GetAlert(1267, 267);
    return a && a->active;
  };
  post(1, overview);
  ASSERT_TRUE(active()) << "the red line 0.5 NM ahead";

  DeleteUserObject(kObjLine, 10040);  // the red line gone
  {
    TDangerObject left;
    left.databaseName = "(S57) test";
    left.classCode = 42;
    overview->ContourDangerList.push_back(left);
  }
  post(0, nullptr);
  EXPECT_FALSE(active()) << "an empty result rectifies the alert";
  std::vector<TDangerObject> contour, hazard;
  ASSERT_EQ(overview->TakeDangerObjects(&contour, &hazard), 0);
  EXPECT_TRUE(contour.empty()) << "the overview's lists were handed over";
}

// The target input's vessel watch goes through the walk: a target moving
// across the red line raises its watch, across the blue one not.
TEST_F(UserObjectDrawingTest, TheAisVesselWatchSeesTheRedLineNotTheBlueOne) {
  Store(kObjLine, 10011, 1, {{300, 100}, {300, 300}}, "Red");
  Store(kObjLine, 10012, 2, {{500, 100}, {500, 300}}, "Blue");
  auto at = [&](int x, int y) {
    GeoPoint g{};
    EXPECT_TRUE(ScreenToGeo(view_, POINT{x, y}, &g));
    return g;
  };
  ASSERT_TRUE(TargetHooks.segmentCrossesUserObject);
  EXPECT_TRUE(TargetHooks.segmentCrossesUserObject(at(250, 200), at(350, 200)));
  EXPECT_FALSE(TargetHooks.segmentCrossesUserObject(at(450, 200), at(550, 200)));
  EXPECT_FALSE(TargetHooks.segmentCrossesUserObject(at(250, 200), at(250, 200))) << "a target that stands still";
}

}  // namespace
}  // namespace kovren
