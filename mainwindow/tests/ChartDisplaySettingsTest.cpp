// The chart display settings through the real main window: the presets
// read at start-up and applied to the views, the chart settings panel's
// clicks reaching the views once two 1 s ticks later, the preset buttons,
// the display-mode button, the safety values, the paper-charts alert and
// the period lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "alerts/AlarmManager.h"
#include "chartview/LightSectors.h"
#include "alerts/forms/TAlarmDlg.h"
#include "mainwindow/TWaypointPanel.h"
#include "chartview/ChartDisplaySettings.h"
#include "chartview/DisplayPresets.h"
#include "chartview/HighlightNotices.h"
#include "chartview/NoticeManager.h"
#include "chartview/MapView.h"
#include "chartview/MapViewLights.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TBitmap.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/OverlayPass.h"
#include "chartview/ProgramColours.h"
#include "chartview/TMapConfig.h"
#include "chartview/TMapViewingGroup.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "routes/LegTimes.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/UserObjectWalk.h"
#include "mainwindow/TForm1Alarm.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

class ChartDisplayTest : public testing::StartedWindowTest {
 protected:
  ChartDisplayTest() : StartedWindowTest("kovren-chartdisplay") {}
  std::string ProgramIni() const override { return "[ShipData]\r\nmmsi=257123450\r\n" + moreIni_; }
  bool ShowsWindow() const override { return false; }
  std::string moreIni_;  // further sections of Pelagrin.ini
  // The presets as built in; each test writes its settings files and then
  // starts the window.
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    for (auto& c : MapConfigs) c.BuildDefaults();
    SelectPreset(2);
  }
  void TearDown() override {
    StopWindow();
    for (auto& c : MapConfigs) c.BuildDefaults();
    SelectPreset(2);
    DisplayConfigChanged = false;
    Settings.pres_mode = 0;
  }
  void Write(const std::string& name, const std::string& text) { WriteProgramFile(name, text); }
  // Makes the window and runs the start-up to the main loop.
  void Start() {
    StartWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(form_->mainView(), nullptr);
  }
  TMapViewingGroup MainTree() const {
    TMapViewingGroup t;
    form_->mainView()->GetViewingGroups(&t);
    return t;
  }
  float Param(MapView* v, int p) const {
    com::Variant out;
    v->GetDisplayParam(p, &out);
    if (auto f = out.Get<VT_R4>()) return *f;
    if (auto i = out.Get<VT_I4>()) return static_cast<float>(*i);
    return -1;
  }
};

TEST_F(ChartDisplayTest, StartUpReadsTheFivePresetsAndAppliesTheCurrentOne) {
  Write("ViewGroups.ini", "[2]\r\n27070=0\r\n[3]\r\n1100=0\r\n");
  Write("MapConfig.ini", "[2]\r\nlights_character=1\r\nshallow_contour=6\r\n[4]\r\ngrid_lines=1\r\n");
  Start();
  EXPECT_EQ(CurrentPresetIndex, 2);
  EXPECT_TRUE(form_->rbFull1->Checked);
  EXPECT_GE(form_->chartDisplayApplications, 1u);
  // The preset's tree, with the setting's groups synchronised and applied.
  EXPECT_TRUE(MapConfigs[2].GetBool(kCfgLightsCharacter) == ViewingGroupPresets[2].IsOn(1220, false));
  EXPECT_FALSE(MapConfigs[3].GetBool(kCfgImportantText)) << "follows its own tree's 1100";
  EXPECT_TRUE(MapConfigs[4].GetBool(kCfgGridLines));
  const TMapViewingGroup tree = MainTree();
  EXPECT_FALSE(tree.IsOn(27070, false));
  EXPECT_TRUE(tree.IsOn(30000, false));
  EXPECT_EQ(Param(form_->mainView(), 0), 6.0f) << "shallow contour";
  // The overview never shows texts or mariner's selections.
  TMapViewingGroup over;
  ASSERT_TRUE(form_->overview()->GetViewingGroups(&over));
  EXPECT_TRUE(over.IsOff(1000, true));
  EXPECT_TRUE(over.IsOff(2000, true));
  EXPECT_EQ(Param(form_->overview(), 0), 6.0f);
  // The panel shows the table.
  EXPECT_TRUE(form_->csCheck[kCfgGridLines] != nullptr);
  EXPECT_EQ(form_->csCheck[kCfgLightsCharacter]->Checked.get(), MapConfigs[2].GetBool(kCfgLightsCharacter));
  EXPECT_EQ(form_->udCSShallowCont->Position.get(), 6);
}

