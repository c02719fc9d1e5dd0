// A past track turned into a route: the reduction in the working plane and
// the conversion of a stored track into a stored route.
#include "routes/TrackToRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "routes/RouteTypes.h"
#include "shell/SettingsBlock.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

std::vector<PlanePoint> Points(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<PlanePoint> out;
  for (const auto& [x, y] : xy) out.push_back({x, y});
  return out;
}

std::vector<int> Indices(const std::vector<ReducedPoint>& r) {
  std::vector<int> out;
  for (const ReducedPoint& p : r) out.push_back(p.index);
  return out;
}

// The distance from p to the polyline through the reduced points.
double DistanceToLine(PlanePoint p, const std::vector<ReducedPoint>& line) {
  double best = std::hypot(p.x - line.front().at.x, p.y - line.front().at.y);
  for (size_t k = 1; k < line.size(); ++k) best = std::min(best, PointSegmentDistance(p, line[k - 1].at, line[k].at));
  return best;
}

TEST(ReducePolylineTest, KeptPointsByShape) {
  struct Case {
    const char* what;
    std::vector<PlanePoint> points;
    double tolerance;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"empty", {}, 100, {}},
      {"straight line: its two ends", Points({{0, 0}, {10, 10}, {20, 20}, {35, 35}, {50, 50}}), 0, {0, 4}},
      {"two points", Points({{0, 0}, {5, 0}}), 10, {0, 1}},
      {"a single point counts as closed: twice", Points({{7, 7}}), 10, {0, 0}},
      {"equal points count as closed", Points({{3, 4}, {3, 4}, {3, 4}}), 10, {0, 0}},
      {"a corner beyond the tolerance stays", Points({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}}), 5,
       {0, 2, 4}},
      {"a bump within the tolerance goes", Points({{0, 0}, {50, 4}, {100, 0}}), 5, {0, 2}},
      {"tolerance 0 keeps every point off the reduced line, however little",
       Points({{0, 0}, {50, 0.001}, {100, 0}, {150, 0}}), 0, {0, 1, 2, 3}},
      // Closed: from the southernmost point round to it again.
      {"closed square starting in the north", Points({{0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 100}}), 1,
       {2, 3, 0, 1, 2}},
      {"closed, the first of two equal southern points",
       Points({{50, 80}, {100, 0}, {60, 40}, {0, 0}, {50, 80}}), 1, {1, 2, 3, 0, 1}},
      {"closed along one parallel: out and back", Points({{0, 0}, {100, 0}, {0, 0}}), 1, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Indices(ReducePolyline(c.points, c.tolerance)), c.want);
  }
}

// A random walk like a ship's track: every dropped point lies within the
// tolerance of the reduced line, and the line keeps its ends.
TEST(ReducePolylineTest, DroppedPointsStayWithinTheTolerance) {
  std::mt19937 random(7);
  std::normal_distribution<double> turn(0, 0.15);
  std::vector<PlanePoint> track;
  double x = 0, y = 0, heading = 0;
  for (int k = 0; k < 5000; ++k) {
    heading += turn(random);
    x += 300 * std::cos(heading);
    y += 300 * std::sin(heading);
    track.push_back({x, y});
  }
  for (double tolerance : {0.0, 50.0, 1000.0, 10000.0}) {
    SCOPED_TRACE(tolerance);
    const std::vector<ReducedPoint> line = ReducePolyline(track, tolerance);
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.front().index, 0);
    EXPECT_EQ(line.back().index, static_cast<int>(track.size()) - 1);
    EXPECT_FALSE(line.front().moved);
    EXPECT_FALSE(line.back().moved);
    std::vector<char> kept(track.size(), 0);
    for (size_t k = 1; k < line.size(); ++k) EXPECT_LT(line[k - 1].index, line[k].index) << "in track order";
    for (const ReducedPoint& p : line) kept[static_cast<size_t>(p.index)] = 1;
    double worst = 0;
    for (size_t k = 0; k < track.size(); ++k)
      if (!kept[k]) worst = std::max(worst, DistanceToLine(track[k], line));
    EXPECT_LE(worst, tolerance + 1e-6);
    if (tolerance == 0) {
      EXPECT_GT(line.size(), track.size() / 2) << "tolerance 0 keeps every bend";
    }
    if (tolerance == 10000) {
      EXPECT_LT(line.size(), track.size() / 10);
    }
  }
}

