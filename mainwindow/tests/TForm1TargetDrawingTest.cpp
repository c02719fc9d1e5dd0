// Targets on a started window (offscreen), in day, dusk and night: an AIS
// vessel's triangle at its polar points (chart rotation 0 and 30), a radar
// target with the alert-enabled and CPA-alarm bits as a DNGHL circle of
// radius 12, an aid to navigation off position with its text, the label
// when the pointer rests on a target, the capacity alerts 548 and 549 by
// used slots, and the camera aim following its target.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "alerts/AlarmManager.h"
#include "chartview/MapView.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TargetDrawing.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "targets/table/TargetTable.h"
#include "mainwindow/tests/StartedWindowFixture.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

GeoPoint GeoAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

Arpa_typ TargetOf(uint8_t kind, int32_t number, const char* name = "") {
  Arpa_typ t;
  t.kind = kind;
  t.number = number;
  SetTargetText(t, name);
  return t;
}

TEST(CameraCaptionTest, NameElseNumberByKindAndRadarRange) {
  const struct Case {
    uint8_t kind;
    int32_t number;
    const char* name;
    const char* radar1;
    const char* radar2;
    const char* want;
  } cases[] = {
      {kTargetKindAis, 257000001, "NORDLYS", "S-band", "X-band", "NORDLYS"},
      {kTargetKindRadar, 1005, "PILOT", "S-band", "X-band", "PILOT"},
      {kTargetKindAis, 257000001, "", "", "", "MMSI 257000001"},
      {kTargetKindAisStatic, 12345, "", "", "", "MMSI 000012345"},
      {kTargetKindAisOther, 992570001, "", "", "", "MMSI 992570001"},
      {kTargetKindPosition, 77, "", "", "", "MMSI 000000077"},
      {1, 1005, "", "S-band", "", "TARGET ID 1005"},
      {kTargetKindSimulated, 7, "", "", "", "TARGET ID 7"},
      // Radar targets: the radar's name (at most 8 characters) and the
      // number within its range.
      {kTargetKindRadar, 1005, "", "S-band", "X-band", "S-band ARPA 05"},
      {kTargetKindRadar, 1999, "", "S-band", "X-band", "S-band ARPA 999"},
      {kTargetKindRadar, 2000, "", "S-band", "X-band", "S-band ARPA 00"},
      {kTargetKindRadar, 2042, "", "Bridge radar one", "X-band", "Bridge r ARPA 42"},
      {kTargetKindRadar, 3012, "", "S-band", "X-band", "X-band ARPA 12"},
      {kTargetKindRadar, 4001, "", "S-band", "X-band", "X-band ARPA 01"},
      {kTargetKindRadar, 4123, "", "S-band", "X-band", "X-band ARPA 123"},
      {kTargetKindRadar, 999, "", "S-band", "X-band", " ARPA 999"},
      {kTargetKindRadar, 7, "", "S-band", "X-band", " ARPA 07"},
      {kTargetKindRadar, 1005, "", "", "", " ARPA 05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << c.number << " '" << c.name << "'");
    EXPECT_EQ(CameraCaption(TargetOf(c.kind, c.number, c.name), c.radar1, c.radar2), c.want);
  }
}

TEST(CameraCaptionTest, AimFollowsItsTargetUnlessHeld) {
  Arpa_typ vessel = TargetOf(kTargetKindAis, 257000001);
  vessel.pos = GeoAt(59.01, 10.61);
  vessel.screenX = 300;
  vessel.screenY = 200;
  CopyFixedText(vessel.aisStatic.destination, "OSLO");
  Arpa_typ radar = TargetOf(kTargetKindRadar, 3004);
  radar.pos = GeoAt(59.02, 10.62);
  radar.screenX = 310;
  radar.screenY = 190;
  const GeoPoint before = GeoAt(58.0, 10.0);
  const struct Case {
    const char* what;
    int aimed;
    bool held, control;
    const Arpa_typ* target;
    bool moves;
    const char* caption;
    const char* second;
  } cases[] = {
      {"another target", 5, false, true, &vessel, false, "old", "old text"},
      {"held", 4, true, true, &vessel, false, "old", "old text"},
      {"no camera linked", 4, false, false, &vessel, true, "old", "old text"},
      {"AIS vessel", 4, false, true, &vessel, true, "MMSI 257000001", "OSLO"},
      {"radar target", 4, false, true, &radar, true, "X-band ARPA 04", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraAim aim;
    aim.targetIndex = c.aimed;
    aim.held = c.held;
    aim.controlPresent = c.control;
    aim.geo = before;
    aim.pixel = POINT{1, 2};
    aim.caption = "old";
    aim.secondText = "old text";
    FollowTargetWithCamera(aim, 4, *c.target, "S-band", "X-band");
    if (c.moves) {
      EXPECT_EQ(aim.geo, c.target->pos);
      EXPECT_EQ(aim.pixel.x, c.target->screenX);
      EXPECT_EQ(aim.pixel.y, c.target->screenY);
    } else {
      EXPECT_EQ(aim.geo, before);
      EXPECT_EQ(aim.pixel.x, 1);
    }
    EXPECT_EQ(aim.caption, c.caption);
    EXPECT_EQ(aim.secondText, c.second);
  }
}

class TargetWindowTest : public testing::StartedWindowTest {
 protected:
  TargetWindowTest() : StartedWindowTest("kovren-targets") {}
  void SetUp() override {
    for (auto& t : TargetTable) t = Arpa_typ{};
    CursorPixel = POINT{-500, -500};
    TargetCount = 0;
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    OwnShipState.positionMode = 2;
    PositionSources[2].pos = GeoAt(58.99, 10.6);
    PositionSources[2].fixWord = 11;
    form_->AisBtn->Down = true;
    form_->Arpa1Btn->Down = true;
  }
  void TearDown() override {
    for (auto& t : TargetTable) t = Arpa_typ{};
    TargetCount = 0;
    StartedWindowTest::TearDown();
  }
  Arpa_typ& Target(int i, uint8_t kind, int32_t number, const GeoPoint& pos) {
    Arpa_typ& t = TargetTable[i];
    t.number = number;
    t.kind = kind;
    t.pos = t.lastPos = t.aisDynamic.aisPos = pos;
    t.status = 'T';
    t.aisDynamic.headingRaw = 4095;
    t.aisDynamic.cogRaw = 4095;
    t.aisDynamic.mmsi = number;
    POINT p{};
    GeoToScreen(form_->mainView(), pos, &p);
    t.screenX = p.x;
    t.screenY = p.y;
    return t;
  }
  void Pass() {
    form_->ShowNewMainFrame();
    form_->UpdateOwnShip();
  }
  int Count(POINT c, int half, Colour token) { return CountOverlay(c, half, token); }
};

TEST_F(TargetWindowTest, AisTriangleAtItsPolarPoints) {
  Arpa_typ& t = Target(4, kTargetKindAis, 257000001, GeoAt(59.0, 10.6));
  t.aisDynamic.headingRaw = 450;  // heading 045
  t.aisDynamic.cogRaw = 450;
  t.cog = 45;
  t.sog = 0;
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    for (double rotation : {0.0, 30.0}) {
      SCOPED_TRACE(::testing::Message() << mode << " rotation " << rotation);
      form_->SetColourMode(mode);
      form_->mainView()->BeginUpdate();
      form_->mainView()->SetRotation(rotation);
      form_->mainView()->EndUpdate(false);
      Pass();
      POINT p{};
      GeoToScreen(form_->mainView(), t.pos, &p);
      t.screenX = p.x;
      t.screenY = p.y;
      form_->DrawOverlays(true);
      // The tip 11.25 pixels ahead on 045 - rotation.
      const double a = (45 - rotation - 90) * M_PI / 180;
      const POINT tip{p.x + static_cast<int>(std::cos(a) * 11.25 + 0.5), p.y + static_cast<int>(std::sin(a) * 11.25 + 0.5)};
      EXPECT_GT(Count(tip, 1, Colour::ARPAT), 0) << "tip at " << tip.x << "," << tip.y;
      const double b = (45 - rotation + 45) * M_PI / 180;
      const POINT corner{p.x + static_cast<int>(std::cos(b) * 7.95 + 0.5), p.y + static_cast<int>(std::sin(b) * 7.95 + 0.5)};
      EXPECT_GT(Count(corner, 1, Colour::ARPAT), 0) << "starboard corner";
      EXPECT_EQ(Count(p, 1, Colour::ARPAT), 0) << "not filled";
    }
  }
}

TEST_F(TargetWindowTest, DangerousRadarTargetAndAidOffPosition) {
  Arpa_typ& r = Target(5, kTargetKindRadar, 1001, GeoAt(59.0, 10.58));
  r.radarFlags = kRadarFlagFedByTtd | kRadarFlagCpaAlarm;
  Arpa_typ& a = Target(6, kTargetKindAisOther, 992570001, GeoAt(59.0, 10.62));
  a.aisDynamic.channel = 0x02;  // off position
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    Pass();
    const POINT p{r.screenX, r.screenY};
    EXPECT_GT(Count(POINT{p.x - 12, p.y}, 0, Colour::DNGHL) + Count(POINT{p.x - 11, p.y}, 0, Colour::DNGHL), 0)
        << "circle of radius 12 in DNGHL";
    EXPECT_EQ(Count(POINT{p.x - 7, p.y}, 0, Colour::ARPAT), 0);
    EXPECT_EQ(r.alertState, 5);
    EXPECT_STREQ(DrawAtonSymbol(form_->chartPicture()->overlayBitmap()->Canvas, a.screenX, a.screenY, false, 0x02, 0),
                 "Off Posn");
    EXPECT_STREQ(DrawAtonSymbol(form_->chartPicture()->overlayBitmap()->Canvas, a.screenX, a.screenY, false, 0x03, 0),
                 "Missing");
  }
}

