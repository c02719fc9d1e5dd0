// The language switch on the started main window (offscreen) with the
// demo's two language files: the start-up's language list, switching back
// and forth re-texting every target the window has, missing keys and
// literal defaults, line breaks in the message table, notices, the F1 help,
// the ARPA hints, the numbered messages' file, and the targets that do not
// exist yet (listed).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "alerts/forms/AlarmFormsLink.h"
#include "alerts/forms/TAlarmDlg.h"
#include "chartview/NoticeManager.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/IniFile.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/TStringGrid.h"
#include "shell/DriverLibraries.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "routes/forms/TTrackDlg.h"
#include "targets/forms/TArpaDlg.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TSarDlg.h"
#include "tools/forms/TSimDlg.h"
#include "texts/LanguageSwitch.h"
#include "texts/LngTexts.h"
#include "texts/NumberedMessages.h"

namespace kovren {
namespace {

using namespace vcl;

class LanguageWindowTest : public testing::StartedWindowTest {
 protected:
  LanguageWindowTest() : StartedWindowTest("kovren-lng-window") {}

  void BeforeStart() override {
    Settings.language = 0;
    for (const char* name : {"english.lng", "norsk.lng"})
      std::filesystem::copy_file(std::string(KOVREN_SOURCE_DIR) + "/demo/" + name, ProgramFolder() + "/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
  }

  // Chooses the language as the operator does: the list's entry, then its
  // change event.
  void Choose(const std::string& name) {
    const int index = form_->cmbLanguage->Items->IndexOf(name);
    ASSERT_GE(index, 0) << name;
    form_->cmbLanguage->ItemIndex = index;
    form_->cmbLanguageChange(form_->cmbLanguage);
  }
  std::string Path(const std::string& name) const { return ProgramFolder() + "/" + name + ".lng"; }
  TControl* Control(const std::string& name) const { return dynamic_cast<TControl*>(form_->FindComponent(name)); }
  static TControl* Control(TComponent* window, const std::string& name) {
    auto* c = dynamic_cast<TControl*>(window->FindComponent(name));
    if (!c) ADD_FAILURE() << "no control " << name;
    static TLabel none(nullptr);
    return c ? c : &none;
  }
};

// Controls whose hint a later step sets from the message table.
bool SetByStep(const std::string& name) {
  static const std::set<std::string> names = {"btnBrgNm", "btnBrgNmB", "btnBrgNmX", "btnBrgNmY"};
  return names.count(name) != 0;
}

// What the main window's captions and hints must show after a switch to
// `file`: every read of the table with its key in the file, later reads of
// the same target winning, twins and copies included.
std::map<std::pair<std::string, LngTarget>, std::string> Expected(const util::TIniFile& file, TForm1* form) {
  std::map<std::pair<std::string, LngTarget>, std::string> want;
  for (const LngRow& row : LanguageTable()) {
    if (std::string(row.form) != "Form1" || !*row.control) continue;
    if (row.target != LngTarget::Caption && row.target != LngTarget::Hint) continue;
    // The conditions as the window answers them.
    const bool video = Settings.ecdis_video_source >= 0 && Settings.other_video_source[0] >= 0;
    const bool trackToRoute = ChartToolLink.trackToRouteOption && ChartToolLink.trackToRouteOption();
    if ((row.condition == LngCondition::VideoToggle && !video) ||
        (row.condition == LngCondition::NoVideoToggle && video) ||
        (row.condition == LngCondition::TrackToRoute && !trackToRoute) ||
        (row.condition == LngCondition::NoTrackToRoute && trackToRoute))
      continue;
    if (!form->FindComponent(row.control) || SetByStep(row.control)) continue;
    std::string value;
    if (row.key) {
      value = file.ReadString(row.section, row.key, "\x01");
      if (value == "\x01") continue;
    } else {
      const auto other = want.find({row.text, row.target});
      if (other == want.end()) continue;
      value = other->second;
    }
    want[{row.control, row.target}] = value;
    if (row.twin) want[{row.twin, row.target}] = value;
  }
  return want;
}

TEST_F(LanguageWindowTest, StartUpListsTheFilesAndSwitchingRetextsEveryTarget) {
  // The start-up filled the list from the program folder and applied the
  // stored language (entry 0).
  ASSERT_EQ(form_->cmbLanguage->Items->Count.get(), 2);
  EXPECT_EQ(std::string(form_->cmbLanguage->Items->Strings[0]), "english");
  EXPECT_EQ(std::string(form_->cmbLanguage->Items->Strings[1]), "norsk");
  EXPECT_EQ(form_->cmbLanguage->ItemIndex.get(), 0);
  EXPECT_EQ(form_->ExitBtn->Hint.get(), "Exit Brisca?");

  for (const char* language : {"norsk", "english", "norsk", "english"}) {
    SCOPED_TRACE(language);
    Choose(language);
    EXPECT_EQ(Settings.language, form_->cmbLanguage->ItemIndex.get());
    const auto want = Expected(util::TIniFile(Path(language)), form_);
    // The window has most of the table's targets already.
    EXPECT_GT(want.size(), 200u);
    for (const auto& [target, text] : want) {
      TControl* c = Control(target.first);
      ASSERT_NE(c, nullptr) << target.first;
      EXPECT_EQ(target.second == LngTarget::Caption ? c->Caption.get() : c->Hint.get(), text)
          << target.first << (target.second == LngTarget::Caption ? " caption" : " hint");
    }
  }
  // Lists replaced in place keep their selection; both tool bars agree.
  EXPECT_EQ(form_->Daylight->Items->Strings[1], "Dusk");
  EXPECT_EQ(form_->Daylight2->Items->Strings[1], "Dusk");
  EXPECT_EQ(form_->DispMode2->ItemIndex.get(), form_->DispMode->ItemIndex.get());
  EXPECT_EQ(form_->cmbCpaPos->Items->Strings[2], "All active");
  // The message table's distance hints after "2", the shared texts, the
  // notices (key 7 sets notice 8, key 8 notice 7) and the F1 help.
  // The hint takes the text as read ("|" parts a hint); the table's entry
  // gets its line break after the file.
  EXPECT_EQ(form_->readouts.btnBrgNm->Hint.get(), "Distance in kilometres|Click for nautical miles");
  EXPECT_EQ(LngTexts[21], "Distance in kilometres\r\n Click for nautical miles");
  EXPECT_EQ(LngTexts[51], "A chart update has been received, apply it now?");
  ASSERT_NE(Notices().Find(8), nullptr);
  EXPECT_EQ(Notices().Find(8)->text, "Overlap");
  EXPECT_EQ(Notices().Find(7)->text, "Non-ENC data");
  Choose("norsk");
  EXPECT_EQ(Notices().Find(8)->text, "Overlapp");
  EXPECT_EQ(Notices().Find(7)->text, "Ikke-ENC data");
  EXPECT_EQ(LngTexts[21], "Avstand i kilometer\r\n Klikk for nautiske mil");
  ASSERT_EQ(form_->F1Text->Items->Count.get(), 42);
  // The files are Windows-1252.
  EXPECT_EQ(std::string(form_->F1Text->Items->Strings[0]), "W A B C D E F G  m\xe5lestokkb\xe5nd");
  EXPECT_EQ(form_->gbF1->Caption.get(), "Taster");
}

TEST_F(LanguageWindowTest, MissingKeysKeepThePreviousTextsAndLiteralDefaultsShow) {
  Choose("english");
  const std::string userHint = form_->UserBtn->Hint;
  WriteProgramFile("partial.lng",
                   "[ToolBar]\r\nh1=Only the exit\r\n[AuxText]\r\n1=one|two|three\r\n40=one|two|three\r\n");
  form_->cmbLanguage->Items->Add("partial");
  Choose("partial");

  EXPECT_EQ(form_->ExitBtn->Hint.get(), "Only the exit");
  EXPECT_EQ(form_->ExitBtn2->Hint.get(), "Only the exit");
  // Own defaults: the English texts stay.
  EXPECT_EQ(form_->UserBtn->Hint.get(), userHint);
  EXPECT_EQ(form_->Daylight->Items->Strings[0], "Day");
  // Literal defaults.
  EXPECT_EQ(form_->btnLiList->Hint.get(), "!");
  EXPECT_EQ(LngTexts[49], "!");
  EXPECT_EQ(LngTexts[62], "No valid routes were found to import in");
  EXPECT_EQ(LngTexts[63], "modified");
  EXPECT_EQ(LngTexts[52], "Charts may be unavailable for several minutes.");
  EXPECT_EQ(Notices().Find(1)->text, "No ENC available");
  // "|" is a line break in entries 0 to 51 only.
  EXPECT_EQ(LngTexts[20], "one\r\n two\r\n three");
  EXPECT_EQ(LngTexts[60], "one|two|three");
  // Rebuilt lists.
  ASSERT_EQ(form_->cmbSetup->Items->Count.get(), 8);
  EXPECT_EQ(form_->cmbSetup->Items->Strings[0], "!");
  EXPECT_EQ(form_->cmbSetup->Items->Strings[2], "Load Charts");
  EXPECT_EQ(form_->cmbSetup->Items->Strings[5], "ENC update status");
  ASSERT_EQ(form_->cmbAux->Items->Count.get(), 5);  // no "5f" outside service mode
  EXPECT_EQ(form_->cmbAux->Items->Strings[0], "!");
  EXPECT_EQ(form_->cmbAux->Items->Strings[4], "Export DB Status");
  ASSERT_EQ(form_->rgDataData->Items->Count.get(), 3);  // no partner station set
  EXPECT_EQ(form_->rgDataData->Items->Strings[0], "to file");
  EXPECT_EQ(form_->rgDataData->Items->Strings[2], "Delete");
  EXPECT_EQ(form_->rgDataData->ItemIndex.get(), 1);
  ASSERT_EQ(form_->cbLogHr->Items->Count.get(), 24);
  EXPECT_EQ(form_->cbLogHr->Items->Strings[23], "23:00");
  // No F1Text section: 42 lines "!" and the panel's fixed height.
  ASSERT_EQ(form_->F1Text->Items->Count.get(), 42);
  for (int i = 0; i < 42; ++i) EXPECT_EQ(std::string(form_->F1Text->Items->Strings[i]), "!");
  EXPECT_EQ(form_->pnF1Help->Height.get(), 697);
}

// The auxiliary list's "5f" only in service mode with one of the three
// control panels.
TEST_F(LanguageWindowTest, AuxiliaryFunctionKeysEntryOnlyInServiceModeWithAPanel) {
  const bool service = ServiceMode, keyboard = KeyboardPanelInUse, compact = CompactKeyboardInUse,
             compact2 = CompactKeyboard2InUse;
  struct Case {
    bool service, keyboard, compact, compact2;
    int entries;
  };
  const Case cases[] = {{false, true, true, true, 5}, {true, false, false, false, 5}, {true, true, false, false, 6},
                        {true, false, true, false, 6}, {true, false, false, true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.service << c.keyboard << c.compact << c.compact2);
    ServiceMode = c.service;
    KeyboardPanelInUse = c.keyboard;
    CompactKeyboardInUse = c.compact;
    CompactKeyboard2InUse = c.compact2;
    Choose("english");
    EXPECT_EQ(form_->cmbAux->Items->Count.get(), c.entries);
    EXPECT_EQ(form_->cmbAux->DropDownCount.get(), c.entries + 1);
  }
  ServiceMode = service;
  KeyboardPanelInUse = keyboard;
  CompactKeyboardInUse = compact;
  CompactKeyboard2InUse = compact2;
}

// The ARPA buttons' hints begin with the radar target inputs' descriptions
// from the settings file; a file without the key keeps the hint as it
// stands, so the description comes in front once more.
class ArpaHintLanguageTest : public LanguageWindowTest {
 protected:
  std::string ProgramIni() const override {
    return LanguageWindowTest::ProgramIni() + "[NmeaPort]\r\nsensor_txt_8=Radar S\r\nsensor_txt_9=Radar X\r\n";
  }
};

TEST_F(ArpaHintLanguageTest, HintsBeginWithTheTargetSourcesDescription) {
  WriteProgramFile("partial.lng", "[Other]\r\nx=y\r\n");
  form_->cmbLanguage->Items->Add("partial");
  Choose("english");
  const util::TIniFile english(Path("english"));
  const std::string first = english.ReadString("ToolBar", "h14", "?");
  const std::string second = english.ReadString("ToolBar", "h15", "?");
  EXPECT_EQ(form_->Arpa1Btn->Hint.get(), "Radar S" + first);
  EXPECT_EQ(form_->Arpa2Btn->Hint.get(), "Radar X" + second);
  Choose("partial");
  EXPECT_EQ(form_->Arpa1Btn->Hint.get(), "Radar SRadar S" + first);
  EXPECT_EQ(form_->Arpa1Btn2->Hint.get(), "Radar SRadar S" + first);
  EXPECT_EQ(form_->Arpa2Btn2->Hint.get(), "Radar XRadar X" + second);
}

// No entry chosen (a list emptied or never selected): the English file.
TEST_F(LanguageWindowTest, WithoutAChosenEntryTheEnglishFileIsApplied) {
  Choose("norsk");
  EXPECT_EQ(form_->ExitBtn->Hint.get(), "Avslutte Brisca?");
  form_->cmbLanguage->ItemIndex = -1;
  form_->cmbLanguageChange(nullptr);
  EXPECT_EQ(form_->ExitBtn->Hint.get(), "Exit Brisca?");
  EXPECT_EQ(LngTexts[53], "Update now");
}

TEST_F(LanguageWindowTest, NumberedMessagesReadTheChosenFileFromTheSecondEntryOn) {
  form_->cmbLanguage->Items->Clear();
  form_->cmbLanguage->Items->Add("norsk");
  form_->cmbLanguage->Items->Add("english");
  form_->cmbLanguage->Items->Add("norsk");
  // Entry 0 reads the English file whatever its name.
  form_->cmbLanguage->ItemIndex = 0;
  EXPECT_EQ(LngMessageText(LanguageFilePath(), "Z-Eza", 107), "The chart updates have been applied");
  form_->cmbLanguage->ItemIndex = 2;
  EXPECT_EQ(LngMessageText(LanguageFilePath(), "Z-Eza", 107), "Kartoppdateringene er tatt i bruk");
  EXPECT_EQ(LngMessageText(LanguageFilePath(), "Z-Eza", 108), "Error:108");
  EXPECT_EQ(LngMessageText(LanguageFilePath(), "db OpenId", -5), "Error:-5");
  form_->cmbLanguage->ItemIndex = -1;
  EXPECT_EQ(LngMessageText(LanguageFilePath(), "Z-Eza", 107), "The chart updates have been applied");
}

TEST_F(LanguageWindowTest, TargetsNotBuiltYetAreListedAndOnlyThose) {
  Choose("english");
  std::cout << "Language targets not found (" << form_->languageSkipped.size() << "):\n";
  for (const std::string& s : form_->languageSkipped) std::cout << "  " << s << "\n";
  EXPECT_FALSE(form_->languageSkipped.empty());
  EXPECT_NE(std::find(form_->languageSkipped.begin(), form_->languageSkipped.end(), "Form1.lbGpsTitle [Nmea] 2"),
            form_->languageSkipped.end());
  // A skipped row of this window names a control it does not have.
  for (const std::string& s : form_->languageSkipped) {
    if (s.rfind("Form1.", 0) != 0) continue;
    const std::string control = s.substr(6, s.find(' ') - 6);
    EXPECT_EQ(form_->FindComponent(control), nullptr) << s;
  }
}

// The target and alert dialogs, made before the switch, get their texts by
// the names the switch gives their controls; their own texts stay where a
// key is missing.
TEST_F(LanguageWindowTest, ExistingDialogsAreRetextedByName) {
  ArpaDlg = new TArpaDlg(nullptr);
  AlarmDlg = new TAlarmDlg(nullptr);
  Choose("norsk");
  EXPECT_EQ(ArpaDlg->btnOwn->Caption.get(), "Eget skip");
  EXPECT_EQ(ArpaDlg->edArpaId->Hint.get(), "M\xe5lnummer");
  EXPECT_EQ(ArpaDlg->ckCPA->Hint.get(), "Vis n\xe6rmeste passeringspunkt");
  EXPECT_EQ(LngTexts[6], "M\xe5l tapt");
  EXPECT_EQ(AlarmDlg->Grid->Cells[0][0].get(), "Alarmobjekt (h\xf8yreklikk: sentrer)");
  EXPECT_EQ(AlarmDlg->Grid->Cells[2][0].get(), "Kart");
  EXPECT_EQ(AlarmDlg->ButtonFirstLeg->Caption.get(), "F\xf8rste");
  Choose("english");
  EXPECT_EQ(ArpaDlg->btnOwn->Caption.get(), "Own ship");
  EXPECT_EQ(AlarmDlg->ButtonLastLeg->Caption.get(), "Last");
  for (const std::string& s : form_->languageSkipped) {
    EXPECT_NE(s.rfind("ArpaDlg.", 0), 0u) << s;
    EXPECT_NE(s.rfind("AlarmDlg.", 0), 0u) << s;
  }
  AlarmDlg->Free();
  AlarmDlg = nullptr;
  ArpaDlg->Free();
  ArpaDlg = nullptr;
}

// A shown anti-grounding dialog is shown again after the switch: its page
// caption is the new language's (read after the column titles, from the
// file's later section).
TEST_F(LanguageWindowTest, AShownAlertDialogTakesTheNewLanguagesPageCaption) {
  AlarmFormsLink.chartView = [this] { return form_->mainView(); };
  AlarmDlg = new TAlarmDlg(nullptr);
  AlarmDlg->page = 0;
  AlarmDlg->Show();
  Choose("norsk");
  EXPECT_EQ(AlarmDlg->Caption.get(), "Grunnst\xf8tingsalarmer");
  EXPECT_EQ(AlarmDlg->Grid->Cells[2][0].get(), "Kart");
  Choose("english");
  EXPECT_EQ(AlarmDlg->Caption.get(), "Anti-grounding alerts");
  AlarmDlg->Hide();
  AlarmDlg->Free();
  AlarmDlg = nullptr;
  AlarmFormsLink = AlarmFormsHooks{};
}

// The calculator, the search dialog and the simulated target dialog get
// the texts of their sections by their controls' names; only the
// Calculations page's group captions, which it lays out as plain rows,
// find nothing.
TEST_F(LanguageWindowTest, NavigationToolWindowsAreRetextedByName) {
  MarCalc = new TMarCalc(nullptr);
  SarDlg = new TSarDlg(nullptr);
  SimDlg = new TSimDlg(nullptr);
  Choose("norsk");
  EXPECT_EQ(MarCalc->Caption.get(), "Beregn");
  EXPECT_EQ(MarCalc->tsCalc->Caption.get(), "Beregninger");
  EXPECT_EQ(MarCalc->btnShowFrom->Caption.get(), "Vis pos.");
  EXPECT_EQ(MarCalc->btnCenterTo->Caption.get(), "Senter");
  EXPECT_EQ(MarCalc->btnCalcDist->Caption.get(), "Beregn");
  EXPECT_EQ(MarCalc->btnSetDR->Caption.get(), "Velg EP for bestikk");
  EXPECT_EQ(MarCalc->btnAutoDR2->Caption.get(), "Auto bestikk");
  EXPECT_EQ(MarCalc->btnDrOff2->Caption.get(), "Bestikk av");
  EXPECT_EQ(MarCalc->btnClearLop2->Caption.get(), "T\xf8m");
  for (TSpeedButton* move : MarCalc->btnMove) EXPECT_EQ(move->Caption.get(), "Flytt");
  EXPECT_EQ(Control(MarCalc, "gbFrom")->Caption.get(), "Fra");
  EXPECT_EQ(Control(MarCalc, "gbCalc")->Caption.get(), "Beregn");
  EXPECT_EQ(Control(MarCalc, "gbDatum")->Caption.get(), "Datum");
  EXPECT_EQ(Control(MarCalc, "gbTime")->Caption.get(), "Tid");
  EXPECT_EQ(Control(MarCalc, "gbDist")->Caption.get(), "Dist / peil.");
  EXPECT_EQ(Control(MarCalc, "txSpeed")->Caption.get(), "Fart");
  EXPECT_EQ(Control(MarCalc, "gbBearing")->Caption.get(), "Peiling");
  EXPECT_EQ(Control(MarCalc, "gbDistance")->Caption.get(), "Distanse");
  EXPECT_EQ(SarDlg->rgType->Items->Strings[0].get(), "Sektors\xf8k");
  EXPECT_EQ(SarDlg->rgType->Items->Strings[3].get(), "QRS");
  EXPECT_EQ(SarDlg->rgStart->Items->Strings[1].get(), "Kartsenter");
  EXPECT_EQ(Control(SarDlg, "txIterations")->Caption.get(), "Gjentakelser");
  EXPECT_EQ(SarDlg->btnRoute->Caption.get(), "Rute");
  EXPECT_EQ(SimDlg->Caption.get(), "Simulert m\xe5l");
  EXPECT_EQ(SimDlg->txCourse->Caption.get(), "Kurs");
  EXPECT_EQ(SimDlg->CancelBtn->Caption.get(), "Avbryt");
  Choose("english");
  EXPECT_EQ(MarCalc->btnMarkEP->Caption.get(), "Mark EP");
  EXPECT_EQ(MarCalc->btnReAnchor2->Caption.get(), "Re-anchor");  // from the bearing list's section
  EXPECT_EQ(SarDlg->rgType->Items->Strings[1].get(), "Expanding square");
  EXPECT_EQ(SimDlg->txAge->Caption.get(), "Age");
  EXPECT_EQ(Control(MarCalc, "gbDist")->Caption.get(), "Dist / brg.");
  EXPECT_EQ(Control(MarCalc, "gbTime")->Caption.get(), "Time");
  for (const std::string& s : form_->languageSkipped) {
    EXPECT_NE(s.rfind("MarCalc.", 0), 0u) << s;
    EXPECT_NE(s.rfind("SarDlg.", 0), 0u) << s;
    EXPECT_NE(s.rfind("SimDlg.", 0), 0u) << s;
  }
  SimDlg->Free();
  SimDlg = nullptr;
  SarDlg->Free();
  SarDlg = nullptr;
  MarCalc->Free();
  MarCalc = nullptr;
}

// The track dialog's "last" list is filled again: the track length with the
// kept unit word (singular up to 1 hour), the file's entries, "23j" last;
// its selection stays.
TEST_F(LanguageWindowTest, TrackPeriodListIsRebuiltWithTheUnitWords) {
  TrackDlg = new TTrackDlg(nullptr);
  TComboBox* last = TrackDlg->cbTimeLast;
  last->Items->Clear();
  for (const char* s : {"a", "b", "c", "d"}) last->Items->Add(s);
  last->ItemIndex = 3;
  const double saved = Settings.tracks_hours_option_value;
  struct Case {
    double hours;
    const char* language;
    const char* first;
  };
  // A period of 12 hours reads "12 hours", not in exponent form.
  for (const Case& c : {Case{1.0, "english", "1 hour"}, {1.5, "english", "1.5 hours"}, {12.0, "english", "12 hours"},
                        {1.5, "norsk", "1.5 timer"}, {1.0, "norsk", "1 time"}}) {
    Settings.tracks_hours_option_value = c.hours;
    Choose(c.language);
    ASSERT_EQ(last->Items->Count.get(), 11) << c.language;
    EXPECT_EQ(std::string(last->Items->Strings[0]), c.first);
    EXPECT_EQ(last->ItemIndex.get(), 3);
  }
  EXPECT_EQ(std::string(last->Items->Strings[10]), "valgfri periode");
  EXPECT_EQ(LngKeptText("TrackDlg", "unitPlural"), "timer");
  Settings.tracks_hours_option_value = saved;
  TrackDlg->Free();
  TrackDlg = nullptr;
}

// The Data page's area question comes before a copy out and before a
// delete alike: in both languages it tells the operator to draw the area
// on the chart and does not ask to copy (it used to ask "Copy the chosen
// data?" on the way to a delete). Cancel leaves nothing pending.
TEST_F(LanguageWindowTest, TheDataPagesAreaQuestionAsksForTheAreaWhateverTheFunction) {
  struct Case {
    const char* language;
    const char* chart;
    const char* copy;
  };
  for (const Case& c : {Case{"english", "on the chart", "Copy"}, Case{"norsk", "i kartet", "Kopier"}}) {
    Choose(c.language);
    const int items = form_->rgDataData->Items->Count;
    ASSERT_EQ(items, 3) << "to file, from file, delete: no other station in the test";
    for (int item : {0, items - 1}) {
      form_->rgDataData->ItemIndex = item;
      form_->rgDataDataClick(form_->rgDataData);
      ASSERT_TRUE(form_->ckDataArea->Checked) << c.language << " item " << item;
      vcl::ScriptedDialogs dialogs;
      dialogs.Answer(IDCANCEL);
      form_->btnDataExecuteClick(form_->btnDataExecute);
      ASSERT_EQ(dialogs.Requests.size(), 1u) << c.language << " item " << item;
      const std::string& text = dialogs.Requests[0].text;
      EXPECT_EQ(dialogs.Requests[0].caption, "Area");
      EXPECT_NE(text.find(c.chart), std::string::npos) << c.language << ": " << text;
      EXPECT_EQ(text.find(c.copy), std::string::npos) << c.language << ": " << text;
      EXPECT_FALSE(form_->dataAreaPending);
    }
  }
}

// The Chart page's two period lists in the demo's languages read as the
// periods they choose (the files' words were once those of another list:
// "1 today days", "2 last days").
TEST_F(LanguageWindowTest, TheChartPagesPeriodListsReadAsTheirPeriods) {
  struct Case {
    const char* language;
    TComboBox* list;
    int item;
    const char* text;
  };
  TComboBox* dates = form_->cbCSDateDep;
  TComboBox* review = form_->cbCSUpdate;
  for (const Case& c : {Case{"english", dates, 0, "today"}, Case{"english", dates, 1, "1 day ahead"},
                        Case{"english", dates, 2, "2 days ahead"}, Case{"english", dates, 6, "1 week ahead"},
                        Case{"english", dates, 7, "2 weeks ahead"}, Case{"english", dates, 8, "1 month ahead"},
                        Case{"english", dates, 9, "route date range"}, Case{"english", dates, 10, "custom date range"},
                        Case{"english", review, 0, "off"}, Case{"english", review, 1, "1 day back"},
                        Case{"english", review, 3, "2 weeks back"}, Case{"english", review, 7, "3 months back"},
                        Case{"english", review, 9, "1 year back"}, Case{"english", review, 10, "custom date range"},
                        Case{"norsk", dates, 0, "i dag"}, Case{"norsk", dates, 1, "1 dag frem"},
                        Case{"norsk", dates, 7, "2 uker frem"}, Case{"norsk", dates, 9, "rutens datoperiode"},
                        Case{"norsk", review, 0, "av"}, Case{"norsk", review, 2, "1 uke tilbake"},
                        Case{"norsk", review, 10, "valgfri periode"}}) {
    Choose(c.language);
    ASSERT_EQ(c.list->Items->Count.get(), 11) << c.language;
    EXPECT_EQ(std::string(c.list->Items->Strings[c.item]), c.text) << c.language << " " << c.list->Name.get();
  }
}

// The one label over the shallow and the deep contour edits names both (it
// read "shallow" alone, over the deep edit too).
TEST_F(LanguageWindowTest, TheContourLabelNamesBothEdits) {
  for (auto [language, text] : {std::pair{"english", "shallow (m) deep"}, std::pair{"norsk", "grunt (m) dypt"}}) {
    Choose(language);
    EXPECT_EQ(form_->lblCSContourShallowDeep->Caption.get(), text) << language;
  }
}

class NoLanguageFileTest : public testing::StartedWindowTest {
 protected:
  NoLanguageFileTest() : StartedWindowTest("kovren-lng-none") {}
  void BeforeStart() override { Settings.language = 3; }
};

TEST_F(NoLanguageFileTest, WithoutFilesTheSwitchShowsTheLiteralDefaults) {
  EXPECT_EQ(form_->cmbLanguage->Items->Count.get(), 0);
  EXPECT_EQ(form_->cmbLanguage->ItemIndex.get(), -1);
  EXPECT_EQ(Settings.language, 0);
  EXPECT_EQ(form_->ExitBtn->Hint.get(), "Exit Brisca?");
  EXPECT_EQ(form_->btnRtUndo->Hint.get(), "!");
  EXPECT_EQ(LngTexts[0], "!");
  EXPECT_EQ(LngTexts[53], "Update now");
  EXPECT_EQ(LngTexts[58], "Charts are being chekced for updates, making this function unavailable right");
  EXPECT_EQ(form_->F1Text->Items->Count.get(), 42);
}

}  // namespace
}  // namespace kovren
