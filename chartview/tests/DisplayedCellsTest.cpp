// The cells on screen judged for the chart notices: ENCs not up to date
// against the installed cells, outdated chart information, and the notice
// texts made of them.
#include <gtest/gtest.h>

#include <map>

#include "chartview/DisplayedCells.h"
#include "chartview/HighlightNotices.h"

namespace kovren {
namespace {

// Sets the four fields the cases vary and leaves the property flags alone, so a case that needs a
// flag sets it on the returned row.
TMapLegendData Row(const char* database, const char* file, int edition, int update) {
  TMapLegendData r;
  r.databaseName = database;
  r.legendText2 = file;
  r.editionNumber = edition;
  r.updateNumber = update;
  return r;
}

// Stands in for the installed cells and the outdated list. The lambdas made by Sources() capture
// this object's address, so it must outlive every DisplayedCellsSources taken from it.
struct Installed {
  // Values are {edition, update}. The key is the two letters after "S63-" in the database name
  // followed by the file name without its extension: "(S63-GB)" with "GB5X01.000" gives
  // "GBGB5X01".
  std::map<std::string, std::pair<int, int>> cells{{"GBGB5X01", {3, 4}}, {"GBGB5X02", {2, 0}}, {"NONO4A01", {5, 1}}};
  std::map<std::string, bool> outdated{{"(S57)/US5MA1AM", true}};
  DisplayedCellsSources Sources() {
    DisplayedCellsSources s;
    s.manager = true;
    s.anyInstalled = !cells.empty();
    s.installed = [this](const std::string& key) -> std::optional<std::pair<int, int>> {
      auto it = cells.find(key);
      if (it == cells.end()) return std::nullopt;
      return it->second;
    };
    // A cell is outdated when its key is present; the mapped bool is not read, so setting it to
    // false would not take a cell off the list.
    s.s57Outdated = [this](const std::string& db, const std::string& cell) { return outdated.count(db + "/" + cell) > 0; };
    return s;
  }
};

TEST(DisplayedCellsTest, RowsAgainstTheInstalledCellsAndTheOutdatedList) {
  Installed inst;
  struct Case {
    const char* what;
    std::vector<TMapLegendData> rows;
    int notUpToDate, outdatedInfo;
    const char* names;
  };
  // The two S-57 rows below are not on the outdated list, so their flag alone has to make them
  // count.
  TMapLegendData info = Row("(S57)", "US5MA1AA.000", 1, 0);
  info.property261Set = true;
  TMapLegendData newer = Row("(S57)", "US5MA1AB.000", 1, 0);
  newer.property257Bit1 = true;
  // Edition 2, update 0 equals the installed GBGB5X02, which leaves the flag as the one thing that
  // could make this row count.
  TMapLegendData s63WithInfoFlag = Row("(S63-GB)", "GB5X02.000", 2, 0);
  s63WithInfoFlag.property261Set = true;
  // Editions are compared before updates: 4/9 is behind the installed 5/1 although its update
  // number is higher, while 3/2 is behind 3/4 by update alone.
  const Case cases[] = {
      {"a later update installed", {Row("(S63-GB)", "GB5X01.000", 3, 2)}, 1, 0,
       "GB5X01"},
      {"newer edition installed", {Row("(S63-NO)", "NO4A01.000", 4, 9)}, 1, 0, "NO4A01"},
      {"up to date", {Row("(S63-GB)", "GB5X01.000", 3, 4)}, 0, 0, ""},
      {"the screen's edition newer than the installed one", {Row("(S63-GB)", "GB5X02.000", 3, 0)}, 0, 0, ""},
      {"an S-63 row is judged by its installed cell alone", {s63WithInfoFlag}, 0, 0, ""},
      {"two cells named in row order",
       {Row("(S63-GB)", "GB5X01.000", 3, 3), Row("(S63-NO)", "NO4A01.000", 5, 0)}, 2, 0, "GB5X01,NO4A01"},
      {"information not up to date", {info}, 0, 1, ""},
      {"a newer edition exists", {newer}, 0, 1, ""},
      {"an S-57 cell on the outdated list", {Row("(S57)", "US5MA1AM.000", 1, 0)}, 0, 1, ""},
      {"an S-57 cell not on it", {Row("(S57)", "US5MA1AN.000", 1, 0)}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    DisplayedCells out;
    // Preset so that the cases expecting an empty string prove the names are overwritten, not just
    // appended to or left alone.
    out.names = "stale";
    const bool any = GetDisplayedCells(c.rows, inst.Sources(), &out);
    EXPECT_EQ(out.notUpToDate, c.notUpToDate) << c.what;
    EXPECT_EQ(out.outdatedInfo, c.outdatedInfo) << c.what;
    EXPECT_EQ(out.names, c.names) << c.what;
    EXPECT_EQ(any, c.notUpToDate > 0 || c.outdatedInfo > 0) << c.what;
  }
}

TEST(DisplayedCellsTest, FurtherChecksOnlyWhileNothingIsOutdated) {
  Installed inst;
  DisplayedCellsSources s = inst.Sources();
  int asked = 0;
  // Sources() leaves this callback unset, so the table test above runs without it. The counter
  // shows whether it was called, not just what it returned.
  s.outdatedAtOwnShip = [&] {
    ++asked;
    return true;
  };
  DisplayedCells out;
  // US5MA1AN is not on the outdated list, so the count of 1 comes from the callback alone.
  EXPECT_TRUE(GetDisplayedCells({Row("(S57)", "US5MA1AN.000", 1, 0)}, s, &out));
  EXPECT_EQ(out.outdatedInfo, 1);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(GetDisplayedCells({Row("(S57)", "US5MA1AM.000", 1, 0)}, s, &out));
  EXPECT_EQ(asked, 1) << "not asked once a row counted";

  // Without the exchange-set manager nothing is judged.
  DisplayedCellsSources none;
  // With no manager the call returns before touching its output, unlike the "stale" cases above,
  // where the names are replaced.
  out.names = "kept";
  EXPECT_FALSE(GetDisplayedCells({Row("(S63-GB)", "GB5X01.000", 1, 0)}, none, &out));
  EXPECT_EQ(out.names, "kept");
}

TEST(DisplayedCellsTest, NoticeConditionsAndTexts) {
  // One states object runs through all three steps, because the return value reports a change
  // against what the previous call left in it. Reordering the steps would break the expectations.
  TKovNoticeStates states;
  DisplayedCells one{1, 0, "GB5X01"};
  EXPECT_TRUE(ApplyDisplayedCells(one, &states));
  EXPECT_TRUE(states.encNotUpToDate);
  EXPECT_FALSE(states.chartInfoNotUpToDate);
  EXPECT_EQ(states.notUpToDateText, "SSE 27 - ENC GB5X01 is not up to date. MUST NOT be used for Primary NAVIGATION");
  EXPECT_EQ(states.notUpToDateHint,
            "SSE 27 - ENC GB5X01 is not up to date.\nA New Edition, Re-issue or Update for this cell is missing and "
            "therefore\nMUST NOT be used for Primary NAVIGATION");
  EXPECT_FALSE(ApplyDisplayedCells(one, &states)) << "nothing changed";

  // Two cells switch both texts to the plural wording, and the outdated count of 1 raises the
  // second condition independently of the first.
  DisplayedCells two{2, 1, "GB5X01,NO4A01"};
  EXPECT_TRUE(ApplyDisplayedCells(two, &states));
  EXPECT_TRUE(states.chartInfoNotUpToDate);
  EXPECT_EQ(states.notUpToDateText,
            "SSE 27 - ENCs GB5X01,NO4A01 are not up to date. MUST NOT be used for Primary NAVIGATION");
  EXPECT_EQ(states.notUpToDateHint,
            "SSE 27 - ENCs GB5X01,NO4A01 are not up to date.\nNew Editions, Re-issues or Updates for these cells are "
            "missing and therefore\nMUST NOT be used for Primary NAVIGATION");

  // Copied before the next call, since comparing the field with itself afterwards would prove
  // nothing.
  const std::string hint = states.notUpToDateHint;
  EXPECT_TRUE(ApplyDisplayedCells(DisplayedCells{}, &states));
  EXPECT_FALSE(states.encNotUpToDate);
  EXPECT_FALSE(states.chartInfoNotUpToDate);
  EXPECT_EQ(states.notUpToDateText, "");
  EXPECT_EQ(states.notUpToDateHint, hint) << "the hint stays when no cell is named";
}

}  // namespace
}  // namespace kovren
