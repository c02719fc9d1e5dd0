// The AIS ship database window over the real ship data file, filled by the
// target input from static data sent through a pseudo-terminal: typed
// searches by MMSI and name, steps, a search that finds nothing, and the show button that
// hands the vessel and its last-update time to the replay.
#include "targets/forms/TAisDbDlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <memory>

#include "platform/util/DateTime.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "targets/AisShipDatabase.h"
#include "targets/TargetSelection.h"
#include "targets/forms/tests/AisPortFormTest.h"

namespace kovren::testing {
namespace {

using namespace vcl;

class TAisDbDlgTest : public AisPortFormTest {
 protected:
  void SetUp() override {
    AisPortFormTest::SetUp();
    ASSERT_EQ(db_.Open((folder_ / "aisinfo").string()), 0);
    TargetHooks.aisShips = &db_;
    AisDbLink = AisDbHooks{};
    AisDbLink.startReplay = [this] { ++replays_; };
    dlg_ = std::make_unique<TAisDbDlg>(nullptr);
    dlg_->Database = &db_;
    ReplayFocusMmsi = -1;
  }
  void TearDown() override {
    dlg_.reset();
    AisDbLink = AisDbHooks{};
    db_.Close();
    AisPortFormTest::TearDown();
  }
  // A ship's position and its static data (message 5), from the AIS unit;
  // the target input writes the static data to the ship database.
  void Ship(int32_t mmsi, const char* name, const char* callSign, int imo) {
    PayloadBuilder s;
    s.U(5, 6).U(0, 2).U(static_cast<uint64_t>(mmsi), 30).U(0, 2).U(static_cast<uint64_t>(imo), 30).T(callSign, 7);
    s.T(name, 20).U(70, 8).U(100, 9).U(20, 9).U(5, 6).U(5, 6).U(1, 4).U(5, 4).U(15, 5).U(14, 5).U(0, 6).U(80, 8);
    s.T("HAMBURG", 20).U(0, 1).U(0, 1);
    AisShipEntry e;
    FromAisUnit(Vdm(PositionReport(mmsi, 54.01, 10.0)) + Vdm(s.Armoured()), [&] { return db_.Find(mmsi, e); });
  }
  void Type(TEdit* edit, const std::string& text) {
    edit->OnClick(edit);
    edit->Text = text;
    uint16_t key = 'A';
    edit->OnKeyDown(edit, key, TShiftState());
  }
  void Key(uint16_t key) { dlg_->FormKeyDown(dlg_.get(), key, TShiftState()); }

