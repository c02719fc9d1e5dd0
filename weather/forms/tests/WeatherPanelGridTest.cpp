// The weather panel's parameter grid (the check-box words, filling,
// toggling by mouse and key), the graph saved with Ctrl+S as a JPEG image
// painted by the graph itself (also under another window), the cursor
// information choice, and message 1051 of a background load handled
// whether the panel shows or not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TJPEGImage.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "routes/LegTimes.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "testsupport/Pump.h"
#include "testsupport/TempFolder.h"
#include "weather/TGribLoadThread.h"
#include "weather/forms/GridCellCheck.h"
#include "weather/forms/TWeatherDlg2.h"
#include "weather/forms/WeatherGraphExport.h"

namespace kovren {
namespace {

using namespace vcl;

uint32_t Word(TStringGrid* g, int c, int r) { return GridCellWord(g, c, r); }
void SetWord(TStringGrid* g, int c, int r, uint32_t w) {
  g->Objects[c][r] = reinterpret_cast<TObject*>(static_cast<uintptr_t>(w));
}

TEST(GridCellCheck, TheCellWordHoldsKindAndState) {
  TForm form(nullptr);
  TStringGrid grid(&form);
  grid.Parent = &form;
  grid.ColCount = 3;
  grid.RowCount = 4;
  const struct {
    uint32_t before;
    int op;  // 0 set checked 1, 1 set checked 0, 2 init kind 0 state 1, 3 init kind 1 state 0, 4 none
    uint32_t after;
    bool box, checked;
  } cases[] = {
      {5, 0, 0x10005, true, true},      {0x10005, 1, 5, true, false}, {0x1000000, 4, 0x1000000, false, true},
      {0x10001, 2, 0x10000, false, true}, {0x10007, 3, 1, true, false}, {0, 4, 0, false, false},
  };
  for (const auto& c : cases) {
    SetWord(&grid, 2, 1, c.before);
    switch (c.op) {
      case 0: SetGridCellChecked(&grid, 2, 1, 1); break;
      case 1: SetGridCellChecked(&grid, 2, 1, 0); break;
      case 2: InitGridCellCheck(&grid, 2, 1, 0, 1); break;
      case 3: InitGridCellCheck(&grid, 2, 1, 1, 0); break;
      default: break;
    }
    EXPECT_EQ(Word(&grid, 2, 1), c.after) << std::hex << c.before << " op " << c.op;
    EXPECT_EQ(GridCellHasCheckBox(&grid, 2, 1), c.box) << std::hex << c.before;
    EXPECT_EQ(GridCellIsChecked(&grid, 2, 1), c.checked) << std::hex << c.before;
  }
  // Outside the grid: nothing stored, nothing checked.
  SetGridCellChecked(&grid, 5, 9, 1);
  EXPECT_FALSE(GridCellIsChecked(&grid, 5, 9));

  // The hit gives the column first, then the row.
  grid.SetBounds(0, 0, 400, 200);
  grid.DefaultColWidth = 50;
  grid.DefaultRowHeight = 21;
  const TRect cell = grid.CellRect(2, 1);
  int col = -1, row = -1;
  EXPECT_TRUE(GridCellHit(&grid, cell.Left + 3, cell.Top + 3, col, row));
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(GridCellHit(&grid, 390, 5, col, row)) << "right of the last column";
}

TEST(WeatherGraphFileName, EveryFieldHasTwoDigits) {
  using util::EncodeDate;
  using util::EncodeTime;
  EXPECT_EQ(WeatherGraphFileName(EncodeDate(2026, 1, 1) + EncodeTime(9, 5, 0, 0)), "Weather Graph 260101-0905.jpg");
  EXPECT_EQ(WeatherGraphFileName(EncodeDate(2031, 12, 24) + EncodeTime(23, 59, 59, 0)),
            "Weather Graph 311224-2359.jpg");
}

TWGraphParam Row(const char* name, int count, uint32_t cls, std::initializer_list<uint32_t> attrs, bool checked) {
  TWGraphParam p;
  p.name = name;
  p.seriesCount = count;
  p.checked = checked;
  int i = 0;
  for (uint32_t a : attrs) p.series[static_cast<size_t>(i++)] = {cls, a, ""};
  return p;
}

// The panel on a real forecast: wind and waves over the North Sea for two
// days.
class WeatherPanelGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    util::SetProgramFolder(dir.str());
    std::filesystem::create_directories(dir / "Screens");
    zeza::weather::ForecastSpec spec;
    std::string error;
    ASSERT_TRUE(zeza::weather::ParseForecastSpec(
        "grid 0 50 20 65 1\ntimes 2026-12-17T00:00:00Z 3 17\nfield UGRD 2 + 0.3*h\nfield VGRD 4 - 0.1*h\n"
        "field HTSGW 1 + 0.05*h\nfield DIRPW 300\nfield PERPW 6 + 0.05*h\n",
        spec, error))
        << error;
    forecast = (dir / "f.prognosis.grb").string();
    ASSERT_TRUE(zeza::weather::WriteGribForecast(spec, forecast, error)) << error;
    manager = std::make_unique<WeatherManager2>((dir / "Weather.ini").string());
    WeatherHooks hooks;
    hooks.setDisplayParam = [](int32_t, int32_t) {};
    ASSERT_EQ(manager->CreateComponents(hooks), S_OK);
    WeatherManagerInstance = manager.get();
    dlg = std::make_unique<TWeatherDlg2>(nullptr);
    dlg->now = [] { return util::EncodeDate(2026, 12, 18) + util::EncodeTime(23, 40, 0, 0); };
    dlg->hooks.requestOverlayRedraw = [this] { ++redraws; };
    LegTable = LegTableState{};
  }
  void TearDown() override {
    dlg.reset();
    WeatherManagerInstance = nullptr;
    manager.reset();
    LegTable = LegTableState{};
  }
  void OpenTimeline() {
    ASSERT_EQ(manager->LoadForecast(forecast), S_OK);
    manager->SetDisplayTime(util::EncodeDate(2026, 12, 17) + 0.5, false);
    dlg->Show();
    dlg->sbtTimeline->Down = true;
    dlg->sbtTimeline->Click();
    ASSERT_TRUE(dlg->graphShown);
    Application->ProcessMessages();
  }

