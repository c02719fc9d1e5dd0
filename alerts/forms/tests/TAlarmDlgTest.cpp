// The anti-grounding alert dialog on a real chart view of the demo chart
// (the approach chart and the demo cell with its safety contour ring
// around the island, the wreck and the cable area), with the route check
// run by the view's worker: rows and their order, the waypoint marks, the
// 5000 and 5001 result cases, the leg buttons, the area page and the
// outdated chart check.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "alerts/forms/AlarmFormsLink.h"
#include "alerts/forms/TAlarmDlg.h"
#include "charts/S63Manager.h"
#include "charts/forms/TCM93Inspector.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ScaleBands.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/RouteCheckFrontEnd.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TPanel.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTurnGeometry.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "texts/LngTexts.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

GeoPoint Deg(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

// The demo chart's cell under a name of its own beside the approach chart.
std::string DemoCell() {
  std::string text;
  util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", text);
  const auto at = text.find("cell XX5DEMO1");
  if (at != std::string::npos) text.replace(at, 13, "cell XX5DEMO2");
  return text;
}

std::atomic<int> g_routeChecksDone{0};
int CountRouteChecks(int code, int, MapView*, int, const std::string&) {
  if (code == 5) ++g_routeChecksDone;
  return 0;
}

bool WaitFor(const std::atomic<int>& counter, int atLeast) {
  for (int i = 0; i < 1000 && counter.load() < atLeast; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return counter.load() >= atLeast;
}

// A record for the lists the tests hand over themselves.
TDangerObject Record(uint8_t id, int32_t leg, int32_t segment, bool danger, bool turn = false,
                     int32_t classCode = 153) {
  TDangerObject r;
  r.objectKey.bytes[3] = id;
  r.classCode = classCode;
  r.safetyContour = danger ? 1 : 0;
  r.waypointIndex = leg;
  r.pieceIndex = segment;
  r.turnArea = turn ? 1 : 0;
  r.databaseName = "(S57)";
  return r;
}

class TAlarmDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    Settings = Settings_typ{};
    Settings.route_highlight = 0;  // every result listed unless a test says otherwise
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    form_ = test::MakeViewForm(800, 600);
    ASSERT_EQ(view_.Init(form_->Handle, 41, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = Deg(10.65, 59.09);
    values.scale = 50000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    // Safety contour and depth 5 m: the 0 to 5 m ring round the island is
    // too shallow, the 5 to 20 m water around it is not.
    view_.SetDisplayParam(1, com::Variant::Of<VT_R4>(5.0f));
    view_.SetDisplayParam(7, com::Variant::Of<VT_R4>(5.0f));
    ASSERT_EQ(view_.SetAntiGroundingParams(10, 300, 0.3, 0, 0.2, false), S_OK);
    view_.callback = CountRouteChecks;
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = 1;
    AlarmFormsLink = AlarmFormsHooks{};
    AlarmFormsLink.chartView = [this] { return &view_; };
    AlarmFormsLink.mainWindowExists = [] { return true; };
    AlarmFormsLink.mainWindowHeight = [] { return 1024; };
    AlarmFormsLink.setChartScaleLevel = [this](int level) { levels_.push_back(level); };
    AlarmFormsLink.showMessagePanel = [this](const std::string& text) { messages_.push_back(text); };
    dlg_ = std::make_unique<TAlarmDlg>(nullptr);
    AlarmDlg = dlg_.get();
  }
  void TearDown() override {
    AlarmDlg = nullptr;
    dlg_.reset();
    AlarmFormsLink = AlarmFormsHooks{};
    view_.callback = nullptr;
    manager_.RemoveView(41);
    manager_.UnInit();
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    RouteDirectionForward = 1;
    Settings = Settings_typ{};
  }
  // Route 1 through the points with a 0.1 NM lane, its legs and turns
  // computed as the route editor does.
  void MakeRoute(const std::vector<GeoPoint>& points) {
    PrimaryRoute = R_typ{};
    PrimaryRoute.number = 12;
    PrimaryRoute.count = static_cast<int32_t>(points.size());
    PrimaryRoute.stdLane = 10;
    PrimaryRoute.stdTurn = 20;
    for (size_t i = 0; i < points.size(); ++i) PrimaryRoute.wp[i].pos = points[i];
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      double bearing = 0;
      RhumbBearingDistance(PrimaryRoute.wp[i].rlDistance, bearing, points[i + 1], points[i]);
      PrimaryRoute.wp[i].course = static_cast<float>(bearing);
    }
    ActiveRoute = &PrimaryRoute;
    for (int i = 0; i < PrimaryRoute.count; ++i) ComputeWaypointTurn(i);
  }
  // The check of route 1 as the main window starts it, its end awaited,
  // then the dialog's route 1 page rebuilt with fetch.
  void CheckRouteAndFetch() {
    const int before = g_routeChecksDone.load();
    ASSERT_EQ(StartRouteDangerCheck(PrimaryRoute, SecondaryRoute, true, &view_, nullptr, true, nullptr),
              RouteCheckStart::Started);
    if (view_.requestWorker()) view_.requestWorker()->Wake();
    ASSERT_TRUE(WaitFor(g_routeChecksDone, before + 1)) << "no end of the route check";
    dlg_->page = 1;
    dlg_->RefreshResults(true);
  }
  std::string Cell(int col, int row) const { return dlg_->Grid->Cells[col][row].get(); }

  test::ChartFolder folder_{false, DemoCell()};
  MapManager manager_;
  std::unique_ptr<TForm> form_;
  MapView view_;
  std::unique_ptr<TAlarmDlg> dlg_;
  std::vector<int> levels_;
  std::vector<std::string> messages_;
};

// Across the island's shallow ring (the safety contour) and past the
// wreck: contour results and special objects, listed leg by leg,
// non-dangers before dangers and points before areas within a segment;
// every listed record's leg marked on its waypoint by kind.
TEST_F(TAlarmDlgTest, RouteAcrossTheSafetyContourRowsOrderAndMarks) {
  MakeRoute({Deg(10.615, 59.070), Deg(10.650, 59.088), Deg(10.662, 59.115), Deg(10.662, 59.070)});
  CheckRouteAndFetch();
  const auto& shown = dlg_->shownResults;
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(dlg_->Grid->RowCount, static_cast<int>(shown.size()) + 1);
  EXPECT_EQ(dlg_->route1ResultCount, static_cast<int32_t>(dlg_->route1Dangers.size() + dlg_->route1Specials.size()));
  EXPECT_FALSE(dlg_->route1Dangers.empty()) << "the route crosses the safety contour";
  bool wreck = false;
  std::string found;
  for (const auto& r : dlg_->route1Specials) {
    wreck |= r.classCode == 159 && r.waypointIndex == 2;
    found += " " + std::to_string(r.waypointIndex) + "/" + std::to_string(r.classCode);
  }
  EXPECT_TRUE(wreck) << "the wreck on leg 3 is a special object:" << found;
  for (size_t i = 0; i < shown.size(); ++i) {
    const TDangerObject& r = shown[i];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(r.spareIndex, static_cast<int32_t>(i));
    EXPECT_EQ(dlg_->KeptIndex(static_cast<int>(i) + 1), static_cast<int>(i));
    EXPECT_EQ(dlg_->KeptLeg(static_cast<int>(i) + 1), r.waypointIndex);
    const std::string prefix = std::to_string(r.waypointIndex + 1) + (r.turnArea ? " +  " : " =  ");
    EXPECT_EQ(Cell(0, static_cast<int>(i) + 1).rfind(prefix, 0), 0u) << Cell(0, static_cast<int>(i) + 1);
    EXPECT_EQ(Cell(1, static_cast<int>(i) + 1), r.depthText);
    EXPECT_EQ(Cell(2, static_cast<int>(i) + 1), r.databaseName);
    if (i == 0) continue;
    const TDangerObject& p = shown[i - 1];
    const auto order = [](const TDangerObject& x) {
      return std::tuple(x.waypointIndex, x.pieceIndex, x.safetyContour != 0, x.area != 0);
    };
    EXPECT_LE(order(p), order(r)) << "leg, segment, non-dangers first, areas last";
  }
  // The marks: bit 0 / 1 dangers on the leg / in the turn, bit 4 / 5
  // special objects; each waypoint carries exactly its records' bits.
  uint8_t want[4] = {};
  for (const auto& r : dlg_->route1Dangers) want[r.waypointIndex] |= r.turnArea ? 2 : 1;
  for (const auto& r : dlg_->route1Specials) want[r.waypointIndex] |= r.turnArea ? 0x20 : 0x10;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PrimaryRoute.wp[i].dangerFlags, want[i]) << "waypoint " << i;
  EXPECT_NE(PrimaryRoute.wp[0].dangerFlags & 1, 0) << "leg 1 enters the shallow ring";
  EXPECT_TRUE(dlg_->PanelRouteWalk->Visible) << "4 waypoints: the leg buttons";
  // The S-57 records carry their cell's name in bytes 8 to 15 of the key.
  for (const auto& r : dlg_->route1Specials)
    if (r.fromS57) EXPECT_EQ(CellNameOfKey(r.objectKey).rfind("XX5DEMO", 0), 0u);
  // A special object's row opens the object inspector on that one object.
  auto inspector = std::make_unique<TCM93Inspector>(nullptr);
  CM93Inspector = inspector.get();
  int wreckRow = -1;
  for (size_t i = 0; i < shown.size() && wreckRow < 0; ++i)
    if (shown[i].classCode == 159) wreckRow = static_cast<int>(i) + 1;
  ASSERT_GT(wreckRow, 0);
  dlg_->ShowResult(wreckRow, false);
  EXPECT_TRUE(inspector->Visible);
  EXPECT_TRUE(inspector->SingleObjectMode()) << "the wreck's own attributes, not a list";
  CM93Inspector = nullptr;
}

