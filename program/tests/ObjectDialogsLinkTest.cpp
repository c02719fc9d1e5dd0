// The object dialogs in the program: the main window started offscreen, the
// user-object windows' hooks filled by the program. The symbols dialog
// opens and closes the main window's editing bars and counts down the
// main window's delayed redraw; its colours reach the main window's copy
// of the selection and a mark of a hidden colour joins them; a query pick of a route waypoint opens the object
// information on that waypoint, and one of the own past track on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "mainwindow/ChartPointer.h"
#include "mainwindow/Marks.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "program/UserObjectFormsLink.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

class ObjectDialogsLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    const std::string folder = folder_.str();
    util::SetProgramFolder(folder);
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/Pelagrin.ini", "[ShipData]\r\nmmsi=257123450\r\n").ok());
    std::filesystem::copy_file(std::string(KOVREN_BIN_DIR) + "/symbols4.bmp", folder + "/symbols4.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    Form1 = new TForm1(nullptr);
    Form1->Show();
    MainLoopReady = true;
    Form1->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    symb_ = std::make_unique<TSymbDlg>(nullptr);
    SymbDlg = symb_.get();
    query_ = std::make_unique<TQueryDlg>(nullptr);
    QueryDlg = query_.get();
    dbObj_ = std::make_unique<TDbObj>(nullptr);
    DbObj = dbObj_.get();
    InstallUserObjectFormsHooks();
  }
  void TearDown() override {
    if (query_ && query_->Visible) query_->Hide();
    SymbDlg = nullptr;
    QueryDlg = nullptr;
    DbObj = nullptr;
    symb_.reset();
    query_.reset();
    dbObj_.reset();
    MainLoopReady = false;
    if (Form1) Form1->Free();
    Form1 = nullptr;
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    util::SetProgramFolder("");
  }

  kovren::testing::TempFolder folder_{"kovren-objdialogs"};
  std::unique_ptr<TSymbDlg> symb_;
  std::unique_ptr<TQueryDlg> query_;
  std::unique_ptr<TDbObj> dbObj_;
};

TEST_F(ObjectDialogsLinkTest, TheSymbolsDialogOpensAndClosesTheMainWindowsBars) {
  TForm1& f = *Form1;
  f.SymbBar->Visible = true;
  f.SymbSelection->Visible = true;
  f.LineBar->Visible = false;
  symb_->Show();
  symb_->btnEditLine->Click();
  EXPECT_FALSE(f.SymbBar->Visible) << "the symbol bar was finished";
  EXPECT_FALSE(f.SymbSelection->Visible);
  EXPECT_TRUE(f.LineBar->Visible);
  EXPECT_FALSE(symb_->Visible);

  symb_->Show();
  symb_->btnEditSymb->Click();
  EXPECT_FALSE(f.LineBar->Visible) << "the line bar was finished";
  EXPECT_TRUE(f.SymbBar->Visible);

  f.SymbolBtn->Down = true;
  f.SymbSelBtn->Down = true;
  symb_->Show();
  symb_->btnHide->Click();
  EXPECT_FALSE(f.SymbBar->Visible);
  EXPECT_FALSE(f.LineBar->Visible);
  EXPECT_FALSE(f.SymbolBtn->Down);
  EXPECT_FALSE(f.SymbSelBtn->Down);
  EXPECT_EQ(f.delayedRedrawSeconds, 1);
  f.chartRedrawRequested = false;
  f.iTimers1Timer3(nullptr);
  EXPECT_TRUE(f.chartRedrawRequested) << "the delayed redraw after one second";
}

TEST_F(ObjectDialogsLinkTest, TheDialogsSelectionReachesTheMainWindowsCopy) {
  Settings.obj_sel_fixed = true;
  Settings.obj_sel_color = 0b000011;
  symb_->Show();
  symb_->cklSelObjColor->Checked[0] = false;
  symb_->cklSelObjColorClick(symb_->cklSelObjColor);
  EXPECT_TRUE(UserObjectSelection.byColour);
  EXPECT_EQ(UserObjectSelection.colours, 0b000010);
  EXPECT_EQ(DrawFilters.colourMask, 0b000010u);
  symb_->Hide();
}

