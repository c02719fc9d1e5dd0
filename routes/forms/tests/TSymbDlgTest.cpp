// The "Mariner Objects" dialog: the display settings it loads and writes,
// the drawing filters that follow them (the range's last day whole), the kinds of which one always
// stays shown, "Show all", the colour mask, the editing bars, the line
// pick and its position list, and the main window's delayed redraw.
#include "routes/forms/TSymbDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/WinUser.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TDlgFileEdit.h"
#include "platform/vcl/TEdit.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

// What the dialog asked of the main window, in order.
struct MainWindowLog {
  // Named hook calls land in calls as text, in order, so that a test can compare a whole sequence
  // at once. Redraw requests are kept apart, in delayed (the seconds asked for) and redraws (a
  // count).
  std::vector<std::string> calls;
  std::vector<int> delayed;
  int redraws = 0;
  // These three are answers, not records: the barVisible hook returns them, so a test sets them to
  // pretend that a bar is open.
  bool routeBar = false, symbolBar = false, lineBar = false;
};

// The dialog works on globals (Settings, DrawFilters, the hook table, the picked line), so the
// fixture copies the first three, sets known values and hooks that write to log_, and puts the
// copies back afterwards.
class TSymbDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Settings;
    savedFilters_ = DrawFilters;
    savedHooks_ = UserObjectFormsLink;
    Settings.obj_sel_color = 0b000101;  // red and green
    Settings.obj_sel_from = util::EncodeDate(2024, 3, 1);
    Settings.obj_sel_to = util::EncodeDate(2024, 3, 31);
    Settings.obj_sel_after = util::EncodeDate(2024, 2, 1);
    Settings.obj_sel_fixed = true;
    // Symbols on and lines off is the state from which the test of the two switches starts.
    Settings.symb_show = true;
    Settings.line_show = false;
    Settings.obj_show_date = true;
    SelectedLineId = 0;
    ObjectPickState = ObjectPickType = 0;
    UserObjectFormsHooks& h = UserObjectFormsLink;
    // The hooks capture this fixture, so they must not stay in the global table after the test;
    // TearDown puts the saved table back.
    h.delayedRedraw = [this](int s) { log_.delayed.push_back(s); };
    h.requestChartRedraw = [this] { ++log_.redraws; };
    h.arrangePanels = [this] { log_.calls.push_back("arrange"); };
    h.updateDataCopyOptions = [this] { log_.calls.push_back("copy options"); };
    h.barVisible = [this](EditingBar b) {
      return b == EditingBar::Route ? log_.routeBar : b == EditingBar::Symbol ? log_.symbolBar : log_.lineBar;
    };
    // Indexed by the value of EditingBar, so the order must stay route, symbol, line. Being
    // static, the array is usable in the lambdas without a capture.
    static const char* const kBars[] = {"route", "symbol", "line"};
    h.finishBar = [this](EditingBar b) { log_.calls.push_back(std::string("finish ") + kBars[static_cast<int>(b)]); };
    h.showBar = [this](EditingBar b) { log_.calls.push_back(std::string("show ") + kBars[static_cast<int>(b)]); };
    h.hideObjectBars = [this] { log_.calls.push_back("hide bars"); };
    h.recolourGlyphs = [this](int set) { log_.calls.push_back("glyphs " + std::to_string(set)); };
    dlg_ = std::make_unique<TSymbDlg>(nullptr);
    SymbDlg = dlg_.get();
  }
  void TearDown() override {
    // The global pointer is cleared before the dialog is destroyed, and the hooks are restored
    // after it, so that a hook called during the destruction still finds this fixture's log.
    SymbDlg = nullptr;
    dlg_.reset();
    Settings = saved_;
    DrawFilters = savedFilters_;
    UserObjectFormsLink = savedHooks_;
    SelectedLineId = 0;
    ObjectPickState = ObjectPickType = 0;
  }
  // Showing the dialog requests a redraw of its own, so the log is emptied afterwards. This also
  // sets the three bar flags back to false: a test that needs an open bar must set it after this
  // call.
  void ShowDialog() {
    dlg_->Show();
    log_ = MainWindowLog{};
  }

  // TearDown resets this by hand. Left to the destructor, it would outlive log_, which is declared
  // later and so goes first.
  std::unique_ptr<TSymbDlg> dlg_;
  MainWindowLog log_;
  Settings_typ saved_;
  UserObjectFilters savedFilters_;
  UserObjectFormsHooks savedHooks_;
};