TEST_F(TAlarmDlgTest, RouteClearGivesOneSummaryRowAndTheLegButtons) {
  MakeRoute({Deg(10.680, 59.063), Deg(10.695, 59.063), Deg(10.695, 59.075)});
  CheckRouteAndFetch();
  ASSERT_EQ(dlg_->shownResults.size(), 1u);
  EXPECT_EQ(dlg_->shownResults[0].classCode, kRouteClearClass);
  EXPECT_EQ(Cell(0, 1), "Route clear, no results.");
  EXPECT_EQ(dlg_->route1ResultCount, 1);
  EXPECT_TRUE(dlg_->PanelRouteWalk->Visible);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PrimaryRoute.wp[i].dangerFlags, 0);
}

// 5000 results are all listed; 5001 give the one summary row, switch the
// route highlighting off with the message, and still mark the legs.
TEST_F(TAlarmDlgTest, FiveThousandListedFiveThousandAndOneSummarised) {
  MakeRoute({Deg(10.615, 59.070), Deg(10.650, 59.088), Deg(10.690, 59.115)});
  for (size_t total : {size_t{5000}, size_t{5001}}) {
    SCOPED_TRACE(total);
    Settings.route_highlight = -1;
    messages_.clear();
    view_.RouteContourDangerList.clear();
    view_.RouteHazardDangerList.clear();
    for (size_t i = 0; i < total; ++i) {
      TDangerObject r = Record(static_cast<uint8_t>(i), static_cast<int32_t>(i % 2), 1, i % 3 == 0);
      r.objectKey.bytes[4] = static_cast<uint8_t>(i >> 8);
      (i % 3 == 0 ? view_.RouteContourDangerList : view_.RouteHazardDangerList).push_back(r);
    }
    dlg_->page = 1;
    dlg_->RefreshResults(true);
    EXPECT_EQ(PrimaryRoute.wp[0].dangerFlags, 0x11);
    EXPECT_EQ(PrimaryRoute.wp[1].dangerFlags, 0x11);
    if (total == 5000) {
      EXPECT_EQ(dlg_->Grid->RowCount, 5001);
      EXPECT_EQ(dlg_->route1ResultCount, 5000);
      EXPECT_EQ(Settings.route_highlight, -1);
      EXPECT_TRUE(messages_.empty());
    } else {
      EXPECT_EQ(dlg_->Grid->RowCount, 2);
      EXPECT_EQ(Cell(0, 1), "Too many results to list");
      EXPECT_EQ(dlg_->shownResults[0].classCode, kTooManyResultsClass);
      EXPECT_EQ(dlg_->route1ResultCount, 1);
      EXPECT_EQ(Settings.route_highlight, 0) << "route highlighting switched off";
      EXPECT_EQ(view_.dangerHighlightMode(), 0);
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_NE(messages_[0].find("too many danger check results"), std::string::npos);
    }
  }
}

