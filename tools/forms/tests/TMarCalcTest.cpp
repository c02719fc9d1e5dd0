#include "tools/forms/TMarCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/TickClock.h"
#include "testsupport/TempFolder.h"
#include "tools/forms/MarCalcLink.h"

namespace kovren {
namespace {

using namespace vcl;

// A flat projection for the calculator: 1000 normalised units a pixel
// around 59 N 10 E, so that pixels and positions map back exactly.
const GeoPoint kOrigin{deg2nrm(10.0), deg2nrm(59.0)};
GeoPoint GeoOf(int x, int y) { return GeoPoint{kOrigin.x + x * 1000, kOrigin.y - y * 1000}; }
POINT PixelOf(GeoPoint g) { return POINT{(g.x - kOrigin.x) / 1000, (kOrigin.y - g.y) / 1000}; }

// A click on a grouped speed button as the user gives it: the button goes
// down (or up, with AllowAllUp), then its handler runs.
void Press(TSpeedButton* b) {
  b->Down = !b->Down;
  b->Click();
}

class TMarCalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    for (int k = 0; k < kLopPointCount; ++k) LopPointsA[k] = LopPointsB[k] = GeoPoint{};
    LopTable = LopTable_typ{};
    for (int32_t& a : LopAges) a = 0;
    OwnShipState = OwnShip_typ{};
    OwnShipState.ownLat = 59.0;
    OwnShipState.ownLon = 10.0;
    LocalNow = LocalClock_typ{};
    LocalNow.year = 26, LocalNow.month = 12, LocalNow.day = 19, LocalNow.hour = 10;
    MarCalcHooks& h = MarCalcLink;
    h = MarCalcHooks{};
    h.geoToScreen = [](GeoPoint g, POINT* p) {
      *p = PixelOf(g);
      return true;
    };
    h.screenToGeo = [](POINT p, GeoPoint* g) {
      *g = GeoOf(p.x, p.y);
      return true;
    };
    h.ownShipPixel = [this] { return ownPixel_; };
    h.halfScreenNm = [] { return 2.0; };
    h.addFixPoint = [this](GeoPoint p, int symbol, int colour) { stored_.push_back({p, symbol, colour}); };
    h.startDeadReckoning = [this](GeoPoint p) {
      drFrom_.push_back(p);
      drShown_ = true;
    };
    h.endDeadReckoning = [this] { drShown_ = false; };
    h.drPanelShown = [this] { return drShown_; };
    h.bearingToolOff = [this] { ++bearingOff_; };
    calc_ = std::make_unique<TMarCalc>(nullptr);
    calc_->Show();
  }
  void TearDown() override {
    calc_.reset();
    MarCalcLink = MarCalcHooks{};
    util::SetProgramFolder("");
  }
  // A LOP as the main window's two clicks make it: the first click arms,
  // the second stamps.
  void TakeByHand(int lop, POINT anchor, POINT end) {
    LopTable.takeMode = lop + kLopCount;
    LopPointsA[lop - 1] = GeoOf(anchor.x, anchor.y);
    LopPointsB[lop - 1] = GeoOf(end.x, end.y);
    LopTable.handDrawn[size_t(lop - 1)] = 1;
    calc_->StampLopTime(0);
  }
  // What the overlay pass leaves for the fix: the advanced LOPs' pixels.
  void Draw() {
    for (int k = 0; k < kLopCount; ++k) {
      LopTable.anchorPx[size_t(k + kLopCount)] = PixelOf(LopPointsA[k + kLopCount]);
      LopTable.endPx[size_t(k + kLopCount)] = PixelOf(LopPointsB[k + kLopCount]);
    }
  }
  std::string DrLog() {
    std::string s;
    util::ReadFileString((folder_ / "Log" / "DR261219.txt").string(), s);
    return s;
  }

  struct Stored {
    GeoPoint at;
    int symbol, colour;
  };
  kovren::testing::TempFolder folder_;
  std::unique_ptr<TMarCalc> calc_;
  std::vector<Stored> stored_;
  std::vector<GeoPoint> drFrom_;
  bool drShown_ = false;
  int bearingOff_ = 0;
  POINT ownPixel_{0, 0};
};