TEST_F(TSymbDlgTest, ShowLoadsTheSettingsWithoutChangingThem) {
  // Called directly and not through ShowDialog, because the redraw that the show itself requests
  // is counted below.
  dlg_->Show();
  for (int i = 0; i < kObjectColourCount; ++i)
    EXPECT_EQ(dlg_->cklSelObjColor->Checked[i], i == 0 || i == 2) << "colour " << i;
  EXPECT_EQ(static_cast<double>(dlg_->TimeFrom->Date), util::EncodeDate(2024, 3, 1));
  EXPECT_EQ(static_cast<double>(dlg_->TimeTo->Date), util::EncodeDate(2024, 3, 31));
  EXPECT_EQ(static_cast<double>(dlg_->TimeAfter->Date), util::EncodeDate(2024, 2, 1));
  EXPECT_TRUE(dlg_->ckSymbols->Checked);
  EXPECT_FALSE(dlg_->ckLines->Checked);
  EXPECT_TRUE(dlg_->rbSel->Checked);
  EXPECT_FALSE(dlg_->ckAll->Checked);
  EXPECT_TRUE(dlg_->ckShowDate->Checked);
  EXPECT_FALSE(dlg_->btnPrint->Enabled) << "no important line picked yet";
  EXPECT_TRUE(dlg_->TimeFrom->Enabled);
  EXPECT_EQ(dlg_->Caption, "Mariner Objects");
  // Loading the controls ran none of their handlers.
  EXPECT_EQ(Settings.obj_sel_color, 0b000101);
  EXPECT_FALSE(Settings.line_show);
  EXPECT_TRUE(log_.delayed.empty());
  EXPECT_EQ(log_.redraws, 1) << "the show asks for one chart redraw";
  // Showing the dialog also moves the mouse pointer, to a place reckoned from the dialog's corner
  // and the top of the Show button.
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, dlg_->Left + 90);
  EXPECT_EQ(p.y, dlg_->Top + dlg_->btnShow->Top + 40);

  dlg_->Hide();
  // calls was not emptied since the dialog was built, so the single entry also proves that showing
  // it made no named call.
  EXPECT_EQ(log_.calls, std::vector<std::string>{"copy options"});

  // Set while the dialog is hidden: the next show reads it and enables the print button.
  SelectedLineId = 44;
  dlg_->Show();
  EXPECT_TRUE(dlg_->btnPrint->Enabled) << "an important line is selected";
}

TEST_F(TSymbDlgTest, OneKindAlwaysStaysShown) {
  ShowDialog();
  // Symbols off while lines are off: lines come on.
  dlg_->ckSymbols->Checked = false;
  // Assigning Checked on a check box runs its click handler, so no separate call is needed here,
  // unlike the colour list and the date pickers further down.
  EXPECT_FALSE(Settings.symb_show);
  EXPECT_TRUE(dlg_->ckLines->Checked);
  EXPECT_TRUE(Settings.line_show);
  // The filters used for drawing must follow both changes: the switch that was turned off and the
  // one that was forced on.
  EXPECT_FALSE(DrawFilters.symbols);
  EXPECT_TRUE(DrawFilters.linesAreas);
  // And the reverse.
  dlg_->ckLines->Checked = false;
  EXPECT_TRUE(dlg_->ckSymbols->Checked);
  EXPECT_TRUE(Settings.symb_show);
  EXPECT_FALSE(Settings.line_show);
  // Both on, then one off: the other stays as it is.
  dlg_->ckLines->Checked = true;
  dlg_->ckSymbols->Checked = false;
  EXPECT_TRUE(dlg_->ckLines->Checked);
  EXPECT_FALSE(dlg_->ckSymbols->Checked);
  // The number of requests is left open, as one switch can turn the other on. The check for an
  // empty list is needed because the loop would pass on one.
  for (int s : log_.delayed) EXPECT_EQ(s, 1) << "switches redraw after one second";
  EXPECT_FALSE(log_.delayed.empty());
}

