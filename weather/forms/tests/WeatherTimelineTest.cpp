// The weather panel's timeline view offscreen over a forecast with known
// values: its size and set-up, day spans, the map-centre graph's curve, a
// route graph through a gale with its alarm points, the source fallbacks
// and the read-outs (alarm states, wave periods, relative directions).
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "platform/util/DateTime.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "platform/vcl/TScreen.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/WeatherTimeSeries.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "testsupport/TempFolder.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {
namespace {

using namespace vcl;
namespace wx = zeza::weather;
const double kT0 = util::kUnixDateDelta + 1797465600.0 / 86400.0;  // 2026-12-17 00:00 UTC

class WeatherTimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wx::ForecastSpec spec;
    std::string error;
    // Wind from the west, 2 m/s per degree east (a gale east of 5 E),
    // growing 0.25 m/s an hour; pressure and waves constant in space.
    ASSERT_TRUE(wx::ParseForecastSpec("grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 9\n"
                                      "field UGRD 2*lon + 0.25*h\nfield VGRD 0\nfield PRMSL 101500 - 20*h\n"
                                      "field HTSGW 2\nfield DIRPW 340\nfield PERPW 7\n",
                                      spec, error))
        << error;
    ASSERT_TRUE(wx::WriteGribForecast(spec, (dir_ / "f.grb").string(), error)) << error;
    WeatherHooks hooks;
    hooks.setDisplayParam = [](int32_t, int32_t) {};
    hooks.mapCentre = [](GeoPoint* p) {
      *p = GeoPoint{deg2nrm(2.0), deg2nrm(50.0)};
      return true;
    };
    hooks.vesselPosition = [](GeoPoint* p) {
      *p = GeoPoint{deg2nrm(5.0), deg2nrm(50.0)};
      return true;
    };
    m_.CreateComponents(hooks);
    ASSERT_EQ(m_.LoadForecast((dir_ / "f.grb").string()), S_OK);
    WeatherManagerInstance = &m_;
    dlg_ = std::make_unique<TWeatherDlg2>(nullptr);
    dlg_->hooks.layout = [] {
      WeatherPanelLayout l;
      l.mainPanelVisible = true;
      l.mainPanelLeft = 1000;
      l.sideToolbarLayout = true;
      l.toolBar2Width = 60;
      return l;
    };
    dlg_->hooks.requestOverlayRedraw = [this] { ++redraws_; };
    Params({4, 10});
  }
  void TearDown() override {
    dlg_.reset();
    WeatherManagerInstance = nullptr;
  }
  void Params(std::initializer_list<int32_t> classes) {
    dlg_->displayParams.clear();
    for (int32_t c : classes) {
      TWParam p;
      p.type = c;
      dlg_->displayParams.push_back(p);
    }
  }
  void Open() {
    dlg_->sbtTimeline->Down = true;
    dlg_->sbtTimelineClick(dlg_->sbtTimeline);
  }
  wx::WeatherGraph& Graph() { return dlg_->CMWGraph->Graph(); }
  uint32_t GraphInt(int32_t property) {
    com::Variant v;
    dlg_->GraphInterface()->get_GraphProperty(property, &v);
    return v.As<VT_UI4>().value_or(0);
  }
  // Paints the graph as on screen and moves its cursor to a date.
  double CursorAt(double date) {
    TBitmap bmp;
    bmp.SetSize(700, 300);
    Graph().Paint(bmp.Canvas->Handle, RECT{0, 0, 700, 300});
    return Graph().MoveCursor(Graph().TimeToX(date), (Graph().PlotRect().top + Graph().PlotRect().bottom) / 2);
  }
  // Hands the graph constant series through the route provider.
  void Constant(std::initializer_list<std::tuple<int32_t, int32_t, double>> series) {
    dlg_->routeProvider->Clear();
    for (const auto& [cls, attr, value] : series) {
      std::vector<wx::TimeSeriesValue> v{{kT0, value}, {kT0 + 2, value}};
      com::SafeArray a = com::SafeArray::WithElementSize(VT_UI1, 16, {{2, 0}});
      void* data = nullptr;
      a.AccessData(&data);
      std::memcpy(data, v.data(), 32);
      a.UnaccessData();
      ASSERT_EQ(dlg_->routeProvider->SetSeries(cls, attr, com::Variant::ByRef(&a)), S_OK);
    }
    ASSERT_EQ(dlg_->GraphInterface()->set_DataProvider(dlg_->routeProvider.get()), S_OK);
  }

  testing::TempFolder dir_{"wx-timeline"};
  WeatherManager2 m_{(dir_ / "Weather.ini").string()};
  std::unique_ptr<TWeatherDlg2> dlg_;
  int redraws_ = 0;
};

