// Weather at the cursor: the records per class, their texts by unit, the
// Beaufort text, and the cyclone record.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/util/DateTime.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "testsupport/TempFolder.h"
#include "weather/WeatherManager2.h"

namespace kovren {
namespace {

namespace wx = zeza::weather;
const double kT0 = util::kUnixDateDelta + 1797465600.0 / 86400.0;

class WeatherCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wx::ForecastSpec spec;
    std::string error;
    // At 0 E 50 N: 1013.25 hPa, 15 C, wind from the west 6.172 m/s (12 kn),
    // total waves 3.5 m from 270 every 8 s, 50 % cloud, level 0.4 m.
    ASSERT_TRUE(wx::ParseForecastSpec(R"(
grid -10 40 10 60 1
times 2026-12-17T00:00:00Z 6 2
field PRMSL 101325 + 100*lon
field TMP 288.15
field UGRD 6.172 + 0.2*lon
field VGRD 0
field HTSGW 3.5
field DIRPW 270
field PERPW 8
field TCDC 50
field DSLM 0.4
storm DELTA WTPQ21_RJTD 4
fix 2026-12-17T00:00:00Z 45 5 315 4.5 40 55 3
fix 2026-12-17T06:00:00Z 46 4 315 4.5 42 56 2
)",
                                      spec, error))
        << error;
    ASSERT_TRUE(wx::WriteGribForecast(spec, (dir_ / "f.grb").string(), error)) << error;
    ASSERT_TRUE(wx::WriteCycloneFile(spec, (dir_ / "f.xml").string(), error)) << error;
    m_.CreateComponents({.setDisplayParam = [](int32_t, int32_t) {}});
    ASSERT_EQ(m_.LoadForecast((dir_ / "f.grb").string()), S_OK);
  }
  std::map<int32_t, TWValue> Info(double lon, double lat) {
    std::vector<TWValue> v;
    EXPECT_EQ(m_.GetCursorInfo(lon, lat, &v), S_OK);
    std::map<int32_t, TWValue> out;
    for (auto& r : v) out[r.type] = r;
    return out;
  }
  testing::TempFolder dir_{"wx-cursor"};
  WeatherManager2 m_{(dir_ / "Weather.ini").string()};
};

TEST_F(WeatherCursorTest, TextsByClassAndUnit) {
  m_.SetClassActive(1, 1);
  auto info = Info(0, 50);
  ASSERT_EQ(info.size(), 6u);  // pressure, temperature, wind, waves, cloud, level
  EXPECT_EQ(info[1].shortName, "Press   ");
  EXPECT_EQ(info[1].valueText, "1013.2 hPa");
  EXPECT_TRUE(info[1].active);
  EXPECT_FALSE(info[3].active);
  EXPECT_EQ(info[3].valueText, "15.0 \xB0" "C");
  EXPECT_EQ(info[4].valueText, "6.2 m/s");
  EXPECT_EQ(info[4].fullText, "6.2 m/s 270\xB0");
  EXPECT_EQ(info[10].fullText, "3.5 m 270\xB0 8.0s");
  EXPECT_EQ(info[12].valueText, "50.0 %");
  EXPECT_EQ(info[14].longName, "Total Waterlevel");

  struct Case {
    int32_t cls, units;
    const char* text;
  } cases[] = {
      {1, 2, "760.0 mmHg"},   {1, 65536, "101325.0 Pa"}, {3, 8, "59.0 \xB0" "F"},
      {3, 16, "288.1 \xB0K"}, {4, 32, "12.0 kn"},         {4, 64, "13.8 mph"},
      {4, 256, " 4 Bft (Moderate Breeze)"},                 {10, 2048, "11.5 ft"},
      {14, 2048, "1.3 ft"},
  };
  for (const Case& c : cases) {
    m_.SetClassUnits(c.cls, c.units);
    EXPECT_EQ(Info(0, 50)[c.cls].valueText, c.text) << c.cls << " " << c.units;
  }
}

