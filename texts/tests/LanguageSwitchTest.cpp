// The language switch's engine on a small window with named controls: the
// default rules, lists kept and rebuilt, grid titles, conditions, rows of
// missing windows and controls, the message table's line breaks, and the
// language list of a folder.
#include "texts/LanguageSwitch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/util/Cp1252.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TStrings.h"
#include "testsupport/TempFolder.h"
#include "texts/LngTexts.h"

namespace kovren {
namespace {

using namespace vcl;

// The form is passed to the constructor as owner, so deleting the form also frees the control.
// Name must be set because the rows find their controls by it.
template <class T>
T* Named(TForm* form, const char* name) {
  auto* c = new T(form);
  c->Parent = form;
  c->Name = name;
  return c;
}

// The tests share this window, which the context offers under the name "Dlg". The values set here
// are the "previous language" a switch starts from, so a text that survives a switch can be told
// from one that was replaced.
class LanguageSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    form_ = new TForm(nullptr);
    title = Named<TLabel>(form_, "lbTitle");
    title->Caption = "Title";
    copy = Named<TLabel>(form_, "lbCopy");
    copy->Caption = "Copy";
    ok = Named<TButton>(form_, "btnOK");
    ok->Hint = "OK hint";
    okTwin = Named<TButton>(form_, "btnOK2");
    // Three entries with the last one selected: the list test renames only the first two and
    // expects both "Night" and the selection 2 to remain.
    mode = Named<TComboBox>(form_, "cmbMode");
    for (const char* s : {"Day", "Dusk", "Night"}) mode->Items->Add(s);
    mode->ItemIndex = 2;
    last = Named<TComboBox>(form_, "cmbLast");
    for (const char* s : {"a", "b", "c", "d"}) last->Items->Add(s);
    last->ItemIndex = 1;
    grid = Named<TStringGrid>(form_, "Grid");
    grid->ColCount = 3;
    grid->RowCount = 3;
    // Cells takes the column first and the row second. This is the title of column 1, and the next
    // line puts a value under it to show what a new title does to the rest of the column.
    grid->Cells[1][0] = "Depth";
    grid->Cells[1][1] = "12.0";
    // LngTexts is global, so it is emptied both here and in TearDown; otherwise a text set by one
    // test could satisfy or upset the next.
    for (std::string& t : LngTexts) t.clear();

    // Any name but "Dlg" gives null, which is how the engine is shown a missing window.
    context.findForm = [this](const std::string& name) -> TComponent* {
      if (name == "Dlg") return form_;
      return nullptr;
    };
    // The lambda captures this and reads trackToRoute when it is called, so a test can flip the
    // flag between two switches without building a new context. Conditions other than TrackToRoute
    // are answered with false.
    context.condition = [this](LngCondition c) { return c == LngCondition::TrackToRoute ? trackToRoute : false; };
    // Notes the step's number together with key 1 of section S, or "-" without that key. The entry
    // thus shows both that the step ran and that it was handed the opened language file.
    context.step = [this](int n, const util::TIniFile& f) { steps.push_back(std::to_string(n) + ":" + f.ReadString("S", "1", "-")); };
    context.setNotice = [this](int n, const std::string& text) { notices[n] = text; };
  }
  void TearDown() override {
    // Frees the named controls with the form that owns them. GoogleTest calls TearDown even after
    // a failed assertion in SetUp; form_ is still null then, and deleting null does nothing.
    delete form_;
    for (std::string& t : LngTexts) t.clear();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_.str() + "/" + name;
    // EXPECT and not ASSERT, because ASSERT returns without a value and can only stand in a
    // function returning void.
    EXPECT_TRUE(util::WriteFileAtomic(path, text).ok());
    return path;
  }
  // Opens the file anew for each switch and returns the rows the engine could not apply. Effects
  // on the window, the steps and the notices are read from the fixture afterwards.
  std::vector<LngSkipped> Apply(const std::string& path, const std::vector<LngRow>& rows) {
    return ApplyLanguageRows(util::TIniFile(path), rows, context);
  }

  kovren::testing::TempFolder folder_{"kovren-lngswitch"};
  // Owned by the fixture and deleted in TearDown; the control pointers below belong to the form
  // and must not be deleted on their own.
  TForm* form_ = nullptr;
  TLabel *title = nullptr, *copy = nullptr;
  TButton *ok = nullptr, *okTwin = nullptr;
  TComboBox *mode = nullptr, *last = nullptr;
  TStringGrid* grid = nullptr;
  LngContext context;
  bool trackToRoute = false;
  // One "number:text" entry for each step run, in the order of the calls.
  std::vector<std::string> steps;
  // The last text given for each notice number; a later switch overwrites the earlier text.
  std::map<int, std::string> notices;
};

