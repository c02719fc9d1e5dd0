/*
 * Drives the position dialog through its fields, buttons and keys, with the chart replaced by
 * hooks that record each call. The fields start from the chart centre the hook returns, and typing
 * sets the OK button to its first stage. OK then reads the fields and centres the chart; while a
 * point is being placed, further clicks save the point and finish the object. A position that
 * can't exist stops at the first stage with a reason. The hooks must be set before the dialog is
 * created and shown.
 */
#include "tools/forms/TPositionDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/instruments/TiKeyBoard.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

class TPositionDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PositionDlgLink = {};
    // The longitude's minutes are 0.661683 * 60 = 39.70098, which the field shows as 39.700, not
    // 39.701.
    PositionDlgLink.chartCentre = [] { return GeoPoint{deg2nrm(10.661683), deg2nrm(58.900134)}; };
    PositionDlgLink.centreAt = [this](const GeoPoint& p) { centred.push_back(p); };
    PositionDlgLink.placingPoint = [this] { return placing; };
    PositionDlgLink.placeAt = [this](const GeoPoint& p) { placed.push_back(p); };
    PositionDlgLink.finishObject = [this] { ++finished; };
    PositionDlgLink.closeDialog = [this] { ++closed; };
    dlg = std::make_unique<TPositionDlg>(nullptr);
    dlg->Show();
  }
  void TearDown() override {
    // The hooks capture the fixture, so the dialog is destroyed before they are cleared.
    dlg.reset();
    PositionDlgLink = {};
  }
  std::unique_ptr<TPositionDlg> dlg;
  std::vector<GeoPoint> centred, placed;
  bool placing = false;
  int finished = 0, closed = 0;
};

TEST_F(TPositionDlgTest, TypedPositionCentresTheChart) {
  // The literal is split after the degree sign because a hex escape would otherwise swallow the
  // digits that follow. Latitude degrees are padded with a space, longitude degrees with a zero.
  EXPECT_EQ(std::string(dlg->edLat->EditText), " 58\xB0" "54.008' N");
  EXPECT_EQ(std::string(dlg->edLon->EditText), "010\xB0" "39.700' E");
  dlg->edLat->Text = " 33\xB0" "30.000' S";
  dlg->edLon->Text = "070\xB0" "15.000' W";
  EXPECT_EQ(dlg->OkStage, 1);
  EXPECT_EQ(std::string(dlg->OKBtn->Caption), "Chart centre");
  dlg->OKBtn->Click();
  ASSERT_EQ(centred.size(), 1u);
  // Longitude comes first, and west and south are negative: 70 + 15/60 = 70.25 and 33 + 30/60 =
  // 33.5.
  EXPECT_EQ(centred[0], (GeoPoint{deg2nrm(-70.25), deg2nrm(-33.5)}));
  EXPECT_EQ(dlg->OkStage, 1);  // outside a placing mode another OK centres again
  EXPECT_EQ(std::string(dlg->OKBtn->Caption), "Chart centre");
}

TEST_F(TPositionDlgTest, OkOkOkPlacesThePointAndFinishesTheObject) {
  placing = true;
  dlg->edLat->Text = " 58\xB0" "00.000' N";
  dlg->OKBtn->Click();
  EXPECT_EQ(std::string(dlg->OKBtn->Caption), "Save");
  dlg->OKBtn->Click();
  ASSERT_EQ(placed.size(), 1u);
  // Only the latitude was typed; the longitude is still the one from the chart centre.
  EXPECT_EQ(placed[0].y, deg2nrm(58.0));
  EXPECT_EQ(std::string(dlg->OKBtn->Caption), "Lukk");
  dlg->OKBtn->Click();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(dlg->OkStage, 0);
}

