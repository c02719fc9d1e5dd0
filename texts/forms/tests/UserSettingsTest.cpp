// User settings files: the table's round trip with the settings' widths,
// a partial file, a save over an existing file, and the load and save of
// the settings window on the started main window.
#include "texts/forms/UserSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "mainwindow/tests/StartedWindowFixture.h"
#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/TMapConfig.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "testsupport/TempFolder.h"
#include "texts/forms/TDefaultsWin.h"

namespace kovren {
namespace {

using namespace vcl;

const UserSettingRow& Row(const char* key) {
  for (const UserSettingRow& r : UserSettingRows())
    if (std::strcmp(r.key, key) == 0) return r;
  ADD_FAILURE() << key;
  return UserSettingRows()[0];
}

std::string Text(const std::string& path) {
  std::string text;
  util::ReadFileString(path, text);
  return text;
}

// Covers a name without an extension, one with a foreign extension, which is kept and extended,
// and the extension in capitals, which counts as present and is not rewritten.
TEST(UserSettingsFileName, KovcfgIsAddedUnlessTheNameEndsInIt) {
  struct Case {
    const char* chosen;
    const char* file;
  } cases[] = {
      {"/u/bridge", "/u/bridge.kovcfg"},
      {"/u/bridge.txt", "/u/bridge.txt.kovcfg"},
      {"/u/BRIDGE.KOVCFG", "/u/BRIDGE.KOVCFG"},
      {"/u/bridge.kovcfg", "/u/bridge.kovcfg"},
  };
  for (const Case& c : cases) EXPECT_EQ(UserSettingsFileName(c.chosen), c.file);
}

// The functions under test write straight into the globals Settings and SettingsBlock. Both are
// copied before a test and put back after it, so values set in one test do not reach the next.
class UserSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = Settings;
    savedBlock_ = SettingsBlock;
  }
  void TearDown() override {
    Settings = savedSettings_;
    SettingsBlock = savedBlock_;
  }
  std::string Path(const char* name) const { return (folder_.path() / name).string(); }
  kovren::testing::TempFolder folder_{"kovren-usersettings"};
  Settings_typ savedSettings_;
  SettingsBlock_typ savedBlock_;
};

// The values are picked to fail if a wrong width or sign is used: 200 does not fit a signed byte,
// -70000 does not fit 16 bits, 0x7FFFFFFF is the largest signed 32-bit number, and 2.75 would lose
// its fraction on the integer path.
TEST_F(UserSettingsFileTest, EveryKeyRoundTripsWithItsWidth) {
  Settings.ais_active = 4;
  Settings.hints = true;
  Settings.user_res = 200;
  Settings.boat_off = -70000;
  Settings.agnd_highlight = -1;
  Settings.track_select_last_num_days = 2.75;
  Settings.show_all_routes_edit = true;
  SettingsBlock.trackDialog.conversionTolerance = -12;
  SettingsBlock.panel.dispmode = -2;
  SettingsBlock.mainWindow.arpa2_btn_down = 1;
  SettingsBlock.nt_sel_type = 0x7FFFFFFF;
  const std::string file = Path("all.kovcfg");
  {
    // The writer is destroyed at the end of this block, so the checks on the text do not depend on
    // when it writes its data out.
    util::TIniFile ini(file);
    WriteUserSettings(ini);
  }
  const std::string text = Text(file);
  // Read with the wrong sign, 200 would appear as -56, and the -2 below as 254.
  EXPECT_NE(text.find("user_res=200"), std::string::npos) << "8-bit unsigned written zero-extended";
  EXPECT_NE(text.find("dispmode=-2"), std::string::npos) << "8-bit signed written sign-extended";
  EXPECT_NE(text.find("t2r_ud=-12"), std::string::npos);
  EXPECT_NE(text.find("hints=1"), std::string::npos);
  EXPECT_NE(text.find("track_select_last_num_days=2.75"), std::string::npos);
  // Sections in the order written.
  size_t last = 0;
  // The first section may start at offset 0, which is not greater than the initial value of last,
  // so the order check begins with the second section.
  bool first = true;
  for (const char* section : {"[ShipData]", "[MenuSetup]", "[Dialogs]", "[Setup]", "[Options]", "[DtaExtras]"}) {
    const size_t at = text.find(section);
    ASSERT_NE(at, std::string::npos) << section;
    EXPECT_TRUE(first || at > last) << section;
    first = false;
    last = at;
  }

  // Clearing both globals makes sure that the values compared below come from the file and are not
  // left over from the setup above.
  Settings = Settings_typ{};
  SettingsBlock = SettingsBlock_typ{};
  // Starts at a value the function cannot hand back, since it passes on an unsigned byte. A result
  // of 0 therefore proves that it was assigned.
  int presMode = -1;
  // The empty context has no control lookup, so list indexes are not limited and a dispmode of -2
  // survives.
  ReadUserSettings(util::TIniFile(file), {}, &presMode);
  EXPECT_EQ(Settings.ais_active, 4);
  EXPECT_TRUE(Settings.hints);
  EXPECT_EQ(Settings.user_res, 200);
  EXPECT_EQ(Settings.boat_off, -70000);
  EXPECT_EQ(Settings.agnd_highlight, -1);
  EXPECT_DOUBLE_EQ(Settings.track_select_last_num_days, 2.75);
  EXPECT_TRUE(Settings.show_all_routes_edit);
  EXPECT_EQ(SettingsBlock.trackDialog.conversionTolerance, -12);
  EXPECT_EQ(SettingsBlock.panel.dispmode, -2);
  EXPECT_EQ(SettingsBlock.mainWindow.arpa2_btn_down, 1);
  EXPECT_EQ(SettingsBlock.nt_sel_type, 0x7FFFFFFF);
  EXPECT_EQ(presMode, 0) << "pres_mode is handed back, not stored";
}