// With the automatic danger display a look-ahead hazard alert switches the
// display of all dangers on; with auto_safe_haz 2 its end switches it off
// again, with 1 it stays; with 0 nothing changes. Every change of the
// danger has the next 1 s tick apply the chart display settings.
TEST_F(ChartDisplayTest, ALookAheadDangerSwitchesTheDangerDisplay) {
  // A stored 2 is taken as on at start-up.
  moreIni_ = "[MenuSetup]\r\nauto_safe_haz=2\r\n";
  Start();
  EXPECT_EQ(Settings.auto_safe_haz, 1);
  EXPECT_TRUE(form_->ckSafeHazards->Checked);
  ASSERT_NE(CurrentMapConfig, nullptr);
  struct Case {
    uint8_t autoSafeHaz;
    bool onWithDanger, onAfter;
  };
  for (const Case& k : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}}) {
    SCOPED_TRACE(int(k.autoSafeHaz));
    AlarmManager alarms;
    alarms.SetChangeCallback(AlarmManagerChanged);
    AlarmManagerInstance = &alarms;
    Settings.auto_safe_haz = k.autoSafeHaz;
    CurrentMapConfig->SetBool(kCfgDangersAll, false);
    form_->ShowChartSettings();
    RefreshAlertBox();
    form_->ApplySettingsCountdown = 0;
    alarms.RaiseAlert(1257, 257, "");
    EXPECT_EQ(CurrentMapConfig->GetBool(kCfgDangersAll), k.onWithDanger);
    EXPECT_EQ(form_->csCheck[kCfgDangersAll]->Checked, k.onWithDanger) << "shown on the settings page";
    EXPECT_EQ(form_->ApplySettingsCountdown, 1);
    form_->ApplySettingsCountdown = 0;
    alarms.AcknowledgeAlert(1257, 257);
    EXPECT_EQ(form_->ApplySettingsCountdown, 0) << "the danger itself did not change";
    alarms.ClearAlert(1257, 257);
    EXPECT_EQ(CurrentMapConfig->GetBool(kCfgDangersAll), k.onAfter);
    EXPECT_EQ(form_->csCheck[kCfgDangersAll]->Checked, k.onAfter);
    EXPECT_EQ(form_->ApplySettingsCountdown, 1);
    AlarmManagerInstance = nullptr;
  }
  AlarmRelayState = {};
  Settings.auto_safe_haz = 0;
}

TEST_F(ChartDisplayTest, TheLanguageFileGivesThePanelItsTexts) {
  Write("english.lng",
        "[ChartSettings]\r\n17=Gitter\r\nh17=Gitterlinien\r\n27t1=heute\r\n27t2=voraus\r\n27t8=Wochen\r\n"
        "0t=Seite\r\n");
  Start();
  EXPECT_EQ(form_->csCheck[kCfgGridLines]->Caption.get(), "Gitter");
  EXPECT_EQ(form_->csCheck[kCfgGridLines]->Hint.get(), "Gitterlinien");
  EXPECT_EQ(form_->csCheck[kCfgOtherText]->Caption.get(), "other text") << "missing keys keep the English text";
  EXPECT_EQ(form_->lblCSPage->Caption.get(), "Seite");
  EXPECT_EQ(form_->cbCSDateDep->Items->Strings[0], "heute");
  EXPECT_EQ(form_->cbCSDateDep->Items->Strings[7], "2 Wochen voraus");
  EXPECT_EQ(form_->cbCSDateDep->Items->Strings[1], "1 day voraus");
  EXPECT_EQ(MapConfigs[4].GetCaption(kCfgGridLines), "Gitter") << "all five tables";
}

TEST_F(ChartDisplayTest, PanelClicksReachTheChartOnceTwoTicksLater) {
  Start();
  form_->iTimers1Timer3(nullptr);
  form_->iTimers1Timer3(nullptr);
  const uint64_t before = form_->chartDisplayApplications;
  // Preset 2 shows everything: the three boxes start checked.
  ASSERT_TRUE(form_->csCheck[kCfgLightsCharacter]->Checked);
  DisplayConfigChanged = false;
  form_->csCheck[kCfgLightsCharacter]->Checked = false;
  form_->csCheck[kCfgDangersAll]->Checked = false;
  form_->csCheck[kCfgCablesAndPipes]->Checked = false;
  EXPECT_EQ(form_->chartDisplayApplications, before) << "nothing reaches the chart at the click";
  EXPECT_TRUE(DisplayConfigChanged);
  EXPECT_FALSE(ViewingGroupPresets[2].IsOn(1220, false));
  EXPECT_TRUE(MainTree().IsOn(1220, false)) << "the view still shows the old selection";
  EXPECT_EQ(form_->ApplySettingsCountdown, 2);
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->chartDisplayApplications, before);
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->chartDisplayApplications, before + 1) << "one application for the three clicks";
  EXPECT_FALSE(MainTree().IsOn(1220, false));
  EXPECT_FALSE(MainTree().IsOn(12, false));
  EXPECT_FALSE(MainTree().IsOn(13, false));
  form_->iTimers1Timer3(nullptr);
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->chartDisplayApplications, before + 1) << "nothing more to apply";
}

