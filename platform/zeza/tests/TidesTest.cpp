// Tides: station texts refused with what and where, the tide data set an
// S-57 import makes of a cell's stations, and the tide component's heights,
// high and low waters and streams, checked against an independent
// computation written here from the classical formulas (constituent
// speeds, Schureman's mean longitudes and his exact nodal factors).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/TidePrediction.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180;

constexpr const char* kHarmonicConstants =
    "Z0,1.20,0:M2,0.85,120.0:S2,0.30,150.0:N2,0.18,100.0:K2,0.08,148.0:K1,0.10,200.0:"
    "O1,0.07,180.0:P1,0.03,195.0:Q1,0.02,160.0:M4,0.05,30.0";

// A cell with one station of each kind.
constexpr const char* kTideCell =
    "cell XX5TIDE1 scale=22000\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n"
    "T_HMON point 10.65,59.09 OBJNAM=Kovhavn "
    "T_VAHC=Z0,1.20,0:M2,0.85,120.0:S2,0.30,150.0:N2,0.18,100.0:K2,0.08,148.0:K1,0.10,200.0:"
    "O1,0.07,180.0:P1,0.03,195.0:Q1,0.02,160.0:M4,0.05,30.0 id=10\n"
    "T_TIMS point 10.66,59.10 OBJNAM=Serieholmen "
    "T_TSVL=0.5,1.0,1.6,1.9,1.7,1.1,0.6,0.4,0.7,1.3,1.8,2.0,1.6 TIMSTA=20261217T000000 T_TINT=60 "
    "id=11\n"
    "TS_FEB point 10.67,59.10 CAT_TS=1 ORIENT=45 CURVEL=1.5 id=12\n"
    "TS_PRH point 10.68,59.10 OBJNAM=Straumen T_VAHC=DIR,30,0:M2,2.0,60:S2,0.5,90 id=13\n"
    "TS_TIS point 10.69,59.10 OBJNAM=Renna TS_TSV=90,1.0:0,1.0:270,2.0 TIMSTA=20261217T0000 "
    "T_TINT=30 id=14\n"
    "T_HMON point 10.61,59.07 OBJNAM=Brokenhavn T_VAHC=M2,1,10:XX,1,1 id=15\n";

// The same cell, later, without its stations.
constexpr const char* kCellWithoutStations =
    "cell XX5TIDE1 scale=22000 edition=2\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n";

// ---------------------------------------------------------------------------
// The independent computation.

struct RefConstituent {
  const char* name;
  double speedDegPerHour;  // from the standard tables
  int t, s, h, p;          // equilibrium argument in T, s, h, p
  double offsetDeg;
  char nodal;  // 'M' M2, 'Q' M2 squared, 'K' K1, 'O' O1, '2' K2, '-' none
};
constexpr RefConstituent kRef[] = {
    {"M2", 28.9841042, 2, -2, 2, 0, 0, 'M'},  {"S2", 30.0000000, 2, 0, 0, 0, 0, '-'},
    {"N2", 28.4397295, 2, -3, 2, 1, 0, 'M'},  {"K2", 30.0821373, 2, 0, 2, 0, 0, '2'},
    {"K1", 15.0410686, 1, 0, 1, 0, -90, 'K'}, {"O1", 13.9430356, 1, -2, 1, 0, 90, 'O'},
    {"P1", 14.9589314, 1, 0, -1, 0, 90, '-'}, {"Q1", 13.3986609, 1, -3, 1, 1, 90, 'O'},
    {"M4", 57.9682084, 4, -4, 4, 0, 0, 'Q'},
};

const RefConstituent& Ref(std::string_view name) {
  for (const RefConstituent& c : kRef)
    if (name == c.name) return c;
  throw std::runtime_error("no reference constituent");
}

// Schureman's mean longitudes, degrees, `d` days after 1899-12-31 12:00 UT.
struct Longitudes {
  double s, h, p, n;
};
Longitudes SchuremanAt(double d) {
  return {270.434164 + 13.1763965268 * d, 279.696678 + 0.9856473354 * d,
          334.329556 + 0.1114040803 * d, 259.183275 - 0.0529539222 * d};
}