// Without controls the numbers from the file reach the settings with no list limit, so the test
// sees the cut to the field's width alone. The null passed for presMode is allowed.
TEST_F(UserSettingsFileTest, ValuesAreCutToTheirWidthAndBadTextKeepsTheSetting) {
  const std::string file = Path("odd.kovcfg");
  ASSERT_TRUE(util::WriteFileAtomic(file,
                                    "[MenuSetup]\r\nuser_res=300\r\nboat_vector=0x10\r\nsafe_fwd=seven\r\n"
                                    "shipsign=5\r\n[DtaExtras]\r\ndispmode=255\r\n")
                  .ok());
  // These start values differ from what a wrong reading would leave: a safe_fwd of 0 would show
  // that the bad text was taken as zero, and shipsign has to change to pass.
  Settings.safe_fwd = 3;
  Settings.shipsign = false;
  ReadUserSettings(util::TIniFile(file), {}, nullptr);
  // 300 is 0x12C, and its low byte 0x2C is 44.
  EXPECT_EQ(Settings.user_res, 300 & 0xFF);
  EXPECT_EQ(Settings.boat_vector, 16) << "hexadecimal with 0x";
  EXPECT_EQ(Settings.safe_fwd, 3) << "not a number: the setting stays";
  EXPECT_TRUE(Settings.shipsign) << "any integer but 0 is on";
  // The byte 255 read as a signed one is -1.
  EXPECT_EQ(SettingsBlock.panel.dispmode, -1);
}

// The first half shows that keys absent from the file leave their settings alone, the second that
// a save adds its keys to the file without dropping foreign ones.
TEST_F(UserSettingsFileTest, APartialFileChangesOnlyItsKeysAndASaveKeepsOtherKeys) {
  const std::string file = Path("ship.kovcfg");
  ASSERT_TRUE(util::WriteFileAtomic(file, "[ShipData]\r\nais_active=2\r\nlanguage=1\r\n[Other]\r\nmine=7\r\n").ok());
  Settings.boat_off = 42;
  Settings.wheel_zoom = true;
  ReadUserSettings(util::TIniFile(file), {}, nullptr);
  EXPECT_EQ(Settings.ais_active, 2);
  EXPECT_EQ(Settings.language, 1);
  EXPECT_EQ(Settings.boat_off, 42);
  EXPECT_TRUE(Settings.wheel_zoom);
  util::TIniFile ini(file);
  WriteUserSettings(ini);
  // A new TIniFile is opened for each check, so the numbers come from the file and not from the
  // memory of the object that wrote them.
  EXPECT_EQ(util::TIniFile(file).ReadInteger("Other", "mine", 0), 7) << "keys the save does not write stay";
  EXPECT_EQ(util::TIniFile(file).ReadInteger("MenuSetup", "boat_off", 0), 42);
}

