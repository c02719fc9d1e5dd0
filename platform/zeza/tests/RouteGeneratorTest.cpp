// The route generator: its tables and data files, and routes on cells
// placed by the cell tool and on the NOAA cell, every leg sampled against
// the cell as GDAL/OGR reads it (land, depth areas under the draught).
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IRouteGenerator.h"
#include "platform/zeza/RouteGenerator.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;
using com::Variant;

// Land west (to 10.02 E) and east (from 10.08 E); between them open water
// of 20 m in the south and the north, and an island (10.045 to 10.055 E)
// with a 4 m channel west of it and a 12 m channel east of it.
constexpr const char* kTwoChannels =
    "cell XX5ROUT1 scale=22000\n"
    "M_COVR area 10.00,59.00 10.10,59.00 10.10,59.10 10.00,59.10 CATCOV=1 id=1\n"
    "LNDARE area 10.000,59.00 10.020,59.00 10.020,59.10 10.000,59.10 id=10\n"
    "LNDARE area 10.080,59.00 10.100,59.00 10.100,59.10 10.080,59.10 id=11\n"
    "LNDARE area 10.045,59.03 10.055,59.03 10.055,59.07 10.045,59.07 id=12\n"
    "DEPARE area 10.020,59.00 10.080,59.00 10.080,59.03 10.020,59.03 DRVAL1=20 DRVAL2=50 id=20\n"
    "DEPARE area 10.020,59.07 10.080,59.07 10.080,59.10 10.020,59.10 DRVAL1=20 DRVAL2=50 id=21\n"
    "DEPARE area 10.020,59.03 10.045,59.03 10.045,59.07 10.020,59.07 DRVAL1=4 DRVAL2=10 id=22\n"
    "DEPARE area 10.055,59.03 10.080,59.03 10.080,59.07 10.055,59.07 DRVAL1=12 DRVAL2=20 id=23\n";

// One polygon of the cell as OGR sees it, owning its geometry. The depth of -1 is below every
// draught from 0 up, so an area without a DRVAL1 counts as too shallow and never as water that
// will do.
struct OgrArea {
  std::unique_ptr<OGRGeometry> geometry;
  double depth = 0;  // DRVAL1 (-1 unknown)
  bool land = false;
};

// Reads the cell straight from its file, so the generator's routes are checked against a reading
// that does not pass through the generator or its database. A file that cannot be opened is
// reported and gives an empty list; every sample then falls in no depth area and fails.
std::vector<OgrArea> ReadOgrAreas(const std::string& path) {
  std::vector<OgrArea> out;
  // The list must end with a null pointer, since GDAL finds its end that way.
  const char* options[] = {"UPDATES=APPLY", nullptr};
  GDALDatasetUniquePtr ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, options, nullptr));
  if (!ds) {
    ADD_FAILURE() << "OGR cannot open " << path;
    return out;
  }
  for (const char* name : {"LNDARE", "DEPARE", "DRGARE"}) {
    OGRLayer* layer = ds->GetLayerByName(name);
    if (!layer) continue;
    for (auto& f : *layer) {
      const OGRGeometry* g = f->GetGeometryRef();
      // Only polygons are kept; land charted as a point or a line takes no part in the check.
      // wkbFlatten drops the Z and M variants of the type, so a polygon with heights still
      // matches.
      if (!g || wkbFlatten(g->getGeometryType()) != wkbPolygon) continue;
      OgrArea a;
      // The feature owns its geometry and is gone after this turn of the loop, so the area needs a
      // clone of its own.
      a.geometry.reset(g->clone());
      a.land = std::string(name) == "LNDARE";
      const int field = f->GetFieldIndex("DRVAL1");
      // A negative index means that the layer has no such attribute. That case and an unset or
      // null value all give -1 instead of the 0 a plain read would return.
      a.depth = field >= 0 && f->IsFieldSetAndNotNull(field) ? f->GetFieldAsDouble(field) : -1;
      out.push_back(std::move(a));
    }
  }
  return out;
}

