// The target page and the AIS buttons through the started window: keys
// pressed on the page's combo boxes, clicks on its check boxes and on the
// AIS tool button, with targets in the target table around the own ship.
#include <gtest/gtest.h>

#include <string>

#include "alerts/AlarmManager.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TAisListDlg.h"
#include "targets/forms/TArpaDlg.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr double kOwnLat = 59.0, kOwnLon = 10.6;

class TargetSettingsTest : public testing::StartedWindowTest {
 protected:
  TargetSettingsTest() : StartedWindowTest("kovren-targetsettings") {}
  void BeforeStart() override {
    for (Arpa_typ& t : TargetTable) t = Arpa_typ{};
    Settings.ais_vessel_watch = 0;
  }
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    OwnShipState.ownLat = kOwnLat;
    OwnShipState.ownLon = kOwnLon;
    // The window's own ticks stay off: a 1 s tick arriving while a key is
    // handled would age the placed targets.
    form_->iTimers1->Enabled = false;
    // The page where the tool pages show it, inside the headless screen
    // (narrower than the window's design width, which puts the data panel
    // past its edge).
    page_ = new TPanel(form_);
    page_->Parent = form_;
    page_->SetBounds(100, 100, 360, 300);
    page_->BringToFront();
    form_->PlaceSettingsPages(page_, nullptr);
    Application->ProcessMessages();
  }
  TPanel* page_ = nullptr;  // the tool pages' "TGT" tab
  void TearDown() override {
    for (Arpa_typ& t : TargetTable) t = Arpa_typ{};
    Settings.ais_vessel_watch = 0;
    StartedWindowTest::TearDown();
  }
  // A target `nm` north of the own ship in `slot`.
  Arpa_typ& Place(int slot, uint8_t kind, double nm, uint16_t heading = 4094) {
    Arpa_typ& t = TargetTable[slot];
    t = Arpa_typ{};
    t.number = kind == kTargetKindRadar ? 1000 + slot : 257000000 + slot;
    t.kind = kind;
    t.pos = GeoPoint{deg2nrm(kOwnLon), deg2nrm(kOwnLat + nm / 60.0)};
    t.range = static_cast<float>(nm);
    t.aisDynamic.headingRaw = heading;
    t.ageSeconds = 5;
    return t;
  }
  // A choice made in the control itself (the operator's pick in its open
  // list or on its box), sent as the control's own key: the window's key
  // preview, which takes arrows and space as chart keys, is held back.
  void Key(WORD key, TWinControl* focus) {
    focus->SetFocus();
    Application->ProcessMessages();
    form_->KeyPreview = false;
    keybd_event(static_cast<BYTE>(key), 0, 0, 0);
    keybd_event(static_cast<BYTE>(key), 0, KEYEVENTF_KEYUP, 0);
    form_->KeyPreview = true;
    Application->ProcessMessages();
  }
  // The stored choice shown without its handler, then one key to the next
  // or previous item: one operator choice.
  void ChooseNext(TComboBox* box, int from, WORD key) {
    box->ItemIndex = from;
    Key(key, box);
  }
  // The operator toggles a check box: its space key (two clicks in a row
  // at different boxes may be taken as a double click by the headless
  // screen).
  void Toggle(TCheckBox* box) { Key(VK_SPACE, box); }
  void Click(TControl* c, bool right = false) {
    const TPoint p = c->ClientToScreen(TPoint(c->Width / 2, c->Height / 2));
    if (p.x >= form_->Width || !c->Visible) {
      ASSERT_FALSE(right);
      c->Click();
      return;
    }
    SetCursorPos(p.x, p.y);
    mouse_event(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
};

// The sleeping-target filter: far AIS targets (and radar targets with an
// AIS report) beyond both ranges get age 600; nearer ones, plain radar
// targets and free slots stay as they were.
TEST_F(TargetSettingsTest, SleepingRangeAgesFarAisTargets) {
  struct Case {
    const char* what;
    int activeIndex;    // the activation range shown: 0 off, 3 "3 NM", 5 "10 NM"
    float activeNm;
    int rangeFrom;      // the sleeping range shown before the key
    WORD key;
    int16_t rangeNm;    // the sleeping range chosen
    bool farAged;       // the 8 NM targets
  };
  const Case cases[] = {
      {"8 NM beyond 6 NM and 3 NM", 3, 3, 3, VK_UP, 6, true},
      {"8 NM within the 10 NM activation range", 5, 10, 3, VK_UP, 6, false},
      {"no limit hides nothing", 0, 0, 7, VK_DOWN, 9999, false},
      {"12 NM above 8 NM", 0, 0, 2, VK_DOWN, 12, false},
  };
  for (const Case& c : cases) {
    form_->cmbAisActive->ItemIndex = c.activeIndex;
    Settings.aisActivationRangeNm = c.activeNm;
    Arpa_typ& far = Place(501, kTargetKindAis, 8);
    Arpa_typ& near = Place(502, kTargetKindAis, 2);
    Arpa_typ& radar = Place(503, kTargetKindRadar, 8, 4095);
    Arpa_typ& associated = Place(504, kTargetKindRadar, 8, 900);
    Arpa_typ& farther = Place(505, kTargetKindAis, 60);
    ChooseNext(form_->cmbAisRange, c.rangeFrom, c.key);
    EXPECT_EQ(Settings.aisSleepingRangeNm, c.rangeNm) << c.what;
    EXPECT_EQ(Settings.ais_range, c.rangeFrom + (c.key == VK_UP ? -1 : 1)) << c.what;
    EXPECT_EQ(far.ageSeconds, c.farAged ? 600 : 5) << c.what;
    EXPECT_EQ(associated.ageSeconds, c.farAged ? 600 : 5) << c.what;
    EXPECT_EQ(near.ageSeconds, 5) << c.what;
    EXPECT_EQ(radar.ageSeconds, 5) << c.what << ": a radar target without AIS report";
    EXPECT_EQ(farther.ageSeconds, c.rangeNm >= 9999 ? 5 : 600) << c.what;
    EXPECT_EQ(form_->ApplySettingsCountdown, 1) << c.what;
  }
}

// The activation range sets every target's active flag, except where the
// operator fixed it by hand, and then ages far AIS targets as above.
TEST_F(TargetSettingsTest, ActivationRangeKeepsHandActivatedTargets) {
  form_->cmbAisRange->ItemIndex = 1;  // 3 NM
  Settings.aisSleepingRangeNm = 3;
  Arpa_typ& near = Place(501, kTargetKindAis, 2);
  Arpa_typ& far = Place(502, kTargetKindAis, 8);
  Arpa_typ& byHand = Place(503, kTargetKindAis, 8);
  byHand.tracked = 1;
  byHand.manualActivation = 1;
  Arpa_typ& offByHand = Place(504, kTargetKindAis, 1);
  offByHand.manualActivation = 1;
  Arpa_typ& radar = Place(10, kTargetKindRadar, 4, 4095);
  ChooseNext(form_->cmbAisActive, 2, VK_DOWN);  // 2 NM -> 3 NM
  EXPECT_EQ(Settings.ais_active, 3);
  EXPECT_EQ(Settings.aisActivationRangeNm, 3.0f);
  EXPECT_EQ(Settings.aisClassBRangeNm, 3.0f);
  EXPECT_EQ(near.tracked, 1);
  EXPECT_EQ(far.tracked, 0);
  EXPECT_EQ(radar.tracked, 0);
  EXPECT_EQ(byHand.tracked, 1) << "activated by hand";
  EXPECT_EQ(offByHand.tracked, 0) << "deactivated by hand";
  EXPECT_EQ(far.ageSeconds, 600);
  EXPECT_EQ(near.ageSeconds, 5);
  // "off": nothing is active by range.
  ChooseNext(form_->cmbAisActive, 1, VK_UP);
  EXPECT_EQ(Settings.aisActivationRangeNm, 0.0f);
  EXPECT_EQ(near.tracked, 0);
  EXPECT_EQ(byHand.tracked, 1);
}

TEST_F(TargetSettingsTest, TrackLostLimitCpaAndClassBChoices) {
  struct TrackCase {
    int from;
    WORD key;
    int16_t minutes, skip;
  };
  const TrackCase tracks[] = {
      {1, VK_UP, 0, 0},       // "off"
      {8, VK_DOWN, 120, 0},   // "2 h.  (1m)"
      {9, VK_DOWN, 120, 1},   // "4 h.  (2m)"
      {12, VK_DOWN, 120, 11}, // "24 h.(12m)"
  };
  for (const TrackCase& t : tracks) {
    Settings.ais_track_del = 7;
    ChooseNext(form_->cmbAisTrack, t.from, t.key);
    EXPECT_EQ(Settings.aisTrackMinutes, t.minutes) << t.from;
    EXPECT_EQ(Settings.ais_track_del, t.skip) << t.from;
  }
  ChooseNext(form_->cmbAisLost, 4, VK_DOWN);
  EXPECT_EQ(Settings.ais_lost, 5);
  EXPECT_EQ(Settings.aisLostLimitNm, 10.0f);

  struct CpaCase {
    int from;
    WORD key;
    bool showCpa, allActive;
  };
  for (const CpaCase& c : {CpaCase{1, VK_UP, false, false}, {0, VK_DOWN, true, false}, {1, VK_DOWN, true, true}}) {
    ChooseNext(form_->cmbCpaPos, c.from, c.key);
    EXPECT_EQ(Settings.ais_show_cpa, c.showCpa) << c.from;
    EXPECT_EQ(Settings.targets_cpa_pos_all, c.allActive) << c.from;
  }

  // Class B hidden beyond the activation range: the note and the caution.
  ChooseNext(form_->cmbAisActive, 4, VK_DOWN);  // 10 NM
  ASSERT_FALSE(form_->ckAisClassB->Checked);
  Toggle(form_->ckAisClassB);
  EXPECT_TRUE(Settings.ais_hideB);
  EXPECT_TRUE(form_->txAisClassBMore->Visible);
  ASSERT_NE(AlarmManagerInstance, nullptr);
  auto caution = AlarmManagerInstance->GetAlert(2029, 1029);
  ASSERT_TRUE(caution.has_value());
  EXPECT_TRUE(caution->active);
  EXPECT_EQ(caution->text, "Sleeping AIS class B hidden (DIST above 10 NM)");
  Toggle(form_->ckAisClassB);
  EXPECT_FALSE(Settings.ais_hideB);
  EXPECT_FALSE(form_->txAisClassBMore->Visible);
  caution = AlarmManagerInstance->GetAlert(2029, 1029);
  EXPECT_TRUE(!caution || !caution->active);

  // The switches that only store their flag.
  struct Flag {
    TCheckBox* TForm1::*box;
    bool Settings_typ::*flag;
  };
  for (const Flag& f : {Flag{&TForm1::ckTargetNames, &Settings_typ::targets_show_name},
                        {&TForm1::ckShowAtoN, &Settings_typ::targets_show_aton},
                        {&TForm1::ckShowSART, &Settings_typ::targets_show_sart},
                        {&TForm1::ckShowAisSarAir, &Settings_typ::targets_show_sarair},
                        {&TForm1::ckAssRadarShow, &Settings_typ::show_ass_tgt_as_ais},
                        {&TForm1::ckAisRelCrs, &Settings_typ::targets_show_relcrs}}) {
    TCheckBox* box = form_->*f.box;
    const bool before = box->Checked;
    Toggle(box);
    EXPECT_EQ(Settings.*f.flag, !before) << box->Caption.get();
    Toggle(box);
    EXPECT_EQ(Settings.*f.flag, before) << box->Caption.get();
  }
}

// "Alert when lost" starts off and locked; what the box shows is what is
// kept.
TEST_F(TargetSettingsTest, LostAlarmBoxKeepsItsState) {
  EXPECT_FALSE(form_->ckLostAlarm->Checked);
  EXPECT_FALSE(form_->ckLostAlarm->Enabled);
  EXPECT_FALSE(Settings.ais_lost_alarm);
  form_->ckLostAlarm->Enabled = true;
  Toggle(form_->ckLostAlarm);
  EXPECT_TRUE(form_->ckLostAlarm->Checked);
  EXPECT_TRUE(Settings.ais_lost_alarm);
  Toggle(form_->ckLostAlarm);
  EXPECT_FALSE(Settings.ais_lost_alarm);
}

// Switching the AIS display off clears the vessel-watch alert of every
// target, whichever target the input handled last; other alerts stay.
TEST_F(TargetSettingsTest, AisButtonOffClearsEveryVesselWatchAlert) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  AlarmManager& m = *AlarmManagerInstance;
  struct Case {
    int watch;
    int id;
    int otherId;
  };
  for (const Case& c : {Case{1, 550, 282}, {2, 282, 550}}) {
    Settings.ais_vessel_watch = c.watch;
    for (int slot : {501, 777, 1999}) m.RaiseAlert(slot + 1000, c.id, "Ais vessel watch");
    m.RaiseAlert(1600, c.otherId, "the other kind");
    m.RaiseAlert(2028, 1028, "Sleeping AIS targets hidden");
    // Down: nothing cleared.
    form_->AisBtn->Down = false;
    Click(form_->AisBtn);
    ASSERT_TRUE(form_->AisBtn->Down) << c.watch;
    EXPECT_TRUE(form_->AisBtn2->Down);
    EXPECT_TRUE(m.GetAlert(1501, c.id)->active) << c.watch;
    // Up: every target's alert goes.
    Click(form_->AisBtn);
    ASSERT_FALSE(form_->AisBtn->Down) << c.watch;
    EXPECT_FALSE(form_->AisBtn2->Down) << "the twin follows";
    for (int slot : {501, 777, 1999}) {
      auto a = m.GetAlert(slot + 1000, c.id);
      EXPECT_TRUE(!a || !a->active) << c.watch << " slot " << slot;
    }
    EXPECT_TRUE(m.GetAlert(1600, c.otherId)->active) << c.watch;
    EXPECT_TRUE(m.GetAlert(2028, 1028)->active) << c.watch;
    m.ClearAlert(1600, c.otherId);
  }
}