TEST_F(ChartDisplayTest, PresetButtonsAndTheDisplayModeButton) {
  Start();
  form_->StandardDisplayHint = "Display mode";
  form_->rbBase->Checked = true;
  EXPECT_EQ(CurrentPresetIndex, 0);
  EXPECT_EQ(CurrentMapConfig, &MapConfigs[0]);
  EXPECT_EQ(form_->mainView()->displayCategory(), 0);
  EXPECT_EQ(form_->StdBtn->ImageIndex.get(), 38);
  EXPECT_EQ(form_->StdBtn2->ImageIndex.get(), 38);
  EXPECT_EQ(form_->StdBtn->Hint.get(), "Base display. Display mode");
  EXPECT_FALSE(form_->StdBtn->Down);
  EXPECT_FALSE(MainTree().IsOn(20000, false));

  form_->StdBtn->Click();
  EXPECT_EQ(CurrentPresetIndex, 1);
  EXPECT_TRUE(form_->rbStd->Checked);
  EXPECT_EQ(form_->StdBtn->ImageIndex.get(), 39);
  EXPECT_EQ(form_->StdBtn->Hint.get(), "Standard display. Display mode");
  EXPECT_TRUE(form_->StdBtn->Down);
  EXPECT_TRUE(form_->StdBtn2->Down);

  form_->rbFull3->Checked = true;
  EXPECT_EQ(CurrentPresetIndex, 4);
  EXPECT_EQ(form_->StdBtn->ImageIndex.get(), 1);
  EXPECT_EQ(form_->StdBtn->Hint.get(), "Other display. Display mode");
  EXPECT_FALSE(form_->StdBtn->Down);
  // Each preset keeps its own settings.
  form_->csCheck[kCfgGridLines]->Checked = true;
  EXPECT_TRUE(MapConfigs[4].GetBool(kCfgGridLines));
  form_->rbFull2->Checked = true;
  EXPECT_EQ(CurrentPresetIndex, 3);
  EXPECT_FALSE(form_->csCheck[kCfgGridLines]->Checked) << "the panel shows preset 3's table";
}

TEST_F(ChartDisplayTest, SafetyValuesScaleLevelPresentationAndThePaperChartsAlert) {
  Start();
  Settings.safety = 30;
  Settings.harbour_mode_safety_contour = 5;
  form_->ckNoAlarm->Checked = true;
  form_->scaleLevel = 12;
  form_->ApplyChartDisplaySettings();
  EXPECT_EQ(Param(form_->mainView(), 1), 5.0f);
  EXPECT_EQ(Param(form_->overview(), 1), 5.0f);
  EXPECT_EQ(Param(form_->mainView(), 88), 1.0f);
  form_->ckNoAlarm->Checked = false;
  form_->scaleLevel = 13;
  form_->ApplyChartDisplaySettings();
  EXPECT_EQ(Param(form_->mainView(), 1), 30.0f);
  EXPECT_EQ(Param(form_->mainView(), 88), 0.0f);
  EXPECT_EQ(form_->lastAppliedScaleLevel, 13);

  // INT 1: the position report names and berth numbers go off and grey.
  form_->csCheck[kCfgPosReportNames]->Checked = true;
  ASSERT_TRUE(CurrentMapConfig->GetBool(kCfgPosReportNames));
  form_->btnInt1Click(form_->btnInt1);
  EXPECT_FALSE(CurrentMapConfig->GetBool(kCfgPosReportNames));
  EXPECT_FALSE(form_->csCheck[kCfgPosReportNames]->Checked);
  EXPECT_FALSE(form_->csCheck[kCfgPosReportNames]->Enabled);
  form_->btnS52Click(form_->btnS52);
  EXPECT_TRUE(form_->csCheck[kCfgBerthNumber]->Enabled);
  EXPECT_FALSE(CurrentMapConfig->GetBool(kCfgPosReportNames));

  ASSERT_NE(AlarmManagerInstance, nullptr);
  form_->ChartNoticeState = 1;
  form_->ApplyChartDisplaySettings();
  auto raised = AlarmManagerInstance->GetAlert(2026, 1026);
  ASSERT_TRUE(raised.has_value());
  EXPECT_TRUE(raised->active);
  form_->ChartNoticeState = 0;
  form_->ApplyChartDisplaySettings();
  auto alert = AlarmManagerInstance->GetAlert(2026, 1026);
  EXPECT_TRUE(!alert || !alert->active) << "rectified";
}

