// The past-track dialog in the program: the started main window with the
// dialog and the object window the program makes, their hooks filled by
// the program. The track command shows the dialog, its buttons work the
// main window's track buttons and chart tools, its closing redraws the
// chart a second later, its options reach the past-track recorder, and a
// picked past track becomes the route loaded for editing.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "chartview/MapView.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/Marks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/PastTrack.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TTrackDlg.h"
#include "routes/forms/UserObjectWalk.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "program/UserObjectFormsLink.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

class PastTrackDialogLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    const std::string folder = folder_.str();
    util::SetProgramFolder(folder);
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    OwnShipState = OwnShip_typ{};
    CursorMode = 0;
    ScreenWidth = 1280;
    ScreenHeight = 1024;
    UseToolBar2 = false;
    ServiceMode = false;
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/Pelagrin.ini", "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n").ok());
    std::filesystem::copy_file(std::string(KOVREN_BIN_DIR) + "/symbols4.bmp", folder + "/symbols4.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    Form1 = new TForm1(nullptr);
    TrackDlg = new TTrackDlg(nullptr);
    DbObj = new TDbObj(nullptr);
    Form1->Show();
    MainLoopReady = true;
    Form1->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    InstallUserObjectFormsHooks();
  }
  void TearDown() override {
    StopOutputThreads();
    MainLoopReady = false;
    delete TrackDlg;
    TrackDlg = nullptr;
    delete DbObj;
    DbObj = nullptr;
    if (Form1) Form1->Free();
    Form1 = nullptr;
    SettingsBlock.trackDialog = TrackDialogBlock_typ{};
    ChartTools.trackColour = ChartTools.trackCut = false;
    ObjectPickState = 0;
    TrackDeleteArmed = false;
    CursorMode = 0;
    util::SetProgramFolder("");
  }
  static bool TrackButtons() { return Form1->TrackBtn->Down && Form1->TrackBtn2->Down; }
  // Stores past track `id` of the points (degrees), recorded now.
  static void StoreTrack(uint32_t id, const std::vector<std::pair<double, double>>& points) {
    IdBuffer = {};
    IdBuffer.type = kObjTrack;
    IdBuffer.id = id;
    IdBuffer.lat1 = DegreesToUnits(points.front().first);
    IdBuffer.lon1 = DegreesToUnits(points.front().second);
    IdBuffer.count = static_cast<uint16_t>(points.size());
    IdBuffer.time = static_cast<uint32_t>(std::time(nullptr));
    IdBuffer.length = 20;
    ASSERT_EQ(AddIdRecordMovingEast(), isam::NoError);
    uint16_t number = 0;
    for (const auto& [lat, lon] : points) {
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = ++number;
      PointBuffer.lat = DegreesToUnits(lat);
      PointBuffer.lon = DegreesToUnits(lon);
      ASSERT_NE(SavePoint(), SavePointResult::Failed);
    }
  }

  vcl::ScriptedDialogs dialogs_;
  kovren::testing::TempFolder folder_{"kovren-trackdlg-link"};
};

TEST_F(PastTrackDialogLinkTest, TheTrackCommandShowsTheDialogAndItsButtonsWorkTheMainWindow) {
  Form1->TrackExecute(nullptr);
  ASSERT_TRUE(TrackDlg->Visible);
  EXPECT_TRUE(TrackButtons());

  // Hide: both track buttons up; a chart redraw one second later.
  TrackDlg->btnHide->Click();
  EXPECT_FALSE(TrackDlg->Visible);
  EXPECT_FALSE(Form1->TrackBtn->Down || Form1->TrackBtn2->Down);
  Form1->chartRedrawRequested = false;
  Form1->iTimers1Timer3(nullptr);
  EXPECT_TRUE(Form1->chartRedrawRequested) << "the delayed redraw";
  EXPECT_EQ(Form1->delayedRedrawSeconds, 0);

  // The colour tool with the red panel's colour.
  Settings.pres_mode = 1;
  Form1->TrackExecute(nullptr);
  TrackDlg->pnRed->Click();
  TrackDlg->btnColor->Click();
  EXPECT_TRUE(ChartTools.trackColour);
  EXPECT_EQ(ObjectDrawing.trackColour, 6);
  EXPECT_TRUE(TrackButtons());
  Settings.pres_mode = 0;

  // Delete: the cursor deletes tracks, the protected-track message armed.
  Form1->TrackExecute(nullptr);
  TrackDlg->btnDel->Click();
  EXPECT_EQ(CursorMode, kCursorTrack);
  EXPECT_TRUE(TrackDeleteArmed);

  // Select: the object window picks past tracks.
  Form1->TrackExecute(nullptr);
  TrackDlg->btnSelect->Click();
  EXPECT_EQ(ObjectPickState, kObjTrack);
  EXPECT_EQ(ObjectPickType, kObjTrack);
  EXPECT_TRUE(DbObj->Visible);
  ObjectPickState = ObjectPickType = 0;
}