// Every 10 m along every leg: no land, and water of at least the draught
// (inside a deep enough depth area and no shallower one). Gives the number
// of samples.
int CheckLegsInWater(const std::vector<OgrArea>& areas, const std::vector<GeoPoint>& points, double draught) {
  int samples = 0;
  for (size_t k = 1; k < points.size(); ++k) {
    double dist = 0;
    InvPosComputation(points[k - 1], points[k], &dist);
    // The distance comes in nautical miles, so 1852 turns it into metres: a leg of 4.8 miles is
    // about 8890 m and gets 889 or so steps. At least one step is kept, because n divides below
    // and two equal points would otherwise give 0 / 0.
    const int n = std::max(1, static_cast<int>(dist * 1852 / 10));
    // Both ends are included, so a corner shared by two legs is sampled and counted twice.
    for (int s = 0; s <= n; ++s) {
      const double t = static_cast<double>(s) / n;
      // The sample lies on a straight line in degrees of longitude (x) and latitude (y), the plane
      // in which the polygons are held.
      OGRPoint p(nrm2deg(points[k - 1].x) + t * (nrm2deg(points[k].x) - nrm2deg(points[k - 1].x)),
                 nrm2deg(points[k - 1].y) + t * (nrm2deg(points[k].y) - nrm2deg(points[k - 1].y)));
      bool deep = false, shallow = false, land = false;
      for (const OgrArea& a : areas) {
        // Intersects also holds on a polygon's boundary. A sample exactly on the edge between a
        // deep and a shallow area hits both and is judged too shallow.
        if (!a.geometry->Intersects(&p)) continue;
        // Land is tested first, so its depth never matters. A depth equal to the draught is
        // enough: 12 m of draught passes in the 12 m channel.
        if (a.land) land = true;
        else if (a.depth >= draught) deep = true;
        else shallow = true;
      }
      ++samples;
      // One shallow area outweighs any number of deep ones, and a sample outside all depth areas
      // fails as well, so a gap in the chart does not pass for water.
      if (land || shallow || !deep) {
        ADD_FAILURE() << "leg " << k << " at " << p.getY() << " N " << p.getX() << " E: "
                      << (land ? "land" : shallow ? "too shallow" : "no depth area");
        // Stopping at the first bad sample gives one message per route. The count is then short,
        // which may also fail the caller's minimum.
        return samples;
      }
    }
  }
  return samples;
}

// The three lists run in parallel: index k in each belongs to the same point of the route.
struct Route {
  HRESULT hr = E_FAIL;
  std::vector<GeoPoint> points;
  std::vector<int32_t> lanes;
  std::vector<uint16_t> flags;
};

// Takes latitude before longitude, while the points it returns hold longitude in x and latitude in
// y. A failed call returns its code with empty lists.
Route Calculate(IRouteGenerator* gen, double fromLat, double fromLon, double toLat, double toLon) {
  Route r;
  Variant v;
  r.hr = gen->CalculateRoute(fromLat, fromLon, toLat, toLon, &v);
  if (FAILED(r.hr)) return r;
  const com::SafeArray* a = v.array();
  EXPECT_EQ(v.vt(), VT_ARRAY | VT_UI1);
  if (!a) return r;
  const auto* bytes = static_cast<const uint8_t*>(a->data());
  // The array is a run of 16-byte records: x at 0, y at 4, lane at 8 and flags at 14, with bytes
  // 12 and 13 not read here. The division drops an incomplete record at the end.
  for (size_t k = 0; k < a->size() / 16; ++k) {
    GeoPoint p;
    int32_t lane;
    uint16_t flags;
    // Copied bytewise, since a byte array promises no alignment for wider integers.
    std::memcpy(&p.x, bytes + k * 16, 4);
    std::memcpy(&p.y, bytes + k * 16 + 4, 4);
    std::memcpy(&lane, bytes + k * 16 + 8, 4);
    std::memcpy(&flags, bytes + k * 16 + 14, 2);
    r.points.push_back(p);
    r.lanes.push_back(lane);
    r.flags.push_back(flags);
  }
  return r;
}

// Table columns are addressed by number, passed as a VT_I4 variant.
Variant Field(int n) { return Variant::Of<VT_I4>(n); }

std::string Text(IRouteTable* t, int field) {
  Variant v;
  EXPECT_EQ(t->GetValue(Field(field), &v), S_OK);
  return v.AsText().value_or("?");
}

