// The target information window on targets fed as real sentences through
// a pseudo-terminal on the AIS port: the pages of an AIS ship, the station
// alarm acknowledged with $AIACK on the same port, a received safety text
// in the message pane, closing and releasing targets, and the window
// rendered offscreen to PNG.
#include "targets/forms/TArpaDlg.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/instruments/TiKeyBoard.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "shell/PanelEntryState.h"
#include "shell/SettingsBlock.h"
#include "testsupport/TempFolder.h"
#include "platform/zeza/Geodesy.h"
#include "platform/vcl/TCheckBox.h"
#include "routes/UserDatabaseInfo.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TPngImage.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/AisSentences.h"
#include "sensors/SensorSupervision.h"
#include "sensors/TargetSentenceHooks.h"
#include "targets/TargetSelection.h"
#include "targets/forms/tests/AisPortFormTest.h"

namespace kovren::testing {
namespace {

using namespace vcl;

// The slot of a target number, -1 none.
int SlotOf(int32_t number) {
  for (int i = 0; i < kTargetSlotCount; ++i)
    if (TargetTable[i].number == number) return i;
  return -1;
}

class TArpaDlgTest : public AisPortFormTest {
 protected:
  void SetUp() override {
    AisPortFormTest::SetUp();
    Settings.ais_alarm_watch = 1;
    OwnShipState.ownLat = 40.6;
    OwnShipState.ownLon = -74.0;
    SelectedTargetIndex = -1;
    PendingAckNumber = -1;
    SequentialMessageId = 0;
    std::memset(Settings.ais_destinations, 0, sizeof Settings.ais_destinations);
    TargetWindowLink = TargetWindowHooks{};
    TargetWindowLink.radarName = [](int radar) { return std::string(radar == 0 ? "S-band" : "X-band"); };
    dlg_ = std::make_unique<TArpaDlg>(nullptr);
    ArpaDlg = dlg_.get();
  }
  void TearDown() override {
    ArpaDlg = nullptr;
    dlg_.reset();
    TargetWindowLink = TargetWindowHooks{};
    ResetAisSentences();
    AisPortFormTest::TearDown();
  }
  // Presses the messages button.
  void OpenMessagePane() {
    dlg_->btnMess->Down = true;
    dlg_->btnMessClick(nullptr);
  }
  // Shows the target of `slot` with its messages.
  void ShowMessagesOf(int slot) {
    SelectedTargetIndex = slot;
    dlg_->ShowTarget();
    OpenMessagePane();
  }

