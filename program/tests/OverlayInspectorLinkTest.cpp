// The supplementary data dialog's "AIO" entry as the program links it: a
// double click opens the overlay inspector at the main chart view's centre
// over the real overlay renderer, in the list view with the option boxes,
// closes the dialog and presses the query button.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "platform/instruments/TiTimers.h"
// The main window's symbol sheet, which the build makes beside the programs.
#ifndef KOVREN_SYMBOL_SHEET
#define KOVREN_SYMBOL_SHEET KOVREN_BIN_DIR "/symbols4.bmp"
#endif
#include "mainwindow/tests/StartedWindowFixture.h"
#include "overlay/NavtorAIOLayerManager.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "overlay/tests/OverlayTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/TApplication.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/S52Colours.h"
#include "program/OverlayInspectorLink.h"

namespace kovren {
namespace {

using namespace kovren::vcl;

// A temporary notice over the view's centre and a preliminary one beside
// it, both in the synthetic approach cell XX5DEMO1.
constexpr const char* kCentreNotices =
    "cell GB800031 agency=540\n"
    "aiotmp area 10.640,59.085 10.660,59.085 10.660,59.095 10.640,59.095 OBJNAM=\"T 31/26 Centre\"\n"
    "aioprl area 10.670,59.100 10.690,59.100 10.690,59.110 10.670,59.110 OBJNAM=\"P 32/26 Beside\"\n";

class OverlayInspectorLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The overlay data before the charts (the overlay cells need the SDK's
    // S-57 dictionary first).
    sdk_.InstallOverlay({kCentreNotices});
    folder_ = std::make_unique<test::ChartFolder>(false, std::string{}, "(S63-GB)");
    ASSERT_TRUE(folder_->ok()) << folder_->error();
    ASSERT_EQ(manager_.Init("(S63-GB)"), 1);
    MapManagerInstance = &manager_;
    viewForm_ = test::MakeViewForm(640, 480);
    view_.SetAioSupport(SdkLevel(), std::make_shared<navtor::AioViewLayerManager>());
    MainMapView = &view_;
    ASSERT_EQ(view_.Init(viewForm_->Handle, 27, nullptr), 1);
    ASSERT_TRUE(view_.aioLayersOn());
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values.scale = 60000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    ASSERT_TRUE(Drawn());
    inspector_ = std::make_unique<TNavtorAIOInspector>(nullptr);
    dialog_ = std::make_unique<TSupplementaryDlg>(nullptr);
    NavtorAIOInspector = inspector_.get();
    SupplementaryDlg = dialog_.get();
    InstallOverlayInspectorHooks();
    dialog_->hooks.queryButtonDown = [this] { ++queryDown_; };
  }
  void TearDown() override {
    NavtorAIOInspector = nullptr;
    SupplementaryDlg = nullptr;
    inspector_.reset();
    dialog_.reset();
    manager_.RemoveView(27);
    manager_.UnInit();
    MainMapView = nullptr;
    MapManagerInstance = nullptr;
  }
  // A frame drawn after now: the renderer then holds the drawn notices.
  bool Drawn() {
    const uint64_t before = view_.FramesPresented();
    view_.BeginUpdate();
    view_.EndUpdate();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (view_.FramesPresented() <= before) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<AioFeature> drawn;
    AioFeatureId selected;
    return view_.PickAioFeatures(POINT{0, 0}, &drawn, &selected) == 1;
  }
  // Pixels of the token's colour between two geographic corners in the
  // view's presented frame.
  int Count(double west, double south, double east, double north, int token) {
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bmp = CreateDibSection(dc, 640, 480, 32, &bits);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_TRUE(view_.CopyFrontScene(dc, 0, 0));
    const COLORREF colour = view_.GetColour(token, -1);
    POINT a{}, b{};
    GeoToScreen(&view_, GeoPoint{deg2nrm(west), deg2nrm(north)}, &a);
    GeoToScreen(&view_, GeoPoint{deg2nrm(east), deg2nrm(south)}, &b);
    int n = 0;
    for (int y = std::max(0, int(a.y)); y <= std::min(479, int(b.y)); ++y)
      for (int x = std::max(0, int(a.x)); x <= std::min(639, int(b.x)); ++x) n += GetPixel(dc, x, y) == colour;
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return n;
  }
  // Waits (up to two minutes) for the view's frames to show what `pred` asks.
  template <class Pred>
  bool Eventually(Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // The dialog open with its "AIO" entry, double-clicked.
  void DoubleClickAio() {
    dialog_->Show();
    dialog_->cklSuppData->Items->Clear();
    dialog_->cklSuppData->Items->Add("Depth contours");
    dialog_->cklSuppData->Items->Add("AIO");
    dialog_->cklSuppData->ItemIndex = 1;
    dialog_->cklSuppData->OnDblClick(dialog_->cklSuppData);
  }

  navtor::test::SdkInstall sdk_;
  std::unique_ptr<test::ChartFolder> folder_;
  MapManager manager_;
  std::unique_ptr<TForm> viewForm_;
  MapView view_;
  std::unique_ptr<TNavtorAIOInspector> inspector_;
  std::unique_ptr<TSupplementaryDlg> dialog_;
  int queryDown_ = 0;
};

TEST_F(OverlayInspectorLinkTest, AioEntryOpensTheInspectorAtTheChartCentre) {
  DoubleClickAio();
  TNavtorAIOInspector* f = inspector_.get();
  EXPECT_TRUE(f->Visible);
  EXPECT_FALSE(dialog_->Visible) << "the dialog closes itself";
  EXPECT_EQ(queryDown_, 1);
  // Both drawn notices listed by name; the list view with the options.
  EXPECT_EQ(f->FeatureGrid->Cells[0][1].get(), "P 32/26 Beside");
  EXPECT_EQ(f->FeatureGrid->Cells[0][2].get(), "T 31/26 Centre");
  EXPECT_EQ(f->FeatureGrid->Row.get(), 2) << "the notice at the centre";
  EXPECT_FALSE(f->ButtonDetails->Down);
  EXPECT_FALSE(f->PageControl->Visible);
  EXPECT_TRUE(f->ButtonOptions->Down);
  EXPECT_TRUE(f->PanelOptions->Visible);
  int32_t lon = 0, lat = 0;
  view_.GetView(nullptr, &lon, &lat, nullptr, nullptr);
  EXPECT_EQ(f->pickPosition, (GeoPoint{lon, lat}));
}

// An option box hands its switches to the renderer at once: the next frame
// of the main view is without the temporary notice's red.
TEST_F(OverlayInspectorLinkTest, AnOptionBoxReachesTheRendererAtOnce) {
  auto redOfT = [&] { return Count(10.640, 59.085, 10.660, 59.095, zeza::s52::CHRED); };
  ASSERT_GT(redOfT(), 30);
  inspector_->CheckBoxT->Checked = false;  // a click: the box toggles and its handler runs
  ASSERT_TRUE(Drawn());
  EXPECT_EQ(redOfT(), 0);
}

// The chart's selection pattern follows the inspector's row and goes when
// the window hides.
TEST_F(OverlayInspectorLinkTest, TheChartsSelectionFollowsTheRowAndGoesWithTheWindow) {
  auto patternOnT = [&] { return Count(10.642, 59.086, 10.658, 59.094, zeza::s52::CHMGD); };
  auto patternOnP = [&] { return Count(10.672, 59.101, 10.688, 59.109, zeza::s52::CHMGD); };
  ASSERT_EQ(patternOnT(), 0);
  DoubleClickAio();
  EXPECT_TRUE(Eventually([&] { return patternOnT() > 20 && patternOnP() == 0; })) << "the notice at the centre";
  bool can = true;
  inspector_->FeatureGridSelectCell(inspector_->FeatureGrid, 0, 1, can);
  EXPECT_TRUE(Eventually([&] { return patternOnP() > 20 && patternOnT() == 0; })) << "row 1";
  inspector_->Hide();
  EXPECT_TRUE(Eventually([&] { return patternOnP() == 0 && patternOnT() == 0; })) << "hidden";
}

// "Query Chart": the chart object inspector shows the chart's objects at
// the inspector's pick position, which the main window marks.
TEST_F(OverlayInspectorLinkTest, QueryChartOpensTheChartObjectInspectorAtThePick) {
  auto objects = std::make_unique<TCM93Inspector>(nullptr);
  CM93Inspector = objects.get();
  InstallOverlayInspectorHooks();
  DoubleClickAio();
  const GeoPoint pick = inspector_->pickPosition;
  ChartPointer.pickReportPoint = GeoPoint{};
  inspector_->ButtonChartClick(inspector_->ButtonChart);
  EXPECT_FALSE(inspector_->Visible);
  EXPECT_TRUE(objects->Visible);
  EXPECT_EQ(ChartPointer.pickReportPoint, pick);
  CM93Inspector = nullptr;
}

// A view with nothing of the overlay drawn: the inspector opens cleared.
TEST_F(OverlayInspectorLinkTest, NothingDrawnOpensTheInspectorCleared) {
  ASSERT_EQ(view_.SetAioDisplayFlags({0, 0, 0, 0, 0, 0, 0}), 1);
  ASSERT_TRUE(Drawn());
  DoubleClickAio();
  EXPECT_TRUE(inspector_->Visible);
  EXPECT_EQ(inspector_->FeatureGrid->RowCount.get(), 2);
  EXPECT_EQ(inspector_->FeatureGrid->Cells[0][1].get(), "");
  EXPECT_EQ(queryDown_, 1);
}

// Another entry, or no main view: the dialog stays and nothing opens.
TEST_F(OverlayInspectorLinkTest, OtherEntriesAndNoViewLeaveTheDialog) {
  dialog_->Show();
  dialog_->cklSuppData->Items->Clear();
  dialog_->cklSuppData->Items->Add("Depth contours");
  dialog_->cklSuppData->ItemIndex = 0;
  dialog_->cklSuppData->OnDblClick(dialog_->cklSuppData);
  EXPECT_FALSE(inspector_->Visible);
  MainMapView = nullptr;
  DoubleClickAio();
  EXPECT_FALSE(inspector_->Visible);
  EXPECT_TRUE(dialog_->Visible);
  EXPECT_EQ(queryDown_, 0);
  MainMapView = &view_;
}

// The option boxes on the started main window, as the program links them:
// the click asks for the chart display settings to be applied again two
// ticks of the 1 s timer later, once, and not at the click.
class OverlayOptionsOnTheMainWindowTest : public testing::StartedWindowTest {
 protected:
  OverlayOptionsOnTheMainWindowTest() : StartedWindowTest("kovren-aio-options-link") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
    Form1 = form_;
    inspector_ = std::make_unique<TNavtorAIOInspector>(nullptr);
    NavtorAIOInspector = inspector_.get();
    InstallOverlayInspectorHooks();
  }
  void TearDown() override {
    NavtorAIOInspector = nullptr;
    inspector_.reset();
    Form1 = nullptr;
    StartedWindowTest::TearDown();
  }
  std::unique_ptr<TNavtorAIOInspector> inspector_;
};

TEST_F(OverlayOptionsOnTheMainWindowTest, TheChartIsRedrawnTwoTicksAfterTheClick) {
  ASSERT_EQ(MainMapView.load(), form_->mainView());
  form_->iTimers1Timer3(nullptr);
  form_->iTimers1Timer3(nullptr);
  ASSERT_EQ(form_->chartRefreshCountdown, 0);
  const uint64_t before = form_->chartDisplayApplications;
  inspector_->CheckBoxP->Checked = false;
  inspector_->CheckBoxText->Checked = false;
  EXPECT_EQ(form_->chartRefreshCountdown, 2);
  EXPECT_EQ(form_->chartDisplayApplications, before) << "nothing applied at the click";
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->chartRefreshCountdown, 1);
  EXPECT_EQ(form_->chartDisplayApplications, before);
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->chartRefreshCountdown, 0);
  EXPECT_EQ(form_->chartDisplayApplications, before + 1) << "one application for the two clicks";
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->chartDisplayApplications, before + 1);
}

}  // namespace
}  // namespace kovren