  testing::TempFolder dir{"wx-panel-grid"};
  std::string forecast;
  std::unique_ptr<WeatherManager2> manager;
  std::unique_ptr<TWeatherDlg2> dlg;
  int redraws = 0;
};

TEST_F(WeatherPanelGraphTest, TheGridIsFilledFromTheGraphRowsOrSaysNoData) {
  dlg->graphRows.clear();
  dlg->FillParamGrid();
  EXPECT_EQ(dlg->sgParams->RowCount.get(), 1);
  EXPECT_EQ(dlg->sgParams->Cells[0][0].get(), "No Data!");
  EXPECT_FALSE(GridCellHasCheckBox(dlg->sgParams, 0, 0));

  dlg->sgParams->Align = alNone;
  dlg->sgParams->Height = 200;  // room for every row
  dlg->graphRows = {Row("Wind", 2, 4, {15, 14}, true), Row("Total Waves", 3, 10, {25, 24, 28}, true),
                    Row("(Rel.Dir)", 0, 0, {}, false), Row("(Periods)", 0, 0, {}, false)};
  dlg->FillParamGrid();
  ASSERT_EQ(dlg->sgParams->RowCount.get(), 4);
  const char* names[] = {"Wind", "Total Waves", "(Rel.Dir)", "(Periods)"};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(dlg->sgParams->Cells[0][r].get(), names[r]);
    EXPECT_EQ(Word(dlg->sgParams, 0, r), r < 2 ? 0x10001u : 1u) << names[r];
  }
  EXPECT_EQ(dlg->sgParams->ColWidths[0], 97) << "no scroll bar: the name column takes its room";
  EXPECT_EQ(dlg->sgParams->ColWidths[1], 50);
  EXPECT_EQ(dlg->sgParams->ColWidths[2], 88);
}

