// The own ship's past track: the recording rules on a plain projection
// (1 NM = 100 pixels), and on a started window (offscreen) in day, dusk
// and night the newest segment in PSTRK on the composition bitmap, the
// chart picture and MapBox, and the whole track drawn from the ring after
// a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "chartview/MapView.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/PastTrack.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "sensors/TSetupPort.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "routes/TrackRecording.h"
#include "routes/UserDatabase.h"
#include "testsupport/TempFolder.h"
#include "mainwindow/tests/StartedWindowFixture.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

constexpr double kLat = 59.0, kLon = 10.0;
constexpr float kPpm = 100;

GeoPoint At(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class PastTrackRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    overlay_.PixelFormat = pf32bit;
    overlay_.SetSize(1000, 800);
    chart_.PixelFormat = pf32bit;
    chart_.SetSize(1000, 800);
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 1000, 800};
    ChartDisplay.pixelsPerMile = kPpm;
    ChartDisplay.scaleLevel = 8;
    ChartDisplay.chartScale = 50000;
    ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
      const double n = (nrm2deg(g.y) - kLat) * 60, e = (nrm2deg(g.x) - kLon) * 60 * std::cos(kLat * M_PI / 180);
      p->x = 500 + static_cast<int>(std::lround(e * kPpm));
      p->y = 400 - static_cast<int>(std::lround(n * kPpm));
      return true;
    };
    OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
    DragOffset = POINT{0, 0};
    RedrawRect = RedrawRect_typ{};
    ReplayMode = false;
    Settings = Settings_typ{};
    SettingsBlock = SettingsBlock_typ{};
    SettingsBlock.pastTrackMinute = 10;
    PastTrack = PastTrackState{};
    PastTrack.options.timeMarks = false;
    OwnShipState = OwnShip_typ{};
    ctx_.bitmap = &overlay_;
    ctx_.canvas = overlay_.Canvas;
    ctx_.chart = &chart_;
    ctx_.full = true;
    ctx_.ownShipKnown = true;
    ShipAt(0, 0, 0, 0);
    PastTrack.lastRecorded = OwnShipPoint;
    PastTrack.lastRecordedPixel = OwnShipPixel;
  }
  void TearDown() override { ChartDisplay = ChartDisplay_typ{}; }
  // Own ship `north` and `east` pixels from the reference point.
  void ShipAt(int east, int north, float cog, float sog) {
    const double lat = kLat + north / kPpm / 60.0;
    const double lon = kLon + east / kPpm / 60.0 / std::cos(kLat * M_PI / 180);
    OwnShipState.ownLat = lat;
    OwnShipState.ownLon = lon;
    OwnShipState.ownCog = cog;
    OwnShipState.ownSog = sog;
    OwnShipPoint = At(lat, lon);
    ChartDisplay.toScreen(OwnShipPoint, &OwnShipPixel);
  }
  bool Record(int minute) { return RecordPastTrack(ctx_, chart_.Canvas, minute, 1000000 + minute * 60); }

  TBitmap overlay_, chart_;
  OverlayPassContext ctx_;
};

TEST_F(PastTrackRecordingTest, ThresholdsOfTheCourseChange) {
  const struct {
    double change;
    int pixels;
  } cases[] = {{0, 160}, {3.9, 160}, {4, 80}, {5.9, 80}, {6, 40}, {9, 20}, {13.4, 20}, {13.5, 10}, {19.9, 10}, {20, 5}, {180, 5}};
  for (const auto& c : cases) EXPECT_EQ(PastTrackThreshold(c.change), c.pixels) << c.change;
}

// A still ship records on pixel movement or an event mark only; a moving
// one once a minute; a sharp turn after 5 pixels.
TEST_F(PastTrackRecordingTest, WhenAnEntryIsWritten) {
  ShipAt(0, 100, 0, 0.3f);  // 100 pixels north, drifting
  EXPECT_FALSE(Record(11)) << "still ship, minute changed, below 160 pixels";
  ShipAt(0, 160, 0, 0.3f);
  EXPECT_TRUE(Record(11)) << "160 pixels";
  EXPECT_EQ(SettingsBlock.pastTrackIndex, 1);
  EXPECT_EQ(SettingsBlock.pastTrack[0].pos, OwnShipPoint);
  EXPECT_EQ(SettingsBlock.pastTrack[0].sog10, 3);
  EXPECT_FALSE(Record(12)) << "still: the minute alone records nothing";
  PastTrack.eventMark = true;
  EXPECT_TRUE(Record(12)) << "an event mark while stopped";
  EXPECT_EQ(SettingsBlock.pastTrackFlags[1], 1);
  EXPECT_FALSE(PastTrack.eventMark);
  // Under way the minute records.
  ShipAt(0, 170, 0, 8);
  EXPECT_TRUE(Record(13));
  EXPECT_EQ(SettingsBlock.pastTrackFlags[2], 0);
  EXPECT_EQ(SettingsBlock.pastTrack[2].cog10, 0);
  EXPECT_FALSE(Record(13)) << "once a minute";
  // A course change of 20 degrees records after 5 pixels; 19 does not.
  ShipAt(4, 173, 19, 8);
  EXPECT_FALSE(Record(13));
  ShipAt(5, 175, 20, 8);
  EXPECT_TRUE(Record(13));
  EXPECT_EQ(SettingsBlock.pastTrack[3].cog10, 200);
  // With time marks on, a stopped ship records each minute.
  PastTrack.options.timeMarks = true;
  ShipAt(5, 175, 20, 0);
  EXPECT_TRUE(Record(14));
  EXPECT_EQ(SettingsBlock.pastTrack[4].time, 1000000u + 14 * 60);
  // After slot 719 the next is slot 0.
  SettingsBlock.pastTrackIndex = 719;
  PastTrack.eventMark = true;
  EXPECT_TRUE(Record(14));
  EXPECT_EQ(SettingsBlock.pastTrackIndex, 0);
  EXPECT_EQ(SettingsBlock.pastTrackFlags[719], 1);
}