TEST_F(TPositionDlgTest, AnImpossiblePositionIsRefusedWithItsReason) {
  dlg->edLat->Text = " 91\xB0" "00.000' N";
  dlg->OKBtn->Click();
  EXPECT_TRUE(centred.empty());
  EXPECT_EQ(std::string(dlg->txRefused->Caption), "Latitude: 91.000000\xB0 lies beyond 90\xB0");
  // Minutes must stay below 60, so this isn't carried over to 59 degrees.
  dlg->edLat->Text = " 58\xB0" "60.000' N";
  dlg->OKBtn->Click();
  EXPECT_TRUE(centred.empty());
  dlg->edLat->Text = " 58\xB0" "59.000' N";
  dlg->OKBtn->Click();
  EXPECT_EQ(centred.size(), 1u);
  // An accepted position also clears the earlier reason.
  EXPECT_EQ(std::string(dlg->txRefused->Caption), "");
}

TEST_F(TPositionDlgTest, SecondsModeTheHemisphereKeyAndEscape) {
  dlg->SecBtn->Click();
  EXPECT_EQ(std::string(dlg->edLat->EditText), " 58\xB0" "54'00\" N");
  EXPECT_EQ(std::string(dlg->edLon->EditText), "010\xB0" "39'42\" E");
  // 38 is the Up key, which swaps the hemisphere of the latitude here.
  WORD up = 38;
  dlg->FormKeyDown(nullptr, up, {});
  EXPECT_EQ(std::string(dlg->edLat->EditText), " 58\xB0" "54'00\" S");
  dlg->OKBtn->Click();
  ASSERT_EQ(centred.size(), 1u);
  // OK uses the position as shown in whole seconds, so the 0.008 minutes are not in it.
  EXPECT_EQ(centred[0].y, deg2nrm(-(58 + 54 / 60.0)));
  dlg->SecBtn->Click();
  // The field matches the hook's fixed centre again: north, with the 0.008 minutes back.
  EXPECT_EQ(std::string(dlg->edLat->EditText), " 58\xB0" "54.008' N");
  WORD esc = 27;
  dlg->FormKeyDown(nullptr, esc, {});
  EXPECT_EQ(closed, 1);
}

// The keypad: its switch makes the dialog 300 pixels high and back; its
// keys type into the field last entered, "NSEW" swapping its hemisphere.
TEST_F(TPositionDlgTest, TheKeypadTypesIntoTheEnteredField) {
  EXPECT_FALSE(dlg->iKeyBoard1->Visible);
  EXPECT_EQ(std::string(dlg->btnKbd->Caption), "6");
  dlg->btnKbd->Click();
  EXPECT_EQ(dlg->ClientHeight, 300);
  EXPECT_TRUE(dlg->iKeyBoard1->Visible);
  EXPECT_EQ(std::string(dlg->btnKbd->Caption), "5");
  EXPECT_EQ(dlg->iKeyBoard1->KeyAt(dlg->iKeyBoard1->Width / 2 - 10, 5), 38) << "the NSEW key, top row";

  dlg->edLon->SetFocus();
  dlg->edLonEnter(nullptr);  // offscreen the focus event may come late
  dlg->iKeyBoard1->PressKey(38);
  EXPECT_EQ(std::string(dlg->edLon->EditText), "010\xB0" "39.700' W");
  dlg->iKeyBoard1->PressKey(38);
  EXPECT_EQ(std::string(dlg->edLon->EditText), "010\xB0" "39.700' E");
  dlg->edLat->SetFocus();
  dlg->edLatEnter(nullptr);
  // Position 1 lies behind the padding space, so the two digits overwrite "58".
  dlg->edLat->SelStart = 1;
  for (WORD k : {103, 101}) dlg->iKeyBoard1->PressKey(k);  // "7", "5" over the degrees
  EXPECT_EQ(std::string(dlg->edLat->EditText), " 75\xB0" "54.008' N");
  dlg->iKeyBoard1->PressKey(38);
  EXPECT_EQ(std::string(dlg->edLat->EditText), " 75\xB0" "54.008' S");
  EXPECT_EQ(dlg->OkStage, 1);

  dlg->btnKbd->Click();
  EXPECT_EQ(dlg->ClientHeight, 92);
  EXPECT_FALSE(dlg->iKeyBoard1->Visible);
  EXPECT_EQ(std::string(dlg->btnKbd->Caption), "6");
}

}  // namespace
}  // namespace kovren