TEST_F(WeatherTimelineTest, OpensWithItsSizeRowsAndSetUp) {
  Open();
  EXPECT_TRUE(dlg_->graphShown);
  EXPECT_TRUE(dlg_->graphInitialised);
  EXPECT_EQ(dlg_->PageControlClient->ActivePage.get(), dlg_->TabSheetGraph);
  EXPECT_EQ(dlg_->Width, 940);
  EXPECT_EQ(dlg_->Height, 308);
  EXPECT_EQ(dlg_->Top, static_cast<int>(Screen->Height) - 308);
  EXPECT_EQ(GraphInt(wx::kGraphDays), 3u);
  EXPECT_EQ(GraphInt(wx::kGraphAxisStep), 2u);
  EXPECT_EQ(Graph().Font().name, "Haettenschweiler");
  ASSERT_TRUE(dlg_->pointProvider);
  ASSERT_TRUE(dlg_->routeProvider);
  std::vector<std::string> names;
  std::vector<bool> checked;
  for (const TWGraphParam& r : dlg_->graphRows) {
    names.push_back(r.name);
    checked.push_back(r.checked);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Wind", "Total Waves", "(Rel.Dir)", "(Periods)"}));
  EXPECT_EQ(checked, (std::vector<bool>{true, true, false, false}));
  // The map-centre graph's position, and the mark asked for.
  EXPECT_EQ(dlg_->graphSource, 0);
  EXPECT_EQ(weatherGraphPosition.x, deg2nrm(2.0));
  EXPECT_GT(redraws_, 0);

  // Closing: compact size; reopening keeps the set-up and a checked
  // "Pressure" row, the option rows come back unchecked.
  auto* provider = dlg_->pointProvider.get();
  dlg_->sbtTimeline->Down = false;
  dlg_->sbtTimelineClick(dlg_->sbtTimeline);
  EXPECT_FALSE(dlg_->graphShown);
  EXPECT_EQ(dlg_->Width, 481);
  EXPECT_EQ(dlg_->Height, 255);
  Params({1, 4, 10});
  dlg_->graphRows.insert(dlg_->graphRows.begin(), TWGraphParam{{{{1, 5, ""}}}, "Pressure", "", 1, true, {}});
  dlg_->graphRows.back().checked = true;
  Open();
  EXPECT_EQ(dlg_->pointProvider.get(), provider);
  ASSERT_EQ(dlg_->graphRows.size(), 5u);
  EXPECT_TRUE(dlg_->graphRows[0].checked);
  EXPECT_FALSE(dlg_->graphRows[4].checked);
}

TEST_F(WeatherTimelineTest, DaySpansAndAxisSteps) {
  Open();
  struct Case {
    unsigned days;
    bool full;
    uint32_t wantDays, wantStep;
  } cases[] = {{1, false, 1, 1}, {7, false, 7, 6}, {7, true, 7, 3}, {10, false, 10, 6},
               {10, true, 10, 4}, {0, false, 1, 1},  {12, false, 10, 6}};
  for (const Case& k : cases) {
    dlg_->sbtFullGraph->Down = k.full;
    dlg_->SetGraphDays(k.days);
    EXPECT_EQ(GraphInt(wx::kGraphDays), k.wantDays) << k.days;
    EXPECT_EQ(GraphInt(wx::kGraphAxisStep), k.wantStep) << k.days << (k.full ? " full" : "");
  }
  // The days edit through its up-down.
  dlg_->sbtFullGraph->Down = false;
  dlg_->WGudDays->Position = 5;
  EXPECT_EQ(GraphInt(wx::kGraphDays), 5u);
  EXPECT_EQ(GraphInt(wx::kGraphAxisStep), 4u);
  // The full-graph button hides the compact controls and takes its column.
  dlg_->sbtFullGraph->Down = true;
  dlg_->sbtFullGraphClick(dlg_->sbtFullGraph);
  EXPECT_FALSE(dlg_->PageControlLeft->Visible);
  EXPECT_EQ(GraphInt(wx::kGraphAxisStep), 2u);
  // Closed from the full graph, the compact panel has its controls; opened
  // again, the button is up beside them.
  dlg_->sbtTimeline->Down = false;
  dlg_->sbtTimelineClick(dlg_->sbtTimeline);
  EXPECT_TRUE(dlg_->PageControlLeft->Visible);
  Open();
  EXPECT_FALSE(dlg_->sbtFullGraph->Down);
  EXPECT_TRUE(dlg_->PageControlLeft->Visible);
}

TEST_F(WeatherTimelineTest, MapCentreCurveAndTimeMarker) {
  Open();
  ASSERT_EQ(m_.SetDisplayTime(util::VariantTimeToDateTime(kT0 + 0.5), false), S_OK);
  dlg_->SetGraphTime();
  EXPECT_NEAR(Graph().CurrentTime(), kT0 + 0.5, 1e-6);
  dlg_->graphRows[1].checked = false;  // the wind alone
  dlg_->ApplySeriesVisibility();
  TBitmap bmp;
  bmp.PixelFormat = pf32bit;
  bmp.SetSize(700, 300);
  dlg_->CMWGraph->PaintTo(bmp.Canvas->Handle, RECT{0, 0, 700, 300});
  // Wind at 2 E: 4 m/s + 0.25 m/s an hour, in the panel's wind unit.
  int32_t units = 0;
  m_.GetClassUnits(4, &units);
  std::string unit;
  Graph().UnitConvertor()->GetUnit(15, &unit);
  const COLORREF colour = Graph().SeriesColour(4, 15);
  for (int i = 0; i <= 8; i += 2) {
    const double hours = 6.0 * i;
    double shown = 0;
    ASSERT_TRUE(wx::ConvertWeatherUnit(15, unit, 4 + 0.25 * hours, &shown)) << unit;
    const int x = Graph().TimeToX(kT0 + hours / 24), y = *Graph().ValueToY(4, 15, shown);
    bool near = false;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) near = near || ColorToRGB(bmp.Canvas->Pixels[x + dx][y + dy]) == colour;
    EXPECT_TRUE(near) << "hour " << hours;
  }
  const int mx = Graph().TimeToX(kT0 + 0.5);
  EXPECT_EQ(ColorToRGB(bmp.Canvas->Pixels[mx][Graph().PlotRect().bottom - 2]), RGB(255, 0, 0));
}