// Builds a row for section "S" and window "Dlg", by default unconditional and with the Own rule.
// The key is null for rows that read no text, such as ListBegin, ListEnd and Step; an empty
// control name stands for the window itself.
LngRow Row(const char* key, const char* control, LngTarget target, int index = 0, LngDefault rule = LngDefault::Own,
           const char* text = nullptr, const char* twin = nullptr, LngCondition condition = LngCondition::None) {
  return {"S", key, "Dlg", control, target, index, rule, text, twin, condition};
}

TEST_F(LanguageSwitchTest, DefaultsFollowTheRowsRule) {
  const std::vector<LngRow> rows = {
      Row("1", "lbTitle", LngTarget::Caption),
      Row("h1", "btnOK", LngTarget::Hint, 0, LngDefault::Own, nullptr, "btnOK2"),
      Row("2", "lbCopy", LngTarget::Caption, 0, LngDefault::Other, "lbTitle"),
      Row("3", "", LngTarget::Caption, 0, LngDefault::Literal, "!"),
      Row("4", "", LngTarget::Message, 20, LngDefault::Literal, "!"),
      Row("5", "", LngTarget::Message, 6, LngDefault::Own),
      Row("6", "", LngTarget::Notice, 8, LngDefault::Literal, "Overlap"),
  };
  // The suffix on the last literal applies to the whole joined string, so the "å" goes through the
  // same conversion as in the expected text below.
  const std::string full = Write("full.lng", "[S]\r\n1=Tittel\r\nh1=Trykk OK\r\n2=Kopi\r\n3=Vindu\r\n4=Melding\r\n"
                                             "5=Mål\r\n6=Overlapp\r\n"_ansi);
  // Key 1 exists here, but in another section. It must not be found for rows of section S, so this
  // file puts every row on its default.
  const std::string empty = Write("empty.lng", "[Other]\r\n1=x\r\n");

  // An earlier text in the entry, so that the check for "Mål" proves a replacement and not just a
  // filled blank.
  LngTexts[6] = "before";
  EXPECT_TRUE(Apply(full, rows).empty());
  EXPECT_EQ(title->Caption.get(), "Tittel");
  EXPECT_EQ(ok->Hint.get(), "Trykk OK");
  // btnOK2 has no row of its own; it gets the hint as the twin named in btnOK's row.
  EXPECT_EQ(okTwin->Hint.get(), "Trykk OK");
  EXPECT_EQ(copy->Caption.get(), "Kopi");
  // The row has an empty control name, so its caption goes to the form.
  EXPECT_EQ(form_->Caption.get(), "Vindu");
  EXPECT_EQ(LngTexts[20], "Melding");
  EXPECT_EQ(LngTexts[6], "Mål"_ansi);
  EXPECT_EQ(notices[8], "Overlapp");

  // A file without the section: own defaults keep the previous language's
  // texts, literal defaults overwrite them, Other takes the other control's
  // current text.
  title->Caption = "Changed";
  // Row order matters for lbCopy: lbTitle's row comes first and keeps "Changed", and the Other
  // default then reads that caption. A result of "Tittel" would mean that the text of the earlier
  // file had been used instead of what the control shows now.
  Apply(empty, rows);
  EXPECT_EQ(title->Caption.get(), "Changed");
  EXPECT_EQ(ok->Hint.get(), "Trykk OK");
  EXPECT_EQ(copy->Caption.get(), "Changed");
  EXPECT_EQ(form_->Caption.get(), "!");
  EXPECT_EQ(LngTexts[20], "!");
  EXPECT_EQ(LngTexts[6], "Mål"_ansi);
  EXPECT_EQ(notices[8], "Overlap");

  // Two switches to a file that has every key give the same texts.
  Apply(full, rows);
  // The texts are joined into one string, so a single comparison after the second switch covers
  // two captions, a hint and a message.
  const std::string once = title->Caption.get() + ok->Hint.get() + copy->Caption.get() + LngTexts[20];
  Apply(full, rows);
  EXPECT_EQ(title->Caption.get() + ok->Hint.get() + copy->Caption.get() + LngTexts[20], once);
}