TEST_F(ChartDisplayTest, PeriodListsPickersAndContours) {
  Start();
  const double today = std::floor(util::Now());
  EXPECT_EQ(form_->cbCSDateDep->Items->Strings[7], "2 weeks ahead");
  EXPECT_EQ(form_->cbCSUpdate->Items->Strings[9], "1 year back");
  EXPECT_EQ(form_->cbCSUpdate->Items->Strings[10], "custom date range");

  form_->cbCSDateDep->ItemIndex = 6;
  form_->cbCSChange(form_->cbCSDateDep);
  EXPECT_EQ(CurrentMapConfig->GetInt(kCfgDateDepIndex), 6);
  EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgDateDepStart), today);
  EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgDateDepStop), today + 7);
  EXPECT_EQ(std::floor(double(form_->dtpCSDateDepStop->Date)), today + 7);
  EXPECT_FALSE(form_->dtpCSDateDepStart->Enabled);

  // Update review "off": pickers hidden and left alone.
  EXPECT_FALSE(form_->dtpCSUpdateStart->Visible);
  EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgUpdRevStart), 0.0);
  form_->cbCSUpdate->ItemIndex = 10;
  form_->cbCSChange(form_->cbCSUpdate);
  EXPECT_TRUE(form_->dtpCSUpdateStart->Visible);
  EXPECT_TRUE(form_->dtpCSUpdateStart->Enabled);
  EXPECT_EQ(std::floor(double(form_->dtpCSUpdateStart->Date)), 1.0) << "31 December 1899";
  EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgUpdRevStart), 0.0) << "the settings stay";

  // A stored index outside the list is clamped; the rest of the panel
  // still follows the settings.
  CurrentMapConfig->SetInt(kCfgDateDepIndex, 42);
  CurrentMapConfig->SetBool(kCfgGridLines, true);
  form_->ShowChartSettings();
  EXPECT_EQ(form_->cbCSDateDep->ItemIndex.get(), 10);
  EXPECT_EQ(CurrentMapConfig->GetInt(kCfgDateDepIndex), 10);
  EXPECT_TRUE(form_->csCheck[kCfgGridLines]->Checked);
  EXPECT_TRUE(form_->dtpCSDateDepStart->Enabled);

  // A contour of 12.7 m shows as 12 and stays 12.7.
  CurrentMapConfig->SetDouble(kCfgShallowContour, 12.7);
  form_->ShowChartSettings();
  EXPECT_EQ(form_->udCSShallowCont->Position.get(), 12);
  EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgShallowContour), 12.7);
  // Typing a contour: unit and comma taken, the setting follows; a
  // negative one waits (Enter refuses it).
  for (auto [typed, metres] : {std::pair{"8 m", 8.0}, {"9,5", 9.0}, {"-3", 9.0}}) {
    form_->edCSShallowCont->Text = typed;
    WORD key = 0;
    form_->edCSContKeyUp(form_->edCSShallowCont, key, {});
    EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgShallowContour), metres) << typed;
  }
  form_->edCSShallowCont->Text = ",";
  WORD key = 0;
  form_->edCSContKeyUp(form_->edCSShallowCont, key, {});
  EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgShallowContour), 9.0) << "nothing taken from \",\"";
  // The whole range up to 1000 m is taken as typed, by the up-down too.
  form_->edCSShallowCont->Text = "1000";
  form_->edCSContKeyUp(form_->edCSShallowCont, key, {});
  EXPECT_EQ(CurrentMapConfig->GetDouble(kCfgShallowContour), 1000.0);
  EXPECT_EQ(form_->udCSShallowCont->Position.get(), 1000);
  CurrentMapConfig->SetDouble(kCfgShallowContour, 9.0);
  form_->ShowChartSettings();

  // The page buttons "1" to "4"; "4" shows page 1 and checks its button,
  // page 4 stays hidden.
  for (TRadioButton* r : {form_->rbCSPage1, form_->rbCSPage2, form_->rbCSPage3, form_->rbCSPage4})
    EXPECT_TRUE(r->Visible) << r->Caption.get();
  form_->rbCSPage2->Checked = true;
  ASSERT_TRUE(form_->pnCSPage2->Visible);
  form_->rbCSPage4->Checked = true;
  EXPECT_TRUE(form_->pnCSPage1->Visible);
  EXPECT_FALSE(form_->pnCSPage2->Visible);
  EXPECT_FALSE(form_->pnCSPage4->Visible);
  EXPECT_TRUE(form_->rbCSPage1->Checked.get());
  EXPECT_FALSE(form_->rbCSPage4->Checked.get());
  form_->rbCSPage3->Checked = true;
  EXPECT_TRUE(form_->pnCSPage3->Visible);
  EXPECT_FALSE(form_->pnCSPage1->Visible);
}

TEST_F(ChartDisplayTest, TheSettingsSaveWritesThePresetsWhenChanged) {
  Start();
  form_->csCheck[kCfgHighlightInfo]->Checked = true;
  ASSERT_TRUE(DisplayConfigChanged);
  ASSERT_TRUE(SaveDisplayPresets(folder_.str() + "/", 502));
  util::TIniFile config(folder_.str() + "/MapConfig.ini");
  EXPECT_EQ(config.ReadString("2", "highlight_info", ""), "1");
  util::TIniFile groups(folder_.str() + "/ViewGroups.ini");
  EXPECT_EQ(groups.ReadString("2", "31030", ""), "1");
}

// The zoom frame on the chart box: in the program colour symbol DNGHL when
// zooming in, in the targets' colour when zooming out (with the lines from
// the box's corners), centred while Auto is down.
TEST_F(ChartDisplayTest, TheZoomFrameTakesTheProgramColours) {
  Start();
  const ProgramColours saved = ProgramColour;
  ProgramColour.symbolDNGHL = RGB(201, 17, 99);
  ProgramColour.target = RGB(23, 187, 61);
  form_->AutoBtn->Down = true;
  TCanvas* box = form_->MapBox->Canvas;
  const int w = form_->MapBox->Width, h = form_->MapBox->Height;
  ASSERT_GT(w, 100);
  auto count = [&](ColourRef colour) {
    int n = 0;
    for (int x = 0; x < w; x += 1) n += static_cast<ColourRef>(box->Pixels[x][h / 2]) == colour;
    return n;
  };
  form_->scaleLevel = 10;
  form_->SetChartScaleLevel(false);
  form_->zoomFrame = true;
  form_->scaleLevel = 8;  // 1:100 000 to 1:50 000: in
  form_->SetChartScaleLevel(false);
  EXPECT_GE(count(ProgramColour.symbolDNGHL), 2) << "the frame's two sides across the middle row";
  EXPECT_EQ(count(ProgramColour.target), 0);
  form_->zoomFrame = true;
  form_->scaleLevel = 10;  // out again
  form_->SetChartScaleLevel(false);
  EXPECT_GE(count(ProgramColour.target), 2);
  ProgramColour = saved;
}