TEST_F(TAlarmDlgTest, TurnMarksFollowTheRouteDirectionAndLegsBeyondTheRouteAreSkipped) {
  MakeRoute({Deg(10.61, 59.07), Deg(10.62, 59.07), Deg(10.63, 59.07), Deg(10.64, 59.07), Deg(10.65, 59.07)});
  for (uint8_t forward : {uint8_t{1}, uint8_t{0}}) {
    SCOPED_TRACE(static_cast<int>(forward));
    RouteDirectionForward = forward;
    dlg_->route1Dangers = {Record(1, 3, 0, true, true)};
    dlg_->route1Specials = {Record(2, 0, 1, false, false, kCheckFailureClass), Record(3, 0, 0, false, true),
                            Record(4, 4, 1, false)};  // leg 4 of 5 waypoints: skipped
    AlarmFormsLink.chartView = nullptr;
    dlg_->page = 1;
    dlg_->RefreshResults(false);
    const int turnWp = forward ? 3 : 2;
    EXPECT_EQ(PrimaryRoute.wp[turnWp].dangerFlags, 0x02);
    EXPECT_EQ(PrimaryRoute.wp[0].dangerFlags, forward ? 0x24 : 0x04) << "a turn at waypoint 0 backwards marks nothing";
    EXPECT_EQ(dlg_->shownResults.size(), 3u) << "the record beyond the route is not listed";
    EXPECT_EQ(Cell(0, 1), "1 +  " + GetObjectClassName(153)) << "the turn (segment 0) first";
    EXPECT_EQ(Cell(0, 2), "1 =  ! Check failed ( try shorter leg ) !");
  }
}

