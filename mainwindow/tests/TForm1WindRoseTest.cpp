// The wind rose of the large wind panel, read back from the screen as the
// program shows it: the speed barbs by wind speed, the ship's silhouette
// (grey by colour mode, pointing up in the relative rose, turned by the
// heading in the true rose), and the speed texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "mainwindow/ColourScheme.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "shell/GlobalTables.h"
#include "testsupport/ChildProcess.h"

namespace kovren {
namespace {

using namespace vcl;

class WindRoseTest : public testing::StartedWindowTest {
 protected:
  WindRoseTest() : StartedWindowTest("kovren-windrose") {}

  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
    form_->WindowState = wsNormal;
    form_->SetBounds(0, 0, ScreenWidth, ScreenHeight);
    savedMode_ = CurrentColourMode;
    OwnShipState.sensorTimeouts[kSensorWind] = 30;
    OwnShipState.heading = 0;
    // The small panel shows with the wind sensor (as the 10 s tick
    // refreshes the data panels); its arrow opens the large one.
    form_->UpdateDataPanels(0);
    ASSERT_TRUE(form_->WindPanel->Visible);
    Click(form_->btnWindDn);
    ASSERT_TRUE(form_->WindPanelX->Visible);
    ASSERT_FALSE(form_->WindPanel->Visible);
  }
  void TearDown() override {
    CurrentColourMode = savedMode_;
    StartedWindowTest::TearDown();
  }
  void Click(TControl* c) {
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    ASSERT_TRUE(c->Visible);
    const TPoint p = c->ClientToScreen(TPoint(c->Width / 2, c->Height / 2));
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
  // The rose drawn for `relative` and the screen read back where pbWind
  // shows: the screen's picture is taken afresh after a pause.
  void Draw(bool relative) {
    form_->btnTR->Caption = relative ? "R" : "T";
    form_->DrawWindRose(relative);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  // The screen's colour at rose pixel (x, y), as 0x00BBGGRR.
  uint32_t RosePixel(int x, int y) {
    const TPoint p = form_->pbWind->ClientToScreen(TPoint(x, y));
    HDC screen = ::GetDC(0);
    const COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(0, screen);
    return c;
  }
  // Rose pixel at `radius` and screen angle `a` (radians, 0 east, clockwise).
  uint32_t At(double radius, double a) {
    return RosePixel(82 + static_cast<int>(std::lround(radius * std::cos(a))),
                     82 + static_cast<int>(std::lround(radius * std::sin(a))));
  }
  // The arrow's colour as the program's colour scheme set it.
  uint32_t Arrow() const { return static_cast<uint32_t>(form_->windArrowColour); }
  int savedMode_ = 0;
};

constexpr double kUp = -M_PI / 2;  // the wind from north: the arrow points up

// No barb below 5 m/s, one from 5, two from 9.5, three from 14.5: each
// barb's outer part in the arrow's colour, away from the arrow itself.
TEST_F(WindRoseTest, SpeedBarbsFromFiveNineAndAHalfAndFourteenAndAHalf) {
  struct Barb {
    int from, to;
    double turn;
  } barbs[] = {{61, 70, 0.2}, {53, 63, 0.235}, {45, 56, 0.27}};
  struct Case {
    float speed;
    int barbs;
  } cases[] = {{4.9f, 0}, {5.0f, 1}, {9.4f, 1}, {9.5f, 2}, {14.4f, 2}, {14.5f, 3}, {30.0f, 3}};
  OwnShipState.trueWindDirection = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    OwnShipState.trueWindSpeed = c.speed;
    Draw(false);
    EXPECT_EQ(At(40, kUp), Arrow()) << "the arrow";
    for (int b = 0; b < 3; ++b) {
      // 80 % along the barb from the arrow.
      const double fx = 0.2 * barbs[b].from * std::cos(kUp) + 0.8 * barbs[b].to * std::cos(kUp + barbs[b].turn);
      const double fy = 0.2 * barbs[b].from * std::sin(kUp) + 0.8 * barbs[b].to * std::sin(kUp + barbs[b].turn);
      const bool drawn = RosePixel(82 + int(std::lround(fx)), 82 + int(std::lround(fy))) == Arrow();
      EXPECT_EQ(drawn, b < c.barbs) << "barb " << b + 1;
    }
  }
}

// The arrow takes each colour scheme's own colour when the display
// switches between day, dusk and night: the scheme's blue, which by night
// is not the day's.
TEST_F(WindRoseTest, TheArrowTakesTheColourSchemesColourAtEachSwitch) {
  OwnShipState.trueWindDirection = 0;
  OwnShipState.trueWindSpeed = 3;
  uint32_t seen[3] = {};
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    EXPECT_EQ(Arrow(), CurrentColourScheme.windArrow);
    EXPECT_NE(CurrentColourScheme.windArrow, 0u);
    const bool drawn = kovren::testing::WaitUntil(
        [&] {
          Application->ProcessMessages();
          return At(40, kUp) == Arrow();
        },
        // The screen's picture is taken afresh only after a pause between
        // reads.
        std::chrono::seconds(10), std::chrono::milliseconds(200));
    EXPECT_TRUE(drawn) << "the rose is drawn again in the new colour: " << std::hex << At(40, kUp) << " for "
                       << Arrow();
    seen[mode] = Arrow();
  }
  EXPECT_NE(seen[kColourDay], seen[kColourNight]);
  form_->SetColourMode(kColourDay);
}

// The silhouette's grey by colour mode; the relative rose keeps the ship
// pointing up whatever the heading, the true rose turns it.
TEST_F(WindRoseTest, SilhouetteGreyByModeAndTurnedOnlyInTheTrueRose) {
  OwnShipState.trueWindDirection = 0;
  OwnShipState.relativeWindAngle = 0;
  OwnShipState.trueWindSpeed = OwnShipState.relativeWindSpeed = 3;
  struct Case {
    int mode;
    uint32_t grey;
  } modes[] = {{0, 0xA0A0A0}, {1, 0x606060}, {2, 0x404040}};
  for (const Case& m : modes) {
    CurrentColourMode = m.mode;
    Draw(false);
    EXPECT_EQ(RosePixel(82, 112), m.grey) << "mode " << m.mode;
  }
  CurrentColourMode = 2;
  OwnShipState.heading = 90;
  // The true rose: the ship lies across, its bow to the east.
  Draw(false);
  EXPECT_EQ(RosePixel(112, 78), 0x404040u);
  EXPECT_NE(RosePixel(82, 125), 0x404040u);
  // The relative rose: bow up.
  Draw(true);
  EXPECT_EQ(RosePixel(82, 125), 0x404040u);
  EXPECT_NE(RosePixel(125, 78), 0x404040u);
}

// The speed as shown: knots from m/s (x 1.9438), no decimal from 20 on.
TEST(WindSpeedText, KnotsAndDecimals) {
  struct Case {
    double mps;
    bool knots;
    const char* want;
  } cases[] = {
      {10.3, true, "20"}, {10.2, true, "19.8"}, {4.9, false, "4.9"}, {20.0, false, "20"}, {19.96, false, "20.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(TForm1::WindSpeedText(c.mps, c.knots), c.want) << c.mps;
}

// The unit button of the small wind panel: its caption is the unit in use,
// a click empties the readout, and the next tick shows the wind in the new
// unit (10 m/s is 19.4 kn).
class WindUnitTest : public testing::StartedWindowTest {
 protected:
  WindUnitTest() : StartedWindowTest("kovren-windunit") {}
};

TEST_F(WindUnitTest, TheUnitButtonSwitchesTheReadoutBetweenMetresPerSecondAndKnots) {
  form_->iTimers1->Enabled = false;
  OwnShipState.sensorTimeouts[kSensorWind] = 30;
  OwnShipState.windSpeed = 10;
  OwnShipState.windAngle = 45;
  form_->UpdateDataPanels(0);
  ASSERT_TRUE(form_->WindPanel->Visible);
  ASSERT_NE(form_->btnWindKnot, nullptr);
  EXPECT_TRUE(form_->btnWindKnot->Visible);
  form_->windRedrawDue = true;
  form_->WindPanelTick();
  EXPECT_EQ(form_->txWndSpd->Caption.get(), "10.0");
  EXPECT_EQ(form_->btnWindKnot->Caption.get(), "m/s");
  const struct {
    const char *unit, *hint, *speed;
  } steps[] = {{"kn", "Change to m/s", "19.4"}, {"m/s", "Change to kn", "10.0"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.unit);
    form_->btnWindKnot->Click();
    EXPECT_EQ(form_->btnWindKnot->Caption.get(), step.unit);
    EXPECT_EQ(form_->btnWindKnot->Hint.get(), step.hint);
    EXPECT_EQ(form_->txWndSpd->Caption.get(), "---");
    form_->WindPanelTick();
    EXPECT_EQ(form_->txWndSpd->Caption.get(), step.speed) << "the wind did not change, the unit did";
  }
}

}  // namespace
}  // namespace kovren