TEST_F(WeatherTimelineTest, RouteGraphShowsAlarmPointsWhereItCrossesAGale) {
  Params({4, 10, 15});  // with the "Alarm Zone" row
  TWAlarmSet set;
  set.Owner = &m_.alarms;
  ASSERT_TRUE(set.ParseIniText("1;4,15,1,20.000000,32;"));  // wind above 20 kn
  m_.alarms.Sets.push_back(set);
  m_.alarms.CheckAvailable();
  m_.UpdateAlarmText(false);
  // Eastward along 50 N, one degree every two hours from 1 E.
  for (int i = 0; i < 9; ++i)
    dlg_->route1Points.push_back({util::VariantTimeToDateTime(kT0 + i / 12.0),
                                  GeoPoint{deg2nrm(1.0 + i), deg2nrm(50.0)}, 12, 90, 0});
  ASSERT_EQ(m_.AnalyzeRoute(&dlg_->route1Points), S_OK);
  Open();  // route 1 has points: the view opens on it
  EXPECT_EQ(dlg_->graphSource, 3);
  EXPECT_EQ(dlg_->cmbGraphType->ItemIndex, 3);
  std::vector<wx::TimeSeriesValue> alarm = Graph().DisplaySeries(15, 38);
  ASSERT_EQ(alarm.size(), 9u);
  TBitmap bmp;
  bmp.PixelFormat = pf32bit;
  bmp.SetSize(700, 300);
  Graph().Paint(bmp.Canvas->Handle, RECT{0, 0, 700, 300});
  const int yBand = Graph().PlotRect().bottom + 4;
  for (int i = 0; i < 9; ++i) {
    // 2*lon + 0.25*h m/s above 10.2958 m/s from 5 E (at hour 8) on.
    const double lon = 1.0 + i, hours = 2.0 * i;
    const int want = 2 * lon + 0.25 * hours > 10.295798 ? 2 : 1;
    EXPECT_EQ(alarm[static_cast<size_t>(i)].value, want) << "point " << i;
    if (i < 8) {
      const COLORREF band = ColorToRGB(bmp.Canvas->Pixels[Graph().TimeToX(kT0 + (i + 0.5) / 12.0)][yBand]);
      EXPECT_EQ(band == RGB(230, 0, 0), want == 2) << "point " << i;
    }
  }
  // The wind along the route, from the manager's series: from the west,
  // or from astern (180) relative to the eastbound ship.
  std::vector<wx::TimeSeriesValue> wind = Graph().DisplaySeries(4, 15);
  ASSERT_EQ(wind.size(), 9u);
  EXPECT_NEAR(wind[0].time, kT0, 1e-9);
  EXPECT_NEAR(Graph().DisplaySeries(4, 14)[2].value, 270, 1e-3);
  dlg_->relativeDirections = true;
  dlg_->cmbGraphTypeChange(dlg_->cmbGraphType);
  EXPECT_EQ(dlg_->graphSource, 3);
  EXPECT_NEAR(Graph().DisplaySeries(4, 14)[2].value, 180, 1e-3);
  dlg_->relativeDirections = false;

  // Route 2 without points falls back: from route 1 to the map centre.
  dlg_->cmbGraphType->ItemIndex = 4;
  dlg_->cmbGraphTypeChange(dlg_->cmbGraphType);
  EXPECT_EQ(dlg_->cmbGraphType->ItemIndex, 0);
  EXPECT_EQ(dlg_->graphSource, 0);
  // From "Vessel Pos" it returns there.
  dlg_->cmbGraphType->ItemIndex = 1;
  dlg_->cmbGraphTypeChange(dlg_->cmbGraphType);
  dlg_->cmbGraphType->ItemIndex = 4;
  dlg_->cmbGraphTypeChange(dlg_->cmbGraphType);
  EXPECT_EQ(dlg_->graphSource, 1);
}

