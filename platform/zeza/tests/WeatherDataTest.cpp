// The kernel's weather data set: GRIB forecasts written by the forecast
// writer and read back through GDAL, the parameter table, cyclone files,
// value queries, load errors and the content swap.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

#include "platform/util/DateTime.h"
#include "platform/zeza/WeatherDataSet.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "testsupport/TempFolder.h"

namespace kovren::zeza::weather {
namespace {

constexpr const char* kForecast = R"(
grid -10 40 10 60 1          # 21 x 21 points
times 2026-12-17T00:00:00Z 3 3
field PRMSL 101000 + 100*lon - 50*lat + 10*h
field UGRD -10 + 0.5*h
field VGRD 0*lat
field HTSGW 2 + 0.1*lat
field ICEC 0.25
field DIRPW 350
storm ALPHA WTPQ20_RJTD 4
fix 2026-12-17T00:00:00Z 50 0 90 5 40 55 3
fix 2026-12-17T06:00:00Z 50 4 90 7 44 60 2
)";

const double kT0 = util::kUnixDateDelta + 1797465600.0 / 86400.0;  // 2026-12-17 00:00 UTC

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class WeatherDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    std::string error;
    ASSERT_TRUE(ParseForecastSpec(kForecast, spec_, error)) << error;
    ASSERT_TRUE(WriteGribForecast(spec_, Path("f.prognosis.grb"), error)) << error;
    ASSERT_TRUE(WriteCycloneFile(spec_, Path("f.cyclones.xml"), error)) << error;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::optional<double> Value(const WeatherDataSet& ds, int32_t cls, int32_t id, double time,
                              double lon, double lat) {
    WeatherQueryRecord r{cls, id, -1, time, lon, lat, 0, {}};
    EXPECT_EQ(ds.QueryValues({&r, 1}), S_OK);
    if (r.value.isEmpty()) return std::nullopt;
    return r.value.Get<VT_R8>();
  }

  testing::TempFolder dir_{"wx-data"};
  ForecastSpec spec_;
};

TEST(WeatherParameterTable, MapsGrib2NumbersAndGrib1Elements) {
  struct Case {
    int d, c, n, surface;
    double level;
    const char* element;
    int32_t cls, valueId;  // 0: not shown
  } cases[] = {
      {0, 3, 1, 101, 0, "", kPressure, kValPressure},
      {0, 0, 0, 103, 2, "", kTemperature, kValTemperature},
      {0, 0, 0, 103, 850, "", 0, 0},        // temperature at another level is not the 2 m one
      {0, 0, 0, 100, 850, "", 0, 0},        // nor on a pressure level
      {0, 2, 2, 103, 10, "", kWind, kValSpeed},
      {10, 1, 3, 1, 0, "", kCurrent, kValSpeed},
      {10, 0, 8, 1, 0, "", kSwellWaves, kValWaveHeight},
      {10, 0, 4, 1, 0, "", kWindWaves, kValWaveDirection},
      {10, 0, 3, 1, 0, "", kTotalWaves, kValWaveHeight},
      {0, 0, 6, 103, 2, "", kDewPoint, kValTemperature},
      {0, 6, 1, 10, 0, "", kCloudCover, kValCloud},
      {10, 3, 0, 1, 0, "", kSeaTemperature, kValTemperature},
      {10, 3, 1, 1, 0, "", kWaterLevel, kValWaterLevel},
      {0, 19, 0, 1, 0, "VIS", 0, 0},        // numbered bands never fall back to the name
      {-1, -1, -1, -1, -1, "PRMSL", kPressure, kValPressure},  // GRIB1 by element
      {-1, -1, -1, -1, -1, "APCP", kPrecipitation, kValPrecipitation},
      {-1, -1, -1, -1, -1, "HGT", 0, 0},
  };
  for (const Case& c : cases) {
    const GribParameter* p = FindGribParameter(c.d, c.c, c.n, c.surface, c.level, c.element);
    SCOPED_TRACE(::testing::Message() << c.d << "," << c.c << "," << c.n << " " << c.element);
    if (c.cls == 0) {
      EXPECT_EQ(p, nullptr);
    } else {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->cls, c.cls);
      EXPECT_EQ(p->valueId, c.valueId);
    }
  }
}

