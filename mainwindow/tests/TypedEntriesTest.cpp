// The main window's typed numeric entries on a started window (offscreen),
// typed key by key through each edit's own key-up and Enter handlers: a
// value outside the entry's range, or a text that is no number, is
// refused with a message naming the entry, the text, the reason and the
// range, and the value from before the typing is kept - also when an
// in-range figure typed on the way had already been taken. Leaving the
// edit and the field refresh after a pause check the text as Enter does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/CellEdit.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {
namespace {

using namespace vcl;

class TypedEntriesTest : public testing::StartedWindowTest {
 protected:
  TypedEntriesTest() : StartedWindowTest("kovren-typedentries") {}
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
           "[MenuSetup]\r\nsafety=12\r\nsafety_depth=12\r\nwol_dist=25\r\n"
           "[Setup]\r\ndraught=40\r\ntc_max_wol=50\r\n";  // track control's wheel-over limit 0.50 NM
  }
  // Types `text` into `edit` as the keyboard does: the text grows by one
  // character and the edit's key-up follows each key.
  static void Type(TEdit* edit, const std::string& text) {
    edit->Text = "";
    for (char c : text) {
      edit->Text = edit->Text.get() + c;
      WORD key = static_cast<WORD>(c);
      ASSERT_TRUE(edit->OnKeyUp);
      edit->OnKeyUp(edit, key, TShiftState());
    }
  }
  static void Enter(TEdit* edit) {
    WORD key = VK_RETURN;
    ASSERT_TRUE(edit->OnKeyDown);
    edit->OnKeyDown(edit, key, TShiftState());
  }
  std::string Line1() const { return form_->PanelMessageLine1->Caption.get(); }
  std::string Line2() const { return form_->PanelMessageLine2->Caption.get(); }
};

// Every entry: an in-range value first (taken and shown in the entry's
// format), then the refused ones, each leaving that value.
TEST_F(TypedEntriesTest, OutOfRangeOrNoNumberIsRefusedWithItsRangeAndTheOldValueKept) {
  TForm1& f = *form_;
  struct Case {
    const char* name;
    std::function<TEdit*()> edit;
    std::function<double()> held;
    const char* good;       // typed and taken first
    double goodHeld;        // what it holds then
    const char* goodShown;  // and what the edit shows
    const char* typed;      // then refused
    const char* line1;
    const char* line2;
  } cases[] = {
      {"wheel-over", [&] { return f.edWheelover; }, [] { return double(Settings.wol_dist); }, "0,4", 40, "0.40 NM",
       "0,6", "Wheel-over \"0,6\" refused: above 0.50 NM",
       "Enter 0.00 NM to 0.50 NM, or nothing for none; 0.40 NM kept"},
      {"wheel-over text", [&] { return f.edWheelover; }, [] { return double(Settings.wol_dist); }, "-", -1, "------",
       "abc", "Wheel-over \"abc\" refused: not a number",
       "Enter 0.00 NM to 0.50 NM, or nothing for none; none kept"},
      {"check speed", [&] { return f.edChkWp; }, [&] { return double(f.udChkWp->Position); }, "12.5 kn", 125,
       "12.5 kn", "150", "Check speed \"150\" refused: above 100.0 kn", "Enter 0.0 kn to 100.0 kn; 12.5 kn kept"},
      {"EBL", [&] { return f.readouts.edEBL; }, [&] { return std::round(f.readouts.eblSetting * 10); }, "45,25", 453,
       "045.3\xB0", "400", "EBL \"400\" refused: above 359.9\xB0", "Enter 0.0\xB0 to 359.9\xB0; 45.3\xB0 kept"},
      {"EBL negative", [&] { return f.readouts.edEBL; }, [&] { return std::round(f.readouts.eblSetting * 10); }, "10",
       100, "010.0\xB0", "-5", "EBL \"-5\" refused: below 0.0\xB0", "Enter 0.0\xB0 to 359.9\xB0; 10.0\xB0 kept"},
      {"VRM", [&] { return f.readouts.edVRM; }, [&] { return double(f.readouts.vrmSetting); }, "2.5", 2.5, "2.50",
       "-1", "VRM \"-1\" refused: below 0 NM", "Enter 0 NM or more; 2.5 NM kept"},
      {"DR course", [&] { return f.edDRcrs; }, [&] { return double(f.udDRcrs->Position); }, "270", 270, "270", "400",
       "DR course \"400\" refused: above 359\xB0", "Enter 0\xB0 to 359\xB0; 270\xB0 kept"},
      {"DR speed", [&] { return f.edDRspd; }, [&] { return double(f.udDRspd->Position); }, "8,5", 85, "8.5", "150",
       "DR speed \"150\" refused: above 99.9 kn", "Enter 0.0 kn to 99.9 kn; 8.5 kn kept"},
      {"shallow contour", [&] { return f.edCSShallowCont; },
       [] { return CurrentMapConfig->GetDouble(kCfgShallowContour); }, "6", 6, " 6", "2000",
       "Shallow contour \"2000\" refused: above 1000 m", "Enter 0 m to 1000 m; 6 m kept"},
      {"deep contour", [&] { return f.edCSDeepCont; }, [] { return CurrentMapConfig->GetDouble(kCfgDeepContour); },
       "40 m", 40, " 40", "-3", "Deep contour \"-3\" refused: below 0 m", "Enter 0 m to 1000 m; 40 m kept"},
  };
  ASSERT_NE(CurrentMapConfig, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEdit* edit = c.edit();
    ASSERT_NE(edit, nullptr);
    f.PanelMessage->Visible = false;
    Type(edit, c.good);
    Enter(edit);
    EXPECT_FALSE(f.PanelMessage->Visible) << Line1();
    EXPECT_DOUBLE_EQ(c.held(), c.goodHeld);
    EXPECT_EQ(edit->Text.get(), c.goodShown);

    Type(edit, c.typed);
    Enter(edit);
    EXPECT_TRUE(f.PanelMessage->Visible);
    EXPECT_EQ(Line1(), c.line1);
    EXPECT_EQ(Line2(), c.line2);
    EXPECT_DOUBLE_EQ(c.held(), c.goodHeld) << "the value from before the typing";
    EXPECT_EQ(edit->Text.get(), c.goodShown) << "the edit shows the value kept";
  }
}

