// The weather panel's display presets and custom layers: the rules by which
// the eight preset toggles combine, and the custom lists and checks, as the
// classes the manager then draws.
#include <gtest/gtest.h>

#include <map>

#include "platform/vcl/TBitmap.h"
#include "platform/zeza/WeatherDraw.h"
#include "weather/WeatherLayer.h"
#include "weather/forms/tests/WeatherPanelFixture.h"

namespace kovren::testing {
namespace {

using namespace vcl;

// The ten-day forecast with a storm, so the cyclone classes are present.
const std::string kForecastWithStorm = std::string(kTenDayForecast) + R"(
storm DELTA WTPQ21_RJTD 4
fix 2026-12-17T00:00:00Z 45 5 315 4.5 40 55 3
fix 2026-12-18T00:00:00Z 46 4 315 4.5 42 56 2
)";

class WeatherPanelPresetsTest : public WeatherPanelFixture {
 protected:
  void SetUp() override {
    MakePanel();
    LoadForecast(kForecastWithStorm);
    dlg_->Show();
  }
  // What the manager draws of a class: "-" off, else A (area fill), L
  // (lines), P (points), and "v" when points are values rather than symbols.
  std::string Shown(int32_t cls) const {
    int32_t active = 0, metrics = 0, symbol = 0;
    manager_->GetClassActive(cls, &active);
    manager_->GetClassMetrics(cls, &metrics);
    manager_->GetClassPointSymbol(cls, &symbol);
    if (!active) return "-";
    std::string s;
    if (metrics & 4) s += "A";
    if (metrics & 2) s += "L";
    if (metrics & 1) s += symbol == 1 ? "Pv" : "P";
    return s;
  }
  std::map<int32_t, std::string> ShownClasses(std::initializer_list<int32_t> classes) const {
    std::map<int32_t, std::string> out;
    for (int32_t c : classes) out[c] = Shown(c);
    return out;
  }
  // The operator's choice of a list item by its text.
  static void Choose(TComboBox* list, const std::string& text) {
    const int at = list->Items->IndexOf(text);
    ASSERT_GE(at, 0) << text;
    list->ItemIndex = at;
    list->OnChange(list);
  }
  void AllPresetsUp() {
    for (TSpeedButton* b : {dlg_->sbtEasyPres, dlg_->sbtEasyWind, dlg_->sbtEasyAlarms, dlg_->sbtEasyCyclones,
                            dlg_->sbtEasyWaves, dlg_->sbtEasyTemp, dlg_->sbtEasyClouds, dlg_->sbtEasyRain})
      if (b->Down) Press(b);
  }
};

TEST_F(WeatherPanelPresetsTest, PresetButtonsFollowTheForecastsClasses) {
  // Every preset whose class the forecast holds is enabled; the alarm zone
  // is there with any forecast.
  for (TSpeedButton* b : {dlg_->sbtEasyPres, dlg_->sbtEasyWind, dlg_->sbtEasyCyclones, dlg_->sbtEasyWaves,
                          dlg_->sbtEasyTemp, dlg_->sbtEasyClouds, dlg_->sbtEasyRain}) {
    SCOPED_TRACE(std::string(b->Caption.get()));
    EXPECT_TRUE(b->Enabled);
  }
}

TEST_F(WeatherPanelPresetsTest, PresetRules) {
  using Button = TSpeedButton* TWeatherDlg2::*;
  struct Case {
    const char* what;
    std::vector<Button> presses;  // from all up
    std::vector<Button> down;     // the buttons down afterwards
    std::map<int32_t, std::string> shown;  // classes 1 2 3 4 6 10 12 16 17
  } cases[] = {
      {"pressure alone: isobars and area, highs and lows",
       {&TWeatherDlg2::sbtEasyPres},
       {&TWeatherDlg2::sbtEasyPres},
       {{1, "AL"}, {2, "P"}, {3, "-"}, {4, "-"}, {6, "-"}, {10, "-"}, {12, "-"}, {16, "-"}, {17, "-"}}},
      {"pressure and wind: no pressure area, wind arrows over wind area",
       {&TWeatherDlg2::sbtEasyPres, &TWeatherDlg2::sbtEasyWind},
       {&TWeatherDlg2::sbtEasyPres, &TWeatherDlg2::sbtEasyWind},
       {{1, "L"}, {2, "P"}, {3, "-"}, {4, "AP"}, {6, "-"}, {10, "-"}, {12, "-"}, {16, "-"}, {17, "-"}}},
      {"wind and waves: wind arrows alone, wave area and lines, no wave arrows",
       {&TWeatherDlg2::sbtEasyWind, &TWeatherDlg2::sbtEasyWaves},
       {&TWeatherDlg2::sbtEasyWind, &TWeatherDlg2::sbtEasyWaves},
       {{1, "-"}, {2, "-"}, {3, "-"}, {4, "P"}, {6, "-"}, {10, "AL"}, {12, "-"}, {16, "-"}, {17, "-"}}},
      {"waves alone: area, lines and arrows",
       {&TWeatherDlg2::sbtEasyWaves},
       {&TWeatherDlg2::sbtEasyWaves},
       {{1, "-"}, {2, "-"}, {3, "-"}, {4, "-"}, {6, "-"}, {10, "ALP"}, {12, "-"}, {16, "-"}, {17, "-"}}},
      {"temperature pressed while waves down: waves up, isotherms over area",
       {&TWeatherDlg2::sbtEasyWaves, &TWeatherDlg2::sbtEasyTemp},
       {&TWeatherDlg2::sbtEasyTemp},
       {{1, "-"}, {2, "-"}, {3, "AL"}, {4, "-"}, {6, "-"}, {10, "-"}, {12, "-"}, {16, "-"}, {17, "-"}}},
      {"pressure and temperature: isotherms dropped, pressure lines only",
       {&TWeatherDlg2::sbtEasyPres, &TWeatherDlg2::sbtEasyTemp},
       {&TWeatherDlg2::sbtEasyPres, &TWeatherDlg2::sbtEasyTemp},
       {{1, "L"}, {2, "P"}, {3, "A"}, {4, "-"}, {6, "-"}, {10, "-"}, {12, "-"}, {16, "-"}, {17, "-"}}},
      {"clouds pressed while rain and wind down: rain goes up",
       {&TWeatherDlg2::sbtEasyWind, &TWeatherDlg2::sbtEasyRain, &TWeatherDlg2::sbtEasyClouds},
       {&TWeatherDlg2::sbtEasyWind, &TWeatherDlg2::sbtEasyClouds},
       {{1, "-"}, {2, "-"}, {3, "-"}, {4, "P"}, {6, "-"}, {10, "-"}, {12, "A"}, {16, "-"}, {17, "-"}}},
      {"clouds pressed with only rain down: both stay and both fill",
       {&TWeatherDlg2::sbtEasyRain, &TWeatherDlg2::sbtEasyClouds},
       {&TWeatherDlg2::sbtEasyRain, &TWeatherDlg2::sbtEasyClouds},
       {{1, "-"}, {2, "-"}, {3, "-"}, {4, "-"}, {6, "A"}, {10, "-"}, {12, "A"}, {16, "-"}, {17, "-"}}},
      {"rain pressed while clouds and pressure down: clouds go up",
       {&TWeatherDlg2::sbtEasyPres, &TWeatherDlg2::sbtEasyClouds, &TWeatherDlg2::sbtEasyRain},
       {&TWeatherDlg2::sbtEasyPres, &TWeatherDlg2::sbtEasyRain},
       {{1, "L"}, {2, "P"}, {3, "-"}, {4, "-"}, {6, "A"}, {10, "-"}, {12, "-"}, {16, "-"}, {17, "-"}}},
      {"alarms and cyclones alone: not single, tracks and symbols",
       {&TWeatherDlg2::sbtEasyAlarms, &TWeatherDlg2::sbtEasyCyclones},
       {&TWeatherDlg2::sbtEasyCyclones},
       {{1, "-"}, {2, "-"}, {3, "-"}, {4, "-"}, {6, "-"}, {10, "-"}, {12, "-"}, {16, "L"}, {17, "P"}}},
      {"pressure pressed twice: nothing down, every class off",
       {&TWeatherDlg2::sbtEasyPres, &TWeatherDlg2::sbtEasyPres},
       {},
       {{1, "-"}, {2, "-"}, {3, "-"}, {4, "-"}, {6, "-"}, {10, "-"}, {12, "-"}, {16, "-"}, {17, "-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AllPresetsUp();
    for (Button b : c.presses) Press(dlg_->*b);
    for (Button b : {&TWeatherDlg2::sbtEasyPres, &TWeatherDlg2::sbtEasyWind, &TWeatherDlg2::sbtEasyCyclones,
                     &TWeatherDlg2::sbtEasyWaves, &TWeatherDlg2::sbtEasyTemp, &TWeatherDlg2::sbtEasyClouds,
                     &TWeatherDlg2::sbtEasyRain}) {
      const bool want = std::find(c.down.begin(), c.down.end(), b) != c.down.end();
      EXPECT_EQ((dlg_->*b)->Down, want) << (dlg_->*b)->Caption.get();
    }
    EXPECT_EQ(ShownClasses({1, 2, 3, 4, 6, 10, 12, 16, 17}), c.shown);
  }
}

// The layer the chart view draws follows the presets: nothing with every
// preset up, isobars in the isobar colour with "Pressure", wind barbs and
// no isobars with "Wind" alone.
TEST_F(WeatherPanelPresetsTest, DrawnLayerFollowsThePresets) {
  namespace wx = zeza::weather;
  constexpr int kW = 400, kH = 400;
  // The forecast's grid (10 W to 10 E, 40 N to 60 N) over the frame.
  wx::WeatherDrawView view;
  view.width = kW;
  view.height = kH;
  view.toGeo = [](double x, double y, double& lon, double& lat) {
    lon = -10 + 20 * x / kW;
    lat = 60 - 20 * y / kH;
    return true;
  };
  view.toPixel = [](double lon, double lat, double& x, double& y) {
    x = (lon + 10) * kW / 20;
    y = (60 - lat) * kH / 20;
    return true;
  };
  const wx::WeatherColours& colours = wx::ColoursOf(wx::WeatherPalette::Day);
  struct Drawn {
    int elements = 0, isobarPixels = 0, barbPixels = 0;
  };
  auto draw = [&] {
    TBitmap bmp;
    bmp.PixelFormat = pf32bit;
    bmp.SetSize(kW, kH);
    bmp.Canvas->Brush->Color = clWhite;
    bmp.Canvas->FillRect(TRect(0, 0, kW, kH));
    Drawn d;
    d.elements = DrawWeatherLayer(*manager_, bmp.Canvas->Handle, view, wx::WeatherPalette::Day, &colours);
    for (int y = 0; y < kH; ++y) {
      const auto* row = static_cast<const uint32_t*>(bmp.ScanLine[y]);
      for (int x = 0; x < kW; ++x) {
        const uint32_t c = row[x] & 0xFFFFFF;  // 0xRRGGBB
        const uint32_t isobar = (GetRValue(colours.isobar) << 16) | (GetGValue(colours.isobar) << 8) |
                                GetBValue(colours.isobar);
        const uint32_t barb = (GetRValue(colours.barb) << 16) | (GetGValue(colours.barb) << 8) |
                              GetBValue(colours.barb);
        d.isobarPixels += c == isobar;
        d.barbPixels += c == barb;
      }
    }
    return d;
  };
  ASSERT_TRUE(manager_->IsOverlayShown());
  AllPresetsUp();
  const Drawn none = draw();
  EXPECT_EQ(none.elements, 0);
  Press(dlg_->sbtEasyPres);
  const Drawn pressure = draw();
  EXPECT_GT(pressure.elements, 0);
  EXPECT_GT(pressure.isobarPixels, 100);
  Press(dlg_->sbtEasyPres);
  Press(dlg_->sbtEasyWind);
  const Drawn wind = draw();
  EXPECT_GT(wind.barbPixels, 100);
  EXPECT_EQ(wind.isobarPixels, 0);
}

// The preset buttons read back what is drawn when the panel opens again.
TEST_F(WeatherPanelPresetsTest, ReopeningShowsTheAppliedPresets) {
  AllPresetsUp();
  Press(dlg_->sbtEasyPres);
  Press(dlg_->sbtEasyWind);
  dlg_->Hide();
  dlg_->Show();
  EXPECT_TRUE(dlg_->sbtEasyPres->Down);
  EXPECT_TRUE(dlg_->sbtEasyWind->Down);
  EXPECT_FALSE(dlg_->sbtEasyTemp->Down);
  EXPECT_EQ(Shown(1), "L");
}

TEST_F(WeatherPanelPresetsTest, CustomValuesTakeTheArrowsOfTheirClass) {
  AllPresetsUp();
  Press(dlg_->sbtEasyWind);  // wind arrows over wind area
  dlg_->btnViewMode->Click();
  ASSERT_EQ(dlg_->PageControlVisibility->ActivePage.get(), dlg_->TabSheetVisCustom);
  EXPECT_TRUE(dlg_->chbCustomWind->Checked);
  EXPECT_EQ(std::string(dlg_->cmbCustomArea->Text.get()), "Wind");

  Choose(dlg_->cmbCustomValues, "Wind");
  EXPECT_FALSE(dlg_->chbCustomWind->Checked);
  EXPECT_FALSE(dlg_->chbCustomWind->Enabled);
  EXPECT_TRUE(dlg_->chbCustomTotalWaves->Enabled);
  EXPECT_EQ(Shown(4), "APv");  // numbers instead of arrows

  Choose(dlg_->cmbCustomValues, "Off");
  EXPECT_TRUE(dlg_->chbCustomWind->Enabled);
  EXPECT_FALSE(dlg_->chbCustomWind->Checked);
  EXPECT_EQ(Shown(4), "A");

  dlg_->chbCustomWind->Checked = true;  // the operator's tick
  EXPECT_EQ(Shown(4), "AP");
}

TEST_F(WeatherPanelPresetsTest, CustomLinesBringPressureHighsAndLows) {
  AllPresetsUp();
  dlg_->btnViewMode->Click();
  struct Case {
    const char* lines1;
    const char* lines2;
    std::map<int32_t, std::string> shown;
  } cases[] = {
      {"Pressure", "Off", {{1, "L"}, {2, "P"}, {3, "-"}, {10, "-"}}},
      {"Temperature", "Pressure", {{1, "L"}, {2, "P"}, {3, "L"}, {10, "-"}}},
      {"Temperature", "Total Waves", {{1, "-"}, {2, "-"}, {3, "L"}, {10, "L"}}},
      {"Off", "Off", {{1, "-"}, {2, "-"}, {3, "-"}, {10, "-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lines1) + " / " + c.lines2);
    Choose(dlg_->cmbCustomLines1, c.lines1);
    Choose(dlg_->cmbCustomLines2, c.lines2);
    EXPECT_EQ(ShownClasses({1, 2, 3, 10}), c.shown);
  }
}

TEST_F(WeatherPanelPresetsTest, ThirdLineParameterIsDroppedOnApply) {
  AllPresetsUp();
  // Pressure, temperature and waves with lines, set on the manager directly.
  std::vector<TWParam> params;
  ASSERT_EQ(manager_->GetParams(&params), S_OK);
  for (TWParam& p : params)
    if (p.type == 1 || p.type == 3 || p.type == 10) p.active = p.linesOn = true;
  ASSERT_EQ(manager_->SetParams(&params, false), S_OK);
  dlg_->btnViewMode->Click();
  EXPECT_EQ(std::string(dlg_->cmbCustomLines1->Text.get()), "Pressure");
  EXPECT_EQ(std::string(dlg_->cmbCustomLines2->Text.get()), "Temperature");
  // Opening the page applied nothing; the first change applies the lists.
  EXPECT_EQ(Shown(10), "L");
  dlg_->chbCustomCyclones->Checked = true;
  EXPECT_EQ(ShownClasses({1, 3, 10, 16, 17}),
            (std::map<int32_t, std::string>{{1, "L"}, {3, "L"}, {10, "-"}, {16, "L"}, {17, "P"}}));
}

TEST_F(WeatherPanelPresetsTest, ViewButtonSwitchesPagesAndCaptions) {
  // Before the first language file the captions are empty.
  EXPECT_EQ(std::string(dlg_->btnViewMode->Caption.get()), "");
  dlg_->btnViewMode->Click();
  EXPECT_EQ(dlg_->PageControlVisibility->ActivePage.get(), dlg_->TabSheetVisCustom);
  dlg_->btnViewMode->Click();
  EXPECT_EQ(dlg_->PageControlVisibility->ActivePage.get(), dlg_->TabSheetVisEasy);
}

TEST(WeatherPanelPresetsNoForecast, PresetsAndListsStayOff) {
  TempFolder dir{"wx-panel-none"};
  WeatherManager2 m((dir / "Weather.ini").string());
  ASSERT_EQ(m.CreateComponents({}), S_OK);
  WeatherManagerInstance = &m;
  auto* dlg = new TWeatherDlg2(nullptr);
  dlg->Show();
  dlg->UpdateViewControls(true, true);
  EXPECT_FALSE(dlg->sbtEasyPres->Enabled);
  EXPECT_EQ(dlg->cmbCustomArea->Items->Count, 1);
  EXPECT_FALSE(dlg->chbCustomWind->Enabled);
  dlg->ApplyEasyView();  // does nothing
  dlg->Free();
  WeatherManagerInstance = nullptr;
}

}  // namespace
}  // namespace kovren::testing