// After a filter change the route page is rebuilt keeping the selected
// result: the same object on leg 3 and in the turn at waypoint 3 is told
// apart by leg and turn flag.
TEST_F(TAlarmDlgTest, HighlightSelectedResultKeepsLegAndTurn) {
  MakeRoute({Deg(10.61, 59.07), Deg(10.62, 59.07), Deg(10.63, 59.07), Deg(10.64, 59.07)});
  AlarmFormsLink.chartView = nullptr;
  dlg_->route1Specials = {Record(5, 2, 1, false), Record(5, 2, 0, false, true), Record(6, 1, 1, false)};
  dlg_->page = 1;
  dlg_->Show();
  dlg_->RefreshResults(false);
  ASSERT_EQ(dlg_->Grid->RowCount, 4);  // (1, 1, 6), (2, 0, 5 turn), (2, 1, 5)
  ASSERT_EQ(Cell(0, 2).rfind("3 +  ", 0), 0u);
  for (int row : {2, 3}) {
    SCOPED_TRACE(row);
    dlg_->Grid->Row = row;
    dlg_->HighlightSelectedResult();
    EXPECT_EQ(dlg_->Grid->Row, row);
    EXPECT_EQ(dlg_->selectedLeg, 2);
  }
  // The object gone from the lists: the selection stays where it is.
  dlg_->route1Specials = {Record(6, 1, 1, false), Record(7, 2, 1, false)};
  dlg_->HighlightSelectedResult();
  EXPECT_EQ(dlg_->Grid->RowCount, 3);
  EXPECT_EQ(dlg_->Grid->Row, 2) << "row 3 no longer exists: the last row";
}

