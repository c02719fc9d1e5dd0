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
#include "chartview/MapManager.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Registry.h"
#include "platform/zeza/CoordText.h"
#include "platform/zeza/Geodesy.h"
#include "weather/WeatherDLManager.h"
#include "platform/gdi/DeviceContext.h"
#include "weather/WeatherLayer.h"
#include "weather/forms/WeatherDownloadArea.h"
#include "weather/forms/tests/WeatherPanelFixture.h"
#include "weather/tools/centre/CentreServer.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/DataCentreControl.h"
#include "xmlbinding/TextFiles.h"
#include "testsupport/WallClock.h"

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
  // The poll of the panel's timer until the request has ended (a minute at
  // most).
  void PollToTheEnd() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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


// The reduction of an area that is too large, as a table: proportions
// kept, the result just below the limit, placed about the view's centre
// and kept inside the model (its north edge, a model north of the view,
// a worldwide model across 180 degrees).
TEST(WeatherDownloadAreaTest, ReductionCases) {
  struct Case {
    const char* what;
    GeoRect area, coverage;
    double limit;
    bool centred;
    double centreLon, centreLat;
    double west, south, east, north;  // expected, degrees
  };
  const double h = std::sqrt(200.0) - 0.0001, w = 40 * h / 20 - 0.0001;  // 14.14204, 28.28397
  const double h2 = std::sqrt(40 * 400.0 / 20) - 0.0001, w2 = 20 * h2 / 40 - 0.0001;
  const GeoRect world{INT32_MIN + 1, deg2nrm(-80), INT32_MAX, deg2nrm(80)};
  const Case cases[] = {
      {"40 x 20 about its own centre", DegRect(0, 40, 40, 60), DegRect(-20, 20, 60, 70), 400, false, 0, 0,
       20 - w / 2, 50 - h / 2, 20 + w / 2, 50 + h / 2},
      {"about the view's centre", DegRect(0, 40, 40, 60), DegRect(-20, 20, 60, 70), 400, true, 10, 45,
       10 - w / 2, 45 - h / 2, 10 + w / 2, 45 + h / 2},
      {"centre 1 degree below the model's north edge", DegRect(0, 40, 40, 60), DegRect(0, 20, 60, 60), 400, true, 30,
       59, 30 - w / 2, 60 - h, 30 + w / 2, 60},
      {"centre north of the model", DegRect(0, 40, 40, 60), DegRect(0, 20, 60, 50), 400, true, 30, 55, 30 - w / 2,
       50 - h, 30 + w / 2, 50},
      {"worldwide model across 180 degrees", DegRect(170, -20, -170, 20), world, 400, true, 179, 0,
       179 - w2 / 2, -h2 / 2, 179 + w2 / 2 - 360, h2 / 2},
      {"exactly the limit is reduced too", DegRect(0, 40, 20, 60), DegRect(-20, 20, 60, 70), 400, false, 0, 0,
       10 - (20 * (20 - 0.0001) / 20 - 0.0001) / 2, 50 - (20 - 0.0001) / 2, 10 + (20 * (20 - 0.0001) / 20 - 0.0001) / 2,
       50 + (20 - 0.0001) / 2},
      {"below the limit stays", DegRect(0, 40, 10, 50), DegRect(-20, 20, 60, 70), 400, true, 30, 30, 0, 40, 10, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GeoPoint centre{deg2nrm(c.centreLon), deg2nrm(c.centreLat)};
    const GeoRect r = ReduceDownloadArea(c.area, c.coverage, c.limit, c.centred ? &centre : nullptr);
    EXPECT_NEAR(nrm2deg(r.west), c.west, 1e-6);
    EXPECT_NEAR(nrm2deg(r.south), c.south, 1e-6);
    EXPECT_NEAR(nrm2deg(r.east), c.east, 1e-6);
    EXPECT_NEAR(nrm2deg(r.north), c.north, 1e-6);
    EXPECT_LE(DownloadAreaSquareDegrees(r), std::max(c.limit, DownloadAreaSquareDegrees(c.area)));
  }
  EXPECT_NEAR(DownloadAreaSquareDegrees(DegRect(170, 0, -170, 10)), 200.0, 1e-6) << "across 180 degrees";
  EXPECT_EQ(LatitudeText(77.0), "77 00.00N");
  EXPECT_EQ(LongitudeText(-10.5), "10 30.00W");
  EXPECT_EQ(LatitudeText(-0.99999999), "1 00.00S") << "rounded before it is split";
}

// The order page over a subscription given by hand (the manager needs no
// data centre for it): the model list, the choices of a model, the
// estimate, the zoom rule, the messages of the start button in their
// order and the previous order chosen again.
class WeatherOrderPageTest : public WeatherDataPagesTest {
 protected:
  void SetUpPage() {
    download_ = std::make_unique<WeatherDLManager>();
    download_->Initialized = true;
    download_->WeatherFolder = (dir_ / "Weather").string();
    WeatherSub& sub = download_->Subscription;
    WeatherSub_Product seven;
    seven.Name = "Regional";
    seven.Description = "Regional model";
    seven.Valid = clock_ + 100;
    seven.Id = 7;
    seven.Area = 1000;
    seven.West = 0, seven.South = 40, seven.East = 40, seven.North = 70;
    seven.Periods = {10, 5, 3};
    seven.TimeSteps = {6, 3};
    seven.Objects[2] = WeatherSub_Object{"TEMP", "Air temperature", 0.5, 2000, 2};
    seven.Objects[1] = WeatherSub_Object{"PRESSURE", "Air pressure", 0.5, 2000, 1};
    WeatherSub_Product old = seven;
    old.Name = "Old";
    old.Id = 8;
    old.Valid = clock_ - 1;
    WeatherSub_Product storms;
    storms.Name = "Cyclones";
    storms.Id = 10;
    storms.Valid = clock_ + 100;
    storms.CoverageGuid = "{00000000-0000-0000-0000-000000000001}";
    storms.Periods = {3};
    storms.TimeSteps = {1};
    storms.Objects[13] = WeatherSub_Object{"STORMS", "Tropical cyclones", 0, 1000, 13};
    sub.Products = {{7, seven}, {8, old}, {10, storms}};
    sub.ProductOrder = {7, 8, 10};
    sub.Loaded = true;
    MakePanel();
    WeatherDLManagerInstance = download_.get();
    visible_ = DegRect(10, 50, 20, 60);
    dlg_->hooks.visibleChartArea = [this] { return visible_; };
    dlg_->hooks.mainChartScale = [this] { return scale_; };
    dlg_->hooks.hideAreaFrames = [this] { modelFrameShown_ = areaFrameShown_ = false; };
    dlg_->hooks.setModelFrame = [this](bool shown, const GeoRect&) { modelFrameShown_ = shown; };
    dlg_->hooks.setAreaFrame = [this](bool shown, const GeoRect&) { areaFrameShown_ = shown; };
    dlg_->sbtData->Down = true;
    dlg_->PageControlClient->ActivePage = dlg_->TabSheetData;
    dlg_->PageControlData->ActivePage = dlg_->TabDataSetupReq;
    dlg_->ShowOrderPage();
  }
  void CheckAll() {
    for (int i = 0; i < dlg_->WDSclbParams->Items->Count; ++i) dlg_->WDSclbParams->Checked[i] = true;
    dlg_->WDSclbParamsClickCheck(dlg_->WDSclbParams);
  }
};

TEST_F(WeatherOrderPageTest, ChoicesEstimateAndMessages) {
  SetUpPage();
  ASSERT_EQ(dlg_->WDScmbModel->Items->Count, 3);
  EXPECT_EQ(dlg_->WDScmbModel->Items->Strings[0], "Regional");
  EXPECT_EQ(dlg_->WDScmbModel->Items->Strings[1], "Cyclones") << "the expired product is left out";
  EXPECT_EQ(dlg_->WDScmbModel->Items->Strings[2], "Subscription");
  dlg_->WDSbtnStartClick(nullptr);
  EXPECT_EQ(Message(), "") << "no model chosen: nothing";

  ChooseModel("Regional");
  EXPECT_EQ(dlg_->WDScmbPeriod->Items->Strings[0], "10 days") << "document order kept";
  EXPECT_EQ(dlg_->WDScmbPeriod->Text.get(), "3 days") << "the last period";
  EXPECT_EQ(dlg_->WDScmbTimeStep->Text.get(), "6 hours") << "the first time step";
  EXPECT_EQ(dlg_->WDSclbParams->Items->Strings[0], "PRESSURE") << "ascending ids";
  EXPECT_EQ(dlg_->WDSlblAreaDegrees->Caption.get(), "100 sq.deg (Max 1000)");
  dlg_->WDScmbPeriod->ItemIndex = 1;  // 5 days at 6 hours: 20 steps
  dlg_->WDScmbPeriodChange(nullptr);
  CheckAll();
  // 2 x (100 x 0.5 x 20 + 2000) = 6000 bytes.
  EXPECT_EQ(dlg_->WDSlblEstimatedSize->Caption.get(), "Estimated Size: 6 kb");
  dlg_->WDSchbCyclones->Checked = true;
  dlg_->WDSchbCyclonesClick(nullptr);
  EXPECT_EQ(dlg_->WDSlblEstimatedSize->Caption.get(), "Estimated Size: 62 kb");
  EXPECT_TRUE(dlg_->WDSbtnStart->Enabled);

  scale_ = 200000;
  dlg_->CheckDownloadArea(visible_);
  EXPECT_EQ(dlg_->WDSlblEstimatedSize->Caption.get(), "Zoom out to a minimum of 1:500 000 to download weather data");
  EXPECT_FALSE(dlg_->WDSbtnStart->Enabled);
  // No main chart view (the program's hook then answers 0): nothing to
  // zoom out of.
  scale_ = 0;
  dlg_->CheckDownloadArea(visible_);
  EXPECT_EQ(dlg_->WDSlblEstimatedSize->Caption.get(), "Estimated Size: 62 kb");
  EXPECT_TRUE(dlg_->WDSbtnStart->Enabled);
  scale_ = 1000000;

  // The screen outside the model: no area.
  dlg_->CheckDownloadArea(DegRect(-30, 0, -20, 10));
  EXPECT_EQ(dlg_->WDSlblAreaDegrees->Caption.get(), "The Model has no data here!!");
  EXPECT_FALSE(dlg_->WDSlblCovNorth->Visible);
  EXPECT_FALSE(areaFrameShown_);
  EXPECT_FALSE(dlg_->WDSbtnStart->Enabled);
  dlg_->WDSbtnStartClick(nullptr);
  EXPECT_EQ(Message(), "No area is selected for download!");
  dlg_->CheckDownloadArea(visible_);
  for (int i = 0; i < dlg_->WDSclbParams->Items->Count; ++i) dlg_->WDSclbParams->Checked[i] = false;
  dlg_->WDSbtnStartClick(nullptr);
  EXPECT_EQ(Message(), "No parameters were selected!");
  CheckAll();
  // The order is kept before it is sent; a folder that cannot be written
  // stops it.
  std::ofstream(dir_ / "Weather/DCAM") << "a file where the folder belongs";
  dlg_->WDSbtnStartClick(nullptr);
  EXPECT_EQ(Message(), "Could not save selections to file!");
  fs::remove(dir_ / "Weather/DCAM");
  dlg_->WDSbtnStartClick(nullptr);
  // The manager without its data centre answers 21, a positive result
  // that is a failure all the same.
  EXPECT_EQ(Message(), "The device is not ready (HR=0x000015)");
  EXPECT_EQ(download_->LastError, "");
  EXPECT_EQ(DataPage(), dlg_->TabDataSetupReq);
}

TEST_F(WeatherOrderPageTest, PreviousOrderIsChosenAgainAndTheSubscriptionReads) {
  SetUpPage();
  WeatherRequestProduct seven{5, 3, 7, 60, 50, 10, 20, {2}};
  WeatherRequestProduct storms{3, 1, 10, 80, -80, -180, 180, {13}};
  WeatherRequest previous;
  previous.Products = {seven, storms};
  fs::create_directories(dir_ / "Weather/DCAM");
  ASSERT_TRUE(previous.SaveXmlFile((dir_ / "Weather/DCAM/PrevRequest.xml").string()));
  dlg_->ShowOrderPage();
  EXPECT_EQ(dlg_->WDScmbModel->Text.get(), "Regional");
  EXPECT_EQ(dlg_->WDScmbPeriod->Text.get(), "5 days");
  EXPECT_EQ(dlg_->WDScmbTimeStep->Text.get(), "3 hours");
  EXPECT_FALSE(dlg_->WDSclbParams->Checked[0]);
  EXPECT_TRUE(dlg_->WDSclbParams->Checked[1]);
  EXPECT_TRUE(dlg_->WDSchbCyclones->Checked);
  EXPECT_TRUE(modelFrameShown_);

  dlg_->WDSbtnShowSubClick(nullptr);
  EXPECT_EQ(DataPage(), dlg_->TabDataSubscription);
  EXPECT_FALSE(modelFrameShown_);
  const std::string memo = dlg_->WDSSmemSub->Lines->Text;
  EXPECT_NE(memo.find("Regional\r\nRegional model\r\nValid until "), std::string::npos) << memo;
  EXPECT_NE(memo.find("Subscription limited to 1000 sq. degrees"), std::string::npos);
  EXPECT_NE(memo.find("Area: North: 70 00.00N South: 40 00.00N East: 40 00.00E West: 0 00.00E"), std::string::npos)
      << memo;
  EXPECT_NE(memo.find("Forecast period up to 10 days with 3 hours resolution"), std::string::npos);
  EXPECT_NE(memo.find("    - PRESSURE  (Air pressure)"), std::string::npos);
  EXPECT_NE(memo.find("Old\r\nRegional model\r\nExpired "), std::string::npos) << "expired products are listed";
  EXPECT_NE(memo.find("Area: Worldwide"), std::string::npos);
}

// The files page over records given by hand: dates, age status, the loads
// by extension at kernel versions 402 and 500, an import of a file that is
// neither, and the details of a record without a start date.
TEST_F(WeatherOrderPageTest, FileListLoadsByExtensionAndVersion) {
  SetUpPage();
  const double today = std::floor(clock_);
  auto record = [&](const std::string& name, double start, int period) {
    WeatherFileInfo f;
    f.FileName = (dir_ / name).string();
    f.SendTime = today - 1;
    f.StartDate = start;
    f.Name = "Regional";
    f.Period = period;
    f.TimeStep = 6;
    f.West = 0, f.South = 40, f.East = 40, f.North = 70;
    return f;
  };
  download_->ForecastFiles = {record("a.prognosis.grb", today, 10), record("b.cyclones.xml", today - 6, 10),
                              record("c.dat", today - 11, 10), record("d.prognosis.grb", -1.0, 2)};
  EXPECT_EQ(TWeatherDlg2::ForecastAgeStatus(download_->ForecastFiles[0], clock_), 0);
  EXPECT_EQ(TWeatherDlg2::ForecastAgeStatus(download_->ForecastFiles[1], clock_), 1);
  EXPECT_EQ(TWeatherDlg2::ForecastAgeStatus(download_->ForecastFiles[2], clock_), 2);
  dlg_->PageControlData->ActivePage = dlg_->TabDataLoad;
  dlg_->FillForecastFileList();
  ASSERT_EQ(dlg_->WDLsgrFiles->RowCount, 5);
  EXPECT_EQ(dlg_->WDLsgrFiles->Cells[0][4].get(), util::FormatDateTime("ddddd", today - 1)) << "the send date";
  EXPECT_EQ(dlg_->WDLsgrFiles->Cells[0][0].get(), "Start Date");
  EXPECT_TRUE(areaFrameShown_) << "row 1 selected, its frame shown";
  dlg_->startForecastLoad = [this](const std::string& path) {
    loads_.push_back(path);
    return true;
  };
  auto load = [&](int row) {
    dlg_->sbtData->Down = true;
    dlg_->WDLsgrFiles->Row = row;
    loads_.clear();
    dlg_->WDLbtnLoadClick(nullptr);
  };
  {
    ScopedKernel v(402);
    load(3);
    EXPECT_TRUE(loads_.empty()) << "neither .grb nor .xml: nothing";
    EXPECT_TRUE(dlg_->sbtData->Down);
    load(1);
    EXPECT_EQ(loads_.size(), 1u);
    EXPECT_FALSE(dlg_->sbtData->Down);
    EXPECT_EQ(Message(), "\n\n\nLoading weather data file...");
    load(2);
    EXPECT_TRUE(loads_.empty()) << "cyclones load directly";
  }
  {
    ScopedKernel v(500);
    load(3);
    EXPECT_EQ(loads_.size(), 1u) << "from 500 any file goes to the load thread";
  }
  // Import: the scripted dialog names a file that is neither.
  vcl::ScriptedDialogs dialogs;
  std::ofstream(dir_ / "notes.txt") << "x";
  dialogs.AnswerFile((dir_ / "notes.txt").string());
  dlg_->WDLbtnImportClick(nullptr);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Select weather data file");
  EXPECT_EQ(dialogs.Requests[0].filter, "Weather Data|*.grb;*.xml");
  EXPECT_EQ(Message(), "The specified file did not have a .grb or .xml extention.");
  // Details of the record without a start date: 29 December 1899.
  dlg_->WDLsgrFiles->Row = 4;
  dlg_->WDLbtnSelInfoClick(nullptr);
  EXPECT_EQ(dlg_->WDDgrpDetails->Caption.get(), "Details for Selected Forecast");
  EXPECT_EQ(dlg_->detailValues[TWeatherDlg2::kDetPeriod]->Caption.get(),
            util::FormatDateTime("ddddd", -1.0) + "  to  " + util::FormatDateTime("ddddd", 1.0) +
                "   (Resolution: 6 hours)");
  EXPECT_EQ(dlg_->detailValues[TWeatherDlg2::kDetWest]->Caption.get(), "0 00.00E");
  EXPECT_FALSE(dlg_->detailValues[TWeatherDlg2::kDetCyclone]->Visible);
}

// The file grid's rows take the colour scheme's colours by forecast age
// whenever they are drawn: the day colours without a scheme, the scheme's
// own at night; odd rows 13 darker in each component, the selection in the
// highlight colour.
TEST_F(WeatherOrderPageTest, FileGridRowsFollowTheColourScheme) {
  SetUpPage();
  const double today = std::floor(clock_);
  auto record = [&](double start) {
    WeatherFileInfo f;
    f.FileName = (dir_ / "a.prognosis.grb").string();
    f.SendTime = today - 1;
    f.StartDate = start;
    f.Name = "Regional";
    f.Period = 10;
    f.TimeStep = 6;
    return f;
  };
  // Ages 0, 1, 2 on rows 1, 2, 3; a fourth of age 0 on an even row.
  download_->ForecastFiles = {record(today), record(today - 6), record(today - 11), record(today)};
  dlg_->PageControlData->ActivePage = dlg_->TabDataLoad;
  dlg_->FillForecastFileList();
  ASSERT_EQ(dlg_->WDLsgrFiles->RowCount, 5);
  auto backOf = [&](int row, TGridDrawState state = TGridDrawState()) {
    const TRect cell = dlg_->WDLsgrFiles->CellRect(1, row);
    dlg_->WDLsgrFilesDrawCell(dlg_->WDLsgrFiles, 1, row, cell, state);
    // The cell's right edge: clear of the text 4 pixels in from the left.
    return ColorToRGB(static_cast<TColor>(dlg_->WDLsgrFiles->Canvas->Pixels[cell.Right - 2][cell.Top + 1]));
  };
  auto darker = [](uint32_t c) {
    auto d = [](uint32_t v) { return v >= 13 ? v - 13 : 0u; };
    return d(c & 0xFF) | d(c >> 8 & 0xFF) << 8 | d(c >> 16 & 0xFF) << 16;
  };
  const WeatherSchemeColours day;
  EXPECT_EQ(backOf(2), ColorToRGB(day.warningBack));
  EXPECT_EQ(backOf(4), ColorToRGB(day.panelBack));
  EXPECT_EQ(backOf(1), darker(ColorToRGB(day.panelBack)));

  WeatherSchemeColours night;
  night.panelBack = TColor(0x102030);
  night.warningBack = TColor(0x003040);
  night.fadedBack = TColor(0x202020);
  night.attentionText = TColor(0x0000A0);
  dlg_->hooks.schemeColours = [&] { return night; };
  struct Case {
    int row;
    uint32_t want;
  } cases[] = {
      {1, darker(0x102030)},
      {2, 0x003040},
      {3, darker(0x202020)},
      {4, 0x102030},
  };
  for (const Case& c : cases) EXPECT_EQ(backOf(c.row), c.want) << "row " << c.row;
  TGridDrawState selected;
  selected << gdSelected;
  EXPECT_EQ(backOf(2, selected), ColorToRGB(clHighlight));
  // The order page's attention text takes the scheme's colour too.
  dlg_->PageControlData->ActivePage = dlg_->TabDataSetupReq;
  dlg_->ShowOrderPage();
  ChooseModel("Regional");
  dlg_->WDScmbPeriod->ItemIndex = 1;
  dlg_->WDScmbPeriodChange(nullptr);
  CheckAll();
  scale_ = 200000;
  dlg_->CheckDownloadArea(visible_);
  ASSERT_EQ(dlg_->WDSlblEstimatedSize->Caption.get(), "Zoom out to a minimum of 1:500 000 to download weather data");
  EXPECT_EQ(ColorToRGB(dlg_->WDSlblEstimatedSize->Font->Color), 0x0000A0u);
}

// The transport page reads both configuration forms and writes back what
// it shows; a configuration it cannot show leaves only the note. The
// password edit is masked.
TEST_F(WeatherDataPagesTest, TransportPageReadsAndSavesBothForms) {
  for (int version : {404, 450}) {
    SCOPED_TRACE(version);
    ScopedKernel kernel(version);
    if (dlg_) dlg_->Free();
    dlg_ = nullptr;
    WeatherDLManagerInstance = nullptr;
    download_.reset();
    centre_.reset();
    StartAll(450);
    WeatherDLConfig& c = download_->Config;
    EXPECT_EQ(dlg_->WDCledProxyPassword->PasswordChar, '*');
    c.Host = 3;
    c.HTTPProxyType = 3;
    c.HTTPProxyAuthType = 1;
    c.HTTPProxyServer = "127.0.0.1";
    c.HTTPProxyPort = 8080;
    c.HTTPProxyUser = "mate";
    c.HTTPProxyPassword = "secret";
    dlg_->ShowTransportPage();
    ASSERT_TRUE(dlg_->WDCpnlCommon->Visible);
    EXPECT_TRUE(dlg_->WDCbtnSave->Enabled);
    EXPECT_EQ(dlg_->WDCrgpHost->Items->Count, version >= 405 ? 1 : 3);
    EXPECT_EQ(dlg_->WDCrgpHost->ItemIndex, version >= 405 ? 0 : 2);
    EXPECT_EQ(dlg_->WDCrgpProtocol->ItemIndex, 0);
    EXPECT_TRUE(dlg_->WDCpnlHTTPManual->Visible);
    EXPECT_TRUE(dlg_->WDCpnlHTTPManualBasic->Visible);
    EXPECT_EQ(dlg_->WDCledProxyPort->Text.get(), "8080");
    dlg_->WDCledTimeout->Text = "abc";
    dlg_->WDCledAttSize->Text = "500";
    dlg_->WDCledProxyUser->Text = "bosun";
    dlg_->WDCbtnSaveClick(nullptr);
    EXPECT_EQ(download_->LastError, "");
    EXPECT_EQ(c.Timeout, 30);
    EXPECT_EQ(c.SmtpTimeout, 30);
    for (int32_t size : {c.AttachmentSize, c.SmtpAttachmentSize, c.MapiAttachmentSize, c.FolderAttachmentSize,
                         c.FileAttachmentSize})
      EXPECT_EQ(size, 500);
    EXPECT_EQ(c.Host, version >= 405 ? 1 : 3);
    EXPECT_EQ(c.HTTPProxyUser, "bosun");
    EXPECT_EQ(DataPage(), dlg_->TabDataSetupReq) << "saved: back to the order page";
    const fs::path saved = dir_ / "Weather/DCAM/configuration.xml";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // E-mail hides the proxy; an unknown proxy kind leaves the note only.
    c.ProtocolType = 5;
    dlg_->ShowTransportPage();
    EXPECT_FALSE(dlg_->WDCpnlHTTP->Visible);
    c.ProtocolType = 1;
    c.HTTPProxyType = 2;
    dlg_->ShowTransportPage();
    EXPECT_FALSE(dlg_->WDCpnlCommon->Visible);
    EXPECT_FALSE(dlg_->WDCbtnSave->Enabled);
    EXPECT_TRUE(dlg_->WDClblEditManually->Visible);
  }
}


// Request files by e-mail: the save-request folder, the request page's
// texts with the data centre's mailbox as the installation gives it (not
// the changed mail setting) and the saved file's line, the reply files
// listed from a folder and imported in list order, every one of them
// whatever is selected (a stray file fails the import until it is gone).
TEST_F(WeatherDataPagesTest, EmailOrderSavesTheRequestAndImportsTheListedReplies) {
  ScopedKernel kernel(450);
  StartAll(450);
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kDataCentreKey, "MailAddress", "orders@centre.invalid"), 0);
  download_->Config.ProtocolType = 5;
  download_->Config.SmtpMailAddress = "relay@ship.invalid";
  ASSERT_EQ(download_->SetConfig(), S_OK) << download_->LastError;
  download_->hooks.requestFolder = [this] { return dlg_->requestFolder; };
  download_->hooks.requestFileSaved = [this](const std::string& name, const std::string& folder) {
    dlg_->RequestFileSaved(name, folder);
  };
  const fs::path outbox = dir_ / "outbox", inbox = dir_ / "inbox";
  fs::create_directories(outbox);
  fs::create_directories(inbox);
  // The folder browsers draw with the chart manager's fonts.
  MapManager charts;
  MapManagerInstance = &charts;
  struct Reset {
    ~Reset() { MapManagerInstance = nullptr; }
  } reset;
  const zeza::AxFont chartLarge{"Haettenschweiler", 18, 700, 1}, chartMedium{"Haettenschweiler", 16, 400, 1};
  ASSERT_NE(dlg_->WDSVaxdDirectory->MediumFont(), chartMedium);
  OpenData();
  dlg_->WDLbtnDownload->Click();
  EXPECT_EQ(dlg_->WDSbtnStart->Caption.get(), "Save Request File");
  ChooseModel("GFS");
  dlg_->WDSclbParams->Checked[0] = true;
  dlg_->WDSclbParamsClickCheck(dlg_->WDSclbParams);
  dlg_->WDSbtnStart->Click();
  ASSERT_EQ(DataPage(), dlg_->TabDataSaveReq) << Message();
  EXPECT_EQ(dlg_->WDSVaxdDirectory->LargeFont(), chartLarge);
  EXPECT_EQ(dlg_->WDSVaxdDirectory->MediumFont(), chartMedium);
  EXPECT_FALSE(download_->RequestPending) << "sent only once a folder is chosen";
  dlg_->WDSVaxdDirectory->SetPath(outbox.string());
  dlg_->WDSVbtnSelect->Click();
  ASSERT_EQ(DataPage(), dlg_->TabDataReqActive) << Message();
  EXPECT_FALSE(dlg_->DLTimer->Enabled);
  EXPECT_EQ(dlg_->WDAlblCaption->Caption.get(), "Weather forecast request genererated, waiting for response file(s)...");
  EXPECT_EQ(dlg_->WDAbtnLoadContinue->Caption.get(), "Load Reply Files");
  EXPECT_EQ(dlg_->WDAlblInstructions->Caption.get(),
            "Send the request file by email to  'orders@centre.invalid'.  Complete the download process by importing "
            "the reply files received using the 'Load Reply Files' button.");
  ASSERT_TRUE(fs::exists(outbox / "Request.xml"));
  EXPECT_TRUE(dlg_->WDAlblReqFileInfo->Visible);
  EXPECT_EQ(dlg_->WDAlblReqFileInfo->Caption.get(),
            "Request file 'Request.xml' was saved to '" + outbox.string() + "/'.");

  // The data centre's replies, and a stray file listed before them.
  std::string requestText, error;
  ASSERT_TRUE(LoadTextFileAnyEncoding((outbox / "Request.xml").string(), requestText));
  std::vector<zeza::DataCentreReply> replies;
  ASSERT_TRUE(weathercentre::AnswerRequest(options_.catalogue, requestText, options_.reply, replies, error)) << error;
  for (size_t i = 0; i < replies.size(); ++i)
    ASSERT_TRUE(util::WriteFileAtomic((inbox / ("reply-" + std::to_string(i + 1) + ".dat")).string(),
                                      zeza::EncodeReplyFile(replies[i]))
                    .ok());
  std::ofstream(inbox / "a-stray.dat") << "not a reply";
  std::ofstream(inbox / "notes.txt") << "not listed";

  ASSERT_NE(dlg_->WDLRaxdDirectory->MediumFont(), chartMedium);
  dlg_->WDAbtnLoadContinue->Click();
  ASSERT_EQ(DataPage(), dlg_->TabDataLoadResponse);
  EXPECT_EQ(dlg_->WDLRaxdDirectory->MediumFont(), chartMedium);
  dlg_->WDLRaxdDirectory->SetPath(inbox.string());
  dlg_->WDLRaxdDirectoryChange(dlg_->WDLRaxdDirectory);
  ASSERT_EQ(dlg_->WDLRlsbFiles->Items->Count, static_cast<int>(replies.size()) + 1);
  EXPECT_EQ(dlg_->WDLRlsbFiles->Items->Strings[0], "a-stray.dat");
  // The replies selected, the stray file not: every listed file is handed
  // over all the same, the stray one first.
  for (int i = 1; i < dlg_->WDLRlsbFiles->Items->Count; ++i) dlg_->WDLRlsbFiles->Selected[i] = true;
  dlg_->WDLRbtnSelect->Click();
  EXPECT_EQ(DataPage(), dlg_->TabDataReqActive);
  EXPECT_NE(Message(), "") << "the stray file fails the import";
  EXPECT_TRUE(download_->RequestPending);

  // Without the stray file, and only one reply selected: all are imported.
  fs::remove(inbox / "a-stray.dat");
  dlg_->WDAbtnLoadContinue->Click();
  ASSERT_EQ(static_cast<int>(dlg_->WDLRlsbFiles->Items->Count), static_cast<int>(replies.size()) + 1)
      << "the list is as it was left until the folder changes";
  dlg_->WDLRaxdDirectoryChange(dlg_->WDLRaxdDirectory);
  ASSERT_EQ(dlg_->WDLRlsbFiles->Items->Count, static_cast<int>(replies.size()));
  for (int i = 0; i < dlg_->WDLRlsbFiles->Items->Count; ++i) dlg_->WDLRlsbFiles->Selected[i] = i == 0;
  dlg_->WDLRbtnSelect->Click();
  // A reply at 90 percent or more leaves the rest to the timer.
  if (dlg_->DLTimer->Enabled) PollToTheEnd();
  ASSERT_EQ(DataPage(), dlg_->TabDataReqComplete) << Message();
  ASSERT_EQ(download_->NewFiles.size(), 1u);
  dlg_->WDRCbtnLoadReturn->Click();
  EXPECT_EQ(loads_, std::vector<std::string>{download_->NewFiles[0].FileName});
}


