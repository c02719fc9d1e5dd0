// The main window's Tide button over the synthetic chart set with the
// sample tide stations and a station of zone +1 stored beside them:
// pressed, the tide window shows the tide station nearest to the chart
// centre; pressed again, the window hides and the button is up. The zone
// +1 station's station times are an hour behind UTC.
#include <gtest/gtest.h>

#include <utility>

#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/IGeoObject.h"
#include "tools/forms/TTideWin.h"

namespace kovren {
namespace {

class TideButtonTest : public testing::StartedWindowTest {
 protected:
  TideButtonTest() : StartedWindowTest("kovren-tidebutton") {}
  std::string ProgramFolder() const override { return charts_.path().string(); }
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[SelectedChartDBs]\r\n(S57)=1\r\n";
  }
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    StoreZoneStation();
    if (HasFatalFailure()) return;
    StartWindow();
    if (HasFatalFailure()) return;
    ReleaseViewHold();
    if (HasFatalFailure()) return;
    TideWin = new TTideWin(nullptr);
  }
  void TearDown() override {
    if (TideWin && TideWin->Visible) TideWin->Hide();
    delete std::exchange(TideWin, nullptr);
    StopWindow();
  }

  // A harmonic tide station of zone +1 (UTC = station time + 1 h), in a
  // tide data set of the chart database: S-57 cells state no time zone.
  void StoreZoneStation() {
    auto db = zeza::GeoDatabase::Create();
    ASSERT_EQ(db->OpenFolder(charts_.charts().string(), test::kS57Name, false), S_OK);
    zeza::CellContent cell;
    cell.dataSet.name = "zone0001";
    cell.dataSet.info.type = zeza::GEODS_TYPE_TIDE;
    cell.dataSet.coverage = {0};
    zeza::StoredObject o;
    o.longName = zeza::LongName{0x26, 0x02, 1, 0, 0, 0, 1, 0};
    o.classCode = zeza::TIDE_CLASS_STATION;
    o.kind = zeza::GEOKIND_POINT;
    zeza::GeoGeometry g;
    g.kind = zeza::GEOKIND_POINT;
    g.key = zeza::ObjectKeyOf(o.longName, "zone0001");
    g.point = GeoPoint{deg2nrm(kZoneLon), deg2nrm(kZoneLat)};
    o.geometry = zeza::WriteGeometryBlock(g);
    o.bounds = GeoRect{g.point.x, g.point.y, g.point.x, g.point.y};
    const std::vector<zeza::GeoAttributeValue> attributes{
        {zeza::TIDE_ATTR_NAME, com::Variant::Text("Sonehavn")},
        {zeza::TIDE_ATTR_TIME_ZONE, com::Variant::Of<VT_R8>(1.0)},
        {167, com::Variant::Text("Z0,1.20,0:M2,0.85,120.0:S2,0.30,150.0:K1,0.10,200.0")}};
    zeza::WriteAttributeList(attributes, o.attributes);
    cell.objects.push_back(o);
    ASSERT_TRUE(db->store()->ReplaceDataSet(cell));
  }
  static constexpr double kZoneLon = 10.600, kZoneLat = 59.120;

  test::ChartFolder charts_;
};

TEST_F(TideButtonTest, ShowsTheStationNearestToTheChartCentreAndHidesIt) {
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  const double now = util::EncodeDate(2026, 12, 17) + 0.25;
  view->SetPresentationTimes(now, now);
  const struct {
    double lon, lat;
    const char* station;
  } cases[] = {
      {10.660, 59.095, "Kovhavn"},
      {10.618, 59.071, "Utskjaer"},
  };
  for (const auto& c : cases) {
    const GeoPoint centre{deg2nrm(c.lon), deg2nrm(c.lat)};
    view->CenterAt(&centre);
    form_->btnTide->Down = true;
    form_->btnTideClick(form_->btnTide);
    ASSERT_TRUE(TideWin->Visible) << c.station;
    EXPECT_EQ(TideWin->stationName(), c.station);
    EXPECT_TRUE(form_->btnTide->Down);
    EXPECT_EQ(TideWin->m_pnlCurTime->Caption.get(), "06:00");
    // Pressed again: hidden, the button up.
    form_->btnTide->Down = false;
    form_->btnTideClick(form_->btnTide);
    EXPECT_FALSE(TideWin->Visible) << c.station;
    EXPECT_FALSE(form_->btnTide->Down);
  }
}

// Zone +1 is the zone description: station time is UTC less an hour. The
// window opened by the button at 06:00 UTC shows 06:00 in GMT and 05:00 in
// station time, the next high water an hour earlier on the clock at the
// same height, and the date of the day before for a moment just after
// midnight UTC.
TEST_F(TideButtonTest, StationTimeOfAZonePlusOneStationIsAnHourBehindUtc) {
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  const GeoPoint centre{deg2nrm(kZoneLon), deg2nrm(kZoneLat + 0.001)};
  view->CenterAt(&centre);
  const double day17 = util::EncodeDate(2026, 12, 17);
  view->SetPresentationTimes(day17 + 6.0 / 24, day17 + 6.0 / 24);
  form_->btnTide->Down = true;
  form_->btnTideClick(form_->btnTide);
  ASSERT_TRUE(TideWin->Visible);
  ASSERT_EQ(TideWin->stationName(), "Sonehavn");
  ASSERT_TRUE(TideWin->m_rbTimeLocal->Enabled);
  EXPECT_TRUE(TideWin->gmtMode());
  EXPECT_EQ(TideWin->m_pnlCurTime->Caption.get(), "06:00");
  const std::string gmtHeight = TideWin->m_pnlCurTide->Caption;
  const std::string gmtHigh = TideWin->m_pnlMaxTide->Caption;
  const std::string gmtLow = TideWin->m_pnlMinTide->Caption;
  ASSERT_GE(gmtHigh.size(), 6u);
  ASSERT_GE(gmtLow.size(), 6u);

  // The operator picks station time.
  TideWin->m_rbTimeLocal->Checked = true;
  ASSERT_FALSE(TideWin->gmtMode());
  EXPECT_EQ(TideWin->m_pnlCurTime->Caption.get(), "05:00");
  EXPECT_EQ(TideWin->m_pnlCurTide->Caption.get(), gmtHeight);
  auto minutes = [](const std::string& clock) { return std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2)); };
  const std::string high = TideWin->m_pnlMaxTide->Caption, low = TideWin->m_pnlMinTide->Caption;
  EXPECT_EQ((minutes(gmtHigh) - minutes(high) + 1440) % 1440, 60) << gmtHigh << " / " << high;
  EXPECT_EQ(high.substr(5), gmtHigh.substr(5));
  EXPECT_EQ((minutes(gmtLow) - minutes(low) + 1440) % 1440, 60) << gmtLow << " / " << low;

  // 00:30 UTC on the 18th is 23:30 of the 17th in station time; the
  // minute refresh follows it.
  view->SetPresentationTimes(day17 + 1 + 0.5 / 24, day17 + 1 + 0.5 / 24);
  TideWin->UpdateDiagrams();
  EXPECT_EQ(TideWin->m_pnlCurTime->Caption.get(), "23:30");
  EXPECT_EQ(TideWin->diagramMoment().day, 17);
  // Back to GMT: the 18th, 00:30.
  TideWin->m_rbTimeGMT->Checked = true;
  ASSERT_TRUE(TideWin->gmtMode());
  EXPECT_EQ(TideWin->m_pnlCurTime->Caption.get(), "00:30");
  EXPECT_EQ(TideWin->diagramMoment().day, 18);
}

}  // namespace
}  // namespace kovren
