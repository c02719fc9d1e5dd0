// The SeaWare Routing window's client side against a real user database and
// the project's optimizer: the request from the active route, the poll's
// import through the route library, the offer by the state of the route
// slots and "Yes" filling the free slot.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/zeza/WeatherGraph.h"
#include "platform/zeza/controls/TZezaWeatherGraph.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "routes/UserDatabaseInfo.h"
#include "testsupport/TempFolder.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "weather/tools/optimizer/Optimizer.h"
#include "xmlbinding/SWRouting.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/xmlBBuffer.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

struct SwdMessage {
  std::string line1, line2;
  bool question;
  int timeout;
};

class SWRoutingDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    std::ofstream(folder_.str() + "/SWRouting.ini") << "[Settings]\r\nEnabled=1\r\n[Limits]\r\nWindLimitKn=30\r\n";
    UserBackupLink = {};
    ASSERT_TRUE(InitUserDatabase());
    SWRoutingMgr = &manager_;
    dlg_ = new TSWRoutingDlg(nullptr);
    SWRoutingDlg = dlg_;
    SWRoutingDlgHooks& h = dlg_->hooks;
    h.mainWindowExists = [] { return true; };
    h.messagePanelVisible = [this] { return panelVisible_; };
    h.showMessage = [this](const std::string& a, const std::string& b, bool q, int t) {
      messages_.push_back({a, b, q, t});
    };
    h.importRoute = [](const std::string& lst) {
      UserDataCopyOptions o;
      o.routes = true;
      o.singleRoute = true;
      return ImportUserData(o, lst) == 1;
    };
    h.showReceivedRoute = [this](int slot) { shownSlots_.push_back(slot); };
    UserBackupLink.weatherRoutingWaiting = [] { return SWRoutingDlg && SWRoutingDlg->IsImportingRoute(); };
    UserBackupLink.weatherRoutingRoute = [](uint32_t id, const std::string& name) {
      SWRoutingDlg->SetReceivedRoute(static_cast<int>(id), name);
    };
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
  }
  void TearDown() override {
    SWRoutingDlg = nullptr;
    dlg_->Free();
    SWRoutingMgr = nullptr;
    UserBackupLink = {};
    CloseUserDatabase();
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    util::SetProgramFolder("");
  }
  // Route 1 with three waypoints in the Skagerrak.
  void MakeActiveRoute(const char* name) {
    R_typ& r = PrimaryRoute;
    r.number = 12;
    std::strcpy(r.name, name);
    r.count = 3;
    r.stdSpeed = 120;
    for (int i = 0; i < 3; ++i) {
      r.wp[i].pos = GeoPoint{deg2nrm(9.0 + i * 0.5), deg2nrm(57.5 + i * 0.2)};
      r.wp[i].rlDistance = 20;
      r.wp[i].course = 50;
    }
  }
  void Answer() {
    weather::optimizer::Options o;
    o.exchange = dlg_->exchangeFolder;
    weather::optimizer::Optimizer(o).RunOnce();
  }
  std::string RouteInfo(int id) {
    std::vector<uint8_t> data;
    UserDb.info.ReadData(id, 1, data);
    return std::string(data.begin(), data.end());
  }
  testing::TempFolder folder_;
  SWRoutingManager manager_;
  TSWRoutingDlg* dlg_ = nullptr;
  bool panelVisible_ = false;
  std::vector<SwdMessage> messages_;
  std::vector<int> shownSlots_;
};

TEST_F(SWRoutingDlgTest, SettingsFoldersAndLimitsAtConstruction) {
  // The frame: over the main window, a system menu only, the condensed face.
  EXPECT_EQ(dlg_->FormStyle.get(), vcl::fsStayOnTop);
  EXPECT_EQ(dlg_->BorderIcons.get(), vcl::TBorderIcons() << vcl::biSystemMenu);
  EXPECT_EQ(dlg_->Font->Name.get(), "Haettenschweiler");
  EXPECT_EQ(dlg_->Font->Height.get(), 20);
  // Departure as a long date, both times of day as hours and minutes.
  EXPECT_EQ(dlg_->dtpReqDepartDate->DateFormat.get(), vcl::dfLong);
  EXPECT_EQ(dlg_->dtpReqDepartTime->Format.get(), "HH:mm");
  EXPECT_EQ(dlg_->dtpReqArriveTime->Format.get(), "HH:mm");
  // The three pages show no tabs: only their own operations show them.
  for (vcl::TTabSheet* sheet : {dlg_->TabSheetRequest, dlg_->TabSheetTable, dlg_->TabSheetGraph})
    EXPECT_FALSE(sheet->TabVisible) << sheet->Caption.get();
  EXPECT_TRUE(dlg_->IsEnabled());
  EXPECT_EQ(dlg_->exchangeFolder, folder_.str() + "/Routing Vorodo Directory/");
  EXPECT_TRUE(dlg_->usesLocalExchangeFolder);
  EXPECT_TRUE(fs::is_directory(folder_.str() + "/Routing"));
  EXPECT_DOUBLE_EQ(manager_.WindLimitStored(), 29.99);
  EXPECT_EQ(dlg_->requestForm.speedMin, 160);
  // The request page shows the defaults.
  EXPECT_EQ(dlg_->edtReqDraught->Text.get(), "9.29");
  EXPECT_EQ(dlg_->edtReqSpeedMin->Text.get(), "16.0 kn");
  EXPECT_EQ(dlg_->edtReqSpeedMax->Text.get(), "19.0 kn");
  EXPECT_EQ(dlg_->edtReqMaxWaves->Text.get(), "8.0 m");
  EXPECT_EQ(dlg_->cmbReqAccuracy->Text.get(), "High");
  EXPECT_EQ(dlg_->cmbReqGeoSpread->Text.get(), "Normal");
  EXPECT_FALSE(dlg_->edtReqContainers->Enabled);
  dlg_->edtReqDraught->Text = "9.75";
  dlg_->Show();
  dlg_->Hide();
  std::ifstream in(folder_.str() + "/SWRouting.ini");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("MeanDraught=9.75"), std::string::npos) << text;
  EXPECT_NE(text.find("WindLimitKn=30"), std::string::npos) << text;
}