  std::unique_ptr<TArpaDlg> dlg_;
};

TEST_F(TArpaDlgTest, AnAisShipFromTheAisPortShowsItsPages) {
  PayloadBuilder b;
  // Type 1: moored, ROT 20, SOG not computed (1022), heading 181.
  b.U(1, 6).U(0, 2).U(351759000, 30).U(5, 4).S(20, 8).U(1022, 10).U(1, 1);
  b.S(std::llround(-74.01 * 600000), 28).S(std::llround(40.61 * 600000), 27);
  b.U(510, 12).U(181, 9).U(42, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
  FromAisUnit(Vdm(b.Armoured()), [] { return SlotOf(351759000) >= 0; });
  // Its static and voyage data in two sentences.
  FromAisUnit(S("!AIVDM,2,1,3,B,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0") +
                  S("!AIVDM,2,2,3,B,88888888880,2"),
              [] { return TargetTable[SlotOf(351759000)].aisStatic.imo == 9134270; });

  const int slot = SlotOf(351759000);
  SelectedTargetIndex = slot;
  dlg_->btnAis->Down = true;
  dlg_->ShowTarget();
  EXPECT_TRUE(dlg_->Visible.get());
  EXPECT_EQ(dlg_->Caption.get(), "AIS target");
  EXPECT_EQ(dlg_->txId->Caption.get(), "  3FOF8");
  EXPECT_EQ(dlg_->edArpaId->Text.get(), "EVER DIADEM");
  const TArpaDlg::Kinematics& k = dlg_->Panel1;
  EXPECT_EQ(k.txArpaSog->Caption.get(), ">102.1");
  EXPECT_EQ(k.txArpaCrs->Caption.get(), "051.0 \xB0");
  EXPECT_EQ(k.txArpaHDG->Caption.get(), "181.0 \xB0");
  EXPECT_EQ(k.txArpaROT->Caption.get(), "17.9");
  EXPECT_EQ(k.txStatus->Caption.get(), "Moored");
  EXPECT_EQ(k.txArpaPosQual->Caption.get(), "HQ");
  EXPECT_EQ(k.txArpaLat->Caption.get(), " 40\xB0 36.600' N");
  EXPECT_EQ(dlg_->pnMmsi->Caption.get(), "351759000");
  EXPECT_EQ(dlg_->pnCall->Caption.get(), "3FOF8");
  EXPECT_EQ(dlg_->pnImo->Caption.get(), "009134270");
  EXPECT_EQ(dlg_->pnType->Caption.get(), "70  Cargo ship");
  EXPECT_EQ(dlg_->pnCargo->Caption.get(), "---");
  EXPECT_EQ(dlg_->pnDest->Caption.get(), "NEW YORK");
  EXPECT_EQ(dlg_->pnEta->Caption.get(), "15/05 14:00");
  EXPECT_EQ(dlg_->pnSize->Caption.get(), "L:295   B:32   D:12.2 m");
  EXPECT_EQ(dlg_->pnUtc->Caption.get(), "42");
  EXPECT_EQ(dlg_->pnChannel->Caption.get(), "A");
  EXPECT_EQ(dlg_->Height.get(), dlg_->InfoHeight);
  EXPECT_FALSE(dlg_->pnRadar->Visible.get());

  // The second layout carries the same texts.
  dlg_->Panel1Click(nullptr);
  EXPECT_TRUE(dlg_->Panel1X.panel->Visible.get());
  EXPECT_EQ(dlg_->Panel1X.txArpaROT->Caption.get(), "17.9");
  EXPECT_EQ(dlg_->Panel1X.txArpaSog->Caption.get(), ">102.1");
  EXPECT_EQ(dlg_->Panel1X.txStatus->Caption.get(), "Moored");

  // The info text edit writes the record's text, cut to 31 characters.
  dlg_->edArpaId->Text = "A VERY LONG INFO TEXT OF FORTY CHARACTERS";
  EXPECT_STREQ(TargetTable[slot].text, "A VERY LONG INFO TEXT OF FORTY ");

  // Rendered offscreen.
  std::unique_ptr<TBitmap> image(dlg_->GetFormImage());
  ASSERT_TRUE(image);
  TempFolder out{"arpadlg"};
  TPngImage png;
  png.Assign(image.get());
  png.SaveToFile((out / "ais-target.png").string());
  if (const char* keep = getenv("ARPADLG_PNG")) png.SaveToFile(keep);
  TPngImage back;
  back.LoadFromFile((out / "ais-target.png").string());
  EXPECT_EQ(back.Width.get(), image->Width.get());
  EXPECT_GT(back.Height.get(), 200);
}

// Every text of the kinematics page, in both layouts, is drawn whole: as
// measured in its own font it fits its label and the window, and it ends
// before the next label of its line begins (a unit must not run into the
// caption of the next column, nor a status be cut).
TEST_F(TArpaDlgTest, EveryKinematicsTextFitsItsLabelAndStopsBeforeTheNext) {
  Arpa_typ& t = TargetTable[10];
  t = Arpa_typ{};
  t.number = 211000001;
  t.kind = kTargetKindAis;
  t.aisDynamic.shipType = 3;  // "Restricted manouverability", the longest status
  t.aisDynamic.rot = 127;     // "stbd >10"
  t.aisDynamic.headingRaw = 3599;
  t.aisDynamic.posAccuracy = 1;
  t.pos = GeoPoint{deg2nrm(-174.9999), deg2nrm(-89.9999)};
  t.range = 123.4f;
  t.bearing = 359.9f;
  t.cog = 359.9f;
  t.sog = 102.1f;
  t.cpa = 99.99f;
  t.tcpa = -99.9f;
  SelectedTargetIndex = 10;
  dlg_->ShowTarget();
  ASSERT_TRUE(dlg_->Visible.get());
  TBitmap measure;
  for (TArpaDlg::Kinematics* k : {&dlg_->Panel1, &dlg_->Panel1X}) {
    if (k == &dlg_->Panel1X) dlg_->Panel1Click(nullptr);
    SCOPED_TRACE(k == &dlg_->Panel1 ? "first layout" : "second layout");
    EXPECT_EQ(k->txStatus->Caption.get(), "Restricted manouverability");
    EXPECT_EQ(k->unitRot->Caption.get(), "\xB0/min");
    std::vector<TLabel*> labels;
    for (TLabel* l : {k->labelBrg, k->labelDst, k->labelCog, k->labelSog, k->labelPos, k->labelCpa, k->labelTcpa,
                      k->labelHdg, k->labelRot, k->labelStatus, k->txArpaBrg, k->txArpaDst, k->txArpaCrs,
                      k->txArpaSog, k->txArpaCpa, k->txArpaTcpa, k->txArpaLat, k->txArpaLon, k->txArpaHDG,
                      k->txArpaROT, k->txArpaPosQual, k->txStatus, k->unitDst, k->unitSog, k->unitCpa, k->unitTcpa,
                      k->unitRot})
      if (l->Visible.get() && !l->Caption.get().empty()) labels.push_back(l);
    ASSERT_GE(labels.size(), 20u);
    for (TLabel* l : labels) {
      measure.Canvas->Font->Assign(l->Font);
      // As drawn: a fixed label condenses a caption wider than itself.
      const int left = l->Left.get(), w = l->DrawnTextWidth(l->Caption.get());
      const int top = l->Top.get(), h = measure.Canvas->TextHeight(l->Caption.get());
      SCOPED_TRACE(l->Caption.get());
      EXPECT_LE(w, l->Width.get()) << "cut by its own label";
      EXPECT_LE(left + w, k->panel->ClientWidth.get()) << "cut by the window";
      for (TLabel* o : labels) {
        if (o == l || o->Left.get() < left) continue;
        const bool sameLine = o->Top.get() < top + h - 4 && top < o->Top.get() + h - 4;
        if (sameLine) {
          EXPECT_LT(left + w, o->Left.get()) << "runs into \"" << o->Caption.get() << "\"";
        }
      }
    }
  }
}

TEST_F(TArpaDlgTest, AnAlarmOfTheAisUnitIsAcknowledgedOnItsPort) {
  FromAisUnit(S("$AIALR,123456.00,007,A,V,AIS: Tx malfunction"), [] { return AisAlarmShown(); });
  EXPECT_TRUE(dlg_->Visible.get());
  EXPECT_EQ(SelectedTargetIndex, kOwnAisSlot);
  EXPECT_EQ(TargetTable[kOwnAisSlot].kind, kTargetKindOwnAis);
  EXPECT_EQ(dlg_->Caption.get(), "Own ship AIS data");
  EXPECT_EQ(PendingAckNumber, 7);
  EXPECT_EQ(dlg_->cmbMess->Text.get(), "ALARM -- ALARM -- ALARM -- ALARM");
  EXPECT_EQ(dlg_->memoTxt->Lines->Text.get().substr(0, 19), "AIS: Tx malfunction");
  EXPECT_TRUE(dlg_->btnConfirm->Enabled.get());
  EXPECT_FALSE(dlg_->btnNew->Enabled.get());
  EXPECT_FALSE(dlg_->btnSend->Enabled.get());
  EXPECT_EQ(dlg_->Height.get(), dlg_->FullHeight);

  dlg_->btnConfirm->Click();
  const std::string ack = S("$AIACK,7");
  EXPECT_EQ(Pty(1).Read(ack.size()), ack);
  EXPECT_FALSE(AisAlarmShown());
  EXPECT_EQ(PendingAckNumber, -1);
  EXPECT_FALSE(dlg_->Visible.get());

  // The next alarm is shown again.
  FromAisUnit(S("$AIALR,123500.00,008,A,V,AIS: Antenna VSWR exceeds limit"), [] { return AisAlarmShown(); });
  EXPECT_EQ(PendingAckNumber, 8);
}

TEST_F(TArpaDlgTest, ASafetyTextFromAnotherStationOpensTheMessagePane) {
  PayloadBuilder b;
  b.U(14, 6).U(0, 2).U(211000077, 30).U(0, 2).T("STORM WARNING", 13);
  FromAisUnit(Vdm(b.Armoured()), [this] { return dlg_->Visible.get(); });
  EXPECT_EQ(SelectedTargetIndex, kOwnAisSlot);  // no such target: the own ship's record
  EXPECT_TRUE(dlg_->btnMess->Down.get());
  EXPECT_NE(dlg_->cmbMess->Text.get().find("211000077  Bd.Safe"), std::string::npos);
  EXPECT_EQ(dlg_->memoTxt->Lines->Text.get().substr(0, 13), "STORM WARNING");
}

// Message 8 (DAC 1, FI 11) of a meteorological and hydrographic station.
std::string MeteoFi11(int32_t mmsi, double latDeg, double lonDeg) {
  PayloadBuilder b;
  b.U(8, 6).U(0, 2).U(static_cast<uint64_t>(mmsi), 30).U(0, 2).U(1, 10).U(11, 6);
  b.S(std::llround(latDeg * 60000), 24).S(std::llround(lonDeg * 60000), 25);
  b.U(12, 5).U(13, 5).U(14, 6);     // observed on the 12th at 13:14 UTC
  b.U(25, 7).U(127, 7);             // wind speed, gust not available
  b.U(270, 9).U(360, 9);            // wind direction, gust direction not available
  b.U(750, 11).U(101, 7).U(1023, 10);  // air temperature, humidity and dew point not available
  b.U(213, 9).U(3, 2).U(99, 8);     // pressure, tendency not available, visibility
  b.U(511, 9).U(3, 2);              // water level and trend not available
  b.U(255, 8).U(360, 9);            // no surface current
  b.U(255, 8).U(360, 9).U(31, 5);   // no current 2
  b.U(255, 8).U(360, 9).U(31, 5);   // no current 3
  b.U(255, 8).U(63, 6).U(360, 9);   // no waves
  b.U(255, 8).U(63, 6).U(360, 9);   // no swell
  b.U(4, 4).U(1023, 10).U(7, 3).U(511, 9).U(3, 2).U(0, 6);  // sea state 4; nothing else
  return b.Armoured();
}

TEST_F(TArpaDlgTest, AStationsObservationsFillTheGridAndAgeMarksTheDate) {
  MemoryInfoStore info;
  TargetHooks.infoFile = &info;
  OwnShipState.ownLat = 54.5;
  OwnShipState.ownLon = 10.5;
  FromAisUnit(Vdm(MeteoFi11(219004700, 54.4, 10.3)), [] { return SlotOf(219004700) >= 0; });
  SelectedTargetIndex = SlotOf(219004700);
  // The ship's clock: the 12th, 15:00 UTC, two hours after the observation.
  OwnShipState.sensorYear = 2026, OwnShipState.sensorMonth = 12, OwnShipState.sensorDay = 12;
  OwnShipState.utcHour = 15;
  dlg_->btnAis->Down = true;
  dlg_->ShowTarget();
  EXPECT_EQ(dlg_->Caption.get(), "AIS Aid to Navigation");
  ASSERT_TRUE(dlg_->pnMeto->Visible.get());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Date and time UTC", "12. 13:14"}, {"Avg. wind speed", "25 kt"},      {"Wind direction", "270 \xB0"},
      {"Air temperature", "15.0 \xB0" "C"}, {"Air pressure", "1013 hPa"}, {"Visibility", "9.9 NM"},
      {"Sea state", "4 B"}};
  ASSERT_EQ(dlg_->gdAtoN->RowCount.get(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(dlg_->gdAtoN->Cells[0][static_cast<int>(i)], expected[i].first);
    EXPECT_EQ(dlg_->gdAtoN->Cells[1][static_cast<int>(i)], expected[i].second);
  }
  // The date cell turns red once the observation is 7 hours old, also when
  // a new day has begun in between.
  auto redPixels = [this] {
    std::unique_ptr<TBitmap> image(dlg_->GetFormImage());
    TPngImage png;
    png.Assign(image.get());
    int red = 0;
    for (int y = 0; y < png.Height.get(); ++y)
      for (int x = 0; x < png.Width.get(); ++x) red += (png.Pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return red;
  };
  EXPECT_EQ(redPixels(), 0);
  OwnShipState.sensorDay = 13, OwnShipState.utcHour = 2;  // 12 h 46 min later
  dlg_->gdAtoN->Invalidate();
  EXPECT_GT(redPixels(), 10);
  // A station without a stored record leaves one row.
  info.stations.clear();
  dlg_->ShowStationData();
  EXPECT_EQ(dlg_->gdAtoN->RowCount.get(), 1);
  TargetHooks.infoFile = nullptr;
}

// Messages typed in the message pane go to the AIS unit as ABM and BBM and
// into the user database's info file, whose list outlives a restart.
TEST_F(TArpaDlgTest, MessagesAreSentOnTheAisPortAndListedAfterARestart) {
  TempFolder db{"arpadlg-info"};
  auto info = std::make_unique<UserDatabaseInfo>();
  ASSERT_EQ(info->Open((db / "info").string()), 0);
  TargetHooks.infoFile = info.get();
  PayloadBuilder b;
  b.U(1, 6).U(0, 2).U(244000123, 30).U(0, 4).S(0, 8).U(100, 10).U(1, 1);
  b.S(std::llround(-74.01 * 600000), 28).S(std::llround(40.61 * 600000), 27);
  b.U(900, 12).U(90, 9).U(10, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
  FromAisUnit(Vdm(b.Armoured()), [] { return SlotOf(244000123) >= 0; });
  const int slot = SlotOf(244000123);

  auto send = [this](const std::string& typed, bool safety) {
    OpenMessagePane();
    dlg_->btnNewClick(nullptr);
    dlg_->memoTxt->Text = typed;  // pasted
    (safety ? dlg_->rbSafety : dlg_->rbNormal)->Checked = true;
    dlg_->btnSend->Click();
  };
  SelectedTargetIndex = slot;
  dlg_->ShowTarget();
  send("hello\t{there}", true);
  // Channel A from the target's report; safety to a target: message 12.
  // The tab and the braces were not taken.
  const std::string first = S("!AIABM,1,1,0,244000123,1,12,85<<?D85B5,0");
  EXPECT_EQ(Pty(1).Read(first.size()), first);
  EXPECT_EQ(SequentialMessageId, 1);

  // A broadcast of 60 characters from the own ship's record: two BBM.
  SelectedTargetIndex = kOwnAisSlot;
  TargetTable[kOwnAisSlot].kind = kTargetKindOwnAis;
  dlg_->ShowTarget();
  send(std::string(60, 'W'), false);
  const std::string two = Pty(1).Read(200, 500);
  const size_t second = two.find("!AIBBM,2,2,1,,,");
  EXPECT_EQ(two.rfind("!AIBBM,2,1,1,1,8,", 0), 0u) << two;  // channel A kept from before
  ASSERT_NE(second, std::string::npos) << two;
  EXPECT_NE(two.find(",2*", second), std::string::npos) << "two fill bits in the last sentence: " << two;

  // Without an AIS port the message is kept, marked as not sent.
  Settings.sensor[kEntryAis].port = 0;
  send("NOBODY HEARS", false);
  EXPECT_EQ(SequentialMessageId, 3);

  // A restart: a new window over the reopened file lists the target's
  // messages, newest first, with the MMSI at character 17.
  ArpaDlg = nullptr;
  dlg_.reset();
  info->Close();
  ASSERT_EQ(info->Open((db / "info").string()), 0);
  dlg_ = std::make_unique<TArpaDlg>(nullptr);
  ArpaDlg = dlg_.get();
  ShowMessagesOf(slot);
  ASSERT_EQ(dlg_->cmbMess->Items->Count.get(), 1);
  EXPECT_EQ(std::string(dlg_->cmbMess->Items->Strings[0]).substr(15), "  244000123  Tx Safe");
  EXPECT_EQ(dlg_->memoTxt->Text.get(), "HELLOTHERE");
  ShowMessagesOf(kOwnAisSlot);
  ASSERT_EQ(dlg_->cmbMess->Items->Count.get(), 3);
  EXPECT_EQ(std::string(dlg_->cmbMess->Items->Strings[0]).substr(15), "  Broadcast   Not sent");
  EXPECT_EQ(std::string(dlg_->cmbMess->Items->Strings[1]).substr(15), "  Broadcast   Tx");
  TargetHooks.infoFile = nullptr;
  info->Close();
}

TEST_F(TArpaDlgTest, TheOwnVoyageDataGoOutAsVsdWithTheirClamps) {
  SelectedTargetIndex = kOwnAisSlot;
  TargetTable[kOwnAisSlot].kind = kTargetKindOwnAis;
  dlg_->ShowTarget();
  dlg_->btnOwnClick(nullptr);
  EXPECT_TRUE(dlg_->EditLock);
  EXPECT_EQ(dlg_->Height.get(), dlg_->FullHeight);
  dlg_->cmbType->ItemIndex = 19;
  dlg_->cmbTypeChange(nullptr);
  EXPECT_TRUE(dlg_->cmbCargo->Enabled.get());
  dlg_->cmbCargo->ItemIndex = 2;
  dlg_->edPersons->Text = "9000";
  EXPECT_EQ(dlg_->edPersons->Text.get(), "8191");
  dlg_->edDraught->Text = "30.0";
  EXPECT_EQ(dlg_->edDraught->Text.get(), "25.5");
  dlg_->edDraught->Text = "12.2";
  dlg_->edEta->Text = "31/12  25:30";
  EXPECT_EQ(dlg_->edEta->EditText.get(), "31/12  25:30");
  dlg_->cmbDest->Text = "ROTTERDAM EUROPOORT MAAS";
  dlg_->cmbStatus->ItemIndex = 5;
  EXPECT_TRUE(dlg_->btnSet->Enabled.get());
  dlg_->btnSet->Click();
  const std::string vsd = S("$AIVSD,72,12.2,8191,ROTTERDAM EUROPOORT MAAS,246000,31,12,5,");
  EXPECT_EQ(Pty(1).Read(vsd.size()), vsd);
  EXPECT_FALSE(dlg_->EditLock);
  EXPECT_EQ(std::string(Settings.ais_destinations[0]), "ROTTERDAM EUROPOORT ");
  EXPECT_EQ(Settings.ais_persons, 8191);

  // The history is a setting: it goes into the settings block file and
  // comes back from it, and the pane lists it newest first.
  dlg_->btnOwnClick(nullptr);
  dlg_->cmbDest->Text = "HAMBURG";
  dlg_->btnSet->Click();
  kovren::testing::TempFolder folder{"arpa-destinations"};
  ASSERT_TRUE(folder.ok());
  const std::string path = folder.str() + "/dta4.res";
  {
    auto block = std::make_unique<SettingsBlock_typ>();
    SettingsToBlock(*block);
    std::string error;
    ASSERT_TRUE(SaveSettingsBlock(*block, path, &error)) << error;
  }
  std::memset(Settings.ais_destinations, 0, sizeof Settings.ais_destinations);
  {
    auto block = std::make_unique<SettingsBlock_typ>();
    LoadSettingsBlock(*block, path, true);
    BlockToSettings(*block);
  }
  dlg_->btnOwnClick(nullptr);
  ASSERT_GE(dlg_->cmbDest->Items->Count.get(), 2);
  EXPECT_EQ(std::string(dlg_->cmbDest->Items->Strings[0]), "HAMBURG");
  EXPECT_EQ(std::string(dlg_->cmbDest->Items->Strings[1]), "ROTTERDAM EUROPOORT ");
  dlg_->btnCancelClick(nullptr);
}

// The on-screen keyboard under the editing panes: a touch on its key types
// into the message text or the voyage data field last entered (a
// destination goes on at its end, in upper case); the operator panel's
// keys type letters while the voyage data pane is open; the pane's fields
// start in the window's text colour each time it opens.
TEST_F(TArpaDlgTest, TheOnScreenKeyboardTypesIntoTheMessageAndTheVoyageFields) {
  auto touch = [&](char key) {
    instruments::TiKeyBoard* kb = dlg_->iKeyBoard1;
    for (int y = 1; y < kb->Height; y += 4)
      for (int x = 1; x < kb->Width; x += 4)
        if (kb->KeyAt(x, y) == static_cast<WORD>(key)) {
          kb->DoMouseDown(mbLeft, TShiftState(), x, y);
          kb->DoMouseUp(mbLeft, TShiftState(), x, y);
          return;
        }
    ADD_FAILURE() << "no key " << key;
  };
  ResetPanelEntryState();
  TargetTable[kOwnAisSlot].kind = kTargetKindOwnAis;
  CopyFixedText(TargetTable[kOwnAisSlot].aisStatic.destination, "HAMBURG");
  SelectedTargetIndex = kOwnAisSlot;
  dlg_->ShowTarget();
  EXPECT_FALSE(dlg_->iKeyBoard1->Visible.get());

  // A new broadcast message.
  OpenMessagePane();
  dlg_->btnNewClick(nullptr);
  ASSERT_TRUE(dlg_->iKeyBoard1->Visible.get());
  const TRect keys = dlg_->iKeyBoard1->BoundsRect.get();
  EXPECT_GE(keys.Top, dlg_->pnMess->BoundsRect.get().Bottom) << "the keyboard is under the pane";
  EXPECT_LE(keys.Bottom, dlg_->ClientHeight.get()) << "and inside the window at its full height";
  for (char c : std::string("HI 5")) touch(c);
  EXPECT_EQ(dlg_->memoTxt->Text.get(), "HI 5");
  EXPECT_TRUE(dlg_->btnSend->Enabled.get());

  // The voyage data pane: the destination first, then the field entered.
  dlg_->btnOwnClick(nullptr);
  EXPECT_EQ(PanelEntryMode, 2);
  EXPECT_EQ(dlg_->iKeyBoard1->TargetHandle.get(), dlg_->cmbDest->Handle.get());
  EXPECT_EQ(dlg_->cmbDest->Text.get(), "HAMBURG") << "the destination the AIS unit last reported";
  dlg_->cmbDest->SelStart = 0;
  touch('X');
  EXPECT_EQ(dlg_->cmbDest->Text.get(), "HAMBURGX");
  for (char c : std::string(" rdam")) win::SendMessage(dlg_->cmbDest->Handle, WM_CHAR, static_cast<WPARAM>(c), 0);
  EXPECT_EQ(dlg_->cmbDest->Text.get(), "HAMBURGX RDAM") << "typed on the station's keyboard";
  EXPECT_NE(dlg_->cmbDest->Font->Color.get(), clWindowText) << "an edited field stands out";
  dlg_->edPersons->OnEnter(dlg_->edPersons);
  EXPECT_EQ(dlg_->iKeyBoard1->TargetHandle.get(), dlg_->edPersons->Handle.get());
  dlg_->btnCancelClick(nullptr);
  EXPECT_EQ(PanelEntryMode, 0) << "the pane closed";
  dlg_->btnOwnClick(nullptr);
  EXPECT_EQ(dlg_->cmbDest->Font->Color.get(), clWindowText);
  EXPECT_FALSE(dlg_->btnSet->Enabled.get());
  EXPECT_EQ(PanelEntryMode, 2);
  dlg_->Hide();
  EXPECT_EQ(PanelEntryMode, 0);
  EXPECT_FALSE(dlg_->iKeyBoard1->Visible.get());
  ResetPanelEntryState();
}

// The bridge watch counts the operator's work in the window: a press on
// any of its controls or a key typed into it; what the program itself does
// to the window (a new target shown, a refresh, a text received) is not.
TEST_F(TArpaDlgTest, TouchesAndKeysInTheWindowAreOperatorActivity) {
  TargetTable[5].number = 219000005;
  TargetTable[5].kind = kTargetKindAis;
  TargetTable[5].status = 'T';
  NoteTargetTableChanged();
  SelectedTargetIndex = 5;
  struct Case {
    const char* what;
    std::function<void()> act;
    bool operatorWork;
  };
  const Case cases[] = {
      {"the window shows a target", [&] { dlg_->ShowTarget(); }, false},
      {"the window refreshes", [&] { dlg_->Update(); }, false},
      {"a text arrives", [&] { dlg_->ShowMessage(5, "12.03.26  10:00  219000005  Ad.Safe", "HELLO"); }, false},
      {"a press on I N F O", [&] { dlg_->btnAis->DoMouseDown(mbLeft, TShiftState(), 3, 3); }, true},
      {"a press on a colour panel", [&] { dlg_->colourPanels[2]->DoMouseDown(mbLeft, TShiftState(), 1, 1); }, true},
      {"a press on a value of the kinematics", [&] { dlg_->Panel1.txArpaDst->DoMouseDown(mbLeft, TShiftState(), 1, 1); },
       true},
      {"a key typed into the info text",
       [&] { win::SendMessage(dlg_->edArpaId->Handle, WM_KEYDOWN, static_cast<WPARAM>('A'), 0); }, true},
      {"a touch on the on-screen keyboard", [&] { dlg_->iKeyBoard1->DoMouseDown(mbLeft, TShiftState(), 5, 5); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = LastOperatorAction();
    usleep(1000);
    c.act();
    EXPECT_EQ(LastOperatorAction() != before, c.operatorWork);
  }
}

// Opening the window brings the pointer to "Close"; closing it takes the
// pointer back to the target when the chart shows it, and leaves it where
// it is when not.
TEST_F(TArpaDlgTest, ThePointerRestsOnCloseAndGoesBackToTheTarget) {
  bool onChart = true;
  TargetWindowLink.targetOnScreen = [&](const Arpa_typ& t, POINT& screen) {
    if (!onChart) return false;
    screen = POINT{t.screenX + 10, t.screenY + 40};
    return true;
  };
  TargetTable[5].number = 219000005;
  TargetTable[5].kind = kTargetKindAis;
  TargetTable[5].status = 'T';
  TargetTable[5].screenX = 400;
  TargetTable[5].screenY = 300;
  NoteTargetTableChanged();
  SelectedTargetIndex = 5;
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "target on the chart" : "target off the chart");
    onChart = shown;
    SetCursorPos(5, 5);
    dlg_->ShowTarget();
    ASSERT_TRUE(dlg_->Visible.get());
    POINT p{};
    GetCursorPos(&p);
    const TPoint close = dlg_->btnOK->ClientToScreen(TPoint(0, 0));
    EXPECT_TRUE(p.x >= close.x && p.x < close.x + dlg_->btnOK->Width && p.y >= close.y &&
                p.y < close.y + dlg_->btnOK->Height)
        << p.x << "," << p.y;
    dlg_->btnOK->Click();
    ASSERT_FALSE(dlg_->Visible.get());
    GetCursorPos(&p);
    if (shown)
      EXPECT_EQ(p, (POINT{410, 340}));
    else
      EXPECT_TRUE(p.x >= close.x && p.x < close.x + dlg_->btnOK->Width) << "the pointer stays";
  }
}

// A simulated target: its own caption and identifier, no CPA, the
// simulated-target window beside the target window until Close.
TEST_F(TArpaDlgTest, ASimulatedTargetOpensTheSimulatedTargetWindow) {
  std::vector<bool> simulated;
  TargetWindowLink.simulatedTargetWindow = [&](bool show) { simulated.push_back(show); };
  TargetTable[5].number = 7;
  TargetTable[5].kind = kTargetKindSimulated;
  TargetTable[5].cpa = 0.5f;
  TargetTable[5].tcpa = 4;
  NoteTargetTableChanged();
  SelectedTargetIndex = 5;
  dlg_->ckCPA->Checked = true;
  dlg_->ShowTarget();
  EXPECT_EQ(dlg_->Caption.get(), "Simulated target");
  EXPECT_EQ(dlg_->txArpaId->Caption.get(), "s7");
  EXPECT_FALSE(dlg_->ckCPA->Checked.get());
  EXPECT_FALSE(dlg_->Panel1.txArpaCpa->Visible.get());
  dlg_->btnOK->Click();
  EXPECT_EQ(simulated, (std::vector<bool>{true, false}));
}

TEST_F(TArpaDlgTest, TheWindowsHooksEndWithIt) {
  EXPECT_TRUE(TargetHooks.showTargetMessage && TargetSentenceLink.showNotice && TargetHooks.targetWindowVisible);
  ArpaDlg = nullptr;
  dlg_.reset();
  EXPECT_FALSE(TargetHooks.showTargetMessage || TargetSentenceLink.showNotice || TargetHooks.targetWindowVisible);
  // An alarm of the AIS unit now reaches no window and is not taken as shown.
  FromAisUnit(S("$AIALR,123456.00,009,A,V,AIS: Tx malfunction"), [] { return true; });
  for (int i = 0; i < 20; ++i) ReadSerialPort(0);
  EXPECT_FALSE(AisAlarmShown());
}

// The target input repaints the window for either record it shows: the
// target chosen and the AIS partner of a radar target.
TEST_F(TArpaDlgTest, TheAisPartnerOfTheTargetShownIsTheWindowsSecondSlot) {
  AisPartnerIndex = 17;
  EXPECT_EQ(TargetWindowSecondSlot(), 17);
  AisPartnerIndex = -1;
  EXPECT_EQ(TargetWindowSecondSlot(), -1);
  AisPartnerIndex = 17;
  ArpaDlg = nullptr;
  dlg_.reset();
  EXPECT_EQ(TargetWindowSecondSlot(), -1);
  AisPartnerIndex = -1;
}

TEST_F(TArpaDlgTest, ClosingAcknowledgesAlarmsAndReleasesLostTargets) {
  struct Case {
    const char* what;
    int8_t alertState;
    char status;
    bool released;
    int8_t alertAfter;
  };
  const Case cases[] = {
      {"active CPA alarm: acknowledged, kept", 1, 'T', false, 5},
      {"lost (2): released", 2, 'T', true, 0},
      {"lost (3): released", 3, 'T', true, 0},
      {"to be removed: released", 0, 'X', true, 0},
      {"tracked, no alarm: kept", 0, 'T', false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ParseTtmSentence(0, 1000, "$RATTM,11,1.0,045.0,T,10.0,090.0,T,0.5,12.0,N,,T,,,"), 2);
    const int slot = SlotOf(1011);
    TargetTable[slot].alertState = c.alertState;
    TargetTable[slot].status = c.status;
    SelectedTargetIndex = slot;
    dlg_->ShowTarget();
    EXPECT_EQ(dlg_->Caption.get(), "S-band target");
    dlg_->btnOK->Click();
    EXPECT_FALSE(dlg_->Visible.get());
    EXPECT_EQ(TargetTable[slot].number, c.released ? -1 : 1011);
    EXPECT_EQ(TargetTable[slot].alertState, c.alertAfter);
    if (c.released) {
      EXPECT_EQ(TargetTable[slot].aisDynamic.repeatCount, 3);
      // The freed slot is the first a new target takes.
      ASSERT_EQ(ParseTtmSentence(0, 1000, "$RATTM,12,1.0,045.0,T,,,,,,N,,T,,,"), 2);
      EXPECT_EQ(SlotOf(1012), slot);
    }
    InitTargetTable();
  }
}

}  // namespace
}  // namespace kovren::testing