TEST_F(WeatherPanelGraphTest, ClickingABoxSwitchesTheRowAndRelDirRebuildsTheDirectionMode) {
  OpenTimeline();
  ASSERT_FALSE(dlg->graphRows.empty());
  int windRow = -1, relDirRow = -1;
  for (int r = 0; r < static_cast<int>(dlg->graphRows.size()); ++r) {
    if (dlg->graphRows[r].name == "Wind") windRow = r;
    if (dlg->graphRows[r].name == "(Rel.Dir)") relDirRow = r;
  }
  ASSERT_GE(windRow, 0);
  ASSERT_GE(relDirRow, 0);
  ASSERT_TRUE(dlg->graphRows[windRow].checked);
  auto click = [&](int row) {
    const TRect cell = dlg->sgParams->CellRect(0, row);
    dlg->sgParamsMouseDown(dlg->sgParams, mbLeft, TShiftState(), cell.Left + 5, cell.Top + 10);
  };
  click(windRow);
  EXPECT_FALSE(dlg->graphRows[windRow].checked);
  EXPECT_FALSE(GridCellIsChecked(dlg->sgParams, 0, windRow));
  click(relDirRow);
  EXPECT_TRUE(dlg->relativeDirections);
  EXPECT_TRUE(dlg->graphRows[relDirRow].checked);

  // The space key: the box and the row, not the direction mode.
  dlg->sgParams->Row = relDirRow;
  dlg->sgParams->Col = 0;
  char key = ' ';
  dlg->sgParamsKeyPress(dlg->sgParams, key);
  EXPECT_FALSE(dlg->graphRows[relDirRow].checked);
  EXPECT_TRUE(dlg->relativeDirections);
  // A pending key-panel selection takes the key.
  bool sent = false;
  dlg->gridHooks.sendPanelSelection = [&] { return sent = true; };
  dlg->sgParamsKeyPress(dlg->sgParams, key);
  EXPECT_TRUE(sent);
  EXPECT_FALSE(dlg->graphRows[relDirRow].checked);
}

// The legend cell of a wave row: the direction sample in the 10-pixel box
// on the left, the height sample in the rest, and with "(Periods)" checked
// the height in the upper and the period in the lower half.
TEST_F(WeatherPanelGraphTest, AWaveRowsLegendSplitsForThePeriods) {
  OpenTimeline();
  dlg->graphRows = {Row("Wind", 2, 4, {15, 14}, true), Row("Total Waves", 3, 10, {25, 24, 28}, true),
                    Row("(Rel.Dir)", 0, 0, {}, false), Row("(Periods)", 0, 0, {}, false)};
  dlg->FillParamGrid();
  com::ComPtr<zeza::weather::IWeatherGraph> g = dlg->GraphInterface();
  ASSERT_TRUE(g);
  const TRect cell = dlg->sgParams->CellRect(1, 1);
  ASSERT_GT(cell.Width(), 30);
  // What the graph draws for the given samples, on the grid's background.
  auto expected = [&](std::initializer_list<std::pair<int32_t, RECT>> samples) {
    auto b = std::make_unique<TBitmap>();
    b->PixelFormat = pf24bit;
    b->SetSize(cell.Right + 2, cell.Bottom + 2);
    b->Canvas->Brush->Color = dlg->sgParams->Color;
    b->Canvas->FillRect(TRect(0, 0, b->Width, b->Height));
    for (const auto& [attr, r] : samples) g->DrawLegend(10, attr, r, b->Canvas->Handle);
    return b;
  };
  auto differing = [&](TBitmap& want) {
    TCanvas* c = dlg->sgParams->Canvas;
    int n = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x)
        n += ColorToRGB(static_cast<TColor>(c->Pixels[x][y])) != ColorToRGB(static_cast<TColor>(want.Canvas->Pixels[x][y]));
    return n;
  };
  const int L = cell.Left + 5, T = cell.Top + 2, R = cell.Right - 5, B = cell.Bottom - 2;
  const int m = B - (B - T) / 2;
  auto plain = expected({{24, RECT{L, T, L + 10, B}}, {25, RECT{L + 15, T, R, B}}});
  auto split = expected({{24, RECT{L, T, L + 10, B}}, {25, RECT{L + 15, T, R, m}}, {28, RECT{L + 15, m, R, B}}});
  dlg->sgParamsDrawCell(dlg->sgParams, 1, 1, cell, TGridDrawState());
  EXPECT_EQ(differing(*plain), 0);
  EXPECT_GT(differing(*split), 0);
  dlg->graphRows.back().checked = true;
  dlg->sgParamsDrawCell(dlg->sgParams, 1, 1, cell, TGridDrawState());
  EXPECT_EQ(differing(*split), 0);
  EXPECT_GT(differing(*plain), 0);
}