// The refinement shifts a kept point outward when that lets the halves
// beside it fit: on a semicircle whose split pieces bulge 2.5 times the
// tolerance, each such split point moves by the tolerance, the halves need
// no further points, and every dropped point stays within the tolerance.
TEST(ReducePolylineTest, RefinementShiftsKeptPointsOffTheTrackByAboutTheTolerance) {
  std::vector<PlanePoint> arc;
  const double radius = 130000;
  for (int k = 0; k <= 2048; ++k) {
    const double a = k * 3.14159265358979 / 2048;
    arc.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  const double tolerance = 500;
  const std::vector<ReducedPoint> line = ReducePolyline(arc, tolerance);
  std::vector<char> kept(arc.size(), 0);
  int moved = 0;
  for (const ReducedPoint& p : line) {
    kept[static_cast<size_t>(p.index)] = 1;
    if (!p.moved) continue;
    ++moved;
    const PlanePoint& was = arc[static_cast<size_t>(p.index)];
    EXPECT_NEAR(std::hypot(p.at.x - was.x, p.at.y - was.y), tolerance, 1e-6) << "point " << p.index;
    EXPECT_GT(std::hypot(p.at.x, p.at.y), radius) << "outward, point " << p.index;
  }
  EXPECT_GT(moved, 0);
  for (size_t k = 0; k < arc.size(); ++k) {
    if (kept[k]) continue;
    EXPECT_LE(DistanceToLine(arc[k], line), tolerance + 1e-6) << k;
  }
}

// A zigzag of growing amplitude splits one level deeper for every point:
// the split runs to its depth limit of 32000 levels on its own stack and
// keeps the points found until then.
TEST(ReducePolylineTest, DeepSplitStopsAtTheDepthLimitWithoutExhaustingTheStack) {
  const int n = kReduceDepthLimit + 50;
  std::vector<PlanePoint> zigzag;
  for (int k = 0; k < n; ++k) zigzag.push_back({static_cast<double>(k), (k % 2 ? -1.0 : 1.0) * k});
  const std::vector<ReducedPoint> line = ReducePolyline(zigzag, 0.5);
  // The first point and one split point per level, 32001 levels.
  EXPECT_EQ(line.size(), static_cast<size_t>(kReduceDepthLimit + 2));
  EXPECT_EQ(line.front().index, 0);
  EXPECT_EQ(line.back().index, n - 1);
}

// --- conversion of a stored track ------------------------------------------------

class TrackToRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(InitUserDatabase());
    route_ = R_typ{};
    saved_ = ActiveRoute;
    ActiveRoute = &route_;
    SettingsBlock.trackDialog.conversionTolerance = 10;
  }
  void TearDown() override {
    ActiveRoute = saved_;
    SelectedObject = {};
    SettingsBlock.trackDialog.conversionTolerance = 0;
    CloseUserDatabase();
    util::SetProgramFolder("");
  }
  // Stores a track of the points (latitude, longitude in database units).
  static IdRecord StoreTrack(uint32_t id, const std::vector<std::pair<int32_t, int32_t>>& points) {
    IdBuffer = {};
    IdBuffer.type = kObjTrack;
    IdBuffer.id = id;
    if (!points.empty()) {
      IdBuffer.lat1 = points.front().first;
      IdBuffer.lon1 = points.front().second;
    }
    IdBuffer.count = static_cast<uint16_t>(points.size());
    IdBuffer.SetName("Track");
    EXPECT_EQ(AddIdRecordMovingEast(), isam::NoError);
    const IdRecord track = IdBuffer;
    uint16_t number = 0;
    for (const auto& [lat, lon] : points) {
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = ++number;
      PointBuffer.lat = lat;
      PointBuffer.lon = lon;
      PointBuffer.w[kPtDepth] = 55;
      EXPECT_NE(SavePoint(), SavePointResult::Failed);
    }
    return track;
  }
  static std::vector<std::pair<int32_t, int32_t>> RoutePoints(uint32_t id) {
    std::vector<std::pair<int32_t, int32_t>> out;
    ReadObjectPoints(id, [&](const PointRecord& p) {
      EXPECT_EQ(p.number, out.size() + 1) << "numbered from 1";
      EXPECT_EQ(p.w[kPtLane], 0) << "the route's defaults apply";
      EXPECT_EQ(p.w[kPtDepth], 0);
      out.emplace_back(p.lat, p.lon);
      return true;
    });
    return out;
  }
  kovren::testing::TempFolder folder_{"kovren-track-to-route"};
  R_typ route_;
  R_typ* saved_ = nullptr;
};