// The control's event 5 (a request file saved) always updates the
// remembered file and folder; the line on the request page is written only
// while the Data pages are open on that page and the line is not shown yet.
TEST_F(WeatherDataPagesTest, SavedRequestFileEventWritesTheLineOnlyOnTheOpenRequestPage) {
  ScopedKernel kernel(450);
  StartAll(450);
  download_->hooks.requestFileSaved = [this](const std::string& name, const std::string& folder) {
    dlg_->RequestFileSaved(name, folder);
  };
  OpenData();
  struct Case {
    const char* what;
    bool dataDown;
    bool onRequestPage;
    bool lineShown;
    bool lineWritten;
  };
  const Case cases[] = {
      {"open on the request page", true, true, false, true},
      {"Data pages closed", false, true, false, false},
      {"another page", true, false, false, false},
      {"line already shown", true, true, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = (dir_ / ("out" + std::to_string(++n))).string();
    const std::string name = "Order" + std::to_string(n) + ".xml";
    dlg_->sbtData->Down = c.dataDown;
    dlg_->PageControlData->ActivePage = c.onRequestPage ? dlg_->TabDataReqActive : dlg_->TabDataLoad;
    dlg_->WDAlblReqFileInfo->Visible = c.lineShown;
    dlg_->WDAlblReqFileInfo->Caption = "before";
    std::vector<com::Variant> args = {com::Variant::Text(folder + "/" + name), com::Variant::Text("unused")};
    ASSERT_EQ(download_->EventSink->InvokeEvent(5, args.data(), 2), S_OK);
    EXPECT_EQ(dlg_->requestFileName, name);
    EXPECT_EQ(dlg_->requestFolder, folder + "/");
    EXPECT_EQ(dlg_->WDAlblReqFileInfo->Visible, c.lineShown || c.lineWritten);
    EXPECT_EQ(dlg_->WDAlblReqFileInfo->Caption.get(),
              c.lineWritten ? "Request file '" + name + "' was saved to '" + folder + "/'." : std::string("before"));
  }
}


// A request left pending at the last exit: the Data pages open on the
// request page ("is pending"), "Continue Download" polls it to its end;
// "Cancel Download" of another one returns to the file list.
TEST_F(WeatherDataPagesTest, PendingRequestContinuesAfterARestartAndCancels) {
  ScopedKernel kernel(450);
  StartAll(450);
  WeatherRequestProduct p{1, 6, 12, 54, 50, 0, 4, {1}};
  WeatherRequest order;
  order.Products = {p};
  ASSERT_EQ(download_->RequestData(order), S_OK) << download_->LastError;
  // The centre has the request (its first status arrived), then the exit.
  bool keep = true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (download_->TimerMethod(keep) != S_OK && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  download_->Close();
  download_ = std::make_unique<WeatherDLManager>();
  download_->hooks.systemId = [] { return std::string(kDataSystem); };
  ASSERT_EQ(download_->Init(), S_OK) << download_->LastError;
  ASSERT_TRUE(download_->RequestPending);
  WeatherDLManagerInstance = download_.get();
  OpenData();
  ASSERT_EQ(DataPage(), dlg_->TabDataReqActive);
  EXPECT_EQ(dlg_->WDAlblCaption->Caption.get(), "Weather forecast request is pending, continue or cancel download...");
  EXPECT_TRUE(dlg_->WDAbtnLoadContinue->Enabled);
  EXPECT_FALSE(dlg_->DLTimer->Enabled);
  dlg_->WDAbtnLoadContinue->Click();
  EXPECT_TRUE(dlg_->DLTimer->Enabled) << Message();
  PollToTheEnd();
  ASSERT_EQ(DataPage(), dlg_->TabDataReqComplete) << Message();

  // A second order, cancelled.
  dlg_->WDRCbtnReturnClick(nullptr);
  EXPECT_EQ(DataPage(), dlg_->TabDataLoad);
  EXPECT_EQ(dlg_->WDLsgrFiles->RowCount, 2);
  kovren::testing::WaitForNextSecond();  // deliveries are named by the second
  ASSERT_EQ(download_->RequestData(order), S_OK) << download_->LastError;
  dlg_->WDLbtnDownload->Click();
  ASSERT_EQ(DataPage(), dlg_->TabDataReqActive);
  dlg_->WDAbtnCancel->Click();
  EXPECT_FALSE(download_->RequestPending);
  EXPECT_EQ(DataPage(), dlg_->TabDataLoad);
  EXPECT_FALSE(dlg_->DLTimer->Enabled);
}


// Without a subscription the order page offers only the subscription; its
// order over the Internet ends on the complete page with the subscription
// read, and the models follow.
TEST_F(WeatherDataPagesTest, SubscriptionOrderBringsTheModels) {
  ScopedKernel kernel(450);
  fs::remove(dir_ / "Weather/Subscription/Subscription.xml");
  StartAll(450);
  ASSERT_FALSE(download_->Subscription.Loaded);
  OpenData();
  dlg_->WDLbtnDownload->Click();
  ASSERT_EQ(dlg_->WDScmbModel->Items->Count, 1);
  EXPECT_EQ(dlg_->WDScmbModel->Text.get(), "Subscription");
  EXPECT_EQ(dlg_->WDSlblModelDesc->Caption.get(), "Download weather subscription data");
  EXPECT_EQ(dlg_->WDSlblEstimatedSize->Caption.get(), "Estimated Size: 27 kb");
  EXPECT_FALSE(dlg_->WDSbtnShowSub->Enabled);
  dlg_->WDSbtnStart->Click();
  ASSERT_EQ(DataPage(), dlg_->TabDataReqActive) << Message();
  EXPECT_EQ(dlg_->WDAlblCaption->Caption.get(), "Subscription request sent to server, waiting for response...");
  EXPECT_FALSE(fs::exists(dir_ / "Weather/DCAM/PrevRequest.xml")) << "a subscription order is not kept";
  PollToTheEnd();
  ASSERT_EQ(DataPage(), dlg_->TabDataReqComplete) << Message();
  EXPECT_EQ(dlg_->WDRClblFilesCaption->Caption.get(), "The subscription data was successfully downloaded.");
  EXPECT_FALSE(dlg_->WDRCbtnLoadReturn->Visible);
  EXPECT_FALSE(dlg_->WDRClblFile1->Visible);
  EXPECT_TRUE(download_->Subscription.Loaded);
  dlg_->WDRCbtnReturnClick(nullptr);
  dlg_->WDLbtnDownload->Click();
  ASSERT_EQ(dlg_->WDScmbModel->Items->Count, 3);
  EXPECT_TRUE(dlg_->WDSbtnShowSub->Enabled);
}

}  // namespace
}  // namespace kovren::testing
