// The tide window over the chart manager of a "CAES" database holding the
// sample tide cell (written by the cell tool): a harmonic station's day,
// height now and next waters against a calculator of its own, the tide
// data set switched on and restored, the day over midnight and the
// operator's day, GMT and station time for a station of zone +1, the
// stream page's flood/ebb controls, and values under the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/controls/TCMCLTideDiagrams.h"
#include "tools/forms/TTideWin.h"

namespace kovren {
namespace {

using com::ComPtr;

constexpr const char* kTideBase = "CAES";
const double kTideDay17 = util::EncodeDate(2026, 12, 17);

class TTideWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(kTideBase), 1);
    form_ = test::MakeViewForm(640, 480);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    values_.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values_.scale = 30000;
    ASSERT_EQ(manager_.AddView(&view_, &values_), 1);
    MapManagerInstance = &manager_;
    MainMapView = &view_;
    TideWinLink.tideButtonUp = [this] { ++buttonUps_; };
    TideWinLink.mainWindowHeight = [] { return 900; };
    win_ = std::make_unique<TTideWin>(nullptr);
  }
  void TearDown() override {
    if (win_ && win_->Visible) win_->Hide();
    win_.reset();
    TideWinLink = TideWinHooks{};
    MainMapView = nullptr;
    MapManagerInstance = nullptr;
    manager_.RemoveView(27);
    manager_.UnInit();
  }

  void At(double utc) { view_.SetPresentationTimes(utc, utc); }
  ComPtr<zeza::IGeoObject> Nearest(double lon, double lat) {
    ObjectKey id;
    std::string name;
    double h = 0;
    EXPECT_EQ(manager_.FindNearestTideStation(GeoPoint{deg2nrm(lon), deg2nrm(lat)}, &id, &name, &h), 1);
    ComPtr<zeza::IGeoObject> o;
    EXPECT_EQ(manager_.GetTideObject(id, o.ReleaseAndGetAddressOf()), 1);
    return o;
  }
  // A station of the sample tide cell by its feature number, read from the
  // chart folder's database.
  ComPtr<zeza::IGeoObject> Stored(uint32_t fidn) {
    if (!stored_) {
      stored_ = zeza::GeoDatabase::Create();
      EXPECT_EQ(stored_->OpenFolder(folder_.charts().string(), kTideBase, false), S_OK);
    }
    zeza::LongName n{0x26, 0x02, 0, 0, 0, 0, 1, 0};
    std::memcpy(&n[2], &fidn, 4);
    ComPtr<zeza::IGeoObject> o;
    EXPECT_EQ(stored_->geoDatabase()->GetObject(zeza::ObjectKeyOf(n, "xx5tide1"), o.ReleaseAndGetAddressOf()), S_OK);
    return o;
  }
  ComPtr<zeza::ICMCLTidalHLW> OwnCalculator() {
    ComPtr<zeza::ICMCLTidalHLW> c;
    EXPECT_EQ(zeza::CreateZezaObject(zeza::CLSID_CMCLTides2, zeza::ICMCLTidalHLW::iid,
                                     reinterpret_cast<void**>(c.ReleaseAndGetAddressOf())),
              S_OK);
    return c;
  }
  bool TideSetOn() {
    std::vector<TMapSupplementaryData> list;
    manager_.GetSupplementaryData(kTideBase, &list);
    for (const auto& d : list)
      if (d.type == kTideDataType) return d.visible;
    ADD_FAILURE() << "no tide data set";
    return false;
  }
  // A station of an object class and attributes in a database of its own.
  ComPtr<zeza::IGeoObject> MadeStation(int32_t classCode, std::vector<zeza::GeoAttributeValue> attributes) {
    own_ = zeza::GeoDatabase::Create();
    EXPECT_EQ(own_->OpenFolder((folder_.path() / "own").string(), "(S57-OWN)", true), S_OK);
    zeza::CellContent cell;
    cell.dataSet.name = "own00001";
    cell.dataSet.info.type = zeza::GEODS_TYPE_TIDE;
    cell.dataSet.coverage = {0};
    zeza::StoredObject o;
    o.longName = zeza::LongName{0x26, 0x02, 1, 0, 0, 0, 1, 0};
    o.classCode = classCode;
    o.kind = zeza::GEOKIND_POINT;
    zeza::GeoGeometry g;
    g.kind = zeza::GEOKIND_POINT;
    g.key = zeza::ObjectKeyOf(o.longName, "own00001");
    g.point = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    o.geometry = zeza::WriteGeometryBlock(g);
    o.bounds = GeoRect{g.point.x, g.point.y, g.point.x, g.point.y};
    zeza::WriteAttributeList(attributes, o.attributes);
    cell.objects.push_back(o);
    EXPECT_TRUE(own_->store()->ReplaceDataSet(cell));
    ComPtr<zeza::IGeoObject> station;
    EXPECT_EQ(own_->GetObject(zeza::ObjectKeyOf(o.longName, "own00001"), station.ReleaseAndGetAddressOf()), S_OK);
    return station;
  }
  double PickerDate(vcl::TDateTimePicker* p) { return std::floor(static_cast<double>(p->Date)); }

  test::ChartFolder folder_{false, {}, kTideBase};
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
  TMapViewInitialValues values_;
  std::unique_ptr<TTideWin> win_;
  ComPtr<zeza::GeoDatabase> own_, stored_;
  int buttonUps_ = 0;
};