TEST_F(SWRoutingDlgTest, RouteSentAnsweredImportedOfferedAndTaken) {
  MakeActiveRoute("Skagerrak");
  dlg_->ShowRequestPage();
  ASSERT_EQ(dlg_->requestForm.routeName, "Skagerrak");
  dlg_->cmbReqPriority->ItemIndex = 0;
  dlg_->btnReqSend->Click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].line1, "Request has been created and sent to SeaWare.") << messages_[0].line2;
  EXPECT_FALSE(dlg_->Visible);
  Answer();

  // Route 1 in use, route 2 free: offered as secondary.
  dlg_->PollExchangeFolder();
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].line1, "Route 'Skagerrak'");
  EXPECT_EQ(messages_[1].line2, "received from SeaWare. Select this route as secondary now?");
  EXPECT_TRUE(messages_[1].question);
  EXPECT_EQ(messages_[1].timeout, 300);
  const int received = dlg_->poll.receivedRouteNumber;
  ASSERT_NE(received, 0);
  EXPECT_NE(RouteInfo(received).find("{SW}"), std::string::npos) << RouteInfo(received);
  EXPECT_NE(RouteInfo(received).find("{TG}SeaWare,Evaluated"), std::string::npos);
  // The response stays in "Routing" under the identifier of the route's tag.
  const std::string info = RouteInfo(received);
  const std::string id = info.substr(info.find("{SW}") + 4, 36);
  EXPECT_TRUE(fs::exists(folder_.str() + "/Routing/" + id + ".rsp"));
  EXPECT_FALSE(fs::exists(folder_.str() + "/Routing/" + id + ".lst"));

  dlg_->SelectReceivedRoute();
  ASSERT_EQ(shownSlots_, std::vector<int>{2});
  EXPECT_EQ(SecondaryRoute.number, received);
  EXPECT_STREQ(SecondaryRoute.name, "Skagerrak");
  EXPECT_EQ(SecondaryRoute.changed, 1);
  EXPECT_EQ(ActiveRoute, &SecondaryRoute);
  EXPECT_EQ(manager_.currentSlot(), 2);
  // Both slots in use: "Yes" does nothing.
  dlg_->SelectReceivedRoute();
  EXPECT_EQ(shownSlots_.size(), 1u);
}

TEST_F(SWRoutingDlgTest, OfferFollowsTheRouteSlots) {
  struct Case {
    int primary, secondary;
    const char* line2;
    bool question;
    int timeout;
  } cases[] = {
      {0, 0, "received from SeaWare. Select this route as primary now?", true, 300},
      {5, 6, "received from SeaWare.", false, 60},
  };
  for (const Case& c : cases) {
    MakeActiveRoute("Kattegat");
    dlg_->ShowRequestPage();
    std::string path;
    ASSERT_TRUE(dlg_->WriteRequest(path)) << dlg_->lastRequestError;
    Answer();
    PrimaryRoute.number = c.primary;
    SecondaryRoute.number = c.secondary;
    messages_.clear();
    panelVisible_ = true;
    dlg_->PollExchangeFolder();
    EXPECT_TRUE(messages_.empty()) << "a waiting message holds the poll back";
    panelVisible_ = false;
    dlg_->PollExchangeFolder();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].line2, c.line2);
    EXPECT_EQ(messages_[0].question, c.question);
    EXPECT_EQ(messages_[0].timeout, c.timeout);
  }
  // "Yes" with route 1 free fills route 1.
  PrimaryRoute.number = 0;
  SecondaryRoute.number = 0;
  dlg_->SelectReceivedRoute();
  EXPECT_EQ(shownSlots_, std::vector<int>{1});
  EXPECT_EQ(PrimaryRoute.number, dlg_->poll.receivedRouteNumber);
}