// Text colours: the "Alarm Zone" row's name and its "Alarm" and "Cyclone!"
// read-outs in the scheme's warning colour; the read-out at the chart
// cursor in green; everything else in the grid's font colour.
TEST_F(WeatherPanelGraphTest, TheAlarmRowAndTheCursorReadOutHaveTheirColours) {
  OpenTimeline();
  const TColor warning = static_cast<TColor>(0x00C000C0);
  dlg->gridHooks.warningTextColour = [&] { return warning; };
  dlg->graphRows = {Row("Wind", 2, 4, {15, 14}, true), Row("Alarm Zone", 1, 15, {38}, true)};
  dlg->FillParamGrid();
  auto pixelsOf = [&](int col, int row, const std::string& text, TColor colour) {
    dlg->sgParams->Cells[col][row] = text;
    const TRect cell = dlg->sgParams->CellRect(col, row);
    dlg->sgParamsDrawCell(dlg->sgParams, col, row, cell, TGridDrawState());
    TCanvas* c = dlg->sgParams->Canvas;
    int n = 0;
    // Text is smoothed: a pixel counts when its hue is the colour's
    // (magenta: red and blue over green; green: green over both).
    const bool magenta = colour != dlg->readoutTextColour;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x) {
        const COLORREF p = ColorToRGB(static_cast<TColor>(c->Pixels[x][y]));
        const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
        n += magenta ? (r > g + 60 && b > g + 60) : (g > r + 40 && g > b + 40);
      }
    return n;
  };
  const TColor green = dlg->readoutTextColour;
  const struct {
    int col, row;
    const char* text;
    bool readout;  // routeReadoutShown
    TColor colour;
    bool drawn;
  } cases[] = {
      {0, 1, "Alarm Zone", false, warning, true}, {0, 0, "Wind", false, warning, false},
      {2, 1, "Alarm", false, warning, true},      {2, 1, "Cyclone!", true, warning, true},
      {2, 1, "Unknown", false, warning, false},   {2, 0, "12.0 kn", true, green, true},
      {2, 0, "12.0 kn", false, green, false},
  };
  for (const auto& c : cases) {
    dlg->routeReadoutShown = c.readout;
    const int n = pixelsOf(c.col, c.row, c.text, c.colour);
    EXPECT_EQ(n > 0, c.drawn) << c.text << " readout " << c.readout << " pixels " << n;
  }
}

// The route editor recomputed route 1 while the timeline shows: the route
// weather is rebuilt from the new legs and the graph shows route 1.
TEST_F(WeatherPanelGraphTest, RecomputedRouteLegsMoveTheGraphToThatRoute) {
  OpenTimeline();
  ASSERT_EQ(dlg->graphSource, 0);
  R_typ& r = PrimaryRoute;
  r = R_typ{};
  std::snprintf(r.name, sizeof r.name, "North");
  r.number = 5;
  r.state = 1;
  r.count = 2;
  r.stdSpeed = 100;
  r.wp[0].pos = GeoPoint{deg2nrm(4.0), deg2nrm(56.0)};
  r.wp[1].pos = GeoPoint{deg2nrm(4.0), deg2nrm(57.0)};
  r.wp[0].straight = 60;
  LegTable.departureMode = true;
  LegTable.departure1 = util::EncodeDate(2026, 12, 17) + 0.25;
  dlg->route1Points = {TWRoutePoint{}};  // stale
  dlg->RouteLegsRecomputed(1);
  EXPECT_EQ(dlg->route1Points.size(), 6u * 4 + 1) << "six hours at 10 kn, every 15 minutes";
  EXPECT_EQ(dlg->graphSource, 3);
  EXPECT_EQ(dlg->cmbGraphType->ItemIndex.get(), 3);
  EXPECT_TRUE(dlg->dtpRoute1Date->Visible) << "the departures are shown";
  // A hidden panel does not follow.
  dlg->Hide();
  dlg->route1Points.clear();
  dlg->RouteLegsRecomputed(1);
  EXPECT_TRUE(dlg->route1Points.empty());
  PrimaryRoute = R_typ{};
}

