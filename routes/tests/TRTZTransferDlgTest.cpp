// The route transfer window offscreen: sending and queueing routes, the
// send and receive ticks with their retry delays and time-outs, the
// heartbeats, the route transfer reports, the two route grids with their
// row objects and buttons, the import, and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/MainThread.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RTZManager.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/tests/RtzTestUtil.h"

namespace kovren {
namespace {

using rtztest::ReadAll;
using rtztest::WriteAll;

const char kIni[] =
    "[Network]\r\nsystem_function_id=EI0001\r\niec_ip=127.0.0.1\r\n"
    "[RTZ]\r\nmulticast_port=60022\r\ndestination_sfi=EI0002\r\nimage_device=1\r\nimage_channel=1\r\n"
    "rrt_multicast_port=60014\r\nmax_log_lines=20\r\n";
// The other station's settings: the two ids swapped.
const char kPeerIni[] =
    "[Network]\r\nsystem_function_id=EI0002\r\niec_ip=127.0.0.1\r\n"
    "[RTZ]\r\nmulticast_port=60022\r\ndestination_sfi=EI0001\r\nimage_device=1\r\nimage_channel=1\r\n"
    "rrt_multicast_port=60014\r\n";

void FillRoute(R_typ& r, int32_t number, const char* name, int count) {
  r = R_typ{};
  r.number = number;
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.count = count;
  r.stdSpeed = 100;
  r.stdLane = 10;
  r.stdTurn = 20;
  for (int i = 0; i < count; ++i) r.wp[i].pos = {deg2nrm(5.0 + 0.1 * i), deg2nrm(60.0 + 0.05 * i)};
}

class TransferDlgTest : public rtztest::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    WriteAll(Path("Network.ini"), kIni);
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RtzTransferLink = RtzTransferHooks{};
    TRTZTransferDlg::BindCapture = [] { return false; };
    dlg_ = std::make_unique<TRTZTransferDlg>(nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    TRTZTransferDlg::BindCapture = nullptr;
    RtzTransferLink = RtzTransferHooks{};
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ProgramFolderTest::TearDown();
  }
  std::string Log() { return ReadAll(dlg_->logFileName); }
  size_t LogCount(const std::string& text) {
    const std::string log = Log();
    size_t n = 0;
    for (size_t at = 0; (at = log.find(text, at)) != std::string::npos; at += text.size()) ++n;
    return n;
  }
  void SendTick(int n = 1) {
    for (int i = 0; i < n; ++i) dlg_->TimerSendBin1SecTimer(nullptr);
  }
  void RecvTick(int n = 1) {
    for (int i = 0; i < n; ++i) dlg_->TimerRecvBin1SecTimer(nullptr);
  }
  // Both sides' settings read; the input counted as open.
  void LoadBothSides() {
    SendTick();
    RecvTick();
    ASSERT_TRUE(dlg_->senderConfigLoaded && dlg_->receiverConfigLoaded) << Log();
    dlg_->inputOpen = true;
  }
  // The texts queued for the sentence output, without their tag blocks.
  std::vector<std::string> QueuedSentences() {
    std::vector<std::string> out;
    for (const std::string& w : dlg_->sentenceQueue) {
      const size_t start = w.find('$');
      const size_t star = w.rfind('*');
      out.push_back(w.substr(start, star - start));
    }
    return out;
  }
  // An RTZ file of a route as the other station would send it, stored by
  // the receiver and announced to the window.
  std::string WriteRouteFile(const std::string& file, const char* name, int count) {
    auto r = std::make_unique<R_typ>();
    FillRoute(*r, 0, name, count);
    RTZManager& m = RTZManager::Instance();
    RtzDocument doc;
    EXPECT_TRUE(m.RTYPtoRTZ(r.get(), &doc)) << m.ErrorText;
    const std::string path = dlg_->transferFolder + file;
    EXPECT_TRUE(m.SaveRTZ(path, &doc)) << m.ErrorText;
    m.FreeRoute(&doc);
    return path;
  }
  // Delivers a file through the other station's sender and this window's
  // receiver, then the stored-file message.
  void Receive(const std::string& path) {
    if (!peer_) {
      peer_ = std::make_unique<RTZ450Sender>();
      WriteAll(Path("Peer.ini"), kPeerIni);
      ASSERT_TRUE(peer_->LoadConfig(Path("Peer.ini"))) << peer_->TakeLastError();
    }
    RTZ450Sender& peer = *peer_;
    ASSERT_TRUE(peer.PrepareFile(path)) << peer.TakeLastError();
    udp_packet p;
    bool done = false;
    while (peer.NextDatagram(p, done))
      g_rtz_receiver->ProcessDatagram(60022, {p.data, static_cast<size_t>(p.length)}, false, 0);
    g_rtz_receiver->FlushPending();
    dlg_->HandleReceivedFiles();
  }
  std::string Cell(vcl::TStringGrid* g, int c, int r) { return g->Cells[c][r]; }
  void Rrt(const std::string& body) { dlg_->HandleRouteTransferReport(body + "*00\r\n"); }