// An AIS vessel inside the CPA limit stays in the danger colour after its
// alert is acknowledged (state 5): only the blinking stops. Not dangerous
// (0) it is drawn in the target colour.
TEST_F(TargetWindowTest, AcknowledgedDangerousAisVesselKeepsTheDangerColour) {
  struct Case {
    int8_t state;
    bool danger;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{5, true}}) {
    SCOPED_TRACE(::testing::Message() << "alert state " << int(c.state));
    Arpa_typ& t = Target(8, kTargetKindAis, 257000008, GeoAt(59.0, 10.6));
    t.aisDynamic.headingRaw = 900;
    t.aisDynamic.cogRaw = 900;
    t.cog = 90;
    t.sog = 10;
    t.alertState = c.state;
    form_->SetColourMode(kColourDay);
    Pass();
    const POINT p{t.screenX, t.screenY};
    const int danger = Count(p, 20, Colour::DNGHL);
    if (c.danger)
      EXPECT_GT(danger, 0) << "symbol in the danger colour";
    else
      EXPECT_EQ(danger, 0);
    EXPECT_EQ(t.alertState, c.state) << "the pass keeps the state";
  }
}

// The pointer on a target: the "%09d" label of an AIS target without a
// name beside it.
TEST_F(TargetWindowTest, LabelWhenThePointerRestsOnTheTarget) {
  Arpa_typ& t = Target(7, kTargetKindAis, 257000009, GeoAt(59.0, 10.6));
  Pass();
  const POINT p{t.screenX, t.screenY};
  const int before = Count(POINT{p.x + 40, p.y + 14}, 20, Colour::ARPAT);
  CursorPixel = POINT{p.x + 3, p.y + 3};
  Pass();
  EXPECT_GT(Count(POINT{p.x + 40, p.y + 14}, 20, Colour::ARPAT), before + 20) << "the label's text";
}