TEST_F(LanguageSwitchTest, ListsKeepTheirSelectionAndRebuiltListsAreFilledInRowOrder) {
  // Item rows rename entries where they stand, while the rows between ListBegin and ListEnd
  // replace the entire list. The entries of cmbLast must therefore stay between its two bracket
  // rows and in the order they are to appear.
  const std::vector<LngRow> rows = {
      Row("a", "cmbMode", LngTarget::Item, 0),
      Row("b", "cmbMode", LngTarget::Item, 1),
      Row(nullptr, "cmbLast", LngTarget::ListBegin),
      Row("x", "cmbLast", LngTarget::AddItem, 0, LngDefault::Literal, "!"),
      Row("y", "cmbLast", LngTarget::AddItem, 0, LngDefault::Literal, "!"),
      Row(nullptr, "cmbLast", LngTarget::ListEnd, -1),
      Row("t", "Grid", LngTarget::Column, 1),
      Row("u", "Grid", LngTarget::Column, 2, LngDefault::Literal, "Chart"),
  };
  // Keys y and u are left out on purpose, so the second added entry falls back to "!" and the
  // title of column 2 to "Chart".
  const std::string path = Write("lists.lng", "[S]\r\na=Dag\r\nb=Skumring\r\nx=Siste time\r\nt=Dybde\r\n");
  EXPECT_TRUE(Apply(path, rows).empty());
  ASSERT_EQ(mode->Items->Count.get(), 3);
  EXPECT_EQ(mode->Items->Strings[0], "Dag");
  EXPECT_EQ(mode->Items->Strings[1], "Skumring");
  EXPECT_EQ(mode->Items->Strings[2], "Night");
  // Renaming an entry must not move the selection, which is still the one from SetUp.
  EXPECT_EQ(mode->ItemIndex.get(), 2);
  ASSERT_EQ(last->Items->Count.get(), 2);
  EXPECT_EQ(last->Items->Strings[0], "Siste time");
  EXPECT_EQ(last->Items->Strings[1], "!");
  // Selection 1 was made among four entries and is expected again after the list was rebuilt with
  // two.
  EXPECT_EQ(last->ItemIndex.get(), 1);
  // A grid title replaces the whole column.
  EXPECT_EQ(grid->Cells[1][0].get(), "Dybde");
  // SetUp had put "12.0" here.
  EXPECT_EQ(grid->Cells[1][1].get(), "");
  EXPECT_EQ(grid->Cells[2][0].get(), "Chart");
}

TEST_F(LanguageSwitchTest, ConditionsChooseTheKeyAndStepsRunInTheirPlace) {
  const std::vector<LngRow> rows = {
      Row("11b", "btnOK", LngTarget::Hint, 0, LngDefault::Own, nullptr, nullptr, LngCondition::TrackToRoute),
      Row(nullptr, "", LngTarget::Step, 7),
      Row("11", "btnOK", LngTarget::Hint, 0, LngDefault::Own, nullptr, nullptr, LngCondition::NoTrackToRoute),
  };
  // Replaces the fixture's answer, which is false for NoTrackToRoute and would keep the row of key
  // 11 from ever applying. The two answers are opposites, so exactly one of the two hint rows
  // takes effect in a switch.
  context.condition = [this](LngCondition c) {
    if (c == LngCondition::TrackToRoute) return trackToRoute;
    if (c == LngCondition::NoTrackToRoute) return !trackToRoute;
    return false;
  };
  // Key 1 is there for the step recorder; no row reads it.
  const std::string path = Write("cond.lng", "[S]\r\n1=one\r\n11=Pick a route\r\n11b=Pick a route or track\r\n");
  Apply(path, rows);
  EXPECT_EQ(ok->Hint.get(), "Pick a route");
  trackToRoute = true;
  Apply(path, rows);
  EXPECT_EQ(ok->Hint.get(), "Pick a route or track");
  // The step has no condition, so it runs once in each of the two switches, whichever hint was
  // chosen.
  EXPECT_EQ(steps, (std::vector<std::string>{"7:one", "7:one"}));
}

TEST_F(LanguageSwitchTest, RowsOfMissingWindowsAndControlsAreSkippedAndListed) {
  // Four of the six rows cannot be applied: a missing control, a missing window, a control without
  // entries and a column beyond the grid's three. The third row is valid and stands after two bad
  // ones, to show that a skipped row does not end the switch.
  const std::vector<LngRow> rows = {
      Row("1", "lbGone", LngTarget::Caption),
      {"S", "1", "NoSuchDlg", "lbTitle", LngTarget::Caption},
      Row("1", "lbTitle", LngTarget::Caption),
      Row("1", "lbTitle", LngTarget::Item, 0),  // a label has no entries
      Row("1", "Grid", LngTarget::Column, 9),   // no such column
      Row("9", "lbCopy", LngTarget::Caption, 0, LngDefault::Other, "lbGone"),
  };
  const std::string path = Write("skip.lng", "[S]\r\n1=Text\r\n");
  const std::vector<LngSkipped> skipped = Apply(path, rows);
  // A set compares the skipped rows without regard to their order. The entry for lbTitle comes
  // from the Item row, since the Caption row with the same key is applied.
  std::set<std::string> names;
  for (const LngSkipped& s : skipped) names.insert(s.form + "." + s.control + " [" + s.section + "] " + s.key);
  EXPECT_EQ(names, (std::set<std::string>{"Dlg.lbGone [S] 1", "NoSuchDlg.lbTitle [S] 1", "Dlg.lbTitle [S] 1",
                                          "Dlg.Grid [S] 1"}));
  EXPECT_EQ(title->Caption.get(), "Text");
  // An Other default whose control is missing falls back to the target's own.
  EXPECT_EQ(copy->Caption.get(), "Copy");
}