  std::unique_ptr<TRTZTransferDlg> dlg_;
  std::unique_ptr<RTZ450Sender> peer_;  // the other station's sender
};

TEST_F(TransferDlgTest, WindowPagesAndControls) {
  EXPECT_EQ(dlg_->Caption.get(), " RTZ Route Transfers");
  EXPECT_EQ(dlg_->ClientWidth.get(), 966);
  EXPECT_EQ(dlg_->ClientHeight.get(), 197);
  EXPECT_EQ(dlg_->PageControlMain->PageCount.get(), 5);
  EXPECT_FALSE(dlg_->TabSheetSim->TabVisible.get());
  EXPECT_EQ(dlg_->PageControlMain->ActivePage.get(), dlg_->TabSheetRecv);
  EXPECT_FALSE(dlg_->ButtonRecvSave->Enabled.get());
  EXPECT_FALSE(dlg_->ButtonReSend->Enabled.get());
  for (auto* t : {dlg_->TimerSendBin1Sec, dlg_->TimerRecvBin1Sec, dlg_->TimerHBT}) EXPECT_FALSE(t->Enabled.get());
  dlg_->StartTransfer();
  for (auto* t : {dlg_->TimerSendBin1Sec, dlg_->TimerRecvBin1Sec, dlg_->TimerHBT}) EXPECT_TRUE(t->Enabled.get());
  EXPECT_EQ(dlg_->TimerHBT->Interval.get(), 30000);
  EXPECT_TRUE(std::filesystem::is_directory(Path("Data/RTZ_Transfer_Temp")));
  // An empty list: the header and one empty row with no object.
  EXPECT_EQ(Cell(dlg_->sgRecv, 0, 0), " Route name");
  EXPECT_EQ(Cell(dlg_->sgRecv, 3, 0), " Transfer status");
  EXPECT_EQ(dlg_->sgRecv->RowCount.get(), 2);
  EXPECT_EQ(TRTZTransferDlg::RowObject(dlg_->sgRecv, 1), -1);
  // The end of the session: answered with 1; the window closes.
  dlg_->Show();
  EXPECT_EQ(win::SendMessage(dlg_->Handle, win::WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_TRUE(dlg_->Visible.get());
  EXPECT_EQ(win::SendMessage(dlg_->Handle, win::WM_ENDSESSION, 1, 0), 1);
  EXPECT_FALSE(dlg_->Visible.get());
}

TEST_F(TransferDlgTest, SendRouteWritesNumberedFilesAndQueues) {
  EXPECT_FALSE(dlg_->SendRoute(nullptr, true, 1));
  EXPECT_NE(Log().find("Error VQE-903: Missing route pointer on send"), std::string::npos);
  FillRoute(PrimaryRoute, 5, "Harbour & Co", 4);
  ASSERT_TRUE(dlg_->SendRoute(&PrimaryRoute, true, 3));
  dlg_->cbSendRTZP->Checked = true;
  dlg_->cbSendRTZPClick(nullptr);
  ASSERT_TRUE(dlg_->SendRoute(&PrimaryRoute, false, 0));
  ASSERT_EQ(dlg_->sendQueue.size(), 2u);
  const RouteTransferRoute& a = dlg_->sendQueue[0];
  const RouteTransferRoute& b = dlg_->sendQueue[1];
  EXPECT_EQ(a.fileName, dlg_->transferFolder + "SendRoute1.rtz");
  EXPECT_EQ(b.fileName, dlg_->transferFolder + "SendRoute2.rtzp");
  EXPECT_TRUE(std::filesystem::exists(a.fileName));
  EXPECT_TRUE(std::filesystem::exists(b.fileName));
  EXPECT_EQ(a.name, "5 Harbour &amp; Co");  // the document's attribute text: number and name
  EXPECT_TRUE(a.monitored);
  EXPECT_EQ(a.waypointNumber, 3);
  EXPECT_EQ(a.waypointId, "3");
  EXPECT_FALSE(b.monitored);
  EXPECT_EQ(b.waypointId, "");
  EXPECT_EQ(a.version.size(), 17u);  // "yy.mm.dd hh:nn:ss"
  // The window's destruction deletes the queued files.
  const std::string file = a.fileName;
  dlg_.reset();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(TransferDlgTest, OutputRetryDelaysGrowWithFailures) {
  // Without the receiver (its tick never ran) every opening attempt of the
  // sentence output fails; the file output opens on loopback.
  std::vector<int> attempts;
  for (int tick = 1; tick <= 40000 + 86401 && attempts.size() < 31; ++tick) {
    const int before = dlg_->sentenceOutputFailures;
    SendTick();
    if (dlg_->sentenceOutputFailures != before) attempts.push_back(tick);
  }
  EXPECT_TRUE(dlg_->fileOutputOpen);
  ASSERT_EQ(attempts.size(), 31u);
  EXPECT_EQ(attempts[0], 3);  // the settings on tick 1, the countdown from 2
  for (size_t i = 1; i < attempts.size(); ++i) {
    const int gap = attempts[i] - attempts[i - 1];
    const int expected = i < 10 ? 2 : i < 20 ? 61 : i < 30 ? 3601 : 86401;
    EXPECT_EQ(gap, expected) << "attempt " << i + 1;
  }
  EXPECT_NE(Log().find("Error MCE-100n (attempt 1)"), std::string::npos);
  EXPECT_FALSE(g_rtz_link_ready);
}

TEST_F(TransferDlgTest, WithoutInterfaceAddressNothingOpensAndTheLogStaysQuiet) {
  WriteAll(Path("Network.ini"), "[Network]\r\nsystem_function_id=EI0001\r\n[RTZ]\r\ndestination_sfi=EI0002\r\n");
  SendTick(5);
  EXPECT_NE(dlg_->lbSendStatus->Caption.get().find("Please configure IEC 61162-450 network settings"),
            std::string::npos);
  EXPECT_FALSE(dlg_->fileOutputOpen || dlg_->sentenceOutputOpen);
  EXPECT_EQ(LogCount("Please configure IEC 61162-450 network settings"), 1u);
}

TEST_F(TransferDlgTest, InputWithoutCaptureLibraryRetriesEvery51Ticks) {
  std::vector<int> attempts;
  for (int tick = 1; tick <= 800 && attempts.size() < 11; ++tick) {
    const int before = dlg_->inputFailures;
    RecvTick();
    if (dlg_->inputFailures != before) attempts.push_back(tick);
  }
  ASSERT_GE(attempts.size(), 11u);
  EXPECT_EQ(attempts[0], 3);
  for (size_t i = 1; i < 10; ++i) EXPECT_EQ(attempts[i] - attempts[i - 1], 51);
  EXPECT_EQ(attempts[10] - attempts[9], 301);
  EXPECT_EQ(LogCount("Error VQE-102: Receive thread not running"), attempts.size());
  EXPECT_FALSE(dlg_->inputOpen);
  EXPECT_FALSE(g_rtz_link_ready);
}

TEST_F(TransferDlgTest, MissingSentEventClosesTheFileOutputAfter101Ticks) {
  LoadBothSides();
  SendTick(2);
  ASSERT_TRUE(dlg_->fileOutputOpen);
  dlg_->datagramSent = false;
  dlg_->TimerSendBin->Interval = 10;
  for (int i = 0; i < 100; ++i) dlg_->TimerSendBinTimer(nullptr);
  EXPECT_TRUE(dlg_->fileOutputOpen);
  EXPECT_EQ(Log().find("MCE-405"), std::string::npos);
  const bool backup = dlg_->useBackupAddress;
  dlg_->TimerSendBinTimer(nullptr);
  EXPECT_FALSE(dlg_->fileOutputOpen);
  EXPECT_NE(Log().find("Error MCE-405: Timeout waiting for data to be sent"), std::string::npos);
  EXPECT_NE(dlg_->useBackupAddress, backup);
  // The reopened output does not inherit the old wait.
  EXPECT_TRUE(dlg_->datagramSent);
}

TEST_F(TransferDlgTest, MissingSentenceSentEventClosesTheSentenceOutputAfter10Ticks) {
  LoadBothSides();
  SendTick(3);
  ASSERT_TRUE(dlg_->sentenceOutputOpen);
  dlg_->sentenceSent = false;
  dlg_->sentenceWait = 0;
  SendTick(10);
  EXPECT_TRUE(dlg_->sentenceOutputOpen);
  SendTick();
  EXPECT_FALSE(dlg_->sentenceOutputOpen);
  EXPECT_NE(Log().find("Error MCE-406: Timeout waiting for nmea data to be sent"), std::string::npos);
  SendTick();  // the next tick's link state
  EXPECT_FALSE(g_rtz_link_ready);
}

TEST_F(TransferDlgTest, PlacementAtTheMainWindowsBottomBesideTheSideToolBar) {
  struct Case {
    bool toolBar;
    int toolBarWidth, mainPanelLeft, left;
  };
  const int width = dlg_->Width;
  const Case cases[] = {
      {false, 80, 1000, 0},
      {true, 80, 1100, 80},
      {true, 80, 1000, 1000 - width},
      {true, 80, width - 10, 0},
  };
  RtzTransferLink.mainWindowExists = [] { return true; };
  bool released = false;
  RtzTransferLink.releaseTransferButton = [&] { released = true; };
  for (const Case& c : cases) {
    RtzTransferLink.placement = [&c] {
      RtzTransferHooks::Placement p;
      p.mainHeight = 1024;
      p.sideToolBarShown = c.toolBar;
      p.sideToolBarWidth = c.toolBarWidth;
      p.mainPanelLeft = c.mainPanelLeft;
      return p;
    };
    dlg_->Show();
    EXPECT_EQ(dlg_->Left.get(), c.left);
    EXPECT_EQ(dlg_->Top.get(), 1024 - dlg_->Height.get());
    released = false;
    dlg_->Hide();
    EXPECT_TRUE(released);
  }
}

TEST_F(TransferDlgTest, HeartbeatsArmTheTimeoutAndReportTheRemoteState) {
  LoadBothSides();
  dlg_->HandleHeartbeat("$EIHBT,30,A,1*00\r\n");
  EXPECT_EQ(dlg_->heartbeatCountdown, 350);
  RecvTick(349);
  EXPECT_FALSE(dlg_->remoteLost);
  RecvTick();
  EXPECT_TRUE(dlg_->remoteLost);
  RecvTick(10);
  EXPECT_EQ(LogCount("Remote unit heartbeat timeout"), 1u);
  EXPECT_EQ(dlg_->heartbeatCountdown, -1);

  dlg_->HandleHeartbeat("$EIHBT,30,A,2*00\r\n");
  EXPECT_FALSE(dlg_->remoteLost);
  dlg_->HandleHeartbeat("$EIHBT,30,V,3*00\r\n");
  dlg_->HandleHeartbeat("$EIHBT,30,V,4*00\r\n");
  EXPECT_TRUE(dlg_->remoteLost);
  EXPECT_EQ(LogCount("Remote unit not in normal operation"), 2u);
  dlg_->HandleHeartbeat("$EIHBT,30,A,5*00\r\n");
  dlg_->HandleHeartbeat("$EIHBT,30,A,6*00\r\n");
  EXPECT_EQ(LogCount("Remote unit present again"), 2u);  // once after the timeout, once after 'V'
  EXPECT_FALSE(dlg_->remoteLost);
  // The longest interval taken (a day) keeps the countdown in range; an
  // unparsable heartbeat changes nothing.
  dlg_->HandleHeartbeat("$EIHBT,86400,A,7*00\r\n");
  EXPECT_EQ(dlg_->heartbeatCountdown, 864050);
  dlg_->HandleHeartbeat("$EIHBT,x,A,7*00\r\n");
  EXPECT_EQ(dlg_->heartbeatCountdown, 864050);

  // Outgoing heartbeats: 30 s apart, the sequence 0..9, none while suppressed.
  for (int i = 0; i < 11; ++i) dlg_->SendHeartbeat();
  std::vector<std::string> q = QueuedSentences();
  ASSERT_EQ(q.size(), 11u);
  EXPECT_EQ(q[0], "$EIHBT,30,A,0");
  EXPECT_EQ(q[9], "$EIHBT,30,A,9");
  EXPECT_EQ(q[10], "$EIHBT,30,A,0");
  EXPECT_EQ(dlg_->sentenceQueue[0].find("d:"), std::string::npos);  // no destination
  dlg_->cbSkipHBT->Checked = true;
  dlg_->cbSkipHBTClick(nullptr);
  dlg_->SendHeartbeat();
  EXPECT_EQ(dlg_->sentenceQueue.size(), 11u);
}

TEST_F(TransferDlgTest, LinkReadySendsOneQuery) {
  LoadBothSides();
  SendTick(3);
  ASSERT_TRUE(dlg_->fileOutputOpen && dlg_->sentenceOutputOpen) << Log();
  EXPECT_TRUE(g_rtz_link_ready);
  RecvTick(3);
  SendTick();
  EXPECT_EQ(LogCount("Route transfer query sent to other ECDIS"), 1u);
  dlg_->HandleInputClosed();
  EXPECT_FALSE(g_rtz_link_ready);
}

// Route transfer reports in, and what is answered.
TEST_F(TransferDlgTest, QueriesAreAnsweredByTheActivatedRoutes) {
  LoadBothSides();
  struct Case {
    const char* what;
    int route1State, route2State;
    bool panelShown;
    std::vector<std::string> answers;
    size_t routesSent;
    bool firstMonitored;
  };
  const Case cases[] = {
      {"nothing activated", 0, 0, false, {"$EIRRT,M,,,,,", "$EIRRT,A,,,,,"}, 0, false},
      {"route 1 monitored", 1, 0, true, {"$EIRRT,A,,,,,"}, 1, true},
      {"route 1 activated, panel hidden", 1, 0, false, {"$EIRRT,M,,,,,"}, 1, false},
      {"both routes", 1, 1, true, {}, 2, true},
      {"route 2 being edited", 1, 2, true, {"$EIRRT,A,,,,,"}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlg_->sentenceQueue.clear();
    dlg_->sendQueue.clear();
    FillRoute(PrimaryRoute, 5, "North", 4);
    FillRoute(SecondaryRoute, 6, "South", 3);
    PrimaryRoute.state = c.route1State;
    SecondaryRoute.state = c.route2State;
    RtzTransferLink.mainWindowExists = [] { return true; };
    RtzTransferLink.monitoringPanelVisible = [&c] { return c.panelShown; };
    RtzTransferLink.monitoredWaypointIndex = [] { return 2; };
    Rrt("$EIRRT,Q,,,,,");
    EXPECT_EQ(QueuedSentences(), c.answers);
    ASSERT_EQ(dlg_->sendQueue.size(), c.routesSent);
    if (c.routesSent) {
      EXPECT_EQ(dlg_->sendQueue[0].monitored != 0, c.firstMonitored);
      if (c.firstMonitored) EXPECT_EQ(dlg_->sendQueue[0].waypointNumber, 3);
    }
    for (const std::string& w : dlg_->sentenceQueue) EXPECT_NE(w.find(",d:EI0002"), std::string::npos);
  }
  EXPECT_NE(Log().find("Route transfer query received from other ECDIS"), std::string::npos);
  // Suppressed: nothing leaves, the query is still logged.
  dlg_->sentenceQueue.clear();
  PrimaryRoute.state = SecondaryRoute.state = 0;
  dlg_->cbSkipAutoRRT->Checked = true;
  dlg_->cbSkipAutoRRTClick(nullptr);
  Rrt("$EIRRT,Q,,,,,");
  EXPECT_TRUE(dlg_->sentenceQueue.empty());
  EXPECT_EQ(LogCount("Route transfer query received from other ECDIS"), std::size(cases) + 1);
}

TEST_F(TransferDlgTest, AnnouncementsAreMatchedCheckedAndAnswered) {
  LoadBothSides();
  Receive(WriteRouteFile("a.rtz", "Fjord run", 5));
  Receive(WriteRouteFile("b.rtz", "Coast", 4));
  ASSERT_EQ(dlg_->receivedRoutes.size(), 2u);
  EXPECT_EQ(dlg_->receivedRoutes[0].name, "Coast");
  EXPECT_EQ(dlg_->receivedRoutes[0].acceptanceStatus, 'A');
  dlg_->RefreshReceivedPage();
  EXPECT_EQ(Cell(dlg_->sgRecv, 3, 1), "Waiting for transfer report");
  EXPECT_EQ(TRTZTransferDlg::RowObject(dlg_->sgRecv, 1), -1);

  struct Case {
    const char* sentence;
    std::string answer;
    const char* logged;
  };
  const Case cases[] = {
      // The waypoint id of the third waypoint: accepted.
      {"$EIRRT,M,Fjord run,26.12.19 09:00:00,3,,", "$EIRRT,M,Fjord run,26.12.19 09:00:00,3,A,A",
       "Route accepted: Fjord run"},
      // A route never stored (no other entry with its name takes it).
      {"$EIRRT,A,Harbour,26.12.19 09:01:00,,,", "$EIRRT,A,Harbour,26.12.19 09:01:00,,E,N",
       "Route file receive error: Harbour"},
      // A waypoint id that is not in the route: rejected.
      {"$EIRRT,M,Coast,26.12.19 09:02:00,17,,", "$EIRRT,M,Coast,26.12.19 09:02:00,17,A,V", "Route rejected: Coast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    dlg_->sentenceQueue.clear();
    Rrt(c.sentence);
    EXPECT_EQ(QueuedSentences(), std::vector<std::string>{c.answer});
    EXPECT_NE(Log().find(c.logged), std::string::npos);
  }
  EXPECT_NE(Log().find("Error VQE-909"), std::string::npos);
  dlg_->RefreshReceivedPage();
  // Newest first: "Coast" rejected, "Fjord run" accepted at waypoint 3.
  EXPECT_EQ(Cell(dlg_->sgRecv, 2, 1), " Yes (WP '17')");
  EXPECT_EQ(Cell(dlg_->sgRecv, 3, 1), " Received but rejected");
  EXPECT_EQ(TRTZTransferDlg::RowObject(dlg_->sgRecv, 1), -1);
  EXPECT_EQ(Cell(dlg_->sgRecv, 1, 2), " 26.12.19 09:00:00");
  EXPECT_EQ(Cell(dlg_->sgRecv, 2, 2), " Yes (WP 3)");
  EXPECT_EQ(Cell(dlg_->sgRecv, 3, 2), " Received and accepted");
  EXPECT_EQ(TRTZTransferDlg::RowObject(dlg_->sgRecv, 2), 1);

  // A name with a field separator and a character the sentence check
  // refuses travels as "^hh" escapes, and matches in that form.
  Receive(WriteRouteFile("c.rtz", "Dock, east~1", 3));
  dlg_->sentenceQueue.clear();
  Rrt("$EIRRT,A,Dock^2C east^7E1,26.12.19 09:03:00,,,");
  EXPECT_EQ(QueuedSentences(), std::vector<std::string>{"$EIRRT,A,Dock^2C east^7E1,26.12.19 09:03:00,,A,A"});
  EXPECT_EQ(dlg_->receivedRoutes[0].name, "Dock, east~1");
  EXPECT_TRUE(dlg_->receivedRoutes[0].reported);

  // "No routes" reports and sentences that do not parse only log.
  dlg_->sentenceQueue.clear();
  Rrt("$EIRRT,M,,,,,");
  Rrt("$EIRRT,A,,,,,");
  Rrt("$EIRRT,A,x,y,1,,");  // a waypoint id with type 'A'
  EXPECT_TRUE(dlg_->sentenceQueue.empty());
  EXPECT_NE(Log().find("Other ECDIS reports no monitored routes"), std::string::npos);
  EXPECT_NE(Log().find("Other ECDIS reports no alternate routes"), std::string::npos);
  EXPECT_NE(Log().find("Invalid RRT received: $EIRRT,A,x,y,1,,"), std::string::npos);
}

TEST_F(TransferDlgTest, ReportsOnSentRoutesMatchByKindNameVersionAndWaypoint) {
  LoadBothSides();
  SendTick(3);
  // A name longer than 30 characters whose escape straddles the cut.
  FillRoute(PrimaryRoute, 5, "Outer passage north to th&O terminal", 4);
  ASSERT_TRUE(dlg_->SendRoute(&PrimaryRoute, true, 2));
  FillRoute(SecondaryRoute, 6, "Inner lead", 3);
  ASSERT_TRUE(dlg_->SendRoute(&SecondaryRoute, false, 0));
  // Both files go out datagram by datagram, each announced after its last.
  for (int round = 0; round < 2; ++round) {
    SendTick();
    for (int i = 0; i < 50 && dlg_->TimerSendBin->Enabled; ++i) {
      dlg_->TimerSendBinTimer(nullptr);
      util::MainThread::Drain();
    }
  }
  ASSERT_EQ(dlg_->sentRoutes.size(), 2u) << Log();
  std::vector<std::string> q = QueuedSentences();
  const RouteTransferRoute& monitored = dlg_->sentRoutes[1];
  const RouteTransferRoute& alternate = dlg_->sentRoutes[0];
  const std::string cut = "5 Outer passage north to th";  // "&amp;" would be cut in two
  const std::string mAnnounce = "$EIRRT,M," + cut + "," + monitored.version + ",2,,";
  const std::string aAnnounce = "$EIRRT,A,6 Inner lead," + alternate.version + ",,,";
  EXPECT_NE(std::find(q.begin(), q.end(), mAnnounce), q.end()) << testing::PrintToString(q);
  EXPECT_NE(std::find(q.begin(), q.end(), aAnnounce), q.end());
  EXPECT_NE(Log().find("Route file sent: '5 Outer passage north to th&amp;O terminal'"), std::string::npos);
  dlg_->RefreshSentPage();
  EXPECT_EQ(Cell(dlg_->sgSent, 3, 1), " No response");
  EXPECT_EQ(TRTZTransferDlg::RowObject(dlg_->sgSent, 1), 0);

  struct Case {
    std::string sentence;
    int entry;  // -1: matches none
    const char* column3;
    const char* logged;
  };
  const Case cases[] = {
      // The alternate route's name with the monitored kind matches nothing.
      {"$EIRRT,M,6 Inner lead," + alternate.version + ",,A,A", -1, " No response", nullptr},
      {"$EIRRT,M," + cut + "," + monitored.version + ",2,A,A", 1, " Received and accepted",
       "receiver report- File: Received, Route: Accepted"},
      {"$EIRRT,A,6 Inner lead," + alternate.version + ",,E,N", 0, " File transfer error, acceptance N/A",
       "Route send failed: '6 Inner lead'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    Rrt(c.sentence);
    dlg_->RefreshSentPage();
    if (c.entry >= 0) EXPECT_EQ(Cell(dlg_->sgSent, 3, c.entry + 1), c.column3);
    if (c.logged) EXPECT_NE(Log().find(c.logged), std::string::npos);
  }
  EXPECT_EQ(Cell(dlg_->sgSent, 2, 2), " Yes (WP 2)");
  EXPECT_EQ(Cell(dlg_->sgSent, 2, 1), " No");

  // "Resend" puts the selected entry back into the queue with its file.
  dlg_->sgSent->Row = 1;
  dlg_->sgSentClick(nullptr);
  ASSERT_TRUE(dlg_->ButtonReSend->Enabled.get());
  dlg_->ButtonReSendClick(nullptr);
  ASSERT_EQ(dlg_->sentRoutes.size(), 1u);
  ASSERT_EQ(dlg_->sendQueue.size(), 1u);
  EXPECT_EQ(dlg_->sendQueue[0].name, "6 Inner lead");
  EXPECT_EQ(dlg_->sendQueue[0].transferStatus, ' ');
  EXPECT_FALSE(dlg_->sendQueue[0].sent);
}

// The pacing of one file and the queue: a datagram skipped on the
// simulator page is not sent but the file still counts as sent; a queued
// route whose file is gone is passed over without a word; and a route
// whose last datagram is out is finished and announced before the next
// queued one is prepared, even when a send tick comes in between.
TEST_F(TransferDlgTest, SkippedDatagramsGoneFilesAndTheNextFileWaitsForTheAnnouncement) {
  LoadBothSides();
  SendTick(3);
  ASSERT_TRUE(dlg_->fileOutputOpen && dlg_->sentenceOutputOpen) << Log();
  // Runs the pacing tick until the file is finished; the datagrams that
  // went out on the output.
  auto pace = [&] {
    int sent = 0;
    for (int i = 0; i < 200 && dlg_->TimerSendBin->Enabled; ++i) {
      dlg_->TimerSendBinTimer(nullptr);
      if (!dlg_->datagramSent) ++sent;
      util::MainThread::Drain();
    }
    return sent;
  };
  FillRoute(PrimaryRoute, 5, "Skipped first", 30);
  for (const bool skipFirst : {false, true}) {
    SCOPED_TRACE(skipFirst);
    dlg_->cbSkipPacket1->Checked = skipFirst;
    ASSERT_TRUE(dlg_->SendRoute(&PrimaryRoute, false, 0));
    SendTick();
    const int prepared = g_rtz_sender->DatagramCount();
    ASSERT_GT(prepared, 2) << Log();
    EXPECT_EQ(pace(), skipFirst ? prepared - 1 : prepared);
    EXPECT_EQ(dlg_->sentRoutes.front().name, "5 Skipped first");
  }
  EXPECT_EQ(LogCount("Route file sent: '5 Skipped first'"), 2u);
  dlg_->cbSkipPacket1->Checked = false;

  // A queued file deleted before its turn.
  FillRoute(PrimaryRoute, 6, "Gone", 3);
  ASSERT_TRUE(dlg_->SendRoute(&PrimaryRoute, false, 0));
  FillRoute(SecondaryRoute, 7, "First after", 30);
  ASSERT_TRUE(dlg_->SendRoute(&SecondaryRoute, false, 0));
  FillRoute(PrimaryRoute, 8, "Second after", 3);
  ASSERT_TRUE(dlg_->SendRoute(&PrimaryRoute, false, 0));
  std::filesystem::remove(dlg_->sendQueue.front().fileName);
  const std::string before = Log();
  SendTick();  // passes over the gone file
  EXPECT_FALSE(dlg_->TimerSendBin->Enabled);
  EXPECT_EQ(Log(), before);
  SendTick();
  ASSERT_TRUE(dlg_->TimerSendBin->Enabled);
  EXPECT_EQ(dlg_->currentRoute.name, "7 First after");
  // Every datagram of "First after" out, the pacing tick not yet through:
  // a send tick leaves the queued route waiting.
  for (int i = 0; i < 200 && g_rtz_sender->IsSending(); ++i) {
    dlg_->TimerSendBinTimer(nullptr);
    util::MainThread::Drain();
  }
  ASSERT_FALSE(g_rtz_sender->IsSending());
  SendTick();
  EXPECT_EQ(dlg_->currentRoute.name, "7 First after");
  EXPECT_EQ(dlg_->sendQueue.size(), 1u);
  pace();
  EXPECT_EQ(dlg_->sentRoutes.front().name, "7 First after");
  std::vector<std::string> q = QueuedSentences();
  EXPECT_NE(std::find(q.begin(), q.end(), "$EIRRT,A,7 First after," + dlg_->sentRoutes.front().version + ",,,"), q.end())
      << testing::PrintToString(q);
  SendTick();
  EXPECT_EQ(dlg_->currentRoute.name, "8 Second after");
  pace();
  EXPECT_EQ(dlg_->sentRoutes.front().name, "8 Second after");
  EXPECT_EQ(LogCount("Route file sent: "), 4u) << Log();
  EXPECT_EQ(Log().find("Gone"), std::string::npos);
}

TEST_F(TransferDlgTest, GridTextsAndRowObjects) {
  struct Case {
    RouteTransferRoute entry;
    std::vector<std::string> cells;
    int object;
  };
  auto entry = [](bool received, bool reported, bool sent, bool monitored, int wp, const char* id, char t, char a) {
    RouteTransferRoute e;
    e.name = "R &amp; D";
    e.version = "26.12.19 08:00:00";
    e.received = received;
    e.reported = reported;
    e.sent = sent;
    e.monitored = monitored;
    e.waypointNumber = wp;
    e.waypointId = id;
    e.transferStatus = t;
    e.acceptanceStatus = a;
    return e;
  };
  const std::vector<Case> cases = {
      {entry(false, false, true, false, 0, "", ' ', ' '), {" R & D", " 26.12.19 08:00:00", " No", " No response"}, 0},
      {entry(false, true, true, true, 4, "4", 'E', 'N'),
       {" R & D", " 26.12.19 08:00:00", " Yes (WP 4)", " File transfer error, acceptance N/A"}, 1},
      {entry(true, true, false, true, 3, "WP3", 'A', 'A'),
       {" R & D", " 26.12.19 08:00:00", " Yes (WP 3)", " Received and accepted"}, 2},
      {entry(true, true, false, true, -1, "X9", 'A', 'V'),
       {" R & D", " 26.12.19 08:00:00", " Yes (WP 'X9')", " Received but rejected"}, -1},
      {entry(true, true, false, false, 0, "", 'A', 'P'),
       {" R & D", " 26.12.19 08:00:00", " No", " Received, acceptance pending"}, -1},
      {entry(true, true, false, false, 0, "", 'A', 'N'),
       {" R & D", " 26.12.19 08:00:00", " No", " Received, acceptance unknown"}, -1},
      {entry(true, true, false, false, 0, "", 'Q', 'A'), {" R & D", " 26.12.19 08:00:00", " No", " Unknown"}, -1},
      {entry(true, false, false, true, 3, "", 'A', 'A'), {" R & D", "", "", "Waiting for transfer report"}, -1},
  };
  std::deque<RouteTransferRoute> list;
  for (const Case& c : cases) list.push_back(c.entry);
  dlg_->FillRouteGrid(dlg_->sgSent, list);
  ASSERT_EQ(dlg_->sgSent->RowCount.get(), static_cast<int>(cases.size()) + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(dlg_->sgSent, c, static_cast<int>(i) + 1), cases[i].cells[c]);
    EXPECT_EQ(TRTZTransferDlg::RowObject(dlg_->sgSent, static_cast<int>(i) + 1), cases[i].object);
  }
  EXPECT_EQ(dlg_->sgSent->ColWidths[0], 300);
  EXPECT_EQ(dlg_->sgSent->ColWidths[1], 160);
  EXPECT_EQ(dlg_->sgSent->ColWidths[2], 100);
}

TEST_F(TransferDlgTest, FiveReceivedRoutesAtMostAndClear) {
  LoadBothSides();
  std::vector<std::string> stored;
  for (int i = 0; i < 6; ++i) {
    Receive(WriteRouteFile("r" + std::to_string(i) + ".rtz", ("Route " + std::to_string(i)).c_str(), 3));
    stored.push_back(dlg_->receivedRoutes.front().fileName);
  }
  ASSERT_EQ(dlg_->receivedRoutes.size(), 5u);
  EXPECT_EQ(dlg_->receivedRoutes.front().name, "Route 5");
  EXPECT_EQ(dlg_->receivedRoutes.back().name, "Route 1");
  EXPECT_FALSE(std::filesystem::exists(stored[0]));
  for (int i = 1; i < 6; ++i) EXPECT_TRUE(std::filesystem::exists(stored[i]));
  EXPECT_NE(Log().find("Route file received: Route 0"), std::string::npos);
  dlg_->RefreshReceivedPage();
  EXPECT_TRUE(dlg_->ButtonRecvClear->Enabled.get());
  dlg_->ButtonRecvClearClick(nullptr);
  EXPECT_TRUE(dlg_->receivedRoutes.empty());
  for (int i = 1; i < 6; ++i) EXPECT_FALSE(std::filesystem::exists(stored[i]));
  dlg_->RefreshReceivedPage();
  EXPECT_FALSE(dlg_->ButtonRecvClear->Enabled.get());
  // A file that is no route is listed with the reason.
  const std::string bad = dlg_->transferFolder + "bad.rtz";
  WriteAll(bad, "<route>");
  Receive(bad);
  ASSERT_EQ(dlg_->receivedRoutes.size(), 1u);
  EXPECT_EQ(dlg_->receivedRoutes[0].acceptanceStatus, 'V');
  EXPECT_NE(Log().find("Route file receive error: RTZ error: "), std::string::npos);
  // The parser's refusal says where it stopped.
  EXPECT_NE(Log().find("Reason: line 1, element <route>: Mandatory attribute missing: version in route"),
            std::string::npos)
      << Log();
}

TEST_F(TransferDlgTest, ImportAndActivateAReceivedRoute) {
  LoadBothSides();
  Receive(WriteRouteFile("a.rtz", "Fjord run", 5));
  Rrt("$EIRRT,M,Fjord run,26.12.19 09:00:00,3,,");
  std::vector<std::string> imported;
  int activationIndex = -2, takeOvers = 0, routeBars = 0;
  bool importResult = true;
  RtzTransferLink.importRtzRoute = [&](const std::string& path) {
    imported.push_back(path);
    if (importResult) PrimaryRoute.number = 77;
    return importResult;
  };
  RtzTransferLink.requestActivation = [&](int index) { activationIndex = index; };
  RtzTransferLink.takeOverRoute = [&] { ++takeOvers; };
  RtzTransferLink.routeBarVisible = [] { return false; };
  RtzTransferLink.routeExecute = [&] { ++routeBars; };
  dlg_->RefreshReceivedPage();
  dlg_->sgRecv->Row = 1;
  dlg_->sgRecvClick(nullptr);
  EXPECT_TRUE(dlg_->ButtonRecvSave->Enabled.get());
  EXPECT_TRUE(dlg_->cbRecvActivate->Enabled.get());
  EXPECT_TRUE(dlg_->cbRecvActivate->Checked.get());
  // Refused while the active route is being drawn or edited.
  PrimaryRoute.state = 2;
  dlg_->sgRecvClick(nullptr);
  EXPECT_FALSE(dlg_->ButtonRecvSave->Enabled.get());
  dlg_->ButtonRecvSaveClick(nullptr);
  EXPECT_TRUE(imported.empty());
  PrimaryRoute.state = 0;
  dlg_->sgRecvClick(nullptr);
  dlg_->cbRecvActivate->Checked = true;
  // The route library refusing the file: the entry stays.
  importResult = false;
  dlg_->ButtonRecvSaveClick(nullptr);
  EXPECT_NE(Log().find("Route 'Fjord run' import started but aborted"), std::string::npos);
  ASSERT_EQ(dlg_->receivedRoutes.size(), 1u);
  importResult = true;
  const std::string file = dlg_->receivedRoutes[0].fileName;
  dlg_->ButtonRecvSaveClick(nullptr);
  ASSERT_EQ(imported.size(), 2u);
  EXPECT_EQ(imported[1], file);
  EXPECT_NE(Log().find("Route 'Fjord run' imported to Brisca route library and activated"), std::string::npos);
  EXPECT_EQ(activationIndex, 2);
  EXPECT_EQ(takeOvers, 1);
  EXPECT_EQ(routeBars, 1);
  EXPECT_TRUE(dlg_->receivedRoutes.empty());
  EXPECT_FALSE(std::filesystem::exists(file));

  // Declining to replace a stored route leaves no route number: the entry stays.
  Receive(WriteRouteFile("b.rtz", "Coast", 4));
  Rrt("$EIRRT,A,Coast,26.12.19 09:05:00,,,");
  dlg_->RefreshReceivedPage();
  dlg_->sgRecv->Row = 1;
  dlg_->sgRecvClick(nullptr);
  EXPECT_FALSE(dlg_->cbRecvActivate->Enabled.get());
  RtzTransferLink.importRtzRoute = [&](const std::string&) {
    PrimaryRoute.number = 0;
    return true;
  };
  dlg_->ButtonRecvSaveClick(nullptr);
  EXPECT_NE(Log().find("Route 'Coast' imported to Brisca route library\n"), std::string::npos);
  EXPECT_EQ(dlg_->receivedRoutes.size(), 1u);
  EXPECT_EQ(takeOvers, 1);
}

TEST_F(TransferDlgTest, LogTrimmingCountersAndTheLogPage) {
  dlg_->RefreshLogPage();
  ASSERT_EQ(dlg_->MemoLog->Lines->Count.get(), 1);
  EXPECT_EQ(dlg_->MemoLog->Lines->Strings[0], "No logged events");
  LoadBothSides();  // max_log_lines=20
  auto writeLog = [&](int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
    WriteAll(dlg_->logFileName, text);
  };
  writeLog(19);
  dlg_->TrimLogFile();
  EXPECT_EQ(LogCount("line "), 19u);
  writeLog(20);
  dlg_->TrimLogFile();
  EXPECT_EQ(LogCount("line "), 10u);
  EXPECT_NE(Log().find("line 10\n"), std::string::npos);
  EXPECT_NE(Log().find("Log file shortened to 10 lines"), std::string::npos);
  dlg_->RefreshLogPage();
  EXPECT_EQ(dlg_->MemoLog->Lines->Count.get(), 11);

  // Counters: the receiver's own and its sentence checker's, reset together.
  const uint8_t junk[] = {'x', 'y'};
  g_rtz_receiver->ProcessDatagram(60022, junk, false, 3);
  g_rtz_receiver->ProcessDatagram(60014, junk, false, 0);
  dlg_->RefreshStatusCounts();
  EXPECT_NE(dlg_->lbUdpDroppedPackets->Caption.get(), "0");
  EXPECT_NE(dlg_->lbUdpHeaderErrors->Caption.get(), "0");
  dlg_->ButtonResetClick(nullptr);
  for (auto* l : {dlg_->lbUdpDroppedPackets, dlg_->lbUdpHeaderErrors, dlg_->lbImageBlockErrors})
    EXPECT_EQ(l->Caption.get(), "0");
}

}  // namespace
}  // namespace kovren
