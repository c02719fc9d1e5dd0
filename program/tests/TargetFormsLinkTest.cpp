// The target windows in the program: the target window names the radars
// by their target inputs' descriptions, and acknowledging the loss of the
// AIS sensor closes a target window on a target that left the table.
#include "program/TargetFormsLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "alerts/AlertHooks.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "targets/TargetSelection.h"
#include "platform/vcl/TPanel.h"
#include "targets/forms/TArpaDlg.h"

namespace kovren {
namespace {

TEST(TargetFormsLinkTest, TheRadarsAreNamedByTheirTargetInputs) {
  InstallTargetFormsHooks();
  ASSERT_TRUE(TargetWindowLink.radarName);
  SensorEntry_typ& radar1 = Settings.sensor[kEntryRadarTargets1];
  SensorEntry_typ& radar2 = Settings.sensor[kEntryRadarTargets2];
  const SensorEntry_typ saved1 = radar1, saved2 = radar2;
  std::strcpy(radar1.txt, "S-band");
  std::strcpy(radar2.txt, "X-band");
  EXPECT_EQ(TargetWindowLink.radarName(0), "S-band");
  EXPECT_EQ(TargetWindowLink.radarName(1), "X-band");
  // A description filling the whole field ends with the field.
  std::memset(radar2.txt, 'x', sizeof radar2.txt);
  EXPECT_EQ(TargetWindowLink.radarName(1), std::string(sizeof radar2.txt, 'x'));
  radar1 = saved1;
  radar2 = saved2;
  TargetWindowLink = {};
}

// The track colour panels of the target window are offered while the
// targets' past tracks are drawn as lines, in their own colours.
TEST(TargetFormsLinkTest, TheColourPanelsFollowTheTrackLineSetting) {
  InstallTargetFormsHooks();
  InitTargetTable();
  ArpaDlg = new TArpaDlg(nullptr);
  const int slot = 7;
  TargetTable[slot].number = 219000007;
  TargetTable[slot].kind = kTargetKindAis;
  TargetTable[slot].status = 'T';
  SelectedTargetIndex = slot;
  const bool saved = Settings.ais_track_line;
  for (bool lines : {true, false, true}) {
    SCOPED_TRACE(lines ? "tracks as lines" : "tracks as dots");
    Settings.ais_track_line = lines;
    ArpaDlg->Hide();
    ArpaDlg->ShowTarget();
    ASSERT_TRUE(ArpaDlg->Visible);
    ASSERT_TRUE(ArpaDlg->gbTrack->Visible);
    for (size_t i = 0; i < ArpaDlg->colourPanels.size(); ++i)
      EXPECT_EQ(ArpaDlg->colourPanels[i]->Visible.get(), lines) << "colour " << i + 1;
  }
  Settings.ais_track_line = saved;
  // Closing it puts the pointer back on the target through the main
  // window's chart; with no main window there is no chart to find it on.
  ASSERT_TRUE(TargetWindowLink.targetOnScreen);
  POINT screen{-1, -1};
  EXPECT_FALSE(TargetWindowLink.targetOnScreen(TargetTable[slot], screen));
  EXPECT_EQ(screen, (POINT{-1, -1}));
  ArpaDlg->Free();
  ArpaDlg = nullptr;
  SelectedTargetIndex = -1;
  InitTargetTable();
  TargetWindowLink = {};
}

TEST(TargetFormsLinkTest, DroppingTheLostAisTargetsClosesAWindowOnOne) {
  InstallTargetFormsHooks();
  ASSERT_TRUE(AlertLink.dropLostTargets);
  InitTargetTable();
  ArpaDlg = new TArpaDlg(nullptr);
  const int lost = 5, kept = 6;
  for (int slot : {lost, kept}) {
    TargetTable[slot].number = 219000000 + slot;
    TargetTable[slot].kind = kTargetKindAis;
    TargetTable[slot].status = 'T';
  }
  TargetTable[lost].alertState = 2;
  struct Case {
    const char* what;
    int shown;
    bool stillVisible;
  };
  for (const Case& c : {Case{"a window on a target kept stays", kept, true},
                        Case{"a window on a dropped target closes", lost, false}}) {
    SCOPED_TRACE(c.what);
    SelectedTargetIndex = c.shown;
    ArpaDlg->Visible = true;
    // What acknowledging "Lost Sensor AIS" does.
    DropLostAisTargets();
    AlertLink.dropLostTargets();
    EXPECT_EQ(ArpaDlg->Visible.get(), c.stillVisible);
  }
  EXPECT_EQ(TargetTable[lost].number, -1);
  EXPECT_EQ(TargetTable[kept].number, 219000000 + kept);
  ArpaDlg->Free();
  ArpaDlg = nullptr;
  SelectedTargetIndex = -1;
  InitTargetTable();
  AlertLink.dropLostTargets = nullptr;
  TargetWindowLink = {};
}

}  // namespace
}  // namespace kovren
