// The view's chart questions over the "(S57)" database of synthetic cells
// (an approach chart at 1:22,000 inside an overview chart at 1:90,000):
// the chart on screen, best and largest chart scales, officialness on and
// off screen, drawn-chart scale comparison, zoom to an area, chart data
// status and the scale-level cache.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

template <class Pred>
bool WaitForScaleQuestion(Pred pred, int ms = 120000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

const GeoPoint kApproach{deg2nrm(10.65), deg2nrm(59.09)};
const GeoPoint kOverviewOnly{deg2nrm(10.45), deg2nrm(59.00)};
const GeoPoint kNowhere{deg2nrm(-40.0), deg2nrm(10.0)};

class ScaleQuestionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()) << folder_.error(); }
  void Start(const char* databases = test::kS57Name) {
    ASSERT_EQ(manager_.Init(databases), 1);
    form_ = test::MakeViewForm(640, 480);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = kApproach;
    values.scale = 30000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
  }
  void TearDown() override {
    manager_.RemoveView(27);
    manager_.UnInit();
  }
  // Moves the view and waits until the frame of the new state is in front.
  void ShowAt(GeoPoint c, double scale) {
    view_.BeginUpdate();
    view_.PutView(scale, c, 0, 0);
    view_.EndUpdate();
    ASSERT_TRUE(WaitForScaleQuestion([&] { return !view_.Drawing() && view_.IsViewUnchanged(0) == 1; }));
  }
  test::ChartFolder folder_;
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
};

// The scene tells whether the view's object filter hid chart objects of
// the frame on screen: a class switched off by the display overrides (depth areas) does,
// one forced on does not, and the next frame without overrides is clear.
TEST_F(ScaleQuestionsTest, TheFilterStateOfTheFrameOnScreen) {
  Start();
  EXPECT_EQ(view_.GetCatalogueFilterState(), 0) << "no frame yet";
  const struct {
    int32_t depthAreas;  // the override of class 42 (DEPARE)
    double scale;
    int32_t state;
  } cases[] = {{-1, 28000, 1}, {1, 25000, 0}, {-1, 22000, 1}, {0, 30000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depthAreas);
    DisplayParameters overrides;
    *overrides.FieldAddress(42) = c.depthAreas;
    view_.SetDisplayParameters(overrides);
    ShowAt(kApproach, c.scale);
    EXPECT_EQ(view_.GetCatalogueFilterState(), c.state);
  }
}

TEST_F(ScaleQuestionsTest, ChartsOnScreenAnswerScaleQuestions) {
  Start();
  ShowAt(kApproach, 30000);
  // The approach chart is on top at its own position: its scale is the
  // best one, and it is official.
  com::ComPtr<zeza::IGeoDatabase> db;
  ObjectKey key;
  ASSERT_EQ(view_.GetChartAt(10.65, 59.09, db.ReleaseAndGetAddressOf(), &key), S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.bytes.data()) + 8, 8), "XX5DEMO1");
  EXPECT_EQ(view_.GetBestScale(&kApproach), 22000u);
  EXPECT_EQ(view_.CompareWithBestScale(&kApproach, 7), -1);  // 1:30000 is smaller than 1:22000
  EXPECT_TRUE(view_.IsCatalogueChartOfficial(&kApproach));
  EXPECT_TRUE(view_.IsOfficialChartAt(&kApproach));
  EXPECT_EQ(view_.GetCatalogueFilterState(), 0);  // nothing hidden by the view's filter
  EXPECT_EQ(view_.GetChartAt(10.65, 59.09, nullptr, &key), E_INVALIDARG);

  // Drawn charts against the view's scale: a chart of larger scale than
  // the view on screen is overscaled (+1); with every drawn chart of
  // smaller scale -1 (at 1:30000 the harbour chart fills the window, at
  // 1:200000 the overview shows around it).
  const struct {
    double scale;
    int expected;
  } drawn[] = {{30000, -1}, {15000, 1}, {5000, 1}, {200000, -1}};
  for (const auto& c : drawn) {
    ShowAt(kApproach, c.scale);
    EXPECT_EQ(view_.CompareDrawnChartScales(), c.expected) << "at 1:" << c.scale;
  }

  // The levels the frame's query builder stored at the centre, and fresh
  // ones for any other position: never the stored list under another key.
  ShowAt(kApproach, 30000);
  std::vector<TMapScaleLevelItem> levels;
  // The overview, then the harbour chart and the tide cell of its band
  // and scale (equal levels both stay).
  ASSERT_EQ(view_.GetScaleLevels(&levels, false, &kApproach), 1);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].scale, 90000u);
  EXPECT_EQ(levels[1].scale, 22000u);
  EXPECT_EQ(levels[2].scale, 22000u);
  EXPECT_EQ(view_.GetScaleLevels(&levels, false, &kNowhere), 0);
  EXPECT_TRUE(levels.empty());
  ASSERT_EQ(view_.GetScaleLevels(&levels, false, &kOverviewOnly), 1);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].scale, 90000u);
  ASSERT_EQ(view_.GetScaleLevels(&levels, false, &kApproach), 1);
  EXPECT_EQ(levels.size(), 3u);

  // Zooms keep the centre and rotation.
  ShowAt(kApproach, 200000);
  view_.SetRotation(30);
  EXPECT_EQ(view_.ZoomToLargestChartScale(true, &kApproach), 22000u);
  EXPECT_EQ(view_.centre, kApproach);
  EXPECT_EQ(view_.rotation(), 30.0);
  ShowAt(kApproach, 200000);
  EXPECT_EQ(view_.ZoomToBestScale(&kApproach), 22000u);
  // Beside the harbour chart the overview is on top.
  const GeoPoint besides{deg2nrm(10.58), deg2nrm(59.09)};
  ShowAt(besides, 30000);
  ASSERT_EQ(view_.GetChartAt(10.58, 59.09, db.ReleaseAndGetAddressOf(), &key), S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.bytes.data()) + 8, 8), "XX4OVER1");
  EXPECT_EQ(view_.GetBestScale(&besides), 90000u);
}