// The past-track recording also stores the points of the user database's
// recorded track: one a minute under way, none while stopped, and an event
// mark's point at once, carrying the mark.
TEST_F(PastTrackRecordingTest, TheRecordedTrackTakesTheMinutesPointsWithTheirEventMarks) {
  kovren::testing::TempFolder folder("kovren-pasttrack-db");
  ASSERT_TRUE(folder.ok());
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  auto reset = [] {
    TrackRecorder = TrackRecorderState{};
    CurrentTrackId = PreviousTrackId = 0;
    TrackPointCounter = 0;
    TrackLength = 0;
    TrackEventMark = false;
    LastStoredOwnPosition = GeoPoint{};
  };
  reset();
  ShipAt(0, 0, 0, 8);
  ASSERT_TRUE(CheckTrackDay(100));
  const uint32_t track = CurrentTrackId;
  auto points = [track] {
    std::vector<PointRecord> v;
    ReadObjectPoints(track, [&](const PointRecord& p) {
      v.push_back(p);
      return true;
    });
    return v;
  };
  ASSERT_EQ(points().size(), 1u) << "the track starts with a point";
  ShipAt(0, 50, 0, 8);
  Record(11);
  EXPECT_EQ(points().size(), 2u) << "the minute under way";
  Record(11);
  EXPECT_EQ(points().size(), 2u) << "once a minute";
  ShipAt(0, 60, 0, 0.3f);
  Record(12);
  EXPECT_EQ(points().size(), 2u) << "stopped";
  ShipAt(0, 70, 0, 8);
  PastTrack.eventMark = true;
  Record(12);
  const std::vector<PointRecord> stored = points();
  ASSERT_EQ(stored.size(), 3u) << "the event mark at once";
  EXPECT_EQ(stored[1].w[kPtEventMark], 0);
  EXPECT_EQ(stored[2].w[kPtEventMark], 1) << "the mark reaches the stored point";
  EXPECT_FALSE(TrackEventMark);
  CloseUserDatabase();
  reset();
  util::SetProgramFolder("");
}

// The newest segment is drawn from the previous position to the present
// one on both bitmaps, but not for an own ship far off the screen.
TEST_F(PastTrackRecordingTest, NewestSegmentOnBothBitmaps) {
  PastTrack.trackButton = true;
  ShipAt(0, 0, 0, 8);
  DrawNewestTrackSegment(ctx_, chart_.Canvas);  // starts here
  ShipAt(0, 50, 0, 8);
  DrawNewestTrackSegment(ctx_, chart_.Canvas);
  const TColor pstrk = static_cast<TColor>(OverlayColour(Colour::PSTRK));
  EXPECT_EQ(static_cast<TColor>(overlay_.Canvas->Pixels[500][375]), pstrk);
  EXPECT_EQ(static_cast<TColor>(chart_.Canvas->Pixels[500][375]), pstrk);
  EXPECT_EQ(PastTrack.lastTrackPixel.y, 350);
  OwnShipPixel = POINT{3000, 10};
  const POINT before = PastTrack.lastTrackPixel;
  DrawNewestTrackSegment(ctx_, chart_.Canvas);
  EXPECT_EQ(PastTrack.lastTrackPixel.x, before.x) << "3000 pixels out: nothing";
}