TEST_F(TSymbDlgTest, ShowAllDisablesTheSelectionAndKeepsItsValues) {
  ShowDialog();
  // The dates with their labels, the colour list and the two kind switches: all of them mean
  // something only while a selection is in force.
  TControl* const selection[] = {dlg_->txFrom, dlg_->txTo,  dlg_->txAfter,        dlg_->TimeFrom, dlg_->TimeTo,
                                 dlg_->TimeAfter, dlg_->cklSelObjColor, dlg_->ckSymbols, dlg_->ckLines};
  dlg_->ckAll->Checked = true;  // the operator's click
  EXPECT_TRUE(dlg_->ckAll->Checked);
  EXPECT_FALSE(dlg_->rbSel->Checked);
  // obj_sel_fixed true means that the selection applies, false that everything is shown.
  // DrawFilters.selection carries the same state to the drawing.
  EXPECT_FALSE(Settings.obj_sel_fixed);
  EXPECT_FALSE(DrawFilters.selection);
  for (TControl* c : selection) EXPECT_FALSE(c->Enabled);
  EXPECT_EQ(Settings.obj_sel_color, 0b000101) << "the colours stay";
  EXPECT_EQ(Settings.obj_sel_from, util::EncodeDate(2024, 3, 1)) << "the dates stay";
  EXPECT_GE(log_.redraws, 1);

  dlg_->rbSel->Checked = true;
  EXPECT_TRUE(dlg_->rbSel->Checked);
  EXPECT_FALSE(dlg_->ckAll->Checked);
  EXPECT_TRUE(Settings.obj_sel_fixed);
  EXPECT_TRUE(DrawFilters.selection);
  for (TControl* c : selection) EXPECT_TRUE(c->Enabled);
  // The mask comes back from obj_sel_color, which "Show all" left alone, so the operator does not
  // have to choose the colours again.
  EXPECT_EQ(DrawFilters.colourMask, 0b000101u) << "the stored colours apply again";
  double from = util::EncodeDate(2024, 3, 1);
  EXPECT_EQ(DrawFilters.objectFrom, static_cast<uint32_t>(DateTimeToTimeT(from)));
}

TEST_F(TSymbDlgTest, ColoursMakeTheMaskAndNoneMakesZero) {
  ShowDialog();
  dlg_->cklSelObjColor->Checked[5] = true;  // from code: no click
  EXPECT_EQ(Settings.obj_sel_color, 0b000101);
  // The handler reads the whole list, not just the item clicked: bits 0 and 2 were set, bit 5
  // joins them, and 5 + 32 = 37 is 0b100101.
  dlg_->cklSelObjColorClick(dlg_->cklSelObjColor);
  EXPECT_EQ(Settings.obj_sel_color, 0b100101);
  EXPECT_EQ(DrawFilters.colourMask, 0b100101u);
  for (int i = 0; i < kObjectColourCount; ++i) dlg_->cklSelObjColor->Checked[i] = false;
  dlg_->cklSelObjColorClick(dlg_->cklSelObjColor);
  EXPECT_EQ(Settings.obj_sel_color, 0);
  EXPECT_EQ(DrawFilters.colourMask, 0u) << "no colour passes while the selection is in force";
  // Two handler calls, and each asks for a redraw after three seconds as well as one at once,
  // which is why redraws is 2 too.
  EXPECT_EQ(log_.delayed, (std::vector<int>{3, 3}));
  EXPECT_EQ(log_.redraws, 2);
}

TEST_F(TSymbDlgTest, DatesBecomeMidnightFilters) {
  ShowDialog();
  struct Case {
    TDateTimePicker* picker;
    double* setting;
    uint32_t* filter;
    // For the end of the range, 00:00:01 plus 86398 seconds is 23:59:59, so an object made late on
    // the last day still passes.
    uint32_t past;  // seconds after the day's 00:00:01
  };
  // The last day of the range counts to its end.
  const Case cases[] = {
      {dlg_->TimeFrom, &Settings.obj_sel_from, &DrawFilters.objectFrom, 0},
      {dlg_->TimeTo, &Settings.obj_sel_to, &DrawFilters.objectTo, 86398},
      {dlg_->TimeAfter, &Settings.obj_sel_after, &DrawFilters.objectAfter, 0},
  };
  double day = util::EncodeDate(2025, 7, 14);
  // Each picker gets a day of its own, 14, 15 and 16 July, so a handler that wrote to a
  // neighbour's setting or filter would be noticed.
  for (const Case& c : cases) {
    c.picker->Date = day;
    // Setting Date from code does not stand for an operator's change, so the event is raised by
    // hand.
    c.picker->OnChange(c.picker);
    EXPECT_EQ(*c.setting, day);
    EXPECT_EQ(*c.filter, static_cast<uint32_t>(DateTimeToTimeT(day)) + c.past);
    day += 1;
  }
  EXPECT_EQ(log_.delayed, (std::vector<int>{3, 3, 3}));
  dlg_->ckShowDate->Checked = false;
  EXPECT_FALSE(Settings.obj_show_date);
  EXPECT_FALSE(UserObjectDrawingOptions.symbolDates);
}

