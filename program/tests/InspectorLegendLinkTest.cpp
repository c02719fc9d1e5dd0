// The chart object inspector's "Show legend" as the program links it: the
// legend opens as the pick report of the inspector's position, a new pick
// rebuilds it, and the legend button takes it back as the view's legend.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "charts/forms/TCM93Inspector.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/forms/TLegend.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartPointer.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "program/ChartCatalogueLink.h"

namespace kovren {
namespace {

constexpr double kLon = 10.65, kLat = 59.09;  // on the 1:22,000 approach cell XX5DEMO1

class InspectorLegendLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    MapManagerInstance = &manager_;
    viewForm_ = test::MakeViewForm(640, 480);
    MainMapView = &view_;
    ASSERT_EQ(view_.Init(viewForm_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(kLon), deg2nrm(kLat)};
    values.scale = 10000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    ASSERT_TRUE(Drawn());
    legend_ = std::make_unique<TLegend>(nullptr);
    Legend = legend_.get();
    legend_->hooks.mainView = [this] { return &view_; };
    legend_->hooks.pickPosition = [] { return ChartPointer.pickReportPoint; };
    inspector_ = std::make_unique<TCM93Inspector>(nullptr);
    CM93Inspector = inspector_.get();
    InstallChartCatalogueHooks();
  }
  void TearDown() override {
    if (legend_) legend_->Hide();
    Legend = nullptr;
    CM93Inspector = nullptr;
    inspector_.reset();
    legend_.reset();
    ObjectInspectorLink = ObjectInspectorHooks{};
    ChartPointer.pickReportPoint = GeoPoint{0, 0};
    manager_.RemoveView(27);
    manager_.UnInit();
    MainMapView = nullptr;
    MapManagerInstance = nullptr;
  }
  bool Drawn() {
    const uint64_t before = view_.FramesPresented();
    view_.BeginUpdate();
    view_.EndUpdate();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (view_.FramesPresented() <= before) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  void ClickShowLegend() { inspector_->sbLegendClick(inspector_->sbLegend); }
  std::string Cell(int row) const { return legend_->Grid->Cells[1][row]; }

  test::ChartFolder folder_;
  MapManager manager_;
  std::unique_ptr<vcl::TForm> viewForm_;
  MapView view_;
  std::unique_ptr<TLegend> legend_;
  std::unique_ptr<TCM93Inspector> inspector_;
};

TEST_F(InspectorLegendLinkTest, ShowLegendOpensThePickReportOfTheInspectorsPosition) {
  ChartPointer.pickReportPoint = GeoPoint{deg2nrm(kLon), deg2nrm(kLat)};
  ClickShowLegend();
  ASSERT_TRUE(legend_->Visible);
  EXPECT_TRUE(legend_->pickReport);
  ASSERT_TRUE(legend_->pickRow.atPosition);
  EXPECT_EQ(legend_->Caption.get(), "Pick report legend");
  EXPECT_EQ(Cell(0), "XX5DEMO1");

  // A pick outside every cell rebuilds the report when the inspector shows
  // the new objects: nothing is described any more.
  ChartPointer.pickReportPoint = GeoPoint{deg2nrm(-30.0), deg2nrm(-40.0)};
  inspector_->ShowObjects(com::Variant{});
  EXPECT_TRUE(legend_->Visible);
  EXPECT_FALSE(legend_->pickRow.atPosition);
  EXPECT_EQ(Cell(0), "");
}

TEST_F(InspectorLegendLinkTest, ShowLegendTurnsTheViewsLegendIntoThePickReport) {
  legend_->pickReport = false;
  legend_->Show();
  ASSERT_FALSE(legend_->rows.empty());
  EXPECT_NE(legend_->Caption.get(), "Pick report legend");

  ChartPointer.pickReportPoint = GeoPoint{deg2nrm(kLon), deg2nrm(kLat)};
  ClickShowLegend();
  EXPECT_TRUE(legend_->Visible);
  EXPECT_TRUE(legend_->pickReport);
  EXPECT_EQ(legend_->Caption.get(), "Pick report legend");

  // Back in legend mode (the legend button), "Show legend" makes it the
  // pick report again instead of taking it for the inspector's own.
  legend_->pickReport = false;
  legend_->FormShow(nullptr);
  ClickShowLegend();
  EXPECT_TRUE(legend_->pickReport);
  EXPECT_EQ(legend_->Caption.get(), "Pick report legend");
}

}  // namespace
}  // namespace kovren