  AisShipDatabase db_;
  std::unique_ptr<TAisDbDlg> dlg_;
  int replays_ = 0;
};

TEST_F(TAisDbDlgTest, SearchesStepsNotFoundAndTheReplay) {
  Ship(257100000, "NORDIC STAR", "LAXY", 1234567);
  Ship(211000001, "ALBATROS", "DABC", 9000001);
  Ship(244000001, "ZEPHYR", "PBCD", 9000002);
  dlg_->Show();
  EXPECT_EQ(dlg_->SelectedKey, kAisKeyName);

  // Nothing found before and beyond the last MMSI: "not found", no vessel.
  Type(dlg_->edMmsi, "999999999");
  Key(VK_UP);
  EXPECT_EQ(dlg_->btnShow->Caption.get(), "not found");
  EXPECT_EQ(dlg_->edName->Text.get(), "");
  EXPECT_EQ(dlg_->edMmsi->Text.get(), "");
  EXPECT_EQ(ReplayFocusMmsi, -1);
  // Enter with an empty MMSI searches upwards; nothing is replayed.
  Key(VK_RETURN);
  EXPECT_EQ(replays_, 0);

  // MMSI 257 upwards: the smallest MMSI of 257 or more.
  Type(dlg_->edMmsi, "257");
  EXPECT_EQ(dlg_->SelectedKey, kAisKeyMmsi);
  Key(VK_UP);
  EXPECT_EQ(dlg_->edName->Text.get(), "ALBATROS");
  EXPECT_EQ(dlg_->edImo->Text.get(), "009000001");
  EXPECT_EQ(dlg_->edCall->Text.get(), "DABC");
  EXPECT_EQ(ReplayFocusMmsi, 211000001);
  EXPECT_FALSE(dlg_->Typing);
  // The stored time is now: the button shows today's date and time.
  EXPECT_NEAR(dlg_->LastUpdate, util::Now(), 5.0 / 86400);
  EXPECT_EQ(dlg_->btnShow->Caption.get(), util::FormatDateTime("dddddd  t", dlg_->LastUpdate));
  // The next step up in MMSI order.
  dlg_->udSeek->OnChangingEx(dlg_->udSeek, *std::make_unique<bool>(true), 0, updUp);
  EXPECT_EQ(dlg_->edMmsi->Text.get(), "244000001");

  // By name, typed in lower case: the edit shows upper case.
  Type(dlg_->edName, "nordic");
  Key(VK_UP);
  EXPECT_EQ(dlg_->edMmsi->Text.get(), "257100000");
  EXPECT_EQ(dlg_->edName->Text.get(), "NORDIC STAR");

  // Another vessel's static data pass through the file's record buffer;
  // a search beyond the last MMSI then shows the vessel found before, not
  // that one. A step past the last vessel in name order stays on it.
  Ship(266000001, "INTRUDER", "INTR", 9000003);
  Type(dlg_->edMmsi, "999999999");
  Key(VK_UP);
  EXPECT_EQ(dlg_->edName->Text.get(), "NORDIC STAR");
  EXPECT_EQ(dlg_->edMmsi->Text.get(), "257100000");
  EXPECT_EQ(ReplayFocusMmsi, 257100000);
  Type(dlg_->edName, "ZEPHYR");
  Key(VK_UP);
  ASSERT_EQ(dlg_->edName->Text.get(), "ZEPHYR");
  dlg_->udSeek->OnChangingEx(dlg_->udSeek, *std::make_unique<bool>(true), 0, updUp);
  EXPECT_EQ(dlg_->edName->Text.get(), "ZEPHYR");

  // Found again, Enter replays from its last update and hides the window.
  Type(dlg_->edMmsi, "244000001");
  Key(VK_DOWN);
  EXPECT_EQ(dlg_->edName->Text.get(), "ZEPHYR");
  Key(VK_RETURN);
  EXPECT_EQ(replays_, 1);
  EXPECT_EQ(ReplayFocusMmsi, 244000001);
  EXPECT_DOUBLE_EQ(ReplayStartTime, dlg_->LastUpdate);
  EXPECT_FALSE(dlg_->Visible.get());
}

TEST_F(TAisDbDlgTest, ArrowKeysMoveTheSelectedField) {
  dlg_->Show();  // the name field has the focus
  struct Case {
    uint16_t key;
    int selected;
  };
  const Case cases[] = {{VK_LEFT, kAisKeyCallSign}, {VK_RIGHT, kAisKeyName}, {VK_RIGHT, kAisKeyMmsi},
                        {VK_RIGHT, kAisKeyImo},     {VK_RIGHT, kAisKeyCallSign}, {VK_RIGHT, kAisKeyName}};
  for (const Case& c : cases) {
    Key(c.key);
    EXPECT_EQ(dlg_->SelectedKey, c.selected) << c.key;
  }
  // With no field focused Left changes nothing and Right goes to the name.
  dlg_->btnShow->SetFocus();
  dlg_->SelectedKey = kAisKeyImo;
  Key(VK_LEFT);
  EXPECT_EQ(dlg_->SelectedKey, kAisKeyImo);
  Key(VK_RIGHT);
  EXPECT_EQ(dlg_->SelectedKey, kAisKeyName);
}

}  // namespace
}  // namespace kovren::testing