constexpr int32_t kLat60 = 36000000;  // 60 N
constexpr int32_t kLon10 = 6000000;   // 10 E

TEST_F(TrackToRouteTest, AStraightTrackBecomesARouteOfItsTwoEnds) {
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int k = 0; k < 40; ++k) points.emplace_back(kLat60 + 997 * k, kLon10 + 2003 * k);
  SelectedObject = StoreTrack(1234, points);
  const TrackToRouteResult r = SimplifyPolyline();
  ASSERT_NE(r.routeId, 0u);
  EXPECT_EQ(r.trackPoints, 40);
  EXPECT_EQ(ActiveRoute->number, static_cast<int32_t>(r.routeId)) << "the new route is the one edited";
  const std::vector<std::pair<int32_t, int32_t>> want{points.front(), points.back()};
  EXPECT_EQ(RoutePoints(r.routeId), want) << "the ends exactly as recorded";
  IdRecord stored;
  ASSERT_EQ(ReadIdRecord(kObjRoute, r.routeId, stored), isam::NoError);
  EXPECT_EQ(stored.kind, 2);
  EXPECT_EQ(stored.lat1, points.front().first);
  EXPECT_EQ(stored.lon1, points.front().second);
  EXPECT_EQ(stored.count, 0) << "the route drawing fills the count";
  EXPECT_NEAR(static_cast<double>(stored.time), static_cast<double>(std::time(nullptr)), 5);

  // At tolerance 0 as well: the plane's rounding is no deviation.
  SettingsBlock.trackDialog.conversionTolerance = 0;
  const TrackToRouteResult exact = SimplifyPolyline();
  EXPECT_EQ(RoutePoints(exact.routeId), want);
}

TEST_F(TrackToRouteTest, AClosedTrackStartsAndEndsAtItsSouthernmostPoint) {
  // A box round an island, starting at its north-west corner.
  const std::vector<std::pair<int32_t, int32_t>> box{
      {kLat60 + 60000, kLon10},          {kLat60 + 60000, kLon10 + 30000}, {kLat60 + 60000, kLon10 + 120000},
      {kLat60, kLon10 + 120000},         {kLat60, kLon10 + 60000},         {kLat60, kLon10},
      {kLat60 + 30000, kLon10},          {kLat60 + 60000, kLon10}};
  SelectedObject = StoreTrack(77, box);
  const TrackToRouteResult r = SimplifyPolyline();
  ASSERT_NE(r.routeId, 0u);
  const std::vector<std::pair<int32_t, int32_t>> want{
      box[3], box[5], box[0], box[2], box[3]};
  EXPECT_EQ(RoutePoints(r.routeId), want);
}