// The AIS button's left click closes the target window while it shows an
// AIS target (not a radar target); its right click shows and hides the AIS
// target list.
TEST_F(TargetSettingsTest, AisButtonClosesTheAisTargetWindowAndTogglesTheList) {
  ArpaDlg = new TArpaDlg(nullptr);
  AisListDlg = new TAisListDlg(nullptr);
  Place(10, kTargetKindRadar, 3, 4095);
  Place(600, kTargetKindAis, 3);
  struct Case {
    int slot;
    bool closes;
  };
  for (const Case& c : {Case{10, false}, {600, true}}) {
    SelectedTargetIndex = c.slot;
    ArpaDlg->Show();
    form_->AisBtnMouseDown(form_->AisBtn, mbLeft, {}, 0, 0);
    EXPECT_EQ(ArpaDlg->Visible.get(), !c.closes) << c.slot;
    ArpaDlg->Hide();
  }
  form_->AisBtnMouseDown(form_->AisBtn2, mbRight, {}, 0, 0);
  EXPECT_TRUE(AisListDlg->Visible);
  form_->AisBtnMouseDown(form_->AisBtn2, mbRight, {}, 0, 0);
  EXPECT_FALSE(AisListDlg->Visible);
  SelectedTargetIndex = -1;
  delete std::exchange(ArpaDlg, nullptr);
  delete std::exchange(AisListDlg, nullptr);
}