TEST_F(SWRoutingDlgTest, PriorityChoosesTheTabs) {
  MakeActiveRoute("Skagerrak");
  dlg_->ShowRequestPage();
  EXPECT_EQ(dlg_->Width, 337);
  EXPECT_EQ(dlg_->Height, 430);
  struct Case {
    int item;
    bool optTab, costsTab, arrival;
  } cases[] = {{1, true, false, true}, {2, true, false, false}, {3, true, false, false}, {4, true, true, true},
               {0, false, false, true}};
  for (const Case& c : cases) {
    dlg_->cmbReqPriority->ItemIndex = c.item;
    dlg_->cmbReqPriorityChange(nullptr);
    EXPECT_EQ(dlg_->TabReqOptSettings->TabVisible.get(), c.optTab) << c.item;
    EXPECT_EQ(dlg_->TabReqCosts->TabVisible.get(), c.costsTab) << c.item;
    EXPECT_EQ(dlg_->dtpReqArriveDate->Visible.get(), c.arrival) << c.item << " (item 0 leaves it as it was)";
    EXPECT_EQ(dlg_->pcRequest->ActivePage.get(), c.item == 0 ? dlg_->TabReqLoadCond : dlg_->TabReqOptSettings);
  }
  // The up-downs keep their edits in step; the speeds are checked.
  dlg_->udReqSpeedMin->Position = 200;
  dlg_->udReqSpeedMinClick(nullptr, vcl::btNext);
  EXPECT_EQ(dlg_->edtReqSpeedMin->Text.get(), "20.0 kn");
  dlg_->cmbReqPriority->ItemIndex = 2;
  dlg_->btnReqSend->Click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].line1, "Request was not saved successfully");
  EXPECT_EQ(messages_[0].line2, "Speed min: 20.0 kn is above the maximum 19.0 kn");
}

// A result of three waypoints, the wind at 50 kn on the second.
std::string SwdWriteWindyResult(const std::string& stem, int requestType = 0, double doRate = 0) {
  const auto& f = SWRouting::SWRoutingAcceptor_::Instance().Factory();
  auto response = f.NewResponse();
  response->status = 3;
  response->requestType = requestType;
  auto route = f.NewEvaluatedRoute();
  route->SetRouteId("Windy");
  const char* times[] = {"2026-12-17T00:00:00", "2026-12-17T10:00:00", "2026-12-17T20:00:00"};
  for (int i = 0; i < 3; ++i) {
    auto w = f.NewPerformanceWaypoint();
    w->Lat = 50 + 2 * i;
    w->Lon = 5;
    w->SetTime(times[i]);
    auto weather = f.NewWeather();
    weather->WindSpeed = i == 1 ? 50 : 20;
    w->SetLegWeather(std::move(weather));
    auto perf = f.NewPerformance();
    perf->Speed = 12;
    perf->DORate = doRate;
    w->SetLegPerformance(std::move(perf));
    route->AddPerformanceWaypoint(std::move(w));
  }
  response->SetEvaluatedRoute(std::move(route));
  xmlBStringBuffer b;
  response->Print(b, nullptr, nullptr, 0);
  SaveTextFileUtf16(stem + ".rsp", b.Text());
  auto request = f.NewRequest();
  request->SetRoute(f.NewRoute());
  xmlBStringBuffer q;
  request->Print(q, nullptr, nullptr, 0);
  SaveTextFileUtf16(stem + ".prc", q.Text());
  return stem + ".rsp";
}

