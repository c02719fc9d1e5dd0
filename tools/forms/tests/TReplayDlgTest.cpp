#include "tools/forms/TReplayDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/zeza/Geodesy.h"
#include "targets/table/TargetRecords.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "targets/TargetSelection.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr int32_t kReplayArpa = 1001, kReplaySar = 244000001, kReplayTestVessel = 211000002;

GeoPoint ReplayAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

// A day from 08:00 to 08:02: the own ship steaming north, an ARPA target,
// an SAR aircraft and a vessel, with the chart-state record of each minute
// pointing somewhere else.
std::vector<ReplayRecord> ReplayDay() {
  std::vector<ReplayRecord> day;
  for (uint16_t m = 480; m <= 482; ++m) {
    const double lat = 59.0 + (m - 480) * 0.01;
    const GeoPoint own = ReplayAt(lat, 10.5);
    day.push_back({m, kReplayOwnShipCode, own.x, own.y, 120, 100, m == 481 ? uint16_t{0} : uint16_t{95}});
    const GeoPoint far = ReplayAt(-30.0, -40.0);
    day.push_back({m, kReplayChartStateCode, far.x, far.y, 3, kReplayOffsetPanelShown | kReplayChartFollows, 0});
    day.push_back({m, kReplayOffsetCode, far.x, far.y, 3, kReplayOffsetPanelShown | kReplayChartFollows, 0});
    const GeoPoint arpa = ReplayAt(lat + 0.05, 10.5);
    day.push_back({m, kReplayArpa, arpa.x, arpa.y, 85, 2700, kReplayNoHeading});
    const GeoPoint sar = ReplayAt(lat, 10.6);
    day.push_back({m, kReplaySar, sar.x, sar.y, 1500, 900, kReplaySarAircraftHeading});
    const GeoPoint vessel = ReplayAt(lat - 0.02, 10.45);
    day.push_back({m, kReplayTestVessel, vessel.x, vessel.y, 0, 1805, 123});
  }
  return day;
}

class TReplayDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    util::SetProgramFolder(folder_.str());
    Settings = Settings_typ{};
    Settings.aisSleepingRangeNm = Settings.aisClassBRangeNm = Settings.aisActivationRangeNm = 9999;
    Settings.conning_radar = 1;  // radar targets measured from the own ship
    MainWindowReady = true;
    InitTargetTable();
    OwnShipState = OwnShip_typ{};
    ReplayFocusMmsi = -1;
    ReplayDlgLink = ReplayDlgHooks{};
    ReplayDlgLink.refreshDisplay = [this] { ++refreshes_; };
    ReplayDlgLink.endFollowing = [this](GeoPoint p) { followEnds_.push_back(p); };
    ReplayDlgLink.headingLabel = [this](const std::string& t) { heading_ = t; };
    ReplayDlgLink.clockLabels = [this](const std::string& d, const std::string& h, const std::string& m) {
      clock_ = d + " " + h + ":" + m;
    };
    dlg_ = std::make_unique<TReplayDlg>(nullptr);
    dlg_->dtDate->Date = util::EncodeDate(2026, 12, 19);
  }
  void TearDown() override {
    dlg_.reset();
    ReplayDlgLink = ReplayDlgHooks{};
    InitTargetTable();
    OwnShipState = OwnShip_typ{};
    MainWindowReady = false;
    Settings = Settings_typ{};
    util::SetProgramFolder("");
  }
  void WriteDay(const std::vector<ReplayRecord>& records, const std::string& tail = "") {
    std::string bytes;
    for (const ReplayRecord& r : records) {
      uint8_t b[kReplayRecordSize];
      EncodeReplayRecord(r, b);
      bytes.append(reinterpret_cast<char*>(b), sizeof b);
    }
    std::filesystem::create_directories(folder_ / "Replay");
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Replay" / "261219.rpl").string(), bytes + tail).ok());
  }
  void ShowAt(int hour, int minute) {
    dlg_->dtTime->Time = util::EncodeTime(hour, minute, 0, 0);
    dlg_->btnStartClick(dlg_->btnStart);
  }
  void Play() {
    dlg_->btnSpd->Down = true;
    dlg_->btnSpdClick(dlg_->btnSpd);
  }
  std::string PickerTime() const {
    int h = 0, m = 0, s = 0, ms = 0;
    util::DecodeTime(dlg_->dtTime->Time, h, m, s, ms);
    return util::Format("%02d:%02d:%02d", h, m, s);
  }
  static const Arpa_typ* Target(int32_t number) {
    for (int i = 0; i < kTargetSlotCount; ++i)
      if (TargetTable[i].number == number) return &TargetTable[i];
    return nullptr;
  }

  kovren::testing::TempFolder folder_;
  std::unique_ptr<TReplayDlg> dlg_;
  int refreshes_ = 0;
  std::vector<GeoPoint> followEnds_;
  std::string heading_, clock_;
};

