// The piracy layer of a chart view: the incidents of the cell tool's sample
// piracy cell in the "(S57)" database, drawn by a real view on its drawing
// thread (offscreen form), filtered by the view's period and type switches
// and counted, picked near a point and read into records.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

std::string SamplePiracyCell() {
  std::string text;
  util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-piracy.txt", text);
  return text;
}

template <class Pred>
bool WaitUntil(Pred pred, int ms = 120000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

constexpr std::array<bool, 8> kAllTypes{true, true, true, true, true, true, true, true};

class PiracyViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    form_ = test::MakeViewForm(1600, 1000);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    values_.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.0915)};
    values_.scale = 30000;
    values_.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values_), 1);
  }
  void TearDown() override {
    manager_.RemoveView(27);
    manager_.UnInit();
  }
  // Waits until the view shows its state as it now is and draws no frame
  // (the drawing thread is back waiting for a request).
  void WaitIdle() {
    EXPECT_TRUE(WaitUntil([&] { return view_.FrontSceneCurrent() && !view_.Drawing(); })) << "the view never came to rest";
  }
  // Sets the filter, redraws and answers how many incidents a frame let
  // through (the count runs over every frame since the update bracket).
  // A frame still being drawn when the test looks idle (a slow frame on a
  // busy machine) can be dropped for the newer one after it has counted:
  // a measurement is taken when two in a row agree.
  int DrawnWith(bool on, double from, double to, const std::array<bool, 8>& types) {
    WaitIdle();
    view_.SetPiracyFilter(on, from, to, types);
    int last = -1;
    for (int attempt = 0; attempt < 6; ++attempt) {
      const int drawn = DrawnPerFrame();
      if (drawn == last) return drawn;
      last = drawn;
    }
    ADD_FAILURE() << "no two frames in a row passed the same number of incidents";
    return last;
  }
  int DrawnPerFrame() {
    WaitIdle();
    view_.BeginUpdate();
    view_.EndUpdate(true);  // the count starts here, no frame asked for
    const uint64_t before = view_.FramesPresented();
    view_.Refresh();
    EXPECT_TRUE(WaitUntil([&] { return view_.FramesPresented() > before; }));
    WaitIdle();
    const uint64_t frames = view_.FramesPresented() - before;
    return view_.PiracyCount() / static_cast<int>(frames);
  }
  // The incidents within 10 pixels of a position, read into records.
  // The incidents picked near a position. The pick reads the frame drawn
  // last; a frame being drawn again has none yet, so a pick that should
  // find something is repeated for a while.
  std::vector<TMapPiracy> PickAt(double lon, double lat, bool expectSome = true) {
    GeoPoint p{deg2nrm(lon), deg2nrm(lat)};
    std::vector<ObjectKey> keys;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    do {
      keys.clear();
      view_.GetObjectsNear(&p, 10, nullptr, &keys);
      if (!keys.empty() || !expectSome) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    std::vector<TMapPiracy> records;
    if (!keys.empty()) manager_.ReadObjectAttributes(keys, &records);
    return records;
  }

  test::ChartFolder folder_{false, SamplePiracyCell()};
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
  TMapViewInitialValues values_;
};

TEST_F(PiracyViewTest, TheDataSetIsListedAndItsNoteRead) {
  std::vector<TMapSupplementaryData> list;
  manager_.GetSupplementaryData(test::kS57Name, &list);
  auto piracy = std::find_if(list.begin(), list.end(),
                             [](const TMapSupplementaryData& d) { return d.type == kPiracyDataType; });
  ASSERT_NE(piracy, list.end());
  EXPECT_EQ(piracy->title, "Piracy information");
  EXPECT_TRUE(piracy->visible);
  EXPECT_TRUE(view_.piracyLayer()) << "a data set shown from the start filters its incidents";
  EXPECT_EQ(manager_.piracyBaseName(), test::kS57Name);
  EXPECT_EQ(manager_.piracyInformation(),
            "Piracy reports of the synthetic area.|Report every incident to the coastal authority.");
  // Switched off and on, the views' layer follows.
  manager_.SetSupplementaryVisible(test::kS57Name, kPiracyDataType, false, false);
  EXPECT_FALSE(view_.piracyLayer());
  manager_.SetSupplementaryVisible(test::kS57Name, kPiracyDataType, true, false);
  EXPECT_TRUE(view_.piracyLayer());
}

