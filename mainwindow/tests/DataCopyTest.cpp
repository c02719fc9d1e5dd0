// The rules of the Data and Log pages as tables: the copy function of an
// item of a 3-, 4- or 5-item group, the items for the stations set, what
// the page offers per function and tool, the copy-out name, the area of two
// corners, the log file names, typed numbers, the ETA label and the hint.
#include <gtest/gtest.h>

#include "mainwindow/DataCopy.h"
#include "mainwindow/TypedNumbers.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

TEST(DataCopyTest, FunctionOfEachItemByGroupSize) {
  const struct {
    int items, index, function;
  } cases[] = {
      {3, 0, kDataCopyOut}, {3, 1, kDataCopyIn}, {3, 2, kDataDelete},
      {4, 2, kDataToStation}, {4, 3, kDataDelete},
      {5, 2, kDataToStation}, {5, 3, kDataToStation}, {5, 4, kDataDelete},
      {5, -1, kDataCopyIn}, {3, 3, kDataCopyIn},  // nothing chosen, or past the group
  };
  for (const auto& c : cases) EXPECT_EQ(DataFunctionOfItem(c.index, c.items), c.function) << c.items << "/" << c.index;
}

TEST(DataCopyTest, ItemsForTheStationsSet) {
  const DataFunctionTexts t;
  using V = std::vector<std::string>;
  EXPECT_EQ(DataFunctionItems(t, false, "Bridge", true, "Wing"), (V{"to file", "from file", "Delete"}))
      << "a third station alone is not offered";
  EXPECT_EQ(DataFunctionItems(t, true, "Bridge", false, ""), (V{"to file", "from file", "to Bridge", "Delete"}));
  // A name counts when it sorts after a single blank: one blank or none
  // takes the language's text.
  EXPECT_EQ(DataFunctionItems(t, true, " ", true, ""), (V{"to file", "from file", "to 1", "to 2", "Delete"}));
  EXPECT_EQ(DataFunctionItems(t, true, "\t", true, " !"), (V{"to file", "from file", "to 1", "to  !", "Delete"}));
  EXPECT_EQ(DataFunctionItems(t, true, "Bridge", true, "Wing")[3], "to Wing");
}

TEST(DataCopyTest, KindsOfferedByFunctionAndTools) {
  struct Case {
    const char* what;
    int function;
    DataCopyTools tools;
    bool kinds[4];
    bool shown, oldFormat, areaEnabled, areaForced;
  };
  DataCopyTools none, all, track, symbol, route, pick;
  all.allChecked = true;
  track.trackDown = true;
  symbol.symbolDown = true;
  route.routeHasWaypoints = true;
  pick.routePickDown = true;
  const Case cases[] = {
      {"copy in offers everything", kDataCopyIn, none, {true, true, true, true}, false, true, true, false},
      {"no tool, no kind", kDataCopyOut, none, {false, false, false, false}, true, false, true, false},
      {"All", kDataToStation, all, {true, true, true, true}, true, false, true, false},
      {"tracks", kDataCopyOut, track, {false, true, false, false}, true, false, true, false},
      {"symbols with lines", kDataCopyOut, symbol, {false, false, true, true}, true, false, true, false},
      {"a route", kDataCopyOut, route, {true, false, false, false}, true, false, true, false},
      {"route selection", kDataDelete, pick, {true, false, false, false}, true, false, false, true},
  };
  for (const Case& c : cases) {
    const DataCopyChoice r = ChooseDataCopyOptions(c.function, c.tools);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.kindEnabled[i], c.kinds[i]) << c.what << " kind " << i;
    EXPECT_EQ(r.shownEnabled, c.shown) << c.what;
    EXPECT_EQ(r.oldFormatShown, c.oldFormat) << c.what;
    EXPECT_EQ(r.areaEnabled, c.areaEnabled) << c.what;
    EXPECT_EQ(r.areaForced, c.areaForced) << c.what;
  }
}