// Each test gets its own folder, database and generator, so a restriction added or a passage
// closed in one test cannot reach another.
class RouteGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> cells;
    db_ = test::DatabaseOfCells(tmp_.path(), "(S57-ROUTE)", {kTwoChannels}, &cells);
    ASSERT_TRUE(db_);
    cell_ = cells.front();
    // Four ports, of which three are good: the latitude of "Broken" is no number. "North Quay"
    // ends after its flags, which shows that the web and email fields may be left off.
    ASSERT_TRUE(util::WriteFileAtomic(tmp_ / "db/zovidiz-ports.txt",
                                      "# name;country;lat;lon;depth;size;flags;web;email\n"
                                      "South Harbour;Norway;59.01;10.04;14.5;4;11;www.south.no;port@south.no\n"
                                      "North Quay;Norway;59.09;10.04;0;1;1\n"
                                      "Broken;Norway;abc;10.0\n"
                                      "Beacon Bay;Sweden;59.09;10.07;9;2;0\n")
                    .ok());
    // The two good outlines cover the west and the east channel from 59.03 to 59.07 N, so closing
    // one bars that channel. The second field is 0 for open or 1 for closed; the 2 in "Bad" gets
    // that line refused.
    ASSERT_TRUE(util::WriteFileAtomic(tmp_ / "db/zovidiz-passages.txt",
                                      "West Sound;0;59.03,10.02 59.03,10.045 59.07,10.045 59.07,10.02\n"
                                      "East Sound;0;59.03,10.055 59.03,10.08 59.07,10.08 59.07,10.055\n"
                                      "Bad;2;59,10 59,11 60,11\n")
                    .ok());
    ASSERT_EQ(test::CreateObject(CLSID_RouteGenerator, IRouteGenerator::iid, gen_),
              S_OK);
    ASSERT_EQ(gen_->Initialize(db_->geoDatabase()), S_OK);
    GDALAllRegister();
    areas_ = ReadOgrAreas(cell_);
  }
  // A failed ASSERT here leaves only this helper, and the test goes on.
  void SetDraught(double m) { ASSERT_EQ(gen_->SetParameter(0, Variant::Of<VT_R8>(m)), S_OK); }
  ComPtr<IRouteTable> Table(HRESULT (IRouteGenerator::*get)(IRouteTable**)) {
    ComPtr<IRouteTable> t;
    EXPECT_EQ(((*gen_).*get)(t.ReleaseAndGetAddressOf()), S_OK);
    return t;
  }
  // The easternmost corner tells the channels apart: above 10.055 the route went east of the
  // island, below 10.045 it stayed west. Corners are enough, as a straight leg never reaches
  // further east than its ends. An empty route gives -180.
  static double MaxLon(const Route& r) {
    double m = -180;
    for (GeoPoint p : r.points) m = std::max(m, nrm2deg(p.x));
    return m;
  }

  // Members are destroyed in reverse order, so the generator goes before the database and both go
  // before the folder.
  test::TempFolder tmp_;
  std::string cell_;
  ComPtr<GeoDatabase> db_;
  ComPtr<IRouteGenerator> gen_;
  std::vector<OgrArea> areas_;
};

TEST_F(RouteGeneratorTest, DraughtChoosesTheChannelOrFails) {
  struct Case {
    double draught;
    HRESULT hr;
    // The straight line along 10.04 E runs through the 4 m west channel, so draughts 0 and 3 keep
    // to it. At 6 and 12 only the east channel is deep enough. At 15 both ends still lie in 20 m,
    // but neither channel will do.
    bool eastChannel;
  } cases[] = {{0, S_OK, false}, {3, S_OK, false}, {6, S_OK, true}, {12, S_OK, true}, {15, ROUTEGEN_E_NOPATH, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draught);
    SetDraught(c.draught);
    Route r = Calculate(gen_.get(), 59.01, 10.04, 59.09, 10.04);
    ASSERT_EQ(r.hr, c.hr);
    if (FAILED(c.hr)) continue;
    ASSERT_GE(r.points.size(), 2u);
    EXPECT_EQ(r.points.front(), (GeoPoint{deg2nrm(10.04), deg2nrm(59.01)}));
    EXPECT_EQ(r.points.back(), (GeoPoint{deg2nrm(10.04), deg2nrm(59.09)}));
    EXPECT_EQ(MaxLon(r) > 10.055, c.eastChannel);
    // The ends are 0.08 degrees of latitude apart, nearly 8.9 km, so a full check takes well over
    // 800 samples. The bound catches a check that hardly ran.
    EXPECT_GT(CheckLegsInWater(areas_, r.points, c.draught), 100);
    // Straightened: a handful of legs, ends flagged, lanes within the
    // channel's half width.
    EXPECT_LE(r.points.size(), 8u);
    // Bit 0 marks an end of the route; other bits may be set beside it.
    EXPECT_EQ(r.flags.front() & 1, 1);
    EXPECT_EQ(r.flags.back() & 1, 1);
    for (int32_t lane : r.lanes) {
      EXPECT_GT(lane, 0);
      EXPECT_LT(lane, 3000);
    }
  }
}