// The lights picked for their sector lines are kept while the scale stays
// in the band they were picked at and let go when another band is taken.
TEST_F(ChartDisplayTest, ABandChangeLetsThePickedLightsGo) {
  Start();
  form_->SelectScaleBand(5);  // Approach
  for (TSelectedLight& l : SelectedLights) l.on = true;
  form_->scaleLevel = 6;
  form_->SetChartScaleLevel(false);
  for (const TSelectedLight& l : SelectedLights) EXPECT_TRUE(l.on) << "the same band";
  form_->SelectScaleBand(4);  // Coastal
  for (const TSelectedLight& l : SelectedLights) EXPECT_FALSE(l.on);
}

TEST_F(ChartDisplayTest, ScaleLevelsOfTheMainViewAndTheOverview) {
  Start();
  MapView* view = form_->mainView();
  // Out of range on entry: limited, and the view left alone.
  view->SetScale(100000, 0);
  for (auto [entry, kept] : {std::pair{21, 20}, {-1, 0}}) {
    form_->scaleLevel = entry;
    form_->SetChartScaleLevel(false);
    EXPECT_EQ(form_->scaleLevel, kept);
    EXPECT_EQ(std::lround(view->GetScale()), 100000);
  }
  form_->scaleLevel = 8;
  form_->SetChartScaleLevel(false);
  EXPECT_EQ(std::lround(view->GetScale()), 50000);
  // The band buttons set their level.
  form_->SelectScaleBand(4);
  EXPECT_EQ(form_->scaleLevel, 10);
  EXPECT_EQ(std::lround(view->GetScale()), 100000);
  form_->SelectScaleBand(0);
  EXPECT_EQ(form_->scaleLevel, 18) << "Global pressed by the operator";
  // Under INT 1 a step across 12/13 applies the display settings again.
  Settings.pres_mode = 1;
  form_->scaleLevel = 12;
  form_->SetChartScaleLevel(false);
  form_->ApplyChartDisplaySettings();
  uint64_t before = form_->chartDisplayApplications;
  form_->scaleLevel = 13;
  form_->SetChartScaleLevel(false);
  EXPECT_EQ(form_->chartDisplayApplications, before + 1);
  form_->scaleLevel = 14;
  form_->SetChartScaleLevel(false);
  EXPECT_EQ(form_->chartDisplayApplications, before + 1) << "13 to 14 stays on one side";
  Settings.pres_mode = 0;
  // The overview stops at 1:10 000 000.
  form_->overviewScaleLevel = 19;
  form_->UpdateOverviewScale();
  EXPECT_EQ(form_->overviewScaleLevel, 17);
  EXPECT_EQ(std::lround(form_->overview()->GetScale()), 10000000);
  // No chart at the position: every band disabled, Global pressed.
  form_->UpdateScaleBandButtons();
  EXPECT_TRUE(form_->Wbtn->Down);
  EXPECT_FALSE(form_->Dbtn->Enabled);
  EXPECT_EQ(form_->scaleBandIndex, 17);
  // The user objects window's sorted list is filled again at a new scale
  // (here with a route the walk found since it was filled).
  auto made = std::make_unique<TDbObj>(nullptr);
  TDbObj* list = made.get();
  DbObj = list;
  ObjectPickState = 2;
  ObjectPickType = 2;
  list->Show();
  Rselect_typ route;
  route.name = "Harbour approach";
  route.id = 7;
  list->entries = {route};
  ObjectPickType = 102;
  list->collectPending = false;
  list->FillObjectList();
  ASSERT_EQ(list->lbListObj->Items->Count, 1);
  route.name = "Anchorage";
  route.id = 8;
  list->entries.push_back(route);
  form_->scaleLevel = 9;
  form_->SetChartScaleLevel(false);
  EXPECT_EQ(list->lbListObj->Items->Count, 2);
  list->Hide();
  DbObj = nullptr;
  ObjectPickType = 0;
  ObjectPickState = 0;
}