TEST_F(TSymbDlgTest, EditButtonsFinishTheOtherBarsAndOpenTheirOwn) {
  struct Case {
    const char* name;
    bool routeBar, symbolBar, lineBar;
    bool editLine;
    // The dialog's hiding updates the data copy options before the glyphs.
    std::vector<std::string> calls;
  };
  // The expected order is fixed: other open bars are finished first, then the own bar is shown and
  // the panels arranged, then hiding the dialog updates the copy options, and the glyphs are
  // recoloured last, with set 2 for symbols and 3 for lines.
  const Case cases[] = {
      {"symbols, nothing open", false, false, false, false, {"show symbol", "arrange", "copy options", "glyphs 2"}},
      {"symbols over a route and a line", true, false, true, false,
       {"finish route", "finish line", "show symbol", "arrange", "copy options", "glyphs 2"}},
      {"lines over symbols", false, true, false, true,
       {"finish symbol", "show line", "arrange", "copy options", "glyphs 3"}},
      {"lines over a route", true, false, false, true,
       {"finish route", "show line", "arrange", "copy options", "glyphs 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowDialog();
    // These must follow ShowDialog, which replaces the whole log and would clear them.
    log_.routeBar = c.routeBar;
    log_.symbolBar = c.symbolBar;
    log_.lineBar = c.lineBar;
    if (c.editLine)
      dlg_->btnEditLine->Click();
    else
      dlg_->btnEditSymb->Click();
    EXPECT_EQ(log_.calls, c.calls);
    EXPECT_FALSE(dlg_->Visible);
    EXPECT_EQ(log_.redraws, 1);
    POINT p{};
    GetCursorPos(&p);
    // After an edit button the pointer goes to a fixed point of the screen, not to one that
    // depends on where the dialog stood.
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 140);
  }
}

TEST_F(TSymbDlgTest, ShowHideAndSelectButtons) {
  ShowDialog();
  dlg_->btnShow->Click();
  EXPECT_FALSE(dlg_->Visible);
  // The Show button hides the dialog and leaves the redraw to the one second delay.
  EXPECT_EQ(log_.delayed, std::vector<int>{1});

  ShowDialog();
  dlg_->btnHide->Click();
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"hide bars", "arrange", "copy options"}));
  EXPECT_FALSE(dlg_->Visible);

  // The Select handler opens the selection form through the global DbObj, so the form must exist
  // before the click.
  auto dbObj = std::make_unique<TDbObj>(nullptr);
  DbObj = dbObj.get();
  ShowDialog();
  dlg_->btnSelect->Click();
  EXPECT_EQ(ObjectPickState, 3);
  EXPECT_EQ(ObjectPickType, 3);
  EXPECT_TRUE(DbObj->Visible) << "the selection form lists the lines";
  EXPECT_FALSE(DbObj->btnRetour->Enabled);
  EXPECT_FALSE(dlg_->Visible);
  // The global is cleared while the form still exists; the unique_ptr destroys it at the end of
  // the test.
  DbObj->Hide();
  DbObj = nullptr;
}