TEST_F(WeatherDataTest, ItemsAndTimesOfForecastAndCyclones) {
  WeatherDataSet ds;
  ASSERT_EQ(ds.LoadForecast(Path("f.prognosis.grb")), S_OK) << ds.LastError();
  ASSERT_EQ(ds.LoadCyclones(Path("f.cyclones.xml")), S_OK) << ds.LastError();
  com::Variant count;
  ASSERT_EQ(ds.GetProperty(kPropItemCount, count), S_OK);
  std::vector<int32_t> types;
  for (int32_t i = 0; i < *count.Get<VT_I4>(); ++i) {
    com::Variant t, first, last;
    ASSERT_EQ(ds.GetItemProperty(i, kItemPropType, t), S_OK);
    ASSERT_EQ(ds.GetItemProperty(i, kItemPropFirstTime, first), S_OK);
    ASSERT_EQ(ds.GetItemProperty(i, kItemPropLastTime, last), S_OK);
    types.push_back(*t.Get<VT_I4>());
    const double expectLast = types.back() >= kCycloneTrack ? kT0 + 0.25 : kT0 + 0.25;
    EXPECT_NEAR(*first.Get<VT_DATE>(), kT0, 1e-9);
    EXPECT_NEAR(*last.Get<VT_DATE>(), expectLast, 1e-9);
  }
  EXPECT_EQ(types, (std::vector<int32_t>{kPressure, kPressureHighLow, kWind, kIce, kTotalWaves,
                                         kCycloneTrack, kCyclone}));
  com::Variant none;
  EXPECT_EQ(ds.GetItemProperty(7, kItemPropType, none), E_INVALIDARG);
}

TEST_F(WeatherDataTest, ValuesExactAtGridPointsAndInterpolatedBetween) {
  WeatherDataSet ds;
  ASSERT_EQ(ds.LoadForecast(Path("f.prognosis.grb")), S_OK) << ds.LastError();
  auto pressure = [](double lon, double lat, double h) { return 101000 + 100 * lon - 50 * lat + 10 * h; };
  struct Case {
    double lon, lat, hours;
  } points[] = {{0, 50, 0}, {-10, 40, 0}, {10, 60, 6}, {3, 47, 3}, {2.5, 51.25, 0}, {-7.3, 44.9, 4.5}};
  for (const Case& p : points) {
    SCOPED_TRACE(::testing::Message() << p.lon << " " << p.lat << " " << p.hours);
    auto v = Value(ds, kPressure, kValPressure, kT0 + p.hours / 24, p.lon, p.lat);
    ASSERT_TRUE(v);
    EXPECT_NEAR(*v, pressure(p.lon, p.lat, p.hours), 1e-2);
  }
  // Outside the grid or the times: no value.
  EXPECT_FALSE(Value(ds, kPressure, kValPressure, kT0, 10.5, 50));
  EXPECT_FALSE(Value(ds, kPressure, kValPressure, kT0, 0, 39.9));
  EXPECT_FALSE(Value(ds, kPressure, kValPressure, kT0 - 0.01, 0, 50));
  EXPECT_FALSE(Value(ds, kPressure, kValPressure, kT0 + 0.26, 0, 50));
  // A class the file does not hold.
  EXPECT_FALSE(Value(ds, kTemperature, kValTemperature, kT0, 0, 50));
}

TEST_F(WeatherDataTest, VectorsAndDirectionsAndScaledParameters) {
  WeatherDataSet ds;
  ASSERT_EQ(ds.LoadForecast(Path("f.prognosis.grb")), S_OK) << ds.LastError();
  // u = -10 + 0.5 h, v = 0: the wind blows from the east at 10 m/s, 7 m/s at 6 h.
  EXPECT_NEAR(*Value(ds, kWind, kValSpeed, kT0, 1.3, 55.2), 10.0, 1e-5);
  EXPECT_NEAR(*Value(ds, kWind, kValDirection, kT0, 1.3, 55.2), 90.0, 1e-5);
  EXPECT_NEAR(*Value(ds, kWind, kValSpeed, kT0 + 0.25, 1.3, 55.2), 7.0, 1e-5);
  // Directions of 350 everywhere stay 350 between points (no averaging through 180).
  EXPECT_NEAR(*Value(ds, kTotalWaves, kValWaveDirection, kT0 + 0.1, 0.5, 50.5), 350.0, 1e-4);
  EXPECT_NEAR(*Value(ds, kTotalWaves, kValWaveHeight, kT0, 0, 50), 7.0, 1e-5);
  // Ice cover comes as a fraction and is answered in per cent.
  EXPECT_NEAR(*Value(ds, kIce, kValIce, kT0, 0, 50), 25.0, 1e-5);
}