// The radar overlay sliders: multi-colour echoes only with the paper-chart
// presentation; transparency 0.4..1.0 at "Hi", else stored 6..12.
TEST_F(TargetSettingsTest, RadarSlidersFollowThePresentation) {
  form_->pnRadar->Visible = true;
  form_->pnRadar->BringToFront();
  Application->ProcessMessages();
  struct Case {
    int presMode;
    int hiLi;
    bool multicol, hicol;
  };
  for (const Case& c : {Case{0, 0, false, false}, {1, 0, true, false}, {1, 2, false, true}, {0, 1, false, false}}) {
    Settings.pres_mode = static_cast<uint8_t>(c.presMode);
    form_->slRadarHiLi->Position = c.hiLi;
    form_->slRadarHiLiPositionChangeUser(form_->slRadarHiLi);  // also when it stood there
    EXPECT_EQ(Settings.radar_multicol, c.multicol) << c.presMode << " " << c.hiLi;
    EXPECT_EQ(Settings.radar_hicol, c.hicol) << c.presMode << " " << c.hiLi;
  }
  Settings.pres_mode = 0;
  struct Trans {
    int hiLi, position, stored;
  };
  for (const Trans& t : {Trans{2, 0, 4}, {2, 6, 10}, {1, 0, 6}, {1, 6, 12}, {0, 3, 9}}) {
    form_->slRadarHiLi->Position = t.hiLi;
    form_->slRadarTrans->Position = t.position;
    form_->slRadarTransPositionChangeFinished(form_->slRadarTrans);
    EXPECT_EQ(Settings.radar_transp, t.stored) << t.hiLi << " " << t.position;
  }
  // A key on the slider moves it one step.
  form_->slRadarTrans->Position = 2;
  Key(VK_RIGHT, form_->slRadarTrans);
  EXPECT_EQ(form_->slRadarTrans->Position.get(), 3);
  EXPECT_EQ(Settings.radar_transp, 9);
}


