// The weather panel's alarm page on a real weather manager: sets listed
// with the "OR: " rule, added, edited, switched and deleted with the
// manager's condition text following at once, the editor's parameter and
// unit lists, the value limits, and Weather.ini written on leaving.
#include "weather/forms/WeatherAlarmPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "testsupport/TempFolder.h"
#include "weather/WeatherManager2.h"

namespace kovren {
namespace {

using namespace vcl;

// The operator's click on a mode button: down when up, up when down.
void Toggle(TSpeedButton* b) {
  b->Down = !b->Down.get();
  b->Click();
}

class AlarmPageTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(); }

  void Make() {
    page.reset();
    form.reset();
    manager.reset();  // writes Weather.ini
    std::filesystem::remove(ini);
    manager = std::make_unique<WeatherManager2>(ini);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 1127, 255);
    TWeatherAlarmPage::Hooks hooks;
    hooks.manager = [this] { return manager.get(); };
    hooks.alarmsChanged = [this] { ++published; };
    page = std::make_unique<TWeatherAlarmPage>(form.get(), form.get(), hooks);
  }

  // A forecast with every alarm parameter is loaded.
  void LoadAllParameters() {
    manager->alarms.AvailableParameters = manager->alarms.Parameters;
    manager->alarms.CheckAvailable();
  }

  void AddStoredSet(const std::string& line) {
    TWAlarmSet set;
    set.Owner = &manager->alarms;
    ASSERT_TRUE(set.ParseIniText(line)) << line;
    set.CheckAvailable();
    manager->alarms.Sets.push_back(std::move(set));
  }

  std::vector<std::string> SetEntries() const {
    std::vector<std::string> out;
    for (int i = 0; i < page->WAclbSets->Items->Count; ++i) out.push_back(page->WAclbSets->Items->Strings[i]);
    return out;
  }
  std::vector<std::string> TermEntries() const {
    std::vector<std::string> out;
    for (int i = 0; i < page->WAlstTerms->Items->Count; ++i) out.push_back(page->WAlstTerms->Items->Strings[i]);
    return out;
  }

  // Fills the editor as the operator does; unit < 0 keeps the unit offered.
  void Enter(const std::string& param, bool above, const std::string& value, int unit = -1) {
    const int p = page->WAcmbCondParam->Items->IndexOf(param);
    ASSERT_GE(p, 0) << param;
    page->WAcmbCondParam->ItemIndex = p;
    page->WAcmbCondParamChange(page->WAcmbCondParam);
    (above ? page->WArbtCondAbove : page->WArbtCondBelow)->Checked = true;
    page->WAedtCondValue->Text = value;
    if (unit >= 0) page->WAcmbCondUnit->ItemIndex = unit;
    page->ConditionEdited(page->WAedtCondValue);
  }
  void Store(const std::string& param, bool above, const std::string& value, int unit = -1) {
    Enter(param, above, value, unit);
    ASSERT_TRUE(page->WAbtnCondOk->Enabled) << param << " " << value;
    page->WAbtnCondOkClick(page->WAbtnCondOk);
  }

  testing::TempFolder folder{"kovren-alarmpage"};
  std::string ini = folder.str() + "/Weather.ini";
  std::unique_ptr<WeatherManager2> manager;
  std::unique_ptr<TForm> form;
  std::unique_ptr<TWeatherAlarmPage> page;
  int published = 0;
};

TEST_F(AlarmPageTest, TickedSetsFollowTheOrRuleAndTheOverlayTextFollowsTheTicks) {
  LoadAllParameters();
  AddStoredSet("0;1,5,2,990.000000,1;");     // A
  AddStoredSet("1;4,15,1,10.000000,128;");   // B
  AddStoredSet("1;10,25,1,4.000000,1024;");  // C
  page->Open();
  const std::vector<std::string> sets = SetEntries();
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0], "OR: Pressure below 990 hPa");
  EXPECT_EQ(sets[1], "Wind Speed above 10 m/s");
  EXPECT_EQ(sets[2], "OR: Total Waves Height above 4 m");
  EXPECT_EQ(manager->AlarmText(), "");  // not rebuilt until a change

  page->WAclbSets->Checked[1] = false;
  page->WAclbSetsClickCheck(page->WAclbSets);
  EXPECT_EQ(SetEntries(), (std::vector<std::string>{"OR: Pressure below 990 hPa", "OR: Wind Speed above 10 m/s",
                                                    "Total Waves Height above 4 m"}));
  EXPECT_FALSE(manager->alarms.Sets[1].Enabled);
  EXPECT_EQ(manager->AlarmText(), "10,25,>,4.000000");
  EXPECT_EQ(published, 1);

  page->WAclbSets->Checked[0] = true;
  page->WAclbSetsClickCheck(page->WAclbSets);
  EXPECT_EQ(SetEntries()[0], "Pressure below 990 hPa");
  EXPECT_EQ(manager->AlarmText(), "1,5,<,99000.000000|10,25,>,4.000000");

  for (int i = 0; i < 3; ++i) page->WAclbSets->Checked[i] = false;
  page->WAclbSetsClickCheck(page->WAclbSets);
  for (const std::string& s : SetEntries()) EXPECT_NE(s.rfind("OR: ", 0), 0u) << s;
  EXPECT_EQ(manager->AlarmText(), "");
}

