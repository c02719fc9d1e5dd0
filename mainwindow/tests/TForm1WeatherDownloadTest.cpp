// The started main window's weather download: the data-centre control's
// events answered from the weather panel's request folder and passed on to
// its request page, and the loaded forecast kept from deletion, all through
// what the start-up installs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "chartview/KernelAccess.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "weather/WeatherDLManager.h"
#include "weather/WeatherManager2.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

class WeatherDownloadWindowTest : public testing::StartedWindowTest {
 protected:
  WeatherDownloadWindowTest() : StartedWindowTest("kovren-weatherdownload") {}
  void BeforeStart() override {
    ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "SystemID",
                             "{6B1F0C2E-3D4A-4B5C-8D9E-0F1A2B3C4D5E}"),
              win::ERROR_SUCCESS);
  }
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    dlg_ = std::make_unique<TWeatherDlg2>(nullptr);
    WeatherDlg2 = dlg_.get();
    manager_ = WeatherDLManagerInstance;
    ASSERT_NE(manager_, nullptr);
    ASSERT_TRUE(manager_->Initialized) << manager_->LastError;
    ASSERT_NE(manager_->EventSink, nullptr);
  }
  void TearDown() override {
    SetChartKernelVersionOverride(0);
    WeatherDlg2 = nullptr;
    dlg_.reset();
    StartedWindowTest::TearDown();
  }
  std::unique_ptr<TWeatherDlg2> dlg_;
  WeatherDLManager* manager_ = nullptr;
};

// Event 1 puts the proposed file into the folder the panel chose (or the
// program folder while that folder does not exist); event 5 gives the
// panel the saved file's name and folder.
TEST_F(WeatherDownloadWindowTest, ControlEventsAnswerFromTheWeatherPanel) {
  WeatherDLManager::DCAMControlEventsSink& sink = *manager_->EventSink;
  const std::string chosen = ProgramFolder() + "/Orders/";
  struct Case {
    const char* what;
    bool folderExists;
    std::string expected;
  };
  const Case cases[] = {
      {"the chosen folder", true, chosen + "Order7.xml"},
      {"a chosen folder that is gone", false, ProgramFolder() + "/Order7.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(chosen);
    if (c.folderExists) fs::create_directories(chosen);
    dlg_->requestFolder = chosen;
    std::u16string path = util::AnsiToUtf16("/elsewhere/Order7.xml");
    com::Variant arg = com::Variant::ByRef(&path);
    ASSERT_EQ(sink.InvokeEvent(1, &arg, 1), S_OK);
    EXPECT_EQ(util::Utf16ToAnsi(path), c.expected);
  }

  std::vector<com::Variant> saved = {com::Variant::Text(ProgramFolder() + "/Sent/Order8.xml"),
                                     com::Variant::Text("unused")};
  ASSERT_EQ(sink.InvokeEvent(5, saved.data(), 2), S_OK);
  EXPECT_EQ(dlg_->requestFileName, "Order8.xml");
  EXPECT_EQ(dlg_->requestFolder, ProgramFolder() + "/Sent/");
}

// From chart kernel 500 on the forecast the overlay shows is never
// deleted: the manager learns it from the weather overlay.
TEST_F(WeatherDownloadWindowTest, TheForecastShownOnTheChartIsNotDeleted) {
  ASSERT_NE(WeatherManagerInstance, nullptr);
  SetChartKernelVersionOverride(500);
  zeza::weather::ForecastSpec spec;
  std::string error;
  ASSERT_TRUE(zeza::weather::ParseForecastSpec("grid 5 55 15 63 1\ntimes 2026-12-17T00:00:00Z 3 3\n"
                                               "field UGRD 2\nfield VGRD 2\n",
                                               spec, error))
      << error;
  const std::string file = manager_->WeatherFolder + "/2026-12-17T00-00-00_GFS.prognosis.grb";
  fs::create_directories(manager_->WeatherFolder);
  ASSERT_TRUE(zeza::weather::WriteGribForecast(spec, file, error)) << error;
  ASSERT_EQ(WeatherManagerInstance->LoadForecast(file), S_OK);
  WeatherFileInfo info;
  info.FileName = file;
  info.Name = "GFS";
  info.SendTime = util::Now() - 20;
  manager_->ForecastFiles.push_back(info);
  EXPECT_EQ(manager_->DeleteWeatherFile(0), E_FAIL);
  EXPECT_EQ(manager_->LastError, "Cannot delete the currently loaded weather data file.");
  int32_t deleted = -1;
  EXPECT_EQ(manager_->DeleteOldWeatherFiles(14.0, deleted), S_OK) << manager_->LastError;
  EXPECT_EQ(deleted, 0);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(manager_->ForecastFiles.size(), 1u);
}

}  // namespace
}  // namespace kovren