TEST_F(SWRoutingDlgTest, TablesPageShowsTheCurrentResult) {
  dlg_->ShowTablePage();
  EXPECT_FALSE(dlg_->Visible) << "no result: nothing to show";
  ASSERT_TRUE(manager_.LoadResponse(SwdWriteWindyResult(folder_.str() + "/windy"), 1)) << manager_.GetLastError();
  dlg_->ShowTablePage();
  ASSERT_TRUE(dlg_->Visible);
  EXPECT_FALSE(dlg_->IsRequestPageShown());
  EXPECT_EQ(dlg_->Height, 332);
  ASSERT_EQ(dlg_->sgRouteTab->RowCount.get(), 4);
  EXPECT_EQ(dlg_->sgRouteTab->Cells[3][0].get(), "Wind speed (kn)");
  EXPECT_EQ(dlg_->sgRouteTab->Cells[3][2].get(), "50.0");
  EXPECT_EQ(dlg_->routeTable[2][3].mark, 1);
  EXPECT_EQ(dlg_->routeTable[1][3].mark, 0);
  // Every text fits its column in the face the grid draws it in (the ETA
  // column is as wide as a date and time, not as its header).
  vcl::TCanvas* canvas = dlg_->sgRouteTab->Canvas;
  canvas->Font->Assign(dlg_->sgRouteTab->Font);
  for (int r = 0; r < dlg_->sgRouteTab->RowCount.get(); ++r)
    for (int c = 0; c < dlg_->sgRouteTab->ColCount.get(); ++c)
      EXPECT_LE(canvas->TextWidth(dlg_->sgRouteTab->Cells[c][r]), dlg_->sgRouteTab->ColWidths[c] - 4)
          << "column " << c << " row " << r << " \"" << dlg_->sgRouteTab->Cells[c][r].get() << "\"";
  // The selected cell's text is drawn in the grid's dark text colour on the
  // light selection fill, and the limits' captions go with their controls.
  vcl::Application->ProcessMessages();
  {
    std::unique_ptr<vcl::TBitmap> shot(dlg_->GetFormImage());
    ASSERT_TRUE(shot && shot->Width > 0);
    const vcl::TPoint grid = dlg_->sgRouteTab->ClientToScreen(vcl::TPoint(0, 0));
    const vcl::TPoint form = dlg_->ClientOrigin;
    const int row = dlg_->sgRouteTab->Row, col = dlg_->sgRouteTab->Col;
    const vcl::TRect cell = dlg_->sgRouteTab->CellRect(col, row);
    int dark = 0;
    for (int y = cell.Top + 2; y < cell.Bottom - 2; ++y)
      for (int x = cell.Left + 2; x < cell.Right - 2; ++x) {
        const uint32_t p =
            static_cast<const uint32_t*>(shot->ScanLine[grid.y - form.y + y])[grid.x - form.x + x];
        dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
      }
    EXPECT_GT(dark, 10) << "the text of the selected cell " << col << "/" << row << " does not stand out";
  }
  EXPECT_FALSE(dlg_->lblWindAlarm->Visible);
  EXPECT_FALSE(dlg_->lblWaveAlarm->Visible);
  // Selecting waypoint 2 puts route 1's time marker there; route 2 holds
  // no route, so its marker stays hidden.
  PrimaryRoute.number = 12;
  int redraws = 0;
  dlg_->hooks.redrawOverlays = [&] { ++redraws; };
  bool select = true;
  dlg_->sgRouteTabSelectCell(nullptr, 1, 2, select);
  EXPECT_TRUE(RouteTimeMarker1Shown);
  EXPECT_FALSE(RouteTimeMarker2Shown);
  EXPECT_NEAR(nrm2deg(RouteTimeMarker1.y), 52.0, 1e-6);
  EXPECT_EQ(redraws, 1);
  // The limits: shown from the manager (30 kn from the settings file); the
  // wave arrow 16 -> 17 gives 8.5 m; the wind at 0 is off (99).
  dlg_->sbTableLimits->Down = true;  // as the operator's click leaves it
  dlg_->sbTableLimits->Click();
  EXPECT_TRUE(dlg_->edWindAlarm->Visible);
  EXPECT_TRUE(dlg_->lblWindAlarm->Visible);
  EXPECT_EQ(dlg_->udWindAlarm->Position.get(), 30);
  EXPECT_EQ(dlg_->edWindAlarm->Text.get(), "30 kn");
  EXPECT_EQ(dlg_->edWaveAlarm->Text.get(), "8.0 m");
  dlg_->udWaveAlarm->Position = 17;
  dlg_->udWaveAlarmClick(nullptr, vcl::btNext);
  EXPECT_EQ(dlg_->edWaveAlarm->Text.get(), "8.5 m");
  EXPECT_DOUBLE_EQ(manager_.WaveLimitStored(), 8.49);
  dlg_->udWindAlarm->Position = 0;
  dlg_->udWindAlarmClick(nullptr, vcl::btPrev);
  EXPECT_EQ(dlg_->edWindAlarm->Text.get(), "0 kn");
  EXPECT_DOUBLE_EQ(manager_.WindLimit(), 99);
  EXPECT_EQ(dlg_->routeTable[2][3].mark, 0) << "no wind beyond a limit that is off";
  dlg_->sbTableLimits->Down = false;
  dlg_->sbTableLimits->Click();
  EXPECT_FALSE(dlg_->edWindAlarm->Visible);
  // Route 2 has no result: the window goes.
  dlg_->SelectRoute(2);
  EXPECT_FALSE(dlg_->Visible);
  EXPECT_EQ(manager_.currentSlot(), 2);
  dlg_->SelectRoute(1);
  dlg_->ShowTablePage();
  dlg_->SwapRoutes();
  EXPECT_FALSE(dlg_->Visible) << "the shown slot holds route 2's (empty) result now";
}