TEST_F(AlarmPageTest, WithoutAForecastSetsAreGreyedAndEveryParameterIsOffered) {
  AddStoredSet("1;4,15,1,10.000000,128;");
  AddStoredSet("0;1,5,2,990.000000,1;");
  page->Open();
  EXPECT_TRUE(page->SetEntryGreyed(0));
  EXPECT_TRUE(page->SetEntryGreyed(1));
  EXPECT_TRUE(page->WAclbSets->Checked[0]);  // the tick shows over the grey
  EXPECT_FALSE(page->WAclbSets->Checked[1]);

  Toggle(page->WAsbtAddSet);
  ASSERT_TRUE(page->WAsbtAddSet->Down);
  EXPECT_TRUE(page->WAsbtAddTerm->Down);
  EXPECT_TRUE(page->WApnlRight->Visible);
  EXPECT_TRUE(page->WApnlBottom->Visible);
  EXPECT_TRUE(page->WAchbCondAllParams->Checked);
  EXPECT_FALSE(page->WAchbCondAllParams->Enabled);
  EXPECT_EQ(page->WAcmbCondParam->Items->Count, 18);
  EXPECT_EQ(page->WAbtnCondOk->Caption.get(), "Add");
  EXPECT_FALSE(page->WAbtnCondOk->Enabled);
}

TEST_F(AlarmPageTest, OnlyTheLoadedParametersAreOfferedUntilAllowMissingIsTicked) {
  manager->alarms.AvailableParameters = {{4, 15, "Wind Speed"}, {4, 14, "Wind Direction"}, {4, 15, "Wind Speed"}};
  page->Open();
  Toggle(page->WAsbtAddSet);
  EXPECT_FALSE(page->WAchbCondAllParams->Checked);
  EXPECT_TRUE(page->WAchbCondAllParams->Enabled);
  ASSERT_EQ(page->WAcmbCondParam->Items->Count, 2);  // each parameter once
  page->WAcmbCondParam->ItemIndex = 1;
  page->WAchbCondAllParams->Checked = true;  // fires its click
  EXPECT_EQ(page->WAcmbCondParam->Items->Count, 18);
  EXPECT_EQ(page->WAcmbCondParam->Items->Strings[page->WAcmbCondParam->ItemIndex].get(), "Wind Direction");
}

TEST_F(AlarmPageTest, StoredValuesAreBroughtIntoTheirParametersRange) {
  // Directions wrap by whole turns; a value beyond the end of its kind's
  // range is stored as that end; temperatures and sea level as typed.
  struct Case {
    const char* param;
    const char* text;
    int unit;  // index in the unit list, -1 the only one
    double stored;
  };
  const Case cases[] = {
      {"Wind Direction", "370", -1, 10},   {"Wind Direction", "-30", -1, 330},
      {"Wind Direction", "3700", -1, 100}, {"Wind Direction", "4000", -1, 359.9},
      {"Cloud Cover", "100", -1, 100},     {"Ice Consentration", "0", -1, 0},
      {"Cloud Cover", "120", -1, 100},     {"Ice Consentration", "-4", -1, 0},
      {"Pressure", "-3", 0, 0},            {"Wind Speed", " -0,5 ", 1, 0},
      {"Swell Waves Period", "-1", -1, 0}, {"Swell Waves Height", "-2", 0, 0},
      {"Precipitation", "-1", 0, 0},       {"Current Speed", "-1", 0, 0},
      {"Wind Speed", "5,7", 3, 5},         {"Wind Speed", "5.7", 1, 5.7},
      {"Pressure", "0", 0, 0},             {"Temperature", "-12.5", 0, -12.5},
      {"Swell Waves Period", "0", -1, 0},  {"Sea Level Deviation", "-0.75", 0, -0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.param) + " " + c.text);
    Make();
    page->Open();
    Toggle(page->WAsbtAddSet);
    Store(c.param, true, c.text, c.unit);
    ASSERT_EQ(manager->alarms.Sets.size(), 1u);
    ASSERT_EQ(manager->alarms.Sets[0].Terms.size(), 1u);
    EXPECT_DOUBLE_EQ(manager->alarms.Sets[0].Terms[0].Value, c.stored);
  }
}

