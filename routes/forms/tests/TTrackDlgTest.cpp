// The "Past Tracks" dialog offscreen: its controls loaded from the
// settings, the handlers writing them back, the tolerance typed and
// stepped, the tools it arms through its hooks, the secondary track and
// the soundings export.
#include "routes/forms/TTrackDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Dialogs.h"
#include "routes/UserDatabase.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using vcl::TColor;

// A TDateTime counts days, so milliseconds are divided by this before they are added to the clock.
constexpr double kMsPerDay = 86400000.0;

// The fixture gives the dialog known settings, hooks that record what they were asked, and a clock
// that moves only when a test advances it. The pause in the typing can then be tested without
// waiting.
class TTrackDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    savedLink_ = UserObjectFormsLink;
    savedSettings_ = Settings;
    savedBlock_ = SettingsBlock.trackDialog;
    // All fields start at zero, so a test sets only those it is about and an earlier test cannot
    // show through.
    SettingsBlock.trackDialog = TrackDialogBlock_typ{};
    Settings.pres_mode = 0;
    Settings.export_track_soundings = false;
    Settings.ship_pos2_show = false;
    // The length in hours of the first entry in the period list: 1.0 makes it 1/24 of a day.
    Settings.tracks_hours_option_value = 1.0;
    Settings.track_select_last_num_days = 3;
    ShownTrackCount = 0;
    ShownTrackLengthNm = 0;
    UserObjectFormsHooks& h = UserObjectFormsLink;
    h.delayedRedraw = [this](int s) { calls.push_back("redraw " + std::to_string(s)); };
    h.trackButtons = [this](bool down) { calls.push_back(down ? "buttons down" : "buttons up"); };
    h.secondTrackButtonFollows = [this] { calls.push_back("second button follows"); };
    h.updateDataCopyOptions = [this] { calls.push_back("data copy options"); };
    h.applyLanguage = [this] { calls.push_back("language"); };
    h.armTrackColour = [this] { calls.push_back("colour tool"); };
    h.armTrackCut = [this] { calls.push_back("cut tool"); };
    h.armTrackDelete = [this] { calls.push_back("delete tool"); };
    h.selectTracks = [this] { calls.push_back("select tracks"); };
    // Counted apart from calls, so that the exact sequences compared in the tests do not depend on
    // how often the options are reported.
    h.trackOptionsChanged = [this] { ++optionChanges; };
    h.secondaryTrackCleared = [this] { calls.push_back("secondary cleared"); };
    dlg_ = std::make_unique<TTrackDlg>(nullptr);
    // The dialog asks this for the time whenever it needs to know how long ago a key was pressed.
    // It captures the fixture, which outlives the dialog.
    dlg_->now = [this] { return clock; };
  }
  void TearDown() override {
    // Destroyed first, while the hooks and settings it may still use are those of this fixture.
    dlg_.reset();
    UserObjectFormsLink = savedLink_;
    Settings = savedSettings_;
    SettingsBlock.trackDialog = savedBlock_;
    util::SetProgramFolder("");
  }
  // Shows the dialog and forgets what showing it called.
  void Show() {
    dlg_->Show();
    calls.clear();
    optionChanges = 0;
  }
  // Stands for one keystroke: the edit already holds the new text when the key-up handler runs.
  // The key is the same each time, as it is the text that the tests vary.
  void TypeTolerance(const std::string& text) {
    dlg_->edTrackConv->Text = text;
    WORD key = '0';
    dlg_->edTrackConvKeyUp(dlg_->edTrackConv, key, vcl::TShiftState());
  }
  // Moves the clock without running a tick; a test calls SecondTick itself. 801 ms add a little
  // over 0.000009 days.
  void Advance(double ms) { clock += ms / kMsPerDay; }

  kovren::testing::TempFolder folder_{"kovren-trackdlg"};
  UserObjectFormsHooks savedLink_;
  Settings_typ savedSettings_;
  TrackDialogBlock_typ savedBlock_{};
  std::unique_ptr<TTrackDlg> dlg_;
  std::vector<std::string> calls;
  int optionChanges = 0;
  util::TDateTime clock = 46000.5;
};

