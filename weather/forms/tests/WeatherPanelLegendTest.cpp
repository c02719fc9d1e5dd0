// The weather panel's legend page (the picture per class from the legend
// folder) and units page (units and the knots wind arrows reaching the
// manager and the chart view's display parameters).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPicture.h"
#include "platform/vcl/TPngImage.h"
#include "weather/WeatherLegendFiles.h"
#include "weather/forms/tests/WeatherPanelFixture.h"

namespace kovren::testing {
namespace {

using namespace vcl;

class WeatherPanelLegendTest : public WeatherPanelFixture {
 protected:
  // One PNG per legend file in the legend folder, each of its own width
  // (100 + its index), so the picture shown tells which file it was.
  void WriteLegendFolder() {
    std::filesystem::create_directories(dir_ / "legend");
    int index = 0;
    for (const char* file : kWeatherLegendFiles) {
      TBitmap bmp;
      bmp.SetSize(100 + index, 20);
      TPngImage png;
      png.Assign(&bmp);
      png.SaveToFile((dir_ / "legend" / file).string());
      widths_[file] = 100 + index++;
    }
  }
  // The file of the picture shown, by its width; "" for none.
  std::string PictureShown() const {
    const int w = dlg_->ImageLegend->Picture->Width;
    for (const auto& [file, width] : widths_)
      if (width == w) return file;
    return "";
  }
  std::vector<std::string> LegendItems() const {
    std::vector<std::string> out;
    for (int i = 0; i < dlg_->cmbLegend->Items->Count; ++i) out.push_back(dlg_->cmbLegend->Items->Strings[i]);
    return out;
  }
  void ChooseLegend(const std::string& name) {
    const int at = dlg_->cmbLegend->Items->IndexOf(name);
    ASSERT_GE(at, 0) << name;
    dlg_->cmbLegend->ItemIndex = at;
    dlg_->cmbLegend->OnChange(dlg_->cmbLegend);
  }
  static void Choose(TComboBox* list, int index) {
    list->ItemIndex = index;
    list->OnChange(list);
  }
  int32_t Units(int32_t cls) const {
    int32_t code = 0;
    manager_->GetClassUnits(cls, &code);
    return code;
  }
  // The last value the chart view got for a display parameter.
  int32_t LastViewParam(int32_t param) const {
    for (auto it = displayParams_.rbegin(); it != displayParams_.rend(); ++it)
      if (it->first == param) return it->second;
    return -100;
  }
  std::map<std::string, int> widths_;
};

TEST(WeatherLegendFiles, PictureOfEachClassAndWindUnit) {
  struct Case {
    int32_t cls, unit;
    bool knots;
    const char* file;  // null: none
  } cases[] = {
      {1, 0, false, "pressure.png"}, {2, 0, false, "pressure.png"},   {3, 0, false, "temp.png"},
      {5, 0, false, "current.png"},  {6, 0, false, "rain.png"},       {7, 0, false, "ice.png"},
      {8, 0, false, "swell.png"},    {10, 0, false, "waves.png"},     {12, 0, false, "clouds.png"},
      {13, 0, false, "seatemp.png"}, {14, 0, false, "waterlevel.png"}, {16, 0, false, "cyclones.png"},
      {17, 0, false, "cyclones.png"}, {9, 0, false, nullptr},         {11, 0, false, nullptr},
      {15, 0, false, nullptr},       {18, 0, false, nullptr},         {4, 0, false, "wind_kn.png"},
      {4, 32, false, "wind_kn.png"}, {4, 64, false, "wind_mph.png"},  {4, 128, false, "wind_ms.png"},
      {4, 256, false, "wind_bft.png"}, {4, 512, false, nullptr},      {4, 256, true, "wind_kn.png"},
      {4, 512, true, "wind_kn.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "class " << c.cls << " unit " << c.unit << " knots " << c.knots);
    const char* got = WeatherLegendFile(c.cls, c.unit, c.knots);
    EXPECT_EQ(got ? std::string(got) : "(none)", c.file ? std::string(c.file) : "(none)");
  }
}

// The pictures the build draws: every class with a legend gets its own,
// the size the tool draws, with the class's ramp colours in it.
TEST_F(WeatherPanelLegendTest, BuiltPicturesLoadForEveryClass) {
  MakePanel();
  dlg_->legendFolder = KOVREN_WEATHER_LEGEND_DIR;
  dlg_->Show();
  Press(dlg_->sbtLegend);
  ASSERT_EQ(dlg_->cmbLegend->Items->Count, 12);
  for (int i = 0; i < dlg_->cmbLegend->Items->Count; ++i) {
    SCOPED_TRACE(std::string(dlg_->cmbLegend->Items->Strings[i]));
    dlg_->ImageLegend->Picture->Graphic = nullptr;
    dlg_->cmbLegend->ItemIndex = i;
    dlg_->cmbLegend->OnChange(dlg_->cmbLegend);
    EXPECT_EQ(dlg_->ImageLegend->Picture->Width, 460);
    EXPECT_EQ(dlg_->ImageLegend->Picture->Height, 190);
  }
  // The pressure picture's bar holds the pressure ramp's colours: its left
  // end the low-pressure blue, its right end the high-pressure red.
  TPngImage png;
  png.LoadFromFile(std::string(KOVREN_WEATHER_LEGEND_DIR) + "pressure.png");
  const uint32_t left = png.Pixel(21, 55), right = png.Pixel(438, 55);
  EXPECT_GT(left & 0xFF, (left >> 16) & 0xFF);    // more blue than red
  EXPECT_GT((right >> 16) & 0xFF, right & 0xFF);  // more red than blue
}

TEST_F(WeatherPanelLegendTest, LegendListOfTheForecastAndItsPictures) {
  MakePanel();
  WriteLegendFolder();
  LoadForecast("grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 2\n"
               "field UGRD 5\nfield VGRD 0\nfield HTSGW 2\nfield PRMSL 101325\n");
  dlg_->Show();
  Press(dlg_->sbtLegend);
  // In the table's order; Pressure H L is left out.
  EXPECT_EQ(LegendItems(), (std::vector<std::string>{"Pressure", "Wind", "Total Waves"}));
  EXPECT_EQ(PictureShown(), "pressure.png");

  ChooseLegend("Total Waves");
  EXPECT_EQ(PictureShown(), "waves.png");
  // Wind in Beaufort with the knots arrows off, then on.
  manager_->SetWindInKnots(false);
  manager_->SetClassUnits(4, 256);
  ChooseLegend("Wind");
  EXPECT_EQ(PictureShown(), "wind_bft.png");
  Press(dlg_->sbtLegend);
  Press(dlg_->sbtUnits);
  dlg_->WUchbWindKnots->Checked = true;
  Press(dlg_->sbtUnits);
  Press(dlg_->sbtLegend);
  ChooseLegend("Wind");
  EXPECT_EQ(PictureShown(), "wind_kn.png");
  // A wind unit without a picture leaves the one shown.
  manager_->SetWindInKnots(false);
  manager_->SetClassUnits(4, 512);
  ChooseLegend("Wind");
  EXPECT_EQ(PictureShown(), "wind_kn.png");
}

TEST_F(WeatherPanelLegendTest, FixedLegendListWithoutAForecast) {
  MakePanel();
  WriteLegendFolder();
  dlg_->Show();
  Press(dlg_->sbtLegend);
  EXPECT_EQ(LegendItems(), (std::vector<std::string>{"Pressure", "Temperature", "Wind", "Current", "Rain/Snow",
                                                     "Ice Consentr.", "Swell Waves", "Total Waves", "Cloud Cover",
                                                     "Sea Temp.", "Water Level", "Cyclones"}));
  EXPECT_EQ(PictureShown(), "pressure.png");
  ChooseLegend("Cyclones");
  EXPECT_EQ(PictureShown(), "cyclones.png");
}

TEST_F(WeatherPanelLegendTest, MissingPicturesAndClassesWithoutOne) {
  MakePanel();
  WriteLegendFolder();
  dlg_->Show();
  Press(dlg_->sbtLegend);
  ChooseLegend("Temperature");
  ASSERT_EQ(PictureShown(), "temp.png");
  std::filesystem::remove(dir_ / "legend" / "ice.png");
  ChooseLegend("Ice Consentr.");
  EXPECT_EQ(PictureShown(), "temp.png");  // unreadable: the previous stays
  Press(dlg_->sbtLegend);

  // A forecast whose only classes have no legend: the list stays empty and
  // the picture is not changed.
  LoadForecast("grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 2\nfield WVHGT 1\nfield DPT 280\n");
  dlg_->ShowForecastState();
  Press(dlg_->sbtLegend);
  EXPECT_TRUE(LegendItems().empty());
  EXPECT_EQ(PictureShown(), "temp.png");
}

TEST_F(WeatherPanelLegendTest, UnitListsSetTheirClassesAndRedrawWhatIsShown) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  // Temperature shown, the rest off.
  std::vector<TWParam> params;
  ASSERT_EQ(manager_->GetParams(&params), S_OK);
  for (TWParam& p : params) {
    p.active = p.type == 3;
    p.areaOn = p.type == 3;
  }
  ASSERT_EQ(manager_->SetParams(&params, false), S_OK);
  Press(dlg_->sbtUnits);
  ASSERT_TRUE(dlg_->WUcmbTemp->Enabled);

  struct Case {
    const char* what;
    TComboBox* TWeatherDlg2::*list;
    int item;
    std::map<int32_t, int32_t> units;  // class: code afterwards
    bool redraw;
    std::pair<int32_t, int32_t> viewParam;  // the chart view's parameter and value
  } cases[] = {
      {"Fahrenheit, temperature shown", &TWeatherDlg2::WUcmbTemp, 1, {{3, 8}, {11, 8}, {13, 8}}, true, {1021, 1}},
      {"Feet, waves not shown", &TWeatherDlg2::WUcmbHeights, 1, {{10, 2048}, {8, 2048}, {9, 2048}}, false,
       {1024, 1}},
      {"mmHg, pressure not shown", &TWeatherDlg2::WUcmbPressure, 1, {{1, 2}, {2, 2}}, false, {1023, 1}},
      {"cyclone wind in mph: never a redraw", &TWeatherDlg2::WUcmbCyclone, 1, {{17, 64}, {16, 64}}, false,
       {1027, 1}},
      {"rain in inches", &TWeatherDlg2::WUcmbRain, 1, {{6, 8192}}, false, {1025, 1}},
      {"current in cm/s", &TWeatherDlg2::WUcmbSpeedCurrent, 2, {{5, 512}}, false, {1022, 2}},
      {"wind in Beaufort", &TWeatherDlg2::WUcmbSpeedWind, 3, {{4, 256}}, false, {1020, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = redraws_;
    Choose(dlg_->*c.list, c.item);
    for (const auto& [cls, code] : c.units) EXPECT_EQ(Units(cls), code) << "class " << cls;
    EXPECT_EQ(redraws_ > before, c.redraw);
    EXPECT_EQ(LastViewParam(c.viewParam.first), c.viewParam.second);
  }
  // The page shows the units again when it opens.
  Press(dlg_->sbtUnits);
  Press(dlg_->sbtUnits);
  EXPECT_EQ(dlg_->WUcmbTemp->ItemIndex, 1);
  EXPECT_EQ(dlg_->WUcmbSpeedWind->ItemIndex, 3);
  EXPECT_EQ(dlg_->WUcmbSpeedCurrent->ItemIndex, 2);
}

TEST_F(WeatherPanelLegendTest, KnotsArrowsOverrideTheWindUnitForTheView) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  Press(dlg_->sbtEasyWind);  // wind shown
  Press(dlg_->sbtUnits);
  Choose(dlg_->WUcmbSpeedWind, 2);  // m/s
  EXPECT_EQ(LastViewParam(1020), 2);
  const int before = redraws_;
  dlg_->WUchbWindKnots->Checked = true;
  EXPECT_TRUE(manager_->GetWindInKnots());
  EXPECT_TRUE(manager_->OverlaySnapshot()->windInKnots);
  EXPECT_EQ(LastViewParam(1020), 0);  // knots, whatever the list says
  EXPECT_GT(redraws_, before);
  dlg_->WUchbWindKnots->Checked = false;
  EXPECT_EQ(LastViewParam(1020), 2);
}

TEST_F(WeatherPanelLegendTest, UnitsPageKeepsASelectionForAnUnknownCode) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  Press(dlg_->sbtUnits);
  ASSERT_EQ(dlg_->WUcmbPressure->ItemIndex, 0);  // hPa
  Press(dlg_->sbtUnits);
  manager_->SetClassUnits(1, 65536);  // pascal: not offered
  Press(dlg_->sbtUnits);
  EXPECT_EQ(dlg_->WUcmbPressure->ItemIndex, 0);
}

TEST_F(WeatherPanelLegendTest, UnitsPageWithoutComponents) {
  MakePanel("", false);
  dlg_->Show();
  Press(dlg_->sbtUnits);
  EXPECT_EQ(dlg_->Width, kWeatherPanelUnitsWidth);
  for (TComboBox* list : {dlg_->WUcmbTemp, dlg_->WUcmbPressure, dlg_->WUcmbSpeedWind, dlg_->WUcmbCyclone}) {
    EXPECT_FALSE(list->Enabled);
    EXPECT_EQ(list->ItemIndex, -1);
  }
  EXPECT_FALSE(dlg_->WUchbWindKnots->Enabled);
}

}  // namespace
}  // namespace kovren::testing