// A started window (empty station) with its view at 59 N 10.6 E, 1:50,000.
class PastTrackWindowTest : public testing::StartedWindowTest {
 protected:
  PastTrackWindowTest() : StartedWindowTest("kovren-pasttrack") {}
  void SetUp() override {
    PastTrack = PastTrackState{};
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    form_->TrackBtn->Down = true;
    PastTrack.options.timeMarks = false;
  }
  // The sensor window, made after the main window.
  void FormMade() override { SetupPort = new TSetupPort(nullptr); }
  void TearDown() override {
    StartedWindowTest::TearDown();
    delete SetupPort;
    SetupPort = nullptr;
  }
  void ShipAt(double lat, double lon) {
    OwnShipState.positionMode = 2;
    PositionSources[2].pos = At(lat, lon);
    PositionSources[2].fixWord = 11;
    form_->UpdateOwnShip();
  }
  // Pixels of PSTRK within 1 pixel of the segment a-b on `c`.
  static int Pstrk(TCanvas* c, POINT a, POINT b) {
    const TColor pstrk = static_cast<TColor>(OverlayColour(Colour::PSTRK));
    const int steps = std::max(1, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)));
    int n = 0;
    for (int k = 0; k <= steps; ++k)
      for (int d = -1; d <= 1; ++d)
        n += static_cast<TColor>(c->Pixels[a.x + (b.x - a.x) * k / steps + d][a.y + (b.y - a.y) * k / steps]) == pstrk;
    return n;
  }

};

TEST_F(PastTrackWindowTest, NewestSegmentInThePalettesColour) {
  ASSERT_NE(SetupPort, nullptr);
  ASSERT_TRUE(SetupPort->model.hooks.pastTrackEnabled) << "the sensor window's hook";
  EXPECT_TRUE(SetupPort->model.hooks.pastTrackEnabled());
  double lat = 59.0;
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    form_->ShowNewMainFrame();
    ShipAt(lat, 10.6);
    const GeoPoint from = OwnShipPoint;
    lat += 0.004;  // 0.24 NM north
    ShipAt(lat, 10.6);
    MainChartPicture* picture = form_->chartPicture();
    const POINT a = Px(from), b = Px(OwnShipPoint);
    ASSERT_LT(b.y, a.y - 20);
    // Away from the own-ship sign: the lower half of the segment.
    const POINT m{a.x, (a.y + b.y) / 2};
    EXPECT_GT(Pstrk(picture->overlayBitmap()->Canvas, a, m), 5);
    EXPECT_GT(Pstrk(picture->chartBitmap()->Canvas, a, m), 5);
    EXPECT_GT(Pstrk(form_->MapBox->Canvas, a, m), 5);
  }
}

// After a restart the track comes from the ring: the entries of the last
// 7 days as a polyline up to the present position; an older entry is left
// out.
TEST_F(PastTrackWindowTest, TrackFromTheRingAfterARestart) {
  SettingsBlock_typ& b = SettingsBlock;
  for (auto& e : b.pastTrack) e = PastTrackPoint_typ{};
  const uint32_t now = static_cast<uint32_t>(util::WallClockMs() / 1000);
  const GeoPoint old = At(58.99, 10.56), p1 = At(58.995, 10.57), p2 = At(59.0, 10.58), p3 = At(59.0, 10.59);
  b.pastTrack[0] = PastTrackPoint_typ{old, 0, 0, now - 8 * 86400};
  b.pastTrack[1] = PastTrackPoint_typ{p1, 0, 0, now - 600};
  b.pastTrack[2] = PastTrackPoint_typ{p2, 0, 0, now - 300};
  b.pastTrack[3] = PastTrackPoint_typ{p3, 0, 0, now - 60};
  b.pastTrackIndex = 4;
  Settings.track_select_last_num_days = 3;  // the track window: the last 3 days
  for (int mode : {kColourDay, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    form_->ShowNewMainFrame();
    TCanvas* chart = form_->chartPicture()->chartBitmap()->Canvas;
    EXPECT_GT(Pstrk(chart, Px(p1), Px(p2)), 20);
    EXPECT_GT(Pstrk(chart, Px(p2), Px(p3)), 20);
    const POINT o = Px(old), q = Px(p1);
    EXPECT_LT(Pstrk(chart, POINT{(o.x * 3 + q.x) / 4, (o.y * 3 + q.y) / 4}, POINT{(o.x + q.x) / 2, (o.y + q.y) / 2}), 2)
        << "the 8-day-old entry is not drawn";
  }
  form_->TrackBtn->Down = false;
  // The empty station's view has no scene to paint over the picture.
  TCanvas* chart = form_->chartPicture()->chartBitmap()->Canvas;
  chart->Brush->Color = clWhite;
  chart->Brush->Style = bsSolid;
  chart->FillRect(TRect(0, 0, form_->chartPicture()->chartBitmap()->Width, form_->chartPicture()->chartBitmap()->Height));
  form_->ShowNewMainFrame();
  EXPECT_EQ(Pstrk(form_->chartPicture()->chartBitmap()->Canvas, Px(p1), Px(p2)), 0) << "track button up";
}

}  // namespace
}  // namespace kovren