TEST(TrackPeriodTest, ItemsAndTheirLengthsBothWays) {
  struct Case {
    double days;
    int item;
  };
  // The items are steps, not exact matches: 90 to 999 days give item 9 and 1000 to 1999 give item
  // 10. Below one day, 0 is item 2, 0.5 is item 1 and other fractions fall to item 0, the one with
  // the adjustable hours. From 2000 days on this list has no item, hence -1.
  const Case cases[] = {{0, 2},    {0.5, 1},  {1.0 / 24, 0}, {0.99, 0}, {1, 3},     {2, 4},     {3, 5},
                        {7, 6},    {14, 7},   {30, 8},       {90, 9},   {999, 9},   {1000, 10}, {1999, 10},
                        {2000, -1}, {3000, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(TrackPeriodItem(c.days, kTrackPeriodItems), c.item);
  }
  // The second argument is the length of the list, and an item must lie below it. 1500 days would
  // be item 10, which a list of 10 items, 0 to 9, does not have.
  EXPECT_EQ(TrackPeriodItem(2500, 12), 11) << "a longer list holds 2000 days";
  EXPECT_EQ(TrackPeriodItem(1500, 10), -1) << "a shorter list has no \" all\"";
  // There is no fixture here to restore the settings, so the test does it itself.
  const Settings_typ saved = Settings;
  Settings.tracks_hours_option_value = 6;
  // With the option at 6 hours, item 0 is 6 / 24 = 0.25 days. Item 2 gives 0, matching the case of
  // 0 days above.
  const double days[] = {0.25, 0.5, 0, 1, 2, 3, 7, 14, 30, 90, 1000, 2000, 3000};
  for (int i = 0; i < 13; ++i) EXPECT_DOUBLE_EQ(TrackPeriodDays(i), days[i]) << i;
  Settings = saved;
}

TEST(ToleranceTextTest, TypedTextsInHundredthsOfAMile) {
  struct Case {
    const char* typed;
    // Hundredths of a mile, or nothing when the text is not a complete number.
    std::optional<int> want;
  };
  // Point and comma both separate decimals, but a digit is needed on either side, and the unit may
  // follow with or without a space. Further decimals are cut, not rounded: 1.239 gives 123. 0.29
  // must give 29 although 0.29 * 100 is slightly below 29 in a double. The range is not judged
  // here, so -1 and 400 come through as -100 and 40000; "1e400" does not fit a double and gives
  // nothing.
  const Case cases[] = {
      {"", std::nullopt},        {"0.", std::nullopt},      {",5", std::nullopt},   {"0,", std::nullopt},
      {".25", std::nullopt},     {"abc", std::nullopt},     {"NM", std::nullopt},   {"0.25 NM", 25},
      {"0,25", 25},              {"0.29", 29},              {"1.239 NM", 123},      {" 2 NM ", 200},
      {"0.5NM", 50},             {"-1", -100},              {"400", 40000},         {"1e400", std::nullopt},
      {"1e30", 1000000},  // huge: read as the most an int is given, not wrapped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ParseToleranceText(c.typed), c.want);
  }
}

TEST_F(TTrackDlgTest, ShowingLoadsTheControlsFromTheSettings) {
  TrackDialogBlock_typ& b = SettingsBlock.trackDialog;
  b.spanMode = 1;
  b.namesShown = 1;
  b.timeMarkInterval = 4;
  b.secondaryVisible = 1;
  b.secondary12h = 1;
  b.secondaryInterval = 99;  // beyond the list: its last item
  b.trackToRoute = 1;
  b.conversionTolerance = 25;
  b.pickColour = 4;
  Settings.trk_sel_from = 46000;
  Settings.trk_sel_to = 46010;
  Settings.trk_sel_after = 46005.5;
  // With a second position source, a click on ckVisible2 empties the secondary track. That makes
  // the untouched index of 17 below a proof that loading the check box did not run its handler.
  Settings.ship_pos2_show = true;
  SettingsBlock.pastTrackIndex = 17;
  ShownTrackCount = 3;
  ShownTrackLengthNm = 12.46f;
  Show();
  EXPECT_TRUE(dlg_->ckShowName->Checked);
  EXPECT_FALSE(dlg_->ckShowMark->Checked);
  EXPECT_EQ(dlg_->cbMark1->ItemIndex, 4);
  EXPECT_TRUE(dlg_->rbSpan->Checked);
  EXPECT_FALSE(dlg_->rbLast->Checked);
  EXPECT_TRUE(dlg_->TimeFrom->Enabled);
  EXPECT_FALSE(dlg_->cbTimeLast->Enabled);
  EXPECT_DOUBLE_EQ(dlg_->TimeAfter->DateTime, 46005.5);
  EXPECT_EQ(dlg_->cbTimeLast->ItemIndex, 5) << "3 days";
  EXPECT_TRUE(dlg_->ckVisible2->Checked);
  EXPECT_TRUE(dlg_->rb12h->Checked);
  // The control is held to its last item, 6, while the stored 99 stays as it was, as checked
  // below.
  EXPECT_EQ(dlg_->cbMark2->ItemIndex, 6);
  EXPECT_TRUE(dlg_->ckTrack2Route->Checked);
  EXPECT_EQ(dlg_->edTrackConv->Text, "0.25 NM");
  EXPECT_EQ(dlg_->udTrackConv->Position, 25);
  // Colour number 4 is yellow, the same pairing that the colour panels use when clicked.
  EXPECT_EQ(dlg_->pnColor->Color, vcl::clYellow);
  // The length is shown with one decimal, rounded: 12.46 becomes 12.5.
  EXPECT_EQ(dlg_->pnTotal->Caption, "3 tracks 12.5 NM");
  EXPECT_EQ(SettingsBlock.pastTrackIndex, 17) << "filling the controls changes no setting";
  EXPECT_EQ(b.secondaryInterval, 99);
  EXPECT_EQ(Settings.track_select_last_num_days, 3);
}

// The language switch finds the dialog by its class and the controls by
// their names.
TEST_F(TTrackDlgTest, ControlsAreFoundByTheirNames) {
  EXPECT_EQ(dlg_->ClassName(), "TTrackDlg");
  // A sample across the kinds of control: combo box, group, check box, buttons, panels, up-down
  // and date picker.
  const std::pair<const char*, vcl::TComponent*> cases[] = {
      {"cbTimeLast", dlg_->cbTimeLast}, {"gbTrackConv", dlg_->gbTrackConv}, {"ckTrack2Route", dlg_->ckTrack2Route},
      {"btnShow", dlg_->btnShow},       {"btnHide", dlg_->btnHide},         {"pnColor", dlg_->pnColor},
      {"pnBlack", dlg_->pnBlack},       {"udTrackConv", dlg_->udTrackConv}, {"TimeAfter", dlg_->TimeAfter}};
  for (const auto& [name, control] : cases) EXPECT_EQ(dlg_->FindComponent(name), control) << name;
}

TEST_F(TTrackDlgTest, ColourToolsOnlyInTheProgramsOwnPresentation) {
  for (const uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Settings.pres_mode = mode;
    // The visibility is set when the dialog is shown, so it must be hidden before Show can apply
    // the next mode.
    dlg_->Hide();
    Show();
    // The casts give the list one element type; without them the braces would mix button and panel
    // pointers and not compile.
    for (vcl::TControl* c : {static_cast<vcl::TControl*>(dlg_->btnColor), static_cast<vcl::TControl*>(dlg_->pnColor),
                             static_cast<vcl::TControl*>(dlg_->pnRed), static_cast<vcl::TControl*>(dlg_->pnBlack)})
      EXPECT_EQ(c->Visible, mode == 1);
    EXPECT_TRUE(dlg_->btnSelect->Visible);
    EXPECT_TRUE(dlg_->btnDel->Visible);
    // The cut button stays hidden in all three modes, although its handler works and is tested
    // with the other tools.
    EXPECT_FALSE(dlg_->btnCut->Visible);
  }
}

TEST_F(TTrackDlgTest, TheSoundingsModeTakesTheLastGroup) {
  // One group box serves two purposes: this setting decides whether it offers the conversion to a
  // route or the export of soundings.
  Settings.export_track_soundings = true;
  Show();
  EXPECT_EQ(dlg_->gbTrackConv->Caption, "Export soundings");
  EXPECT_FALSE(dlg_->ckTrack2Route->Visible);
  EXPECT_FALSE(dlg_->edTrackConv->Visible);
  EXPECT_FALSE(dlg_->udTrackConv->Visible);
  EXPECT_TRUE(dlg_->btnExecute->Visible);
  dlg_->Hide();
  Settings.export_track_soundings = false;
  // Shown again to prove that the controls hidden for the export come back and the caption changes
  // with them.
  Show();
  EXPECT_EQ(dlg_->gbTrackConv->Caption, "Convert past track to route");
  EXPECT_TRUE(dlg_->ckTrack2Route->Visible);
  EXPECT_FALSE(dlg_->btnExecute->Visible);
}

TEST_F(TTrackDlgTest, ShowAllStoresAThousandDaysAndShowsAllAgain) {
  Show();
  dlg_->cbTimeLast->ItemIndex = 10;
  dlg_->cbTimeLastChange(dlg_->cbTimeLast);
  EXPECT_EQ(Settings.track_select_last_num_days, 1000);
  EXPECT_EQ(calls, std::vector<std::string>{"redraw 1"});
  // The first item stores a fraction of a day: one hour, from the option set in SetUp, is 1/24.
  dlg_->cbTimeLast->ItemIndex = 0;
  dlg_->cbTimeLastChange(dlg_->cbTimeLast);
  EXPECT_DOUBLE_EQ(Settings.track_select_last_num_days, 1.0 / 24);
  // Chosen again, then hidden and shown, so that the stored 1000 days has to find its way back to
  // item 10.
  dlg_->cbTimeLast->ItemIndex = 10;
  dlg_->cbTimeLastChange(dlg_->cbTimeLast);
  dlg_->Hide();
  Show();
  EXPECT_EQ(dlg_->cbTimeLast->ItemIndex, 10);
  EXPECT_EQ(dlg_->cbTimeLast->Text, " all");
}

// Each handler's setting, the redraw it asks for and the recorder told.
TEST_F(TTrackDlgTest, HandlersWriteTheirSettings) {
  Show();
  // A const reference: only the dialog's handlers can change the block, the test just reads it.
  const TrackDialogBlock_typ& b = SettingsBlock.trackDialog;
  dlg_->ckShowName->Checked = true;
  EXPECT_EQ(b.namesShown, 1);
  dlg_->ckShowMark->Checked = true;
  EXPECT_EQ(b.timeMarksShown, 1);
  dlg_->ckShowMark->Checked = false;
  EXPECT_EQ(b.timeMarksShown, 0);
  dlg_->cbMark1->ItemIndex = 3;
  // Unlike Checked on a check box, setting ItemIndex from code does not stand for a choice by the
  // user, so the change handler is called by hand.
  dlg_->cbMark1Change(dlg_->cbMark1);
  EXPECT_EQ(b.timeMarkInterval, 3);
  dlg_->cbMark2->ItemIndex = 5;
  dlg_->cbMark2Change(dlg_->cbMark2);
  EXPECT_EQ(b.secondaryInterval, 5);
  dlg_->rb12h->Checked = true;
  EXPECT_EQ(b.secondary12h, 1);
  dlg_->rb1h->Checked = true;
  EXPECT_EQ(b.secondary12h, 0);
  dlg_->ckMark2->Checked = true;
  EXPECT_EQ(b.secondaryTimeMarks, 1);
  // Eight control changes, but only three redraws: not every option touches the chart at once. The
  // report that the options changed comes more often, hence the separate count.
  EXPECT_EQ(calls, (std::vector<std::string>{"redraw 1", "redraw 1", "redraw 1"}));
  EXPECT_GE(optionChanges, 7);

  calls.clear();
  dlg_->rbSpan->Checked = true;
  EXPECT_EQ(b.spanMode, 1);
  // The two radio buttons swap which controls can be used: the dates with their labels for a span,
  // the period list for the last days.
  EXPECT_TRUE(dlg_->TimeTo->Enabled && dlg_->txAfter->Enabled);
  EXPECT_FALSE(dlg_->cbTimeLast->Enabled);
  dlg_->TimeFrom->DateTime = 46100.25;
  dlg_->TimeFromChange(dlg_->TimeFrom);
  dlg_->TimeTo->DateTime = 46101;
  dlg_->TimeToChange(dlg_->TimeTo);
  dlg_->TimeAfter->DateTime = 46102;
  dlg_->TimeAfterChange(dlg_->TimeAfter);
  // The time of day is kept: 46100.25 is six in the morning, not cut to midnight.
  EXPECT_DOUBLE_EQ(Settings.trk_sel_from, 46100.25);
  EXPECT_DOUBLE_EQ(Settings.trk_sel_to, 46101);
  EXPECT_DOUBLE_EQ(Settings.trk_sel_after, 46102);
  dlg_->rbLast->Checked = true;
  EXPECT_EQ(b.spanMode, 0);
  EXPECT_FALSE(dlg_->TimeFrom->Enabled || dlg_->txTo->Enabled);
  EXPECT_TRUE(dlg_->cbTimeLast->Enabled);
  // The radio buttons redraw after one second and the dates after three. Choosing rbLast also
  // unchecks rbSpan, yet adds just one request.
  EXPECT_EQ(calls, (std::vector<std::string>{"redraw 1", "redraw 3", "redraw 3", "redraw 3", "redraw 1"}));

  calls.clear();
  dlg_->ckTrack2Route->Checked = true;
  EXPECT_EQ(b.trackToRoute, 1);
  dlg_->ckTrack2Route->Checked = false;
  EXPECT_EQ(b.trackToRoute, 0);
  // The option is reported both when it is set and when it is cleared, since the texts differ
  // either way.
  EXPECT_EQ(calls, (std::vector<std::string>{"language", "language"})) << "the route bar's hint names the option";
}

TEST_F(TTrackDlgTest, TheColourPanelsGiveTheirColourNumbers) {
  // The colour tools are visible only in this mode, so the panels are tested in the state in which
  // they can be clicked.
  Settings.pres_mode = 1;
  Show();
  struct Case {
    // A pointer to a member, so that the table names the panel without needing a dialog; it is
    // applied to the fixture's dialog in the loop.
    vcl::TPanel* TTrackDlg::*panel;
    uint8_t number;
    TColor colour;
  };
  const Case cases[] = {{&TTrackDlg::pnRed, 6, vcl::clRed},         {&TTrackDlg::pnBlue, 2, vcl::clBlue},
                        {&TTrackDlg::pnGreen, 3, vcl::clGreen},     {&TTrackDlg::pnYellow, 4, vcl::clYellow},
                        {&TTrackDlg::pnMagenta, 5, vcl::clFuchsia}, {&TTrackDlg::pnBlack, 1, vcl::clBlack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.number));
    vcl::TPanel* panel = (*dlg_).*c.panel;
    panel->Click();
    // Each panel stores its number and paints pnColor, the panel that shows the current choice.
    EXPECT_EQ(SettingsBlock.trackDialog.pickColour, c.number);
    EXPECT_EQ(dlg_->pnColor->Color, c.colour);
  }
  EXPECT_TRUE(calls.empty()) << "choosing a colour arms nothing";
}