TEST_F(LanguageSwitchTest, BarsBecomeLineBreaksOnlyInMessagesUpTo51) {
  // Each bar becomes a line end followed by one blank, so "a|b" turns into "a", CR LF, " b".
  // Entries 51 and 52 hold the same text to pin the limit from both sides.
  LngTexts[20] = "one|two|three";
  LngTexts[51] = "a|b";
  LngTexts[52] = "a|b";
  LngTexts[60] = "one|two|three";
  BreakMessageLines();
  EXPECT_EQ(LngTexts[20], "one\r\n two\r\n three");
  EXPECT_EQ(LngTexts[51], "a\r\n b");
  EXPECT_EQ(LngTexts[52], "a|b");
  EXPECT_EQ(LngTexts[60], "one|two|three");
}

TEST_F(LanguageSwitchTest, LanguagePathAndListOfAFolder) {
  // The program folder is a global setting that LanguageFilePathFor reads. It is set back below,
  // before the list checks, which pass their folder themselves.
  util::SetProgramFolder(folder_.str());
  EXPECT_EQ(LanguageFilePathFor("norsk"), folder_.str() + "/norsk.lng");
  // No language chosen: the English file.
  EXPECT_EQ(LanguageFilePathFor(""), folder_.str() + "/english.lng");
  util::SetProgramFolder("");

  Write("svenska.lng", "");
  Write("english.lng", "");
  Write("Norsk.LNG", "");
  Write("deutsch.lng", "");
  Write("notes.txt", "");
  Write(".lng", "");
  Write("english.lng.bak", "");
  // Sorting ignores case, as byte order would put "Norsk" first, and so does the match of the
  // extension. A file named just ".lng" has no language name and is left out, as are other
  // extensions and a ".lng" in the middle of a name.
  EXPECT_EQ(ListLanguages(folder_.str()), (std::vector<std::string>{"deutsch", "english", "Norsk", "svenska"}));
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(ListLanguages(folder_.str() + "/none").empty());
}