TEST_F(WeatherDataTest, CycloneFoundWithinToleranceOfItsInterpolatedPosition) {
  WeatherDataSet ds;
  ASSERT_EQ(ds.LoadCyclones(Path("f.cyclones.xml")), S_OK) << ds.LastError();
  const double t = kT0 + 0.125;  // 3 h: halfway, at 50 N 2 E
  auto ask = [&](int32_t id, double lon, double lat, double tol) {
    WeatherQueryRecord r{kCyclone, id, -1, t, lon, lat, tol, {}};
    ds.QueryValues({&r, 1});
    return r.value;
  };
  EXPECT_EQ(ask(kValCycloneStatus, 2, 50, 0.7).Get<VT_I2>(), kCycloneInterpolated);
  EXPECT_EQ(ask(kValCycloneName, 2.5, 50.3, 0.7).text(), "ALPHA");
  EXPECT_EQ(ask(kValCycloneWmoHeader, 2, 50, 0.7).text(), "WTPQ20 RJTD");
  EXPECT_EQ(ask(kValCycloneCategory, 2, 50, 0.7).Get<VT_I2>(), 4);
  EXPECT_NEAR(*ask(kValSpeed, 2, 50, 0.7).Get<VT_R8>(), 6.0, 1e-9);
  EXPECT_NEAR(*ask(kValCycloneMaxGust, 2, 50, 0.7).Get<VT_R8>(), 57.5, 1e-9);
  EXPECT_NEAR(*ask(kValCycloneTime, 2, 50, 0.7).Get<VT_DATE>(), t, 1e-9);
  EXPECT_TRUE(ask(kValCycloneStatus, 0, 50, 0.7).isEmpty());  // where it was 3 h before
  EXPECT_TRUE(ask(kValCycloneStatus, 2, 51, 0.7).isEmpty());
}

TEST_F(WeatherDataTest, TimeOffsetShiftsItemTimesAndQueries) {
  WeatherDataSet ds;
  ASSERT_EQ(ds.LoadForecast(Path("f.prognosis.grb")), S_OK);
  ASSERT_EQ(ds.SetProperty(kPropTimeOffset, com::Variant::Of<VT_R8>(0.5)), S_OK);
  com::Variant first;
  ASSERT_EQ(ds.GetItemProperty(0, kItemPropFirstTime, first), S_OK);
  EXPECT_NEAR(*first.Get<VT_DATE>(), kT0 + 0.5, 1e-9);
  EXPECT_NEAR(*Value(ds, kPressure, kValPressure, kT0 + 0.5, 0, 50), 101000 - 2500, 1e-2);
  EXPECT_FALSE(Value(ds, kPressure, kValPressure, kT0, 0, 50));
}