TEST_F(WeatherTimelineTest, GraphCursorReadOuts) {
  Open();
  ASSERT_EQ(dlg_->sgParams->RowCount, 4);  // Wind, Total Waves, (Rel.Dir), (Periods)
  // Alarm states under the cursor, in a row of their own.
  Params({15});
  dlg_->BuildGraphRows();
  dlg_->fillParamGridStep();
  struct AlarmCase {
    double state;
    const char* text;
  } alarms[] = {{0.5, "Unknown"}, {1.5, ""}, {2.5, "Alarm"}, {3.5, "Cyclone!"}, {4.5, "(as it was)"}};
  for (const AlarmCase& k : alarms) {
    dlg_->sgParams->Cells[2][0] = "(as it was)";
    Constant({{15, 38, k.state}});
    dlg_->CMWGraphMouseAction(dlg_->CMWGraph, CursorAt(kT0 + 1));
    EXPECT_EQ(dlg_->sgParams->Cells[2][0], k.text) << k.state;
  }
  // Waves with periods; wind with relative directions (90 is on the port
  // side, 300 on the starboard side: the direction turned half round).
  Params({4, 10});
  dlg_->BuildGraphRows();
  dlg_->fillParamGridStep();
  dlg_->graphRows.back().checked = true;  // (Periods)
  dlg_->ApplyGraphUnits();
  com::ComPtr<wx::IUnitConvertor> units = Graph().UnitConvertor();
  units->SetUnit(com::Variant::Of<VT_I4>(15), "m_s");
  units->SetUnit(com::Variant::Of<VT_I4>(25), "m");
  dlg_->graphRows[0].unitText = "m/s";
  dlg_->graphRows[1].unitText = "m";
  struct DirCase {
    bool relative;
    double direction;
    const char *wind, *waves;
  } dirs[] = {
      {false, 90, "5.0 m/s", "2.3 m  8.0 s"},
      {true, 90, "5.0 m/s   90\xB0 P", "2.3 m  8.0 s  180\xB0 S"},
      {true, 300, "5.0 m/s  120\xB0 S", "2.3 m  8.0 s  180\xB0 S"},
  };
  for (const DirCase& k : dirs) {
    dlg_->relativeDirections = k.relative;
    Constant({{4, 15, 5}, {4, 14, k.direction}, {10, 25, 2.345}, {10, 24, 0}, {10, 28, 8}});
    const double date = CursorAt(kT0 + 1);
    dlg_->CMWGraphMouseAction(dlg_->CMWGraph, date);
    EXPECT_EQ(std::string(dlg_->sgParams->Cells[2][0]), k.wind);
    EXPECT_EQ(std::string(dlg_->sgParams->Cells[2][1]), k.waves);
    EXPECT_FALSE(dlg_->routeReadoutShown);
  }
  // A series without a value where the cursor is leaves no text.
  Constant({{4, 15, 5}, {10, 25, 2.345}, {10, 28, 8}});
  dlg_->CMWGraphMouseAction(dlg_->CMWGraph, CursorAt(kT0 + 1));
  EXPECT_EQ(std::string(dlg_->sgParams->Cells[2][1]), "");
  // The cursor leaving the plot empties the column.
  dlg_->CMWGraphMouseAction(dlg_->CMWGraph, DBL_MAX);
  for (int r = 0; r < dlg_->sgParams->RowCount; ++r) EXPECT_EQ(dlg_->sgParams->Cells[2][r], "") << r;
}

