#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/GeodeticDatums.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/PanelEntryState.h"
#include "shell/Settings.h"
#include "tools/LopTable.h"
#include "tools/forms/MarCalcLink.h"
#include "tools/forms/MarCalcPageLink.h"
#include "tools/forms/TMarCalc.h"

namespace kovren {
namespace {

using namespace vcl;

class TMarCalcCalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 0; k < kLopPointCount; ++k) LopPointsA[k] = LopPointsB[k] = GeoPoint{};
    LopTable = LopTable_typ{};
    OwnShipState = OwnShip_typ{};
    OwnShipState.ownLat = 59.0;
    OwnShipState.ownLon = 10.0;
    OwnShipState.ownSog = 12.5f;
    MarCalcLink = MarCalcHooks{};
    MarCalcPageLink = MarCalcPageHooks{};
    MarCalcPageLink.mainHeight = [this] { return mainHeight_; };
    MarCalcPageLink.panTo = [this](GeoPoint p) { panned_ = p; };
    MarCalcPageLink.chartCentre = [] { return GeoPoint{deg2nrm(5.5), deg2nrm(-33.25)}; };
    MarCalcPageLink.panelSelection = [this](WORD) { return panelSelection_; };
    calc_ = std::make_unique<TMarCalc>(nullptr);
    calc_->PageControl->ActivePage = calc_->tsCalc;
    calc_->Show();
  }
  void TearDown() override {
    calc_.reset();
    MarCalcLink = MarCalcHooks{};
    MarCalcPageLink = MarCalcPageHooks{};
  }
  void Type(const char* fromLat, const char* fromLon, const char* toLat, const char* toLon) {
    calc_->edFromLat->Text = fromLat;
    calc_->edFromLon->Text = fromLon;
    calc_->edToLat->Text = toLat;
    calc_->edToLon->Text = toLon;
  }
  static double Number(const TEdit* e) { return std::atof(std::string(e->Text).c_str()); }

  std::unique_ptr<TMarCalc> calc_;
  int mainHeight_ = 1000;
  bool panelSelection_ = false;
  GeoPoint panned_{};
};

TEST_F(TMarCalcCalcTest, ShowingFillsFromTheOwnShip) {
  EXPECT_EQ(calc_->cbFromDatum->Items->Count, kGeodeticDatumTypes);
  EXPECT_EQ(calc_->cbFromDatum->ItemIndex, 1);
  EXPECT_EQ(std::string(calc_->cbToDatum->Items->Strings[0]), "WGS 72");
  EXPECT_EQ(std::string(calc_->edFromLat->Text), " 59\xB0" "00.000' N");
  EXPECT_EQ(std::string(calc_->edFromLon->Text), "010\xB0" "00.000' E");
  // Empty distance and bearing: To is From.
  EXPECT_EQ(std::string(calc_->edToLat->Text), std::string(calc_->edFromLat->Text));
  EXPECT_EQ(std::string(calc_->edSpeed->Text), "12.5");
  EXPECT_TRUE(calc_->rbRL->Checked);
  // On the Calculations page the window sits at the main window's bottom.
  EXPECT_EQ(calc_->Top + calc_->Height, mainHeight_);
}