TEST_F(TMarCalcTest, FourSensorBearingsShiftThroughLopsOneToThree) {
  const float bearings[] = {10, 20, 30, 40};
  for (int i = 0; i < 4; ++i) {
    LocalNow.minute = i;
    calc_->SetSensorBearing(i + 1, "", (10 * 3600 + i * 60) / 86400.0, bearings[i]);
    for (int k = 0; k <= i && k < 3; ++k) LopAges[k] += 10;  // ten seconds to the next sentence
  }
  // Each LOP keeps the age of its own bearing across the shift.
  EXPECT_EQ(LopAges[0], 30);
  EXPECT_EQ(LopAges[1], 20);
  EXPECT_EQ(LopAges[2], 10);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(calc_->ckLop[size_t(k)]->Checked);
    EXPECT_EQ(calc_->pnVal[size_t(k)]->Caption.get(), util::Format(" %05.1f \xB0", double(bearings[k + 1])));
    EXPECT_EQ(calc_->edText[size_t(k)]->Text.get(), util::Format("OBD %02d", k + 2));
    EXPECT_EQ(calc_->edTime[size_t(k)]->Text.get(), util::Format(" 10:%02d", k + 1));
    EXPECT_FLOAT_EQ(LopTable.directionRad[size_t(k)], float(bearings[k + 1] * M_PI / 180));
    EXPECT_EQ(LopTable.handDrawn[size_t(k)], 0);
  }
  EXPECT_EQ(LopTable.takeMode, 0);
  // The line ends at the observer (the own ship, observed now) and runs
  // two miles along the bearing.
  double nm = 0;
  InvPosComputation(LopPointsB[2], LopPointsA[2], &nm);
  EXPECT_NEAR(nm, 2.0, 1e-3);
  EXPECT_EQ(LopPointsB[2], (GeoPoint{deg2nrm(10.0), deg2nrm(59.0)}));
}

TEST_F(TMarCalcTest, ABearingObservedInTheFutureHasAgeNought) {
  OwnShipState.ownSog = 12;
  calc_->SetSensorBearing(7, "", 11.0 / 24, 90);  // 11:00 while the clock says 10:00
  EXPECT_EQ(LopAges[0], 0);
  EXPECT_EQ(LopPointsB[0], (GeoPoint{deg2nrm(10.0), deg2nrm(59.0)}));
  EXPECT_EQ(calc_->pnAge[0]->Caption.get(), "0");
}

