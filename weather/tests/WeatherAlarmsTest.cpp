// Alarm conditions: the three text forms, availability, Weather.ini reading
// and writing, and the unit conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/util/IniFile.h"
#include "testsupport/TempFolder.h"
#include "weather/WeatherAlarms.h"
#include "weather/WeatherManager2.h"

namespace kovren {
namespace {

TWAlarmTerm Term(TWAlarmCondition& c, const std::string& stored) {
  TWAlarmTerm t;
  t.Owner = &c;
  EXPECT_TRUE(t.ParseIniText(stored)) << stored;
  return t;
}

void Available(TWAlarmCondition& c, std::initializer_list<std::pair<int, int>> params) {
  c.AvailableParameters.clear();
  for (auto [t, v] : params) c.AvailableParameters.push_back({t, v, ""});
}

TEST(WeatherAlarmTexts, ExampleSetInItsThreeForms) {
  TWAlarmCondition c;
  TWAlarmSet set;
  set.Owner = &c;
  ASSERT_TRUE(set.ParseIniText("1;4,15,1,20.000000,32;10,25,1,4.000000,1024;"));
  EXPECT_EQ(set.GetIniText(), "1;4,15,1,20.000000,32;10,25,1,4.000000,1024;");
  c.Sets.push_back(set);
  EXPECT_EQ(c.GetConditionText(), "");  // nothing loaded: not available
  Available(c, {{4, 15}, {4, 14}, {10, 25}, {10, 24}, {10, 28}});
  c.CheckAvailable();
  EXPECT_EQ(c.GetConditionText(), "4,15,>,10.295798&10,25,>,4.000000");
  EXPECT_EQ(c.Sets[0].GetText(), "Wind Speed above 20 kn  AND  Total Waves Height above 4 m");
  c.Sets.push_back(c.Sets[0]);
  EXPECT_EQ(c.GetConditionText(), "4,15,>,10.295798&10,25,>,4.000000|4,15,>,10.295798&10,25,>,4.000000");
}

TEST(WeatherAlarmTexts, MissingParameterSwitchesTheSetOffOnce) {
  TWAlarmCondition c;
  TWAlarmSet set;
  set.Owner = &c;
  ASSERT_TRUE(set.ParseIniText("1;4,15,1,20.5,32;10,25,1,4.25,1024;"));
  c.Sets.push_back(set);
  c.CheckAvailable();  // nothing loaded: the set stays enabled
  EXPECT_TRUE(c.Sets[0].Enabled);
  Available(c, {{4, 15}});
  c.CheckAvailable();
  EXPECT_FALSE(c.Sets[0].Enabled);
  EXPECT_EQ(c.Sets[0].GetText(),
            "Wind Speed above 20.5 kn  AND  Total Waves Height (MISSING) above 4.25 m");
  EXPECT_EQ(c.GetConditionText(), "");
  EXPECT_FALSE(c.ActiveSetsKept());
  EXPECT_TRUE(c.ActiveSetsKept());
}

TEST(WeatherAlarmTexts, BeaufortThresholdUsesTheBoundTheOperatorNeeds) {
  TWAlarmCondition c;
  EXPECT_EQ(Term(c, "4,15,1,5.000000,256").GetConditionText(), "4,15,>,10.750000");
  EXPECT_EQ(Term(c, "4,15,2,5.000000,256").GetConditionText(), "4,15,<,7.950000");
  EXPECT_EQ(Term(c, "4,15,3,5.700000,256").GetConditionText(), "4,15,>=,10.750000");
}

TEST(WeatherAlarmStoredForms, SetLinesReadAsTheReaderTakesThem) {
  TWAlarmCondition c;
  struct Case {
    const char* line;
    bool ok;
    bool enabled;
    size_t terms;
  } cases[] = {
      {"1;4,15,1,20.000000,32;", true, true, 1},
      {"2;4,15,1,20.000000,32;", true, false, 1},
      {"1;;4,15,1,20.000000,32;;", true, true, 1},
      {"1;4,15,1,20,5,32;", true, true, 1},  // the comma splits: value 20, unit 5
      {"1;", true, true, 0},
      {"0;", true, false, 0},
      {"-1;4,15,1,20.000000,32;", false, false, 0},
      {"x;4,15,1,20.000000,32;", false, false, 0},
      {"", false, false, 0},
      {"1;4,16,1,20.000000,32;", false, false, 0},  // no such parameter
      {"1;4,15,1,abc,32;", false, false, 0},
      {"1;4,15,1,20.000000;", false, false, 0},
  };
  for (const Case& k : cases) {
    TWAlarmSet s;
    s.Owner = &c;
    std::string why;
    EXPECT_EQ(s.ParseIniText(k.line, &why), k.ok) << k.line;
    if (k.ok) {
      EXPECT_EQ(s.Enabled, k.enabled) << k.line;
      EXPECT_EQ(s.Terms.size(), k.terms) << k.line;
    } else {
      EXPECT_FALSE(why.empty()) << k.line;
    }
  }
  TWAlarmSet s;
  s.Owner = &c;
  ASSERT_TRUE(s.ParseIniText("1;4,15,1,20,5,32;"));
  EXPECT_EQ(s.Terms[0].Value, 20);
  EXPECT_EQ(s.Terms[0].Unit, 5);

  // A term over 50 characters and a line over 2047 are refused, not cut.
  TWAlarmTerm t;
  t.Owner = &c;
  std::string why;
  EXPECT_FALSE(t.ParseIniText("4,15,1," + std::string(40, '9') + ".000000,32", &why));
  EXPECT_NE(why.find("longer than 50"), std::string::npos) << why;
  std::string longLine = "1;";
  while (longLine.size() <= kMaxStoredSetLength) longLine += "4,15,1,20.000000,32;";
  EXPECT_FALSE(s.ParseIniText(longLine, &why));
  EXPECT_NE(why.find("longer than 2047"), std::string::npos) << why;
}

class WeatherIniTest : public ::testing::Test {
 protected:
  std::string Ini(const std::string& body) {
    std::ofstream(path_, std::ios::binary) << "[Alarm Conditions]\n" << body;
    return path_;
  }
  std::string Text() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testing::TempFolder dir_{"wx-ini"};
  std::string path_ = (dir_ / "Weather.ini").string();
};

// Reading stops at the first missing, empty or unreadable set line; the
// sets before it stay, and the save writes what was read without touching
// the keys past its count.
TEST_F(WeatherIniTest, ReadingStopsAtTheFirstMissingOrUnreadableSetLine) {
  struct Case {
    const char* body;
    size_t sets;
  } cases[] = {
      // The key of index 1 missing: only the first set.
      {"NumSets=3\nSet0=1;4,15,1,20.000000,32;\nSet2=1;10,25,1,4.000000,1024;\n", 1},
      {"NumSets=3\nSet0=1;4,15,1,20.000000,32;\nSet1=\nSet2=1;10,25,1,4.000000,1024;\n", 1},
      // A term naming no parameter, and a first field that is no flag.
      {"NumSets=3\nSet0=1;4,15,1,20.000000,32;\nSet1=1;4,16,1,20.000000,32;\n"
       "Set2=1;10,25,1,4.000000,1024;\n", 1},
      {"NumSets=2\nSet0=-1;4,15,1,20.000000,32;\nSet1=1;10,25,1,4.000000,1024;\n", 0},
      {"NumSets=2\nSet0=x;\nSet1=1;10,25,1,4.000000,1024;\n", 0},
      // A set without terms reads (and is written back as "1;").
      {"NumSets=3\nSet0=1;4,15,1,20.000000,32;\nSet1=1;\nSet2=0;10,25,2,4.000000,1024;\n", 3},
  };
  for (const Case& k : cases) {
    TWAlarmCondition c;
    EXPECT_EQ(c.LoadFromIni(Ini(k.body)), S_OK) << k.body;
    EXPECT_EQ(c.Sets.size(), k.sets) << k.body;
  }

  // Through the weather manager, as the program builds it on its
  // Weather.ini: the constructor reads, the destructor saves.
  Ini("NumSets=3\n"
      "Set0=1;4,15,1,20.000000,32;\n"
      "Set1=1;4,16,1,20.000000,32;\n"
      "Set2=0;10,25,2,4.000000,1024;\n");
  {
    WeatherManager2 m(path_);
    ASSERT_EQ(m.alarms.Sets.size(), 1u);
    EXPECT_TRUE(m.alarms.Sets[0].Enabled);
    EXPECT_EQ(m.alarms.Sets[0].Terms.size(), 1u);
  }
  util::TIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("Alarm Conditions", "NumSets", -1), 1);
  EXPECT_EQ(ini.ReadString("Alarm Conditions", "Set0", ""), "1;4,15,1,20.000000,32;");
  // The keys past the count stay as they were.
  EXPECT_EQ(ini.ReadString("Alarm Conditions", "Set1", ""), "1;4,16,1,20.000000,32;");
  EXPECT_EQ(ini.ReadString("Alarm Conditions", "Set2", ""), "0;10,25,2,4.000000,1024;");
  // A set without terms is written as its flag, so it reads back.
  {
    WeatherManager2 m(path_);
    m.alarms.Sets.push_back({&m.alarms, {}, true, true});
  }
  TWAlarmCondition again;
  ASSERT_EQ(again.LoadFromIni(path_), S_OK);
  ASSERT_EQ(again.Sets.size(), 2u);
  EXPECT_TRUE(again.Sets[1].Terms.empty());
  EXPECT_TRUE(again.Sets[1].Enabled);
}

TEST_F(WeatherIniTest, CountAndFileEdges) {
  struct Case {
    const char* body;
    size_t sets;
  } cases[] = {
      {"", 0},
      {"NumSets=abc\nSet0=1;\n", 0},
      {"NumSets=0\nSet0=1;\n", 0},
      {"NumSets=1\nSet0=1;\nSet1=1;\n", 1},  // keys past the count are not read
  };
  for (const Case& k : cases) {
    TWAlarmCondition c;
    EXPECT_EQ(c.LoadFromIni(Ini(k.body)), S_OK) << k.body;
    EXPECT_EQ(c.Sets.size(), k.sets) << k.body;
  }
  TWAlarmCondition none;
  EXPECT_EQ(none.LoadFromIni((dir_ / "absent.ini").string()), S_OK);
  EXPECT_TRUE(none.Sets.empty());
  // A folder in place of the file cannot be written.
  std::filesystem::create_directory(dir_ / "folder.ini");
  none.Sets.push_back({});
  EXPECT_EQ(none.SaveToIni((dir_ / "folder.ini").string()), E_UNEXPECTED);
}

TEST(WeatherUnits, ConversionsAndNames) {
  struct Case {
    int32_t from;
    double v;
    int32_t to;
    int32_t op;
    double expect;
  } cases[] = {
      {32, 20, 0, 1, 10.295798366},     {128, 10, 32, 0, 19.4254},
      {32, 1, 64, 0, 2.23694 / 1.94254}, {256, 5, 0, kOpAbove, 10.75},
      {256, 5, 0, kOpBelow, 7.95},      {256, 5.7, 0, kOpAbove, 10.75},
      {4, 0, 0, 0, 273.15},             {8, 32, 4, 0, 0},
      {16, 300, 8, 0, 80.33},           {1, 1000, 0, 0, 100000},
      {65536, 100000, 1, 0, 1000},      {2, 760, 1, 0, 1013.2496},
      {2048, 1, 1024, 0, 0.3048},       {8192, 1, 0, 0, 25.4},
      {4, 1, 1024, 0, 274.15},          {0, 7, 0, 0, 7},
      {128, 0.25, 256, 0, 1},           {128, 32.65, 256, 0, 12},
      {512, 100, 32, 0, 1.94254},       {1024, 1, 2048, 0, 3.280839895},
  };
  for (const Case& k : cases) {
    double r = -1;
    ASSERT_EQ(TWAlarmCondition::ConvertValue(k.from, k.v, k.to, &r, k.op), S_OK);
    EXPECT_NEAR(r, k.expect, 1e-4) << k.from << " " << k.v << " -> " << k.to;
  }
  EXPECT_EQ(TWAlarmCondition::ConvertValue(1, 1, 2, nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(TWAlarmCondition::GetUnitName(16, true), "\xB0K");
  EXPECT_EQ(TWAlarmCondition::GetUnitName(16, false), "Kelvin");
  EXPECT_EQ(TWAlarmCondition::GetUnitName(3, true), "");
  EXPECT_EQ(TWAlarmCondition::BeaufortBound(13, false), 32.65);
  EXPECT_EQ(TWAlarmCondition::BeaufortBound(0, false), 0);

  std::vector<std::string> names;
  std::vector<int32_t> codes;
  TWAttribute wind{4, 15, ""};
  ASSERT_EQ(TWAlarmCondition::GetParameterUnits(&wind, &names, &codes), S_OK);
  EXPECT_EQ(codes, (std::vector<int32_t>{128, 32, 64, 256}));
  TWAttribute waves{9, 24, ""}, other{4, 99, ""};
  codes.clear();
  TWAlarmCondition::GetParameterUnits(&waves, &names, &codes);
  TWAlarmCondition::GetParameterUnits(&other, &names, &codes);
  EXPECT_EQ(codes, (std::vector<int32_t>{131072}));
  EXPECT_EQ(TWAlarmCondition::GetParameterUnits(&wind, nullptr, &codes), E_INVALIDARG);
}

}  // namespace
}  // namespace kovren