TEST_F(RouteGeneratorTest, RestrictionAcrossTheChannelAndClosedPassagesAreAvoided) {
  SetDraught(3);
  // A thin restriction right across the west channel.
  auto restrictions = Table(&IRouteGenerator::GetRestrictionTable);
  ASSERT_EQ(restrictions->AddNew(), S_OK);
  std::vector<int32_t> ring;
  // The ring overlaps the channel (10.020 to 10.045 E) by 0.001 degrees on either side, leaving no
  // gap to slip through. It is only some 2 m high, and its first corner is repeated to close it.
  for (auto [lon, lat] : {std::pair{10.019, 59.05}, {10.046, 59.05}, {10.046, 59.05002}, {10.019, 59.05002}, {10.019, 59.05}}) {
    ring.push_back(deg2nrm(lon));
    ring.push_back(deg2nrm(lat));
  }
  com::SafeArray a(VT_I4, static_cast<uint32_t>(ring.size()));
  void* data = nullptr;
  ASSERT_EQ(a.AccessData(&data), S_OK);
  // Ten VT_I4 values of 4 bytes each, x before y. The data pointer is used only between AccessData
  // and UnaccessData.
  std::memcpy(data, ring.data(), ring.size() * 4);
  a.UnaccessData();
  ASSERT_EQ(restrictions->SetValue(Field(0), Variant::Text("1")), S_OK);
  ASSERT_EQ(restrictions->SetValue(Field(1), Variant::Of<VT_I4>(1)), S_OK);
  ASSERT_EQ(restrictions->SetValue(Field(2), Variant::Array(a)), S_OK);
  // The new record is filled column by column and then committed, before the route that must
  // respect it is calculated.
  ASSERT_EQ(restrictions->Commit(), S_OK);
  Route r = Calculate(gen_.get(), 59.01, 10.04, 59.09, 10.04);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_GT(MaxLon(r), 10.055);
  CheckLegsInWater(areas_, r.points, 3);

  // The restriction lives with the database: a second generator on it
  // avoids it too.
  ComPtr<IRouteGenerator> second;
  ASSERT_EQ(test::CreateObject(CLSID_RouteGenerator, IRouteGenerator::iid, second), S_OK);
  ASSERT_EQ(second->Initialize(db_->geoDatabase()), S_OK);
  EXPECT_GT(MaxLon(Calculate(second.get(), 59.01, 10.04, 59.09, 10.04)), 10.055);

  // Closing the east passage too leaves no way.
  auto passages = Table(&IRouteGenerator::GetPassageTable);
  // Sorted by name, "East Sound" comes before "West Sound" and is row 0. The name is checked
  // before the row is changed, so the wrong passage cannot be closed unnoticed.
  ASSERT_EQ(passages->Sort(0, 1), S_OK);
  ASSERT_EQ(passages->Move(0), S_OK);
  EXPECT_EQ(Text(passages.get(), 0), "East Sound");
  ASSERT_EQ(passages->SetValue(Field(1), Variant::Of<VT_I4>(1)), S_OK);
  ASSERT_EQ(passages->Commit(), S_OK);
  EXPECT_EQ(Calculate(gen_.get(), 59.01, 10.04, 59.09, 10.04).hr, ROUTEGEN_E_NOPATH);

  // Taking the restriction away opens the west channel again.
  ASSERT_EQ(restrictions->Move(0), S_OK);
  ASSERT_EQ(restrictions->Delete(), S_OK);
  ASSERT_EQ(restrictions->Commit(), S_OK);
  Route west = Calculate(gen_.get(), 59.01, 10.04, 59.09, 10.04);
  // The east passage is still closed, so this route can only come from the restriction's removal.
  ASSERT_EQ(west.hr, S_OK);
  EXPECT_LT(MaxLon(west), 10.045);
}