// Light labels: a light that does not flash gets its character written on
// the clean chart picture (unless the chart writes light characters); the
// lights under the pointer get their name once and their descriptions
// stacked 20 pixels apart on the overlay, each label's area reserved.
TEST_F(ChartDisplayTest, LightLabelsOnTheChartPictureAndUnderThePointer) {
  Start();
  TMapConfig* config = CurrentMapConfig;
  ASSERT_NE(config, nullptr);
  form_->lightFeatures = true;
  form_->scaleLevel = 10;
  form_->FetchLights();  // this frame's lights fetched: the list below stays
  form_->lights.resize(kLightCapacity);
  form_->lightNamePositions.resize(kLightCapacity);
  const GeoPoint at{1000, 2000};
  for (int i = 0; i < 2; ++i) {
    LightSectorRecord& r = form_->lights[static_cast<size_t>(i)];
    r = LightSectorRecord{};
    r.limit1 = r.limit2 = 1800;  // all-round
    r.rhythmClass = 9;
    r.litchrByte = 2;
    r.screenX = 200;
    r.screenY = 200;
    r.pos = at;
    std::snprintf(r.description, sizeof r.description, "%s", i == 0 ? "Fl(2)W 10s12m9M" : "Fl R 3s");
  }
  form_->lightCount = 2;
  form_->lightNames = {"Tallinn leading light"};
  form_->lightNamePositions[0] = at;
  form_->lightNameCount = 1;

  // The label colour, one no chart uses.
  struct KeepColour {
    ColourRef saved = ProgramColour.symbolSNDG2;
    ~KeepColour() { ProgramColour.symbolSNDG2 = saved; }
  } keep;
  ProgramColour.symbolSNDG2 = RGB(1, 2, 3);
  TBitmap* chart = form_->chartPicture()->chartBitmap();
  auto labelPixels = [&] {
    int n = 0;
    for (int x = 215; x < 330; ++x)
      for (int y = 190; y < 215; ++y)
        if (chart->Canvas->Pixels[x][y] == static_cast<TColor>(ProgramColour.symbolSNDG2)) ++n;
    return n;
  };
  struct Case {
    bool character, active;
    bool labelled;
  } cases[] = {{true, true, false}, {false, false, false}, {false, true, true}};
  for (const Case& c : cases) {
    config->SetBool(kCfgLightsCharacter, c.character);
    config->SetBool(kCfgLightsActive, c.active);
    config->SetBool(kCfgLightsLeadSectors, false);
    // A chart view without a frame leaves the picture as it was: start blank.
    chart->Canvas->Brush->Color = clWhite;
    chart->Canvas->FillRect(TRect(0, 0, chart->Width, chart->Height));
    form_->ShowNewMainFrame();
    ASSERT_EQ(form_->lightCount, 2);
    EXPECT_EQ(labelPixels() > 10, c.labelled) << "character " << c.character << " active " << c.active;
  }

  // The pointer over the light: name and both descriptions, one below the
  // other, each reserved.
  config->SetBool(kCfgLightsCursor, true);
  form_->UpdateHoverLightList(210, 195);
  ASSERT_EQ(form_->hoverLightList.size(), 2u);
  form_->DrawOverlays(true);
  ASSERT_EQ(ReservedLabelRects.size(), 2u);
  EXPECT_EQ(ReservedLabelRects[0].left, 208);
  EXPECT_EQ(ReservedLabelRects[0].top, 200 - 19) << "the name above the first description";
  EXPECT_GE(ReservedLabelRects[0].bottom, 210);
  EXPECT_EQ(ReservedLabelRects[1].top, 220) << "the second description 20 pixels below, no second name";
  EXPECT_FALSE(LabelRectFree(RECT{250, 222, 260, 230}));
  EXPECT_TRUE(LabelRectFree(RECT{600, 600, 610, 610}));
  TCanvas* overlay = form_->chartPicture()->overlayBitmap()->Canvas;
  int ink = 0;
  for (int x = 208; x < 300; ++x)
    if (overlay->Pixels[x][226] == static_cast<TColor>(ProgramColour.symbolSNDG2)) ++ink;
  EXPECT_GT(ink, 0) << "the second description is on the overlay";
  // A light gone from the table since the list was made is passed over:
  // the two labels stay.
  form_->hoverLightList.insert(form_->hoverLightList.begin() + 1, 999);
  form_->DrawOverlays(true);
  EXPECT_EQ(ReservedLabelRects.size(), 2u);
  form_->hoverLightList.insert(form_->hoverLightList.begin(), -1);
  form_->DrawOverlays(true);
  EXPECT_EQ(ReservedLabelRects.size(), 2u) << "also before the first";

  // Away from the light: no label, nothing reserved.
  form_->UpdateHoverLightList(600, 600);
  EXPECT_TRUE(form_->hoverLightList.empty());
  form_->DrawOverlays(true);
  EXPECT_TRUE(ReservedLabelRects.empty());
}