TEST_F(TTideWinTest, HarmonicStationShowsItsDayHeightNowAndNextWaters) {
  ASSERT_FALSE(manager_.SetSupplementaryVisible(kTideBase, kTideDataType, false, true));
  ASSERT_FALSE(TideSetOn());
  At(kTideDay17 + 6.0 / 24);
  auto station = Nearest(10.660, 59.096);  // Kovhavn
  win_->ShowStation(station.get());
  ASSERT_TRUE(win_->Visible);
  EXPECT_EQ(win_->PageControl->ActivePage, win_->TabSheetTide);
  EXPECT_EQ(win_->Caption.get(), " Kovhavn  (GMT)");
  EXPECT_EQ(win_->Top, 900 - win_->Height);
  // Time zone 0: GMT, and the choice disabled.
  EXPECT_TRUE(win_->m_rbTimeGMT->Checked);
  EXPECT_FALSE(win_->m_rbTimeLocal->Enabled);
  EXPECT_FALSE(win_->m_rbTimeGMT2->Enabled);
  EXPECT_EQ(PickerDate(win_->m_dtpDate), kTideDay17);
  EXPECT_EQ(PickerDate(win_->m_dtpDate2), kTideDay17);

  // The values against a calculator of our own.
  auto own = OwnCalculator();
  ASSERT_EQ(own->SetStation(station.get()), S_OK);
  ASSERT_EQ(own->SetDateTime(2026, 12, 17, 6.0), S_OK);
  double height = 0;
  ASSERT_EQ(own->GetHeight(&height), S_OK);
  EXPECT_EQ(win_->m_pnlCurTime->Caption.get(), "06:00");
  EXPECT_EQ(win_->m_pnlCurTide->Caption.get(), TideHeightText(height));
  std::vector<zeza::TidalHLWRecord> records(64);
  int32_t highs = 0, lows = 0;
  ASSERT_EQ(own->GetHighLowWaters(records.data(), 32, &highs, &lows), S_OK);
  int32_t count = highs + lows;
  ASSERT_EQ(own->SetDateTime(2026, 12, 18, 6.0), S_OK);
  ASSERT_EQ(own->GetHighLowWaters(records.data() + count, 32, &highs, &lows), S_OK);
  count += highs + lows;
  const zeza::TidalHLWRecord *high = nullptr, *low = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    const auto& r = records[static_cast<size_t>(i)];
    if (r.day == 17 && r.hours < 6.0) continue;
    if (r.high && !high) high = &r;
    if (!r.high && !low) low = &r;
  }
  ASSERT_TRUE(high && low);
  EXPECT_EQ(win_->m_pnlMaxTide->Caption.get(), TideRecordText(*high));
  EXPECT_EQ(win_->m_pnlMinTide->Caption.get(), TideRecordText(*low));
  // The diagram drew the day with its mark at 06:00.
  EXPECT_EQ(win_->m_axTide->samples().size(), 289u);
  EXPECT_DOUBLE_EQ(win_->m_axTide->currentHours(), 6.0);

  // The tide data set was off: on while shown, off again after.
  EXPECT_TRUE(TideSetOn());
  win_->m_btnCloseClick(nullptr);
  EXPECT_FALSE(win_->Visible);
  EXPECT_FALSE(TideSetOn());
  EXPECT_FALSE(win_->holdsCalculators());
  EXPECT_TRUE(win_->m_axTide->samples().empty());
  EXPECT_EQ(buttonUps_, 1);
  // Already on: it stays on after hiding.
  ASSERT_TRUE(manager_.SetSupplementaryVisible(kTideBase, kTideDataType, true, true));
  win_->ShowStation(station.get());
  win_->Hide();
  EXPECT_TRUE(TideSetOn());
}