// The target connector takes its options from the settings at start-up:
// with "Radar targets 1" choosing TTD its TTD and TLB input is on (without
// it every TTD and TLB sentence would be dropped), and the two [Setup]
// switches decide how correlation numbers are read and which member of a
// group is drawn.
class TargetConnectorStartTest : public TargetSettingsTest {
 protected:
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
           "[NmeaPort]\r\nsensor_port_8=1\r\nsensor_id_8=50\r\n"
           "[Setup]\r\nttd_corr_is_target_num=0\r\nshow_ass_tgt_as_ais=0\r\n";
  }
  void BeforeStart() override {
    TargetSettingsTest::BeforeStart();
    // The connector's own start values, which the settings must replace.
    TargetConnector.ttdMode = 0;
    TargetConnector.correlationIsTargetNumber = 1;
    TargetConnector.showAssociatedAsAis = 1;
  }
  void TearDown() override {
    TargetSettingsTest::TearDown();
    Settings.sensor[kEntryRadarTargets1] = SensorEntry_typ{};
    Settings.ttd_corr_is_target_num = Settings.show_ass_tgt_as_ais = false;
    TargetConnector.ttdMode = 0;
    TargetConnector.correlationIsTargetNumber = TargetConnector.showAssociatedAsAis = 1;
  }
};

TEST_F(TargetConnectorStartTest, OptionsComeFromTheSettings) {
  EXPECT_EQ(TargetConnector.ttdMode, 1);
  EXPECT_EQ(TargetConnector.correlationIsTargetNumber, 0);
  EXPECT_EQ(TargetConnector.showAssociatedAsAis, 0);
  EXPECT_FALSE(form_->ckAssRadarShow->Checked);
  // The page's switch goes on changing the drawn member.
  Toggle(form_->ckAssRadarShow);
  EXPECT_EQ(TargetConnector.showAssociatedAsAis, 1);
}

}  // namespace
}  // namespace kovren