TEST_F(RouteGeneratorTest, EndsOnLandInShallowWaterOrOffTheChartFail) {
  SetDraught(6);
  struct Case {
    double lat, lon;
    HRESULT hr;
  } cases[] = {{59.05, 10.01, ROUTEGEN_E_STOPONLAND},
               {59.05, 10.05, ROUTEGEN_E_STOPONLAND},
               {59.05, 10.03, ROUTEGEN_E_STOPSHALLOW},
               {59.05, 10.30, ROUTEGEN_E_NOCHART},
               {91.0, 10.04, E_INVALIDARG},
               {59.05, 181.0, E_INVALIDARG}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lat << " " << c.lon);
    EXPECT_EQ(Calculate(gen_.get(), 59.01, 10.04, c.lat, c.lon).hr, c.hr);
    // The same place as the start must give the same code as it does as the destination.
    EXPECT_EQ(Calculate(gen_.get(), c.lat, c.lon, 59.01, 10.04).hr, c.hr);
  }
  ComPtr<IRouteGenerator> unbound;
  ASSERT_EQ(test::CreateObject(CLSID_RouteGenerator, IRouteGenerator::iid, unbound), S_OK);
  // The positions are good ones, so the failure comes from calculating before Initialize has bound
  // a database.
  EXPECT_EQ(Calculate(unbound.get(), 59.01, 10.04, 59.09, 10.04).hr, E_UNEXPECTED);
  EXPECT_EQ(unbound->Initialize(nullptr), E_POINTER);
}

