#include "tools/forms/TSarDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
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
  // "12," is left alone; "12,5" and "12.5" give the top of the range.
  Type(dlg_->edDistance, "12,");
  EXPECT_EQ(dlg_->udDistanse->Position, 6);
  Type(dlg_->edDistance, "12,5");
  EXPECT_EQ(dlg_->udDistanse->Position, 100);
  dlg_->udDistanse->Position = 6;
  Type(dlg_->edDistance, "12.5");
  EXPECT_EQ(dlg_->udDistanse->Position, 100);
  // An arrow just after typing keeps the field's text.
  dlg_->udDistanse->ClickButton(btPrev);
  EXPECT_EQ(dlg_->udDistanse->Position, 99);
  EXPECT_EQ(std::string(dlg_->edDistance->Text), "12.5");
  Type(dlg_->edIterations, "x");
  EXPECT_EQ(dlg_->udIterations->Position, 2);
  Type(dlg_->edCourse, " 45 \xB0");
  EXPECT_EQ(dlg_->udCourse->Position, 45);
  // A colour panel chooses the user-line colour.
  dlg_->pColourClick(dlg_->pColour[2]);
  EXPECT_EQ(colour_, 3);
}

}  // namespace
}  // namespace kovren