TEST_F(PastTrackDialogLinkTest, TheRecorderFollowsTheDialogsOptions) {
  Form1->TrackExecute(nullptr);
  TrackDlg->ckShowMark->Checked = true;
  EXPECT_TRUE(PastTrack.options.timeMarks);
  EXPECT_TRUE(UserObjectDrawingOptions.timeMarks);
  TrackDlg->ckShowMark->Checked = false;
  EXPECT_FALSE(PastTrack.options.timeMarks);
  EXPECT_FALSE(UserObjectDrawingOptions.timeMarks);
  TrackDlg->ckShowName->Checked = true;
  EXPECT_TRUE(UserObjectDrawingOptions.trackNames);
  TrackDlg->ckShowName->Checked = false;
  EXPECT_FALSE(UserObjectDrawingOptions.trackNames);
  TrackDlg->rb12h->Checked = true;
  EXPECT_TRUE(PastTrack.options.secondaryLong);
  TrackDlg->ckMark2->Checked = true;
  EXPECT_TRUE(PastTrack.options.secondaryTimeMarks);
  TrackDlg->ckVisible2->Checked = true;
  EXPECT_TRUE(PastTrack.options.secondaryVisible);
}

TEST_F(PastTrackDialogLinkTest, APickedTrackBecomesTheRouteLoadedForEditing) {
  ASSERT_TRUE(ChartToolLink.trackToRouteOption);
  ASSERT_TRUE(ChartToolLink.trackToRoute);
  EXPECT_FALSE(ChartToolLink.trackToRouteOption());
  Form1->TrackExecute(nullptr);
  TrackDlg->ckTrack2Route->Checked = true;
  EXPECT_TRUE(ChartToolLink.trackToRouteOption());

  // A straight track of 30 points, stored as the recorder stores one.
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int k = 0; k < 30; ++k) points.emplace_back(35400000 + 1000 * k, 6360000 + 1500 * k);
  IdBuffer = {};
  IdBuffer.type = kObjTrack;
  IdBuffer.id = 321;
  IdBuffer.lat1 = points.front().first;
  IdBuffer.lon1 = points.front().second;
  IdBuffer.count = static_cast<uint16_t>(points.size());
  ASSERT_EQ(AddIdRecordMovingEast(), isam::NoError);
  uint16_t number = 0;
  for (const auto& [lat, lon] : points) {
    PointBuffer = {};
    PointBuffer.id = 321;
    PointBuffer.number = ++number;
    PointBuffer.lat = lat;
    PointBuffer.lon = lon;
    ASSERT_NE(SavePoint(), SavePointResult::Failed);
  }

  ActiveRoute->number = 0;
  ChartToolLink.trackToRoute(321);
  const uint32_t routeId = static_cast<uint32_t>(ActiveRoute->number);
  ASSERT_NE(routeId, 0u);
  IdRecord stored;
  EXPECT_EQ(ReadIdRecord(kObjRoute, routeId, stored), isam::NoError);
  ASSERT_TRUE(ChartToolLink.loadRoute);
  ChartToolLink.loadRoute(routeId, true);
  ASSERT_EQ(ActiveRoute->count, 2);
  EXPECT_EQ(ActiveRoute->wp[0].pos.y, deg2nrm(points.front().first / 600000.0));
  EXPECT_EQ(ActiveRoute->wp[1].pos.y, deg2nrm(points.back().first / 600000.0));
}