TEST_F(TTideWinTest, ADayWithoutHighAndLowWatersShowsDashes) {
  // The series station's heights cover the morning of 17 December only.
  At(kTideDay17 + 3 + 6.0 / 24);
  win_->ShowStation(Stored(12).get());  // Serieholmen
  ASSERT_TRUE(win_->Visible);
  EXPECT_EQ(win_->stationName(), "Serieholmen");
  EXPECT_EQ(win_->m_pnlCurTime->Caption.get(), "06:00");
  EXPECT_EQ(win_->m_pnlCurTide->Caption.get(), "---");
  EXPECT_EQ(win_->m_pnlMaxTide->Caption.get(), "---");
  EXPECT_EQ(win_->m_pnlMinTide->Caption.get(), "---");
  // Its day: the series' high water at 11:00 and low at 07:00, read from
  // 06:00 on.
  win_->m_dtpDate->Date = kTideDay17;
  win_->m_dtpDateChange(win_->m_dtpDate);
  EXPECT_EQ(win_->m_pnlCurTide->Caption.get(), "0.60 m.");
  EXPECT_EQ(win_->m_pnlMaxTide->Caption.get(), "11:00 2.00 m.");
  EXPECT_EQ(win_->m_pnlMinTide->Caption.get(), "07:00 0.40 m.");
}

TEST_F(TTideWinTest, TheDayFollowsMidnightUnlessTheOperatorChoseOne) {
  At(kTideDay17 + (23 + 59 / 60.0) / 24);
  win_->ShowStation(Nearest(10.660, 59.096).get());
  ASSERT_TRUE(win_->Visible);
  EXPECT_EQ(PickerDate(win_->m_dtpDate), kTideDay17);
  EXPECT_EQ(win_->m_pnlCurTime->Caption.get(), "23:59");
  // The minute tick after midnight: the next day.
  At(kTideDay17 + 1);
  win_->UpdateDiagrams();
  EXPECT_EQ(PickerDate(win_->m_dtpDate), kTideDay17 + 1);
  EXPECT_EQ(PickerDate(win_->m_dtpDate2), kTideDay17 + 1);
  EXPECT_EQ(win_->diagramMoment().day, 18);
  EXPECT_EQ(win_->m_pnlCurTime->Caption.get(), "00:00");
  // The operator goes two days on; the next midnight leaves that day.
  win_->m_btnNextDateClick(nullptr);
  win_->m_btnNextDateClick(win_->m_btnNextDate2);
  EXPECT_EQ(PickerDate(win_->m_dtpDate), kTideDay17 + 3);
  EXPECT_EQ(PickerDate(win_->m_dtpDate2), kTideDay17 + 3);
  At(kTideDay17 + 2);
  win_->UpdateDiagrams();
  EXPECT_EQ(PickerDate(win_->m_dtpDate), kTideDay17 + 3);
  // Another station while shown keeps the operator's day ...
  win_->ShowStation(Nearest(10.615, 59.070).get());  // Utskjaer
  EXPECT_EQ(win_->stationName(), "Utskjaer");
  EXPECT_EQ(PickerDate(win_->m_dtpDate), kTideDay17 + 3);
  // ... opened while hidden it shows today.
  win_->Hide();
  win_->ShowStation(Nearest(10.615, 59.070).get());
  EXPECT_EQ(PickerDate(win_->m_dtpDate), kTideDay17 + 2);
  // The date picker itself: both pickers follow, the diagram with them.
  win_->m_dtpDate2->Date = kTideDay17 + 5;
  win_->m_dtpDate2Change(win_->m_dtpDate2);
  EXPECT_EQ(PickerDate(win_->m_dtpDate), kTideDay17 + 5);
  EXPECT_EQ(win_->diagramMoment().day, 22);
}