// --- the settings window on the started main window -------------------------------

class UserSettingsWindowTest : public kovren::testing::StartedWindowTest {
 protected:
  UserSettingsWindowTest() : StartedWindowTest("kovren-usersettingswin") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only. Without this test the
    // code below would go on to work with a main window that may not have started.
    if (HasFatalFailure()) return;
    DefaultsWin = new TDefaultsWin(nullptr);
    DefaultsWinHooks& h = DefaultsWin->hooks;
    h.mainWindow = [this]() -> TForm* { return form_; };
    // The request is recorded in the main window's countdown, where the tests read it to see that
    // the settings were to be applied.
    h.applySettings = [this](int ticks) { form_->ApplySettingsCountdown = ticks; };
    h.setInt1Magnification = [this](int tenths) { form_->xFactorInt1 = tenths; };
  }
  void TearDown() override {
    // The global is null before the destructor runs, so code reached from there does not find a
    // half-destroyed window. The settings window goes before the main window because its hooks use
    // form_.
    delete std::exchange(DefaultsWin, nullptr);
    StopWindow();
  }
  // File names are appended directly, so the path has to end in a separator.
  std::string Folder() const { return util::ProgramPath(".\\user_settings\\"); }
};

// The answers are used in the order the dialogs open: the file name first, then the message. The
// name is given without its extension, and the file is then looked for under "bridge.kovcfg".
TEST_F(UserSettingsWindowTest, SaveWritesTheChosenFileAndSaysSo) {
  ScriptedDialogs dialogs;
  dialogs.AnswerFile(Folder() + "bridge");
  dialogs.Answer(IDOK);
  Settings.boat_sens = 7;
  DefaultsWin->ShowPage(1);
  DefaultsWin->Show();
  DefaultsWin->ButtonUserSave->Click();
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Save user settings file");
  EXPECT_EQ(dialogs.Requests[0].filter, "Brisca Settings (*.kovcfg)|*.kovcfg");
  EXPECT_EQ(dialogs.Requests[1].caption, "User settings saved");
  EXPECT_NE(dialogs.Requests[1].text.find("bridge.kovcfg"), std::string::npos);
  EXPECT_FALSE(DefaultsWin->Visible);
  const util::TIniFile file(Folder() + "bridge.kovcfg");
  // The default of 0 differs from the 7 that was set, so a missing key cannot pass.
  EXPECT_EQ(file.ReadInteger("MenuSetup", "boat_sens", 0), 7);
  EXPECT_FALSE(file.ReadSection("MapConfig").empty()) << "the display configuration table";
}

