// The viewing groups dialog and the danger highlight dialog on the current
// display preset: pictures, clicks on them, reset, hints, and the two
// highlight words.
#include <gtest/gtest.h>

#include <functional>

#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "chartview/TMapViewingGroup.h"
#include "chartview/forms/TDngHighlightDlg.h"
#include "chartview/forms/TViewGroupsDlg.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TTreeView.h"
#include "platform/vcl/WinUser.h"
#include "shell/Settings.h"

namespace kovren {
namespace {

using namespace vcl;

class ViewGroupsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kPresetCount; ++i) {
      TMapViewingGroup::BuildTree(&ViewingGroupPresets[i]);
      SetPresetDefaultCategory(&ViewingGroupPresets[i], i);
      MapConfigs[i].BuildDefaults();
      MapConfigs[i].SyncFromViewingGroup(ViewingGroupPresets[i]);
    }
    SelectPreset(2);
    DisplayConfigChanged = false;
    dlg_ = new TViewGroupsDlg(nullptr);
    dlg_->hooks.showChartSettings = [this] { ++shown_; };
    dlg_->hooks.startApplyCountdown = [this] { ++countdowns_; };
    MapConfigHooks h;
    h.viewGroupsApplying = [this] { return dlg_->Applying; };
    h.viewGroupsSwitched = [this] {
      if (dlg_->Visible) dlg_->RefreshTree(true);
    };
    SetMapConfigHooks(h);
    dlg_->Show();
  }
  void TearDown() override {
    SetMapConfigHooks({});
    dlg_->Free();
    SelectPreset(2);
    DisplayConfigChanged = false;
  }
  TTreeNode* NodeOf(int number) const {
    for (TTreeNode* n = dlg_->GroupTree->Items->GetFirstNode(); n; n = n->GetNext())
      if (reinterpret_cast<intptr_t>(n->Data.get()) == number) return n;
    return nullptr;
  }
  // A point on the row of `node` where the tree answers `part`.
  bool PointOn(TTreeNode* node, THitTest part, int* x, int* y) const {
    node->MakeVisible();
    for (int yy = 0; yy < dlg_->GroupTree->Height; ++yy) {
      if (dlg_->GroupTree->GetNodeAt(4, yy) != node && dlg_->GroupTree->GetNodeAt(60, yy) != node) continue;
      for (int xx = 0; xx < dlg_->GroupTree->Width; ++xx)
        if (dlg_->GroupTree->GetNodeAt(xx, yy) == node && dlg_->GroupTree->GetHitTestInfoAt(xx, yy) == part) {
          *x = xx;
          *y = yy;
          return true;
        }
    }
    return false;
  }
  // A click of the mouse at a point of the tree.
  void MouseClick(int x, int y, TMouseButton button = mbLeft) {
    const TPoint p = dlg_->GroupTree->ClientToScreen(TPoint(x, y));
    SetCursorPos(p.x, p.y);
    const bool right = button == mbRight;
    mouse_event(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
  void ClickIcon(int number, TMouseButton button = mbLeft) {
    TTreeNode* node = NodeOf(number);
    ASSERT_NE(node, nullptr) << number;
    int x = 0, y = 0;
    ASSERT_TRUE(PointOn(node, htOnIcon, &x, &y)) << number;
    MouseClick(x, y, button);
  }

  TViewGroupsDlg* dlg_ = nullptr;
  int shown_ = 0;
  int countdowns_ = 0;
};

TEST_F(ViewGroupsDlgTest, ShowsTheSelectableGroupsOfTheCurrentPreset) {
  EXPECT_EQ(dlg_->ShownPreset, 2);
  EXPECT_EQ(dlg_->ButtonReset->Caption.get(), "Reset to Other");
  EXPECT_EQ(NodeOf(2000), nullptr) << "the mariner's selections are not shown";
  EXPECT_EQ(NodeOf(24020), nullptr);
  // The base display: one node without data, always on, no children.
  TTreeNode* first = dlg_->GroupTree->Items->GetFirstNode();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Data.get(), nullptr);
  EXPECT_EQ(first->Count.get(), 0);
  EXPECT_EQ(first->ImageIndex.get(), 1);
  ASSERT_NE(NodeOf(27070), nullptr);
  EXPECT_EQ(NodeOf(27070)->ImageIndex.get(), 1);
  EXPECT_EQ(TViewGroupsDlg::FindDescription(dlg_->WorkingTree, 27070), "27070 Light");
  // Each level stands 19 pixels right of its parent.
  int parentX = 0, childX = 0, y = 0;
  ASSERT_TRUE(PointOn(NodeOf(1000), htOnIcon, &parentX, &y));
  ASSERT_TRUE(PointOn(NodeOf(1200), htOnIcon, &childX, &y));
  EXPECT_EQ(childX - parentX, 19);
}