TEST_F(TTideWinTest, StationOfZonePlusOneInGmtAndInItsOwnTime) {
  auto station = MadeStation(zeza::TIDE_CLASS_STATION,
                             {{zeza::TIDE_ATTR_NAME, com::Variant::Text("Sonehavn")},
                              {zeza::TIDE_ATTR_TIME_ZONE, com::Variant::Of<VT_R8>(1.0)},
                              {167, com::Variant::Text("Z0,1.20,0:M2,0.85,120.0:S2,0.30,150.0:K1,0.10,200.0")}});
  ASSERT_TRUE(station);
  At(kTideDay17 + 6.0 / 24);
  win_->ShowStation(station.get());
  ASSERT_TRUE(win_->Visible);
  EXPECT_TRUE(win_->m_rbTimeLocal->Enabled);
  EXPECT_TRUE(win_->m_rbTimeLocal2->Enabled);
  EXPECT_EQ(win_->m_pnlCurTime->Caption.get(), "06:00");
  const std::string gmtHeight = win_->m_pnlCurTide->Caption;
  const std::string gmtHigh = win_->m_pnlMaxTide->Caption;

  // Station time (zone +1: UTC = station time + 1 h): the clock one hour
  // back, the same moment's height, the next high water an hour earlier
  // on the clock, the caption's mark.
  win_->m_rbTimeLocal->Checked = true;
  EXPECT_FALSE(win_->gmtMode());
  EXPECT_TRUE(win_->m_rbTimeLocal2->Checked);
  EXPECT_EQ(win_->Caption.get(), " Sonehavn  !");
  EXPECT_EQ(win_->m_pnlCurTime->Caption.get(), "05:00");
  EXPECT_EQ(win_->m_pnlCurTide->Caption.get(), gmtHeight);
  const int gmtHour = std::stoi(gmtHigh.substr(0, 2));
  EXPECT_EQ(std::stoi(win_->m_pnlMaxTide->Caption.get().substr(0, 2)), (gmtHour + 23) % 24);
  EXPECT_EQ(win_->m_pnlMaxTide->Caption.get().substr(2), gmtHigh.substr(2));
  EXPECT_FALSE(win_->m_axTide->inputGmt());
  // Back to GMT from the stream page's twin.
  win_->m_rbTimeGMT2->Checked = true;
  EXPECT_TRUE(win_->gmtMode());
  EXPECT_TRUE(win_->m_rbTimeGMT->Checked);
  EXPECT_EQ(win_->m_pnlCurTime->Caption.get(), "06:00");
  EXPECT_EQ(win_->Caption.get(), " Sonehavn  (GMT)");

  // A station without a readable time zone never opens.
  win_->Hide();
  auto noZone = MadeStation(zeza::TIDE_CLASS_STATION, {{zeza::TIDE_ATTR_NAME, com::Variant::Text("Utan")},
                                                       {167, com::Variant::Text("M2,0.85,120.0")}});
  win_->ShowStation(noZone.get());
  EXPECT_FALSE(win_->Visible);
}