// A cancelled dialog, a folder that is not there, or no graph: nothing is
// written and the panel stays as it was.
TEST_F(WeatherPanelGraphTest, ASaveThatCannotBeDoneWritesNothing) {
  OpenTimeline();
  ScriptedDialogs dialogs;
  dialogs.CancelFile();
  dlg->SaveGraphImage();
  dialogs.AnswerFile((dir / "missing" / "g.jpg").string());
  dlg->SaveGraphImage();
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "Screens"));
  EXPECT_TRUE(dlg->graphShown);
  std::string why;
  EXPECT_FALSE(SaveWeatherGraphJpeg(nullptr, (dir / "Screens" / "x.jpg").string(), &why));
  EXPECT_EQ(why, "no graph control");
  EXPECT_FALSE(SaveWeatherGraphJpeg(dlg->CMWGraph, (dir / "missing" / "g.jpg").string(), &why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir / "Screens"));
}

// Pixels of a 24-bit bitmap (B, G, R).
struct Rgb {
  int r, g, b;
};
Rgb PixelOf(TBitmap& b, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(b.ScanLine[y]);
  return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}
bool Magenta(const Rgb& p) { return p.r > 200 && p.g < 90 && p.b > 200; }

TEST_F(WeatherPanelGraphTest, CtrlSWritesTheGraphAsItPaintsItselfAlsoUnderAnotherWindow) {
  OpenTimeline();
  zeza::TZezaWeatherGraph* graph = dlg->CMWGraph;
  const int w = graph->Width, h = graph->Height;
  ASSERT_GT(w, 100);
  ASSERT_GT(h, 100);
  // A window of another program's colour lies over the whole graph.
  TForm cover(nullptr);
  cover.FormStyle = fsStayOnTop;
  const TPoint origin = graph->ClientOrigin;
  cover.SetBounds(origin.x - 10, origin.y - 10, w + 20, h + 20);
  cover.Color = clFuchsia;
  cover.Show();
  Application->ProcessMessages();

  // What a plain copy of the screen there would take: the cover.
  {
    TBitmap screen;
    screen.PixelFormat = pf24bit;
    screen.SetSize(w, h);
    HDC sdc = GetDC(0);
    BitBlt(screen.Canvas->Handle, 0, 0, w, h, sdc, origin.x, origin.y, SRCCOPY);
    ReleaseDC(0, sdc);
    EXPECT_TRUE(Magenta(PixelOf(screen, w / 2, h / 2))) << "the screen shows the cover";
  }

  ScriptedDialogs dialogs;
  const std::string path = (dir / "Screens" / "graph.jpg").string();
  dialogs.AnswerFile(path);
  WORD key = 'S';
  dlg->OnKeyDown(dlg.get(), key, TShiftState() << ssCtrl);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].kind, DialogKind::SaveFile);
  EXPECT_EQ(dialogs.Requests[0].caption, "Save Weather Graph Image");
  EXPECT_EQ(dialogs.Requests[0].fileName, "Weather Graph 261218-2340.jpg");
  EXPECT_EQ(dialogs.Requests[0].initialDir, util::ProgramPath("Screens"));
  EXPECT_EQ(dialogs.Requests[0].filter, "JPEG Image|*.jpg");
  ASSERT_TRUE(std::filesystem::exists(path));
  for (const auto& e : std::filesystem::directory_iterator(dir / "Screens"))
    EXPECT_EQ(e.path().filename(), "graph.jpg") << "no temporary file left";

  TJPEGImage jpeg;
  jpeg.LoadFromFile(path);
  TBitmap saved;
  saved.Assign(&jpeg);
  saved.PixelFormat = pf24bit;
  ASSERT_EQ(saved.Width.get(), w);
  ASSERT_EQ(saved.Height.get(), h);
  TBitmap painted;
  painted.PixelFormat = pf24bit;
  painted.SetSize(w, h);
  graph->PaintTo(painted.Canvas->Handle, RECT{0, 0, w, h});

  // The picture is the graph's own: close to its painting everywhere,
  // nothing of the cover, and the curves are in it (pixels that differ
  // from the plot's background where the painting has them).
  const Rgb background = PixelOf(painted, w / 2, 2);
  long diff = 0, marked = 0, markedKept = 0, magenta = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb a = PixelOf(saved, x, y), b = PixelOf(painted, x, y);
      diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      if (Magenta(a)) ++magenta;
      const bool drawn = std::abs(b.r - background.r) + std::abs(b.g - background.g) + std::abs(b.b - background.b) > 120;
      if (!drawn) continue;
      ++marked;
      if (std::abs(a.r - background.r) + std::abs(a.g - background.g) + std::abs(a.b - background.b) > 60) ++markedKept;
    }
  EXPECT_EQ(magenta, 0);
  EXPECT_LT(static_cast<double>(diff) / (3.0 * w * h), 6.0);
  EXPECT_GT(marked, 500) << "curves, axes and labels";
  EXPECT_GT(markedKept, marked * 9 / 10);

  // Ctrl+S with the timeline closed does nothing.
  dlg->sbtTimeline->Down = false;
  dlg->sbtTimeline->Click();
  dlg->OnKeyDown(dlg.get(), key, TShiftState() << ssCtrl);
  EXPECT_EQ(dialogs.Requests.size(), 1u);
}