// I, nu and xi of the moon's orbit for the node's longitude N, from the
// geometry of the three planes (equator, ecliptic at 23.452 degrees, the
// moon's orbit at 5.145 degrees to the ecliptic).
struct OrbitAngles {
  double i, nu, xi;  // radians
};
OrbitAngles OrbitFor(double nDeg) {
  const double w = 23.452 * kRad, inc = 5.145 * kRad, n = nDeg * kRad;
  using V = std::array<double, 3>;
  auto cross = [](V a, V b) {
    return V{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](V a, V b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const V z{0, 0, 1};
  const V e{0, -std::sin(w), std::cos(w)};                               // ecliptic pole
  const V node{std::cos(n), std::sin(n) * std::cos(w), std::sin(n) * std::sin(w)};
  // The orbit's pole: the ecliptic's turned about the node by the inclination.
  V kxe = cross(node, e);
  double kde = dot(node, e);
  V m;
  for (int k = 0; k < 3; ++k)
    m[k] = e[k] * std::cos(inc) + kxe[k] * std::sin(inc) + node[k] * kde * (1 - std::cos(inc));
  V q = cross(z, m);  // where the orbit crosses the equator going north
  double ql = std::sqrt(dot(q, q));
  for (double& c : q) c /= ql;
  OrbitAngles a;
  a.i = std::acos(dot(m, z));
  a.nu = std::atan2(q[1], q[0]);
  double arc = std::atan2(dot(m, cross(q, node)), dot(q, node));  // intersection to node
  a.xi = std::remainder(n - arc, 2 * kPi);
  return a;
}

struct FU {
  double f, u;  // u in degrees
};
FU NodalFor(char group, double nDeg) {
  OrbitAngles o = OrbitFor(nDeg);
  const double si = std::sin(o.i), s2i = std::sin(2 * o.i), ci2 = std::cos(o.i / 2);
  FU m2{std::pow(ci2, 4) / 0.9154, (2 * o.xi - 2 * o.nu) / kRad};
  switch (group) {
    case 'M':
      return m2;
    case 'Q':
      return {m2.f * m2.f, 2 * m2.u};
    case 'K': {
      double nu1 = std::atan2(s2i * std::sin(o.nu), s2i * std::cos(o.nu) + 0.3347);
      return {std::sqrt(0.8965 * s2i * s2i + 0.6001 * s2i * std::cos(o.nu) + 0.1006), -nu1 / kRad};
    }
    case 'O':
      return {si * ci2 * ci2 / 0.3800, (2 * o.xi - o.nu) / kRad};
    case '2': {
      double nu2x2 = std::atan2(si * si * std::sin(2 * o.nu), si * si * std::cos(2 * o.nu) + 0.0727);
      return {std::sqrt(19.0444 * std::pow(si, 4) + 2.7702 * si * si * std::cos(2 * o.nu) + 0.0981),
              -nu2x2 / kRad};
    }
    default:
      return {1, 0};
  }
}

struct RefTerm {
  const char* name;
  double amplitude, phase;
};

// The height at `utc` (OLE date): the arguments at the day's 0 h UT moved
// on by the constituent speeds, the nodal factors at the moment itself.
double IndependentValue(double meanLevel, std::initializer_list<RefTerm> terms, double utc) {
  const double day = std::floor(utc);
  const double hours = (utc - day) * 24;
  const Longitudes at0 = SchuremanAt(day - 1.5);
  const double nNow = SchuremanAt(utc - 1.5).n;
  double sum = meanLevel;
  for (const RefTerm& t : terms) {
    const RefConstituent& c = Ref(t.name);
    double v0 = c.t * 180.0 + c.s * at0.s + c.h * at0.h + c.p * at0.p + c.offsetDeg;
    FU fu = NodalFor(c.nodal, nNow);
    sum += fu.f * t.amplitude * std::cos((v0 + c.speedDegPerHour * hours + fu.u - t.phase) * kRad);
  }
  return sum;
}

const std::initializer_list<RefTerm> kStationTerms = {
    {"M2", 0.85, 120.0}, {"S2", 0.30, 150.0}, {"N2", 0.18, 100.0}, {"K2", 0.08, 148.0},
    {"K1", 0.10, 200.0}, {"O1", 0.07, 180.0}, {"P1", 0.03, 195.0}, {"Q1", 0.02, 160.0},
    {"M4", 0.05, 30.0}};

double StationHeight(double utc) { return IndependentValue(1.20, kStationTerms, utc); }

double Ole(int y, int mo, int d, double hours) {
  return static_cast<double>(util::EncodeDate(y, mo, d)) + hours / 24.0;
}

// The independent computation itself: nu reaches its known extreme over a
// node cycle (13.02 degrees), and xi agrees with Schureman's closed form
// xi = N - 2 atan(0.64412 tan(N / 2)) - nu.
TEST(TideReferenceTest, OrbitAnglesHaveTheirKnownExtremes) {
  double nuMax = 0;
  for (int n = 0; n < 3600; ++n) nuMax = std::max(nuMax, OrbitFor(n / 10.0).nu / kRad);
  EXPECT_NEAR(nuMax, 13.02, 0.02);
  for (double n : {30.0, 90.0, 150.0, 210.0, 300.0}) {
    OrbitAngles a = OrbitFor(n);
    double closed = n * kRad - 2 * std::atan(0.64412 * std::tan(n * kRad / 2)) - a.nu;
    EXPECT_NEAR(std::remainder(a.xi - closed, 2 * kPi) / kRad, 0, 0.01) << n;
  }
  EXPECT_NEAR(OrbitFor(0).i / kRad, 28.597, 0.001);
  EXPECT_NEAR(OrbitFor(180).i / kRad, 18.307, 0.001);
}

// ---------------------------------------------------------------------------
// Parsing.

TEST(TideTextsTest, RefusedTextsSayWhatAndWhere) {
  struct Case {
    std::string text;
    const char* says;
  };
  std::string tooMany;
  for (int i = 0; i < 70; ++i) tooMany += "M2,1,1:";
  const Case cases[] = {
      {"", "no constituents"},
      {"M2,1.0", "entry 1 'M2,1.0': needs name,amplitude,phase"},
      {"M2,1,10:S2,abc,10", "entry 2 'S2,abc,10': amplitude"},
      {"M2,-1,10", "amplitude is not a number from 0 to 50"},
      {"M2,1e400,10", "amplitude"},
      {"M2,nan,10", "amplitude"},
      {"M2,1,400", "phase is not a number from -360 to 360"},
      {"XX,1,10", "unknown constituent 'XX'"},
      {"M2,1,10:m2,1,20", "entry 2 'm2,1,20': constituent given twice"},
      {"Z0,1,0:Z0,2,0", "second Z0"},
      {"Z0,500,0", "mean level"},
      {tooMany, "at most 66"},
  };
  for (const Case& c : cases) {
    auto r = tide::ParseHarmonicConstants(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_NE(r.error().find("T_VAHC"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
  }
  auto ok = tide::ParseHarmonicConstants(" z0,1.5,0 : m2, 1.2 ,102.5:s2,0.4,-45");
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->meanLevel, 1.5);
  ASSERT_EQ(ok->terms.size(), 2u);
  EXPECT_EQ(ok->terms[0].amplitude, 1.2);
  EXPECT_EQ(ok->terms[1].phaseDeg, -45);
}

TEST(TideTextsTest, SeriesAndTimesAreBounded) {
  struct Case {
    int parser;  // 0 T_TSVL, 1 TS_TSV, 2 TIMSTA
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {0, "1.0", "fewer than two values"},
      {0, "1.0,,2.0", "T_TSVL entry 2 '': not a height"},
      {0, "1.0,200", "entry 2 '200'"},
      {0, std::string(tide::kMaxTextLength + 1, '1'), "longer than"},
      {1, "90,1.0", "fewer than two values"},
      {1, "90,1.0:400,1.0", "entry 2 '400,1.0': direction"},
      {1, "90,1.0:0,-1", "speed is not 0 to 50 knots"},
      {1, "90,1.0:0", "needs direction,speed"},
      {2, "20260230", "no such date"},
      {2, "20261217T2460", "no such time of day"},
      {2, "2026121", "needs CCYYMMDD"},
      {2, "2026-121", "date is not CCYYMMDD"},
      {2, "20261217X1200", "time is not"},
  };
  for (const Case& c : cases) {
    std::string error;
    if (c.parser == 0) error = tide::ParseSeriesValues(c.text).error();
    if (c.parser == 1) error = tide::ParseStreamSeries(c.text).error();
    if (c.parser == 2) error = tide::ParseS57DateTime(c.text).error();
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text.substr(0, 30) << ": " << error;
  }
  auto when = tide::ParseS57DateTime("20261217T063000Z");
  ASSERT_TRUE(when);
  EXPECT_DOUBLE_EQ(*when, Ole(2026, 12, 17, 6.5));
  EXPECT_DOUBLE_EQ(*tide::ParseS57DateTime("20261217"), Ole(2026, 12, 17, 0));
}

// ---------------------------------------------------------------------------
// Import and the tide component.

class TidesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = new test::TempFolder;
    auto written = test::WriteCells(kTideCell, *tmp_ / "cells");
    ASSERT_TRUE(written) << written.error();
    cell_ = new std::string(written->front());
    auto later = test::WriteCells(kCellWithoutStations, *tmp_ / "later");
    ASSERT_TRUE(later) << later.error();
    laterCell_ = new std::string(later->front());
    db_ = new ComPtr<GeoDatabase>(test::ImportedDatabase(*tmp_ / "db", "(S57-TIDES)", {*cell_}));
    ASSERT_TRUE(*db_);
  }
  static void TearDownTestSuite() {
    delete db_;
    delete cell_;
    delete laterCell_;
    delete tmp_;
  }

  IGeoDatabase* db() { return (*db_)->geoDatabase(); }

  ComPtr<IGeoObject> Station(uint32_t fidn, const char* dataSet = "xx5tide1") {
    return test::WrittenObject(db(), dataSet, fidn);
  }

  template <class I>
  ComPtr<I> Calculator() {
    ComPtr<I> c;
    EXPECT_EQ(test::CreateObject(CLSID_CMCLTides2, I::iid, c),
              S_OK);
    return c;
  }

  static void SetMoment(ICMCLTidalHLW* c, double ole) {
    int y, m, d;
    util::DecodeDate(util::TDateTime(std::floor(ole)), y, m, d);
    ASSERT_EQ(c->SetDateTime(y, m, d, (ole - std::floor(ole)) * 24), S_OK);
  }

  static test::TempFolder* tmp_;
  static std::string* cell_;
  static std::string* laterCell_;
  static ComPtr<GeoDatabase>* db_;
};
test::TempFolder* TidesTest::tmp_ = nullptr;
std::string* TidesTest::cell_ = nullptr;
std::string* TidesTest::laterCell_ = nullptr;
ComPtr<GeoDatabase>* TidesTest::db_ = nullptr;

TEST_F(TidesTest, ImportPutsTheStationsIntoATideDataSet) {
  auto sets = (*db_)->store()->DataSets();
  ASSERT_TRUE(sets);
  std::map<std::string, int32_t> types;
  for (const StoredDataSet& d : *sets.value()) types[d.name] = d.info.type;
  EXPECT_EQ(types, (std::map<std::string, int32_t>{{"XX5TIDE1", 0}, {"xx5tide1", 183}}));

  // The chart keeps no station; the tide data set has them all, by class.
  auto chart = (*db_)->store()->FindDataSet("XX5TIDE1");
  auto tide = (*db_)->store()->FindDataSet("xx5tide1");
  ASSERT_TRUE(chart && chart.value() && tide && tide.value());
  auto chartObjects = (*db_)->store()->ObjectsAfter(chart.value()->id, 0, 1000);
  auto tideObjects = (*db_)->store()->ObjectsAfter(tide.value()->id, 0, 1000);
  ASSERT_TRUE(chartObjects && tideObjects);
  std::multiset<int32_t> chartClasses, tideClasses;
  for (const StoredObject& o : *chartObjects) chartClasses.insert(o.classCode);
  for (const StoredObject& o : *tideObjects) tideClasses.insert(o.classCode);
  EXPECT_EQ(chartClasses, (std::multiset<int32_t>{302, 71}));
  EXPECT_EQ(tideClasses, (std::multiset<int32_t>{53360, 53361, 53362, 53362, 53362, 53363}));

  // The iterator restricted to type 183 walks the tide data set alone.
  ComPtr<IGeoDataSetIterator> it = test::DataSetsOfType(db(), GEODS_TYPE_TIDE);
  ASSERT_TRUE(it);
  ObjectKey k;
  uint32_t fetched = 0;
  ASSERT_EQ(it->NextKeys(1, &k, &fetched), S_OK);
  EXPECT_EQ(DataSetNameOf(k), "xx5tide1");
  EXPECT_EQ(it->NextKeys(1, &k, &fetched), S_FALSE);

  // Name (the OBJNAM, or the class and long name) and time zone (UTC).
  struct Expect {
    uint32_t fidn;
    int32_t cls;
    std::string name;
  };
  for (const Expect& e : {Expect{10, 53362, "Kovhavn"}, Expect{11, 53362, "Serieholmen"},
                          Expect{12, 53361, "TS_FEB "}, Expect{13, 53360, "Straumen"},
                          Expect{14, 53363, "Renna"}}) {
    auto o = Station(e.fidn);
    ASSERT_TRUE(o);
    int32_t cls = 0;
    o->GetClassCode(&cls);
    EXPECT_EQ(cls, e.cls);
    ComPtr<IGeoAttribute> a;
    ASSERT_EQ(o->GetAttribute(TIDE_ATTR_NAME, a.ReleaseAndGetAddressOf()), S_OK);
    com::Variant v;
    a->GetValue(&v);
    EXPECT_EQ(v.text().value_or("").substr(0, e.name.size()), e.name);
    ASSERT_EQ(o->GetAttribute(TIDE_ATTR_TIME_ZONE, a.ReleaseAndGetAddressOf()), S_OK);
    a->GetValue(&v);
    EXPECT_EQ(v.Get<VT_R8>(), 0.0);
  }
}

TEST_F(TidesTest, TideDataSetNames) {
  EXPECT_EQ(TideDataSetName("US5MA1AA"), "us5ma1aa");
  EXPECT_EQ(TideDataSetName("XX5TIDE1"), "xx5tide1");
  std::string digits = TideDataSetName("12345678");
  EXPECT_EQ(digits.size(), 8u);
  EXPECT_EQ(digits[0], '~');
  EXPECT_NE(TideDataSetName("12345678"), TideDataSetName("02345678"));
}

TEST_F(TidesTest, HeightsAgreeWithTheIndependentComputation) {
  auto tides = Calculator<ICMCLTidalHLW>();
  ASSERT_EQ(tides->SetStation(Station(10).get()), S_OK);
  const double moments[] = {Ole(2026, 12, 17, 0),     Ole(2026, 12, 17, 6.5),
                            Ole(2026, 12, 17, 13.25), Ole(2026, 12, 31, 23.9),
                            Ole(2027, 3, 1, 9),       Ole(2030, 6, 15, 18.75),
                            Ole(2019, 9, 2, 4.1)};
  for (double t : moments) {
    SetMoment(tides.get(), t);
    double h = 0;
    ASSERT_EQ(tides->GetHeight(&h), S_OK);
    EXPECT_NEAR(h, StationHeight(t), 0.01) << "at " << t;
  }
  // Hours given in the station's time (UTC here) are the same moment.
  ASSERT_EQ(tides->SetInputTimeGMT(0), S_OK);
  SetMoment(tides.get(), moments[1]);
  double local = 0;
  ASSERT_EQ(tides->GetHeight(&local), S_OK);
  EXPECT_NEAR(local, StationHeight(moments[1]), 0.01);
}

TEST_F(TidesTest, ADaysHighAndLowWaters) {
  auto tides = Calculator<ICMCLTidalHLW>();
  ASSERT_EQ(tides->SetStation(Station(10).get()), S_OK);
  ASSERT_EQ(tides->SetDateTime(2026, 12, 17, 15.0), S_OK);
  TidalHLWRecord records[32];
  int32_t highs = 0, lows = 0;
  ASSERT_EQ(tides->GetHighLowWaters(records, 32, &highs, &lows), S_OK);

  // The turning points of the independent curve, minute by minute.
  const double day = Ole(2026, 12, 17, 0);
  struct Turn {
    double hours, height;
    bool high;
  };
  std::vector<Turn> expected;
  for (int minute = 0; minute < 1440; ++minute) {
    double t = day + minute / 1440.0;
    double before = StationHeight(t - 1 / 1440.0), now = StationHeight(t),
           after = StationHeight(t + 1 / 1440.0);
    if (now > before && now >= after) expected.push_back({minute / 60.0, now, true});
    if (now < before && now <= after) expected.push_back({minute / 60.0, now, false});
  }
  ASSERT_GE(expected.size(), 3u);
  ASSERT_EQ(static_cast<size_t>(highs + lows), expected.size());
  int expectedHighs = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const TidalHLWRecord& r = records[i];
    SCOPED_TRACE(::testing::Message() << "turn " << i << " at " << expected[i].hours << " h");
    EXPECT_EQ(r.year, 2026);
    EXPECT_EQ(r.month, 12);
    EXPECT_EQ(r.day, 17);
    EXPECT_NEAR(r.hours, expected[i].hours, 1.5 / 60);
    EXPECT_NEAR(r.height, expected[i].height, 0.01);
    EXPECT_EQ(r.high != 0, expected[i].high);
    expectedHighs += expected[i].high;
  }
  EXPECT_EQ(highs, expectedHighs);
  EXPECT_EQ(sizeof(TidalHLWRecord), 40u);
  EXPECT_EQ(offsetof(TidalHLWRecord, hours), 16u);
  EXPECT_EQ(offsetof(TidalHLWRecord, height), 24u);
  EXPECT_EQ(offsetof(TidalHLWRecord, high), 33u);
}

TEST_F(TidesTest, SeriesStationInterpolates) {
  auto tides = Calculator<ICMCLTidalHLW>();
  ASSERT_EQ(tides->SetStation(Station(11).get()), S_OK);
  struct Case {
    double hours;
    HRESULT hr;
    double height;
  };
  // Hourly from 00:00: 0.5 1.0 1.6 1.9 1.7 1.1 0.6 0.4 0.7 1.3 1.8 2.0 1.6.
  for (const Case& c : {Case{0, S_OK, 0.5}, Case{2, S_OK, 1.6}, Case{2.5, S_OK, 1.75},
                        Case{11.75, S_OK, 1.7}, Case{12, S_OK, 1.6}, Case{12.5, E_FAIL, 0}}) {
    ASSERT_EQ(tides->SetDateTime(2026, 12, 17, c.hours), S_OK);
    double h = -1;
    EXPECT_EQ(tides->GetHeight(&h), c.hr) << c.hours;
    if (c.hr == S_OK) EXPECT_NEAR(h, c.height, 1e-9) << c.hours;
  }
  ASSERT_EQ(tides->SetDateTime(2026, 12, 16, 23.5), S_OK);
  double h = 0;
  EXPECT_EQ(tides->GetHeight(&h), E_FAIL);  // before the series

  ASSERT_EQ(tides->SetDateTime(2026, 12, 17, 8), S_OK);
  TidalHLWRecord r[4];
  int32_t highs = 0, lows = 0;
  ASSERT_EQ(tides->GetHighLowWaters(r, 4, &highs, &lows), S_OK);
  ASSERT_EQ(highs, 2);
  ASSERT_EQ(lows, 1);
  EXPECT_EQ(r[0].high, 1);
  EXPECT_NEAR(r[0].hours, 3, 1e-6);
  EXPECT_NEAR(r[0].height, 1.9, 1e-9);
  EXPECT_EQ(r[1].high, 0);
  EXPECT_NEAR(r[1].hours, 7, 1e-6);
  EXPECT_NEAR(r[2].hours, 11, 1e-6);
  EXPECT_NEAR(r[2].height, 2.0, 1e-9);
  // Too little room: what fits, counted, and S_FALSE.
  ASSERT_EQ(tides->GetHighLowWaters(r, 2, &highs, &lows), S_FALSE);
  EXPECT_EQ(highs, 1);
  EXPECT_EQ(lows, 1);
}

TEST_F(TidesTest, StreamsOfEachKind) {
  auto streams = Calculator<ICMCLStreamCalculator>();
  double knots = 0, degrees = 0;
  uint8_t state = 0;

  // Flood/ebb with a fixed rate.
  ASSERT_EQ(streams->SetStation(Station(12).get()), S_OK);
  ASSERT_EQ(streams->SetDateTime(2026, 12, 17, 10), S_OK);
  ASSERT_EQ(streams->GetStream(&knots, &degrees, &state), S_OK);
  EXPECT_DOUBLE_EQ(knots, 1.5);
  EXPECT_DOUBLE_EQ(degrees, 45);
  EXPECT_EQ(state, TIDAL_STREAM_FLOOD);

  // Harmonic with the flood towards 30 (DIR), the ebb towards 210.
  ASSERT_EQ(streams->SetStation(Station(13).get()), S_OK);
  int floods = 0, ebbs = 0;
  for (int step = 0; step < 24; ++step) {
    double hours = step * 0.5;
    ASSERT_EQ(streams->SetDateTime(2026, 12, 17, hours), S_OK);
    ASSERT_EQ(streams->GetStream(&knots, &degrees, &state), S_OK);
    double v = IndependentValue(0, {{"M2", 2.0, 60}, {"S2", 0.5, 90}}, Ole(2026, 12, 17, hours));
    EXPECT_NEAR(knots, std::fabs(v), 0.01) << hours;
    if (std::fabs(v) > 0.05) {
      EXPECT_NEAR(degrees, v > 0 ? 30 : 210, 1e-9) << hours;
      EXPECT_EQ(state, v > 0 ? TIDAL_STREAM_FLOOD : TIDAL_STREAM_EBB) << hours;
      (v > 0 ? floods : ebbs)++;
    }
  }
  EXPECT_GT(floods, 0);
  EXPECT_GT(ebbs, 0);

  // A series of directions and speeds, interpolated as vectors.
  ASSERT_EQ(streams->SetStation(Station(14).get()), S_OK);
  struct Case {
    double hours, knots, degrees;
  };
  for (const Case& c : {Case{0, 1.0, 90}, Case{0.25, std::sqrt(0.5), 45},
                        Case{0.75, std::hypot(1.0, 0.5), 360 - std::atan2(1.0, 0.5) / kRad}}) {
    ASSERT_EQ(streams->SetDateTime(2026, 12, 17, c.hours), S_OK);
    ASSERT_EQ(streams->GetStream(&knots, &degrees, &state), S_OK);
    EXPECT_NEAR(knots, c.knots, 1e-6) << c.hours;
    EXPECT_NEAR(degrees, c.degrees, 1e-6) << c.hours;
    EXPECT_EQ(state, TIDAL_STREAM_NONE);
  }
  ASSERT_EQ(streams->SetDateTime(2026, 12, 17, 1.5), S_OK);
  EXPECT_EQ(streams->GetStream(&knots, &degrees, &state), E_FAIL);  // after the series
}

TEST_F(TidesTest, WhatTheCalculatorsRefuse) {
  auto tides = Calculator<ICMCLTidalHLW>();
  double h = 0;
  TidalHLWRecord r[2];
  int32_t highs = 0, lows = 0;
  // Nothing set yet.
  EXPECT_EQ(tides->GetHeight(&h), E_UNEXPECTED);
  EXPECT_EQ(tides->SetStation(nullptr), E_POINTER);
  // A chart object is no station.
  LongName land{0x26, 0x02, 2, 0, 0, 0, 1, 0};
  ComPtr<IGeoObject> notStation;
  ASSERT_EQ(db()->GetObject(ObjectKeyOf(land, "XX5TIDE1"), notStation.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(tides->SetStation(notStation.get()), E_INVALIDARG);
  // Bad dates.
  using Moment = std::tuple<int, int, int, double>;
  for (auto [y, m, d, hours] : {Moment{2026, 2, 30, 1.0}, Moment{2026, 13, 1, 1.0},
                                Moment{2026, 1, 1, 24.0}, Moment{2026, 1, 1, -0.5},
                                Moment{1600, 1, 1, 1.0}, Moment{2026, 1, 1, std::nan("")}})
    EXPECT_EQ(tides->SetDateTime(y, m, d, hours), E_INVALIDARG) << y << "-" << m << "-" << d;

  // A station whose constants cannot be read is refused with the field and
  // the reason; the station set before stays.
  ASSERT_EQ(tides->SetStation(Station(10).get()), S_OK);
  ASSERT_EQ(tides->SetDateTime(2026, 12, 17, 6), S_OK);
  std::string logged;
  util::SetDebugOutputHook([&](std::string_view line) { logged += std::string(line) + "\n"; });
  EXPECT_EQ(tides->SetStation(Station(15).get()), E_FAIL);
  util::SetDebugOutputHook(nullptr);
  EXPECT_NE(logged.find("Brokenhavn"), std::string::npos) << logged;
  EXPECT_NE(logged.find("T_VAHC entry 2 'XX,1,1': unknown constituent 'XX'"), std::string::npos)
      << logged;
  ASSERT_EQ(tides->GetHeight(&h), S_OK);
  EXPECT_NEAR(h, StationHeight(Ole(2026, 12, 17, 6)), 0.01);

  // The tide calculator of a stream station has no height; a stream
  // calculator of a tide station no stream.
  ASSERT_EQ(tides->SetStation(Station(12).get()), S_OK);
  EXPECT_EQ(tides->GetHeight(&h), E_UNEXPECTED);
  EXPECT_EQ(tides->GetHighLowWaters(r, 2, &highs, &lows), E_UNEXPECTED);
  auto streams = Calculator<ICMCLStreamCalculator>();
  ASSERT_EQ(streams->SetStation(Station(10).get()), S_OK);
  ASSERT_EQ(streams->SetDateTime(2026, 12, 17, 6), S_OK);
  double knots, degrees;
  uint8_t state;
  EXPECT_EQ(streams->GetStream(&knots, &degrees, &state), E_UNEXPECTED);
  EXPECT_EQ(streams->GetStream(nullptr, &degrees, &state), E_POINTER);
}

TEST_F(TidesTest, ReimportWithoutStationsRemovesTheTideDataSet) {
  // A database of its own: the suite's stays as it is.
  auto other = test::ImportedDatabase(*tmp_ / "db2", "(S57-TIDES2)", {*cell_});
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->store()->FindDataSet("xx5tide1").value());
  auto again = ImportS57Cell(*other->store(), *laterCell_);
  ASSERT_TRUE(again) << again.error();
  EXPECT_FALSE(other->store()->FindDataSet("xx5tide1").value());
  EXPECT_TRUE(other->store()->FindDataSet("XX5TIDE1").value());
}

TEST_F(TidesTest, TheSampleTideCellImportsWithItsStations) {
  std::string text;
  ASSERT_TRUE(util::ReadFileString(
      std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-tides.txt", text));
  auto written = test::WriteCells(text, *tmp_ / "sample");
  ASSERT_TRUE(written) << written.error();
  auto sample = test::ImportedDatabase(*tmp_ / "db3", "(S57-SAMPLE)", {written->front()});
  ASSERT_TRUE(sample);
  auto tide = sample->store()->FindDataSet("xx5tide1");
  ASSERT_TRUE(tide && tide.value());
  EXPECT_EQ(tide.value()->info.type, GEODS_TYPE_TIDE);
  EXPECT_EQ(tide.value()->objectCount, 6);
  // Every station predicts.
  auto objects = sample->store()->ObjectsAfter(tide.value()->id, 0, 100);
  ASSERT_TRUE(objects);
  auto tides = Calculator<ICMCLTidalHLW>();
  auto streams = Calculator<ICMCLStreamCalculator>();
  for (const StoredObject& row : *objects) {
    ComPtr<IGeoObject> o;
    ASSERT_EQ(sample->GetObject(ObjectKeyOf(row.longName, "xx5tide1"), o.ReleaseAndGetAddressOf()),
              S_OK);
    if (row.classCode == TIDE_CLASS_STATION) {
      ASSERT_EQ(tides->SetStation(o.get()), S_OK);
      ASSERT_EQ(tides->SetDateTime(2026, 12, 17, 6), S_OK);
      double h = 0;
      EXPECT_EQ(tides->GetHeight(&h), S_OK);
    } else {
      ASSERT_EQ(streams->SetStation(o.get()), S_OK);
      ASSERT_EQ(streams->SetDateTime(2026, 12, 17, 6), S_OK);
      double knots, degrees;
      uint8_t state;
      EXPECT_EQ(streams->GetStream(&knots, &degrees, &state), S_OK);
    }
  }
}

// A station of zone +1 (attribute 54017 = 1, the zone description: UTC =
// station time + 1; S-57 cells state no time zone, so the station is
// written to the store directly): times given and returned in station
// time are an hour behind UTC, and the station's day runs from 01:00 UTC
// to 01:00 UTC the day after.
TEST_F(TidesTest, StationTimeIsTheStationsZone) {
  auto db = GeoDatabase::Create();
  ASSERT_EQ(db->OpenFolder(*tmp_ / "db4", "(S57-ZONE)", true), S_OK);
  CellContent cell;
  cell.dataSet.name = "zone0001";
  cell.dataSet.info.type = GEODS_TYPE_TIDE;
  cell.dataSet.coverage = {0};
  StoredObject o;
  o.longName = LongName{0x26, 0x02, 1, 0, 0, 0, 1, 0};
  o.classCode = TIDE_CLASS_STATION;
  o.kind = GEOKIND_POINT;
  GeoGeometry g;
  g.kind = GEOKIND_POINT;
  g.key = ObjectKeyOf(o.longName, "zone0001");
  g.point = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
  o.geometry = WriteGeometryBlock(g);
  o.bounds = GeoRect{g.point.x, g.point.y, g.point.x, g.point.y};
  std::vector<GeoAttributeValue> attributes{
      {TIDE_ATTR_NAME, com::Variant::Text("Sonehavn")},
      {TIDE_ATTR_TIME_ZONE, com::Variant::Of<VT_R8>(1.0)},
      {167, com::Variant::Text(kHarmonicConstants)}};
  WriteAttributeList(attributes, o.attributes);
  cell.objects.push_back(o);
  ASSERT_TRUE(db->store()->ReplaceDataSet(cell));
  ComPtr<IGeoObject> station;
  ASSERT_EQ(db->GetObject(ObjectKeyOf(o.longName, "zone0001"), station.ReleaseAndGetAddressOf()), S_OK);

  auto tides = Calculator<ICMCLTidalHLW>();
  ASSERT_EQ(tides->SetStation(station.get()), S_OK);
  ASSERT_EQ(tides->SetInputTimeGMT(0), S_OK);
  ASSERT_EQ(tides->SetOutputTimeGMT(0), S_OK);
  ASSERT_EQ(tides->SetDateTime(2026, 12, 17, 5.0), S_OK);  // 06:00 UTC
  double h = 0;
  ASSERT_EQ(tides->GetHeight(&h), S_OK);
  EXPECT_NEAR(h, StationHeight(Ole(2026, 12, 17, 6.0)), 0.01);

  // The day's turns in station time against the independent curve over
  // 17 December 01:00 to 18 December 01:00 UTC.
  TidalHLWRecord records[16];
  int32_t highs = 0, lows = 0;
  ASSERT_EQ(tides->GetHighLowWaters(records, 16, &highs, &lows), S_OK);
  std::vector<double> turns;  // station hours
  for (int minute = 60; minute < 1500; ++minute) {
    double t = Ole(2026, 12, 17, 0) + minute / 1440.0;
    double before = StationHeight(t - 1 / 1440.0), now = StationHeight(t),
           after = StationHeight(t + 1 / 1440.0);
    if ((now > before && now >= after) || (now < before && now <= after))
      turns.push_back(minute / 60.0 - 1.0);
  }
  ASSERT_EQ(static_cast<size_t>(highs + lows), turns.size());
  for (size_t i = 0; i < turns.size(); ++i) {
    EXPECT_EQ(records[i].day, 17) << i;
    EXPECT_NEAR(records[i].hours, turns[i], 1.5 / 60) << i;
  }
  // The same turns given in UTC are an hour later.
  ASSERT_EQ(tides->SetOutputTimeGMT(1), S_OK);
  TidalHLWRecord utc[16];
  ASSERT_EQ(tides->GetHighLowWaters(utc, 16, &highs, &lows), S_OK);
  EXPECT_NEAR(utc[0].hours + (utc[0].day == 18 ? 24 : 0), records[0].hours + 1, 1e-6);
}

}  // namespace
}  // namespace kovren::zeza