TEST_F(ViewGroupsDlgTest, AClickOnAPictureSwitchesTheGroupAndSyncsTheSettings) {
  ClickIcon(1220);  // light description: off with its ancestors
  EXPECT_FALSE(ViewingGroupPresets[2].IsOn(1220, false));
  EXPECT_FALSE(ViewingGroupPresets[2].IsOn(1000, false)) << "ancestors go off too";
  EXPECT_EQ(NodeOf(1220)->ImageIndex.get(), 0);
  EXPECT_EQ(NodeOf(1000)->ImageIndex.get(), 0);
  EXPECT_TRUE(DisplayConfigChanged);
  EXPECT_EQ(countdowns_, 1);
  EXPECT_FALSE(dlg_->Applying);
  EXPECT_TRUE(ViewingGroupPresets[2].IsOn(1100, false)) << "a sibling stays";

  ClickIcon(1220);
  EXPECT_TRUE(ViewingGroupPresets[2].IsOn(1220, false));
  EXPECT_TRUE(ViewingGroupPresets[2].IsOn(1000, false)) << "no descendant of 1000 is off any more";
  EXPECT_TRUE(MapConfigs[2].GetBool(kCfgLightsCharacter)) << "the setting follows its group";
  EXPECT_GE(shown_, 1);

  // Right button and a click on the caption change nothing.
  ClickIcon(1220, mbRight);
  EXPECT_TRUE(ViewingGroupPresets[2].IsOn(1220, false));
  int x = 0, y = 0;
  ASSERT_TRUE(PointOn(NodeOf(1220), htOnLabel, &x, &y));
  MouseClick(x, y);
  EXPECT_TRUE(ViewingGroupPresets[2].IsOn(1220, false));
  // The hint names the group under the pointer.
  dlg_->GroupTreeMouseMove(dlg_->GroupTree, {}, x, y);
  EXPECT_EQ(dlg_->HintNode, NodeOf(1220));
  EXPECT_EQ(dlg_->GroupTree->Hint.get(), "23 Light description string");
}

TEST_F(ViewGroupsDlgTest, ResetAndPresetChangesAndSettingsFromThePanel) {
  SelectPreset(1);
  dlg_->RefreshTree(false);
  EXPECT_EQ(dlg_->ShownPreset, 1);
  EXPECT_EQ(dlg_->ButtonReset->Caption.get(), "Reset to Standard");
  dlg_->WorkingTree.SwitchOn(13, true, false);
  dlg_->ButtonResetClick(dlg_->ButtonReset);
  EXPECT_TRUE(ViewingGroupPresets[1].IsOn(20000, false));
  EXPECT_TRUE(ViewingGroupPresets[1].IsOff(30000, true));
  // A setting switched on the panel reaches the shown tree at once.
  CurrentMapConfig->SetBool(kCfgDangersAll, true);
  EXPECT_TRUE(dlg_->WorkingTree.IsOn(13, false));
  EXPECT_EQ(NodeOf(13)->ImageIndex.get(), 1);
}

class DngHighlightDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings.route_highlight = 0;
    Settings.agnd_highlight = 0;
    dlg_ = new TDngHighlightDlg(nullptr);
    dlg_->hooks.startApplyCountdown = [this] { ++countdowns_; };
    dlg_->hooks.updateNotices = [this] { ++notices_; };
    dlg_->hooks.lookAheadChanged = [this] { ++lookAhead_; };
    dlg_->Show();
  }
  void TearDown() override {
    dlg_->Free();
    Settings.route_highlight = -1;
    Settings.agnd_highlight = -1;
  }
  void Tab(int index) {
    dlg_->tabMain->ActivePageIndex = index;
    dlg_->tabMainChange(dlg_->tabMain);
  }
  TDngHighlightDlg* dlg_ = nullptr;
  int countdowns_ = 0, notices_ = 0, lookAhead_ = 0;
};

TEST_F(DngHighlightDlgTest, EveryBoxOnStoresMinusOneAndTheAnyBoxFollowsTheAreas) {
  dlg_->ckSfCnt->Checked = true;
  dlg_->ckNavHaz->Checked = true;
  EXPECT_EQ(Settings.route_highlight, 0x30000);
  const int before = dlg_->applies;
  dlg_->ckSpecialCondAll->Checked = true;
  EXPECT_EQ(dlg_->applies, before + 1) << "one apply for the twelve boxes";
  EXPECT_EQ(Settings.route_highlight, -1);
  for (TCheckBox* b : dlg_->areaBoxes) EXPECT_TRUE(b->Checked);
  dlg_->areaBoxes[3]->Checked = false;  // traffic separation zones
  EXPECT_EQ(Settings.route_highlight, 0x31FFE & ~0x2);
  EXPECT_FALSE(dlg_->ckSpecialCondAll->Checked);
  EXPECT_EQ(countdowns_, notices_);

  // The anti-grounding tab: no safety contour box, bit 17 always in.
  Tab(1);
  EXPECT_FALSE(dlg_->ckSfCnt->Enabled);
  EXPECT_FALSE(dlg_->ckNavHaz->Checked) << "shows the look-ahead word, 0";
  dlg_->ckNavHaz->Checked = true;
  EXPECT_EQ(Settings.agnd_highlight, 0x30000);
  EXPECT_EQ(lookAhead_, 1);
  dlg_->ckSpecialCondAll->Checked = true;
  EXPECT_EQ(Settings.agnd_highlight, -1);
  // Applying an unchanged look-ahead word changes nothing.
  const int notices = notices_;
  dlg_->ApplyChecks();
  EXPECT_EQ(notices_, notices);
  Tab(0);
  EXPECT_TRUE(dlg_->ckSfCnt->Enabled);
}

TEST_F(DngHighlightDlgTest, StoredWordsShowAsBoxes) {
  Settings.route_highlight = -1;
  dlg_->UpdateChecks();
  EXPECT_TRUE(dlg_->ckSfCnt->Checked && dlg_->ckNavHaz->Checked && dlg_->ckSpecialCondAll->Checked);
  Settings.route_highlight = 0x40000 | 0x10;  // a bit without a box, and caution areas
  dlg_->UpdateChecks();
  EXPECT_FALSE(dlg_->ckSfCnt->Checked);
  EXPECT_TRUE(dlg_->areaBoxes[0]->Checked);
  EXPECT_FALSE(dlg_->ckSpecialCondAll->Checked);
  dlg_->ckNavHaz->Checked = true;
  EXPECT_EQ(Settings.route_highlight, 0x10010) << "the bit without a box is dropped";
}

}  // namespace
}  // namespace kovren