// RL and GC equal GeographicLib's Rhumb and Geodesic; S and W read back
// negative; the reciprocal of the rhumb-line bearing.
TEST_F(TMarCalcCalcTest, DistancesAndBearingsEqualGeographicLib) {
  Type(" 33\xB0" "50.000' S", "151\xB0" "15.000' E", " 36\xB0" "51.000' S", "174\xB0" "46.000' E");
  calc_->btnCalcDistClick(nullptr);
  EXPECT_NEAR(nrm2deg(calc_->From.y), -(33 + 50 / 60.0), 1e-7);
  const double lat1 = -(33 + 50 / 60.0), lon1 = 151.25, lat2 = -(36 + 51 / 60.0), lon2 = 174 + 46 / 60.0;
  double gcM = 0, az1 = 0, az2 = 0, rlM = 0, rlAz = 0;
  GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, gcM, az1, az2);
  GeographicLib::Rhumb::WGS84().Inverse(lat1, lon1, lat2, lon2, rlM, rlAz);
  if (az1 < 0) az1 += 360;
  if (rlAz < 0) rlAz += 360;
  // About 1200 NM: one decimal.
  EXPECT_NEAR(Number(calc_->edLoxDst), rlM / 1852, 0.05);
  EXPECT_NEAR(Number(calc_->edGcDst), gcM / 1852, 0.05);
  EXPECT_EQ(std::string(calc_->edLoxDst->Text).find('.'), std::string(calc_->edLoxDst->Text).size() - 2);
  EXPECT_NEAR(Number(calc_->edLoxBrg), rlAz, 0.05);
  EXPECT_NEAR(Number(calc_->edGcBrg), az1, 0.05);
  EXPECT_NEAR(Number(calc_->edRetBrg), std::fmod(rlAz + 180, 360), 0.051);
  EXPECT_NEAR(calc_->Distance, rlM / 1852, 0.05);

  // Western longitudes.
  Type(" 40\xB0" "00.000' N", "070\xB0" "00.000' W", " 40\xB0" "00.000' N", "071\xB0" "00.000' W");
  calc_->btnCalcDistClick(nullptr);
  EXPECT_LT(calc_->From.x, 0);
  EXPECT_NEAR(Number(calc_->edLoxBrg), 270.0, 0.05);
  EXPECT_EQ(std::string(calc_->edRetBrg->Text), "090.0");

  // Metres: the unit labels follow.
  calc_->ckMeter->Checked = true;
  EXPECT_EQ(std::string(calc_->Label5->Caption), "m");
  EXPECT_NEAR(Number(calc_->edLoxDst), std::round(Number(calc_->edLoxDst)), 1e-9);
}

TEST_F(TMarCalcCalcTest, ToPositionAndADatumChange) {
  Type(" 60\xB0" "00.000' N", "005\xB0" "00.000' E", " 60\xB0" "00.000' N", "005\xB0" "00.000' E");
  calc_->edLoxDst->Text = "10.000";
  calc_->edLoxBrg->Text = "090.0";
  calc_->btnCalcToClick(nullptr);
  const GeoPoint expected = RL_DirPosComputation(calc_->From, deg2rad(90.0), 10.0);
  EXPECT_NEAR(nrm2deg(calc_->To.x), nrm2deg(expected.x), 1e-6);
  const std::string wgs84Lon = calc_->edToLon->Text;
  // The To datum becomes European 1950: To is the same WGS 84 position,
  // shown in ED50; the distance and bearing stay.
  calc_->cbToDatum->ItemIndex = 2;
  calc_->btnCalcToClick(nullptr);
  EXPECT_NE(std::string(calc_->edToLon->Text), wgs84Lon);
  EXPECT_EQ(std::string(calc_->edLoxDst->Text), "10.000");
  double dLat = 0, dLon = 0;
  ASSERT_EQ(CalcCorrections(3, deg2rad(nrm2deg(expected.y)), deg2rad(nrm2deg(expected.x)), &dLat, &dLon), 0);
  const double shownLon = 5 + std::atof(std::string(calc_->edToLon->Text).substr(4, 6).c_str()) / 60;
  EXPECT_NEAR(shownLon, nrm2deg(expected.x) - dLon / 3600, 2e-5);
  // GC gives the geodesic's end.
  calc_->cbToDatum->ItemIndex = 1;
  calc_->rbGC->Checked = true;
  calc_->edGcDst->Text = "10.000";
  calc_->edGcBrg->Text = "045.0";
  calc_->btnCalcToClick(nullptr);
  double lat2 = 0, lon2 = 0;
  GeographicLib::Geodesic::WGS84().Direct(60, 5, 45, 18520, lat2, lon2);
  EXPECT_NEAR(nrm2deg(calc_->To.y), lat2, 1e-6);
  EXPECT_NEAR(nrm2deg(calc_->To.x), lon2, 1e-6);
}

