// The ship page: the diagram's markers on the picture, the
// decimal boxes as the operator types, the draughts and safe depth guarding
// each other, the past track's erasing and the video toggle.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/util/DateTime.h"
#include "setup/ShipPage.h"
#include "setup/tests/SetupPageFixture.h"

namespace kovren::setup {
namespace {

class ShipPageTest : public SetupPageTest {
 protected:
  ShipPage& page() { return *form->shipPage; }
  // As if the last key release lay long enough back.
  void Pause() { form->lastKeyTime = util::Now() - 10.0 / util::kSecsPerDay; }
  void Type(vcl::TEdit* box, ShipPage::DecimalBox which, const std::string& text) {
    box->Text = text;
    page().DecimalKeyUp(which);
  }
  // Black pixels of the picture in a square around (x, y).
  int BlackAround(int x, int y, int half) {
    vcl::TCanvas* c = page().Ship->Picture->Bitmap->Canvas;
    int n = 0;
    for (int px = x - half; px <= x + half; ++px)
      for (int py = y - half; py <= y + half; ++py)
        if (c->Pixels[px][py] == vcl::clBlack) ++n;
    return n;
  }
  void Dimensions(int length, int width) {
    page().ud[kRowLength]->Position = short(length);
    page().ud[kRowWidth]->Position = short(width);
  }
};

TEST_F(ShipPageTest, TheConningMarkerOfAHundredByTwentyShipSitsAtRow36Column43) {
  Model.block.conn_bow = 25;
  Model.block.conn_stbd = 5;
  Model.block.gps_bow1 = 50;
  Model.block.gps_stbd1 = 0;
  Model.block.gps_bow2 = 80;
  Model.block.gps_stbd2 = -10;
  Model.block.dpt_bow = 60;
  Model.block.radar_bow1 = 30;
  Model.block.radar_bow2 = 31;
  Model.values.anchorBow = 5;
  Dimensions(100, 20);
  EXPECT_EQ(int(Model.block.boat_length), 100);
  EXPECT_EQ(int(Model.block.boat_width), 20);
  EXPECT_EQ(form->markers[0].y, 36);
  EXPECT_EQ(form->markers[0].x, 43);
  EXPECT_EQ(form->markers[1].x, 29) << "position sensor 1 on the centre line";
  EXPECT_EQ(form->markers[2].x, 0) << "10 m to port on a 20 m beam";
  EXPECT_EQ(form->markers[3].x, 29) << "the transducer is always on the centre line";
  EXPECT_EQ(form->markers[3].y, 87);
  // The conning circles are drawn there, and only there.
  EXPECT_GT(BlackAround(43, 36, 5), 8);
  EXPECT_EQ(BlackAround(43, 36, 1), 0) << "circles, not a filled disc";
  // Position sensor 1's cross at row 72.
  vcl::TCanvas* c = page().Ship->Picture->Bitmap->Canvas;
  EXPECT_EQ(c->Pixels[29][72 - 6], vcl::clBlack);
  EXPECT_EQ(c->Pixels[29 - 6][72], vcl::clBlack);

  // Moving the conning position restores the picture under the old marker.
  page().ud[kRowConningBow]->Position = 60;
  EXPECT_EQ(form->markers[0].y, 87);
  EXPECT_EQ(BlackAround(43, 36, 5), 0);
}

TEST_F(ShipPageTest, ADecimalBoxWaitsForTheNumberToBeComplete) {
  page().udDepthMax->Position = 80;
  Pause();
  Type(page().edDepthMin, ShipPage::kDepthMin, "5");
  EXPECT_EQ(int(Model.block.draught_min), 50);
  Type(page().edDepthMin, ShipPage::kDepthMin, "5,");
  EXPECT_EQ(int(Model.block.draught_min), 50);
  EXPECT_EQ(page().edDepthMin->Text.get(), "5,") << "the box is not rewritten while typing";
  Type(page().edDepthMin, ShipPage::kDepthMin, "5,5");
  EXPECT_EQ(int(Model.block.draught_min), 55);
  EXPECT_EQ(page().edDepthMin->Text.get(), "5,5");
  Type(page().edDepthMin, ShipPage::kDepthMin, "5,x");
  EXPECT_EQ(int(Model.block.draught_min), 55) << "no number, no change";
  EXPECT_TRUE(form->Modified);
  // Once the operator paused, the arrows rewrite the box.
  Pause();
  page().udDepthMin->ClickButton(vcl::btNext);
  EXPECT_EQ(int(Model.block.draught_min), 56);
  EXPECT_EQ(page().edDepthMin->Text.get(), "5.6");
}

TEST_F(ShipPageTest, DraughtsAndSafeDepthGuardEachOther) {
  Pause();
  page().udDepthMax->Position = 80;
  page().udDepthMin->Position = 50;
  page().udSafeDepth->Position = 5;
  ASSERT_EQ(int(Model.block.draught_max), 80);
  ASSERT_EQ(int(Model.block.draught_min), 50);
  ASSERT_EQ(int(Model.block.safe_depth), 5);
  // The maximum's down arrow stops at the minimum.
  page().udDepthMax->Position = 50;
  page().udDepthMax->ClickButton(vcl::btPrev);
  EXPECT_EQ(int(Model.block.draught_max), 50);
  EXPECT_EQ(page().udDepthMax->Position, 50);
  page().udDepthMax->Position = 80;
  // Raising the minimum to 7.2 m raises the safe depth to 8.
  Type(page().edDepthMin, ShipPage::kDepthMin, "7.2");
  EXPECT_EQ(int(Model.block.draught_min), 72);
  EXPECT_EQ(int(Model.block.safe_depth), 8);
  EXPECT_EQ(page().edSafeDepth->Text.get(), "8");
  // A minimum above the maximum is refused.
  Type(page().edDepthMin, ShipPage::kDepthMin, "8.5");
  EXPECT_EQ(int(Model.block.draught_min), 72);

  // With a minimum of 5.5 m the safe depth stays at 6 or more.
  Type(page().edDepthMin, ShipPage::kDepthMin, "5.5");
  EXPECT_EQ(int(Model.block.draught_min), 55);
  Pause();
  page().udSafeDepth->Position = 6;
  EXPECT_EQ(int(Model.block.safe_depth), 6);
  Type(page().edSafeDepth, ShipPage::kSafeDepth, "3");
  EXPECT_EQ(int(Model.block.safe_depth), 6);
  Pause();
  page().udSafeDepth->ClickButton(vcl::btPrev);
  EXPECT_EQ(int(Model.block.safe_depth), 6);
  EXPECT_EQ(page().udSafeDepth->Position, 6);
  page().udSafeDepth->ClickButton(vcl::btNext);
  EXPECT_EQ(int(Model.block.safe_depth), 7);
}

TEST_F(ShipPageTest, TheTransducerHeightIsKeptInTenths) {
  Pause();
  Type(page().edDptDpt, ShipPage::kDptDpt, "1,5");
  EXPECT_EQ(int(Model.block.boat_transducer), 15);
  Pause();
  page().udDptDpt->ClickButton(vcl::btNext);
  EXPECT_EQ(int(Model.block.boat_transducer), 16);
  EXPECT_EQ(page().edDptDpt->Text.get(), "1.6");
}

TEST_F(ShipPageTest, ErasingThePastTrackLeavesItZeroInTheWrittenBlock) {
  for (int i = 0; i < kPastTrackPoints; ++i) {
    Model.block.pastTrack[i].time = 1700000000u + uint32_t(i);
    Model.block.pastTrack[i].cog10 = 123;
  }
  Model.block.pastTrackIndex = 417;
  form->Modified = false;
  page().btnTrackErase->Click();
  EXPECT_FALSE(form->Modified) << "the erased ring goes with the next save";
  vcl::TCloseAction action = vcl::caFree;
  form->FormClose(form.get(), action);
  std::ifstream in(std::filesystem::path(folder.str()) / "dta4.res", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), kSettingsBlockFileSize);
  for (size_t i = 0; i <= 11523; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(ShipPageTest, ClearingTheVideoToggleClearsTheVideoSource) {
  page().ckVideo->Checked = true;
  EXPECT_TRUE(page().cmbVideo->Enabled);
  EXPECT_TRUE(page().ckSeries1->Enabled);
  page().cmbVideo->ItemIndex = 3;
  page().cmbVideo->OnChange(page().cmbVideo);
  EXPECT_EQ(Model.values.otherVideoSource, 3);
  page().ckVideo->Checked = false;
  EXPECT_EQ(page().cmbVideo->ItemIndex, -1);
  EXPECT_FALSE(page().cmbVideo->Enabled);
  EXPECT_FALSE(page().ckSeries1->Enabled);
  EXPECT_EQ(Model.values.otherVideoSource, -1);
  EXPECT_TRUE(form->Modified);
}

TEST_F(ShipPageTest, OptionsNameAndMmsiAreStoredAsTheyChange) {
  page().ckBackward->Checked = true;
  page().ckShiphandle->Checked = false;
  page().cmbMenu->ItemIndex = 1;
  page().cmbMenu->OnChange(page().cmbMenu);
  page().edName->Text = "nordic star";
  page().edMmsi->Text = "257123450";
  form->edExportIp->Text = "10,0,0,9";
  EXPECT_EQ(int(Model.block.backward), 1);
  EXPECT_EQ(int(Model.block.alarm_lane), 0);
  EXPECT_EQ(int(Model.block.menu_toolbar), 1);
  EXPECT_EQ(Model.ShipName(), "NORDIC STAR");
  EXPECT_EQ(int(Model.block.mmsi), 257123450);
  EXPECT_EQ(Model.Address(6), "10.0.0.9");
  EXPECT_TRUE(form->Modified);
}

// An entry that is not taken stores nothing, says on the page which box,
// what was typed and why, and the box shows the stored value again once it
// is left; the next entry taken empties the line. (Typed "99999" used to
// be clamped to 500 and shown as "50099", "12AB" stored as MMSI 12, "abc"
// and "-5" kept in their boxes without a word.)
TEST_F(ShipPageTest, ARefusedEntryIsSaidStoresNothingAndTheBoxShowsTheStoredValueWhenLeft) {
  Pause();
  page().ud[kRowLength]->Position = 120;
  page().udDepthMax->Position = 115;
  page().udDepthMin->Position = 20;
  page().udSafeDepth->Position = 5;
  page().edMmsi->Text = "257000001";
  ASSERT_EQ(int(Model.block.draught_min), 20);
  struct Case {
    vcl::TEdit* box;
    int decimal;  // -1: a whole-number box, typed with its change handler
    const char* typed;
    const char* says;
    const char* shownAfter;
  } cases[] = {
      {page().ed[kRowLength], -1, "99999", "Length: 99999 is not taken (outside 1..500); it stays 120.", "120"},
      {page().ed[kRowLength], -1, "12a", "Length: 12a is not taken (not a whole number); it stays 120.", "120"},
      {page().ed[kRowConningStbd], -1, "-51",
       "Conning position: m. center -> starbrd.: -51 is not taken (outside -50..50); it stays 0.", "0"},
      {page().edDepthMin, ShipPage::kDepthMin, "20",
       "Draught min.: 20 is not taken (above Draught max. 11.5); it stays 2.0.", "2.0"},
      {page().edDepthMin, ShipPage::kDepthMin, "abc", "Draught min.: abc is not taken (not a number); it stays 2.0.",
       "2.0"},
      {page().edDepthMin, ShipPage::kDepthMin, "-5",
       "Draught min.: -5 is not taken (outside 0.0..50.0 m); it stays 2.0.", "2.0"},
      {page().edDepthMax, ShipPage::kDepthMax, "1.5",
       "Draught max.: 1.5 is not taken (below Draught min. 2.0); it stays 11.5.", "11.5"},
      {page().edMmsi, -1, "12AB", "MMSI: 12AB is not taken (digits only); it stays 257000001.", "257000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const SettingsBlock_typ before = Model.block;
    if (c.decimal < 0)
      c.box->Text = c.typed;
    else
      Type(c.box, ShipPage::DecimalBox(c.decimal), c.typed);
    EXPECT_EQ(page().lbRefusal->Caption.get(), c.says);
    EXPECT_EQ(std::memcmp(&before, &Model.block, sizeof before), 0) << "a refused entry changed the settings";
    EXPECT_EQ(c.box->Text.get(), c.typed) << "the box is not rewritten while the operator types";
    c.box->OnExit(c.box);
    EXPECT_EQ(c.box->Text.get(), c.shownAfter);
  }
  EXPECT_EQ(int(Model.block.boat_length), 120);
  EXPECT_EQ(int(Model.block.draught_min), 20);
  EXPECT_EQ(int(Model.block.mmsi), 257000001);
  // The safe depth below the minimum draught: refused while typing.
  Type(page().edSafeDepth, ShipPage::kSafeDepth, "1");
  EXPECT_EQ(page().lbRefusal->Caption.get(), "Safe dpt. min.: 1 is not taken (below Draught min. 2.0); it stays 5.");
  EXPECT_EQ(int(Model.block.safe_depth), 5);
  // An entry taken empties the line.
  Type(page().edDepthMin, ShipPage::kDepthMin, "3.5");
  EXPECT_EQ(int(Model.block.draught_min), 35);
  EXPECT_EQ(page().lbRefusal->Caption.get(), "");
  page().edMmsi->Text = "12AB";
  page().ed[kRowLength]->Text = "135";
  EXPECT_EQ(int(Model.block.boat_length), 135);
  EXPECT_EQ(page().lbRefusal->Caption.get(), "");
  // Fewer than nine digits are being typed: nothing stored, and said when
  // the box is left so.
  page().edMmsi->Text = "1234";
  EXPECT_EQ(int(Model.block.mmsi), 257000001);
  EXPECT_EQ(page().lbRefusal->Caption.get(), "");
  page().edMmsi->OnExit(page().edMmsi);
  EXPECT_EQ(page().lbRefusal->Caption.get(), "MMSI: 1234 is not taken (nine digits); it stays 257000001.");
  EXPECT_EQ(page().edMmsi->Text.get(), "257000001");
  page().edMmsi->Text = "12AB";
  // Leaving the page shows every stored value.
  page().PageHidden();
  EXPECT_EQ(page().edMmsi->Text.get(), "257000001");
}

}  // namespace
}  // namespace kovren::setup
