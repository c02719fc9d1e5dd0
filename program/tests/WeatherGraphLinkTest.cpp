// The program joins the weather panel's timeline view to the main window:
// the chart pointer reaches the panel, and the grid's alarm texts take the
// colour scheme's red.
#include <gtest/gtest.h>

#include "mainwindow/ChartEvents.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ColourScheme.h"
#include "platform/util/Paths.h"
#include "routes/LegTimes.h"
#include "routes/RouteEditorLink.h"
#include "platform/vcl/TApplication.h"
#include "program/ProgramEntry.h"
#include "program/WeatherPanelLink.h"
#include "testsupport/TempFolder.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {
namespace {

TEST(WeatherGraphLink, ThePointerAndTheSchemesRedReachThePanel) {
  testing::TempFolder folder("kovren-weathergraph-link");
  util::SetProgramFolder(folder.str());
  ChartClickLink.weatherPoint = nullptr;
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(WeatherDlg2, nullptr);
  EXPECT_TRUE(static_cast<bool>(ChartClickLink.weatherPoint));
  ASSERT_TRUE(static_cast<bool>(ChartClickLink.weatherClick)) << "the chart's clicks reach the panel";
  ChartClickLink.weatherClick(GeoPoint{});  // no forecast, no timeline: nothing happens
  EXPECT_TRUE(static_cast<bool>(RouteEditorLink.legsRecomputed));
  RouteEditorLink.legsRecomputed(1);  // the panel is hidden: nothing follows
  // The route time markers the weather times place are drawn at once.
  ASSERT_TRUE(static_cast<bool>(LegTable.markersPlaced));
  ChartEvents.mainViewOverlayRedraw = false;
  LegTable.markersPlaced();
  EXPECT_TRUE(ChartEvents.mainViewOverlayRedraw);
  ChartClickLink.weatherPoint(GeoPoint{}, false);  // no forecast, no timeline: nothing happens
  ASSERT_TRUE(static_cast<bool>(WeatherDlg2->gridHooks.warningTextColour));
  for (int mode : {kColourDay, kColourNight}) {
    ApplyColourScheme(mode, false, ChartColours{});
    EXPECT_EQ(WeatherDlg2->gridHooks.warningTextColour(),
              static_cast<vcl::TColor>(CurrentColourScheme.glyphs[kGlyphRed]))
        << mode;
  }
  vcl::Application->Finalize();
  ChartClickLink.weatherPoint = nullptr;
  ChartClickLink.weatherClick = nullptr;
  RouteEditorLink.legsRecomputed = nullptr;
  LegTable.markersPlaced = nullptr;
  util::SetProgramFolder("");
}

// The Data pages' rows and attention texts follow the scheme: the day
// colours by day, the scheme's own window, warning and face colours at dusk
// and night, its red for attention.
TEST(WeatherPanelLink, TheDataPagesTakeTheSchemesColours) {
  testing::TempFolder folder("kovren-weatherpanel-link");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(WeatherDlg2, nullptr);
  ASSERT_TRUE(static_cast<bool>(WeatherDlg2->hooks.schemeColours));
  // No chart view yet: the scale the order page tests against 1:500 000
  // reads 0, which the page takes as no view rather than zoomed in.
  ASSERT_TRUE(static_cast<bool>(WeatherDlg2->hooks.mainChartScale));
  EXPECT_EQ(WeatherDlg2->hooks.mainChartScale(), 0.0);
  const WeatherSchemeColours dayDefaults;
  ApplyColourScheme(kColourDay, false, ChartColours{});
  WeatherSchemeColours c = WeatherDlg2->hooks.schemeColours();
  EXPECT_EQ(c.panelBack, dayDefaults.panelBack);
  EXPECT_EQ(c.attentionText, static_cast<vcl::TColor>(CurrentColourScheme.glyphs[kGlyphRed]));
  for (int mode : {kColourDusk, kColourNight}) {
    ApplyColourScheme(mode, true, ChartColours{});
    c = WeatherDlg2->hooks.schemeColours();
    EXPECT_EQ(vcl::ColorToRGB(c.panelBack), vcl::ColorToRGB(vcl::clWindow)) << mode;
    EXPECT_NE(vcl::ColorToRGB(c.panelBack), vcl::ColorToRGB(dayDefaults.panelBack)) << mode;
    EXPECT_EQ(c.warningBack, static_cast<vcl::TColor>(CurrentColourScheme.panels[kWeatherWarningPair].background));
    EXPECT_NE(vcl::ColorToRGB(c.warningBack), vcl::ColorToRGB(dayDefaults.warningBack)) << mode;
    EXPECT_EQ(vcl::ColorToRGB(c.fadedBack), vcl::ColorToRGB(vcl::clBtnFace)) << mode;
  }
  ApplyColourScheme(kColourDay, false, ChartColours{});
  vcl::Application->Finalize();
  ChartClickLink.weatherPoint = nullptr;
  ChartClickLink.weatherClick = nullptr;
  RouteEditorLink.legsRecomputed = nullptr;
  LegTable.markersPlaced = nullptr;
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