// A click on notice 9 ("Display not real time") moves the date-dependent
// viewing range of a route or custom period to take in today.
TEST_F(ChartDisplayTest, NoticeNineExtendsTheViewingRangeToToday) {
  Start();
  TMapConfig& c = *CurrentMapConfig;
  const double today = std::floor(util::Now());
  const int route = kPeriodCount - 2, custom = kPeriodCount - 1;
  form_->routeDateRange = [&](double* first, double* last) {
    *first = today + 3.4;
    *last = today + 7.2;
    return true;
  };
  // The notice as the window lays it out, clicked in its middle.
  auto click = [&] {
    NoticeManager& m = Notices();
    m.HideAll();
    m.Show(9);
    std::vector<int> widths(m.Notices().size(), 0);
    for (size_t i = 0; i < widths.size(); ++i)
      if (m.Notices()[i].key == 9) widths[i] = 150;
    m.Layout(1000, 20, widths);
    const TRect r = m.Find(9)->rect;
    const bool ran = m.Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    m.HideAll();
    return ran;
  };
  struct Case {
    const char* what;
    int period;
    double start, stop;
    int periodAfter;
    double startAfter, stopAfter;
  };
  const Case cases[] = {
      {"custom, in the past: the end comes to today", custom, today - 20, today - 10, custom, today - 20, today},
      {"custom, in the future: the start comes back", custom, today + 5, today + 9, custom, today, today + 9},
      {"custom, over today: unchanged", custom, today - 1, today + 1, custom, today - 1, today + 1},
      {"route: becomes custom with the route's days", route, 0, 0, custom, today, today + 7},
      {"one week ahead: not extended", 6, today, today + 7, 6, today, today + 7},
  };
  for (const Case& k : cases) {
    form_->cbCSDateDep->ItemIndex = k.period;
    c.SetInt(kCfgDateDepIndex, k.period);
    c.SetDouble(kCfgDateDepStart, k.start);
    c.SetDouble(kCfgDateDepStop, k.stop);
    EXPECT_TRUE(click()) << k.what;
    EXPECT_EQ(form_->cbCSDateDep->ItemIndex.get(), k.periodAfter) << k.what;
    EXPECT_EQ(c.GetInt(kCfgDateDepIndex), k.periodAfter) << k.what;
    EXPECT_EQ(c.GetDouble(kCfgDateDepStart), k.startAfter) << k.what;
    EXPECT_EQ(c.GetDouble(kCfgDateDepStop), k.stopAfter) << k.what;
  }
  // The panel shows the range it keeps.
  form_->cbCSDateDep->ItemIndex = custom;
  c.SetInt(kCfgDateDepIndex, custom);
  c.SetDouble(kCfgDateDepStart, today - 20);
  c.SetDouble(kCfgDateDepStop, today - 10);
  EXPECT_TRUE(click());
  EXPECT_EQ(std::floor(double(form_->dtpCSDateDepStop->Date)), today);
}

// "route date range" shows the days of the planned passage: route 1
// leaving in three days at six in the morning, two and a half hours long.
TEST_F(ChartDisplayTest, RouteDateRangeIsThePlannedPassage) {
  Start();
  TMapConfig& c = *CurrentMapConfig;
  const double today = std::floor(util::Now());
  const R_typ kept = PrimaryRoute;
  PrimaryRoute = R_typ{};
  PrimaryRoute.number = 11;
  PrimaryRoute.state = 1;
  PrimaryRoute.count = 3;
  PrimaryRoute.stdSpeed = 100;
  for (int i = 0; i < 3; ++i) {
    PrimaryRoute.wp[i].pos = GeoPoint{deg2nrm(10.6), deg2nrm(59 + i / 6.0)};
    PrimaryRoute.wp[i].straight = i < 2 ? 10 : 0;
    PrimaryRoute.wp[i].turn = 10;
  }
  const LegTableState legs = LegTable;
  LegTable.departureMode = true;
  LegTable.departure1 = today + 3.25;
  const int route = kPeriodCount - 2;
  form_->cbCSDateDep->ItemIndex = route;
  c.SetInt(kCfgDateDepIndex, route);
  form_->ShowChartSettings();
  EXPECT_EQ(c.GetDouble(kCfgDateDepStart), today + 3);
  EXPECT_EQ(c.GetDouble(kCfgDateDepStop), today + 3);
  EXPECT_EQ(std::floor(double(form_->dtpCSDateDepStart->Date)), today + 3);
  // The notice's click keeps those days as a custom range with today.
  form_->ExtendViewingDateRange();
  EXPECT_EQ(form_->cbCSDateDep->ItemIndex.get(), kPeriodCount - 1);
  EXPECT_EQ(c.GetDouble(kCfgDateDepStart), today);
  EXPECT_EQ(c.GetDouble(kCfgDateDepStop), today + 3);
  LegTable = legs;
  PrimaryRoute = kept;
}