TEST_F(WeatherPanelGraphTest, TheCursorInformationChoiceIsTheModeTheMainWindowReads) {
  for (int i : {0, 4, 2}) {
    dlg->cmbCursorInfo->ItemIndex = i;
    dlg->cmbCursorInfo->OnChange(dlg->cmbCursorInfo);
    EXPECT_EQ(dlg->cursorInfoMode, i);
  }
}

// Message 1051 while the panel is hidden changes nothing of the panel: its
// route weather is rebuilt when it is shown next (the state report), and
// while it is shown the message reports the new forecast at once.
TEST_F(WeatherPanelGraphTest, ALoadFinishedWhileThePanelIsHiddenIsReportedWhenItIsShown) {
  ASSERT_FALSE(dlg->Visible);
  dlg->route1Points.push_back(TWRoutePoint{});  // stale points of no route
  ASSERT_NE(TGribLoadThread::StartLoad(manager.get(), dlg->Handle, forecast), nullptr);
  ASSERT_TRUE(testing::PumpUntil([&] { return manager->IsDataLoaded() && !manager->IsLoading(); }, 30000));
  // The message comes after the state is in: one more pass hands it over.
  bool handled = false;
  win::HWND probe = win::CreateMessageWindow([&](win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT {
    handled = true;
    return 0;
  });
  win::PostMessage(probe, win::WM_USER + 1, 0, 0);
  ASSERT_TRUE(testing::PumpUntil([&] { return handled; }, 30000));
  win::DestroyWindow(probe);
  EXPECT_EQ(dlg->route1Points.size(), 1u) << "nothing done while hidden";
  EXPECT_FALSE(dlg->Visible);

  // Shown later, the panel reports the forecast that is in and rebuilds
  // the route weather.
  dlg->Show();
  EXPECT_TRUE(dlg->sbtTimeline->Enabled);
  EXPECT_TRUE(manager->IsOverlayShown());
  EXPECT_TRUE(dlg->route1Points.empty());

  // Shown, the message reports at once: the panel is back at its compact
  // size from a wide page, with the route weather rebuilt.
  dlg->SetPanelSize(kWeatherPanelLegendWidth, kWeatherPanelHeight);
  dlg->route1Points.push_back(TWRoutePoint{});
  ASSERT_NE(TGribLoadThread::StartLoad(manager.get(), dlg->Handle, forecast), nullptr);
  ASSERT_TRUE(testing::PumpUntil([&] { return dlg->route1Points.empty(); }, 30000));
  EXPECT_EQ(dlg->Width.get(), kWeatherPanelCompactWidth);
}

}  // namespace
}  // namespace kovren
