#include "tools/forms/TSarDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"

namespace kovren {
namespace {

using namespace vcl;

class TSarDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OwnShipState.ownLat = 59.0;
    OwnShipState.ownLon = 10.5;
    SarDlgLink = SarDlgHooks{};
    SarDlgLink.chartCentre = [this] { return centre_; };
    SarDlgLink.requestChartRedraw = [this] { ++redraws_; };
    SarDlgLink.addObjectPoint = [this](int number, GeoPoint p, bool line) {
      numbers_.push_back(number);
      points_.push_back(p);
      line_ = line;
      return true;
    };
    SarDlgLink.finishRoute = [this] { finished_ += "route"; };
    SarDlgLink.finishLine = [this] { finished_ += "line"; };
    SarDlgLink.endRouteEditing = [this] { finished_ += "ended"; };
    SarDlgLink.dialogHidden = [this] { ++hidden_; };
    SarDlgLink.setLineColour = [this](int m) { colour_ = m; };
    dlg_ = std::make_unique<TSarDlg>(nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    SarDlgLink = SarDlgHooks{};
  }
  void Type(TEdit* edit, const std::string& text) {
    edit->Text = text;
    WORD key = 0;
    dlg_->edFieldKeyUp(edit, key, TShiftState());
  }

  std::unique_ptr<TSarDlg> dlg_;
  GeoPoint centre_{deg2nrm(11.0), deg2nrm(60.0)};
  int redraws_ = 0, hidden_ = 0, colour_ = 0;
  std::vector<int> numbers_;
  std::vector<GeoPoint> points_;
  bool line_ = false;
  std::string finished_;
};

TEST_F(TSarDlgTest, StartsAsASectorFromTheOwnShip) {
  EXPECT_EQ(std::string(dlg_->Caption), "S. A. R.");
  EXPECT_EQ(dlg_->rgType->ItemIndex, 0);
  EXPECT_EQ(dlg_->rgStart->ItemIndex, 0);
  EXPECT_EQ(std::string(dlg_->edCourse->Text), " 0 \xB0");
  EXPECT_EQ(std::string(dlg_->edDistance->Text), " 0.5 NM");
  EXPECT_EQ(std::string(dlg_->edIterations->Text), " 2");
  EXPECT_EQ(std::string(dlg_->edWidth->Text), " 1.0 NM");
  // The sector leaves iterations and width disabled; the parallel search
  // takes both, the square only the iterations.
  const struct {
    int type;
    bool iterations, width, build, qrs;
  } cases[] = {{0, false, false, true, false}, {1, true, false, true, false}, {2, true, true, true, false},
               {3, false, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    dlg_->rgType->ItemIndex = c.type;
    EXPECT_EQ(bool(dlg_->udIterations->Enabled), c.iterations);
    EXPECT_EQ(bool(dlg_->edWidth->Enabled), c.width);
    EXPECT_EQ(bool(dlg_->btnRoute->Enabled), c.build);
    EXPECT_EQ(bool(dlg_->btnLine->Enabled), c.build);
    EXPECT_EQ(bool(dlg_->ckQrs[0]->Enabled), c.qrs);
  }
}

// The Route button builds the sector from the own ship: 15 points with
// iterations 2, numbered from 1, then the route is finished and the
// dialog hides; Line builds a line the same way.
TEST_F(TSarDlgTest, RouteAndLineBuildThePattern) {
  dlg_->Show();
  dlg_->btnRouteClick(nullptr);
  ASSERT_EQ(points_.size(), 15u);
  EXPECT_EQ(numbers_.front(), 1);
  EXPECT_EQ(numbers_.back(), 15);
  EXPECT_FALSE(line_);
  EXPECT_EQ(points_.front().y, deg2nrm(59.0));
  EXPECT_EQ(points_.front().x, deg2nrm(10.5));
  EXPECT_EQ(finished_, "route");
  EXPECT_FALSE(dlg_->Visible);
  EXPECT_EQ(hidden_, 1);

  points_.clear();
  numbers_.clear();
  finished_.clear();
  dlg_->rgType->ItemIndex = 1;  // expanding square, 2 iterations: 9 points
  dlg_->rgStart->ItemIndex = 1;
  dlg_->Show();
  dlg_->btnLineClick(nullptr);
  ASSERT_EQ(points_.size(), 9u);
  EXPECT_TRUE(line_);
  EXPECT_EQ(points_.front().y, centre_.y);
  EXPECT_EQ(finished_, "line");

  // Cancel hides and ends the route editing; it builds nothing.
  points_.clear();
  finished_.clear();
  dlg_->Show();
  dlg_->btnCancelClick(nullptr);
  EXPECT_TRUE(points_.empty());
  EXPECT_EQ(finished_, "ended");
}

TEST_F(TSarDlgTest, QrsGridsTakeTheChartCentreAndTheControls) {
  dlg_->udDistanse->Position = 20;
  dlg_->rgType->ItemIndex = 3;
  EXPECT_EQ(dlg_->rgStart->ItemIndex, 1);
  EXPECT_EQ(dlg_->udCourse->Position, 180);
  EXPECT_EQ(dlg_->udDistanse->Position, 20) << "2.0 NM cells are kept";
  EXPECT_EQ(dlg_->udWidth->Position, 110);
  EXPECT_EQ(dlg_->udIterations->Position, 16);
  EXPECT_TRUE(dlg_->ckQrs[0]->Checked) << "box 1 ticked when none was";
  EXPECT_EQ(dlg_->CurrentQrs, 1);
  EXPECT_EQ(std::string(dlg_->btnCancel->Caption), "OK");
  EXPECT_EQ(dlg_->QrsGrids[0].reference.y, centre_.y);
  EXPECT_EQ(dlg_->QrsGrids[0].cellTenths, 20);
  EXPECT_EQ(dlg_->QrsGrids[0].orientationDeg, 180);

  // Box 2 ticked while box 1 is: grid 2 is the one the controls edit.
  centre_ = GeoPoint{deg2nrm(12.0), deg2nrm(61.0)};
  dlg_->ckQrs[1]->Checked = true;
  EXPECT_EQ(dlg_->CurrentQrs, 2);
  EXPECT_EQ(dlg_->QrsGrids[1].reference.y, centre_.y);
  // The arrows turn the edited grid; the start choice moves it.
  dlg_->udCourse->ClickButton(btPrev);
  EXPECT_EQ(dlg_->QrsGrids[1].orientationDeg, 170);
  EXPECT_EQ(dlg_->QrsGrids[0].orientationDeg, 180);
  dlg_->rgStart->ItemIndex = 0;
  EXPECT_EQ(dlg_->QrsGrids[1].reference.y, deg2nrm(59.0));
  // Unticked: no grid editable, grid 1 still drawn.
  dlg_->ckQrs[1]->Checked = false;
  EXPECT_EQ(dlg_->CurrentQrs, 0);
  EXPECT_TRUE(dlg_->QrsShown(1));
  EXPECT_FALSE(dlg_->QrsShown(2));
  EXPECT_GT(redraws_, 0);
  // Another type: the cancel caption comes back.
  dlg_->rgType->ItemIndex = 0;
  EXPECT_EQ(std::string(dlg_->btnCancel->Caption), "Cancel");
}

TEST_F(TSarDlgTest, ArrowsAndTypedFields) {
  // 350 with the up arrow wraps to 0.
  dlg_->LastTyped = 0;
  dlg_->udCourse->Position = 350;
  dlg_->udCourse->ClickButton(btNext);
  EXPECT_EQ(dlg_->udCourse->Position, 0);
  dlg_->udDistanse->ClickButton(btNext);
  EXPECT_EQ(std::string(dlg_->edDistance->Text), " 0.6 NM");
  // "1," is left alone; "1,5" and "1.5" are taken while typed.
  Type(dlg_->edDistance, "1,");
  EXPECT_EQ(dlg_->udDistanse->Position, 6);
  Type(dlg_->edDistance, "1,5");
  EXPECT_EQ(dlg_->udDistanse->Position, 15);
  dlg_->udDistanse->Position = 6;
  Type(dlg_->edDistance, "1.5");
  EXPECT_EQ(dlg_->udDistanse->Position, 15);
  // An arrow just after typing keeps the field's text.
  dlg_->udDistanse->ClickButton(btPrev);
  EXPECT_EQ(dlg_->udDistanse->Position, 14);
  EXPECT_EQ(std::string(dlg_->edDistance->Text), "1.5");
  Type(dlg_->edIterations, "x");
  EXPECT_EQ(dlg_->udIterations->Position, 2);
  Type(dlg_->edCourse, " 45 \xB0");
  EXPECT_EQ(dlg_->udCourse->Position, 45);
  // A colour panel chooses the user-line colour.
  dlg_->pColourClick(dlg_->pColour[2]);
  EXPECT_EQ(colour_, 3);
}

// Enter or leaving a field checks what was typed: a value outside the
// field's range, or no number, is refused in the dialog with the field, the
// text, the reason and the range, and the value from before the typing
// (also one an in-range figure typed on the way had set) comes back.
TEST_F(TSarDlgTest, TypedFieldsOutsideTheirRangeAreRefusedAndTheOldValueKept) {
  const struct {
    SarField field;
    std::vector<std::string> keys;  // the text after each key
    bool leave;                     // leaving the field, else Enter
    int want;                       // the up-down afterwards
    const char* message;            // empty: taken, no message
  } cases[] = {
      {SarField::Distance, {"1", "12", "12.", "12.5"}, false, 5,
       "Leg distanse \"12.5\" refused: above 10.0 NM\r\nEnter 0.1 NM to 10.0 NM; 0.5 NM kept"},
      {SarField::Distance, {"0"}, true, 5,
       "Leg distanse \"0\" refused: below 0.1 NM\r\nEnter 0.1 NM to 10.0 NM; 0.5 NM kept"},
      {SarField::Distance, {"2", "2.5"}, false, 25, ""},
      {SarField::Course, {"4", "40", "400"}, true, 0,
       "Start course \"400\" refused: above 350 \xB0\r\nEnter 0 \xB0 to 350 \xB0; 0 \xB0 kept"},
      {SarField::Iterations, {"a", "ab", "abc"}, false, 2,
       "Iterations \"abc\" refused: not a number\r\nEnter 1 to 100; 2 kept"},
      {SarField::Iterations, {""}, true, 2, "Iterations \"\" refused: not a number\r\nEnter 1 to 100; 2 kept"},
      {SarField::Width, {"1", "11", "11.1"}, false, 10,
       "Field width \"11.1\" refused: above 11.0 NM\r\nEnter 0.1 NM to 11.0 NM; 1.0 NM kept"},
  };
  const auto editOf = [this](SarField f) {
    return f == SarField::Course ? dlg_->edCourse : f == SarField::Distance ? dlg_->edDistance
                                  : f == SarField::Iterations         ? dlg_->edIterations
                                                                      : dlg_->edWidth;
  };
  const auto upDownOf = [this](SarField f) {
    return f == SarField::Course ? dlg_->udCourse : f == SarField::Distance ? dlg_->udDistanse
                                  : f == SarField::Iterations         ? dlg_->udIterations
                                                                      : dlg_->udWidth;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.back());
    dlg_ = std::make_unique<TSarDlg>(nullptr);
    TEdit* edit = editOf(c.field);
    for (const std::string& text : c.keys) Type(edit, text);
    if (c.leave) {
      edit->OnExit(edit);
    } else {
      WORD enter = VK_RETURN;
      edit->OnKeyDown(edit, enter, TShiftState());
    }
    EXPECT_EQ(upDownOf(c.field)->Position, c.want);
    EXPECT_EQ(std::string(edit->Text), SarFieldText(c.field, c.want)) << "the field shows the value held";
    EXPECT_EQ(std::string(dlg_->lbRefused->Caption), c.message);
  }
  // The message names the field as its label does (the language file
  // renames the labels).
  dlg_ = std::make_unique<TSarDlg>(nullptr);
  auto* label = dynamic_cast<TLabel*>(dlg_->FindComponent("txDistance"));
  ASSERT_NE(label, nullptr);
  label->Caption = "Distance:";
  Type(dlg_->edDistance, "50");
  dlg_->FieldCommit(dlg_->edDistance);
  EXPECT_EQ(std::string(dlg_->lbRefused->Caption).rfind("Distance \"50\" refused", 0), 0u) << dlg_->lbRefused->Caption.get();
  // The next value taken clears the message.
  Type(dlg_->edWidth, "5");
  dlg_->FieldCommit(dlg_->edWidth);
  EXPECT_EQ(dlg_->udWidth->Position, 50);
  EXPECT_EQ(std::string(dlg_->lbRefused->Caption), "");
}

// A QRS grid that followed an in-range figure typed on the way goes back
// with the refused value.
TEST_F(TSarDlgTest, ARefusedLegPutsTheQrsGridBack) {
  dlg_->rgType->ItemIndex = 3;  // runs its click
  ASSERT_EQ(dlg_->CurrentQrs, 1);
  const int before = dlg_->QrsGrids[0].cellTenths;
  ASSERT_EQ(before, 10);
  Type(dlg_->edDistance, "5");
  EXPECT_EQ(dlg_->QrsGrids[0].cellTenths, 50) << "taken while typed";
  Type(dlg_->edDistance, "50");
  dlg_->FieldCommit(dlg_->edDistance);
  EXPECT_EQ(dlg_->QrsGrids[0].cellTenths, before);
  EXPECT_EQ(dlg_->udDistanse->Position, before);
  EXPECT_NE(std::string(dlg_->lbRefused->Caption).find("refused: above 10.0 NM"), std::string::npos);
}

}  // namespace
}  // namespace kovren