// The chart click itself: in route-pick mode, with the option on and no
// route in the table, a click on a past track (and on no route) turns it
// into a route that the click loads for editing.
TEST_F(PastTrackDialogLinkTest, AClickOnAPastTrackInRoutePickModeLoadsItsRoute) {
  Form1->iTimers1Timer3(nullptr);  // the views' hold released
  MapView* view = Form1->mainView();
  ASSERT_NE(view, nullptr);
  view->BeginUpdate();
  GeoPoint centre{deg2nrm(10.6), deg2nrm(59.0)};
  view->CenterAt(&centre);
  view->SetScale(50000, 0);
  view->EndUpdate(false);
  Form1->scaleLevel = 8;
  // A new frame: the chart picture and the overlay pass take the view.
  Form1->RequestChartRedraw(0);
  Form1->RunPendingChartRedraw();
  std::vector<std::pair<double, double>> points;
  for (int k = -10; k <= 10; ++k) points.emplace_back(59.0 + k * 0.0005, 10.6 + k * 0.001);
  StoreTrack(654, points);
  SettingsBlock.trackDialog.trackToRoute = 1;
  SettingsBlock.trackDialog.conversionTolerance = 10;
  Form1->TrackBtn->Down = true;
  ASSERT_TRUE(GeoToScreen(view, GeoPoint{deg2nrm(points[13].second), deg2nrm(points[13].first)}, &CursorPixel));
  ActiveRoute->number = 0;
  ActiveRoute->count = 0;

  // With the option off the click on the track makes nothing.
  SettingsBlock.trackDialog.trackToRoute = 0;
  ObjectPickState = kObjRoute;
  Form1->ObjectSelectClick(Form1);
  EXPECT_EQ(ActiveRoute->number, 0);
  EXPECT_EQ(ActiveRoute->count, 0);

  SettingsBlock.trackDialog.trackToRoute = 1;
  EXPECT_TRUE(Form1->ObjectSelectClick(Form1));
  const int32_t made = ActiveRoute->number;
  ASSERT_NE(made, 0) << "a route made of the track";
  IdRecord stored;
  EXPECT_EQ(ReadIdRecord(kObjRoute, static_cast<uint32_t>(made), stored), isam::NoError);
  ASSERT_EQ(ActiveRoute->count, 2) << "the straight track's two ends, loaded";
  EXPECT_EQ(ActiveRoute->wp[0].pos.y, deg2nrm(DegreesToUnits(points.front().first) / kUnitsPerDegree));
  EXPECT_EQ(ActiveRoute->wp[1].pos.x, deg2nrm(DegreesToUnits(points.back().second) / kUnitsPerDegree));
  EXPECT_EQ(ObjectPickState, 0) << "the pick ends the route choice";

  // With the option on, the track under the pointer is taken before the
  // route that now lies on it: the next click makes another route of it.
  ActiveRoute->number = 0;
  ActiveRoute->count = 0;
  ObjectPickState = kObjRoute;
  EXPECT_TRUE(Form1->ObjectSelectClick(Form1));
  EXPECT_NE(ActiveRoute->number, 0);
  EXPECT_NE(ActiveRoute->number, made) << "the track is converted again, not the stored route picked";
  EXPECT_EQ(ActiveRoute->count, 2);
  // Without the option the stored route on the track is picked.
  SettingsBlock.trackDialog.trackToRoute = 0;
  ActiveRoute->number = 0;
  ActiveRoute->count = 0;
  ObjectPickState = kObjRoute;
  EXPECT_TRUE(Form1->ObjectSelectClick(Form1));
  EXPECT_NE(ActiveRoute->number, 0) << "a stored route picked";
  EXPECT_EQ(ActiveRoute->count, 2);
  ASSERT_TRUE(ChartToolLink.objectDialogSelectCleared);
  EXPECT_FALSE(PickState.objectSelected) << "the pick clears the object dialog's select flag";
}

}  // namespace
}  // namespace kovren