TEST_F(TAlarmDlgTest, LegButtonsWalkTheRoute) {
  MakeRoute({Deg(10.615, 59.070), Deg(10.650, 59.088), Deg(10.690, 59.115), Deg(10.695, 59.070)});
  dlg_->route1Specials = {Record(1, 0, 1, false), Record(2, 2, 1, false)};
  dlg_->page = 1;
  dlg_->Show();
  auto press = [&](TButton* b, TMouseButton m = mbLeft) { b->OnMouseDown(b, m, TShiftState(), 1, 1); };
  auto centreNear = [&](int leg) {
    int32_t lon = 0, lat = 0;
    view_.GetView(nullptr, &lon, &lat, nullptr, nullptr);
    const GeoPoint& a = PrimaryRoute.wp[leg].pos;
    const GeoPoint& b = PrimaryRoute.wp[leg + 1].pos;
    return std::abs(lon - (a.x + b.x) / 2) < deg2nrm(0.002) && std::abs(lat - (a.y + b.y) / 2) < deg2nrm(0.002);
  };
  press(dlg_->ButtonFirstLeg);
  EXPECT_EQ(dlg_->selectedLeg, 0);
  EXPECT_TRUE(centreNear(0));
  ASSERT_FALSE(levels_.empty());
  EXPECT_GE(kScaleTable[levels_.back()], view_.GetScale()) << "the first level not smaller than the fitted scale";
  EXPECT_TRUE(levels_.back() == 0 || kScaleTable[levels_.back() - 1] < view_.GetScale());
  EXPECT_EQ(dlg_->Grid->Row, 1);
  const size_t zooms = levels_.size();
  press(dlg_->ButtonPrevLeg);
  EXPECT_EQ(levels_.size(), zooms) << "Prev on leg 0: nothing";
  press(dlg_->ButtonNextLeg);
  EXPECT_EQ(dlg_->selectedLeg, 1);
  EXPECT_TRUE(centreNear(1));
  EXPECT_EQ(dlg_->Grid->Row, 2) << "the first row of a leg at or after the selected one";
  press(dlg_->ButtonLastLeg, mbRight);
  EXPECT_EQ(dlg_->selectedLeg, 2);
  EXPECT_TRUE(centreNear(2));
  press(dlg_->ButtonNextLeg);
  EXPECT_EQ(dlg_->selectedLeg, 2) << "no leg after the last";
  dlg_->Grid->Row = 1;
  press(dlg_->ButtonCurrentLeg);
  EXPECT_TRUE(centreNear(2));
  EXPECT_EQ(dlg_->Grid->Row, 1) << "Zoom to route leg leaves the grid";

  // Two waypoints: "Last" is leg 0.
  MakeRoute({Deg(10.615, 59.070), Deg(10.650, 59.088)});
  dlg_->selectedLeg = -1;
  press(dlg_->ButtonLastLeg);
  EXPECT_EQ(dlg_->selectedLeg, 0);
  EXPECT_TRUE(centreNear(0));
  // The area page has no legs.
  dlg_->page = 0;
  const size_t before = levels_.size();
  press(dlg_->ButtonFirstLeg);
  EXPECT_EQ(levels_.size(), before);
}