TEST_F(WeatherTimelineTest, ChartCursorReadOut) {
  Open();
  dlg_->graphRows.back().checked = true;  // (Periods)
  dlg_->ShowCursorWeather(GeoPoint{deg2nrm(3.0), deg2nrm(50.0)});
  EXPECT_TRUE(dlg_->routeReadoutShown);
  // Wind 6 m/s at 3 E at the display time (the forecast's start), in the
  // panel's unit; waves 2 m with a 7 s period.
  std::string unit;
  Graph().UnitConvertor()->GetUnit(15, &unit);
  double wind = 0;
  ASSERT_TRUE(wx::ConvertWeatherUnit(15, unit, 6, &wind));
  char want[64];
  std::snprintf(want, sizeof want, "%s %s", wx::WeatherUnitFormat(15, unit), dlg_->graphRows[0].unitText.c_str());
  char text[64];
  std::snprintf(text, sizeof text, want, wind);
  EXPECT_EQ(dlg_->sgParams->Cells[2][0], text);
  EXPECT_EQ(dlg_->sgParams->Cells[2][1], "2.0 " + dlg_->graphRows[1].unitText + "  7.0 s");
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// A load whose items give no times keeps the sentinel range (first the
// largest double, last the smallest): the timeline stays closed instead of
// drawing over an empty or endless span.
TEST_F(WeatherTimelineTest, ForecastWithoutTimesLeavesTheTimelineClosed) {
  WeatherLoadState s;
  s.itemsRead = true;
  s.itemCount = 1;
  s.itemTypes = {4};
  s.firstTime = DBL_MAX;
  s.lastTime = DBL_MIN;
  ASSERT_TRUE(m_.BeginLoad());
  m_.ApplyLoad(s, false);
  ASSERT_TRUE(m_.IsDataLoaded());
  dlg_->SetPanelSize(kWeatherPanelCompactWidth, kWeatherPanelHeight);
  Open();
  EXPECT_FALSE(dlg_->sbtTimeline->Down);
  EXPECT_FALSE(dlg_->graphShown);
  EXPECT_FALSE(dlg_->graphInitialised);
  EXPECT_EQ(dlg_->Width, kWeatherPanelCompactWidth);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The panel as the operator sees it: the graph control paints itself into
// the panel's image with the map-centre curve. KOVREN_TIMELINE_SCREENSHOT
// names a PNG file to keep the picture in (the manual's screenshot).
TEST_F(WeatherTimelineTest, PanelImageShowsTheMapCentreGraph) {
  Params({1, 4, 10, 15});
  TWAlarmSet set;
  set.Owner = &m_.alarms;
  ASSERT_TRUE(set.ParseIniText("1;4,15,1,20.000000,32;"));  // wind above 20 kn
  m_.alarms.Sets.push_back(set);
  m_.alarms.CheckAvailable();
  m_.UpdateAlarmText(false);
  dlg_->hooks.layout = [] {
    WeatherPanelLayout l;
    l.mainPanelVisible = true;
    l.mainPanelLeft = 1400;
    return l;
  };
  dlg_->Show();
  dlg_->ShowForecastState();
  Open();
  // The time strip moves the graph's marker.
  dlg_->SetForecastTime(util::VariantTimeToDateTime(kT0 + 0.75), false);
  EXPECT_NEAR(Graph().CurrentTime(), kT0 + 0.75, 1e-6);
  dlg_->graphRows.back().checked = true;  // periods
  dlg_->graphRows.front().checked = true;  // pressure
  dlg_->fillParamGridStep();
  dlg_->ApplySeriesVisibility();
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> img(dlg_->GetFormImage());
  ASSERT_TRUE(img);
  EXPECT_EQ(img->Width, static_cast<int>(dlg_->ClientWidth));
  // The graph's part of the panel image is what the graph draws.
  const int w = dlg_->CMWGraph->ClientWidth, h = dlg_->CMWGraph->ClientHeight;
  TBitmap alone;
  alone.PixelFormat = pf32bit;
  alone.SetSize(w, h);
  dlg_->CMWGraph->PaintTo(alone.Canvas->Handle, RECT{0, 0, w, h});
  const TPoint origin = dlg_->ScreenToClient(dlg_->CMWGraph->ClientToScreen(TPoint(0, 0)));
  int differ = 0, curve = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor c = alone.Canvas->Pixels[x][y];
      differ += img->Canvas->Pixels[origin.x + x][origin.y + y] != c;
      curve += ColorToRGB(c) == Graph().SeriesColour(4, 15);
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(curve, 100);  // the wind curve and its arrows
  if (const char* keep = std::getenv("KOVREN_TIMELINE_SCREENSHOT")) {
    TPngImage png;
    png.Assign(img.get());
    png.SaveToFile(keep);
  }
  dlg_->Hide();
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// Which source the view opens on, by the last source and the routes that
// have points; and closing asks for the chart's redraw only when the
// map-centre mark must go.
TEST_F(WeatherTimelineTest, OpeningChoosesARouteWithPointsAndClosingRedrawsForTheMapCentre) {
  struct Case {
    int previous;
    bool route1, route2;
    int opensOn;
    bool closingRedraws;
  } cases[] = {
      {0, false, false, 0, true}, {0, true, false, 3, false}, {0, false, true, 4, false},
      {0, true, true, 3, false},  {3, true, true, 4, false},  {4, true, true, 4, false},
      {1, false, false, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("previous " + std::to_string(k.previous) + (k.route1 ? " route 1" : "") +
                 (k.route2 ? " route 2" : ""));
    dlg_->route1Points.clear();
    dlg_->route2Points.clear();
    for (int i = 0; i < 3; ++i) {
      const TWRoutePoint p{util::VariantTimeToDateTime(kT0 + i / 4.0), GeoPoint{deg2nrm(1.0 + i), deg2nrm(50.0)}, 12,
                           90, 1};
      if (k.route1) dlg_->route1Points.push_back(p);
      if (k.route2) dlg_->route2Points.push_back(p);
    }
    dlg_->graphSource = k.previous;
    dlg_->cmbGraphType->ItemIndex = k.previous;
    Open();
    EXPECT_EQ(dlg_->graphSource, k.opensOn);
    const int before = redraws_;
    dlg_->sbtTimeline->Down = false;
    dlg_->sbtTimelineClick(dlg_->sbtTimeline);
    EXPECT_EQ(redraws_ > before, k.closingRedraws);
  }
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The point sources: the map centre (2 E), the own ship (5 E), and the
// cursor source, which leaves the graph to the chart's mouse moves.
TEST_F(WeatherTimelineTest, PointSourcesServeTheirPositions) {
  Open();
  std::string unit;
  Graph().UnitConvertor()->GetUnit(15, &unit);
  struct Case {
    int source;
    double windAtStart;  // m/s at the forecast's first time
  } cases[] = {{1, 10}, {0, 4}, {2, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source);
    dlg_->cmbGraphType->ItemIndex = k.source;
    dlg_->cmbGraphTypeChange(dlg_->cmbGraphType);
    EXPECT_EQ(dlg_->graphSource, k.source);
    double want = 0;
    ASSERT_TRUE(wx::ConvertWeatherUnit(15, unit, k.windAtStart, &want));
    EXPECT_NEAR(Graph().DisplaySeries(4, 15).at(0).value, want, 1e-3);
  }
  // The chart's mouse over 7 E with the cursor source.
  dlg_->ShowPointGraph(GeoPoint{deg2nrm(7.0), deg2nrm(50.0)}, false);
  double want = 0;
  ASSERT_TRUE(wx::ConvertWeatherUnit(15, unit, 14, &want));
  EXPECT_NEAR(Graph().DisplaySeries(4, 15).at(0).value, want, 1e-3);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The one-time set-up's calls all reach the graph, in their values.
TEST_F(WeatherTimelineTest, SetUpReachesTheGraph) {
  Open();
  com::ComPtr<wx::IWeatherGraph> g = dlg_->GraphInterface();
  struct GraphCase {
    int32_t property;
    uint32_t value;
  } graph[] = {{0, 3}, {10, 2}, {4, 1},  {5, 1},  {6, 2},  {7, 2},  {9, 2},  {8, 3},
               {1, 1}, {2, 6},  {3, 5},  {12, 2}, {13, 3}, {14, 3}, {16, 0xFF808080u}, {15, 1},
               {24, 4}, {25, 2}, {26, 3}};
  for (const GraphCase& k : graph) {
    com::Variant v;
    ASSERT_EQ(g->get_GraphProperty(k.property, &v), S_OK) << k.property;
    EXPECT_EQ(v.As<VT_UI4>(), k.value) << k.property;
  }
  com::Variant v;
  ASSERT_EQ(g->get_GraphProperty(21, &v), S_OK);
  EXPECT_EQ(v.text(), "%a %d/%m");
  ASSERT_EQ(g->get_GraphProperty(28, &v), S_OK);
  EXPECT_EQ(v.text(), "%d/%m %H:%M");
  ASSERT_EQ(g->get_GraphProperty(19, &v), S_OK);
  EXPECT_EQ(v.As<VT_UI4>().value_or(0) >> 24, 0xFFu);
  struct SeriesCase {
    int32_t cls, attribute, property;
    uint32_t value;
  } series[] = {{1, 5, 4, 2},    {4, 15, 4, 2},   {14, 35, 4, 2},  {4, 14, 8, 2},   {10, 24, 7, 4},
                {8, 24, 9, 10},  {5, 14, 10, 20}, {12, 32, 14, 10}, {12, 32, 15, 100}};
  for (const SeriesCase& k : series) {
    ASSERT_EQ(g->get_TimeSeriesProperty(k.cls, k.attribute, k.property, &v), S_OK) << k.cls << "," << k.attribute;
    EXPECT_EQ(v.As<VT_UI4>(), k.value) << k.cls << "," << k.attribute << " property " << k.property;
  }
  // The swell height's dash: an empty byte array, handed by reference and
  // kept by value (the panel's array is gone after the call).
  ASSERT_EQ(g->get_TimeSeriesProperty(8, 25, 5, &v), S_OK);
  EXPECT_EQ(v.vt(), VT_ARRAY | VT_UI1);
  ASSERT_NE(v.array(), nullptr);
  EXPECT_EQ(v.array()->size(), 0u);
}

}  // namespace
}  // namespace kovren