// The tables page: the summary down the left with its bar at its foot,
// 33 pixels holding "Graph", "Limits" and "Save...", 66 while "Limits" is
// down with the two limit pairs above the buttons; the route table beside
// them down the whole page.
TEST_F(SWRoutingDlgTest, TablesPageBarUnderTheSummaryGrowsForTheLimits) {
  ASSERT_TRUE(manager_.LoadResponse(SwdWriteWindyResult(folder_.str() + "/windy"), 1)) << manager_.GetLastError();
  dlg_->ShowTablePage();
  ASSERT_TRUE(dlg_->Visible);
  vcl::TPanel* bar = dlg_->PanelRtSumBottom;
  vcl::TPanel* summary = dlg_->PanelRouteSummary;
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->Parent.get(), summary);
  const int page = dlg_->TabSheetTable->ClientHeight;
  EXPECT_EQ(summary->Height.get(), page);
  EXPECT_EQ(dlg_->sgRouteTab->Top.get(), 0);
  EXPECT_EQ(dlg_->sgRouteTab->Height.get(), page) << "the route table reaches the page's foot";
  EXPECT_EQ(dlg_->sgRouteTab->Left.get(), summary->Width.get());
  vcl::TControl* buttons[] = {dlg_->btnGraph, dlg_->sbTableLimits, dlg_->btnTabSave};
  vcl::TControl* pairs[] = {dlg_->lblWindAlarm, dlg_->edWindAlarm, dlg_->udWindAlarm,
                            dlg_->lblWaveAlarm, dlg_->edWaveAlarm, dlg_->udWaveAlarm};
  // A control lies wholly inside the bar and on the screen.
  auto inBar = [&](vcl::TControl* c) {
    return c->Parent.get() == bar && c->Left >= 0 && c->Top >= 0 && c->Left + c->Width <= bar->ClientWidth &&
           c->Top + c->Height <= bar->ClientHeight;
  };
  struct State {
    bool down;
    int height;
  } states[] = {{false, 33}, {true, 66}, {false, 33}};
  for (const State& st : states) {
    SCOPED_TRACE(st.down ? "Limits down" : "Limits up");
    dlg_->sbTableLimits->Down = st.down;  // as the operator's click leaves it
    dlg_->sbTableLimits->Click();
    EXPECT_EQ(bar->Height.get(), st.height);
    EXPECT_EQ(bar->Top.get() + bar->Height.get(), summary->ClientHeight.get()) << "the bar stands at the foot";
    EXPECT_EQ(dlg_->sgRouteSum->Top.get() + dlg_->sgRouteSum->Height.get(), bar->Top.get())
        << "the summary grid gives way to the bar";
    EXPECT_GT(dlg_->sgRouteSum->Height.get(), 60);
    int buttonsTop = bar->Height;
    for (size_t i = 0; i < std::size(buttons); ++i) {
      EXPECT_TRUE(inBar(buttons[i]) && buttons[i]->Showing) << "button " << i;
      buttonsTop = std::min(buttonsTop, buttons[i]->Top.get());
    }
    EXPECT_GE(buttonsTop, st.height - 33) << "the buttons along the bar's foot";
    for (size_t i = 0; i < std::size(pairs); ++i) {
      EXPECT_EQ(pairs[i]->Showing.get(), st.down) << "limit control " << i;
      if (st.down) EXPECT_TRUE(inBar(pairs[i]) && pairs[i]->Top + pairs[i]->Height <= buttonsTop) << "limit control " << i;
    }
    // The graph page's bar follows.
    EXPECT_EQ(dlg_->PanelGraphLeftBottom->Height.get(), st.height);
  }
  // Left to right without overlap: caption, edit, up-down of the wind, then
  // of the waves; each caption and the widest texts of the edits fit.
  for (size_t i = 1; i < std::size(pairs); ++i)
    EXPECT_LE(pairs[i - 1]->Left + pairs[i - 1]->Width, pairs[i]->Left + 0) << "limit control " << i;
  vcl::TCanvas* canvas = dlg_->sgRouteSum->Canvas;
  for (vcl::TLabel* l : {dlg_->lblWindAlarm, dlg_->lblWaveAlarm}) {
    canvas->Font->Assign(l->Font);
    EXPECT_LE(l->Left + canvas->TextWidth(l->Caption), (l == dlg_->lblWindAlarm ? dlg_->edWindAlarm : dlg_->edWaveAlarm)->Left + 0)
        << l->Caption.get();
  }
  for (auto [e, text] : {std::pair{dlg_->edWindAlarm, "80 kn"}, std::pair{dlg_->edWaveAlarm, "99.0 m"}}) {
    canvas->Font->Assign(e->Font);
    EXPECT_LE(canvas->TextWidth(text), e->ClientWidth - 4) << text;
  }
  // "Graph" in the bar turns to the graph page.
  dlg_->btnGraph->Click();
  EXPECT_TRUE(dlg_->IsGraphPageShown());
}