// The program's table: the sections in the file's order, every read of a
// section before the next section starts, and the message table's sources.
TEST(LanguageTableTest, SectionsComeInTheFilesOrderAndFillTheMessageTable) {
  const std::vector<std::string> order = {
      "PopUps",    "Nmea",     "ToolBar",  "MenuAis",   "MenuSafety", "MenuLog",   "MenuBoat",   "MenuChart",
      "MenuSetup", "MenuData", "BtnHint",  "PanelHint", "ArpaDlg",    "ListDlg",   "PosDlg",     "QueryDlg",
      "SimDlg",    "SymbolDlg", "TrackDlg", "TideDlg",  "SarDlg",     "WpDlg",     "ReplayDlg",  "MarCalc",
      "SetupPort", "WeatherDlg", "CRoutesDlg", "Docking", "FormMU",   "BrgList",   "AlarmDlg",   "ScreenDlg",
      "FormReport", "KovrenSync", "Notice",  "AuxText",  "F1Text"};
  // A section is added whenever it differs from the last one, not only when it is new. Rows
  // running ToolBar, MenuAis, ToolBar would give three entries and fail the comparison, so this
  // also proves that each section's rows stand together.
  std::vector<std::string> seen;
  std::map<int, std::string> messageSource;
  int f1Lines = 0;
  for (const LngRow& row : LanguageTable()) {
    if (seen.empty() || seen.back() != row.section) seen.push_back(row.section);
    if (row.target == LngTarget::Message) {
      // Two rows for one entry would let the later one silently win, so the index must still be
      // free.
      EXPECT_EQ(messageSource.count(row.index), 0u) << "entry " << row.index << " filled twice";
      messageSource[row.index] = std::string(row.section) + " " + row.key;
    }
    if (std::string(row.section) == "F1Text" && row.target == LngTarget::AddItem) {
      ++f1Lines;
      EXPECT_STREQ(row.text, "!");
    }
    // No row may read key 30 of AuxText. A row without a key counts as an empty one here.
    if (std::string(row.section) == "AuxText") EXPECT_STRNE(row.key ? row.key : "", "30");
  }
  EXPECT_EQ(seen, order);
  EXPECT_EQ(f1Lines, 42);
  // Every entry but 9 and 10 has a source.
  EXPECT_EQ(messageSource.size(), 63u);
  // count is used for the entries without a source because operator[] would add them to the map.
  EXPECT_EQ(messageSource.count(9), 0u);
  EXPECT_EQ(messageSource.count(10), 0u);
  EXPECT_EQ(messageSource[11], "AuxText 29");
  EXPECT_EQ(messageSource[32], "AuxText 22");
  EXPECT_EQ(messageSource[49], "BtnHint 23");
  EXPECT_EQ(messageSource[62], "AuxText 42");
  EXPECT_EQ(messageSource[64], "ListDlg 10b");
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The demo's language files have every key the table reads, and the same
// keys as each other.
TEST(LanguageTableTest, DemoLanguageFilesHaveEveryKeyTheTableReads) {
  for (const char* name : {"english.lng", "norsk.lng"}) {
    SCOPED_TRACE(name);
    const util::TIniFile file(std::string(KOVREN_SOURCE_DIR) + "/demo/" + name);
    for (const LngRow& row : LanguageTable()) {
      // Rows without a key read nothing from the file.
      if (!row.key) continue;
      // The default is a character no text is expected to hold, so a key that is present with an
      // empty text passes and only a missing key fails.
      EXPECT_NE(file.ReadString(row.section, row.key, "\x01"), "\x01") << "[" << row.section << "] " << row.key;
    }
    // Keys the switch's steps read themselves.
    const std::pair<const char*, const char*> stepKeys[] = {
        {"ToolBar", "h14"},   {"ToolBar", "h15"},   {"MenuSetup", "2a"}, {"MenuSetup", "2i"}, {"MenuSetup", "5f"},
        {"MenuData", "2cx"},  {"WpDlg", "18"},      {"SetupPort", "4"},  {"ChartSettings", "0t"},
        {"ChartSettings", "h34"}, {"Z-Eza", "107"}, {"Load bmp", "1"},   {"db GetCtInfo ERROR", "301"}};
    for (const auto& [section, key] : stepKeys)
      EXPECT_NE(file.ReadString(section, key, "\x01"), "\x01") << "[" << section << "] " << key;
  }
}

// A language file's place holders take the program's values in order and
// nothing else: a conversion the program does not give stays as text, one
// without a value left is dropped.
TEST(LngFillTest, PlaceHoldersTakeTheValuesInOrderAndNothingElse) {
  // %d, %i and %s each take the next value as text. "%%" gives one percent sign and uses up no
  // value: "100%% %s" with "done" becomes "100% done".
  struct Case {
    const char* pattern;
    std::vector<std::string> values;
    const char* filled;
  } cases[] = {
      {"Page %d of %d", {"2", "7"}, "Page 2 of 7"},
      {"Side %i av %s", {"2", "7"}, "Side 2 av 7"},
      {"Details for %s", {"Bergen"}, "Details for Bergen"},
      {"100%% %s", {"done"}, "100% done"},
      {"%n%x %p %", {"1"}, "%n%x %p %"},
      {"%s and %s", {"one"}, "one and "},
      {"%s", {"%d %s"}, "%d %s"},  // a value is never read again
      {"", {"x"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string out;
    // The values are passed as a braced list, whose length is fixed where it is written, so each
    // count needs its own call. A case with three values needs another branch here, or out stays
    // empty.
    switch (c.values.size()) {
      case 1: out = LngFill(c.pattern, {c.values[0]}); break;
      case 2: out = LngFill(c.pattern, {c.values[0], c.values[1]}); break;
    }
    EXPECT_EQ(out, c.filled);
  }
  // An empty kept text counts as none, so the caller's own pattern comes back.
  SetLngKeptText("FormReport", "pageOf", "");
  EXPECT_EQ(LngKeptOr("FormReport", "pageOf", "Page %d of %d"), "Page %d of %d");
  SetLngKeptText("FormReport", "pageOf", "Side %d av %d");
  // Section and key are found whatever their case.
  EXPECT_EQ(LngKeptOr("formreport", "PAGEOF", "Page %d of %d"), "Side %d av %d");
  // Kept texts outlive the test, so this one is emptied again for whatever runs later.
  SetLngKeptText("FormReport", "pageOf", "");
}

}  // namespace
}  // namespace kovren
