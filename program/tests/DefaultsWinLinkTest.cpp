// The default settings command's chart-window steps as the program fills
// them: the supplementary data dialog goes back to S-52 mode and the vendor
// update window hides (a hidden one stays hidden); a user settings file's
// new NAVTEX choice hides the NAVTEX window.
#include <gtest/gtest.h>

#include <memory>

#include "charts/forms/TCm93Update.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "program/DefaultsWinLink.h"
#include "texts/forms/TDefaultsWin.h"
#include "tools/forms/TNavtexDlg.h"

namespace kovren {
namespace {

class DefaultsWinLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults_ = std::make_unique<TDefaultsWin>(nullptr);
    supplementary_ = std::make_unique<TSupplementaryDlg>(nullptr);
    update_ = std::make_unique<TCm93Update>(nullptr);
    DefaultsWin = defaults_.get();
    SupplementaryDlg = supplementary_.get();
    Cm93Update = update_.get();
    InstallDefaultsWinHooks();
  }
  void TearDown() override {
    DefaultsWin = nullptr;
    SupplementaryDlg = nullptr;
    Cm93Update = nullptr;
  }
  std::unique_ptr<TDefaultsWin> defaults_;
  std::unique_ptr<TSupplementaryDlg> supplementary_;
  std::unique_ptr<TCm93Update> update_;
};

TEST_F(DefaultsWinLinkTest, SupplementaryDialogBackInS52Mode) {
  const DefaultsWinHooks& h = DefaultsWin->hooks;
  ASSERT_TRUE(h.resetSupplementary);
  for (bool before : {false, true}) {
    SupplementaryDlg->s52Mode = before;
    h.resetSupplementary();
    EXPECT_TRUE(SupplementaryDlg->s52Mode) << before;
  }
  SupplementaryDlg = nullptr;
  h.resetSupplementary();  // no dialog: nothing to do
}

TEST_F(DefaultsWinLinkTest, VendorUpdateWindowHides) {
  const DefaultsWinHooks& h = DefaultsWin->hooks;
  ASSERT_TRUE(h.hideManualUpdate);
  int ended = 0;
  Cm93Update->hooks.chartTaskEnded = [&] { ++ended; };
  Cm93Update->Show();
  ASSERT_TRUE(Cm93Update->Visible);
  h.hideManualUpdate();
  EXPECT_FALSE(Cm93Update->Visible);
  EXPECT_EQ(ended, 1);
  h.hideManualUpdate();  // hidden already: no second hide
  EXPECT_EQ(ended, 1);
  Cm93Update = nullptr;
  h.hideManualUpdate();  // never made: nothing to do
}

TEST_F(DefaultsWinLinkTest, UserSettingsHideTheNavtexWindow) {
  const DefaultsWinHooks& h = DefaultsWin->hooks;
  ASSERT_TRUE(h.hideNavtexDialog) << "the program fills the hook";
  TNavtexDlg navtex(nullptr);
  NavtexDlg = &navtex;
  navtex.Show();
  ASSERT_TRUE(navtex.Visible);
  h.hideNavtexDialog();
  EXPECT_FALSE(navtex.Visible);
  h.hideNavtexDialog();  // hidden already: stays hidden
  EXPECT_FALSE(navtex.Visible);
  NavtexDlg = nullptr;
  h.hideNavtexDialog();  // never made: nothing to do
}

}  // namespace
}  // namespace kovren
