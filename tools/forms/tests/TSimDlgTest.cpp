#include "tools/forms/TSimDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TUpDown.h"
#include "targets/table/TargetTable.h"
#include "shell/TickClock.h"
#include "targets/TargetSelection.h"

namespace kovren {
namespace {

using namespace vcl;

TEST(SimulatedSpeedTest, ArrowSteps) {
  struct Case {
    double from;
    bool up;
    double to;
  };
  const Case cases[] = {
      {2.0, true, 2.1},   {7.0, true, 7.2},    {20, true, 21},    {150, true, 160}, {495, true, 505},
      {505, true, 505},   {0.1, false, 0.0},   {0.0, false, 0.0}, {7.0, false, 6.8}, {100, false, 99},
      {101, false, 91},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.up ? " up" : " down"));
    EXPECT_NEAR(StepSimulatedSpeed(c.from, c.up), c.to, 1e-9);
  }
}

class TSimDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTargetTable();
    UnixNow = 1'800'000'000;
    SelectedTargetIndex = -1;
    SimDlgLink = SimDlgHooks{};
    SimDlgLink.targetWindowShown = [this] { return targetWindow_; };
    SimDlgLink.closeTargetWindow = [this] { targetWindow_ = false; };
    SimDlgLink.chartCentre = [](GeoPoint* c) {
      *c = GeoPoint{1000, 2000};
      return true;
    };
    SimDlgLink.refused = [this](const std::string& t) { refused_ = t; };
    SimDlgLink.operatorActivity = [this] { ++activity_; };
    dlg_ = std::make_unique<TSimDlg>(nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    SimDlgLink = SimDlgHooks{};
    InitTargetTable();
  }
  std::unique_ptr<TSimDlg> dlg_;
  bool targetWindow_ = false;
  std::string refused_;
  int activity_ = 0;
};

TEST_F(TSimDlgTest, OkCreatesANumberedTargetAtTheChartCentre) {
  TargetTable[0].kind = kTargetKindSimulated;
  TargetTable[0].number = 1;  // slot 0 holds simulated target 1
  dlg_->Show();
  EXPECT_EQ(dlg_->txTop->Caption.get(), "From chart centre");
  dlg_->edCourse->Text = "45";
  dlg_->udSpeed->ClickButton(btNext);
  dlg_->udSpeed->ClickButton(btNext);
  EXPECT_EQ(dlg_->edSpeed->Text.get(), "0.2");
  dlg_->edHour->Text = "1";
  dlg_->edMin->Text = "30";
  dlg_->OKBtn->Click();
  ASSERT_EQ(dlg_->lastSlot(), 1);
  const Arpa_typ& t = TargetTable[1];
  EXPECT_EQ(t.kind, kTargetKindSimulated);
  EXPECT_EQ(t.number, 2) << "a number of its own, never the free mark";
  EXPECT_EQ(t.history[kHistoryPoints], (GeoPoint{1000, 2000}));
  EXPECT_STREQ(t.text, "SIM. TARGET");
  EXPECT_FLOAT_EQ(t.cog, 45);
  EXPECT_NEAR(t.sog, 0.2, 1e-6);
  EXPECT_EQ(t.histTime[kHistoryPoints], UnixNow - 5400);
  EXPECT_FALSE(dlg_->Visible);
}

