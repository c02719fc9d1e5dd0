#include "routes/WaypointPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>

#include "platform/vcl/TBitmap.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTurnGeometry.h"
#include "shell/GlobalTables.h"

namespace kovren {
namespace {

using namespace vcl;

class WaypointPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    route_ = std::make_unique<R_typ>();
    route_->count = 4;
    route_->stdSpeed = 100;
    for (int i = 0; i < 4; ++i) {
      route_->wp[i].pos = GeoPoint{deg2nrm(10 + 0.1 * i), deg2nrm(59)};
      route_->wp[i].course = 90;
      route_->wp[i].straight = 3;
      route_->wp[i].arcLength = 0;
      route_->wp[i].speed = 100;  // 10 kn
      route_->wp[i].turnStart = route_->wp[i].pos;
    }
    OwnShipState.ownLat = 59;  // at the turn start of the to-waypoint
    OwnShipState.ownLon = 10.1;
    monitor_.toWaypoint = 1;
    monitor_.etaWaypoint = 3;
    monitor_.values.distanceToWheelOver = 1.5f;
    monitor_.values.nextLegCourse = 90;
    in_.route = route_.get();
    in_.monitor = &monitor_;
    in_.sog = 10;
    in_.now = 1500000000;  // 2017-07-14 02:40 UTC
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  std::unique_ptr<R_typ> route_;
  RouteMonitor monitor_;
  WaypointPanelInput in_;
};

TEST_F(WaypointPanelTest, CrossTrackDeviationAndDistanceTexts) {
  struct XteCase {
    double nm;
    const char* text;
    const char* unit;
  };
  const XteCase xte[] = {{0.3, "556", "m"}, {-0.3, "556", "m"}, {0.75, "0.750", "NM"}, {2.5, "2.50", "NM"},
                         {12.34, "12.3", "NM"}};
  for (const XteCase& c : xte) {
    monitor_.values.crossTrack = c.nm;
    const WaypointPanelTexts t = MakeWaypointPanelTexts(in_);
    EXPECT_EQ(t.crossTrack, c.text) << c.nm;
    EXPECT_EQ(t.crossTrackUnit, c.unit) << c.nm;
  }
  const std::pair<float, const char*> deviation[] = {{-4.25f, "-4.2 \xB0"}, {12, "12 \xB0"}, {0.5f, "0.5 \xB0"}};
  for (const auto& [dev, text] : deviation) {
    monitor_.values.courseDifference = dev;
    EXPECT_EQ(MakeWaypointPanelTexts(in_).deviation, text);
  }
  const std::pair<float, const char*> distances[] = {{150.4f, "150"}, {12.34f, "12.3"}, {1.5f, "1.50"}};
  for (const auto& [nm, text] : distances) {
    monitor_.values.distanceToWheelOver = nm;
    EXPECT_EQ(MakeWaypointPanelTexts(in_).distanceToWheelOver, text);
  }
}

TEST_F(WaypointPanelTest, CaptionsCoursesAndTheEtaAtPlannedSpeeds) {
  WaypointPanelTexts t = MakeWaypointPanelTexts(in_);
  EXPECT_EQ(t.etaWaypointCaption, "Final");
  EXPECT_EQ(t.courseBox, "To WOP 2 ");
  EXPECT_EQ(t.nextCourse, "090.0 \xB0");
  EXPECT_EQ(t.nextCourseShort, "090\xB0");
  // Legs 1 and 2 of 3 NM to the last waypoint, own ship at the turn start.
  EXPECT_NEAR(t.distanceToEtaNm, 6, 1e-3);
  EXPECT_NEAR(t.hoursToEta, 0.6, 1e-3);
  // Planned speeds: (1.5 + wol 0) / 10 + 3 / 10 + 3 / 10 hours = 0.75 h.
  EXPECT_EQ(t.eta, "14.  03:25");
  route_->wp[2].delay = 30;  // a stop on the way
  EXPECT_EQ(MakeWaypointPanelTexts(in_).eta, "14.  03:55") << "0.75 h of legs and half an hour of stop";
  in_.etaTimeBase = 1;
  in_.timeZoneTenMinutes = 12;  // +2 h
  EXPECT_EQ(MakeWaypointPanelTexts(in_).eta, "14.  05:55");
  monitor_.etaWaypoint = 2;
  monitor_.values.nextLegCourse = -1;
  t = MakeWaypointPanelTexts(in_);
  EXPECT_EQ(t.etaWaypointCaption, "wp 3");
  EXPECT_EQ(t.nextCourse, "---");
}

// The time to go to the ETA waypoint is the time the ETA was made with:
// now plus it is the ETA shown, whichever speeds the ETA takes. The time to
// the wheel-over (at SOG) is another value and says so.
TEST_F(WaypointPanelTest, TimeToGoToTheEtaWaypointAgreesWithTheEta) {
  struct Case {
    const char* what;
    bool atCurrentSpeed;
    int delay;  // minutes at waypoint 3
    const char* eta;
    const char* timeToEta;
  };
  const Case cases[] = {
      {"planned speeds", false, 0, "14.  03:25", "45 min 00 s"},
      {"planned speeds and a stop", false, 30, "14.  03:55", "1 hr 15 min"},
      // 6 NM at the legs' 10 kn: 0.6 h.
      {"current speed", true, 0, "14.  03:16", "36 min 00 s"},
  };
  for (const Case& c : cases) {
    in_.etaAtCurrentSpeed = c.atCurrentSpeed;
    route_->wp[2].delay = static_cast<int16_t>(c.delay);
    const WaypointPanelTexts t = MakeWaypointPanelTexts(in_);
    EXPECT_EQ(t.eta, c.eta) << c.what;
    EXPECT_EQ(t.timeToEta, c.timeToEta) << c.what;
    // now 02:40 UTC: the ETA's minute less now is the time to go.
    std::smatch m;
    const std::string eta = t.eta;
    ASSERT_TRUE(std::regex_search(eta, m, std::regex("([0-9]{2}):([0-9]{2})$"))) << c.what;
    const int etaMinutes = std::stoi(m[1]) * 60 + std::stoi(m[2]) - (2 * 60 + 40);
    const std::string toGo = t.timeToEta;
    ASSERT_TRUE(std::regex_search(toGo, m, std::regex("^(?:([0-9]+) hr ([0-9]+) min|([0-9]+) min [0-9]+ s)$")))
        << c.what << ": " << toGo;
    const int toGoMinutes = m[1].matched ? std::stoi(m[1]) * 60 + std::stoi(m[2]) : std::stoi(m[3]);
    EXPECT_EQ(toGoMinutes, etaMinutes) << c.what;
    EXPECT_NE(t.timeToEta, t.timeToGo) << c.what << ": the wheel-over is nearer";
  }
  // A required ETA: the time left to it.
  in_.etaAtCurrentSpeed = true;
  in_.etaReferenceRow = 4;
  in_.etaReferenceTime = in_.now + 2 * 3600;
  EXPECT_EQ(MakeWaypointPanelTexts(in_).timeToEta, "2 hr 00 min");
  // No speed: nothing to go by.
  in_.sog = 0;
  EXPECT_EQ(MakeWaypointPanelTexts(in_).timeToEta, ".............. ");
}

TEST_F(WaypointPanelTest, ARequiredEtaThatIsNotAheadShowsDashes) {
  in_.etaAtCurrentSpeed = true;
  in_.etaReferenceRow = 4;  // the ETA waypoint's row
  in_.etaReferenceTime = in_.now + 2 * 3600;
  WaypointPanelTexts t = MakeWaypointPanelTexts(in_);
  EXPECT_TRUE(t.etaIsRequired);
  EXPECT_EQ(t.eta, "04:40   3.0 Kt");
  for (int64_t past : {int64_t{0}, int64_t{-60}}) {
    in_.etaReferenceTime = in_.now + past;
    t = MakeWaypointPanelTexts(in_);
    EXPECT_EQ(t.eta, "---") << past;
  }
  in_.sog = 0;
  t = MakeWaypointPanelTexts(in_);
  EXPECT_EQ(t.timeToGo, ".............. ");
  EXPECT_EQ(t.eta, ".............. ");
}

TEST_F(WaypointPanelTest, NotesLoseTheirOwnScaleText) {
  WP_typ wp;
  wp.notes = "Pilot on board Scale 1:25000";
  wp.chartScale = 25000;
  EXPECT_EQ(WaypointNoteText(wp), "Pilot on board");
  wp.chartScale = 50000;
  EXPECT_EQ(WaypointNoteText(wp), "Pilot on board Scale 1:25000");
}

TEST_F(WaypointPanelTest, ArrowAndBarPixels) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->PixelFormat = pf32bit;
  bmp->SetSize(45, 45);
  auto px = [&](int x, int y) { return ColorToRGB(bmp->Canvas->Pixels[x][y]); };
  const COLORREF ink = ColorToRGB(clWindowText), face = ColorToRGB(clBtnFace);
  DrawDeviationArrow(*bmp->Canvas, 0);
  EXPECT_EQ(px(22, 6), ink) << "the nose points up";
  EXPECT_EQ(px(2, 40), face);
  EXPECT_EQ(px(2, 2), face);
  DrawDeviationArrow(*bmp->Canvas, 90);
  EXPECT_EQ(px(38, 22), ink) << "turned clockwise: the nose points right";
  EXPECT_EQ(px(22, 6), face);
  const std::array<TPoint, 6> up = DeviationArrowPoints(0);
  EXPECT_EQ(up[0].x, 21) << "truncated just left of the centre";
  EXPECT_EQ(up[0].y, 2);
  EXPECT_EQ(up[5].x, up[0].x);

  bmp->SetSize(100, 10);
  const TColor bar = clRed;
  DrawCrossTrackBar(*bmp->Canvas, 100, 10, 2.0, 100, bar);  // two lanes to port: clamped
  EXPECT_EQ(px(1, 5), ColorToRGB(bar));
  EXPECT_EQ(px(49, 5), ColorToRGB(bar));
  EXPECT_EQ(px(70, 5), face);
  DrawCrossTrackBar(*bmp->Canvas, 100, 10, -0.5, 100, bar);  // half a lane to starboard
  EXPECT_EQ(px(60, 5), ColorToRGB(bar));
  EXPECT_EQ(px(80, 5), face);
  EXPECT_EQ(px(40, 5), face);
  struct Case {
    double xte, lane;
    int length;
  };
  const Case cases[] = {{0, 0, 50}, {0.5, 100, 25}, {5, 100, 50}, {-5, 100, -50}, {0.01, 100, 0}};
  for (const Case& c : cases) EXPECT_EQ(CrossTrackBarLength(100, c.xte, c.lane), c.length) << c.xte;
}

}  // namespace
}  // namespace kovren
