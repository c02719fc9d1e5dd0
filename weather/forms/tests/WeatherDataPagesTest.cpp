// The weather panel's Data pages offscreen with the real download manager
// and data-centre control against the weather centre's web service on
// 127.0.0.1: a forecast ordered for the visible chart area, followed to its
// end and loaded with "Load and Return"; the file list, its loads and
// deletes; the order page's choices, estimate and messages; the download
// area's reduction; the transport page's two configuration forms.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "chartview/KernelAccess.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/CoordText.h"
#include "platform/zeza/Geodesy.h"
#include "weather/WeatherDLManager.h"
#include "platform/gdi/DeviceContext.h"
#include "weather/WeatherLayer.h"
#include "weather/forms/WeatherDownloadArea.h"
#include "weather/forms/tests/WeatherPanelFixture.h"
#include "weather/tools/centre/CentreServer.h"
#include "xmlbinding/TextFiles.h"

namespace kovren::testing {
namespace {

namespace fs = std::filesystem;
using weathercentre::CentreServer;
using weathercentre::ServerOptions;

const char kDataCatalogue[] =
    "model 12 GFS Global forecast\n"
    "area -20 40 30 70 400\n"
    "steps 6 12\nperiods 1 2\nhistory 3\n"
    "param 1 2.5 100 PRMSL PRESSURE Air pressure at sea level\n"
    "param 2 1.5 50 TMP TEMP Air temperature\n"
    "value PRMSL 101000 + 10*lon\n"
    "value TMP 280 - 0.5*lat\n"
    "model 9 WW3 Wave model\n"
    "area -20 40 30 70 100\n"
    "steps 6\nperiods 1\n"
    "param 4 1 20 HTSGW WAVE Significant wave height\n"
    "value HTSGW 1.5\n";

const char kDataSystem[] = "SYS-0040";

struct ScopedKernel {
  explicit ScopedKernel(int v) { SetChartKernelVersionOverride(v); }
  ~ScopedKernel() { SetChartKernelVersionOverride(0); }
};

GeoRect DegRect(double west, double south, double east, double north) {
  return GeoRect{deg2nrm(west), deg2nrm(south), deg2nrm(east), deg2nrm(north)};
}

class WeatherDataPagesTest : public WeatherPanelFixture {
 protected:
  void SetUp() override {
    util::SetProgramFolder(dir_.str());
    fs::create_directories(dir_ / "Weather/Subscription");
    std::string error;
    ASSERT_TRUE(weathercentre::ParseCatalogue(kDataCatalogue, options_.catalogue, error)) << error;
    options_.systemIds = {kDataSystem};
    options_.reply.steps = 2;
    options_.reply.firstTimeUnix = 1797465600;  // 2026-12-17T00:00:00Z
    ASSERT_TRUE(SaveTextFileUtf16((dir_ / "Weather/Subscription/Subscription.xml").string(),
                                  weathercentre::SubscriptionDocument(options_.catalogue, clock_ + 30)));
  }
  void TearDown() override {
    WeatherPanelFixture::TearDown();
    download_.reset();
    centre_.reset();
    util::SetProgramFolder("");
  }

  // The centre, the manager on the Internet transport to it and the panel
  // over both, with a main window whose chart shows `visible`.
  void StartAll(int kernelVersion, GeoRect visible = DegRect(0, 50, 4, 54)) {
    options_.reply.kernelVersion = kernelVersion;
    centre_ = std::make_unique<CentreServer>(options_);
    std::string error;
    ASSERT_TRUE(centre_->Start(error)) << error;
    download_ = std::make_unique<WeatherDLManager>();
    download_->hooks.systemId = [] { return std::string(kDataSystem); };
    download_->hooks.loadedForecast = [this] { return manager_ ? manager_->ForecastFile() : std::string(); };
    ASSERT_EQ(download_->Init(), S_OK) << download_->LastError;
    download_->Config.ProtocolType = 1;
    download_->Config.HttpHost = centre_->Url();
    download_->Config.HTTPProxyType = 1;
    download_->Config.Timeout = 10;
    ASSERT_EQ(download_->SetConfig(), S_OK) << download_->LastError;
    MakePanel();
    WeatherDLManagerInstance = download_.get();
    visible_ = visible;
    WeatherPanelHooks& h = dlg_->hooks;
    h.visibleChartArea = [this] { return visible_; };
    h.mainChartScale = [this] { return scale_; };
    h.hideAreaFrames = [this] { modelFrameShown_ = areaFrameShown_ = false; };
    h.setModelFrame = [this](bool shown, const GeoRect& r) {
      modelFrameShown_ = shown;
      if (shown) modelFrame_ = r;
    };
    h.setAreaFrame = [this](bool shown, const GeoRect& r) {
      areaFrameShown_ = shown;
      if (shown) areaFrame_ = r;
    };
    dlg_->startForecastLoad = [this](const std::string& path) {
      loads_.push_back(path);
      // As the load thread's message at its end.
      const bool ok = manager_->LoadForecast(path) == S_OK;
      dlg_->OnForecastLoaded();
      return ok;
    };
  }

