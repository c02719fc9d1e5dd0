// The texts of the object selection form and the point list: information
// fields, the search comparison, the name order, list lines and the
// positions typed into the point list.
#include "routes/forms/ObjectListText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kovren {
namespace {

TEST(ObjectListTextTest, InfoFieldsEndAtTheLineAndMissingTagsAreEmpty) {
  const std::string text = "{FR}Bergen\r\n{TO}Oslo\n{OW}Kari{TG}x\r{IM}pic.png";
  const RouteInfoFields f = ParseRouteInfo(text);
  EXPECT_EQ(f.from, "Bergen");
  EXPECT_EQ(f.to, "Oslo");
  EXPECT_EQ(f.owner, "Kari{TG}x") << "a field runs to the line's end, over another tag";
  EXPECT_EQ(f.tags, "x");
  EXPECT_EQ(f.sw, "");
  EXPECT_EQ(f.image, "pic.png") << "the last field ends with the text";
  EXPECT_EQ(InfoField("", "{FR}"), "");
  EXPECT_EQ(InfoField("{FR}", "{FR}"), "");
}

TEST(ObjectListTextTest, SearchIgnoresCaseForAtoZAndTheNorwegianLetters) {
  struct Case {
    std::string field, text;
    bool found;
  };
  const Case cases[] = {
      {"\xC5LESUND", "\xE5les", true},             // Ålesund found with "åles"
      {"\xC6RE \xD8Y", "\xE6re \xF8y", true},      // ÆRE ØY with "ære øy"
      {"Tr\xF8ndel\xE6g", "TR\xD8NDEL\xC6G", true},  // either way round
      {"Bod\xF8", "BOD\xD8", true},
      {"Oslo", "sl", true},
      {"Oslo", "x", false},
      {"\xC9tretat", "\xE9tretat", false},  // É/é is not one of the folded pairs
      {"Oslo", "", true},                   // an empty text finds every field...
      {"", "", false},                      // ...but never an empty one
      {"", "a", false},
      {"ab", "abc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " / " + c.text);
    EXPECT_EQ(SearchFieldMatches(c.field, c.text), c.found);
  }
}

TEST(ObjectListTextTest, NamesSortUpperCasedWithTheNorwegianLettersAfterZ) {
  std::vector<std::string> names = {UnnamedRouteName(7), "zulu", "\xC5sg\xE5rd", "Alpha", "\xD8ra", "beta",
                                    "\xC6gir",            "2nd", " lead"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareRouteNames(a, b) < 0;
  });
  const std::vector<std::string> want = {" lead", "2nd", "Alpha", "beta", "zulu", "\xC6gir", "\xD8ra",
                                         UnnamedRouteName(7), "\xC5sg\xE5rd"};
  EXPECT_EQ(names, want);
  EXPECT_EQ(CompareRouteNames("alpha", "ALPHA"), 0);
  EXPECT_LT(CompareRouteNames("Alp", "Alpha"), 0);
}

TEST(ObjectListTextTest, ListLines) {
  EXPECT_EQ(UnnamedRouteName(42), "\xE5       42");
  EXPECT_EQ(RouteListLine("North", 12.34, 5, "18.12.26", true),
            "North                            12.3NM   5wp 18.12.26");
  EXPECT_EQ(RouteListLine(UnnamedRouteName(42), 0, 2, "d", true).substr(0, 10), "#       42")
      << "an unnamed route shows # and its id";
  EXPECT_EQ(RouteListLine(UnnamedRouteName(42), 0, 2, "d", false).substr(0, 10), "\xE5       42");
  EXPECT_EQ(RouteFieldLine("North", "Bergen"), "North                          Bergen");
  const std::string longName(35, 'x');
  EXPECT_EQ(RouteFieldLine(longName, "B"), longName + " B") << "a longer name is not cut";
}

TEST(ObjectListTextTest, TypedLatitudes) {
  struct Case {
    const char* cell;
    TypedPositionResult result;
    int32_t units;
  };
  const Case cases[] = {
      {" 59\xB0 01.954' N", TypedPositionResult::Value, 59 * 600000 + 1 * 10000 + 954 * 10},
      {" 59\xB0 01.954' S", TypedPositionResult::Value, -(59 * 600000 + 1 * 10000 + 954 * 10)},
      {"  5\xB0  1.  4' N", TypedPositionResult::Value, 5 * 600000 + 1 * 10000 + 4 * 10},
      {" 90\xB0 00.000' N", TypedPositionResult::Value, 90 * 600000},
      {" 90\xB0 00.001' S", TypedPositionResult::OutOfRange, 0},
      {" 91\xB0 00.000' N", TypedPositionResult::OutOfRange, 0},
      {" 99\xB0 59.999' N", TypedPositionResult::OutOfRange, 0},
      {" 45\xB0 60.000' N", TypedPositionResult::OutOfRange, 0},
      {" 00\xB0 00.000' N", TypedPositionResult::Zero, 0},
      {"", TypedPositionResult::Zero, 0},
      {" x9\xB0 30.000' N", TypedPositionResult::Value, 30 * 10000},  // a part that is no number counts 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    const TypedPosition p = ParseTypedLatitude(c.cell);
    EXPECT_EQ(p.result, c.result);
    if (c.result == TypedPositionResult::Value) EXPECT_EQ(p.units, c.units);
    if (c.result == TypedPositionResult::OutOfRange) EXPECT_FALSE(p.reason.empty());
  }
  EXPECT_NE(ParseTypedLatitude(" 91\xB0 00.000' N").reason.find("beyond 90"), std::string::npos);
}

TEST(ObjectListTextTest, TypedLongitudesStayWithin180Degrees) {
  struct Case {
    const char* cell;
    TypedPositionResult result;
    int32_t units;
  };
  constexpr int32_t kDeg = 600000, kMin = 10000;
  const Case cases[] = {
      {"010\xB0 29.192' E", TypedPositionResult::Value, 10 * kDeg + 29 * kMin + 1920},
      {"010\xB0 29.192' W", TypedPositionResult::Value, -(10 * kDeg + 29 * kMin + 1920)},
      {"185\xB0 00.000' E", TypedPositionResult::Value, 179 * kDeg + 59 * kMin + 9990},
      {"185\xB0 30.000' E", TypedPositionResult::Value, 179 * kDeg + 30 * kMin},
      {"180\xB0 00.000' W", TypedPositionResult::Value, -180 * kDeg},
      {"180\xB0 30.000' E", TypedPositionResult::Value, 179 * kDeg + 30 * kMin},
      {"999\xB0 00.000' W", TypedPositionResult::Value, -(179 * kDeg + 59 * kMin + 9990)},
      {"000\xB0 00.000' E", TypedPositionResult::Zero, 0},
      {"010\xB0 75.000' E", TypedPositionResult::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    const TypedPosition p = ParseTypedLongitude(c.cell);
    EXPECT_EQ(p.result, c.result);
    if (c.result == TypedPositionResult::Value) EXPECT_EQ(p.units, c.units);
  }
}

}  // namespace
}  // namespace kovren