TEST_F(UserSettingsWindowTest, LoadSetsTheControlsAndSwitchesThePresentation) {
  std::filesystem::create_directories(Folder());
  const std::string path = Folder() + "night.kovcfg";
  ASSERT_TRUE(util::WriteFileAtomic(path,
                                    "[MenuSetup]\r\nuser_res=15\r\ntargets_cpa_pos_all=1\r\nais_show_cpa=0\r\n"
                                    "[Dialogs]\r\npres_mode=1\r\n"
                                    "[DtaExtras]\r\ntrack_btn_down=1\r\nsymb_btn_down=0\r\nais_btn_down=1\r\n"
                                    "arpa1_btn_down=0\r\narpa2_btn_down=1\r\n")
                  .ok());
  // Starts from the other presentation than the file's, so the 1 expected at the end must come
  // from the load.
  Settings.pres_mode = 0;
  // The button starts down because the file holds 0 for it: the load has to raise it, not merely
  // leave it.
  form_->SymbolBtn->Down = true;
  ScriptedDialogs dialogs;
  dialogs.AnswerFile(path);
  dialogs.Answer(IDYES);
  DefaultsWin->ShowPage(1);
  DefaultsWin->Show();
  DefaultsWin->ButtonUserLoad->Click();
  // Further dialogs after the confirmation are accepted; just the first two are checked.
  ASSERT_GE(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Load user settings file");
  EXPECT_EQ(dialogs.Requests[1].caption, "Confirm load settings");
  EXPECT_EQ(form_->cmbCpaPos->ItemIndex.get(), 2) << "all active, whatever ais_show_cpa holds";
  EXPECT_TRUE(form_->TrackBtn->Down);
  EXPECT_TRUE(form_->TrackBtn2->Down);
  EXPECT_FALSE(form_->SymbolBtn->Down);
  EXPECT_TRUE(form_->AisBtn->Down);
  EXPECT_FALSE(form_->Arpa1Btn->Down);
  EXPECT_TRUE(form_->Arpa2Btn2->Down);
  EXPECT_EQ(form_->udXfact->Position.get(), 15);
  // ReadUserSettings does not store pres_mode, so the new value shows that the switch was made
  // after the table had been read.
  EXPECT_EQ(Settings.pres_mode, 1) << "the paper-chart button switched the presentation";
  EXPECT_EQ(form_->ApplySettingsCountdown, 1);
  EXPECT_FALSE(DefaultsWin->Visible);
}

// Tries two ways a load ends early: a chosen file that does not exist, and an existing file that
// is refused at the confirmation. The file holds 9 and the setting 1, so a value taken over by
// mistake would show.
TEST_F(UserSettingsWindowTest, MissingFileAndNoChangeNothing) {
  std::filesystem::create_directories(Folder());
  const std::string path = Folder() + "mine.kovcfg";
  ASSERT_TRUE(util::WriteFileAtomic(path, "[MenuSetup]\r\nboat_sens=9\r\n").ok());
  Settings.boat_sens = 1;
  {
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(Folder() + "gone.kovcfg");
    dialogs.Answer(IDOK);
    DefaultsWin->ButtonUserLoad->Click();
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[1].text, "Could not find specified file.");
    EXPECT_EQ(dialogs.Requests[1].caption, "Load settings error");
  }
  {
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(path);
    dialogs.Answer(IDNO);
    DefaultsWin->ButtonUserLoad->Click();
  }
  EXPECT_EQ(Settings.boat_sens, 1);
}