// With the layer on and no class display parameter set, the view still
// filters and counts the incidents: the period (both ends included) and
// the type switches change what is drawn.
TEST_F(PiracyViewTest, PeriodAndTypeSwitchesChangeTheDrawnCount) {
  manager_.SetSupplementaryVisible(test::kS57Name, kPiracyDataType, true, false);
  ASSERT_TRUE(view_.piracyLayer());
  ASSERT_FALSE(view_.anyDisplayParameter());
  const double y1900 = util::EncodeDate(1900, 1, 1), y2099 = util::EncodeDate(2099, 1, 1);
  EXPECT_EQ(DrawnWith(true, y1900, y2099, kAllTypes), 4);
  // "All" from 2000: the incident of 1999 is not drawn.
  EXPECT_EQ(DrawnWith(true, util::EncodeDate(2000, 1, 1), y2099, kAllTypes), 3);
  // December 2010 alone; its first day 00:00 is inside.
  EXPECT_EQ(DrawnWith(true, util::EncodeDate(2010, 12, 1), util::EncodeDate(2011, 1, 1), kAllTypes), 1);
  EXPECT_EQ(DrawnWith(true, util::EncodeDate(2010, 12, 11), util::EncodeDate(2010, 12, 11), kAllTypes), 1);
  // Attempted boarding (7) and theft (5) switched off.
  std::array<bool, 8> types = kAllTypes;
  types[6] = false;
  EXPECT_EQ(DrawnWith(true, y1900, y2099, types), 3);
  types[4] = false;
  EXPECT_EQ(DrawnWith(true, y1900, y2099, types), 2);
  // Without the layer nothing filters (nor counts) the incidents.
  EXPECT_EQ(DrawnWith(false, y1900, y2099, {}), 0);
}

TEST_F(PiracyViewTest, APickFindsTheIncidentsTheFilterLetsThrough) {
  manager_.SetSupplementaryVisible(test::kS57Name, kPiracyDataType, true, false);
  view_.SetPiracyFilter(true, util::EncodeDate(1900, 1, 1), util::EncodeDate(2099, 1, 1), kAllTypes);
  auto picked = PickAt(10.690, 59.110);
  ASSERT_EQ(picked.size(), 1u);
  const TMapPiracy& r = picked.front();
  EXPECT_EQ(r.incidentType, 7);
  EXPECT_EQ(r.texts[0], "Kov Star");
  EXPECT_EQ(r.texts[2], "PA");
  EXPECT_EQ(r.texts[3], "");
  EXPECT_NE(r.texts[4].find("boarding failed"), std::string::npos);
  // The date and time (169) replace the date (86).
  EXPECT_NEAR(r.date, util::EncodeDate(2010, 12, 11) + (14 * 60 + 35) / 1440.0, 1e-6);

  auto other = PickAt(10.685, 59.075);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other.front().incidentType, 1);
  EXPECT_EQ(other.front().texts[1], "Tanker");
  EXPECT_EQ(other.front().texts[3], "Report 2010-117");
  EXPECT_DOUBLE_EQ(other.front().date, util::EncodeDate(2010, 11, 21));

  // A type switched off cannot be picked either.
  std::array<bool, 8> types = kAllTypes;
  types[6] = false;
  view_.SetPiracyFilter(true, util::EncodeDate(1900, 1, 1), util::EncodeDate(2099, 1, 1), types);
  EXPECT_TRUE(PickAt(10.690, 59.110, false).empty());
  EXPECT_TRUE(PickAt(10.650, 59.090, false).empty()) << "no incident there";
}

}  // namespace
}  // namespace kovren