TEST_F(ScaleQuestionsTest, OffScreenPositionsAreTestedAgainstCoverage) {
  Start();
  // At 1:5000 over the overview-only area the approach chart is far off
  // screen: its coverage polygons answer, not the scene's pixels.
  ShowAt(kOverviewOnly, 5000);
  ASSERT_FALSE(view_.IsPointVisible(kApproach.x, kApproach.y));
  EXPECT_TRUE(view_.IsOfficialChartAt(&kApproach));
  EXPECT_FALSE(view_.IsOfficialChartAt(&kNowhere));
  EXPECT_EQ(view_.GetLargestChartScale(&kApproach, false), 22000u);
  EXPECT_EQ(view_.GetLargestChartScale(&kNowhere, false), 0u);
  // Off screen and without a drawn chart there, the first dataset of the
  // database at the position gives the best scale; nowhere the current one.
  uint32_t best = view_.GetBestScale(&kApproach);
  EXPECT_TRUE(best == 22000u || best == 90000u) << best;
  EXPECT_EQ(view_.GetBestScale(&kNowhere), view_.scale);
}

TEST_F(ScaleQuestionsTest, WithoutDatabasesTheQuestionsFallBack) {
  Start("");
  ASSERT_TRUE(view_.databases().empty());
  ASSERT_TRUE(WaitForScaleQuestion([&] { return view_.FramesPresented() > 0 && !view_.Drawing(); }));
  EXPECT_EQ(view_.GetBestScale(&kApproach), view_.scale);
  EXPECT_EQ(view_.GetLargestChartScale(&kApproach, false), 0u);
  EXPECT_EQ(view_.CompareDrawnChartScales(), 0);
  std::vector<TMapScaleLevelItem> levels;
  EXPECT_EQ(view_.GetScaleLevels(&levels, false, &kApproach), 0);
  EXPECT_EQ(view_.ZoomToBestScale(&kApproach), 30000u);  // the current scale stays
  EXPECT_EQ(view_.ZoomToLargestChartScale(false, &kApproach), 0u);
  EXPECT_FALSE(view_.HasChartData(&kApproach));
}

