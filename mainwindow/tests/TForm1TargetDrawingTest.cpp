// Targets on a started window (offscreen), in day, dusk and night: an AIS
// vessel's triangle at its polar points (chart rotation 0 and 30), a radar
// target with the alert-enabled and CPA-alarm bits as a DNGHL circle of
// radius 12, an aid to navigation off position with its text, the label
// when the pointer rests on a target, and the capacity alerts 548 and 549
// by used slots.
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
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "shell/TargetTable.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

GeoPoint GeoAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class TargetWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ScreenWidth = 1280;
    ScreenHeight = 1024;
    UseToolBar2 = false;
    ServiceMode = false;
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    OwnShipState = OwnShip_typ{};
    for (auto& r : PositionSources) r = PosSource_typ{};
    for (auto& t : TargetTable) t = Arpa_typ{};
    ChartDragging = false;
    DragOffset = POINT{0, 0};
    CursorPixel = POINT{-500, -500};
    TargetCount = 0;
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Pelagrin.ini",
                                      "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n")
                    .ok());
    std::filesystem::copy_file(KOVREN_SYMBOL_SHEET, folder_.str() + "/symbols4.bmp");
    form_ = new TForm1(nullptr);
    form_->Show();
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    MapView* view = form_->mainView();
    view->BeginUpdate();
    GeoPoint centre = GeoAt(59.0, 10.6);
    view->CenterAt(&centre);
    view->SetScale(50000, 0);
    view->EndUpdate(false);
    form_->scaleLevel = 8;
    OwnShipState.positionMode = 2;
    PositionSources[2].pos = GeoAt(58.99, 10.6);
    PositionSources[2].fixWord = 11;
    form_->AisBtn->Down = true;
    form_->Arpa1Btn->Down = true;
  }
  void TearDown() override {
    for (auto& t : TargetTable) t = Arpa_typ{};
    TargetCount = 0;
    StopOutputThreads();
    MainLoopReady = false;
    form_->Free();
    util::SetProgramFolder("");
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
  TColor Pixel(int x, int y) { return form_->chartPicture()->overlayBitmap()->Canvas->Pixels[x][y]; }
  int Count(POINT c, int half, Colour token) {
    const TColor want = static_cast<TColor>(OverlayColour(token));
    int n = 0;
    for (int y = c.y - half; y <= c.y + half; ++y)
      for (int x = c.x - half; x <= c.x + half; ++x) n += Pixel(x, y) == want;
    return n;
  }

  ScriptedDialogs dialogs_;
  testing::TempFolder folder_{"kovren-targets"};
  TForm1* form_ = nullptr;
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

}  // namespace
}  // namespace kovren