// The position list of the picked line goes to "\log\line.txt" and into the
// text view.
TEST_F(TSymbDlgTest, PrintWritesTheLinesPositionsAndShowsThem) {
  testing::TempFolder folder("kovren-symbdlg");
  // The position list is written below the program folder, so this must point to the temporary
  // folder before anything is saved.
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  auto dbObj = std::make_unique<TDbObj>(nullptr);
  DbObj = dbObj.get();
  auto view = std::make_unique<TDlgFileEdit>(nullptr);
  DlgFileEdit = view.get();
  // AddIdRecordMovingEast and SavePoint take their data from the global buffers, so each buffer is
  // emptied first to keep fields of an earlier record out.
  IdBuffer = {};
  IdBuffer.type = kObjLine;
  IdBuffer.id = AllocateUserObjectId(4);
  IdBuffer.lat1 = DegreesToUnits(59.5);
  IdBuffer.lon1 = DegreesToUnits(10.25);
  IdBuffer.count = 2;
  IdBuffer.kind = 1;
  IdBuffer.SetName("Fairway");
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  const uint32_t line = IdBuffer.id;
  // Points are numbered from 1, so the second one appears as "002: " in the list. The latitudes
  // are 59.51 and 59.52 degrees, 0.6 minutes apart.
  for (int n = 1; n <= 2; ++n) {
    PointBuffer = {};
    PointBuffer.id = line;
    PointBuffer.number = static_cast<uint16_t>(n);
    PointBuffer.lat = DegreesToUnits(59.5 + n * 0.01);
    PointBuffer.lon = DegreesToUnits(10.25);
    ASSERT_NE(SavePoint(), SavePointResult::Failed);
  }
  ShowDialog();
  dlg_->btnPrint->Click();
  EXPECT_FALSE(view->Visible) << "no line picked: nothing written or shown";

  // The dialog is not shown again: the handler looks at the picked line when it is clicked. Click
  // also runs it although the button was disabled at the last show.
  SelectedLineId = line;
  dlg_->btnPrint->Click();
  const std::string path = util::ProgramPath("\\log\\line.txt");
  std::string text;
  ASSERT_TRUE(util::ReadFileString(path, text).ok());
  EXPECT_NE(text.find("002: "), std::string::npos) << text;
  ASSERT_TRUE(view->Visible);
  EXPECT_EQ(view->filePath, path);
  EXPECT_EQ(view->Width, 305);
  EXPECT_EQ(view->Height, 300);
  EXPECT_EQ(view->headerLines, 3);
  EXPECT_FALSE(view->routeMode);
  EXPECT_FALSE(view->Memo->ReadOnly) << "the list can be edited before printing";
  EXPECT_NE(std::string(view->Memo->Text).find("002: "), std::string::npos);
  view->Hide();

  // The globals are cleared before their forms go, and the selection form is destroyed before the
  // database is closed.
  DlgFileEdit = nullptr;
  DbObj = nullptr;
  dbObj.reset();
  CloseUserDatabase();
  util::SetProgramFolder("");
}

// The main window's delayed redraw: a chart redraw once the count of 1 s
// ticks has run out; a newer request starts the count again.
class DelayedRedrawTest : public testing::StartedWindowTest {
 protected:
  DelayedRedrawTest() : StartedWindowTest("kovren-delayedredraw") {}
};

TEST_F(DelayedRedrawTest, TheSecondTickCountsDownToOneRedraw) {
  form_->iTimers1Timer3(nullptr);
  // A tick runs first and the flag is cleared after it, so that a request left from the start of
  // the window cannot be taken for this test's.
  form_->chartRedrawRequested = false;
  form_->DelayChartRedraw(3);
  form_->iTimers1Timer3(nullptr);
  form_->iTimers1Timer3(nullptr);
  EXPECT_FALSE(form_->chartRedrawRequested) << "two seconds of three";
  // The first request has counted 3, 2, 1. Without a restart the next tick would draw; with it,
  // the count is 3 again and needs three more ticks.
  form_->DelayChartRedraw(3);  // a quick second change
  form_->iTimers1Timer3(nullptr);
  form_->iTimers1Timer3(nullptr);
  EXPECT_FALSE(form_->chartRedrawRequested);
  form_->iTimers1Timer3(nullptr);
  EXPECT_TRUE(form_->chartRedrawRequested);
  EXPECT_EQ(form_->chartRedrawCause, 21);
  form_->chartRedrawRequested = false;
  form_->iTimers1Timer3(nullptr);
  EXPECT_FALSE(form_->chartRedrawRequested) << "drawn once";
  // A delay of zero asks for nothing; it is not a request to draw on the next tick.
  form_->DelayChartRedraw(0);
  form_->iTimers1Timer3(nullptr);
  EXPECT_FALSE(form_->chartRedrawRequested);
}

}  // namespace
}  // namespace kovren
