// The object selection form and the point list with the real main window
// over the demo chart, connected as the program connects them: the route
// bar's pick button opens the list, the overlay pass collects the stored
// routes into it, OK takes the highlighted route (or Left takes it
// reversed) and closes the list; the line bar's list button shows the point
// list, where a typed position starts a new line.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/Marks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TListDlg.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "program/DefaultsWinLink.h"
#include "program/UserObjectFormsLink.h"
#include "texts/forms/TDefaultsWin.h"
#include "tools/forms/TMarCalc.h"

namespace kovren {
namespace {

using Clock = std::chrono::steady_clock;
using namespace vcl;

class ObjectListLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    const std::string folder = charts_.path().string();
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/Pelagrin.ini", "[SelectedChartDBs]\r\n(S57)=1\r\n").ok());
    std::filesystem::copy_file(std::string(KOVREN_BIN_DIR) + "/symbols4.bmp", folder + "/symbols4.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    Form1 = new TForm1(nullptr);
    Form1->Show();
    MainLoopReady = true;
    Form1->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    Form1->iTimers1Timer3(nullptr);
    dbObj_ = std::make_unique<TDbObj>(nullptr);
    DbObj = dbObj_.get();
    listDlg_ = std::make_unique<TListDlg>(nullptr);
    ListDlg = listDlg_.get();
    queryDlg_ = std::make_unique<TQueryDlg>(nullptr);
    QueryDlg = queryDlg_.get();
    InstallUserObjectFormsHooks();
    view_ = Form1->mainView();
    ASSERT_NE(view_, nullptr);
    view_->BeginUpdate();
    const GeoPoint centre{deg2nrm(10.65), deg2nrm(59.0915)};
    view_->CenterAt(&centre);
    view_->SetScale(30000, 0);
    view_->EndUpdate(false);
    Form1->scaleLevel = 8;
    // The frame of this centre and scale shown, not the start-up's.
    ASSERT_TRUE(Run([&] { return view_->FrontSceneCurrent() && !view_->Drawing(); }));
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    ObjectPickType = 0;
    ObjectPickState = 0;
  }
  void TearDown() override {
    MainLoopReady = false;
    Settings.last_sel_r1_route = 0;
    Settings.last_sel_r1_wptour = false;
    RouteDirectionForward = 1;
    PrimaryRoute = R_typ{};
    DbObj = nullptr;
    ListDlg = nullptr;
    QueryDlg = nullptr;
    if (Form1) Form1->Free();
    Form1 = nullptr;
    listDlg_.reset();
    queryDlg_.reset();
    dbObj_.reset();
    ObjectPickType = 0;
    ObjectPickState = 0;
  }
  template <class Pred>
  bool Run(Pred done, int ms = 120000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (Clock::now() > end) return false;
      util::MainThread::Drain();
      Form1->iTimers1Timer1(nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // A stored route of three points going north-east from chart pixel (x, y).
  void StoreRoute(uint32_t id, const std::string& name, int x, int y) {
    IdBuffer = {};
    IdBuffer.type = kObjRoute;
    IdBuffer.id = id;
    IdBuffer.count = 3;
    IdBuffer.length = 20;
    IdBuffer.time = static_cast<uint32_t>(std::time(nullptr));
    IdBuffer.kind = 2;
    IdBuffer.SetName(name);
    for (int k = 0; k < 3; ++k) {
      GeoPoint g{};
      ASSERT_TRUE(ScreenToGeo(view_, POINT{x + 60 * k, y - 40 * k}, &g));
      if (k == 0) {
        IdBuffer.lat1 = DegreesToUnits(nrm2deg(g.y));
        IdBuffer.lon1 = DegreesToUnits(nrm2deg(g.x));
        ASSERT_EQ(AddIdRecordMovingEast(), 0);
      }
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = static_cast<uint16_t>(k + 1);
      PointBuffer.lat = DegreesToUnits(nrm2deg(g.y));
      PointBuffer.lon = DegreesToUnits(nrm2deg(g.x));
      ASSERT_NE(SavePoint(), SavePointResult::Failed);
    }
  }
  void Highlight(const std::string& name) {
    TComboBox* list = DbObj->lbListObj;
    for (int i = 0; i < list->Items->Count; ++i)
      if (list->Items->Strings[i].get().rfind(name, 0) == 0) {
        list->ItemIndex = i;
        DbObj->lbListObjSelect(list);
        return;
      }
    FAIL() << name << " is not listed";
  }
  // The route bar's pick button: the list opens and the next overlay pass fills it.
  void OpenRouteChoice() {
    Form1->btnPickRt->Down = true;
    Form1->RtSelectExecute(Form1->btnPickRt);
    ASSERT_TRUE(DbObj->Visible);
    EXPECT_EQ(ObjectPickState, 2);
    Form1->ShowNewMainFrame();
    EXPECT_EQ(ObjectPickType, 102) << "the route walk collected the list";
  }

  test::ChartFolder charts_;
  std::unique_ptr<TDbObj> dbObj_;
  std::unique_ptr<TListDlg> listDlg_;
  std::unique_ptr<TQueryDlg> queryDlg_;
  MapView* view_ = nullptr;
};

TEST_F(ObjectListLinkTest, TheRouteBarsListTakesTheHighlightedRouteWithOK) {
  StoreRoute(41, "Sound", 200, 300);
  StoreRoute(42, "Fjord", 400, 400);
  OpenRouteChoice();
  ASSERT_EQ(DbObj->lbListObj->Items->Count, 2);
  EXPECT_EQ(DbObj->lbListObj->Items->Strings[0].get().substr(0, 5), "Fjord") << "by name";
  Highlight("Sound");
  EXPECT_EQ(PreviewRouteId, 41u);
  Form1->ShowNewMainFrame();  // the preview drawn
  EXPECT_EQ(PreviewRouteId, 41u) << "the pass keeps the highlighted route as the preview";
  Form1->RtOkExecute(Form1->btnRtOk);
  EXPECT_EQ(PrimaryRoute.number, 41);
  EXPECT_EQ(PrimaryRoute.count, 3);
  EXPECT_EQ(std::string(PrimaryRoute.name), "Sound");
  EXPECT_FALSE(DbObj->Visible) << "OK closed the list";
  EXPECT_EQ(Form1->routeBarMode, 0);
  EXPECT_EQ(ObjectPickType, 0);
  EXPECT_EQ(ObjectPickState, 0) << "no route list is collected any more";
}

TEST_F(ObjectListLinkTest, LeftInTheListTakesTheRouteReversed) {
  StoreRoute(43, "Channel", 300, 350);
  OpenRouteChoice();
  Highlight("Channel");
  WORD left = VK_LEFT;
  DbObj->lbListObjKeyDown(DbObj->lbListObj, left, TShiftState());
  EXPECT_EQ(PrimaryRoute.number, 43);
  EXPECT_EQ(RouteDirectionForward, 0);
  ASSERT_EQ(PrimaryRoute.count, 3);
  POINT first{};
  ASSERT_TRUE(GeoToScreen(view_, PrimaryRoute.wp[0].pos, &first));
  EXPECT_NEAR(first.x, 420, 3) << "the last stored point first";
  EXPECT_NEAR(first.y, 270, 3);
  EXPECT_EQ(std::string(PrimaryRoute.name), "Channel (Retour)");
  EXPECT_TRUE(DbObj->Visible) << "the list stays until OK";

  // Opening the list again empties the route and starts the choice again.
  DbObj->lbListObjDropDown(DbObj->lbListObj);
  EXPECT_EQ(PrimaryRoute.number, 0);
  EXPECT_EQ(PrimaryRoute.count, 0);
  EXPECT_EQ(Form1->routeBarMode, 2);
  EXPECT_EQ(DbObj->lbListObj->Items->Count, 1) << "the list is kept";
  Form1->ShowNewMainFrame();
  EXPECT_EQ(ObjectPickType, 102);
  EXPECT_EQ(DbObj->lbListObj->Items->Count, 1) << "refilled from the same entries";
}

TEST_F(ObjectListLinkTest, TheLineBarsListButtonShowsThePointListWhereATypedPositionStartsALine) {
  Form1->LiDrawExecute(nullptr);
  ASSERT_EQ(RouteEdit.lineToolMode, 2);
  Form1->btnLiList->Down = true;
  Form1->btnLiListClick(Form1->btnLiList);
  ASSERT_TRUE(ListDlg->Visible);
  EXPECT_FALSE(DbObj->Visible);
  EXPECT_EQ(ListDlg->Left, Form1->LineBar->Width);
  EXPECT_EQ(ListDlg->Caption.get(), "Line");
  auto type = [](const std::string& keys) {
    for (char k : keys)
      win::SendMessage(ListDlg->Grid->Handle, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(k)), 0);
  };
  auto edit = [](int col, int row) {
    ListDlg->Grid->Row = row;
    ListDlg->Grid->Col = col;
    ListDlg->Grid->SetFocus();
    ListDlg->Grid->Perform(WM_KEYDOWN, VK_F2, 0);
  };
  edit(1, 1);
  type("5905490N");
  edit(2, 1);
  type("01039000E");
  const uint32_t id = ObjectDrawing.objectId;
  ASSERT_NE(id, 0u) << "the main window draws on the new line";
  IdRecord rec;
  ASSERT_EQ(ReadIdRecord(kObjLine, id, rec), 0);
  PointRecord p;
  ASSERT_EQ(ReadPointRecord(id, 1, p), 0);
  EXPECT_EQ(p.lat, 59 * 600000 + 5 * 10000 + 4900);
  EXPECT_EQ(RouteEdit.editPointIndex, 1);
  EXPECT_TRUE(QueryDlg->Visible);
  PrimaryRoute.state = 0;

  // Finishing the line hides the point list.
  Form1->btnLiOk->Down = true;
  Form1->LiOkExecute(Form1->btnLiOk);
  EXPECT_FALSE(ListDlg->Visible);
}

TEST_F(ObjectListLinkTest, InsertInThePointListOfAnEditedRouteGoesThroughTheMainWindowsRenumbering) {
  StoreRoute(44, "Edited", 200, 400);
  ASSERT_TRUE(DbObj->LoadStoredRoute(PrimaryRoute, 44, true, false).found);
  PrimaryRoute.state = 3;
  RouteDirectionForward = 1;
  PointRecord second, third;
  ASSERT_EQ(ReadPointRecord(44, 2, second), 0);
  ASSERT_EQ(ReadPointRecord(44, 3, third), 0);
  ListDlg->Show();
  ASSERT_EQ(ListDlg->Grid->RowCount, 5);
  EXPECT_EQ(ListDlg->Caption.get(), "Route");
  ListDlg->Grid->Col = 1;
  ListDlg->Grid->Row = 3;
  ListDlg->Grid->SetFocus();
  ListDlg->Grid->Perform(WM_KEYDOWN, VK_INSERT, 0);
  PointRecord inserted, moved;
  ASSERT_EQ(ReadPointRecord(44, 3, inserted), 0);
  ASSERT_EQ(ReadPointRecord(44, 4, moved), 0);
  EXPECT_NEAR(inserted.lat, (second.lat + third.lat) / 2, 1);
  EXPECT_NEAR(inserted.lon, (second.lon + third.lon) / 2, 1);
  EXPECT_EQ(moved.lat, third.lat) << "the old point 3 is point 4";
  EXPECT_EQ(ListDlg->Grid->RowCount, 6);
  EXPECT_EQ(ListDlg->Grid->Row, 3);

  ListDlg->Grid->Perform(WM_KEYDOWN, VK_DELETE, 0);
  ASSERT_EQ(ReadPointRecord(44, 3, moved), 0);
  EXPECT_EQ(moved.lat, third.lat) << "the inserted point removed again";
  EXPECT_NE(ReadPointRecord(44, 4, moved), 0);
}

// Route 1 keeps the stored route it last held; the default settings select
// that route again once route 1 was put away (and nothing without one).
// While the monitor shows another station's picture, a key in the selection
// list or in the point list gives the monitor back to this station and does
// nothing else; with the own picture shown the key is the list's.
TEST_F(ObjectListLinkTest, AKeyInTheSelectionOrPointListGivesTheMonitorBackFirst) {
  const int32_t savedSource = Settings.ecdis_video_source;
  Settings.ecdis_video_source = 4;
  const struct {
    const char* where;
    std::function<int()> press;  // the key left after the handler
  } keys[] = {
      {"selection list", [] {
         WORD key = 'A';
         DbObj->lbListObjKeyDown(nullptr, key, {});
         return static_cast<int>(key);
       }},
      {"point list key down", [] {
         WORD key = 'A';
         ListDlg->GridKeyDown(nullptr, key, {});
         return static_cast<int>(key);
       }},
      {"point list key press", [] {
         char key = 'A';
         ListDlg->GridKeyPress(nullptr, key);
         return static_cast<int>(key);
       }},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.where);
    Form1->alternativeInputSelected = true;
    EXPECT_EQ(k.press(), 0) << "the key went no further";
    EXPECT_FALSE(Form1->alternativeInputSelected) << "the monitor shows this station again";
    EXPECT_EQ(k.press(), 'A') << "nothing pending: the key is the list's";
  }
  Settings.ecdis_video_source = savedSource;
}

TEST_F(ObjectListLinkTest, DefaultSettingsSelectRoute1AgainFromTheRouteItLastHeld) {
  StoreRoute(45, "Kept", 200, 400);
  StoreRoute(46, "Second", 300, 400);
  Settings.last_sel_r1_route = 0;
  ASSERT_TRUE(DbObj->LoadStoredRoute(PrimaryRoute, 45, true, false).found);
  EXPECT_EQ(Settings.last_sel_r1_route, 45);
  ASSERT_TRUE(DbObj->LoadStoredRoute(SecondaryRoute, 46, true, false).found);
  EXPECT_EQ(Settings.last_sel_r1_route, 45) << "route 2 is not route 1";

  auto defaults = std::make_unique<TDefaultsWin>(nullptr);
  DefaultsWin = defaults.get();
  InstallDefaultsWinHooks();
  struct Case { int32_t last; int32_t number; int count; };
  for (const Case c : {Case{0, 0, 0}, Case{45, 45, 3}}) {
    SCOPED_TRACE(c.last);
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    Form1->RouteBtn->Down = false;
    Settings.last_sel_r1_route = c.last;
    defaults->btnSetDefaultClick(nullptr);
    EXPECT_EQ(ActiveRoute, &PrimaryRoute);
    EXPECT_EQ(PrimaryRoute.number, c.number);
    EXPECT_EQ(PrimaryRoute.count, c.count);
    EXPECT_EQ(PrimaryRoute.state, c.count > 0 ? 1 : 0);
    EXPECT_EQ(Form1->RouteBtn->Down.get(), c.last != 0);
  }

  // It comes back in the direction it was taken in: the route bar's
  // direction and route 1's first waypoint say so, and the waypoints run
  // that way.
  for (const bool forward : {false, true}) {
    SCOPED_TRACE(forward ? "forward" : "reversed");
    PrimaryRoute = R_typ{};
    ASSERT_TRUE(DbObj->LoadStoredRoute(PrimaryRoute, 45, forward, false).found);
    EXPECT_EQ(Settings.last_sel_r1_wptour, forward);
    const GeoPoint first = PrimaryRoute.wp[0].pos;
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = forward ? 0 : 1;
    defaults->btnSetDefaultClick(nullptr);
    ASSERT_EQ(PrimaryRoute.count, 3);
    EXPECT_EQ(RouteDirectionForward, forward ? 1 : 0);
    EXPECT_EQ(PrimaryRoute.wp[0].forward, forward ? 1 : 0);
    EXPECT_EQ(PrimaryRoute.wp[0].pos.x, first.x);
    EXPECT_EQ(PrimaryRoute.wp[0].pos.y, first.y);
  }

  // The query tool goes up with the calculator's "Select EP for DR", which
  // picks with it.
  auto calculator = std::make_unique<TMarCalc>(nullptr);
  MarCalc = calculator.get();
  Form1->QueryBtn->Down = true;
  MarCalc->btnSetDR->Down = true;
  defaults->btnSetDefaultClick(nullptr);
  EXPECT_FALSE(Form1->QueryBtn->Down);
  EXPECT_FALSE(MarCalc->btnSetDR->Down);
  MarCalc = nullptr;
  DefaultsWin = nullptr;
}

}  // namespace
}  // namespace kovren