TEST_F(SWRoutingDlgTest, SummaryBesideTheTableAndItsExport) {
  // Route 1 burns 24 t/24h, route 2 12 t/24h over 20 hours.
  ASSERT_TRUE(manager_.LoadResponse(SwdWriteWindyResult(folder_.str() + "/one", 1, 24), 1));
  ASSERT_TRUE(manager_.LoadResponse(SwdWriteWindyResult(folder_.str() + "/two", 1, 12), 2));
  dlg_->ShowTablePage();
  ASSERT_TRUE(dlg_->Visible);
  vcl::TStringGrid* sum = dlg_->sgRouteSum;
  ASSERT_EQ(sum->ColCount.get(), 3);
  EXPECT_EQ(sum->ScrollBars.get(), vcl::ssVertical) << "the panel is as wide as the columns: only rows scroll";
  EXPECT_EQ(sum->Cells[1][0].get(), "Route 1 (Evaluated)");
  EXPECT_EQ(sum->Cells[2][0].get(), "Route 2 (Evaluated)");
  int saved = -1;
  for (int r = 0; r < sum->RowCount.get(); ++r)
    if (sum->Cells[0][r].get() == "MDO saved") saved = r;
  ASSERT_GE(saved, 0);
  EXPECT_EQ(sum->Cells[2][saved].get(), "10.0 t  (50.0 %)");
  EXPECT_EQ(dlg_->summaryMarks[static_cast<size_t>(saved)][2], 2) << "the better value is green";
  EXPECT_EQ(dlg_->sgRouteTab->Left.get(), dlg_->PanelRouteSummary->Width.get());
  // The table reaches the right of the page although the page had the
  // request page's width until the window was widened for the tables.
  EXPECT_GE(dlg_->sgRouteTab->Left.get() + dlg_->sgRouteTab->Width.get(), dlg_->ClientWidth.get() - 12);
  // Route 1 shown: route 2's column is dimmed, its dark text turned grey
  // and light text clamped at white rather than wrapped round to dark.
  EXPECT_FALSE(dlg_->IsSummaryColumnDimmed(1));
  EXPECT_TRUE(dlg_->IsSummaryColumnDimmed(2));
  {
    // On the screen: route 2's better value green but darker, route 1's cell white.
    std::unique_ptr<vcl::TBitmap> img(dlg_->GetFormImage());
    const vcl::TPoint grid = sum->ClientOrigin.get(), form = dlg_->ClientOrigin.get();
    auto px = [&](int col, int row) {
      const vcl::TRect r = sum->CellRect(col, row);
      return vcl::ColorToRGB(img->Canvas->Pixels[grid.x - form.x + r.Left + 2][grid.y - form.y + r.Top + 2]);
    };
    EXPECT_EQ(px(2, saved), static_cast<COLORREF>(0x9DE89D)) << "180, 255, 180 lowered by 23";
    EXPECT_EQ(px(1, saved), static_cast<COLORREF>(vcl::clWhite));
  }
  EXPECT_EQ(ShiftColourChannels(vcl::clBlack, 100), static_cast<vcl::TColor>(0x646464));
  EXPECT_EQ(ShiftColourChannels(static_cast<vcl::TColor>(0x00C832), 100), static_cast<vcl::TColor>(0x64FF96));
  EXPECT_EQ(ShiftColourChannels(vcl::clWhite, -23), static_cast<vcl::TColor>(0xE8E8E8));

  // "Save..." into "\Screens": the table with "," for ".", then route 1's summary.
  fs::create_directories(folder_.str() + "/Screens");
  const std::string csv = folder_.str() + "/Screens/table.csv";
  {
    vcl::ScriptedDialogs dialogs;
    dialogs.AnswerFile(csv);
    dlg_->btnTabSaveClick(nullptr);
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].fileName.rfind("Windy routing data ", 0), 0u) << dialogs.Requests[0].fileName;
  }
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().line1, "Routing data has been saved successfully.");
  std::ifstream in(csv, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("WP;ETA;Speed (kn);MDO (t);MDO (t/24hr);Wind speed (kn);", 0), 0u);
  EXPECT_NE(text.find("\r\n2;" + dlg_->sgRouteTab->Cells[1][2].get() + ";12,0;10,0;24,0;50,0;"), std::string::npos);
  EXPECT_NE(text.find(";\r\n\r\n\r\n;Route 1 (Evaluated);\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nMDO cons.;20,0 t;\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nArrival;" + sum->Cells[1][3].get() + ";;\r\n"), std::string::npos)
      << "date lines keep their points and end with two semicolons";
  // Route 2 shown: its column is exported and route 1's is dimmed.
  dlg_->SelectRoute(2);
  EXPECT_TRUE(dlg_->IsSummaryColumnDimmed(1));
  ASSERT_TRUE(dlg_->SaveRouteTableCsv(csv));
  std::ifstream in2(csv, std::ios::binary);
  const std::string text2((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
  EXPECT_NE(text2.find("\r\nMDO cons.;10,0 t;\r\n"), std::string::npos);
  EXPECT_FALSE(dlg_->SaveRouteTableCsv(folder_.str() + "/no/such/folder/x.csv"));
  dlg_->Hide();
  EXPECT_FALSE(dlg_->SaveRouteTableCsv(csv)) << "only while the tables page shows";
}

TEST(SWRoutingGraphDays, StepAndDateLabelsByWidthAndDays) {
  struct Case {
    int width, days, step;
    const char* format;
  } cases[] = {{800, 9, 6, "%a %d/%m"}, {700, 8, 6, "%d/%m"}, {700, 13, 12, "%d."},
               {1000, 3, 2, "%a %d/%m"}, {1000, 0, 1, "%a %d/%m"}, {1000, 40, 8, "%d/%m"}};
  for (const Case& c : cases) {
    const GraphDaysLayout l = RoutingGraphDaysLayout(c.days, c.width);
    EXPECT_EQ(l.step, c.step) << c.width << " px, " << c.days << " days";
    EXPECT_EQ(l.dateFormat, c.format) << c.width << " px, " << c.days << " days";
    EXPECT_EQ(l.days, std::clamp(c.days, 1, 15));
  }
}

// The tables and graph pages stand on the bottom edge of the screen at
// their height (332, or taller as the operator left it); the request page
// does not move the window down.
TEST_F(SWRoutingDlgTest, TablesAndGraphPagesStandOnTheScreensBottomEdge) {
  ASSERT_TRUE(manager_.LoadResponse(SwdWriteWindyResult(folder_.str() + "/windy", 1), 1)) << manager_.GetLastError();
  const int screen = static_cast<int>(vcl::Screen->Height);
  dlg_->Top = 40;
  dlg_->ShowTablePage();
  EXPECT_EQ(dlg_->Height.get(), 332);
  EXPECT_EQ(dlg_->Top.get(), screen - 332);
  dlg_->Height = 400;
  dlg_->ShowGraphPage();
  EXPECT_EQ(dlg_->Height.get(), 400) << "a taller window keeps its height";
  EXPECT_EQ(dlg_->Top.get(), screen - 400);
  dlg_->Hide();
  dlg_->Top = 40;
  dlg_->ShowRequestPage();
  EXPECT_EQ(dlg_->Top.get(), 40);
}

// The first graph page sets the graph's appearance up: the font, the
// graph's properties, the current's green and the direction arrows; a later
// graph page only fills the graph and keeps what was changed since.
TEST_F(SWRoutingDlgTest, GraphAppearanceIsSetUpOnceAtTheFirstGraphPage) {
  ASSERT_TRUE(manager_.LoadResponse(SwdWriteWindyResult(folder_.str() + "/windy", 1), 1)) << manager_.GetLastError();
  dlg_->Width = 900;
  dlg_->ShowGraphPage();
  ASSERT_TRUE(dlg_->graphReady);
  auto& g = dlg_->ZezaWeatherGraph->Graph();
  EXPECT_EQ(g.Font().name, "Haettenschweiler");
  EXPECT_EQ(g.Font().points, 14);
  auto number = [&](int32_t property) {
    com::Variant v;
    EXPECT_EQ(g.GetGraphProperty(property, &v), S_OK) << property;
    return v.As<VT_UI4>().value_or(0xDEADu);
  };
  auto text = [&](int32_t property) {
    com::Variant v;
    g.GetGraphProperty(property, &v);
    return v.AsText().value_or("");
  };
  auto series = [&](int32_t cls, int32_t attribute, int32_t property) {
    com::Variant v;
    EXPECT_EQ(g.GetSeriesProperty(cls, attribute, property, &v), S_OK) << cls << "/" << attribute << "/" << property;
    return v.As<VT_UI4>().value_or(0xDEADu);
  };
  const struct {
    int32_t property;
    uint32_t value;
  } numbers[] = {{4, 1}, {8, 3}, {2, 6}, {3, 5}, {14, 3}, {15, 1}, {24, 0}, {25, 0}, {26, 3}};
  // (The day span and the axis step, 0 and 10, follow the page's day
  // layout afterwards.)
  for (const auto& n : numbers) EXPECT_EQ(number(n.property), n.value) << "property " << n.property;
  EXPECT_EQ(number(16) & 0xFFFFFFu, 0x808080u);
  EXPECT_EQ(text(21), "%a %d/%m");
  EXPECT_EQ(text(28), "%d/%m %H:%M");
  EXPECT_EQ(series(5, 15, 3) & 0xFFFFFFu, 0x5FCC5Fu);
  EXPECT_EQ(series(5, 14, 3) & 0xFFFFFFu, 0x5FCC5Fu);
  EXPECT_EQ(series(1, 5, 4), 2u);
  EXPECT_EQ(series(10, 28, 4), 2u);
  for (const auto& d : {std::pair{4, 14}, std::pair{5, 14}, std::pair{8, 24}, std::pair{10, 24}}) {
    EXPECT_EQ(series(d.first, d.second, 8), 2u);
    EXPECT_EQ(series(d.first, d.second, 7), 4u);
    EXPECT_EQ(series(d.first, d.second, 9), 10u);
    EXPECT_EQ(series(d.first, d.second, 10), 20u);
  }
  {
    // The sea temperature is enabled but no row shows it.
    com::Variant v;
    g.GetSeriesProperty(13, 11, 0, &v);
    EXPECT_EQ(v.GetBool().value_or(true), false);
  }
  g.SetGraphProperty(26, com::Variant::Of<VT_UI4>(9u));
  dlg_->ShowTablePage();
  dlg_->ShowGraphPage();
  EXPECT_EQ(number(26), 9u) << "set up once only";
}

TEST_F(SWRoutingDlgTest, GraphPageRowsCursorLimitsAndImage) {
  dlg_->ShowGraphPage();
  EXPECT_FALSE(dlg_->Visible) << "no result: nothing to show";
  ASSERT_TRUE(manager_.LoadResponse(SwdWriteWindyResult(folder_.str() + "/windy", 1), 1)) << manager_.GetLastError();
  dlg_->Width = 900;
  dlg_->ShowGraphPage();
  ASSERT_TRUE(dlg_->Visible);
  ASSERT_TRUE(dlg_->IsGraphPageShown());
  std::vector<std::string> names;
  for (const TWGraphParam& r : dlg_->graphRows) names.push_back(r.name);
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[names.size() - 2], "(Rel.Dir)");
  EXPECT_EQ(names.back(), "(Periods)");
  for (const TWGraphParam& r : dlg_->graphRows) {
    const bool always = r.name == "Wind" || r.name == "Total Waves" || r.name == "(Rel.Dir)";
    EXPECT_EQ(r.checked, always) << r.name;
  }
  EXPECT_EQ(dlg_->sgParams->RowCount.get(), static_cast<int>(names.size()));
  EXPECT_EQ(dlg_->WGudDays->Position.get(), 1) << "20 hours of data: one day";
  EXPECT_EQ(dlg_->graphDays.days, 1);
  // The graph's series come from the result: the wind at the second waypoint.
  const double t1 = util::DateTimeToVariantTime(ParseRoutingTime("2026-12-17T10:00:00"));
  vcl::TBitmap bmp;
  bmp.SetSize(700, 300);
  dlg_->ZezaWeatherGraph->Graph().Paint(bmp.Canvas->Handle, RECT{0, 0, 700, 300});
  const auto& g = dlg_->ZezaWeatherGraph->Graph();
  const double at = dlg_->ZezaWeatherGraph->Graph().MoveCursor(g.TimeToX(t1 - 5.0 / 24), (g.PlotRect().top + g.PlotRect().bottom) / 2);
  dlg_->ZezaWeatherGraphMouseAction(at);
  EXPECT_TRUE(dlg_->windAlarmAtCursor) << "about 35 kn, beyond the 30 kn limit";
  int windRow = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == "Wind") windRow = static_cast<int>(i);
  ASSERT_GE(windRow, 0);
  // Halfway along the leg from 20 to 50 kn (the graph blends the two).
  const std::string value = dlg_->sgParams->Cells[2][windRow].get();
  EXPECT_TRUE(value.rfind("3", 0) == 0 && value.find(" kn") != std::string::npos) << value;
  EXPECT_FALSE(dlg_->lblGraphTitle->Caption.get().empty());
  dlg_->ZezaWeatherGraphMouseAction(DBL_MAX);
  EXPECT_EQ(dlg_->sgParams->Cells[2][windRow].get(), "") << "off the data: the values go";
  // The graph page's limit pair and the tables page's move together.
  dlg_->sbGraphLimits->Down = true;
  dlg_->sbGraphLimits->Click();
  EXPECT_TRUE(dlg_->sbTableLimits->Down.get());
  EXPECT_EQ(dlg_->edGWindAlarm->Text.get(), "30 kn");
  dlg_->udGWindAlarm->Position = 55;
  dlg_->udGWindAlarmClick(nullptr, vcl::btNext);
  EXPECT_EQ(dlg_->udWindAlarm->Position.get(), 55);
  EXPECT_EQ(dlg_->edWindAlarm->Text.get(), "55 kn");
  EXPECT_DOUBLE_EQ(manager_.WindLimit(), 55);
  dlg_->udWaveAlarm->Position = 10;
  dlg_->udWaveAlarmClick(nullptr, vcl::btPrev);
  EXPECT_EQ(dlg_->udGWaveAlarm->Position.get(), 10);
  EXPECT_EQ(dlg_->edGWaveAlarm->Text.get(), "5.0 m");
  // The image into "\Screens".
  fs::create_directories(folder_.str() + "/Screens");
  const std::string jpg = folder_.str() + "/Screens/graph.jpg";
  {
    vcl::ScriptedDialogs dialogs;
    dialogs.AnswerFile(jpg);
    dlg_->btnGraphSaveClick();
  }
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().line1, "Weather graph image has been saved successfully.");
  std::ifstream in(jpg, std::ios::binary);
  char magic[3] = {};
  in.read(magic, 3);
  EXPECT_EQ(std::string(magic, 3), "\xFF\xD8\xFF");
  // Route 2 chosen while the graph shows: the graph page follows, or the window goes.
  dlg_->SelectRoute(2);
  EXPECT_FALSE(dlg_->Visible);
}