// The area page: new lists by exchange, the old ones back to the caller;
// the selected object stays selected by key, the last matching row wins;
// empty lists give one empty row and no leg buttons.
TEST_F(TAlarmDlgTest, AreaPageTakesListsByExchangeAndKeepsTheSelection) {
  std::vector<TDangerObject> d{Record(1, -1, -1, true)}, s{Record(2, -1, -1, false), Record(3, -1, -1, false)};
  dlg_->SetAreaResults(d, s);  // hidden: exchange only
  EXPECT_TRUE(d.empty() && s.empty());
  EXPECT_EQ(dlg_->aheadSpecials.size(), 2u);
  dlg_->page = 0;
  dlg_->Show();
  EXPECT_EQ(dlg_->Caption.get(), "Antigrounding alerts");
  EXPECT_FALSE(dlg_->PanelRouteWalk->Visible);
  ASSERT_EQ(dlg_->Grid->RowCount, 4);
  EXPECT_EQ(Cell(0, 1), GetObjectClassName(153)) << "no leg prefix on the area page";
  dlg_->Grid->Row = 3;  // object 3
  std::vector<TDangerObject> d2{Record(3, -1, -1, true)}, s2{Record(4, -1, -1, false), Record(3, -1, -1, false)};
  dlg_->SetAreaResults(d2, s2);
  EXPECT_EQ(d2.size(), 1u) << "the old lists come back";
  EXPECT_EQ(s2.size(), 2u);
  EXPECT_EQ(dlg_->Grid->Row, 3) << "object 3 again, the last row of it";
  std::vector<TDangerObject> none1, none2;
  dlg_->SetAreaResults(none1, none2);
  EXPECT_EQ(dlg_->Grid->RowCount, 2);
  EXPECT_EQ(Cell(0, 1), "");
  EXPECT_EQ(dlg_->KeptIndex(1), -1);
  EXPECT_FALSE(dlg_->PanelRouteWalk->Visible);
  dlg_->ShowResult(1, true);  // the empty row: nothing, no crash
}

// A depth range wider than the design's depth column is shown whole: the
// column and the window widen for it, and never narrow again.
TEST_F(TAlarmDlgTest, TheDepthColumnHoldsItsLongestTextWhole) {
  const int designColumn = dlg_->Grid->ColWidths[1];
  const int designWidth = dlg_->Width;
  // The grid's face as large as a station's display makes it: the range no
  // longer fits the design's column.
  auto widthOf = [&](const char* text) {
    TBitmap probe;
    probe.SetSize(8, 8);
    probe.Canvas->Font->Assign(dlg_->Grid->Font);
    return probe.Canvas->TextWidth(text);
  };
  for (int size = dlg_->Grid->Font->Size; size < 40 && widthOf("9.1 to 10.9") + 2 <= designColumn; ++size)
    dlg_->Grid->Font->Size = size + 1;
  TDangerObject range = Record(1, -1, -1, true);
  range.depthText = "9.1 to 10.9";
  TDangerObject plain = Record(2, -1, -1, false);
  plain.depthText = "12.5";
  std::vector<TDangerObject> d{range}, s{plain};
  dlg_->SetAreaResults(d, s);
  dlg_->page = 0;
  dlg_->Show();
  const int textWidth = widthOf("9.1 to 10.9");
  ASSERT_GT(textWidth + 2, designColumn) << "the case needs a text wider than the column";
  EXPECT_GE(dlg_->Grid->ColWidths[1], textWidth + 4);
  EXPECT_EQ(dlg_->Width - designWidth, dlg_->Grid->ColWidths[1] - designColumn);
  const int widened = dlg_->Grid->ColWidths[1];
  std::vector<TDangerObject> none1, none2;
  dlg_->SetAreaResults(none1, none2);
  EXPECT_EQ(dlg_->Grid->ColWidths[1], widened);
}