// The distance is what the line spans at the current scale, so the wanted scale is scale * 6 /
// distance: 10000 with 1 mile gives 60000. Rounding up makes the chart show slightly more than six
// miles, never less. A result of 0 stands for no usable input.
TEST(DefaultChartScale, SixMilesAcrossRoundedUpToAThousand) {
  struct Case {
    uint32_t scale;
    double distance;
    uint32_t result;
  } cases[] = {
      {50000, 12.0, 25000},   // exactly 25,000
      {50000, 11.9, 26000},   // 25,210 rounds up
      {10000, 1.0, 60000},
      {50000, 0.0, 0},        // no line: the scale is kept
      {0, 5.0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultChartScale(c.scale, c.distance), c.result) << c.distance;
}

// Adds the hooks that the default command needs to reach the chart, on top of those the base
// fixture has set.
class DefaultCommandTest : public UserSettingsWindowTest {
 protected:
  void SetUp() override {
    UserSettingsWindowTest::SetUp();
    if (HasFatalFailure()) return;
    DefaultsWinHooks& h = DefaultsWin->hooks;
    h.mainView = [this] { return form_->mainView(); };
    h.chartBox = [this](int* w, int* hgt) {
      *w = form_->MapBox->Width;
      *hgt = form_->MapBox->Height;
      return true;
    };
    h.positionKnown = [this] { return form_->positionKnown; };
    // Presses the button and calls its handler directly, so a test can take AutoBtn->Down as the
    // sign that the command asked for following.
    h.followOwnShip = [this] {
      form_->AutoBtn->Down = true;
      form_->AutoExecute(nullptr);
    };
  }
  // The length of the chart box's vertical middle line, NM.
  double VerticalSpan() {
    // Measures between the positions under the top and bottom pixels, so the result checks the
    // view itself and not the formula that chose its scale.
    MapView* v = form_->mainView();
    GeoPoint top{}, bottom{};
    const int w = form_->MapBox->Width, h = form_->MapBox->Height;
    // The ASSERT macros return without a value and cannot be used in a function that returns
    // double, hence EXPECT.
    EXPECT_TRUE(ScreenToGeo(v, POINT{w / 2, 0}, &top));
    EXPECT_TRUE(ScreenToGeo(v, POINT{w / 2, h}, &bottom));
    double d = 0;
    InvPosComputation_f(bottom, top, &d);
    return d;
  }
};

// The settings start away from their standard values, so each expected number has to be set by the
// command. The language is the exception: it starts at 1 and must remain there.
TEST_F(DefaultCommandTest, ControlsAndSettingsReturnToTheStandardAndTheChartSpansSixMiles) {
  Settings.boat_off = 9;
  Settings.safe_fwd = 2;
  Settings.ais_range = 5;
  Settings.shipoutline = true;
  Settings.user_res = 23;
  Settings.language = 1;
  form_->positionKnown = false;
  form_->AutoBtn->Down = false;
  form_->TrackBtn->Down = false;
  // With a chart box of no height the span measured at the end would mean nothing, so the test
  // stops here.
  ASSERT_GT(form_->MapBox->Height.get(), 0);
  DefaultsWin->ShowPage(0);
  DefaultsWin->Show();
  DefaultsWin->btnSetDefault->Click();
  EXPECT_FALSE(DefaultsWin->Visible);
  EXPECT_EQ(Settings.boat_off, 5);
  EXPECT_EQ(Settings.safe_fwd, 8);
  EXPECT_EQ(form_->cbFwd->ItemIndex.get(), 8);
  EXPECT_EQ(Settings.ais_range, 2);
  EXPECT_EQ(form_->cmbAisRange->ItemIndex.get(), 2);
  EXPECT_FALSE(Settings.shipoutline);
  EXPECT_EQ(Settings.obj_sel_color, 8);
  EXPECT_TRUE(form_->TrackBtn->Down);
  EXPECT_TRUE(form_->SymbolBtn2->Down);
  EXPECT_EQ(Settings.agnd_highlight, -1);
  EXPECT_EQ(SettingsBlock.trackDialog.timeMarkInterval, 3);
  EXPECT_TRUE(CurrentMapConfig->GetBool(kCfgUnknownShown));
  EXPECT_FALSE(CurrentMapConfig->GetBool(kCfgFourShades));
  EXPECT_EQ(Settings.language, 1) << "the language stays";
  EXPECT_EQ(form_->ApplySettingsCountdown, 1);
  // The position counts tenths, so 10 is x1.0; the test began with 23.
  EXPECT_EQ(form_->udXfact->Position.get(), 10) << "S-52 at x1.0";
  EXPECT_FALSE(form_->AutoBtn->Down) << "no position: the following stays off";
  // The screen is wider than high: the vertical middle line spans 6 NM, a
  // little more after rounding the scale up.
  const double span = VerticalSpan();
  EXPECT_GE(span, 5.99);
  // Rounding up adds less than 1000 to the scale, so the span grows by about 1000 / scale at most.
  // At a scale of 25000 the limit is 6.0 * 1.04 + 0.01, or 6.25 NM. The 0.01 here and the 5.99
  // above leave room for the error of the measurement.
  EXPECT_LE(span, 6.0 * (1.0 + 1000.0 / form_->mainView()->GetScale()) + 0.01);
}

// The counterpart of the check above with an unknown position. The button starts up, so the
// command itself must have pressed it through the followOwnShip hook.
TEST_F(DefaultCommandTest, AKnownPositionSwitchesTheFollowingOn) {
  form_->positionKnown = true;
  form_->AutoBtn->Down = false;
  DefaultsWin->btnSetDefault->Click();
  EXPECT_TRUE(form_->AutoBtn->Down);
}

}  // namespace
}  // namespace kovren