TEST(FitAreaScaleTest, ScaleForAnAreaAndItsLimits) {
  const struct {
    uint32_t tried;
    double spanX, spanY;
    int w, h;
    double expected;
  } cases[] = {
      {10000, 400, 100, 1000, 800, 6250},       // 10000 x 1.25 x 400 / 800
      {10000, 100, 400, 1000, 800, 6250},       // the larger span counts
      {10000, 1, 1, 1000000, 1000000, 1},       // 0.0125 is raised to 1
      {40000000, 12000, 12000, 1000, 1000, 500000000},  // 6e8 is cut to 500000000
      {50000, 300, 200, 0, 800, 1},             // no client: divided by itself
      {10000, 0, 0, 1000, 800, 0},              // nothing to show
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(FitAreaScale(c.tried, c.spanX, c.spanY, c.w, c.h), c.expected)
        << c.tried << " " << c.spanX << "x" << c.spanY << " on " << c.w << "x" << c.h;
}

TEST_F(ScaleQuestionsTest, ZoomToAreaFitsCentresAndBringsPointsIntoView) {
  Start();
  MapView bare;
  EXPECT_EQ(bare.ZoomToArea(59, 10, 59.1, 10.1, true), static_cast<HRESULT>(0x80040007));

  // An area 400 x 200 pixels at 1:10000 fills the 480-pixel side at
  // 1:10000 x 1.25 x 400 / 480.
  view_.PutView(10000, kApproach, 0, 0);
  GeoPoint a, b;
  ASSERT_TRUE(ScreenToGeo(&view_, POINT{320 - 200, 240 - 100}, &a));
  ASSERT_TRUE(ScreenToGeo(&view_, POINT{320 + 200, 240 + 100}, &b));
  view_.PutView(30000, kOverviewOnly, 0, 0);
  ASSERT_EQ(view_.ZoomToArea(nrm2deg(a.y), nrm2deg(a.x), nrm2deg(b.y), nrm2deg(b.x), true), S_OK);
  EXPECT_NEAR(view_.GetScale(), 10000 * 1.25 * 400 / 480, 40);
  EXPECT_NEAR(nrm2deg(view_.centre.x), (nrm2deg(a.x) + nrm2deg(b.x)) / 2, 1e-6);
  EXPECT_NEAR(nrm2deg(view_.centre.y), (nrm2deg(a.y) + nrm2deg(b.y)) / 2, 1e-6);
  EXPECT_EQ(view_.UpdateLockCount(), 0);

  // Without fit only the centre moves.
  view_.PutView(30000, kOverviewOnly, 0, 0);
  ASSERT_EQ(view_.ZoomToArea(nrm2deg(a.y), nrm2deg(a.x), nrm2deg(b.y), nrm2deg(b.x), false), S_OK);
  EXPECT_NEAR(view_.GetScale(), 30000, 1);
  EXPECT_NEAR(nrm2deg(view_.centre.x), (nrm2deg(a.x) + nrm2deg(b.x)) / 2, 1e-6);

  // A point inside the window leaves the view alone; one outside is
  // brought to the middle.
  view_.PutView(30000, kApproach, 0, 0);
  GeoPoint inside;
  ASSERT_TRUE(ScreenToGeo(&view_, POINT{100, 100}, &inside));
  ASSERT_EQ(view_.ZoomToArea(nrm2deg(inside.y), nrm2deg(inside.x), nrm2deg(inside.y),
                             nrm2deg(inside.x), true),
            S_OK);
  EXPECT_EQ(view_.centre, kApproach);
  ASSERT_EQ(view_.ZoomToArea(59.0, 10.45, 59.0, 10.45, true), S_OK);
  EXPECT_NEAR(view_.GetScale(), 30000, 1);
  POINT shown{};
  ASSERT_TRUE(GeoToScreen(&view_, GeoPoint{deg2nrm(10.45), deg2nrm(59.0)}, &shown));
  EXPECT_NEAR(shown.x, 320, 1);
  EXPECT_NEAR(shown.y, 240, 1);
}

// A dataset whose status tells a newer edition, or that is not up to date,
// has chart data to show; a freshly imported one has not.
TEST_F(ScaleQuestionsTest, ChartDataFollowsTheDatasetStatus) {
  const auto store = [&] {
    for (const auto& e : std::filesystem::directory_iterator(folder_.charts()))
      if (e.is_regular_file()) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "SELECT count(*) FROM dataset", nullptr, nullptr, nullptr) == SQLITE_OK)
          return db;
        sqlite3_close(db);
      }
    return static_cast<sqlite3*>(nullptr);
  };
  const struct {
    const char* update;
    bool expected;
  } cases[] = {
      {"UPDATE dataset SET status = 0, up_to_date = -1", false},
      {"UPDATE dataset SET status = 2, up_to_date = -1 WHERE name <> 'XX4OVER1'", true},
      {"UPDATE dataset SET status = 1, up_to_date = -1 WHERE name <> 'XX4OVER1'", false},
      {"UPDATE dataset SET status = 0, up_to_date = 0 WHERE name <> 'XX4OVER1'", true},
  };
  for (const auto& c : cases) {
    sqlite3* db = store();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(sqlite3_exec(db, c.update, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    Start();
    EXPECT_EQ(view_.HasChartData(&kApproach), c.expected) << c.update;
    // The overview chart alone covers there, and keeps its fresh status.
    EXPECT_FALSE(view_.HasChartData(&kOverviewOnly)) << c.update;
    TearDown();
  }
}

// A click near a tide station finds it; elsewhere nothing is found.
TEST_F(ScaleQuestionsTest, TideStationNearAPosition) {
  Start();
  ShowAt(kApproach, 30000);
  const struct {
    GeoPoint at;
    int found;
  } cases[] = {
      {GeoPoint{deg2nrm(10.662), deg2nrm(59.097)}, 1},  // the harbour tide station
      {GeoPoint{deg2nrm(10.675), deg2nrm(59.080)}, 0},  // the buoy
  };
  for (const auto& c : cases) {
    SpecialSearch special;
    EXPECT_EQ(view_.GetObjectsNear(&c.at, 10, &special, nullptr), c.found);
    EXPECT_EQ(special.key.isNone(), c.found == 0);
    EXPECT_FALSE(special.stream);
  }
  SpecialSearch special;
  EXPECT_EQ(view_.GetObjectsNear(nullptr, 10, &special, nullptr), 0);
  EXPECT_EQ(view_.GetObjectsNear(&kApproach, 0, &special, nullptr), 0);
}

}  // namespace
}  // namespace kovren