TEST_F(TTrackDlgTest, ToolButtonsArmTheirToolPressTheTrackButtonsAndHide) {
  struct Case {
    const char* what;
    std::function<void(TTrackDlg&)> press;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"Show", [](TTrackDlg& d) { d.btnShow->Click(); }, {"buttons down"}},
      {"Select", [](TTrackDlg& d) { d.btnSelect->Click(); }, {"select tracks", "buttons down"}},
      {"Colour", [](TTrackDlg& d) { d.btnColor->Click(); }, {"colour tool", "buttons down"}},
      {"the colour panel", [](TTrackDlg& d) { d.pnColor->Click(); }, {"colour tool", "buttons down"}},
      {"Cut", [](TTrackDlg& d) { d.btnCut->Click(); }, {"cut tool", "buttons down"}},
      {"Delete", [](TTrackDlg& d) { d.btnDel->Click(); }, {"delete tool", "buttons down"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed on every pass, as each tool hides the dialog; it also empties the calls left by the
    // pass before.
    Show();
    c.press(*dlg_);
    EXPECT_FALSE(dlg_->Visible);
    std::vector<std::string> want = c.want;
    // Hiding adds the same three calls whichever button was used. They come last: a tool is armed
    // and the track buttons pressed while the dialog is still open.
    for (const char* hide : {"second button follows", "redraw 1", "data copy options"}) want.emplace_back(hide);
    EXPECT_EQ(calls, want);
  }
  // Hide releases the buttons and forgets the tracks picked.
  SelectedTracks[0] = 12;
  SelectedTracks[1] = 13;
  Show();
  dlg_->btnHide->Click();
  EXPECT_FALSE(dlg_->Visible);
  // Only the first call is checked here; the ones from hiding follow it as in the cases above.
  EXPECT_EQ(calls[0], "buttons up");
  // The whole list is zeroed, not just the two entries set here; 0 marks a place with no track.
  for (uint32_t id : SelectedTracks) EXPECT_EQ(id, 0u);
}

TEST_F(TTrackDlgTest, TypedToleranceWaitsForACompleteNumber) {
  SettingsBlock.trackDialog.conversionTolerance = 10;
  Show();
  // Each of these is no number yet. The tolerance stays at 10, and the edit is not rewritten,
  // because a correction would get in the way of the next key.
  for (const char* partial : {"0.", ",5", "", "x"}) {
    SCOPED_TRACE(partial);
    TypeTolerance(partial);
    EXPECT_EQ(SettingsBlock.trackDialog.conversionTolerance, 10);
    EXPECT_EQ(dlg_->edTrackConv->Text, partial) << "left to the typist";
  }
  TypeTolerance("0.25 NM");
  EXPECT_EQ(SettingsBlock.trackDialog.conversionTolerance, 25);
  EXPECT_EQ(dlg_->udTrackConv->Position, 25);
  // A comma is accepted as the decimal sign, and one decimal counts as tenths: 0,3 is 30
  // hundredths.
  TypeTolerance("0,3");
  EXPECT_EQ(SettingsBlock.trackDialog.conversionTolerance, 30);

  // The second tick writes the tolerance back once the typing has paused.
  dlg_->SecondTick();
  EXPECT_EQ(dlg_->edTrackConv->Text, "0,3") << "a key 0 ms ago";
  // Long enough to count as a pause, so the next tick may replace the typed text with the full
  // form.
  Advance(801);
  dlg_->SecondTick();
  EXPECT_EQ(dlg_->edTrackConv->Text, "0.30 NM");
  dlg_->Hide();
  // The text is changed while the dialog is hidden; the tick must leave it alone although the last
  // key is long past.
  dlg_->edTrackConv->Text = "junk";
  dlg_->SecondTick();
  EXPECT_EQ(dlg_->edTrackConv->Text, "junk") << "only while the dialog is shown";
}

// Enter, leaving the edit or the pause in the typing checks the typed
// tolerance: outside 0.00..10.00 NM, or no number, it is refused with a
// message in the dialog and the tolerance from before the typing (also one
// an in-range figure on the way had set) is kept.
TEST_F(TTrackDlgTest, ATypedToleranceOutsideItsRangeIsRefusedAndTheOldOneKept) {
  enum How { kEnter, kLeave, kPause };
  const struct {
    // The successive texts of the edit, one per keystroke, not the single keys.
    std::vector<std::string> keys;
    How how;
    // In hundredths of a mile, so 10 is the 0.10 NM set before the typing and 1000 is the upper
    // limit, which is still accepted.
    int want;
    const char* message;  // empty: taken
  } cases[] = {
      {{"1", "15"}, kEnter, 10,
       "Max. deviation \"15\" refused: above 10.00 NM\r\nEnter 0.00 NM to 10.00 NM; 0.10 NM kept"},
      {{"-", "-1"}, kLeave, 10,
       "Max. deviation \"-1\" refused: below 0.00 NM\r\nEnter 0.00 NM to 10.00 NM; 0.10 NM kept"},
      {{"a", "ab"}, kPause, 10,
       "Max. deviation \"ab\" refused: not a number\r\nEnter 0.00 NM to 10.00 NM; 0.10 NM kept"},
      {{"1", "10"}, kPause, 1000, ""},
      {{"0", "0.", "0.5"}, kLeave, 50, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.back());
    SettingsBlock.trackDialog.conversionTolerance = 10;
    Show();
    // Typing "15" passes through "1", which is in range and sets the tolerance to 100 on the way.
    // The refusal must go back to 10, the value from before the first key, and not to 100.
    for (const std::string& k : c.keys) TypeTolerance(k);
    if (c.how == kEnter) {
      WORD enter = VK_RETURN;
      dlg_->edTrackConv->OnKeyDown(dlg_->edTrackConv, enter, vcl::TShiftState());
    } else if (c.how == kLeave) {
      dlg_->edTrackConv->OnExit(dlg_->edTrackConv);
    } else {
      // The third way to finish: no key for a while, then the second tick makes the check.
      Advance(801);
      dlg_->SecondTick();
    }
    EXPECT_EQ(SettingsBlock.trackDialog.conversionTolerance, c.want);
    // The up-down must follow as well; left at another value, its next step would start from
    // there.
    EXPECT_EQ(dlg_->udTrackConv->Position, c.want);
    EXPECT_EQ(dlg_->edTrackConv->Text, util::Format("%.2f NM", c.want * 0.01));
    // The dialog is used for all the cases, so an empty caption also shows that the message of the
    // refusal before has gone.
    EXPECT_EQ(dlg_->lbRefused->Caption.get(), c.message);
    // The next pass sets the tolerance directly in the block, and only a new show loads it into
    // the controls.
    dlg_->Hide();
  }
}

TEST_F(TTrackDlgTest, TheUpDownStepsTheToleranceAndTheEditFollowsAfterTyping) {
  SettingsBlock.trackDialog.conversionTolerance = 10;
  Show();
  // One step is 0.01 NM, so 10 becomes 11.
  dlg_->udTrackConv->ClickButton(vcl::btNext);
  EXPECT_EQ(SettingsBlock.trackDialog.conversionTolerance, 11);
  EXPECT_EQ(dlg_->edTrackConv->Text, "0.11 NM") << "no key for 10 s";
  TypeTolerance("0.2");
  EXPECT_EQ(SettingsBlock.trackDialog.conversionTolerance, 20);
  Advance(300);
  dlg_->udTrackConv->ClickButton(vcl::btPrev);
  EXPECT_EQ(SettingsBlock.trackDialog.conversionTolerance, 19);
  EXPECT_EQ(dlg_->edTrackConv->Text, "0.2") << "a key 300 ms ago: the edit is left alone";
  // 300 and 600 make 900 ms since the last key. The click in between does not count as typing, so
  // the edit now follows: 19 becomes 18.
  Advance(600);
  dlg_->udTrackConv->ClickButton(vcl::btPrev);
  EXPECT_EQ(dlg_->edTrackConv->Text, "0.18 NM");
  dlg_->udTrackConv->Position = 50;
  EXPECT_EQ(SettingsBlock.trackDialog.conversionTolerance, 18) << "a change without a direction is not the user's";
}

TEST_F(TTrackDlgTest, TheSecondaryTrackIsEmptiedOnlyWithTheSecondPositionSource) {
  // Both the index and the points are filled, so that each can be seen to be emptied or kept. The
  // lambda captures nothing, as it works on a global.
  auto fill = [] {
    SettingsBlock.pastTrackIndex = 300;
    for (PastTrackPoint_typ& p : SettingsBlock.pastTrack) p.pos = GeoPoint{1000, 2000};
  };
  fill();
  Show();
  // SetUp left the second position source off, so this click changes the visibility and nothing
  // else.
  dlg_->ckVisible2->Checked = true;
  EXPECT_EQ(SettingsBlock.trackDialog.secondaryVisible, 1);
  EXPECT_EQ(SettingsBlock.pastTrackIndex, 300) << "one position source: the track stays";
  EXPECT_TRUE(calls.empty());

  Settings.ship_pos2_show = true;
  // Switching the track off empties it too; what decides is the second source, not the direction
  // of the click.
  dlg_->ckVisible2->Checked = false;
  EXPECT_EQ(SettingsBlock.trackDialog.secondaryVisible, 0);
  EXPECT_EQ(SettingsBlock.pastTrackIndex, 0);
  for (const PastTrackPoint_typ& p : SettingsBlock.pastTrack) {
    ASSERT_EQ(p.pos.x, 0);
    ASSERT_EQ(p.pos.y, 2000) << "only the first field";
  }
  EXPECT_EQ(calls, std::vector<std::string>{"secondary cleared"});

  // The clear button empties it as well; the track being recorded is
  // protected and stays in the database.
  fill();
  ASSERT_TRUE(InitUserDatabase());
  // The track being recorded gets a record in the database, so that the test can see whether the
  // clear button deletes it.
  IdBuffer = {};
  IdBuffer.type = kObjTrack;
  IdBuffer.id = 4711;
  IdBuffer.count = 2;
  ASSERT_EQ(AddIdRecordMovingEast(), isam::NoError);
  // Names the track as the one in progress; this is what protects its record.
  CurrentTrackId = 4711;
  dlg_->btnTrkClearClick(dlg_->btnTrkClear);
  EXPECT_EQ(SettingsBlock.pastTrackIndex, 0);
  IdRecord kept;
  EXPECT_EQ(ReadIdRecord(kObjTrack, 4711, kept), isam::NoError);
  // Set back here, since TearDown does not restore this global.
  CurrentTrackId = 0;
  CloseUserDatabase();
}

TEST_F(TTrackDlgTest, ExecuteExportsTheSoundingsToTheChosenFile) {
  // The exported time is local time, so the zone is fixed to keep the expected text the same on
  // every machine. tzset makes the library read the variable again, here and after it is removed.
  setenv("TZ", "UTC", 1);
  tzset();
  ASSERT_TRUE(InitUserDatabase());
  IdBuffer = {};
  IdBuffer.type = kObjTrack;
  IdBuffer.id = 33;
  IdBuffer.time = 1488691800;
  IdBuffer.count = 1;
  ASSERT_EQ(AddIdRecordMovingEast(), isam::NoError);
  PointBuffer = {};
  PointBuffer.id = 33;
  PointBuffer.number = 1;
  // In ten-thousandths of a minute: 59 * 60 + 54.123 = 3594.123 minutes, times 10000 is 35941230.
  // The longitude, 10 degrees 45.678 minutes, gives 6456780 in the same way.
  PointBuffer.lat = 35941230;
  PointBuffer.lon = 6456780;
  PointBuffer.time = 1488691800;
  // The depth is in tenths: 123 is written as 12,3.
  PointBuffer.w[kPtDepth] = 123;
  ASSERT_NE(SavePoint(), SavePointResult::Failed);
  DrawFilters = UserObjectFilters{};  // every track since 1980
  Settings.export_track_soundings = true;
  Show();

  const std::string path = folder_.str() + "/x.csv";
  // Catches the dialogs that would otherwise open, records each in Requests and gives the answers
  // queued by CancelFile and AnswerFile.
  vcl::ScriptedDialogs dialogs;
  dialogs.CancelFile();
  dlg_->btnExecute->Click();
  EXPECT_FALSE(std::filesystem::exists(path)) << "cancelled: no file";
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].kind, vcl::DialogKind::SaveFile);
  EXPECT_EQ(dialogs.Requests[0].filter, "Excel CSV file (*.csv)|*.csv");
  EXPECT_EQ(dialogs.Requests[0].fileName, "");
  EXPECT_EQ(std::filesystem::path(dialogs.Requests[0].initialDir).filename(), "Data");

  dialogs.AnswerFile(path);
  dlg_->btnExecute->Click();
  std::string written;
  ASSERT_TRUE(util::ReadFileString(path, written).ok());
  // The degree sign is the single byte B0, not UTF-8. The literal is split after it because the
  // digits that follow would otherwise be read as part of the hex escape. The hour has no leading
  // zero, and the depth has a decimal comma.
  EXPECT_EQ(written, "2017.03.05 5:30; 59\xB0" "54.123'N;010\xB0" "45.678'E;12,3\r\n");
  EXPECT_EQ(dlg_->exportFileName, path);

  // A file that cannot be written is reported.
  dialogs.AnswerFile(folder_.str() + "/missing/x.csv");
  dlg_->btnExecute->Click();
  // Three file dialogs, one of them cancelled, and then the message, which is therefore the entry
  // with index 3.
  ASSERT_EQ(dialogs.Requests.size(), 4u);
  EXPECT_EQ(dialogs.Requests[3].kind, vcl::DialogKind::MessageBox);
  EXPECT_NE(dialogs.Requests[3].text.find("missing/x.csv"), std::string::npos);

  CloseUserDatabase();
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace kovren