TEST_F(AlarmPageTest, TheUnitChoiceFollowsHowManyUnitsTheParameterOffers) {
  LoadAllParameters();
  page->Open();
  Toggle(page->WAsbtAddSet);
  // One unit: its long name in the label, no choice needed.
  Enter("Wind Direction", true, "90");
  EXPECT_TRUE(page->WAlblCondUnit->Visible);
  EXPECT_FALSE(page->WAcmbCondUnit->Visible);
  EXPECT_EQ(page->WAlblCondUnit->Caption.get(), "degrees");
  EXPECT_TRUE(page->WAbtnCondOk->Enabled);
  // Several: the combo box, preset to the class's display unit.
  Enter("Wind Speed", true, "12");
  EXPECT_FALSE(page->WAlblCondUnit->Visible);
  EXPECT_TRUE(page->WAcmbCondUnit->Visible);
  EXPECT_EQ(page->conditionUnitCodes, (std::vector<int32_t>{128, 32, 64, 256}));
  EXPECT_TRUE(page->WAbtnCondOk->Enabled);
  // A value that is no number keeps the button disabled.
  page->WAedtCondValue->Text = "12 kn";
  page->ConditionEdited(page->WAedtCondValue);
  EXPECT_FALSE(page->WAbtnCondOk->Enabled);
  page->WAedtCondValue->Text = "";
  page->ConditionEdited(page->WAedtCondValue);
  EXPECT_FALSE(page->WAbtnCondOk->Enabled);
}

TEST_F(AlarmPageTest, TwoTermsAddedInARowMakeOneNewSetWrittenWhenThePageIsLeft) {
  LoadAllParameters();
  page->Open();
  Toggle(page->WAsbtAddSet);
  Store("Wind Speed", true, "15", 1);  // knots
  Store("Total Waves Height", true, "3.5", 0);
  EXPECT_EQ(TermEntries(), (std::vector<std::string>{"Wind Speed above 15 kn AND", "Total Waves Height above 3.5 m"}));
  ASSERT_EQ(manager->alarms.Sets.size(), 1u);
  EXPECT_FALSE(manager->alarms.Sets[0].Enabled);
  EXPECT_EQ(SetEntries(), (std::vector<std::string>{"Wind Speed above 15 kn  AND  Total Waves Height above 3.5 m"}));
  EXPECT_EQ(published, 0);  // a new set is off until ticked
  EXPECT_TRUE(page->WAsbtAddTerm->Down);  // ready for the next term
  EXPECT_EQ(page->WAlstTerms->ItemIndex, -1);

  Toggle(page->WAsbtAddSet);  // leaves the mode
  EXPECT_FALSE(page->WApnlRight->Visible);
  EXPECT_EQ(page->WAlstTerms->Items->Count, 0);
  page->Leave();
  util::TIniFile file(ini);
  EXPECT_EQ(file.ReadInteger(kAlarmSection, "NumSets", -1), 1);
  EXPECT_EQ(file.ReadString(kAlarmSection, "Set0", ""), "0;4,15,1,15.000000,32;10,25,1,3.500000,1024;");
}

TEST_F(AlarmPageTest, EditingATermOfATickedSetMovesTheOverlayAtOnce) {
  LoadAllParameters();
  AddStoredSet("1;4,15,1,10.000000,128;10,25,1,4.000000,1024;");
  page->Open();
  page->WAclbSets->ItemIndex = 0;
  page->WAclbSetsClick(page->WAclbSets);
  page->WAclbSetsDblClick(page->WAclbSets);  // opens the set for editing
  ASSERT_TRUE(page->WAsbtEditSet->Down);
  EXPECT_EQ(TermEntries(), (std::vector<std::string>{"Wind Speed above 10 m/s AND", "Total Waves Height above 4 m"}));
  page->WAlstTerms->ItemIndex = 1;
  page->WAlstTermsClick(page->WAlstTerms);
  page->WAlstTermsDblClick(page->WAlstTerms);
  ASSERT_TRUE(page->WAsbtEditTerm->Down);
  EXPECT_EQ(page->WAedtCondValue->Text.get(), "4");
  EXPECT_TRUE(page->WArbtCondAbove->Checked);
  EXPECT_EQ(page->WAbtnCondOk->Caption.get(), "Set");

  page->WAedtCondValue->Text = "6,25";
  page->ConditionEdited(page->WAedtCondValue);
  page->WAbtnCondOkClick(page->WAbtnCondOk);
  EXPECT_EQ(manager->AlarmText(), "4,15,>,10.000000&10,25,>,6.250000");
  EXPECT_EQ(published, 1);
  EXPECT_EQ(TermEntries()[1], "Total Waves Height above 6.25 m");
  EXPECT_EQ(SetEntries()[0], "Wind Speed above 10 m/s  AND  Total Waves Height above 6.25 m");
  EXPECT_FALSE(page->WAsbtEditTerm->Down);
  EXPECT_FALSE(page->WApnlBottom->Visible);
}