  void OpenData() {
    dlg_->Show();
    ASSERT_TRUE(dlg_->sbtData->Enabled);
    Press(dlg_->sbtData);
    ASSERT_EQ(dlg_->PageControlClient->ActivePage.get(), dlg_->TabSheetData);
  }

  void ChooseModel(const std::string& name) {
    TComboBoxFind(dlg_->WDScmbModel, name);
    dlg_->WDScmbModelClick(dlg_->WDScmbModel);
  }
  static void TComboBoxFind(vcl::TComboBox* list, const std::string& name) {
    for (int i = 0; i < list->Items->Count; ++i)
      if (list->Items->Strings[i] == name) {
        list->ItemIndex = i;
        return;
      }
    FAIL() << "no item " << name;
  }
  // The poll of the panel's timer until the request has ended (20 s at most).
  void PollToTheEnd() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dlg_->DLTimer->Enabled && std::chrono::steady_clock::now() < end) {
      dlg_->DLTimerTimer(dlg_->DLTimer);
      if (dlg_->WDAldsTimerActive->Visible) spinnerSeen_ = true;
      progress_.push_back(static_cast<int>(dlg_->WDAprbProgress->Position));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(dlg_->DLTimer->Enabled) << "still polling";
  }
  std::string Message() const { return dlg_->StaticTextMessage->Caption; }
  vcl::TTabSheet* DataPage() const { return dlg_->PageControlData->ActivePage; }

  ServerOptions options_;
  std::unique_ptr<CentreServer> centre_;
  std::unique_ptr<WeatherDLManager> download_;
  GeoRect visible_{}, modelFrame_{}, areaFrame_{};
  double scale_ = 1000000;
  bool modelFrameShown_ = false, areaFrameShown_ = false, spinnerSeen_ = false;
  std::vector<std::string> loads_;
  std::vector<int> progress_;
};

class WeatherDataOrderTest : public WeatherDataPagesTest, public ::testing::WithParamInterface<int> {};

// The road of one forecast at both delivery forms (a GRIB file below
// kernel 500, a database folder from 500): ordered over the visible chart,
// followed with the spinner and the bar, loaded with "Load and Return",
// then listed; loading it again at 500 is refused, deleting the loaded
// forecast too, "Delete Old Files" finds nothing old.
TEST_P(WeatherDataOrderTest, OrderedForecastIsFollowedLoadedAndListed) {
  ScopedKernel kernel(GetParam());
  StartAll(GetParam());
  OpenData();
  EXPECT_EQ(DataPage(), dlg_->TabDataLoad);
  EXPECT_FALSE(dlg_->WDLsgrFiles->Visible);
  EXPECT_FALSE(dlg_->WDLbtnLoad->Enabled);
  EXPECT_FALSE(dlg_->WDLbtnCurInfo->Enabled);
  EXPECT_TRUE(dlg_->WDLbtnImport->Enabled);
  EXPECT_EQ(dlg_->Width, kWeatherPanelDataWidth);

  dlg_->WDLbtnDownload->Click();
  ASSERT_EQ(DataPage(), dlg_->TabDataSetupReq);
  EXPECT_EQ(dlg_->WDSbtnStart->Caption.get(), "Start Download");
  ASSERT_EQ(dlg_->WDScmbModel->Items->Count, 3);
  EXPECT_EQ(dlg_->WDScmbModel->ItemIndex, -1) << "no previous order";
  EXPECT_EQ(dlg_->WDScmbModel->Items->Strings[2], "Subscription");
  ChooseModel("GFS");
  EXPECT_EQ(dlg_->WDSlblModelDesc->Caption.get(), "Global forecast");
  EXPECT_EQ(dlg_->WDScmbPeriod->Text.get(), "2 days");
  EXPECT_EQ(dlg_->WDScmbTimeStep->Text.get(), "6 hours");
  ASSERT_EQ(dlg_->WDSclbParams->Items->Count, 2);
  EXPECT_TRUE(modelFrameShown_);
  EXPECT_EQ(modelFrame_, DegRect(-20, 40, 30, 70));
  EXPECT_FALSE(dlg_->WDSbtnStart->Enabled) << "no parameter checked";
  dlg_->WDSclbParams->Checked[0] = true;
  dlg_->WDSclbParamsClickCheck(dlg_->WDSclbParams);
  EXPECT_TRUE(dlg_->WDSbtnStart->Enabled);
  EXPECT_EQ(dlg_->downloadArea, DegRect(0, 50, 4, 54));
  EXPECT_EQ(dlg_->WDSlblCovNorth->Caption.get(), "54 00.00N");
  EXPECT_EQ(dlg_->WDSlblCovWest->Caption.get(), "0 00.00E");
  EXPECT_EQ(dlg_->WDSlblAreaDegrees->Caption.get(), "16 sq.deg (Max 400)");
  EXPECT_TRUE(areaFrameShown_);

  dlg_->WDSbtnStart->Click();
  ASSERT_EQ(DataPage(), dlg_->TabDataReqActive) << Message();
  EXPECT_TRUE(fs::exists(dir_ / "Weather/DCAM/PrevRequest.xml"));
  EXPECT_EQ(dlg_->WDAlblCaption->Caption.get(), "Weather forecast request sent to server, waiting for response...");
  EXPECT_FALSE(dlg_->WDAbtnLoadContinue->Enabled);
  EXPECT_FALSE(modelFrameShown_ || areaFrameShown_) << "the frames go with the order page";
  PollToTheEnd();
  EXPECT_TRUE(spinnerSeen_);
  ASSERT_FALSE(progress_.empty());
  EXPECT_EQ(progress_.back(), 100);
  ASSERT_EQ(DataPage(), dlg_->TabDataReqComplete) << Message();
  EXPECT_FALSE(download_->RequestPending);
  ASSERT_EQ(download_->NewFiles.size(), 1u);
  EXPECT_EQ(dlg_->WDRClblFile1->Caption.get().rfind("GFS  (Start Date ", 0), 0u) << dlg_->WDRClblFile1->Caption.get();
  EXPECT_TRUE(dlg_->WDRCbtnLoadReturn->Visible);

  const std::string delivered = download_->NewFiles[0].FileName;
  dlg_->WDRCbtnLoadReturn->Click();
  ASSERT_EQ(loads_, std::vector<std::string>{delivered});
  EXPECT_FALSE(dlg_->sbtData->Down);
  EXPECT_EQ(dlg_->Width, kWeatherPanelCompactWidth);
  EXPECT_EQ(manager_->ForecastFile(), delivered);
  EXPECT_TRUE(manager_->IsDataLoaded());
  // The overlay is on; with "Pressure" the forecast is drawn over the
  // ordered area.
  EXPECT_TRUE(manager_->IsOverlayShown());
  ASSERT_TRUE(dlg_->sbtEasyPres->Enabled);
  Press(dlg_->sbtEasyPres);
  {
    zeza::weather::WeatherDrawView view;
    view.width = view.height = 40;
    view.toGeo = [](double x, double y, double& lon, double& lat) {
      lon = x / 10;
      lat = 54 - y / 10;
      return true;
    };
    view.toPixel = [](double lon, double lat, double& x, double& y) {
      x = lon * 10;
      y = (54 - lat) * 10;
      return true;
    };
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 40, 40);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_GT(DrawWeatherLayer(*manager_, dc, view, zeza::weather::WeatherPalette::Day), 0);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }

