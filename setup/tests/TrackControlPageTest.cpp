// The track control page: the turn radius bounds, the rate of turn text,
// the waypoint warning list by autopilot and the autopilot groups.
#include "setup/ShipPage.h"
#include "setup/TrackControlPage.h"
#include "setup/tests/SetupPageFixture.h"

namespace kovren::setup {
namespace {

class TrackControlPageTest : public SetupPageTest {
 protected:
  TrackControlPage& page() { return *form->trackPage; }
};

TEST_F(TrackControlPageTest, TheMinimumTurnRadiusBoundsTheDefaultRadius) {
  const int bounds[][2] = {{10, 1}, {11, 2}, {100, 10}, {1, 1}, {45, 5}};
  for (const auto& b : bounds) EXPECT_EQ(TurnRadiusLowerBound(b[0]), b[1]) << b[0];

  page().seRadiusMin->Value = 10;
  page().seTurnStd->Value = 3;
  EXPECT_EQ(int(Model.block.tc_turn_std), 3);
  EXPECT_EQ(page().seTurnStd->MinValue, 1);
  page().seRadiusMin->Value = 45;
  EXPECT_EQ(int(Model.block.tc_radius_min), 45);
  EXPECT_EQ(page().seTurnStd->MinValue, 5);
  EXPECT_EQ(page().seTurnStd->Value, 5);
  EXPECT_EQ(int(Model.block.tc_turn_std), 5);
  EXPECT_TRUE(form->Modified);
  // The spin fields keep their values in range.
  page().seTurnStd->Value = 2;
  EXPECT_EQ(int(Model.block.tc_turn_std), 5);
}

TEST_F(TrackControlPageTest, TheRateOfTurnShowsTenTimesItsPosition) {
  // Loading shows the stored rate, not the form's first text "240 */min";
  // one outside 2..35 as the main program takes it, at the nearer limit.
  struct Case {
    int stored, position;
    const char* text;
  } cases[] = {{30, 30, "300 \xB0/min."}, {0, 2, "20 \xB0/min."}, {60, 35, "350 \xB0/min."}};
  for (const Case& c : cases) {
    Model.block.tc_rot_max = uint8_t(c.stored);
    form->RefreshInputGrid();
    EXPECT_EQ(page().edRotMax->Text.get(), c.text) << c.stored;
    EXPECT_EQ(page().udRotMax->Position, c.position) << c.stored;
    EXPECT_EQ(int(Model.block.tc_rot_max), c.stored) << "loading changes no setting";
  }
  EXPECT_FALSE(form->Modified);
  page().udRotMax->Position = 24;
  page().udRotMax->ClickButton(vcl::btPrev);
  page().udRotMax->ClickButton(vcl::btNext);
  EXPECT_EQ(page().edRotMax->Text.get(), "240 \xB0/min.");
  EXPECT_EQ(int(Model.block.tc_rot_max), 24);
  page().udRotMax->Position = 35;
  EXPECT_EQ(page().edRotMax->Text.get(), "350 \xB0/min.");
  EXPECT_EQ(int(Model.block.tc_rot_max), 35);
}

TEST_F(TrackControlPageTest, TheWarningListFollowsTheAutopilot) {
  struct Case {
    int apType, stored, items, selected;
    const char* first;
  } cases[] = {
      {2, 4, 4, -1, " Warning 3 min. before WOL"},
      {3, 3, 4, 3, " Warning 3 min. before WOL"},
      {0, 4, 5, 4, " Warning 1 min.  Alarm 30 sec."},
      {1, 1, 5, 1, " Warning 1 min.  Alarm 30 sec."},
  };
  for (const Case& c : cases) {
    Model.block.tc_ap_type = uint8_t(c.apType);
    Model.block.tc_warning = uint8_t(c.stored);
    form->PageControl1->ActivePage = form->TabSheet5;
    form->PageControl1Change(form->PageControl1);
    EXPECT_EQ(page().cbWpWarning->Items->Count, c.items) << c.apType;
    EXPECT_EQ(page().cbWpWarning->ItemIndex, c.selected) << c.apType;
    EXPECT_EQ(page().cbWpWarning->Items->Strings[0], c.first);
    EXPECT_EQ(int(Model.block.tc_warning), c.stored) << "filling the list changes no setting";
  }
  page().cbWpWarning->ItemIndex = 2;
  page().cbWpWarningChange();
  EXPECT_EQ(int(Model.block.tc_warning), 2);
}

TEST_F(TrackControlPageTest, EachAutopilotShowsItsGroupOnly) {
  struct Case {
    int apType;
    bool group2025, groupNp5500, limit;
  } cases[] = {{0, true, false, false}, {1, false, false, false}, {2, false, true, true}, {3, false, false, true}};
  for (const Case& c : cases) {
    Model.block.tc_ap_type = uint8_t(c.apType);
    form->RefreshInputGrid();
    page().PageShown();
    EXPECT_EQ(page().gbAnschutz2025->Visible, c.group2025) << c.apType;
    EXPECT_EQ(page().gbNP5500->Visible, c.groupNp5500) << c.apType;
    EXPECT_EQ(page().seCourseDiffAlertLimit->Visible, c.limit) << c.apType;
    for (int t = 0; t < 4; ++t) EXPECT_EQ(page().txAP[size_t(t)]->Enabled, t == c.apType);
  }
  // The course difference limit also shows when the file enables it.
  Model.block.tc_ap_type = 0;
  Model.values.offCourseAlarmEnabled = true;
  form->RefreshInputGrid();
  EXPECT_TRUE(page().seCourseDiffAlertLimit->Visible);
}

TEST_F(TrackControlPageTest, LoadingShowsTheSettingsAndMarksNothing) {
  Model.block.tc_crs_delta = 20;
  Model.block.tc_lane_delta = 3;
  Model.block.tc_radius_min = 30;
  Model.block.tc_turn_std = 4;
  Model.values.offCourseLimitDegrees = 4;  // outside 5..90: the field keeps its value
  Model.values.np5500UpdateState = 1;
  Model.block.tc_class_AW = 0;
  form->RefreshInputGrid();
  EXPECT_EQ(page().seCrsDelta->Value, 20);
  EXPECT_EQ(page().cbLaneDelta->Text.get(), "x 3");
  EXPECT_EQ(page().seTurnStd->MinValue, 3);
  EXPECT_EQ(page().seTurnStd->Value, 4);
  EXPECT_EQ(page().seCourseDiffAlertLimit->Value, 90);
  EXPECT_EQ(page().cbNP5500Version->Text.get(), "= 303");
  EXPECT_FALSE(page().ckAW->Checked);
  EXPECT_FALSE(form->Modified);
  EXPECT_EQ(Model.values.offCourseLimitDegrees, 4);
  page().seCourseDiffAlertLimit->Value = 30;
  EXPECT_EQ(Model.values.offCourseLimitDegrees, 30);
  // "Class AW" is written at the next save without marking a change.
  form->Modified = false;
  page().ckAW->Checked = true;
  EXPECT_EQ(int(Model.block.tc_class_AW), 1);
  EXPECT_FALSE(form->Modified);
}

// From the input test's first tick on, the track course shows as CTS and
// neither that box nor the heading difference alarm can be changed.
TEST_F(TrackControlPageTest, FromTheFirstTestTickTheTrackCourseIsShownAsCtsAndFixed) {
  ShipPage& ship = *form->shipPage;
  ship.ckCTSTrackCourse->Checked = false;
  ASSERT_FALSE(Model.values.trackCourseAsCts);
  form->Timer1Timer(nullptr);
  EXPECT_TRUE(ship.ckCTSTrackCourse->Checked);
  EXPECT_TRUE(Model.values.trackCourseAsCts) << "stored as it is shown";
  EXPECT_FALSE(ship.ckCTSTrackCourse->Enabled);
  EXPECT_FALSE(ship.ckHDTalarm->Enabled);
}

}  // namespace
}  // namespace kovren::setup