// Shown at 06:00, a day that starts at 08:00 begins with its 08:00 records:
// the own ship, an ARPA target, an SAR aircraft (heading not available, its
// speed in knots) and a vessel; the chart-state and offset records leave
// the chart alone.
TEST_F(TReplayDlgTest, ShowPositionsBeforeTheFirstRecordStartsAtIt) {
  WriteDay(ReplayDay());
  ShowAt(6, 0);
  EXPECT_EQ(PickerTime(), "08:00:00");
  EXPECT_EQ(clock_, "19.12.26 08:00");
  EXPECT_EQ(heading_, "---    ");
  EXPECT_TRUE(dlg_->FileOpen());
  EXPECT_TRUE(dlg_->btnSpd->Enabled);
  EXPECT_FALSE(dlg_->Playing);
  EXPECT_EQ(dlg_->CurrentRecord().minute, 481);
  EXPECT_EQ(refreshes_, 1);
  const OwnShip_typ& o = OwnShipState;
  EXPECT_NEAR(o.ownLat, 59.0, 1e-6);
  EXPECT_NEAR(o.ownLon, 10.5, 1e-6);
  EXPECT_FLOAT_EQ(o.ownSog, 12.0f);
  EXPECT_FLOAT_EQ(o.ownCog, 10.0f);
  EXPECT_FLOAT_EQ(o.heading, 9.5f);
  EXPECT_FLOAT_EQ(o.DisplayHeading, 9.5f);
  EXPECT_EQ(o.ownFixWord, 12);
  EXPECT_EQ(o.ownModeChar, ' ');

  const Arpa_typ* arpa = Target(kReplayArpa);
  ASSERT_NE(arpa, nullptr);
  EXPECT_NEAR(arpa->range, 3.0, 0.02);
  EXPECT_NEAR(nrm2deg(arpa->pos.y), 59.05, 1e-4);
  EXPECT_FLOAT_EQ(arpa->sog, 8.5f);
  EXPECT_FLOAT_EQ(arpa->cog, 270.0f);
  const Arpa_typ* sar = Target(kReplaySar);
  ASSERT_NE(sar, nullptr);
  EXPECT_EQ(sar->aisDynamic.headingRaw, 4094);
  EXPECT_EQ(sar->aisDynamic.shipType, 109);
  EXPECT_FLOAT_EQ(sar->sog, 150.0f);
  const Arpa_typ* vessel = Target(kReplayTestVessel);
  ASSERT_NE(vessel, nullptr);
  EXPECT_EQ(vessel->aisDynamic.headingRaw, 1230);
  EXPECT_FLOAT_EQ(vessel->cog, 180.5f);
  EXPECT_EQ(vessel->pos, ReplayAt(58.98, 10.45));
  EXPECT_TRUE(followEnds_.empty()) << "chart state records never move the chart";
}

// Speed 60 plays a recorded minute a tick; speed 1 one a minute, with "Use
// DR" running the time picker a second a tick in between. The end of the
// file closes it and disables the start button.
TEST_F(TReplayDlgTest, SpeedsOneAndSixtyAndTheEndOfTheFile) {
  WriteDay(ReplayDay());
  ShowAt(8, 0);
  Play();
  EXPECT_EQ(dlg_->btnSpd->Caption.get(), "Stop");
  EXPECT_FALSE(dlg_->btnStart->Enabled);
  EXPECT_FALSE(dlg_->dtTime->Enabled);
  EXPECT_TRUE(dlg_->ckDR->Checked);
  for (int s = 1; s <= 59; ++s) dlg_->SecondTick();
  EXPECT_EQ(PickerTime(), "08:00:59") << "Use DR";
  EXPECT_NEAR(OwnShipState.ownLat, 59.0, 1e-6);
  dlg_->SecondTick();
  EXPECT_EQ(PickerTime(), "08:01:00");
  EXPECT_NEAR(OwnShipState.ownLat, 59.01, 1e-6);
  // 08:01 has heading 0 and course 10: the ship is drawn along its course.
  EXPECT_FLOAT_EQ(OwnShipState.DisplayHeading, 10.0f);

  dlg_->tbSpd->Position = 10;
  EXPECT_EQ(dlg_->edSpd->Text.get(), " x 60");
  EXPECT_EQ(dlg_->SecondsPerStep, 1);
  EXPECT_FALSE(dlg_->ckDR->Enabled);
  dlg_->SecondTick();
  EXPECT_EQ(PickerTime(), "08:02:00");
  EXPECT_NEAR(OwnShipState.ownLat, 59.02, 1e-6);
  EXPECT_FALSE(dlg_->FileOpen()) << "08:02 is the last minute: the file ended within it";
  EXPECT_FALSE(dlg_->Playing);
  EXPECT_FALSE(dlg_->btnSpd->Down);
  EXPECT_FALSE(dlg_->btnSpd->Enabled);
  EXPECT_EQ(dlg_->btnSpd->Caption.get(), "Start");
  EXPECT_TRUE(dlg_->btnStart->Enabled);
  dlg_->SecondTick();
  EXPECT_EQ(PickerTime(), "08:02:00") << "nothing plays after the end";
}