// A click on notice 14 ("Relative vectors") sets true vectors.
TEST_F(ChartDisplayTest, NoticeFourteenSetsTrueVectors) {
  Settings.targets_show_relcrs = true;
  Start();
  EXPECT_TRUE(KovNoticeStates.relativeVectors) << "the stored option shows the notice";
  NoticeManager& m = Notices();
  m.HideAll();
  m.Show(14);
  std::vector<int> widths(m.Notices().size(), 0);
  for (size_t i = 0; i < widths.size(); ++i)
    if (m.Notices()[i].key == 14) widths[i] = 120;
  m.Layout(1000, 20, widths);
  const TRect r = m.Find(14)->rect;
  EXPECT_TRUE(m.Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  m.HideAll();
  EXPECT_FALSE(Settings.targets_show_relcrs);
  EXPECT_FALSE(KovNoticeStates.relativeVectors);
  EXPECT_TRUE(form_->chartRedrawRequested);
  KovNoticeStates = TKovNoticeStates{};
}

// The route highlight word reaches the main view while routes are always
// highlighted (the course deviation panel hidden) or while the
// anti-grounding alert window is open and lists check results; otherwise 0.
TEST_F(ChartDisplayTest, TheRouteHighlightFollowsTheSwitchAndTheAlertWindowsResults) {
  Start();
  const int32_t word = Settings.route_highlight;
  const bool sw = Settings.routeHighlightSwitch;
  Settings.route_highlight = 0x1234;
  Settings.routeHighlightSwitch = false;
  AlarmDlg = new TAlarmDlg(nullptr);
  auto applied = [&] {
    form_->ApplyChartDisplaySettings();
    return form_->mainView()->dangerHighlightMode();
  };
  EXPECT_EQ(applied(), 0) << "no switch, no alert window";
  AlarmDlg->Show();
  EXPECT_EQ(applied(), 0) << "the window lists nothing";
  AlarmDlg->shownResults.push_back(TDangerObject{});
  EXPECT_EQ(applied(), 0x1234);
  AlarmDlg->Hide();
  EXPECT_EQ(applied(), 0) << "the window is closed";
  Settings.routeHighlightSwitch = true;
  form_->WpPanel->Visible = false;
  EXPECT_EQ(applied(), 0x1234);
  form_->WpPanel->Visible = true;
  EXPECT_EQ(applied(), 0) << "the course deviation panel is shown";
  form_->WpPanel->Visible = false;
  AlarmDlg->Free();
  AlarmDlg = nullptr;
  Settings.route_highlight = word;
  Settings.routeHighlightSwitch = sw;
}

// Notices 11 and 12 open the danger highlight dialog on its route and
// look-ahead tabs; 11 first asks for a redraw with the route lanes unless
// routes are always highlighted.
TEST_F(ChartDisplayTest, HighlightNoticesOpenTheirTabs) {
  Start();
  std::vector<int> tabs;
  auto click = [&](int key) {
    NoticeManager& m = Notices();
    m.HideAll();
    m.Show(key);
    std::vector<int> widths(m.Notices().size(), 0);
    for (size_t i = 0; i < widths.size(); ++i)
      if (m.Notices()[i].key == key) widths[i] = 120;
    m.Layout(1000, 20, widths);
    const TRect r = m.Find(key)->rect;
    const bool ran = m.Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    m.HideAll();
    return ran;
  };
  EXPECT_FALSE(click(12)) << "no dialog to open";
  form_->showDangerHighlights = [&](int tab) { tabs.push_back(tab); };
  Settings.routeHighlightSwitch = false;
  form_->chartRedrawRequested = false;
  EXPECT_TRUE(click(11));
  EXPECT_TRUE(form_->chartRedrawRequested) << "the lanes were not shown";
  Settings.routeHighlightSwitch = true;
  form_->chartRedrawRequested = false;
  EXPECT_TRUE(click(11));
  EXPECT_FALSE(form_->chartRedrawRequested) << "routes are always highlighted";
  EXPECT_TRUE(click(12));
  EXPECT_EQ(tabs, (std::vector<int>{0, 0, 1}));
}

// Under INT 1 at dusk and night the own ship and its past track take the
// colour scheme's own-ship colour; by day and under S-52 the chart's.
TEST_F(ChartDisplayTest, Int1OwnShipColourAtDuskAndNight) {
  Start();
  struct Case {
    int presMode, mode;
    bool override;
  } cases[] = {{1, 0, false}, {1, 1, true}, {1, 2, true}, {0, 2, false}};
  for (const Case& k : cases) {
    Settings.pres_mode = k.presMode;
    form_->SetColourMode(k.mode);
    form_->ShowNewMainFrame();
    const std::string what = "pres_mode " + std::to_string(k.presMode) + " mode " + std::to_string(k.mode);
    static constexpr int kTablePalette[3] = {zeza::s52::DAY_BRIGHT, zeza::s52::DUSK, zeza::s52::NIGHT};
    // The chart's colours: the view's table, or the standard ones when it
    // has none (no presentation in this folder).
    uint8_t table[189] = {};
    const bool haveTable = form_->mainView()->GetColourTable(kTablePalette[k.mode], table);
    auto chart = [&](int token) {
      return haveTable ? RGB(table[3 * token], table[3 * token + 1], table[3 * token + 2])
                       : zeza::s52::DefaultColour(kTablePalette[k.mode], token);
    };
    const ColourRef own = CurrentColourScheme.glyphs[kGlyphSecondWhite];
    const ColourRef ships = k.override ? own : chart(kSHIPS), track = k.override ? own : chart(kPSTRK);
    if (k.override || haveTable) {
      EXPECT_EQ(ProgramColour.token[kSHIPS], ships) << what;
      EXPECT_EQ(ProgramColour.token[kPSTRK], track) << what;
    }
    EXPECT_EQ(OverlayColour(zeza::s52::SHIPS), ships) << what;
    EXPECT_EQ(OverlayColour(zeza::s52::PSTRK), track) << what;
    if (k.override) EXPECT_NE(own, chart(kSHIPS)) << what << ": the own-ship colour is not the chart's";
  }
  Settings.pres_mode = 0;
  form_->SetColourMode(0);
}

}  // namespace
}  // namespace kovren