TEST_F(AlarmPageTest, StoringATermTheForecastLacksSwitchesItsSetOff) {
  manager->alarms.AvailableParameters = {{4, 15, "Wind Speed"}};
  AddStoredSet("1;4,15,1,10.000000,128;");
  AddStoredSet("1;4,15,1,20.000000,128;");
  page->Open();
  manager->UpdateAlarmText(false);
  ASSERT_EQ(manager->AlarmText(), "4,15,>,10.000000|4,15,>,20.000000");
  page->WAclbSets->ItemIndex = 0;
  page->WAclbSetsClick(page->WAclbSets);
  Toggle(page->WAsbtEditSet);
  Toggle(page->WAsbtAddTerm);
  page->WAchbCondAllParams->Checked = true;
  Store("Pressure", false, "980", 0);
  EXPECT_FALSE(manager->alarms.Sets[0].Enabled);
  EXPECT_FALSE(page->WAclbSets->Checked[0]);
  EXPECT_TRUE(page->SetEntryGreyed(0));
  EXPECT_EQ(SetEntries()[0], "OR: Wind Speed above 10 m/s  AND  Pressure (MISSING) below 980 hPa");
  EXPECT_EQ(SetEntries()[1], "Wind Speed above 20 m/s");
  EXPECT_EQ(manager->AlarmText(), "4,15,>,20.000000");
}

TEST_F(AlarmPageTest, DeletingTheOnlyTermDeletesTheSetAndATickedSetsDeletionRedraws) {
  LoadAllParameters();
  AddStoredSet("0;4,15,1,10.000000,128;");
  AddStoredSet("1;1,5,2,990.000000,1;");
  page->Open();
  page->WAclbSets->ItemIndex = 0;
  page->WAclbSetsClick(page->WAclbSets);
  Toggle(page->WAsbtEditSet);
  page->WAlstTerms->ItemIndex = 0;
  page->WAbtnDeleteTermClick(page->WAbtnDeleteTerm);
  ASSERT_EQ(manager->alarms.Sets.size(), 1u);
  EXPECT_FALSE(page->WAsbtEditSet->Down);
  EXPECT_FALSE(page->WApnlRight->Visible);
  EXPECT_EQ(SetEntries(), (std::vector<std::string>{"Pressure below 990 hPa"}));
  EXPECT_EQ(published, 0);  // the deleted set was not ticked

  manager->UpdateAlarmText(false);
  ASSERT_EQ(manager->AlarmText(), "1,5,<,99000.000000");
  page->WAclbSets->ItemIndex = 0;
  page->WAclbSetsClick(page->WAclbSets);
  page->WAbtnDeleteSetClick(page->WAbtnDeleteSet);
  EXPECT_TRUE(manager->alarms.Sets.empty());
  EXPECT_EQ(page->WAclbSets->Items->Count, 0);
  EXPECT_FALSE(page->WAbtnDeleteSet->Enabled);
  EXPECT_EQ(manager->AlarmText(), "");
  EXPECT_EQ(published, 1);
}

TEST_F(AlarmPageTest, LeavingThePageWritesWeatherIniEvenWhenNothingChanged) {
  ASSERT_FALSE(std::filesystem::exists(ini));
  page->Open();
  page->Leave();
  ASSERT_TRUE(std::filesystem::exists(ini));
  EXPECT_EQ(util::TIniFile(ini).ReadInteger(kAlarmSection, "NumSets", -1), 0);
}

TEST(AlarmPageWithoutManager, OpensEmptyAndChangesNothing) {
  TForm form(nullptr);
  TWeatherAlarmPage page(&form, &form, {});
  page.Open();
  Toggle(page.WAsbtAddSet);
  page.WAbtnCondOkClick(nullptr);
  page.WAbtnDeleteSetClick(nullptr);
  page.Leave();
  EXPECT_EQ(page.WAclbSets->Items->Count, 0);
  EXPECT_EQ(page.WAcmbCondParam->Items->Count, 0);
}

}  // namespace
}  // namespace kovren