// Showing either page forgets the chart position last picked for the
// object inspector, and takes the page's caption from the language file's
// texts, the built-in one while it has none.
TEST_F(TAlarmDlgTest, ShowingAPageForgetsTheInspectorPickAndTakesTheLanguageCaption) {
  int pickCleared = 0;
  AlarmFormsLink.clearInspectorPickPosition = [&] { ++pickCleared; };
  MakeRoute({Deg(10.615, 59.070), Deg(10.650, 59.088), Deg(10.690, 59.115)});
  struct Case {
    int page;
    const char* area;   // the language file's texts of the two pages
    const char* route;  // (empty, or "!" for a missing key)
    const char* want;
  } cases[] = {
      {0, "", "", "Antigrounding alerts"},
      {1, "", "", "Route check results"},
      {0, "!", "!", "Antigrounding alerts"},
      {0, "Grunnst\xf8tingsalarmer", "Rutekontrollalarmer", "Grunnst\xf8tingsalarmer"},
      {2, "Grunnst\xf8tingsalarmer", "Rutekontrollalarmer", "Rutekontrollalarmer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    LngTexts[34] = c.area;
    LngTexts[35] = c.route;
    dlg_->Hide();
    dlg_->page = c.page;
    const int before = pickCleared;
    dlg_->Show();
    EXPECT_EQ(dlg_->Caption.get(), c.want);
    EXPECT_EQ(pickCleared, before + 1);
  }
  LngTexts[34].clear();
  LngTexts[35].clear();
}

TEST(CellNameOfKeyTest, BytesEightToFifteenAtMostEightCharacters) {
  struct Case {
    const char* tail;  // bytes 8..15, exactly 8
    const char* want;
  } cases[] = {{"US4MD81M", "US4MD81M"}, {"XX5DEMO\0", "XX5DEMO"}, {"\0\0\0\0\0\0\0\0", ""}, {"AB\0CDEFG", "AB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    // The bytes before and after (none: the key ends) are not part of it.
    struct {
      ObjectKey key;
      char after[8] = {'T', 'R', 'A', 'I', 'L', 'I', 'N', 'G'};
    } held;
    std::memset(held.key.bytes.data(), 'x', 8);
    std::memcpy(held.key.bytes.data() + 8, c.tail, 8);
    EXPECT_EQ(CellNameOfKey(held.key), c.want);
  }
}

// The outdated chart check: a record in an outdated S-57 cell (its name
// filling all eight bytes), a kernel mark, S-63 records skipped, route
// lists only for a stored route of two or more waypoints.
TEST_F(TAlarmDlgTest, ResultCellsFindOutdatedCells) {
  EXPECT_FALSE(dlg_->GetResultCells()) << "no media manager";
  testing::TempFolder system{"s63sys"};
  S63ManagerInstance = std::make_unique<S63Manager>(system.str());
  ASSERT_GE(S63ManagerInstance->SetS57CellOutdated("(S57)", "US4MD81M", true), 0);
  auto inCell = [](const char* cell) {
    TDangerObject r = Record(1, 0, 1, false);
    r.fromS57 = 1;
    std::memcpy(r.objectKey.bytes.data() + 8, cell, 8);
    return r;
  };
  EXPECT_FALSE(dlg_->GetResultCells()) << "all lists empty";
  dlg_->aheadSpecials = {inCell("US4MD81N")};
  EXPECT_FALSE(dlg_->GetResultCells());
  dlg_->aheadSpecials.push_back(inCell("US4MD81M"));
  EXPECT_TRUE(dlg_->GetResultCells());
  dlg_->aheadSpecials = {};
  dlg_->route1Specials = {inCell("US4MD81M")};
  EXPECT_FALSE(dlg_->GetResultCells()) << "route 1 has no stored route";
  MakeRoute({Deg(10.61, 59.07), Deg(10.62, 59.07)});
  EXPECT_TRUE(dlg_->GetResultCells());
  TDangerObject s63 = Record(2, 0, 1, false);
  s63.fromS63 = 1;
  s63.datasetDanger = 1;
  dlg_->route1Specials = {s63};
  EXPECT_FALSE(dlg_->GetResultCells()) << "S-63 records are skipped";
  TDangerObject marked = Record(3, 0, 1, false);
  marked.datasetDanger = 1;
  dlg_->route1Specials.push_back(marked);
  EXPECT_TRUE(dlg_->GetResultCells()) << "marked by the kernel";
  S63ManagerInstance.reset();
}

}  // namespace
}  // namespace kovren
