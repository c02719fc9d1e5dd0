// The sensor input status window's logic: its grid texts, the position
// choice and its keys and clicks.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "SetupPortTestSupport.h"
#include "platform/util/IniFile.h"
#include "sensors/SetupPortModel.h"
#include "testsupport/TempFolder.h"

using namespace kovren;
using kovren::testing::SetupPortTest;

namespace {

class SetupPortModelTest : public SetupPortTest {
 protected:
  void SetUp() override {
    SetupPortTest::SetUp();
    model_.hooks.showNetworkInputWindow = [this] { calls_.push_back("450"); };
    model_.hooks.displayShowsAlternativeInput = [this] { return alternative_; };
    model_.hooks.restoreOwnDisplayInput = [this] { calls_.push_back("restore"); };
    NoteCalls(model_.hooks);
    model_.hooks.pastTrackEnabled = [this] { return pastTrack_; };
  }

  TSetupPortModel model_;
  bool alternative_ = false;
  bool pastTrack_ = false;
};

TEST_F(SetupPortModelTest, GridTexts) {
  Slot(kEntryPosition1, 1, 1, "DGPS bridge");
  Slot(kEntryPosition2, 19, 4);
  std::strcpy(Settings.sensor[kEntryPosition2].iecSfi, "GP0001");
  Slot(kEntryCogSog1, 15, 12);
  Slot(kEntryCogSog2, 2, 14);
  Slot(kEntryHeading1, 3, 24);
  Slot(kEntryHeading2, 3, 25);
  Slot(kEntryWaterSpeed, 4, 42);
  Slot(kEntryRadarTargets1, 5, 50);
  Slot(kEntryRadarTargets2, 5, 9);
  Slot(kEntryDepth, 6, 32);
  Slot(kEntryRouteRte, 0, 0);
  OwnShipState.sensorTimeouts[kSensorPosition1] = 5;
  OwnShipState.sensorTimeouts[kSensorPosition2] = 0;
  OwnShipState.sensorTimeouts[kSensorRoute] = 1;
  model_.FormShow();
  const auto& g = model_.cells;
  EXPECT_EQ(g[0][0], "sensor");
  EXPECT_EQ(g[0][4], "status");
  struct Row {
    int row;
    const char* sensor;
    const char* source;
    const char* id;
    const char* status;
  };
  const Row rows[] = {
      {1, "Position 1", "COM 1", "GGA", "data"},
      {2, "Position 2", "GP0001", "VDO", "no data"},
      {3, "COG/SOG 1", "IP 3", "OSD", "no data"},
      {4, "COG/SOG 2", "COM 2", "2000", "no data"},
      {5, "Heading 1", "COM 3", "THS", "no data"},
      {6, "Heading 2", "COM 3", "2000", "no data"},
      {7, "Speed Log", "COM 4", "VBW", "no data"},
      {8, "Rd. targets 1", "COM 5", "TTD", "no data"},
      {9, "Rd. targets 2", "COM 5", "TTM", "no data"},
      {10, "Rd. curs.1", " ---", "RSD", "no data"},
      {12, "AiS", " ---", "AIxx", "no data"},
      {13, "Depth", "COM 6", "2000", "no data"},
      {14, "Rel. wind", " ---", "2000", "no data"},
      {15, "Route", " ---", "RTE", "data"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(g[r.row][0], r.sensor);
    EXPECT_EQ(g[r.row][1], r.source);
    EXPECT_EQ(g[r.row][2], r.id);
    EXPECT_EQ(g[r.row][4], r.status);
  }
  EXPECT_EQ(g[1][3], "DGPS bridge");
  // The wind is MWV unless the depth comes with the maker's sentence; a
  // code outside the table has no name.
  Slot(kEntryDepth, 6, 30);
  Slot(kEntryPosition1, 1, 77);
  model_.FormShow();
  EXPECT_EQ(g[13][2], "DPT");
  EXPECT_EQ(g[14][2], "MWV");
  EXPECT_EQ(g[1][2], "");
}

TEST_F(SetupPortModelTest, PositionChoice) {
  OwnShipState.positionMode = 1;
  OwnShipState.sensorTimeouts[kSensorPosition1] = 0;
  OwnShipState.sensorTimeouts[kSensorPosition2] = 4;
  Settings.ship_pos2_show = true;
  model_.FormShow();
  EXPECT_EQ(model_.cbPosIndex, 1);
  EXPECT_TRUE(model_.cbPosEnabled);
  EXPECT_TRUE(model_.ckBothChecked);
  // A silent sensor 2 (counter below 0) disables the choice.
  OwnShipState.sensorTimeouts[kSensorPosition2] = -1;
  model_.Update();
  EXPECT_FALSE(model_.cbPosEnabled);
  OwnShipState.sensorTimeouts[kSensorPosition2] = 4;
  // Dead reckoning cannot be chosen here.
  model_.cbPosChange(TSetupPortModel::kDeadRecon);
  EXPECT_EQ(model_.cbPosIndex, 1);
  EXPECT_EQ(OwnShipState.positionMode, 1);
  model_.cbPosChange(TSetupPortModel::kPosition1);
  EXPECT_EQ(OwnShipState.positionMode, 0);
  EXPECT_FALSE(Settings.ship_pos_swap);
  model_.cbPosChange(TSetupPortModel::kPosition2);
  EXPECT_TRUE(Settings.ship_pos_swap);
  // A position set by hand: no free choice; the choice shows the position
  // in use.
  OwnShipState.positionMode = 3;
  model_.FormShow();
  EXPECT_FALSE(model_.cbPosEnabled);
  EXPECT_EQ(model_.cbPosIndex, 1);
}

TEST_F(SetupPortModelTest, BothPositions) {
  model_.ckBothClick(true);
  EXPECT_TRUE(Settings.ship_pos2_show);
  EXPECT_TRUE(calls_.empty());
  pastTrack_ = true;
  model_.ckBothClick(false);
  EXPECT_FALSE(Settings.ship_pos2_show);
  EXPECT_EQ(calls_, std::vector<std::string>{"clear track 2"});
}

TEST_F(SetupPortModelTest, KeysAndClicks) {
  OwnShipState.operatorInactivity = 20;
  EXPECT_TRUE(model_.FormKeyDown(27, 0));
  EXPECT_EQ(OwnShipState.operatorInactivity, 0);
  EXPECT_TRUE(OwnShipState.bnwasReport);
  EXPECT_FALSE(model_.FormKeyDown('A', 0));
  alternative_ = true;
  EXPECT_FALSE(model_.FormKeyDown(27, 0));
  model_.FormHide();
  EXPECT_EQ(calls_, (std::vector<std::string>{"key 65", "restore", "release"}));
  calls_.clear();
  Entry(20, 19);
  Entry(3, 19);
  model_.SensorGridMouseDown(20);
  model_.SensorGridMouseDown(2);
  model_.SensorGridMouseDown(0);
  model_.SensorGridMouseDown(30);
  EXPECT_EQ(calls_, std::vector<std::string>{"450"});
}

TEST_F(SetupPortModelTest, LanguageTexts) {
  kovren::testing::TempFolder folder;
  const std::string path = (folder / "Deutsch.lng").string();
  std::ofstream(path) << "[SetupPort]\r\n1=NMEA-Eingaenge\r\n3=als Hauptposition\r\n";
  util::TIniFile lng(path);
  model_.ApplyLanguage(lng, "10.0.0.2", false);
  EXPECT_EQ(model_.caption, "NMEA-Eingaenge (own IP:10.0.0.2)");
  EXPECT_EQ(model_.tx1, "Use");
  EXPECT_EQ(model_.tx2, "als Hauptposition");
  model_.ApplyLanguage(util::TIniFile((folder / "none.lng").string()), "10.0.0.2", true);
  EXPECT_EQ(model_.caption, "! (own IP:10.0.0.2, replication)");
  EXPECT_EQ(model_.tx2, "als Hauptposition");
}

}  // namespace