TEST_F(TMarCalcTest, AutoTwoLopsWithAutoDrFixesStoresTheEpAndWritesTheLog) {
  Press(calc_->btnAutoLop);
  EXPECT_TRUE(calc_->btnLop[0]->Down);
  EXPECT_EQ(LopTable.takeMode, 1);
  EXPECT_TRUE(calc_->ckAutoDr->Enabled);
  calc_->ckAutoDr->Checked = true;
  TakeByHand(1, {0, 0}, {200, 200});
  EXPECT_EQ(LopTable.takeMode, 2) << "the stamping of LOP 1 arms LOP 2";
  EXPECT_TRUE(calc_->btnLop[1]->Down);
  ownPixel_ = POINT{10, 10};
  TakeByHand(2, {0, 200}, {200, 0});
  ASSERT_EQ(stored_.size(), 1u);
  EXPECT_EQ(stored_[0].symbol, 54);
  EXPECT_EQ(stored_[0].colour, 4);
  EXPECT_EQ(stored_[0].at, GeoOf(100, 100));
  ASSERT_EQ(drFrom_.size(), 1u);
  EXPECT_NEAR(drFrom_[0].x, GeoOf(100, 100).x, 40) << "the stored position, in 1/600000 degree";
  EXPECT_FALSE(calc_->btnAutoLop->Down);
  EXPECT_FALSE(calc_->ckAutoDr->Enabled);
  EXPECT_EQ(LopTable.takeMode, 0);
  const std::string log = DrLog();
  EXPECT_EQ(log.rfind("Auto DR start from LOP's 19.12.26  10:00\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("EBL 1"), std::string::npos);
  EXPECT_NE(log.find("EBL 2"), std::string::npos);
  EXPECT_EQ(log.find("VRM"), std::string::npos);
}

TEST_F(TMarCalcTest, AutoDrFromTheButtonUsesTheDrawnLopsAndDrOffEndsIt) {
  TakeByHand(1, {0, 100}, {300, 100});
  TakeByHand(5, {150, 100}, {200, 100});  // a circle of 50 pixels
  TakeByHand(6, {150, 300}, {150, 320});
  calc_->SecondTick();
  EXPECT_TRUE(calc_->btnAutoDR->Enabled);
  Draw();
  ownPixel_ = POINT{190, 110};
  calc_->btnAutoDR->Click();
  ASSERT_EQ(stored_.size(), 1u);
  EXPECT_EQ(stored_[0].at, GeoOf(200, 100)) << "the crossing nearer the own ship";
  EXPECT_FALSE(calc_->ckLop[5]->Checked) << "range 6 not chosen";
  // DR off only while a position sensor is valid.
  calc_->SecondTick();
  EXPECT_FALSE(calc_->btnDrOff->Enabled);
  OwnShipState.sensorTimeouts[kSensorPosition1] = 5;
  PositionSources[0].pos = GeoOf(5, 5);
  calc_->SecondTick();
  ASSERT_TRUE(calc_->btnDrOff->Enabled);
  calc_->btnDrOff->Click();
  EXPECT_FALSE(drShown_);
  const std::string log = DrLog();
  const size_t cancelled = log.find("DR cancelled");
  ASSERT_NE(cancelled, std::string::npos) << log;
  EXPECT_NE(log.find("GPS     ", cancelled), std::string::npos);
  // One LOP left checked: no Auto DR.
  for (int k = 1; k < kLopCount; ++k) calc_->ckLop[size_t(k)]->Checked = false;
  calc_->SecondTick();
  EXPECT_FALSE(calc_->btnAutoDR->Enabled);
}

TEST_F(TMarCalcTest, MoveOneThreeFiveMovesEachCheckedLopInTurn) {
  TakeByHand(1, {10, 10}, {100, 10});
  TakeByHand(3, {10, 50}, {100, 50});
  TakeByHand(5, {10, 90}, {40, 90});
  Press(calc_->btnMove[0]);
  ASSERT_TRUE(calc_->IsMovingLop());
  EXPECT_EQ(calc_->PickedLop(), 0);
  calc_->PickLop(POINT{0, 0}, GeoOf(20, 20));
  EXPECT_EQ(LopPointsA[0], GeoOf(20, 20));
  EXPECT_EQ(LopPointsB[0], GeoOf(110, 20));
  EXPECT_EQ(calc_->PickedLop(), 2);
  EXPECT_TRUE(calc_->btnMove[2]->Down);
  calc_->PickLop(POINT{0, 0}, GeoOf(20, 60));
  EXPECT_EQ(calc_->PickedLop(), 4);
  calc_->PickLop(POINT{0, 0}, GeoOf(20, 100));
  EXPECT_EQ(LopPointsB[4], GeoOf(50, 100));
  EXPECT_EQ(calc_->PickedLop(), -1);
  EXPECT_FALSE(calc_->IsMovingLop());
  // A Move button of an unchecked LOP picks nothing.
  Press(calc_->btnMove[1]);
  EXPECT_FALSE(calc_->btnMove[1]->Down);
  EXPECT_EQ(calc_->PickedLop(), -1);
}

TEST_F(TMarCalcTest, ThePickedLopIsDrawnAtTheMouse) {
  TakeByHand(1, {10, 10}, {110, 10});
  TakeByHand(4, {50, 150}, {80, 150});  // radius 30
  TBitmap bmp;
  bmp.SetSize(300, 300);
  bmp.Canvas->Brush->Color = clWhite;
  bmp.Canvas->FillRect(TRect(0, 0, 300, 300));
  const TColor red = static_cast<TColor>(0x0000FF);
  Press(calc_->btnMove[0]);
  calc_->DrawMovedLop(bmp.Canvas, 0, 0, POINT{100, 100}, red);
  EXPECT_EQ(bmp.Canvas->Pixels[104][100], red) << "the ring at the mouse";
  EXPECT_EQ(bmp.Canvas->Pixels[150][100], red) << "the line towards the shifted end (200, 100)";
  EXPECT_NE(bmp.Canvas->Pixels[150][120], red);
  Press(calc_->btnMove[0]);
  Press(calc_->btnMove[3]);
  bmp.Canvas->FillRect(TRect(0, 0, 300, 300));
  calc_->DrawMovedLop(bmp.Canvas, 0, 0, POINT{100, 100}, red);
  int onCircle = 0;
  for (int y = 68; y <= 72; ++y) onCircle += bmp.Canvas->Pixels[100][y] == red;
  EXPECT_GT(onCircle, 0) << "the range circle of radius 30 around the mouse";
}

// "Extend LOPs": the picked bearing LOP runs on past both ends to the
// chart area's border; a range LOP stays a circle.
TEST_F(TMarCalcTest, ThePickedLopRunsToTheBorderWithExtendLops) {
  TakeByHand(1, {10, 10}, {110, 10});
  TBitmap bmp;
  bmp.SetSize(300, 300);
  const TColor red = static_cast<TColor>(0x0000FF);
  for (bool extend : {false, true}) {
    SCOPED_TRACE(extend);
    bmp.Canvas->Brush->Color = clWhite;
    bmp.Canvas->FillRect(TRect(0, 0, 300, 300));
    calc_->ckExtendLop->Checked = extend;
    Press(calc_->btnMove[0]);
    ASSERT_EQ(calc_->PickedLop(), 0);
    calc_->DrawMovedLop(bmp.Canvas, 0, 0, POINT{100, 100}, red, RECT{0, 0, 300, 300});
    // A dotted line: some of each stretch of ten pixels is painted.
    auto painted = [&](int x0) {
      int n = 0;
      for (int x = x0; x < x0 + 10; ++x) n += bmp.Canvas->Pixels[x][100] == red;
      return n > 0;
    };
    EXPECT_TRUE(painted(145));
    EXPECT_EQ(painted(285), extend) << "beyond the shifted end (200, 100)";
    EXPECT_EQ(painted(2), extend) << "behind the anchor";
    Press(calc_->btnMove[0]);
  }
}

TEST_F(TMarCalcTest, ClearWhileTakingEmptiesEveryLopAndSwitchesTheBearingToolOff) {
  TakeByHand(1, {10, 10}, {100, 10});
  Press(calc_->btnLop[1]);
  EXPECT_EQ(LopTable.takeMode, 2);
  LopTable.takeMode = 8;  // the first click done
  LopPointsA[1] = LopPointsB[1] = GeoOf(5, 5);
  const int before = bearingOff_;
  calc_->btnClearLop->Click();
  EXPECT_EQ(LopTable.takeMode, 0);
  EXPECT_GT(bearingOff_, before);
  for (int k = 0; k < kLopCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(LopPointsA[k].y, 0);
    EXPECT_FALSE(calc_->ckLop[size_t(k)]->Checked);
    EXPECT_EQ(calc_->pnVal[size_t(k)]->Caption.get(), "");
  }
  EXPECT_EQ(calc_->edText[0]->Text.get(), "Brg.1");
}

TEST_F(TMarCalcTest, TheTimeEditSetsTheAge) {
  TakeByHand(1, {10, 10}, {100, 10});
  LocalNow.hour = 0, LocalNow.minute = 5;
  calc_->edTime[0]->Text = " 23:55";
  EXPECT_EQ(LopAges[0], 4200);
}

}  // namespace
}  // namespace kovren