TEST_F(TSimDlgTest, TypingMovesTheArrowsWithinTheirLimits) {
  dlg_->Show();
  WORD key = 0;
  struct Case {
    TEdit* edit;
    TUpDown* arrows;
    const char* text;
    short want;
  };
  const Case cases[] = {
      {dlg_->edCourse, dlg_->udCourse, "123", 123},
      {dlg_->edCourse, dlg_->udCourse, "400", 359},
      {dlg_->edHour, dlg_->udHour, "12h", 12},
      {dlg_->edMin, dlg_->udMin, "x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int before = activity_;
    c.edit->Text = c.text;
    c.edit->OnKeyUp(c.edit, key, TShiftState());
    EXPECT_EQ(c.arrows->Position.get(), c.want);
    EXPECT_EQ(activity_, before + 1) << "a key in the dialog is operator activity";
  }
  // The wheel is operator activity too, with or without a focused field.
  const int before = activity_;
  bool handled = false;
  dlg_->OnMouseWheel(dlg_.get(), TShiftState(), 120, TPoint(), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(activity_, before + 1);
  // The arrows wrap or stop as their limits say.
  dlg_->udCourse->Position = 359;
  dlg_->udCourse->ClickButton(btNext);
  EXPECT_EQ(dlg_->udCourse->Position.get(), 0);
  dlg_->udHour->Position = 95;
  dlg_->udHour->ClickButton(btNext);
  EXPECT_EQ(dlg_->udHour->Position.get(), 95);
}

TEST_F(TSimDlgTest, ABadFieldOrAFullTableStoresNothing) {
  dlg_->Show();
  dlg_->edMin->Text = "1x";
  dlg_->OKBtn->Click();
  EXPECT_EQ(TargetTable[0].number, -1);
  EXPECT_NE(refused_.find("Age (m)"), std::string::npos) << refused_;
  EXPECT_TRUE(dlg_->Visible);
  for (int i = 0; i < kTargetSlotCount; ++i) TargetTable[i].number = 100 + i;
  dlg_->edMin->Text = "0";
  dlg_->OKBtn->Click();
  EXPECT_EQ(dlg_->lastSlot(), -1);
  for (int i = 0; i < kTargetSlotCount; ++i) ASSERT_NE(TargetTable[i].kind, kTargetKindSimulated);
}

// A field that is no number or lies outside the range its arrows keep is
// refused with the field, the text, the reason and the range; no target is
// made. Values at the ends are taken.
TEST_F(TSimDlgTest, AFieldOutsideItsRangeIsRefusedAndNothingStored) {
  const struct {
    const char *course, *speed, *hours, *minutes;
    const char* refused;  // empty: a target is made
  } cases[] = {
      {"400", "5", "0", "0", "Course \"400\" refused: above 359\xB0\nEnter 0\xB0 to 359\xB0; nothing was changed"},
      {"-1", "5", "0", "0", "Course \"-1\" refused: below 0\xB0\nEnter 0\xB0 to 359\xB0; nothing was changed"},
      {"10", "abc", "0", "0", "Speed \"abc\" refused: not a number\nEnter 0.0 kn to 500.0 kn; nothing was changed"},
      {"10", "600", "0", "0", "Speed \"600\" refused: above 500.0 kn\nEnter 0.0 kn to 500.0 kn; nothing was changed"},
      {"10", "5", "200", "0", "Age (h) \"200\" refused: above 95\nEnter 0 to 95; nothing was changed"},
      {"10", "5", "0", "60", "Age (m) \"60\" refused: above 59\nEnter 0 to 59; nothing was changed"},
      {"10", "5", "0", "1.5", "Age (m) \"1.5\" refused: not a whole number\nEnter 0 to 59; nothing was changed"},
      {"359", "500", "95", "59", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    InitTargetTable();
    refused_.clear();
    dlg_->Show();
    dlg_->edCourse->Text = c.course;
    dlg_->edSpeed->Text = c.speed;
    dlg_->edHour->Text = c.hours;
    dlg_->edMin->Text = c.minutes;
    dlg_->OKBtn->Click();
    EXPECT_EQ(refused_, c.refused);
    if (*c.refused) {
      for (int i = 0; i < kTargetSlotCount; ++i) ASSERT_EQ(TargetTable[i].number, -1);
      EXPECT_TRUE(dlg_->Visible) << "left open to mend the field";
    } else {
      EXPECT_FLOAT_EQ(TargetTable[0].cog, 359);
      EXPECT_FLOAT_EQ(TargetTable[0].sog, 500);
      EXPECT_EQ(TargetTable[0].histTime[kHistoryPoints], UnixNow - 95 * 3600 - 59 * 60);
    }
    dlg_->Hide();
  }
}

TEST_F(TSimDlgTest, TheTargetWindowsSimulatedTargetIsEditedAndDeleted) {
  Arpa_typ& t = TargetTable[7];
  t.number = 3;
  t.kind = kTargetKindSimulated;
  t.cog = 1023;  // not available: shown as 0
  t.sog = 12;
  t.histTime[kHistoryPoints] = static_cast<int32_t>(UnixNow - 100 * 3600);
  SelectedTargetIndex = 7;
  targetWindow_ = true;
  dlg_->Show();
  EXPECT_EQ(dlg_->txTop->Caption.get(), "From start");
  EXPECT_EQ(dlg_->CancelBtn->Caption.get(), "Delete");
  EXPECT_EQ(dlg_->edCourse->Text.get(), "0");
  EXPECT_EQ(dlg_->edSpeed->Text.get(), "12.0");
  EXPECT_EQ(dlg_->udHour->Position.get(), 95);
  EXPECT_LE(dlg_->udMin->Position.get(), 59);
  dlg_->CancelBtn->Click();
  EXPECT_EQ(t.number, -1);
  EXPECT_FALSE(targetWindow_);
}

}  // namespace
}  // namespace kovren
