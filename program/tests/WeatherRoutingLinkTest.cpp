// The program joins the weather windows' parameter lists to the main
// window's key-panel selection: while the monitor shows another station's
// input, a key in the SeaWare Routing window's graph list or in the weather
// panel's grid gives the monitor back to this station and does nothing
// else; otherwise the key acts on the list.
#include <gtest/gtest.h>

#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "shell/Settings.h"
#include "program/ProgramEntry.h"
#include "testsupport/TempFolder.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {
namespace {

TEST(WeatherRoutingLink, AKeyInTheParameterListsGivesTheMonitorBack) {
  testing::TempFolder folder("kovren-routing-link");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(SWRoutingDlg, nullptr);
  ASSERT_NE(WeatherDlg2, nullptr);
  ASSERT_TRUE(static_cast<bool>(SWRoutingDlg->hooks.sendPanelSelection));
  ASSERT_TRUE(static_cast<bool>(WeatherDlg2->gridHooks.sendPanelSelection));
  Settings.ecdis_video_source = 4;
  Form1->alternativeInputSelected = true;
  char key = ' ';
  SWRoutingDlg->sgParamsKeyPress(key);
  EXPECT_FALSE(Form1->alternativeInputSelected) << "the routing graph's list sent the selection";
  EXPECT_FALSE(SWRoutingDlg->hooks.sendPanelSelection()) << "nothing pending: the key is the list's";
  Form1->alternativeInputSelected = true;
  WeatherDlg2->sgParamsKeyPress(nullptr, key);
  EXPECT_FALSE(Form1->alternativeInputSelected) << "the weather panel's grid sent the selection";
  EXPECT_FALSE(WeatherDlg2->gridHooks.sendPanelSelection());
  Settings.ecdis_video_source = -1;
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