TEST_F(WeatherCursorTest, BeaufortBoundsAndEmptyPlaces) {
  TWValue r;
  r.type = 4;
  r.units = 256;
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0, " 0 Bft (Calm)"}, {0.2499, " 0 Bft (Calm)"}, {0.25, " 1 Bft (Light Air)"},
               {32.6499, "11 Bft (Violent Storm)"}, {32.65, "12 Bft (Hurricane)"}};
  for (const Case& c : cases) {
    ASSERT_EQ(m_.FormatValue(15, VT_R8, c.v, &r), S_OK);
    EXPECT_EQ(r.valueText, c.text) << c.v;
  }
  m_.FormatValue(15, VT_R8, -1, &r);
  EXPECT_EQ(r.valueText, "12 Bft (Hurricane)");  // a negative speed leaves the text
  EXPECT_EQ(m_.FormatValue(0, VT_R8, 1, &r), E_INVALIDARG);
  // Outside the grid every class is empty: no record.
  std::vector<TWValue> v;
  EXPECT_EQ(m_.GetCursorInfo(30, 50, &v), S_OK);
  EXPECT_TRUE(v.empty());
}

TEST_F(WeatherCursorTest, ACycloneReplacesTheOtherRecords) {
  ASSERT_EQ(m_.LoadCyclones((dir_ / "f.xml").string()), S_OK);
  m_.SetClassUnits(17, 32);
  std::vector<TWValue> v;
  ASSERT_EQ(m_.GetCursorInfo(3.5, 46, &v), S_OK);  // where the storm is at 06:00, not at 00:00
  ASSERT_TRUE(v.empty() || v[0].type != 17);
  ASSERT_EQ(m_.GetCursorInfo(5.2, 45.1, &v), S_OK);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].type, 17);
  EXPECT_EQ(v[0].shortName, "Cycl");
  const std::string& t = v[0].fullText;
  EXPECT_EQ(t.rfind("Typhoon DELTA\nObserved Date: ", 0), 0u) << t;
  EXPECT_NE(t.find("WMO Header: WTPQ21 RJTD\nCourse: 315\xB0\nSpeed: 8.7 kn\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Max Wind Speed: 77.7 kn\nMax Gust Speed: 106.8 kn"), std::string::npos) << t;
  EXPECT_EQ(t.back(), 'n');  // no line break after the gust
}

TEST_F(WeatherCursorTest, RefusedWithoutData) {
  WeatherManager2 empty((dir_ / "Other.ini").string());
  std::vector<TWValue> v;
  EXPECT_EQ(empty.GetCursorInfo(0, 50, &v), E_ABORT);
  EXPECT_EQ(m_.GetCursorInfo(0, 50, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST(WeatherCursorBox, TextByModeAndGraph) {
  TWValue press{1, "Pressure", "Press   ", "1013.3 hPa", "1013.3 hPa", 0, 0, 1, true};
  TWValue wind{4, "Wind", "Wind    ", "12.0 kn", "12.0 kn 270\xB0", 270, 0, 32, false};
  TWValue odd{6, "Precipitation", "Precip  ", "", "", 0, 0, 4096, true};  // an answer that was no double
  TWValue cyclone{17, "Cyclone", "Cycl", "", "Typhoon DELTA\n", 0, 0, 128, true};
  const std::vector<TWValue> all = {press, wind, odd};
  struct Case {
    std::vector<TWValue> records;
    int32_t mode;
    bool graph;
    std::string text;
  } cases[] = {
      {all, 0, false, ""},
      {all, 1, false, ""},  // cyclones only
      {all, 2, false, "Press   : 1013.3 hPa\nPrecip  :"},
      {all, 3, false, "Press   : 1013.3 hPa\nWind    : 12.0 kn\nPrecip  :"},
      {all, 4, false, "Press   : 1013.3 hPa\nWind    : 12.0 kn 270\xB0\nPrecip  :"},
      {all, 3, true, ""},  // the graph follows the cursor
      {{cyclone}, 1, true, "Typhoon DELTA\n"},
      {{cyclone}, 0, false, ""},
      {{}, 3, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.graph ? " graph" : ""));
    EXPECT_EQ(WeatherCursorText(c.records, c.mode, c.graph), c.text);
  }
}

}  // namespace
}  // namespace kovren
