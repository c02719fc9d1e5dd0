// The radar overlay correction dialog: the corrections and the radar
// choice go into the settings and the overlay manager, the texts follow,
// and the form renders offscreen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>

#include "platform/util/Cp1252.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "sensors/SensorSupervision.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "targets/RadarManager3.h"
#include "targets/forms/TRadarDlg.h"
#include "targets/tests/RadarFolderTest.h"

using namespace kovren;
using namespace kovren::vcl;

namespace {

class TRadarDlgTest : public kovren::testing::RadarFolderTest {
 protected:
  TRadarDlgTest() : RadarFolderTest("radar-dlg") {}
  void SetUp() override {
    RadarFolderTest::SetUp();
    if (HasFatalFailure()) return;
    Settings.radar_head = Settings.radar_range = 0;
    Settings.radar_select = 1;
    dlg_ = std::make_unique<TRadarDlg>(nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    delete RadarManager;
    RadarManager = nullptr;
    RadarFolderTest::TearDown();
  }
  std::unique_ptr<TRadarDlg> dlg_;
};

}  // namespace

TEST_F(TRadarDlgTest, WithoutAManagerTheValuesAreStoredAndShown) {
  dlg_->tbHead->Position = 25;
  dlg_->tbRange->Position = -40;
  dlg_->csSelect->Value = 3;
  EXPECT_EQ(Settings.radar_head, 25);
  EXPECT_EQ(Settings.radar_range, -40);
  EXPECT_EQ(Settings.radar_select, 3);
  EXPECT_EQ(dlg_->txHead->Caption.get(), " 2.5 °"_ansi);
  EXPECT_EQ(dlg_->txRange->Caption.get(), " -40 m.");
}

TEST_F(TRadarDlgTest, CorrectionsAndChoiceReachTheManager) {
  RadarManager = new RadarManager3();
  dlg_->tbRange->Position = 150;
  EXPECT_EQ(dlg_->txRange->Caption.get(), " 150 m.");
  EXPECT_NEAR(RadarManager->RangeTrimNm[0], 150 / 1852.0, 1e-12);
  dlg_->tbHead->Position = -100;
  EXPECT_EQ(dlg_->txHead->Caption.get(), " -10.0 °"_ansi);
  EXPECT_NEAR(RadarManager->HeadingTrimRad[0], -10.0 * M_PI / 180, 1e-12);
  // Each keeps the other's stored value.
  EXPECT_NEAR(RadarManager->RangeTrimNm[0], 150 / 1852.0, 1e-12);
  dlg_->tbRange->Position = 20;
  EXPECT_NEAR(RadarManager->HeadingTrimRad[0], -10.0 * M_PI / 180, 1e-12);

  const struct {
    int value;
    const char* name;
  } choices[] = {{8, "RADAR7"}, {1, "RADAR"}, {4, "RADAR3"}};
  for (const auto& c : choices) {
    dlg_->csSelect->Value = c.value;
    EXPECT_EQ(RadarManager->SlotNames[0], c.name);
    EXPECT_EQ(Settings.radar_select, c.value);
  }
  // Loading the first set runs the handlers with the stored values.
  Settings.radar_head = 7;
  dlg_->btnRadar1Click(nullptr);
  EXPECT_EQ(dlg_->txHead->Caption.get(), " 0.7 °"_ansi);
  dlg_->ShowBuildTime(42);
  EXPECT_EQ(dlg_->txTime->Caption.get(), "42 ms.");
}

TEST_F(TRadarDlgTest, ShownItEnablesTheChoiceInServiceModeAndRenders) {
  ServiceMode = false;
  dlg_->Show();
  EXPECT_FALSE(dlg_->csSelect->Enabled);
  EXPECT_TRUE(dlg_->txTime->Visible);
  dlg_->Hide();
  ServiceMode = true;
  dlg_->Show();
  EXPECT_TRUE(dlg_->csSelect->Enabled);
  ServiceMode = false;
  EXPECT_EQ(dlg_->ClientWidth, 322);
  EXPECT_EQ(dlg_->ClientHeight, 113);
  dlg_->tbHead->Position = 55;
  std::unique_ptr<TBitmap> image(dlg_->GetFormImage());
  ASSERT_TRUE(image);
  TPngImage png;
  png.Assign(image.get());
  const std::string path = folder_.str() + "/radar-dlg.png";
  png.SaveToFile(path);
  TPngImage back;
  back.LoadFromFile(path);
  EXPECT_GE(back.Width.get(), 322);
  EXPECT_GE(back.Height.get(), 113);
}

// The engineer's work on the corrections counts for the bridge watch; the
// start-up setting the sliders from the stored values does not.
TEST_F(TRadarDlgTest, TheEngineersPressesAreOperatorActivityTheStartUpsValuesAreNot) {
  auto before = LastOperatorAction();
  usleep(1000);
  Settings.radar_head = 12;
  dlg_->btnRadar1Click(nullptr);
  EXPECT_EQ(dlg_->tbHead->Position.get(), 12);
  EXPECT_EQ(LastOperatorAction(), before);
  for (TControl* c : {static_cast<TControl*>(dlg_->tbHead), static_cast<TControl*>(dlg_->tbRange),
                      static_cast<TControl*>(dlg_->csSelect)}) {
    before = LastOperatorAction();
    usleep(1000);
    c->DoMouseDown(mbLeft, TShiftState(), 2, 2);
    EXPECT_NE(LastOperatorAction(), before) << c->ClassName();
  }
}