TEST_F(TrackToRouteTest, MoreThan500PointsKeepTheFirst500AndTellTheOperator) {
  std::vector<std::pair<int32_t, int32_t>> zigzag;
  for (int k = 0; k < 700; ++k) zigzag.emplace_back(kLat60 + (k % 2) * 50000, kLon10 + 1000 * k);
  SelectedObject = StoreTrack(4242, zigzag);
  vcl::ScriptedDialogs dialogs;
  const TrackToRouteResult r = SimplifyPolyline();
  ASSERT_NE(r.routeId, 0u);
  EXPECT_EQ(r.reducedPoints, 700);
  EXPECT_EQ(r.storedPoints, kTrackRouteMaxPoints);
  const auto stored = RoutePoints(r.routeId);
  ASSERT_EQ(stored.size(), 500u);
  EXPECT_EQ(stored.back(), zigzag[499]) << "the first 500";
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_NE(dialogs.Requests[0].text.find("700"), std::string::npos) << dialogs.Requests[0].text;
  EXPECT_NE(dialogs.Requests[0].text.find("500"), std::string::npos) << dialogs.Requests[0].text;

  // Up to 500 points: no message.
  zigzag.resize(500);
  SelectedObject = StoreTrack(4243, zigzag);
  route_.number = 0;
  const TrackToRouteResult full = SimplifyPolyline();
  EXPECT_EQ(full.storedPoints, 500);
  EXPECT_EQ(dialogs.Requests.size(), 1u);
}

// At the pole the working plane's reference latitude would be 90 degrees
// and cos 0 would make x infinite: the plane is taken at 89 degrees, so a
// track wandering a few decimetres east and west on its way south from
// the pole reduces like any other.
TEST_F(TrackToRouteTest, ATrackAtThePoleConvertsInAFinitePlane) {
  for (const int32_t pole : {54000000, -54000000}) {
    SCOPED_TRACE(pole);
    std::vector<std::pair<int32_t, int32_t>> points;
    const int32_t south = pole > 0 ? -1 : 1;
    for (int k = 0; k < 30; ++k) points.emplace_back(pole + south * 1000 * k, (k % 2) * 10);
    SelectedObject = StoreTrack(pole > 0 ? 90 : 91, points);
    route_.number = 0;
    const TrackToRouteResult r = SimplifyPolyline();
    ASSERT_NE(r.routeId, 0u);
    const auto stored = RoutePoints(r.routeId);
    const std::vector<std::pair<int32_t, int32_t>> want{points.front(), points.back()};
    EXPECT_EQ(stored, want);
  }
}

TEST_F(TrackToRouteTest, ATrackWithoutPointsMakesNoRoute) {
  struct Case {
    const char* what;
    uint16_t count;
    bool storePoints;
  };
  const Case cases[] = {{"no point records", 5, false}, {"a count of 0", 0, true}};
  uint32_t id = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdRecord track = StoreTrack(++id, c.storePoints ? std::vector<std::pair<int32_t, int32_t>>{{kLat60, kLon10}}
                                                    : std::vector<std::pair<int32_t, int32_t>>{});
    track.count = c.count;
    SelectedObject = track;
    route_.number = 0;
    const TrackToRouteResult r = SimplifyPolyline();
    EXPECT_EQ(r.routeId, 0u);
    EXPECT_EQ(route_.number, 0) << "the route table keeps no route";
  }
}

TEST_F(TrackToRouteTest, TheToleranceComesFromTheTrackDialogsSetting) {
  // A bump of 0.05 NM (500 units) in the middle of a straight track.
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int k = 0; k <= 10; ++k) points.emplace_back(kLat60 + (k == 5 ? 500 : 0), kLon10 + 10000 * k);
  struct Case {
    int16_t toleranceHundredthsNm;
    size_t want;
  };
  uint32_t id = 900;
  for (const Case& c : {Case{10, 2}, Case{4, 3}, Case{-3, 5}}) {
    SCOPED_TRACE(c.toleranceHundredthsNm);
    SettingsBlock.trackDialog.conversionTolerance = c.toleranceHundredthsNm;
    SelectedObject = StoreTrack(++id, points);
    route_.number = 0;
    const TrackToRouteResult r = SimplifyPolyline();
    EXPECT_EQ(RoutePoints(r.routeId).size(), c.want);
  }
}

}  // namespace
}  // namespace kovren