TEST_F(TTideWinTest, StreamPageShowsFloodEbbOnlyWhenTheStreamHasOne) {
  At(kTideDay17 + 6.0 / 24);
  win_->ShowStation(Stored(20).get());  // the fairway's flood, 320 degrees, 1.2 kn
  ASSERT_TRUE(win_->Visible);
  EXPECT_EQ(win_->PageControl->ActivePage, win_->TabSheetStream);
  EXPECT_EQ(win_->m_pnlCurTime2->Caption.get(), "06:00");
  EXPECT_EQ(win_->m_pnlStreamSpeed->Caption.get(), "1.20 kn");
  EXPECT_EQ(win_->m_pnlStreamDirection->Caption.get(), "320 \xB0");  // the degree sign in Windows-1252
  EXPECT_EQ(win_->m_btnFloodEbb->Caption.get(), "Flood");
  EXPECT_TRUE(win_->m_btnFloodEbb->Visible);
  EXPECT_TRUE(win_->m_lblFloodEbb->Visible);
  EXPECT_EQ(win_->m_axStream->graphMode(), zeza::STREAM_GRAPH_FLOOD_EBB);
  // The toggle picks the other graph mode.
  win_->m_btnFloodEbb->Down = true;
  win_->m_btnFloodEbbClick(win_->m_btnFloodEbb);
  EXPECT_EQ(win_->m_axStream->graphMode(), zeza::STREAM_GRAPH_SPEED);

  // A stream that is neither flood nor ebb (255): the controls go.
  auto neither = MadeStation(zeza::TIDE_CLASS_STREAM_FIXED, {{zeza::TIDE_ATTR_TIME_ZONE, com::Variant::Of<VT_R8>(0.0)},
                                                             {117, com::Variant::Of<VT_R8>(90.0)},
                                                             {84, com::Variant::Of<VT_R8>(0.8)}});
  win_->ShowStation(neither.get());
  EXPECT_EQ(win_->stationName(), "Stream Info");
  EXPECT_EQ(win_->m_pnlStreamSpeed->Caption.get(), "0.80 kn");
  EXPECT_EQ(win_->m_btnFloodEbb->Caption.get(), "---");
  EXPECT_FALSE(win_->m_btnFloodEbb->Visible);
  EXPECT_FALSE(win_->m_lblFloodEbb->Visible);
  // And back with a flood.
  win_->ShowStation(Stored(20).get());
  EXPECT_TRUE(win_->m_btnFloodEbb->Visible);
  EXPECT_TRUE(win_->m_lblFloodEbb->Visible);
}

TEST_F(TTideWinTest, ValuesUnderTheMouseInTheCursorColourAndBack) {
  At(kTideDay17 + 6.0 / 24);
  win_->SetDiagramColours(0x000000, 0x804000, 0x0000FF, 0xFFFFFF, 0xC0C0C0, 0x000000, 0x0080FF, 0x00C000);
  EXPECT_EQ(win_->m_axTide->colour(zeza::DIAGRAM_CURVE), 0x804000u);
  EXPECT_EQ(win_->m_axStream->colour(zeza::DIAGRAM_EBB), 0x0080FFu);
  EXPECT_NE(win_->m_axTide->colour(zeza::DIAGRAM_EBB), 0x0080FFu);  // the tide array has no ebb colour
  win_->ShowStation(Nearest(10.660, 59.096).get());
  const std::string now = win_->m_pnlCurTide->Caption;
  // The diagram reports 09:30 and 1.5 m under the mouse.
  win_->m_axTide->OnMouseAction(win_->m_axTide, 9.5, 1.5);
  EXPECT_FALSE(win_->currentValues());
  EXPECT_EQ(win_->m_pnlCurTime->Caption.get(), "09:30");
  EXPECT_EQ(win_->m_pnlCurTide->Caption.get(), "1.50 m.");
  EXPECT_EQ(vcl::ColorToRGB(win_->m_pnlCurTide->Font->Color), 0x00C000u);
  EXPECT_EQ(vcl::ColorToRGB(win_->m_pnlStreamSpeed->Font->Color), 0x00C000u);
  // Over a label of the window: the current values in the text colour.
  win_->TideMouseMove(win_->m_lblTide, vcl::TShiftState(), 1, 1);
  EXPECT_TRUE(win_->currentValues());
  EXPECT_EQ(win_->m_pnlCurTime->Caption.get(), "06:00");
  EXPECT_EQ(win_->m_pnlCurTide->Caption.get(), now);
  EXPECT_EQ(vcl::ColorToRGB(win_->m_pnlCurTide->Font->Color), vcl::ColorToRGB(vcl::clWindowText));
  // The stream diagram's event takes its panels and the flood/ebb caption.
  win_->m_axStream->OnMouseAction(win_->m_axStream, 13.25, 0.75, 135.0, zeza::TIDAL_STREAM_EBB);
  EXPECT_EQ(win_->m_pnlCurTime2->Caption.get(), "13:15");
  EXPECT_EQ(win_->m_pnlStreamSpeed->Caption.get(), "0.75 kn");
  EXPECT_EQ(win_->m_pnlStreamDirection->Caption.get(), "135 \xB0");
  EXPECT_EQ(win_->m_btnFloodEbb->Caption.get(), "Ebb");
  // From the chart (the main window's mouse move).
  win_->UpdateCurrentValues();
  EXPECT_TRUE(win_->currentValues());
  EXPECT_EQ(win_->m_pnlCurTide->Caption.get(), now);
}

}  // namespace
}  // namespace kovren