TEST_F(TargetWindowTest, CapacityAlertsByUsedSlots) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  auto fill = [](int used) {
    for (int i = 0; i < kTargetSlotCount; ++i) {
      TargetTable[i] = Arpa_typ{};
      if (i < used) {
        TargetTable[i].number = 5000 + i;
        TargetTable[i].kind = kTargetKindAisStatic;
      }
    }
  };
  fill(1899);
  Pass();
  EXPECT_FALSE(AlarmManagerInstance->IsAlertIdActive(548));
  fill(2000);
  Pass();
  EXPECT_TRUE(AlarmManagerInstance->IsAlertIdActive(548));
  EXPECT_TRUE(AlarmManagerInstance->IsAlertIdActive(549));
  EXPECT_EQ(TargetCount, 2000);
  fill(1800);
  Pass();
  // Both rectified (an alert that was never acknowledged stays listed,
  // no longer active).
  for (int id : {548, 549}) {
    const auto alert = AlarmManagerInstance->GetAlert(1000 + id, id);
    EXPECT_TRUE(!alert || !alert->active) << id;
  }
}

// The window's camera aim follows the target it names through the overlay
// pass, at the target's pixel without the drag offset; a held aim stays,
// and a target the pass does not draw does not move it.
TEST_F(TargetWindowTest, CameraAimFollowsItsTargetThroughThePass) {
  Arpa_typ& followed = Target(4, kTargetKindAis, 257000001, GeoAt(59.0, 10.6));
  Target(5, kTargetKindAis, 257000002, GeoAt(59.01, 10.58));
  form_->camera = CameraAim{};
  form_->camera.targetIndex = 4;
  Pass();  // the own ship known: the target pass runs
  form_->camera = CameraAim{};
  form_->camera.targetIndex = 4;
  DragOffset = POINT{15, -10};
  form_->DrawOverlays(true);
  EXPECT_EQ(form_->camera.geo, followed.pos);
  EXPECT_EQ(form_->camera.pixel.x, followed.screenX);
  EXPECT_EQ(form_->camera.pixel.y, followed.screenY);
  DragOffset = POINT{0, 0};

  const POINT first = form_->camera.pixel;
  auto moveTarget = [&](double lat) {
    followed.pos = GeoAt(lat, 10.6);
    POINT p{};
    GeoToScreen(form_->mainView(), followed.pos, &p);
    followed.screenX = p.x;
    followed.screenY = p.y;
  };
  moveTarget(59.005);
  form_->camera.held = true;
  form_->DrawOverlays(true);
  EXPECT_EQ(form_->camera.pixel.y, first.y) << "held";
  form_->camera.held = false;
  form_->AisBtn->Down = false;
  form_->DrawOverlays(true);
  EXPECT_EQ(form_->camera.pixel.y, first.y) << "AIS targets not drawn";
  form_->AisBtn->Down = true;
  form_->DrawOverlays(true);
  EXPECT_EQ(form_->camera.pixel.y, followed.screenY);
  EXPECT_LT(followed.screenY, first.y);
  form_->camera = CameraAim{};
}

}  // namespace
}  // namespace kovren