// A mark of a colour the selection hides joins the dialog's colours, so
// the drawing shows it.
TEST_F(ObjectDialogsLinkTest, AMarkOfAHiddenColourJoinsTheSelection) {
  Settings.obj_sel_fixed = true;
  Settings.obj_sel_color = 0b000001;  // red only
  ApplyObjectSelectionSettings();
  EXPECT_TRUE(UserObjectSelection.byColour);
  Form1->AddFixPoint(GeoPoint{deg2nrm(10.6), deg2nrm(59.1)}, kFixSymbol, util::Now(), kFixColour);
  EXPECT_EQ(Settings.obj_sel_color, 0b001001) << "yellow joined";
  EXPECT_EQ(DrawFilters.colourMask, 0b001001u);
  EXPECT_TRUE(DrawFilters.symbols);
  if (QueryDlg->Visible) QueryDlg->Hide();
}

TEST_F(ObjectDialogsLinkTest, AQueryPickOfAWaypointOpensItsInformation) {
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = AllocateUserObjectId(2);
  IdBuffer.SetName("Oslofjord");
  IdBuffer.count = 3;
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  const uint32_t id = IdBuffer.id;
  SecondaryRoute = R_typ{};
  SecondaryRoute.number = static_cast<int32_t>(id);
  SecondaryRoute.count = 3;
  for (int i = 0; i < 3; ++i) SecondaryRoute.wp[i].pos = GeoPoint{deg2nrm(10.5 + 0.01 * i), deg2nrm(59.5)};
  RouteDirectionForward = 1;
  ChartPointer.pickedId = static_cast<int32_t>(id);
  ChartPointer.pickedWaypoint = 2;
  ASSERT_TRUE(ChartClickLink.showObjectInformation);
  ChartClickLink.showObjectInformation(-1);
  EXPECT_TRUE(query_->Visible);
  EXPECT_EQ(ActiveRoute, &SecondaryRoute);
  EXPECT_EQ(SelectedObject.id, id);
  EXPECT_EQ(query_->selection.index, 1);
  EXPECT_EQ(query_->selection.number, 2);
  EXPECT_TRUE(query_->selection.routePoint);
  EXPECT_NE(std::string(query_->Caption).find("ROUTE WP"), std::string::npos) << std::string(query_->Caption);
  EXPECT_NE(std::string(query_->ObjData->Text).find(" Wp 2: "), std::string::npos);
  query_->Hide();
  ChartPointer.pickedId = 0;
  ChartPointer.pickedWaypoint = 0;
  SecondaryRoute = R_typ{};

  // A stored past track's point: the walk is told to highlight the track
  // while the window shows.
  IdBuffer = {};
  IdBuffer.type = kObjTrack;
  IdBuffer.id = AllocateUserObjectId(1);
  IdBuffer.lat1 = DegreesToUnits(59.4);
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  SelectedObject = IdBuffer;
  ChartPointer.pickedWaypoint = 0;
  ChartClickLink.showObjectInformation(-1);
  ASSERT_TRUE(query_->Visible);
  UserObjectView view;
  UserObjectFormsLink.viewState(view);
  EXPECT_EQ(view.objectDialogTrack, IdBuffer.id);
  query_->Hide();
  view = UserObjectView{};
  UserObjectFormsLink.viewState(view);
  EXPECT_EQ(view.objectDialogTrack, 0u);

  // A point of the own past track.
  PastTrackPoint_typ point{};
  point.pos = GeoPoint{deg2nrm(10.5), deg2nrm(59.5)};
  point.time = 1700000000;
  SettingsBlock.pastTrack[3] = point;
  ChartClickLink.showObjectInformation(3);
  EXPECT_TRUE(query_->Visible);
  EXPECT_EQ(query_->Caption, "Past Track");
  EXPECT_NE(std::string(query_->ObjData->Text).find(" Point: 4"), std::string::npos);
  query_->Hide();
  EXPECT_EQ(query_->PastTrackPoint, -1);
  SettingsBlock.pastTrack[3] = PastTrackPoint_typ{};
}

}  // namespace
}  // namespace kovren