// "150" passes through 1 and 15, both in range and taken while typing; the
// refusal gives back what stood before the typing, not 15.
TEST_F(TypedEntriesTest, AFigureTakenOnTheWayIsUndoneByTheRefusal) {
  TForm1& f = *form_;
  Type(f.edChkWp, "150");
  Enter(f.edChkWp);
  EXPECT_EQ(f.udChkWp->Position, 100) << "the panel's 10 kn from its start";
  const double deep = CurrentMapConfig->GetDouble(kCfgDeepContour);
  Type(f.edCSDeepCont, "1500");
  EXPECT_DOUBLE_EQ(CurrentMapConfig->GetDouble(kCfgDeepContour), 150) << "taken on the way";
  Enter(f.edCSDeepCont);
  EXPECT_DOUBLE_EQ(CurrentMapConfig->GetDouble(kCfgDeepContour), deep);
}

// The dead-reckoning course and speed are offsets (-30..+30 degrees,
// -10.0..+10.0 kn) while heading and speed through water come from
// sensors: the range follows.
TEST_F(TypedEntriesTest, DeadReckoningRangesFollowTheOffsetMode) {
  TForm1& f = *form_;
  PositionSources[2].cogMark = 'D';
  PositionSources[2].sogMark = 'D';
  Type(f.edDRcrs, "45");
  Enter(f.edDRcrs);
  EXPECT_EQ(Line1(), "DR course \"45\" refused: above +30\xB0");
  EXPECT_EQ(Line2(), "Enter -30\xB0 to +30\xB0; 0\xB0 kept");
  Type(f.edDRspd, "-12");
  Enter(f.edDRspd);
  EXPECT_EQ(Line1(), "DR speed \"-12\" refused: below -10.0 kn");
  EXPECT_EQ(Line2(), "Enter -10.0 kn to +10.0 kn; 0.0 kn kept");
  f.PanelMessage->Visible = false;
  Type(f.edDRcrs, "-20");
  Enter(f.edDRcrs);
  EXPECT_FALSE(f.PanelMessage->Visible);
  EXPECT_EQ(f.udDRcrs->Position, -20);
  EXPECT_EQ(f.edDRcrs->Text.get(), "-20");
}

// Without Enter: leaving the edit checks it, and so does the field refresh
// that follows a pause in the typing (it used to put the old value back
// without a word).
TEST_F(TypedEntriesTest, LeavingTheEditOrPausingChecksItToo) {
  TForm1& f = *form_;
  Type(f.edWheelover, "7");
  ASSERT_TRUE(f.edWheelover->OnExit);
  f.edWheelover->OnExit(f.edWheelover);
  EXPECT_TRUE(f.PanelMessage->Visible);
  EXPECT_EQ(Line1(), "Wheel-over \"7\" refused: above 0.50 NM");
  EXPECT_EQ(Settings.wol_dist, 25);

  f.PanelMessage->Visible = false;
  Type(f.edSafetyContour, "x");
  f.iTimers1Timer3(nullptr);
  f.iTimers1Timer3(nullptr);
  EXPECT_TRUE(f.PanelMessage->Visible);
  EXPECT_EQ(Line1(), "Safety contour \"x\" refused: not a number");
  EXPECT_EQ(Settings.safety, 12);
  EXPECT_EQ(f.edSafetyContour->Text.get(), " 12 m");
}

// The route editor's leg table: a position beyond the pole, typed into a
// waypoint's latitude cell, is refused on the message panel of the
// started window (the editor's refusal hook as start-up installs it); the
// waypoint keeps its position.
TEST_F(TypedEntriesTest, ARefusedLegTableCellIsToldOnTheMessagePanel) {
  TForm1& f = *form_;
  PrimaryRoute = R_typ{};
  PrimaryRoute.number = 5;
  PrimaryRoute.state = 3;
  PrimaryRoute.count = 3;
  for (int i = 0; i < 3; ++i) PrimaryRoute.wp[i].pos = GeoPoint{deg2nrm(10.6), deg2nrm(59 + 0.1 * i)};
  R_typ* const activeBefore = ActiveRoute;
  ActiveRoute = &PrimaryRoute;
  const GeoPoint before = PrimaryRoute.wp[1].pos;
  LegTable.commitPending = true;
  LegTable.editRow = 2;
  LegTable.editCol = 2;
  LegTable.editText = " 91\xB0 00.000' N";
  CommitCellEdit();
  EXPECT_TRUE(f.PanelMessage->Visible);
  EXPECT_EQ(Line1(), "WP 2: latitude \" 91\xB0 00.000' N\" refused: beyond 90\xB0");
  EXPECT_EQ(Line2(), "Enter up to 90\xB0 N or S; the waypoint keeps its position");
  EXPECT_EQ(PrimaryRoute.wp[1].pos, before);
  ActiveRoute = activeBefore;
  PrimaryRoute = R_typ{};
  LegTable = LegTableState{};
}

}  // namespace
}  // namespace kovren
