// The typed-number rule of the setting edits: both decimal marks in any
// locale, half-typed numbers left alone, units, degree sign and "+" removed.
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "mainwindow/TypedNumbers.h"

namespace kovren {
namespace {

struct Case {
  const char* text;
  std::optional<double> want;
};

TEST(TypedNumbers, BothMarksHalfTypedAndRefusedTexts) {
  const TypedNumberRule metres{{"m"}};
  const Case cases[] = {
      {"12,5 m", 12.5},    {"12.5 m", 12.5},  {" 12 m", 12.0},     {"12", 12.0},       {"-3,25", -3.25},
      {"+0.5", 0.5},       {"  7  ", 7.0},    {"", std::nullopt},  {"   ", std::nullopt},
      // Half typed: a mark at either end.
      {"12,", std::nullopt}, {"12.", std::nullopt}, {",5", std::nullopt}, {".5", std::nullopt},
      {" 12, ", std::nullopt},
      // Not a number: left unchanged.
      {"1.234,5", std::nullopt}, {"12a", std::nullopt}, {"m", std::nullopt}, {"1e3", std::nullopt},
      {"nan", std::nullopt},     {"- 5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseTypedNumber(c.text, metres), c.want);
  }
}

TEST(TypedNumbers, DegreeSignAndSeveralUnits) {
  EXPECT_EQ(ParseTypedNumber("012.5\xB0"), 12.5);
  EXPECT_EQ(ParseTypedNumber("359,9\xC2\xB0"), 359.9);
  const TypedNumberRule distance{{"NM", "m."}};
  EXPECT_EQ(ParseTypedNumber("0.50 NM", distance), 0.5);
  EXPECT_EQ(ParseTypedNumber("1,2NM", distance), 1.2);
  EXPECT_EQ(ParseTypedNumber("1,2 m.", distance), std::nullopt) << "a last \".\" is still being typed";
}

// The same answers under a locale whose decimal mark is the comma, and
// under the C locale: the rule never asks the locale.
TEST(TypedNumbers, LocaleDoesNotMatter) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* locale : {"de_DE.UTF-8", "nb_NO.UTF-8", "C"}) {
    if (!std::setlocale(LC_NUMERIC, locale)) continue;
    SCOPED_TRACE(locale);
    EXPECT_EQ(ParseTypedNumber("12,5 m", {{"m"}}), 12.5);
    EXPECT_EQ(ParseTypedNumber("12.5 m", {{"m"}}), 12.5);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace kovren