TEST_F(SWRoutingDlgTest, RefusedRequestSaysWhy) {
  MakeActiveRoute("Skagerrak");
  PrimaryRoute.count = 1;
  dlg_->ShowRequestPage();
  dlg_->btnReqSend->Click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].line1, "Request was not saved successfully");
  EXPECT_EQ(messages_[0].line2, "The active route needs at least 2 waypoints");
  EXPECT_TRUE(fs::is_empty(dlg_->exchangeFolder));
}

// A route name as the optimizer gave it can hold characters a file name
// cannot; the proposed names of the two exports hold none of them.
// Without another place named, the exchange folder of an optimizer
// installed on this computer is looked for where its installation puts it.
TEST(SWRoutingInstalledExchangeFolder, TheInstallationsOwnFolderUnlessAnotherIsNamed) {
  const char* before = std::getenv("KOVREN_SEAWARE_EXCHANGE");
  const std::string saved = before ? before : "";
  ::unsetenv("KOVREN_SEAWARE_EXCHANGE");
  EXPECT_EQ(TSWRoutingDlg::InstalledExchangeFolder(), "/Vorodo/Routing");
  ::setenv("KOVREN_SEAWARE_EXCHANGE", "", 1);
  EXPECT_EQ(TSWRoutingDlg::InstalledExchangeFolder(), "/Vorodo/Routing");
  ::setenv("KOVREN_SEAWARE_EXCHANGE", "/srv/seaware", 1);
  EXPECT_EQ(TSWRoutingDlg::InstalledExchangeFolder(), "/srv/seaware");
  if (before) ::setenv("KOVREN_SEAWARE_EXCHANGE", saved.c_str(), 1);
  else ::unsetenv("KOVREN_SEAWARE_EXCHANGE");
}

TEST(SWRoutingProposedFileName, CharactersAFileNameCannotHoldBecomeUnderscores) {
  struct Case {
    const char* name;
    const char* proposed;
  } cases[] = {
      {"Europa / USA routing data 5.Mar.csv", "Europa _ USA routing data 5.Mar.csv"},
      {"A\\B:C*D?E\"F<G>H|I.jpg", "A_B_C_D_E_F_G_H_I.jpg"},
      {"Tab\there", "Tab_here"},
      {"Case1 EU-US (evaluated) weather graph 5.Mar.jpg", "Case1 EU-US (evaluated) weather graph 5.Mar.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(TSWRoutingDlg::ProposedFileName(c.name), c.proposed) << c.name;
}

}  // namespace
}  // namespace kovren