TEST_F(WeatherDataTest, LoadErrorsKeepTheDataHeld) {
  WeatherDataSet ds;
  ASSERT_EQ(ds.LoadForecast(Path("f.prognosis.grb")), S_OK);
  // A truncated copy of the forecast, a text file, a folder in place of a file.
  {
    std::ifstream in(Path("f.prognosis.grb"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Write(dir_ / "cut.grb", bytes.substr(0, bytes.size() - 100));
  }
  Write(dir_ / "text.grb", "not a forecast\n");
  std::filesystem::create_directory(dir_ / "folder.grb");
  struct Case {
    std::string path;
    HRESULT hr;
  } cases[] = {
      {Path("missing.grb"), kWxFileNotFound},
      {Path("cut.grb"), kWxCorruptFile},
      {Path("text.grb"), kWxCorruptFile},
      {Path("folder.grb"), kWxCannotAccess},  // a folder without a forecast in it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ds.LoadForecast(c.path), c.hr);
    EXPECT_FALSE(ds.LastError().empty());
    EXPECT_NEAR(*Value(ds, kPressure, kValPressure, kT0, 0, 50), 98500, 1e-2);  // nothing lost
  }
}

TEST_F(WeatherDataTest, DeliveryFolderLoadsItsForecast) {
  std::filesystem::create_directory(dir_ / "delivery");
  std::filesystem::copy_file(Path("f.prognosis.grb"), dir_ / "delivery" / "x.prognosis.grb");
  WeatherDataSet ds;
  EXPECT_EQ(ds.SetProperty(kPropForecastPath500, com::Variant::Text(Path("delivery"))), S_OK)
      << ds.LastError();
  EXPECT_TRUE(Value(ds, kPressure, kValPressure, kT0, 0, 50));
}

TEST_F(WeatherDataTest, GridsOverTheLimitsAreRefusedBeforeReading) {
  struct Case {
    WeatherLimits limits;
    const char* says;
  } cases[] = {
      {{.maxCellsPerGrid = 400}, "points is over the limit"},  // 441 points
      {{.maxBands = 10}, "messages are over the limit"},        // 18 bands
      {{.maxTotalBytes = 441 * 4 * 17}, "bytes of grids are over the limit"},
  };
  for (const Case& c : cases) {
    WeatherDataSet ds(c.limits);
    EXPECT_EQ(ds.LoadForecast(Path("f.prognosis.grb")), kWxCorruptFile);
    EXPECT_NE(ds.LastError().find(c.says), std::string::npos) << ds.LastError();
  }
  WeatherDataSet fits({.maxTotalBytes = 441 * 4 * 18});
  EXPECT_EQ(fits.LoadForecast(Path("f.prognosis.grb")), S_OK) << fits.LastError();
}

TEST_F(WeatherDataTest, SnapshotKeepsItsGridsWhileANewForecastIsSwappedIn) {
  WeatherDataSet ds;
  ASSERT_EQ(ds.LoadForecast(Path("f.prognosis.grb")), S_OK);
  std::shared_ptr<const WeatherContent> before = ds.Snapshot();
  ForecastSpec other;
  std::string error;
  ASSERT_TRUE(ParseForecastSpec("grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 3 1\nfield PRMSL 90000\n",
                                other, error));
  ASSERT_TRUE(WriteGribForecast(other, Path("g.grb"), error)) << error;
  ASSERT_EQ(ds.LoadForecast(Path("g.grb")), S_OK);
  WeatherQueryRecord r{kPressure, kValPressure, -1, kT0, 0, 50, 0, {}};
  AnswerRecord(*before, r);
  EXPECT_NEAR(*r.value.Get<VT_R8>(), 98500, 1e-2);
  EXPECT_NEAR(*Value(ds, kPressure, kValPressure, kT0, 0, 50), 90000, 1e-2);
}

TEST_F(WeatherDataTest, QueriesDuringRepeatedLoadsSeeOneForecastOrTheOther) {
  WeatherDataSet ds;
  ASSERT_EQ(ds.LoadForecast(Path("f.prognosis.grb")), S_OK);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, answered{0};
  std::thread reader([&] {
    while (!stop) {
      std::shared_ptr<const WeatherContent> c = ds.Snapshot();
      WeatherQueryRecord a{kPressure, kValPressure, -1, kT0, 0, 50, 0, {}};
      WeatherQueryRecord b{kWind, kValSpeed, -1, kT0, 0, 50, 0, {}};
      AnswerRecord(*c, a);
      AnswerRecord(*c, b);
      if (a.value.isEmpty() || b.value.isEmpty()) ++torn;
      ++answered;
    }
  });
  for (int i = 0; i < 20; ++i) ASSERT_EQ(ds.LoadForecast(Path("f.prognosis.grb")), S_OK);
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_GT(answered, 0);
}

TEST(WeatherCycloneFile, MalformedFilesSayWhatAndWhere) {
  const WeatherLimits limits;
  const std::string fix =
      R"(time="2026-12-17T00:00:00Z" lat="20" lon="135" course="10" speed="5" maxWind="40" maxGust="50")";
  struct Case {
    std::string xml;
    HRESULT hr;
    const char* says;
  } cases[] = {
      {"<Cyclones/>", kWxNoCyclonesInEffect, ""},
      {"<Cyclones><Cyclone name='A'><Fix " + fix + "/></Cyclone></Cyclones>", S_OK, ""},
      {"", kWxCycloneFormat, "not well-formed"},
      {"<Cyclones><Cyclone", kWxCycloneFormat, "not well-formed"},
      {"<Storms/>", kWxCycloneFormat, "root element"},
      {"<Cyclones><Storm/></Cyclones>", kWxCycloneFormat, "unknown element Storm"},
      {"<Cyclones><Cyclone><Fix " + fix + "/></Cyclone></Cyclones>", kWxCycloneFormat, "Cyclone 1: attribute name"},
      {"<Cyclones><Cyclone name='A'/></Cyclones>", kWxCycloneFormat, "Cyclone 1: no Fix"},
      {"<Cyclones><Cyclone name='A' category='x'><Fix " + fix + "/></Cyclone></Cyclones>", kWxCycloneFormat, "category"},
      {"<Cyclones><Cyclone name='A'><Fix time='2026-12-17' lat='1' lon='1' course='1' speed='1' maxWind='1' maxGust='1'/></Cyclone></Cyclones>",
       kWxCyclonePoints, "Cyclone 1 Fix 1 attribute time"},
      {"<Cyclones><Cyclone name='A'><Fix time='2026-12-17T00:00:00Z' lat='91' lon='1' course='1' speed='1' maxWind='1' maxGust='1'/></Cyclone></Cyclones>",
       kWxCyclonePoints, "attribute lat: 91 out of range"},
      {"<Cyclones><Cyclone name='A'><Fix time='2026-12-17T00:00:00Z' lat='1' lon='1' course='1' speed='fast' maxWind='1' maxGust='1'/></Cyclone></Cyclones>",
       kWxCyclonePoints, "attribute speed: not a number"},
      {"<Cyclones><Cyclone name='A'><Fix " + fix + "/><Fix " + fix + "/></Cyclone></Cyclones>",
       kWxCyclonePoints, "Fix 2 attribute time: not after"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    CycloneReadResult r = ParseCycloneXml(c.xml, limits);
    EXPECT_EQ(r.hr, c.hr);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
  WeatherLimits small;
  small.maxCyclones = 1;
  const std::string two = "<Cyclones><Cyclone name='A'><Fix " + fix + "/></Cyclone><Cyclone name='B'><Fix " +
                          fix + "/></Cyclone></Cyclones>";
  EXPECT_EQ(ParseCycloneXml(two, small).hr, kWxCycloneFormat);
}

TEST_F(WeatherDataTest, BadCycloneFileKeepsTheStormsHeld) {
  WeatherDataSet ds;
  ASSERT_EQ(ds.LoadCyclones(Path("f.cyclones.xml")), S_OK);
  Write(dir_ / "bad.xml", "<Cyclones><Cyclone name='X'/></Cyclones>");
  Write(dir_ / "none.xml", "<Cyclones/>");
  EXPECT_EQ(ds.SetProperty(kPropCyclonePath, com::Variant::Text(Path("bad.xml"))), kWxCycloneFormat);
  com::Variant count;
  ds.GetProperty(kPropItemCount, count);
  EXPECT_EQ(*count.Get<VT_I4>(), 2);
  EXPECT_EQ(ds.LoadCyclones(Path("none.xml")), kWxNoCyclonesInEffect);
  ds.GetProperty(kPropItemCount, count);
  EXPECT_EQ(*count.Get<VT_I4>(), 0);
  EXPECT_EQ(ds.LoadCyclones(dir_.str()), kWxCannotAccess);
}

TEST(WeatherForecastDescription, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"grid 0 0 1", "line 1: grid needs"},
      {"grid 0 0 1 1 1\n\nfield FOO 1", "line 3: field FOO is not in the parameter table"},
      {"field PRMSL 1*x", "expression"},
      {"field PRMSL lat*lon", "expression"},
      {"times 2026-12-17 3 1", "times needs"},
      {"fix 2026-12-17T00:00:00Z 1 1 1 1 1 1 3", "storm before it"},
      {"wind 3", "unknown keyword"},
  };
  for (const Case& c : cases) {
    ForecastSpec spec;
    std::string error;
    EXPECT_FALSE(ParseForecastSpec(c.text, spec, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  LinearExpression e;
  ASSERT_TRUE(ParseLinearExpression("1.5e+3 - 2*lon + lat - 0.5*h", e));
  EXPECT_DOUBLE_EQ(e.At(1, 2, 4), 1500 - 2 + 2 - 2);
}

}  // namespace
}  // namespace kovren::zeza::weather