// A typed position that cannot be is refused with its reason: nothing is
// computed or panned.
TEST_F(TMarCalcCalcTest, AnImpossiblePositionIsRefused) {
  const struct {
    const char *lat, *lon, *reason;
  } cases[] = {
      {" 91\xB0" "00.000' N", "010\xB0" "00.000' E", "Latitude"},
      {" 59\xB0" "60.000' N", "010\xB0" "00.000' E", "minutes"},
      {" 59\xB0" "00.000' N", "181\xB0" "00.000' E", "Longitude"},
      {" 59\xB0" "00.000' N", "010\xB0" "75.500' W", "minutes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lat);
    calc_->edLoxDst->Text = "";
    Type(" 59\xB0" "00.000' N", "010\xB0" "00.000' E", c.lat, c.lon);
    panned_ = GeoPoint{};
    calc_->btnCalcDistClick(nullptr);
    calc_->btnShowToClick(nullptr);
    EXPECT_EQ(std::string(calc_->edLoxDst->Text), "");
    EXPECT_EQ(panned_.y, 0);
    const std::string refused = calc_->lbCalcRefused->Caption;
    EXPECT_EQ(refused.rfind("To ", 0), 0u) << refused;
    EXPECT_NE(refused.find(c.reason), std::string::npos) << refused;
  }
  // A sound position clears the reason and pans.
  Type(" 59\xB0" "00.000' N", "010\xB0" "00.000' E", " 59\xB0" "30.000' N", "010\xB0" "00.000' E");
  calc_->btnShowToClick(nullptr);
  EXPECT_EQ(std::string(calc_->lbCalcRefused->Caption), "");
  EXPECT_NEAR(nrm2deg(panned_.y), 59.5, 1e-6);
  // The centre buttons write the chart centre, southern latitude too.
  calc_->btnCenterFromClick(nullptr);
  EXPECT_EQ(std::string(calc_->edFromLat->Text), " 33\xB0" "15.000' S");
}

TEST_F(TMarCalcCalcTest, ArrivalAcrossMidnightAndTheDeparture) {
  calc_->dtFromD->Date = 46000;
  calc_->dtFromH->Time = 23.0 / 24;
  calc_->Distance = 20;
  calc_->edSpeed->Text = "10";
  EXPECT_EQ(std::string(calc_->edDistTime->Text), "2 hr 00 min");
  EXPECT_EQ(double(calc_->dtToD->Date), 46001);
  EXPECT_NEAR(double(calc_->dtToH->Time), 1.0 / 24, 1e-6);
  calc_->dtToH->Time = 3.0 / 24;
  calc_->dtToDChange(calc_->dtToH);
  EXPECT_EQ(double(calc_->dtFromD->Date), 46001);
  EXPECT_NEAR(double(calc_->dtFromH->Time), 1.0 / 24, 1e-6);
  // No speed: the dots, and 0.0001 kn for the times.
  calc_->edSpeed->Text = "0";
  EXPECT_EQ(std::string(calc_->edDistTime->Text), ".............. ");
}

// The LOP page coming to the front, by the tab or by showing the window on
// it, hides the bearing list.
TEST_F(TMarCalcCalcTest, TheLopPageHidesTheBearingList) {
  int hidden = 0;
  MarCalcPageLink.hideBearingList = [&] { ++hidden; };
  calc_->PageControl1Change(calc_->PageControl);
  EXPECT_EQ(hidden, 0) << "the Calculations page is in front";
  calc_->PageControl->ActivePage = calc_->tsLop;
  calc_->PageControl1Change(calc_->PageControl);
  EXPECT_EQ(hidden, 1);
  calc_->Hide();
  calc_->Show();
  EXPECT_EQ(hidden, 2);
}

TEST_F(TMarCalcCalcTest, EscapeClosesUnlessAPanelSelectionWaits) {
  WORD esc = 27;
  panelSelection_ = true;
  calc_->OnKeyDown(calc_.get(), esc, TShiftState());
  EXPECT_TRUE(calc_->Visible);
  panelSelection_ = false;
  calc_->OnKeyDown(calc_.get(), esc, TShiftState());
  EXPECT_FALSE(calc_->Visible);
}

// The main window's entry-dialog state: while the calculator shows, the
// operator panel's number keys type digits (entry mode 1); hiding it puts
// the mode it found back.
TEST_F(TMarCalcCalcTest, ShowingSetsThePanelEntryModeAndHidingRestoresIt) {
  EXPECT_EQ(PanelEntryMode, 1);
  calc_->Hide();
  ResetPanelEntryState();
  calc_->Show();
  EXPECT_EQ(PanelEntryMode, 1);
  calc_->Hide();
  EXPECT_EQ(PanelEntryMode, 0);
  PanelEntryMode = 2;  // the query dialog's letters, opened first
  calc_->Show();
  EXPECT_EQ(PanelEntryMode, 1);
  calc_->Hide();
  EXPECT_EQ(PanelEntryMode, 2);
  ResetPanelEntryState();
}

TEST_F(TMarCalcCalcTest, CompactBarAndFullWindow) {
  calc_->Top = 600;
  calc_->btnMiniClick(nullptr);
  EXPECT_TRUE(calc_->Minimised());
  EXPECT_EQ(calc_->Height, 60);
  // Below half the main window: moved down, then kept on it.
  EXPECT_EQ(calc_->Top, 940);
  MarCalcPageLink.chartPanelTopLeft = [] { return POINT{30, 50}; };
  MarCalcPageLink.sidePanelLeft = [] { return 800; };
  calc_->Left = 700;
  calc_->btnMaxiClick(nullptr);
  EXPECT_FALSE(calc_->Minimised());
  EXPECT_EQ(calc_->Height, 404);
  EXPECT_EQ(calc_->Top, 1000 - 404);
  EXPECT_EQ(calc_->Left, 800 - calc_->Width);
  // The compact bar's buttons share the page's groups and actions.
  calc_->btnAutoLop2->Down = true;
  calc_->btnAutoLop2->Click();
  EXPECT_EQ(LopTable.takeMode, 1) << "Auto 2xLOP from the compact bar arms LOP 1";
  calc_->btnReAnchor2->Down = true;
  EXPECT_TRUE(calc_->IsMovingLop());
  calc_->ReleaseLopButtons(false);
  EXPECT_FALSE(calc_->btnReAnchor2->Down);
  calc_->btnClearLop2->Click();
  EXPECT_FALSE(calc_->btnAutoLop2->Down);
  EXPECT_EQ(LopTable.takeMode, 0);
}

// A middle click on the EBL/VRM crossing: a bearing LOP from the observed
// point through the own ship and on by a tenth, and a range LOP around
// it through the own ship, both named after the radar. An EBL from a
// floating origin crosses the VRM away from the own ship.
TEST_F(TMarCalcCalcTest, EblVrmGivesABearingAndARangeLop) {
  std::strcpy(Settings.sensor[kEntryRadarTargets1].txt, "X-band");
  Settings.radar_cursor2 = 0;
  const GeoPoint own{deg2nrm(10.0), deg2nrm(59.0)};
  GeoPoint origin = own;
  double range = 0;
  MarCalcPageLink.eblVrm = [&](GeoPoint* o, double* b, double* r) {
    *o = origin;
    *b = 45;
    *r = range;
    return range > 0;
  };
  GeoPoint observed;
  EXPECT_FALSE(TMarCalc::EblVrmCrossing(&observed)) << "VRM off";
  calc_->SetLopFromCursor();
  EXPECT_FALSE(calc_->ckLop[0]->Checked) << "nothing taken";
  range = 2.5;
  ASSERT_TRUE(TMarCalc::EblVrmCrossing(&observed));
  EXPECT_NEAR(InvPosComputation(own, observed), 2.5, 1e-6);
  calc_->SetLopFromCursor();
  EXPECT_TRUE(calc_->ckLop[0]->Checked);
  EXPECT_TRUE(calc_->ckLop[3]->Checked);
  EXPECT_EQ(std::string(calc_->edText[0]->Text), "X-band");
  EXPECT_EQ(std::string(calc_->edText[3]->Text), "X-band");
  EXPECT_EQ(std::string(calc_->pnVal[0]->Caption), " 045.0 \xB0");
  EXPECT_EQ(std::string(calc_->pnVal[3]->Caption), " 2.5 NM");
  EXPECT_NEAR(LopTable.directionRad[0], 45 * M_PI / 180, 1e-3);
  EXPECT_EQ(LopTable.handDrawn[0], 0);
  EXPECT_EQ(LopPointsA[0].y, observed.y);
  EXPECT_EQ(LopPointsA[3].y, observed.y);
  EXPECT_NEAR(InvPosComputation(LopPointsB[0], own), 0.25, 0.002);
  EXPECT_NEAR(InvPosComputation(LopPointsB[3], own), 0.0, 0.002);
  EXPECT_EQ(LopTable.takeMode, 0);
  EXPECT_EQ(std::string(calc_->edTime[0]->Text).size(), 6u);
  // A floating origin 1 NM west: the crossing is 2.5 NM from it, and the
  // bearing LOP is the rhumb line from the crossing to the own ship.
  origin = DirPosComputation(own, deg2rad(270.0), 1.0);
  ASSERT_TRUE(TMarCalc::EblVrmCrossing(&observed));
  EXPECT_NEAR(InvPosComputation(origin, observed), 2.5, 1e-6);
  calc_->SetLopFromCursor();
  EXPECT_TRUE(calc_->ckLop[1]->Checked);
  EXPECT_EQ(LopPointsA[1].y, observed.y);
  EXPECT_NEAR(InvPosComputation(LopPointsB[4], own), 0.0, 0.002) << "the range circle runs through the own ship";
}

}  // namespace
}  // namespace kovren