// The speed table, and the seconds already counted keep their share of a
// step when the speed changes: the count never stays above the new step.
TEST_F(TReplayDlgTest, TheSpeedTableAndTheCountAcrossChanges) {
  const int factors[] = {1, 2, 3, 4, 5, 6, 10, 15, 20, 30, 60};
  for (int p = 0; p < kReplaySpeedPositions; ++p) {
    dlg_->tbSpd->Position = p;
    EXPECT_EQ(dlg_->SpeedFactor, factors[p]) << p;
    EXPECT_EQ(dlg_->SpeedFactor * dlg_->SecondsPerStep, 60) << p;
    EXPECT_EQ(dlg_->ckDR->Enabled, p == 0) << p;
  }
  WriteDay(ReplayDay());
  dlg_->tbSpd->Position = 9;  // 2 s a minute
  ShowAt(8, 0);
  Play();
  dlg_->SecondTick();  // count 1
  dlg_->tbSpd->Position = 10;
  dlg_->SecondTick();
  EXPECT_EQ(PickerTime(), "08:01:00") << "the faster speed steps at once";
}

// A day cut short inside its last record: the records before it play and
// the replay ends at the cut.
TEST_F(TReplayDlgTest, ATruncatedLastRecordEndsTheDay) {
  std::vector<ReplayRecord> day = ReplayDay();
  day.resize(12);  // 08:00 and 08:01
  WriteDay(day, std::string(9, '\x7f'));
  ShowAt(8, 1);
  EXPECT_EQ(PickerTime(), "08:01:00");
  EXPECT_NEAR(OwnShipState.ownLat, 59.01, 1e-6);
  EXPECT_NE(Target(kReplayTestVessel), nullptr);
  EXPECT_FALSE(dlg_->FileOpen());
  EXPECT_FALSE(dlg_->btnSpd->Enabled);
}

TEST_F(TReplayDlgTest, AMissingDayOrATimeAfterItsEndLeavesTheDialogClosed) {
  ShowAt(8, 0);
  EXPECT_FALSE(dlg_->FileOpen());
  EXPECT_FALSE(dlg_->btnSpd->Enabled);
  WriteDay(ReplayDay());
  ShowAt(9, 0);
  EXPECT_FALSE(dlg_->FileOpen());
  EXPECT_FALSE(dlg_->btnSpd->Enabled);
  EXPECT_EQ(Target(kReplayArpa), nullptr);
}

// The vessel the chart followed into the replay (the AIS ship database's
// show) ends the following where it is first met.
TEST_F(TReplayDlgTest, TheFollowedVesselCentresTheChartOnce) {
  WriteDay(ReplayDay());
  ReplayFocusMmsi = kReplayTestVessel;
  ShowAt(8, 0);
  ASSERT_EQ(followEnds_.size(), 1u);
  EXPECT_EQ(followEnds_[0], ReplayAt(58.98, 10.45));
  EXPECT_EQ(ReplayFocusMmsi, -1);
  Play();
  dlg_->tbSpd->Position = 10;
  dlg_->SecondTick();
  EXPECT_EQ(followEnds_.size(), 1u);
}

TEST_F(TReplayDlgTest, KeysAndANewTime) {
  WriteDay(ReplayDay());
  dlg_->dtTime->Time = util::EncodeTime(8, 0, 0, 0);
  WORD enter = VK_RETURN;
  dlg_->FormKeyDown(dlg_.get(), enter, TShiftState());
  EXPECT_TRUE(dlg_->FileOpen());
  WORD space = VK_SPACE;
  dlg_->FormKeyDown(dlg_.get(), space, TShiftState());
  EXPECT_TRUE(dlg_->Playing);
  space = VK_SPACE;
  dlg_->FormKeyDown(dlg_.get(), space, TShiftState());
  EXPECT_FALSE(dlg_->Playing);
  dlg_->dtTimeChange(dlg_->dtTime);
  EXPECT_FALSE(dlg_->btnSpd->Enabled) << "a new time is shown first";
  space = VK_SPACE;
  dlg_->FormKeyDown(dlg_.get(), space, TShiftState());
  EXPECT_FALSE(dlg_->Playing);
}

}  // namespace
}  // namespace kovren