TEST_F(RouteGeneratorTest, PortTableSortsFiltersAndFinds) {
  auto ports = Table(&IRouteGenerator::GetPortTable);
  int32_t count = 0;
  ASSERT_EQ(ports->GetCount(&count), S_OK);
  EXPECT_EQ(count, 3);  // the line with a bad latitude is left out
  ASSERT_EQ(ports->Sort(0, 1), S_OK);
  std::vector<std::string> names;
  // Move answers S_FALSE past the last row, which ends the loop. The record number is the row's
  // place in the current sort order, counted from 0.
  for (HRESULT hr = ports->Move(ROUTE_TABLE_FIRST); hr == S_OK; hr = ports->Move(ROUTE_TABLE_NEXT)) {
    int32_t number = -1;
    ASSERT_EQ(ports->GetRecordNumber(&number), S_OK);
    EXPECT_EQ(number, static_cast<int32_t>(names.size()));
    names.push_back(Text(ports.get(), 0));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Beacon Bay", "North Quay", "South Harbour"}));
  EXPECT_EQ(ports->Move(ROUTE_TABLE_NEXT), S_FALSE);

  // The search ignores case; a name that is not there gives E_FAIL, as below.
  ASSERT_EQ(ports->Find(-1, Field(0), Variant::Text("south harbour")), S_OK);
  Variant v;
  ASSERT_EQ(ports->GetValue(Field(4), &v), S_OK);
  EXPECT_DOUBLE_EQ(v.As<VT_R8>().value_or(0), 14.5);
  ASSERT_EQ(ports->GetValue(Field(6), &v), S_OK);
  EXPECT_EQ(v.As<VT_I4>().value_or(0), 11);
  EXPECT_EQ(Text(ports.get(), 8), "port@south.no");
  EXPECT_EQ(ports->Find(-1, Field(0), Variant::Text("Nowhere")), E_FAIL);

  ASSERT_EQ(ports->SetFilter(Field(0), Variant::Text("no")), S_OK);
  ASSERT_EQ(ports->GetCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  // Filters on different columns add up. "Beacon Bay" is in Sweden but fails the name filter, and
  // "North Quay" passes that one but is in Norway, so no row is left.
  ASSERT_EQ(ports->SetFilter(Field(1), Variant::Text("Sweden")), S_OK);
  ASSERT_EQ(ports->GetCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ports->Move(ROUTE_TABLE_FIRST), S_FALSE);
  EXPECT_EQ(ports->Move(-3), E_INVALIDARG);

  // Refused lines say where and why.
  std::vector<std::string> errors;
  EXPECT_EQ(ReadRoutePortsText("# c\nA;X;abc;10\nB;X;95;10\nC;X;59;10\n;X;1;1\nD;X\n", &errors), 1u);
  EXPECT_EQ(errors, (std::vector<std::string>{"line 2: latitude \"abc\" is not a number",
                                              "line 3: latitude 95 beyond 90 degrees", "line 5: no name",
                                              "line 6: fewer than 4 fields"}));
  // Size and flags beyond 32 bits are refused, not cast.
  errors.clear();
  // The third line sits at the limits and is accepted: -2147483648 is the lowest 32-bit value, and
  // 2147483647.5 is still below 2 to the power 31.
  EXPECT_EQ(ReadRoutePortsText("A;X;59;10;12;66666666666666666666;1\nB;X;59;10;12;3;-2147483649\n"
                               "C;X;59;10;12;2147483647.5;-2147483648\n",
                               &errors),
            1u);
  EXPECT_EQ(errors, (std::vector<std::string>{"line 1: size 66666666666666666666 beyond the 32-bit range",
                                              "line 2: flags -2147483649 beyond the 32-bit range"}));
  errors.clear();
  EXPECT_EQ(ReadRoutePassagesText("P;0;59,10 59,11\nQ;0;59,10 x 60,11\n", &errors), 0u);
  EXPECT_EQ(errors, (std::vector<std::string>{"line 1: an outline needs at least 3 corners",
                                              "line 2: corner 2 \"x\" is not lat,lon in degrees"}));
}

TEST_F(RouteGeneratorTest, PassagesAndParameters) {
  auto passages = Table(&IRouteGenerator::GetPassageTable);
  int32_t count = 0;
  ASSERT_EQ(passages->GetCount(&count), S_OK);
  EXPECT_EQ(count, 2);  // "closed 2" is refused
  ASSERT_EQ(passages->Sort(0, 1), S_OK);
  ASSERT_EQ(passages->Move(1), S_OK);
  EXPECT_EQ(Text(passages.get(), 0), "West Sound");
  Variant outline;
  ASSERT_EQ(passages->GetValue(Field(2), &outline), S_OK);
  ASSERT_EQ(outline.vt(), VT_ARRAY | VT_I4);
  // Four corners of two values each. The outline comes back without a repeated first corner,
  // unlike the closed ring that is given for a restriction.
  EXPECT_EQ(outline.array()->size(), 8u);
  // A value of the wrong kind is refused and changes nothing.
  EXPECT_EQ(passages->SetValue(Field(1), Variant::Text("open")), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(passages->SetValue(Field(9), Variant::Of<VT_I4>(1)), E_INVALIDARG);

  Variant p;
  // These parameters hold whole numbers and are read back as VT_I4, while parameter 0, the
  // draught, is a VT_R8. Id 2 is missing from the list because setting it is refused, as the last
  // check shows.
  for (int id : {1, 3, 4, 5}) {
    ASSERT_EQ(gen_->SetParameter(id, Variant::Of<VT_I4>(id == 1 ? 0 : 1)), S_OK);
    ASSERT_EQ(gen_->GetParameter(id, &p), S_OK);
    EXPECT_EQ(p.vt(), VT_I4);
  }
  ASSERT_EQ(gen_->SetParameter(0, Variant::Of<VT_R8>(7.5)), S_OK);
  ASSERT_EQ(gen_->GetParameter(0, &p), S_OK);
  EXPECT_DOUBLE_EQ(p.As<VT_R8>().value_or(0), 7.5);
  // A negative draught is refused; 0 is allowed and is used as a case in the channel test.
  EXPECT_EQ(gen_->SetParameter(0, Variant::Of<VT_R8>(-1)), E_INVALIDARG);
  EXPECT_EQ(gen_->SetParameter(2, Variant::Of<VT_I4>(1)), E_INVALIDARG);
}

TEST(RouteGeneratorNoaaTest, ChannelRouteStaysInWaterDeepEnough) {
  const std::string folder = test::NoaaCellFolder();
  if (folder.empty()) GTEST_SKIP() << "NOAA test cell not present";
  test::TempFolder tmp;
  const std::string cell = folder + "/US4MD81M.000";
  auto db = test::ImportedDatabase(tmp / "db", "(S57-NOAA)", {cell});
  ASSERT_TRUE(db);
  ComPtr<IRouteGenerator> gen;
  ASSERT_EQ(test::CreateObject(CLSID_RouteGenerator, IRouteGenerator::iid, gen), S_OK);
  ASSERT_EQ(gen->Initialize(db->geoDatabase()), S_OK);
  GDALAllRegister();
  const auto areas = ReadOgrAreas(cell);
  // Both draughts run on the same generator, so the second route also shows that a changed draught
  // takes effect without a new Initialize.
  for (double draught : {3.0, 8.0}) {
    SCOPED_TRACE(draught);
    ASSERT_EQ(gen->SetParameter(0, Variant::Of<VT_R8>(draught)), S_OK);
    Route r = Calculate(gen.get(), 38.85, -76.405, 38.95, -76.406);
    ASSERT_EQ(r.hr, S_OK);
    // The ends are 0.1 degrees of latitude apart, about 11 km, so even a direct route gives over
    // 1000 samples.
    EXPECT_GT(CheckLegsInWater(areas, r.points, draught), 500);
  }
}

}  // namespace
}  // namespace kovren::zeza