TEST(DataCopyTest, CopyOutNameGetsZipUnlessItHoldsIt) {
  const struct {
    const char* chosen;
    const char* stored;
  } cases[] = {
      {"/d/ship", "/d/ship.zip"}, {"/d/ship.zip", "/d/ship.zip"}, {"/d/ship.ZIP", "/d/ship.ZIP"},
      {"/d/ship.zip.old", "/d/ship.zip.old"}, {"/d/ship.txt", "/d/ship.txt.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(CopyOutFileName(c.chosen), c.stored);
}

TEST(DataCopyTest, AreaIsTheSameForEitherCornerOrder) {
  const GeoPoint se{deg2nrm(10.75), deg2nrm(58.9)};
  const GeoPoint nw{deg2nrm(10.5), deg2nrm(59.1)};
  const DataCopyArea a = AreaOfCorners(se, nw);
  EXPECT_EQ(a, AreaOfCorners(nw, se));
  EXPECT_NEAR(a.north, 59.1 * 600000, 2);
  EXPECT_NEAR(a.south, 58.9 * 600000, 2);
  EXPECT_NEAR(a.east, 10.75 * 600000, 2);
  EXPECT_NEAR(a.west, 10.5 * 600000, 2);
}

TEST(DataCopyTest, LogFileNamesOfADate) {
  EXPECT_EQ(ReplayFileName(2009, 3, 15), "Replay/090315.rpl");
  EXPECT_EQ(DeadReckoningLogName(2009, 3, 15), "Log/DR090315.txt");
  EXPECT_EQ(ReplayFileName(2031, 12, 1), "Replay/311201.rpl");
  // Only the ENC list keeps a snapshot; only the dead-reckoning log is wider
  // and without header lines.
  for (const LogButtonDef& d : LogButtonTable()) {
    EXPECT_EQ(d.encSnapshot, d.writer == LogWriter::EncUsage) << d.button;
    EXPECT_EQ(d.width, d.writer == LogWriter::None ? 580 : 550) << d.button;
  }
}

TEST(DataCopyTest, TypedNumbersTakeEitherDecimalMark) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12,5 kn", 12.5}, {"12.5 kn", 12.5}, {" 7kn ", 7.0}, {"+3", 3.0}, {"-2,25", -2.25}, {"0", 0.0},
      {"", std::nullopt},     // nothing typed
      {",5", std::nullopt},   // half-typed: a leading mark
      {"5,", std::nullopt},   // half-typed: a trailing comma
      {"kn", std::nullopt},   {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"1e3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTypedNumber(c.text, {{"kn"}}), c.value) << '"' << c.text << '"';
}

TEST(DataCopyTest, EtaLabelByTimeMode) {
  EXPECT_EQ(EtaLabelText(0, 3), "ETA:");
  EXPECT_EQ(EtaLabelText(1, 3), "ETA (UTC):");
  EXPECT_EQ(EtaLabelText(2, 3), "ETA (+3):");
  EXPECT_EQ(EtaLabelText(2, 0), "ETA (+0):");
  EXPECT_EQ(EtaLabelText(2, -5), "ETA (-5):");
}

TEST(DataCopyTest, HintsStayOverTheSidePanelOrWrapAtTheMonitorEdge) {
  // Side panel from x 1020, 260 wide, monitor 1280 wide.
  const struct {
    int x, maxWidth, textWidth;
    int placedX, placedMax;
  } cases[] = {
      {1100, 400, 300, 1020, 260},  // over the side panel: starts at its edge, no wider
      {1020, 400, 300, 1020, 256},  // at its edge: measured, and wrapped 4 short of the monitor
      {900, 400, 500, 900, 376},    // would run past the monitor: wraps 4 short of it
      {900, 400, 100, 900, 400},    // fits
  };
  for (const auto& c : cases) {
    const HintPlace p = PlaceHintText(c.x, c.maxWidth, c.textWidth, 1020, 260, 1280);
    EXPECT_EQ(p.x, c.placedX) << c.x;
    EXPECT_EQ(p.maxWidth, c.placedMax) << c.x;
  }
}

}  // namespace
}  // namespace kovren
