// The weather panel as a whole: its sizes and places on the bottom edge of
// the screen, the state report when it opens (components, load errors, no
// cyclones, dropped alarm sets, download errors), the message page and
// closing.
#include <gtest/gtest.h>

#include "platform/util/IniFile.h"

#include <functional>
#include <string>

#include "platform/vcl/TApplication.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "weather/forms/WeatherAlarmPage.h"
#include "weather/forms/tests/WeatherPanelFixture.h"

namespace kovren::testing {
namespace {

using namespace vcl;

class WeatherPanelFormTest : public WeatherPanelFixture {};

TEST_F(WeatherPanelFormTest, PageSizesSitOnTheBottomEdge) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  struct Case {
    const char* what;
    std::function<void()> act;
    int width, height;
  } cases[] = {
      {"opened", [&] {}, 481, 255},
      {"legend page", [&] { Press(dlg_->sbtLegend); }, 954, 255},
      {"legend page closed", [&] { Press(dlg_->sbtLegend); }, 481, 255},
      {"units page", [&] { Press(dlg_->sbtUnits); }, 847, 255},
      {"units page closed", [&] { Press(dlg_->sbtUnits); }, 481, 255},
      {"data pages' size", [&] { dlg_->SetPanelSize(kWeatherPanelDataWidth, kWeatherPanelDataHeight); }, 1080, 308},
      // No option button down: the view button keeps the width, height 255.
      {"view mode from the data size", [&] { dlg_->btnViewMode->Click(); }, 1080, 255},
      {"state report", [&] { dlg_->ShowForecastState(); }, 481, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(dlg_->Width, c.width);
    EXPECT_EQ(dlg_->Height, c.height);
    EXPECT_EQ(dlg_->Top, ScreenHeight() - c.height);
  }
}

// The members the constructor gives values: the grid's colours (the alarm
// row the window colour 25 darker in each component), the cursor
// information mode, the model's area limit.
TEST_F(WeatherPanelFormTest, TheConstructorsValues) {
  MakePanel();
  const COLORREF window = ColorToRGB(clWindow);
  auto darker = [](unsigned v) { return v >= 25 ? v - 25 : 0u; };
  EXPECT_EQ(static_cast<COLORREF>(dlg_->alarmRowColour),
            darker(window & 0xFF) | darker((window >> 8) & 0xFF) << 8 | darker((window >> 16) & 0xFF) << 16);
  EXPECT_EQ(dlg_->alarmTextColour, clRed);
  EXPECT_EQ(static_cast<COLORREF>(dlg_->readoutTextColour), 0x008000u);
  EXPECT_EQ(dlg_->cursorInfoMode, 1);
  EXPECT_EQ(dlg_->cmbCursorInfo->ItemIndex, 1);
  EXPECT_EQ(dlg_->modelMaxArea, 400.0);
  EXPECT_EQ(dlg_->Caption.get(), "Weather");
  EXPECT_TRUE(dlg_->KeyPreview);
}

TEST_F(WeatherPanelFormTest, LeftEdgeFollowsTheSideToolBarAndMainPanel) {
  MakePanel();
  LoadForecast();
  struct Case {
    const char* what;
    WeatherPanelLayout layout;
    int left;
  } cases[] = {
      {"top tool bar", {false, false, 60, true, 500}, 0},
      {"side bar hidden by ckHide2", {true, true, 60, true, 500}, 0},
      {"side bar, MainPanel far right", {true, false, 60, true, 1200}, 60},
      {"MainPanel at 500 overlaps: 500 - 481", {true, false, 60, true, 500}, 19},
      {"MainPanel at 300: not below 0", {true, false, 60, true, 300}, 0},
      {"MainPanel exactly at the right edge", {true, false, 60, true, 541}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout_ = c.layout;
    dlg_->ShowForecastState();
    EXPECT_EQ(dlg_->Left, c.left);
  }
}

// The timeline page reaches from the panel's left edge to the main
// window's data panel (or the screen's right edge when that is hidden),
// less the side tool bar when that shows.
TEST_F(WeatherPanelFormTest, TimelineWidthFollowsMainPanelAndSideBar) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  const int screen = vcl::Screen->Width;
  struct Case {
    const char* what;
    WeatherPanelLayout layout;
    int width;
  } cases[] = {
      {"top tool bar, MainPanel at 1000", {false, false, 60, true, 1000}, 1000},
      {"side bar, MainPanel at 1000", {true, false, 60, true, 1000}, 940},
      {"side bar hidden by ckHide2", {true, true, 60, true, 1000}, 1000},
      {"MainPanel hidden: the screen's width", {false, false, 60, false, 1000}, screen},
      {"MainPanel hidden, side bar", {true, false, 60, false, 1000}, screen - 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout_ = c.layout;
    Press(dlg_->sbtTimeline);
    ASSERT_TRUE(dlg_->sbtTimeline->Down);
    EXPECT_EQ(dlg_->Width, c.width);
    EXPECT_EQ(dlg_->Height, kWeatherPanelDataHeight);
    EXPECT_EQ(dlg_->Top, ScreenHeight() - kWeatherPanelDataHeight);
    Press(dlg_->sbtTimeline);
    EXPECT_EQ(dlg_->Width, kWeatherPanelCompactWidth);
    EXPECT_EQ(dlg_->Height, kWeatherPanelHeight);
  }
}

TEST_F(WeatherPanelFormTest, StateReportMessages) {
  struct Case {
    const char* what;
    bool components;
    const char* forecast;   // null: none loaded
    const char* badForecast;  // a file that fails to load first
    const char* cyclones;   // cyclone description lines, null: none
    const char* alarmIni;
    const char* downloadError;
    const char* message;    // null: the main page shows
    bool okButton;
    bool presetsEnabled;
  } cases[] = {
      {"no components", false, nullptr, nullptr, nullptr, "", nullptr,
       "ERROR\n\nWeather components are not initalized", false, false},
      {"no forecast, no errors", true, nullptr, nullptr, nullptr, "", nullptr, nullptr, true, false},
      {"no forecast, forecast failed", true, nullptr, "garbage", nullptr, "", nullptr,
       "No weather data has been loaded.\n\nWeather Data error: ", true, false},
      {"forecast loaded, no cyclones at last download", true, kTenDayForecast, nullptr, "nocyclones\n", "", nullptr,
       "No cyclones in effect at last download.\n", true, true},
      {"forecast lacks the swell of an enabled alarm set", true, kTenDayForecast, nullptr, nullptr,
       "NumSets=1\nSet0=1;8,25,1,2.000000,1024;\n", nullptr,
       "Current weather data lacks parameters set in active alarm conditions. Review alarm settings.\n", true, true},
      {"download component error, no forecast", true, nullptr, nullptr, nullptr, "", "HTTP 503",
       "Weather Download component error:HTTP 503\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    MakePanel(c.alarmIni, c.components);
    WeatherDLManager download;
    if (c.downloadError) {
      download.LastError = c.downloadError;
      WeatherDLManagerInstance = &download;
    }
    if (c.badForecast) {
      const std::string bad = (dir_ / "bad.prognosis.grb").string();
      std::ofstream(bad) << c.badForecast;
      EXPECT_LT(manager_->LoadForecast(bad), 0);
    }
    if (c.forecast) LoadForecast(std::string(c.forecast) + (c.cyclones ? c.cyclones : ""));
    dlg_->Show();
    if (!c.message) {
      EXPECT_EQ(dlg_->PageControlLeft->ActivePage.get(), dlg_->TabSheetLeftMain);
    } else {
      EXPECT_EQ(dlg_->PageControlLeft->ActivePage.get(), dlg_->TabSheetMessage);
      EXPECT_EQ(std::string(dlg_->StaticTextMessage->Caption.get()).substr(0, std::string(c.message).size()),
                c.message);
      EXPECT_EQ(dlg_->PanelMessageButtons->Visible, c.okButton);
    }
    EXPECT_EQ(dlg_->sbtEasyPres->Enabled, c.presetsEnabled);
    EXPECT_FALSE(dlg_->sbtData->Enabled);  // no initialised download manager
    // Presets greyed for want of a forecast say so under them.
    const bool noForecastShown = c.components && !c.forecast && !c.downloadError;
    EXPECT_EQ(dlg_->lblNoForecast->Visible, noForecastShown);
    if (noForecastShown)
      EXPECT_EQ(dlg_->lblNoForecast->Caption.get(),
                "No weather data has been loaded, and the weather download component is not ready.");
    if (c.downloadError) {
      EXPECT_EQ(download.LastError, "");
      // A download error goes on as with a forecast: the view button and
      // Timeline work, the overlay is on (nothing to draw without data).
      EXPECT_TRUE(dlg_->btnViewMode->Enabled);
      EXPECT_TRUE(dlg_->sbtTimeline->Enabled);
    }
    if (c.message && c.okButton) {
      dlg_->btnMessageOk->Click();
      EXPECT_EQ(dlg_->PageControlLeft->ActivePage.get(), dlg_->TabSheetLeftMain);
    }
    dlg_->Hide();
    WeatherDLManagerInstance = nullptr;
  }
}

// Without a forecast the load errors stay for the next opening; with a
// forecast they are shown once and cleared.
TEST_F(WeatherPanelFormTest, LoadErrorsStayUntilShownWithAForecast) {
  MakePanel();
  const std::string bad = (dir_ / "bad.prognosis.grb").string();
  std::ofstream(bad) << "not a forecast";
  EXPECT_LT(manager_->LoadForecast(bad), 0);
  ASSERT_FALSE(manager_->ForecastError().empty());
  const std::string error = manager_->ForecastError();
  dlg_->Show();
  dlg_->Hide();
  dlg_->Show();
  EXPECT_EQ(std::string(dlg_->StaticTextMessage->Caption.get()),
            "No weather data has been loaded.\n\nWeather Data error: " + error + "\n");
  EXPECT_FALSE(dlg_->btnViewMode->Enabled);
  EXPECT_FALSE(dlg_->sbtTimeline->Enabled);
  EXPECT_FALSE(dlg_->WtbTime->Enabled);
  dlg_->Hide();

  // A forecast, then a cyclone file that fails: shown once, then cleared.
  LoadForecast();
  const std::string badCyclones = (dir_ / "bad.cyclones.xml").string();
  std::ofstream(badCyclones) << "<nothing";
  manager_->LoadCyclones(badCyclones);
  ASSERT_FALSE(manager_->CycloneError().empty());
  const std::string cycloneError = manager_->CycloneError();
  dlg_->Show();
  EXPECT_EQ(dlg_->PageControlLeft->ActivePage.get(), dlg_->TabSheetMessage);
  EXPECT_EQ(std::string(dlg_->StaticTextMessage->Caption.get()), "Cyclone Data Error: " + cycloneError + "\n");
  EXPECT_TRUE(manager_->CycloneError().empty());
  EXPECT_TRUE(manager_->IsOverlayShown());
  dlg_->Hide();
  dlg_->Show();
  EXPECT_EQ(dlg_->PageControlLeft->ActivePage.get(), dlg_->TabSheetLeftMain);
}

TEST_F(WeatherPanelFormTest, NoCyclonesFlagAloneIsConsumedSilently) {
  MakePanel();
  zeza::weather::ForecastSpec spec;
  std::string error;
  ASSERT_TRUE(zeza::weather::ParseForecastSpec("grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 2\nnocyclones\n",
                                               spec, error))
      << error;
  const std::string xml = (dir_ / "n.cyclones.xml").string();
  ASSERT_TRUE(zeza::weather::WriteCycloneFile(spec, xml, error)) << error;
  manager_->LoadCyclones(xml);
  ASSERT_TRUE(manager_->NoCyclonesInEffect());
  dlg_->Show();
  EXPECT_EQ(dlg_->PageControlLeft->ActivePage.get(), dlg_->TabSheetLeftMain);
  EXPECT_FALSE(manager_->TakeNoCyclonesFlag());
}

TEST_F(WeatherPanelFormTest, OpeningShowsTheOverlayAndClosingHidesIt) {
  MakePanel();
  LoadForecast();
  ASSERT_FALSE(manager_->IsOverlayShown());
  LegTable.departureMode = true;
  dlg_->pnlRouteTime->Visible = true;
  dlg_->Show();
  EXPECT_TRUE(manager_->IsOverlayShown());
  EXPECT_FALSE(LegTable.departureMode);
  EXPECT_FALSE(dlg_->pnlRouteTime->Visible);
  EXPECT_EQ(dlg_->PageControlVisibility->ActivePage.get(), dlg_->TabSheetVisEasy);
  EXPECT_TRUE(dlg_->WtbTime->Enabled);

  Press(dlg_->sbtUnits);
  ASSERT_TRUE(dlg_->sbtUnits->Down);
  dlg_->Hide();
  EXPECT_FALSE(manager_->IsOverlayShown());
  EXPECT_EQ(weatherButtonsUp_, 1);
  EXPECT_GT(overlayRedraws_, 0);
  // Reopening switches the overlay on again without a reload, on the
  // compact main page with every option button up.
  dlg_->Show();
  EXPECT_TRUE(manager_->IsOverlayShown());
  EXPECT_FALSE(dlg_->sbtUnits->Down);
  EXPECT_EQ(dlg_->Width, kWeatherPanelCompactWidth);
}

// A forecast shown on a chart zoomed in beyond the weather layer's scales
// draws nothing: the line under the presets says so and how to see it, and
// goes at the layer's scales, with the overlay hidden, and on opening at a
// small scale. Without a forecast the line keeps telling where one comes
// from.
TEST_F(WeatherPanelFormTest, ALargeChartScaleSaysWhyNoWeatherIsDrawn) {
  MakePanel();
  double chartScale = 12000;
  dlg_->hooks.mainChartScale = [&] { return chartScale; };
  dlg_->Show();
  ASSERT_TRUE(dlg_->lblNoForecast->Visible);
  const std::string noForecast = dlg_->lblNoForecast->Caption;
  dlg_->ShowScaleHint(12000);
  EXPECT_EQ(dlg_->lblNoForecast->Caption.get(), noForecast) << "no forecast: the hint to load one stays";
  dlg_->Hide();

  LoadForecast();
  dlg_->Show();
  ASSERT_TRUE(manager_->IsOverlayShown());
  EXPECT_TRUE(dlg_->lblNoForecast->Visible) << "opened at 1:12 000";
  EXPECT_EQ(dlg_->lblNoForecast->Caption.get(),
            "No weather is drawn at 1:12 000: the weather overlay shows at 1:500 000 and smaller scales. "
            "Zoom out to see it.");
  struct Case {
    double scale;
    bool shown;
  };
  for (const Case c : {Case{299999, true}, Case{499999, true}, Case{500000, false}, Case{3000000, false},
                       Case{80000, true}, Case{0, false}}) {
    dlg_->ShowScaleHint(c.scale);
    EXPECT_EQ(dlg_->lblNoForecast->Visible, c.shown) << c.scale;
  }
  dlg_->ShowScaleHint(80000);
  EXPECT_NE(dlg_->lblNoForecast->Caption.get().find("1:80 000"), std::string::npos);
  manager_->HideOverlay();
  dlg_->ShowScaleHint(80000);
  EXPECT_FALSE(dlg_->lblNoForecast->Visible) << "the overlay is off: nothing is missing";
  dlg_->Hide();
  chartScale = 1000000;
  dlg_->Show();
  EXPECT_FALSE(dlg_->lblNoForecast->Visible) << "opened at 1:1 000 000";
}

TEST_F(WeatherPanelFormTest, OpeningHidesTheRoutingWindow) {
  MakePanel();
  LoadForecast();
  auto* routing = new TSWRoutingDlg(nullptr);
  SWRoutingDlg = routing;
  int buttonUp = 0;
  dlg_->hooks.routingButtonUp = [&] { ++buttonUp; };
  routing->Show();
  dlg_->Show();
  EXPECT_FALSE(routing->Visible);
  EXPECT_EQ(buttonUp, 1);
  SWRoutingDlg = nullptr;
  routing->Free();
}

TEST_F(WeatherPanelFormTest, StatusMessageHasNoOkAndCompactSize) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  dlg_->SetPanelSize(kWeatherPanelLegendWidth, kWeatherPanelHeight);
  dlg_->ShowStatusMessage("Loading...");
  EXPECT_FALSE(dlg_->PanelMessageButtons->Visible);
  EXPECT_EQ(dlg_->Width, kWeatherPanelCompactWidth);
  dlg_->ShowMessageWithOk("Done");
  EXPECT_TRUE(dlg_->PanelMessageButtons->Visible);
  EXPECT_EQ(std::string(dlg_->StaticTextMessage->Caption.get()), "Done");
  dlg_->ShowMainPage();
  EXPECT_EQ(dlg_->PageControlLeft->ActivePage.get(), dlg_->TabSheetLeftMain);
}


// The alarm page fits the panel's height: the set buttons and the whole
// term editor (shown while a term is added) lie inside the panel, so on
// the screen, and none is cut by its bottom edge.
TEST_F(WeatherPanelFormTest, EveryControlOfTheAlarmPageLiesWithinTheScreen) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  Press(dlg_->sbtAlarms);
  ASSERT_TRUE(dlg_->sbtAlarms->Down);
  ASSERT_EQ(dlg_->PageControlClient->ActivePage.get(), dlg_->TabSheetAlarms);
  TWeatherAlarmPage* page = dlg_->alarmPage.get();
  Press(page->WAsbtAddSet);  // a new set opens its terms and the term editor
  ASSERT_TRUE(page->WApnlRight->Visible);
  ASSERT_TRUE(page->WApnlBottom->Visible);
  vcl::Application->ProcessMessages();
  const TPoint client = dlg_->ClientToScreen(TPoint(0, 0));
  const int clientBottom = client.y + dlg_->ClientHeight;
  EXPECT_LE(clientBottom, ScreenHeight());
  std::function<void(TWinControl*)> walk = [&](TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount; ++i) {
      TControl* c = parent->Controls[i];
      if (!c->Visible) continue;
      const TPoint top = c->ClientToScreen(TPoint(0, 0));
      const std::string what = c->Name.get() + " \"" + c->Caption.get() + "\"";
      EXPECT_GE(top.y, client.y) << what;
      EXPECT_LE(top.y + c->Height, clientBottom) << what << " ends below the panel";
      EXPECT_LE(top.y + c->Height, ScreenHeight()) << what << " ends below the screen";
      EXPECT_LE(top.x + c->Width, static_cast<int>(vcl::Screen->Width)) << what;
      if (auto* w = dynamic_cast<TWinControl*>(c)) walk(w);
    }
  };
  walk(dlg_->TabSheetAlarms);
  // The walk went through the set buttons and the editor.
  for (TControl* c : std::initializer_list<TControl*>{page->WAsbtAddSet, page->WAbtnDeleteSet, page->WAbtnCondOk,
                                                      page->WAcmbCondParam})
    EXPECT_TRUE(c->Visible) << c->Caption.get();
}

// Through the panel: a threshold beyond its kind's range is stored as the
// end of that range, and leaving the page with its button writes it.
TEST_F(WeatherPanelFormTest, AThresholdIsStoredWithinItsRangeAndWrittenWhenThePageIsLeft) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  Press(dlg_->sbtAlarms);
  TWeatherAlarmPage* page = dlg_->alarmPage.get();
  Press(page->WAsbtAddSet);
  const int p = page->WAcmbCondParam->Items->IndexOf("Cloud Cover");
  ASSERT_GE(p, 0);
  page->WAcmbCondParam->ItemIndex = p;
  page->WAcmbCondParamChange(page->WAcmbCondParam);
  page->WArbtCondAbove->Checked = true;
  page->WAedtCondValue->Text = "120";
  page->ConditionEdited(page->WAedtCondValue);
  ASSERT_TRUE(page->WAbtnCondOk->Enabled);
  page->WAbtnCondOkClick(page->WAbtnCondOk);
  ASSERT_EQ(manager_->alarms.Sets.size(), 1u);
  EXPECT_EQ(manager_->alarms.Sets[0].Terms[0].Value, 100);
  EXPECT_EQ(page->WAclbSets->Items->Strings[0].get(), "Cloud Cover above 100 %");
  Press(page->WAsbtAddSet);
  Press(dlg_->sbtAlarms);
  util::TIniFile ini(IniPath());
  EXPECT_EQ(ini.ReadString("Alarm Conditions", "Set0", ""), "0;12,32,1,100.000000,16384;");
}

}  // namespace
}  // namespace kovren::testing