  // Listed now; the loaded row can be described, not loaded again (from
  // 500) nor deleted.
  Press(dlg_->sbtData);
  ASSERT_EQ(DataPage(), dlg_->TabDataLoad);
  ASSERT_EQ(dlg_->WDLsgrFiles->RowCount, 2);
  EXPECT_EQ(dlg_->WDLsgrFiles->Cells[2][1].get(), "GFS");
  EXPECT_EQ(dlg_->WDLsgrFiles->Cells[1][1].get(), std::to_string(download_->ForecastFiles[0].Period));
  EXPECT_TRUE(dlg_->WDLbtnCurInfo->Enabled);
  dlg_->WDLbtnCurInfo->Click();
  EXPECT_EQ(DataPage(), dlg_->TabDataDetails);
  EXPECT_EQ(dlg_->WDDgrpDetails->Caption.get(), "Currently Displayed Forecast Details");
  EXPECT_EQ(dlg_->detailValues[TWeatherDlg2::kDetModel]->Caption.get(), "GFS");
  EXPECT_EQ(dlg_->detailValues[TWeatherDlg2::kDetParams]->Caption.get(), "PRESSURE");
  EXPECT_EQ(dlg_->detailValues[TWeatherDlg2::kDetNorth]->Caption.get(), "54 00.00N");
  EXPECT_TRUE(areaFrameShown_);
  EXPECT_EQ(areaFrame_, DegRect(0, 50, 4, 54));
  dlg_->WDDbtnBack->Click();
  EXPECT_FALSE(areaFrameShown_);
  EXPECT_EQ(DataPage(), dlg_->TabDataLoad);

  vcl::ScriptedDialogs dialogs;
  if (GetParam() >= 500) {
    dlg_->WDLbtnLoadClick(nullptr);
    EXPECT_EQ(Message(), "This weather data is already loaded.");
    EXPECT_TRUE(dlg_->sbtData->Down) << "the pages stay";
    dialogs.Answer(IDYES);
    dlg_->WDLbtnDeleteClick(nullptr);
    EXPECT_EQ(Message(), "Cannot delete the currently loaded weather data file.");
    EXPECT_EQ(download_->LastError, "");
    EXPECT_EQ(dlg_->WDLsgrFiles->RowCount, 2);
  }
  dialogs.Answer(IDYES);
  dlg_->WDLbtnDelOldClick(nullptr);
  EXPECT_EQ(Message(), "No weather forecasts were deleted.");
  ASSERT_GE(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests.back().caption, "WARNING");
}

INSTANTIATE_TEST_SUITE_P(KernelVersions, WeatherDataOrderTest, ::testing::Values(450, 502));

}  // namespace
}  // namespace kovren::testing
