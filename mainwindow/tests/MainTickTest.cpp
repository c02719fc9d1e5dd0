// The 100 ms tick: the own-ship update's cadence, the network input budget
// and what is dropped beyond it, the start position from the past track,
// and the tick's steps in their order on a main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <map>
#include <stdlib.h>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1Alarm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TSpeedButton.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DynamicLibrary.h"
#include "platform/util/Paths.h"
#include "platform/win/NameBaseLibrary.h"
#include "platform/win/sim/DriverSims.h"
#include "shell/DriverLibraries.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SentenceInput.h"
#include "sensors/SensorSupervision.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SensorOffsets.h"
#include "shell/SettingsBlock.h"
#include "targets/table/TargetTable.h"
#include "shell/StartupState.h"
#include "testsupport/TempFolder.h"
#include "shell/PanelEntryState.h"

namespace kovren {
namespace {

// The ticks (1-based) on which the update runs in the first `ticks`.
std::vector<int> UpdateTicks(int ticks, const std::function<bool(int)>& dataOnTick, double lat = 54.0) {
  OwnShipCadence cadence;
  std::vector<int> runs;
  for (int t = 1; t <= ticks; ++t)
    if (cadence.Tick(dataOnTick(t), lat)) runs.push_back(t);
  return runs;
}

TEST(OwnShipCadenceTest, TicksOfTheUpdate) {
  struct Case {
    const char* name;
    std::function<bool(int)> data;
    double lat;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"data on every tick: after 20, then every 8", [](int) { return true; }, 54.0, {20, 28, 36, 44}},
      {"no data: at the latest every 11", [](int) { return false; }, 54.0, {23, 34, 45}},
      {"data from tick 30 on, after an update without it", [](int t) { return t >= 30; }, 54.0, {23, 31, 39, 47}},
      {"latitude 90: never", [](int) { return true; }, 90.0, {}},
      {"latitude just below 90 runs", [](int) { return false; }, 89.9999, {23, 34, 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UpdateTicks(50, c.data, c.lat), c.want);
  }
}

TEST(OwnShipCadenceTest, CountdownStopsAtItsFloorAtTheNorthPole) {
  OwnShipCadence cadence;
  for (int t = 0; t < 100; ++t) EXPECT_FALSE(cadence.Tick(true, 90.0));
  EXPECT_EQ(cadence.countdown(), OwnShipCadence::kFloor);
  // Back below 90 degrees the overdue update runs at once.
  EXPECT_TRUE(cadence.Tick(false, 10.0));
  EXPECT_EQ(cadence.countdown(), OwnShipCadence::kPeriod);
}

// Six buffers holding characters, read 1024 at a time.
struct FakeBuffers {
  std::vector<uint64_t> left;
  std::vector<int> reads;
  explicit FakeBuffers(std::vector<uint64_t> chars) : left(std::move(chars)), reads(left.size(), 0) {}
  NetworkPollResult Poll() {
    return PollNetworkInput(
        int(left.size()),
        [this](int n) {
          ++reads[n];
          left[n] -= std::min<uint64_t>(left[n], 1024);
          return left[n] > 0;
        },
        [this](int n) { return left[n]; }, [this](int n) { left[n] = 0; });
  }
};

TEST(NetworkInputBudgetTest, ReadsAndDrops) {
  struct Case {
    const char* name;
    std::vector<uint64_t> chars;
    std::vector<int> reads;
    uint64_t dropped;
    int droppedBuffers;
  };
  const Case cases[] = {
      {"2500 characters are read whole", {2500, 0, 0, 0, 0, 0}, {3, 1, 1, 1, 1, 1}, 0, 0},
      {"200 reads' worth on buffer 0: 129 reads, the rest dropped, one read each for the others",
       {200 * 1024, 10, 10, 10, 10, 10}, {129, 1, 1, 1, 1, 1}, 71 * 1024, 1},
      {"the budget is shared: 100 + 28 repeat reads, then one read",
       {101 * 1024, 60 * 1024, 5000, 0, 0, 0}, {101, 29, 1, 1, 1, 1}, 31 * 1024 + (5000 - 1024), 2},
      {"empty buffers: one read each", {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBuffers b(c.chars);
    const NetworkPollResult r = b.Poll();
    EXPECT_EQ(b.reads, c.reads);
    EXPECT_EQ(r.droppedChars, c.dropped);
    EXPECT_EQ(r.droppedBuffers, c.droppedBuffers);
    EXPECT_EQ(b.left, std::vector<uint64_t>(6, 0)) << "every buffer is emptied";
  }
}

TEST(NetworkInputBudgetTest, DropsAreCountedAndReportedAtMostEveryTenSeconds) {
  NetworkDropLog log;
  NetworkPollResult drop;
  drop.droppedChars = 1000;
  EXPECT_TRUE(log.Note(drop)) << "the first drop is reported at once";
  log.LineWritten();
  // Drops on odd ticks: a line on the first drop 100 ticks or more after
  // the last line, with everything dropped since.
  std::vector<std::pair<int, uint64_t>> lines;
  for (int t = 1; t <= 250; ++t) {
    if (log.Note(t % 2 ? drop : NetworkPollResult{})) {
      lines.emplace_back(t, log.unloggedChars);
      log.LineWritten();
    }
  }
  EXPECT_EQ(lines, (std::vector<std::pair<int, uint64_t>>{{101, 51000}, {201, 50000}}));
  EXPECT_EQ(log.totalChars, 126u * 1000);
  EXPECT_EQ(log.totalTicks, 126u);
}

TEST(PastTrackStartTest, WriteIndexIsClampedToTheTracksSlots) {
  const std::map<int32_t, int32_t> cases = {{-1, 0},   {0, 0},   {5, 5},          {719, 719},
                                            {720, 0},  {800, 0}, {INT32_MIN, 0},  {INT32_MAX, 0}};
  for (auto [in, want] : cases) EXPECT_EQ(ClampPastTrackIndex(in), want) << in;
  for (int k = 0; k < kPastTrackPoints; ++k) SettingsBlock.pastTrack[k].pos = GeoPoint{k + 1, -(k + 1)};
  EXPECT_EQ(PastTrackStartPosition(5).x, 5) << "the point before the write index";
  EXPECT_EQ(PastTrackStartPosition(0).x, 1) << "point 0 at index 0";
  EXPECT_EQ(PastTrackStartPosition(719).x, 719);
  SettingsBlock = SettingsBlock_typ{};
}

// The tick on a main window, with position sentences in network buffer 0
// (channel 12, port 13).
class TickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    Settings = Settings_typ{};
    OwnShipState = OwnShip_typ{};
    for (auto& r : PositionSources) r = PosSource_typ{};
    ResetSentenceInput();
    Settings.sensor[kEntryPosition1].port = 13;
    Settings.sensor[kEntryPosition1].id = 1;
    InitSensorSupervision();
    StartupComplete = false;
    ScreenWidth = 0;  // no cursor clamp
    form_ = new TForm1(nullptr);
    AlertSummaryRefreshPending = false;
    // The views of a window an earlier test started may have left a frame
    // event behind (the flags are the process's).
    ChartEvents.mainViewFrameReady = false;
    ChartEvents.mainViewOverlayRedraw = false;
    ChartEvents.overviewFrameReady = false;
    ChartEvents.dangerResultsPending = false;
    ChartEvents.chartSetListRefreshPending = false;
    // No colour scheme yet: the own-ship update's brightness notice has no
    // stored level to compare (an earlier test may have left one).
    CurrentColourMode = -1;
    form_->onTickStep = [this](const char* step) { steps_[tick_].push_back(step); };
    MainLoopReady = true;
  }
  void TearDown() override {
    MainLoopReady = false;
    form_->Free();
    for (int i = 0; i < kNetInputCount; ++i) NetInputLines[i].clear();
    util::SetProgramFolder("");
  }
  void Tick() {
    ++tick_;
    form_->iTimers1Timer1(nullptr);
  }
  static std::string Gga(double latMin) {
    char body[120];
    std::snprintf(body, sizeof body, "$GPGGA,120000,54%06.3f,N,01000.000,E,1,08,0.9,,M,,M,,", latMin);
    return WithNmeaChecksum(body);
  }

  kovren::testing::TempFolder folder_{"kovren-tick"};
  TForm1* form_ = nullptr;
  int tick_ = 0;
  std::map<int, std::vector<std::string>> steps_;
};

TEST_F(TickTest, StepsByTickWithoutSensorData) {
  for (int t = 0; t < 34; ++t) Tick();
  const std::vector<std::string> input = {"sensor input"};
  const std::vector<std::string> update = {"sensor input", "own-ship update"};
  for (int t = 1; t <= 34; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(steps_[t], (t == 23 || t == 34) ? update : input);
  }
  EXPECT_EQ(form_->ownShipUpdates, 2u);
}

// The steps of the tick in their order.
TEST_F(TickTest, StepOrder) {
  EXPECT_EQ(TForm1::TickStepNames(),
            (std::vector<std::string>{"cursor clamp", "danger results", "alert summary", "chart-set list", "main scene",
                                      "overlay redraw", "overview scene", "server scene", "chart redraw",
                                      "auto request", "route activation", "status panel",
                                      "sensor input", "route monitoring", "radar range scale", "own-ship update", "weather vessel graph", "weather download area",
                                      "depth label",
                                      "radar position", "DTR hold", "chart cursor", "name-base link", "light sectors",
                                      "relay break", "colour-scheme lists",
                                      "radar off", "standby auto-off", "object inspector",
                                      "overlay picture", "panel key hold"}));
}

// A panel key's hold counts down by one a tick, last of all, and stops at 0.
TEST_F(TickTest, ThePanelKeyHoldCountsDownToZero) {
  PanelKeyHoldTicks = 2;
  for (int want : {1, 0, 0}) {
    form_->iTimers1Timer1(nullptr);
    EXPECT_EQ(PanelKeyHoldTicks, want);
  }
}

// Ticks and the steps that run on them, with the requests raised before
// the tick. A request runs its step once, in the step's place; a request
// that a step raises for a later step of the same tick waits for the next
// tick; the main scene waits until the initial values are loaded; the
// own-ship update runs on its cadence (no sensor data: tick 23).
TEST_F(TickTest, StepsByTickWithTheirRequests) {
  AlarmManager alarms(false);
  AlarmManagerInstance = &alarms;
  const std::map<std::string, std::function<void()>> raise = {
      {"danger", [] { ChartEvents.dangerResultCount = 3; ChartEvents.dangerResultsPending = true; }},
      {"alerts", [] { AlertBoxRefreshPending = true; }},
      {"chart sets", [] { ChartEvents.chartSetListRefreshPending = true; }},
      {"frame", [] { ChartEvents.mainViewFrameReady = true; }},
      {"overlays", [] { ChartEvents.mainViewOverlayRedraw = true; }},
      {"overview", [] { ChartEvents.overviewFrameReady = true; }},
      {"redraw", [this] { form_->RequestChartRedraw(5); }},
      {"dtr", [] { DtrHoldTicks = 2; }},
      {"depth", [] { OwnShipState.depthBelowSurface = 12.5f; OwnShipState.depthValid = 30; }},
      {"radar", [this] { form_->RadarBtn->Down = true; ChartEvents.radarOffRequest = true; }},
  };
  struct Row {
    int tick;
    std::vector<std::string> raised;
    std::vector<std::string> steps;
  };
  const Row rows[] = {
      {2, {"chart sets", "alerts", "danger"}, {"danger results", "alert summary", "chart-set list", "sensor input"}},
      {3, {}, {"chart redraw", "sensor input"}},  // asked for by the danger results
      {4, {"frame", "redraw"}, {"chart redraw", "sensor input"}},
      // The repaint and the overview wait for the initial values too.
      {5, {"overlays", "overview", "dtr"}, {"sensor input", "DTR hold"}},
      {6, {"depth"}, {"sensor input", "depth label", "DTR hold"}},
      // The overlay button down: the radar position, then the switch-off.
      {7, {"alerts", "alerts", "radar"}, {"alert summary", "sensor input", "radar position", "radar off"}},
      {23, {}, {"sensor input", "own-ship update"}},
  };
  std::map<int, Row> byTick;
  for (const Row& r : rows) byTick[r.tick] = r;
  for (int t = 1; t <= 24; ++t) {
    if (byTick.count(t))
      for (const std::string& name : byTick[t].raised) raise.at(name)();
    Tick();
  }
  for (int t = 1; t <= 24; ++t) {
    SCOPED_TRACE(t);
    const std::vector<std::string> want = byTick.count(t) ? byTick[t].steps : std::vector<std::string>{"sensor input"};
    EXPECT_EQ(steps_[t], want);
  }
  EXPECT_TRUE(ChartEvents.mainViewFrameReady) << "the frame waits for the initial values";
  EXPECT_TRUE(ChartEvents.mainViewOverlayRedraw && ChartEvents.overviewFrameReady) << "so do the repaint and the overview";
  ChartEvents.mainViewOverlayRedraw = false;
  ChartEvents.overviewFrameReady = false;
  EXPECT_EQ(form_->dangerZoneCount, 3);
  EXPECT_EQ(std::string(form_->txDpt->Caption), "12.5");
  EXPECT_EQ(DtrHoldTicks, 0);
  EXPECT_FALSE(form_->RadarBtn->Down);
  ChartEvents.mainViewFrameReady = false;
  OwnShipState.depthBelowSurface = 0;
  AlarmManagerInstance = nullptr;
}

// Dangers coming into the look-ahead zone, and the last one leaving it,
// have the next 1 s tick apply the chart display settings; another count
// of dangers does not.
TEST_F(TickTest, DangersComingAndGoingReapplyTheChartSettings) {
  AlarmManager alarms(false);
  AlarmManagerInstance = &alarms;
  struct Step {
    int32_t count;
    int countdown;  // ApplySettingsCountdown after the tick
  };
  for (const Step& s : {Step{0, 0}, Step{3, 1}, Step{5, 0}, Step{0, 1}, Step{0, 0}}) {
    SCOPED_TRACE(s.count);
    form_->ApplySettingsCountdown = 0;
    ChartEvents.dangerResultCount = s.count;
    ChartEvents.dangerResultsPending = true;
    Tick();
    EXPECT_EQ(form_->dangerZoneCount, s.count);
    EXPECT_EQ(form_->ApplySettingsCountdown, s.countdown);
  }
  AlarmManagerInstance = nullptr;
}

// The name-base program's mark blinks while the program is active: shown
// for 7 ticks, hidden for 4; a new mark shows from the second tick on.
TEST_F(TickTest, NameBaseMarkBlinks) {
  ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
  NameBaseLink = win::NameBaseLibrary::Load("XNAME.DLL");
  ::unsetenv("KOVREN_LIBRARY_PATH");
  ASSERT_TRUE(NameBaseLink.Linked()) << NameBaseLink.LoadError();
  NameBaseLinked = true;
  const auto* lib = NameBaseLink.Library();
  lib->Get<win::sim::XNameSimSetActive>("XNameSimSetActive")(1);
  lib->Get<win::sim::XNameSimSetMark>("XNameSimSetMark")(6000000, 32400000);
  std::string shown;
  for (int t = 1; t <= 14; ++t) {
    Tick();
    shown += form_->nameBaseMarkVisible ? 'T' : 'F';
  }
  EXPECT_EQ(shown, "FFTTTTTTTFFFFT");
  EXPECT_NEAR(nrm2deg(form_->nameBaseMark.y), 54, 1e-6);
  EXPECT_NEAR(nrm2deg(form_->nameBaseMark.x), 10, 1e-6);
  lib->Get<win::sim::XNameSimSetActive>("XNameSimSetActive")(0);
  Tick();
  EXPECT_FALSE(form_->nameBaseMarkVisible) << "the program is not active";
  NameBaseLinked = false;
  NameBaseLink = win::NameBaseLibrary{};
}

// The status panel is rebuilt only when the position status or the
// integrated system's first 13 status letters changed.
TEST_F(TickTest, StatusPanelRebuildsOnChangesOnly) {
  const auto rebuilds = [&](const std::function<void()>& change) {
    change();
    Tick();
    const auto& s = steps_[tick_];
    return std::count(s.begin(), s.end(), "status panel");
  };
  Tick();  // whatever the fixture left
  OwnShipState.sensorTimeouts[kSensorPosition1] = 5;
  EXPECT_EQ(rebuilds([] { OwnShipState.ownFixQuality = 1; }), 1);
  EXPECT_EQ(std::string(form_->txSats->Caption), "OK");
  EXPECT_EQ(rebuilds([] {}), 0) << "nothing changed";
  EXPECT_EQ(rebuilds([] { OwnShipState.ownModeChar = 'C'; }), 1);
  EXPECT_EQ(std::string(form_->txSats->Caption), "") << "the caution replaces OK";
  EXPECT_EQ(std::string(form_->txGPS->Hint), "Nav.status: Caution");
  EXPECT_EQ(rebuilds([] { NsrStatus.spare = 'X'; }), 0) << "beyond the 13 letters";
  EXPECT_EQ(rebuilds([] { NsrStatus.marks[12] = 'F'; }), 1);
  EXPECT_EQ(rebuilds([] { OwnShipState.ownFixByte2 = 7; }), 1);
  EXPECT_EQ(std::string(form_->txSats->Caption), "7 sats") << "a count stays with the caution";
  NsrStatus = NsrStatus_typ{};
}

// A step that fails does not stop the tick: the later steps run, and the
// next tick runs again.
TEST_F(TickTest, FailingStepDoesNotStopTheTick) {
  form_->onTickStep = [this](const char* step) {
    steps_[tick_].push_back(step);
    if (std::string(step) == "sensor input") throw std::runtime_error("port gone");
  };
  DtrHoldTicks = 2;
  Tick();
  Tick();
  EXPECT_EQ(steps_[1], (std::vector<std::string>{"sensor input", "DTR hold"}));
  EXPECT_EQ(steps_[2], (std::vector<std::string>{"sensor input", "DTR hold"}));
  EXPECT_EQ(DtrHoldTicks, 0);
}

TEST_F(TickTest, ChartLayerRequestIsServedOnceOnTheNextTick) {
  ChartEvents.chartSetListRefreshPending = true;
  Tick();
  Tick();
  EXPECT_EQ(steps_[1], (std::vector<std::string>{"chart-set list", "sensor input"}));
  EXPECT_EQ(steps_[2], (std::vector<std::string>{"sensor input"}));
  EXPECT_FALSE(ChartEvents.chartSetListRefreshPending);
}

TEST_F(TickTest, NothingRunsBeforeTheMainLoop) {
  MainLoopReady = false;
  for (int t = 0; t < 30; ++t) Tick();
  EXPECT_TRUE(steps_.empty());
  EXPECT_EQ(form_->ownShipUpdates, 0u);
}

TEST_F(TickTest, PositionSentencesMoveTheOwnShipOnTheDataCadence) {
  StartupComplete = true;  // the update also wakes the output thread
  std::vector<int> updates;
  std::vector<double> lats;
  for (int t = 1; t <= 36; ++t) {
    NetInputLines[0] = Gga(t * 0.1);
    const uint64_t before = form_->ownShipUpdates;
    Tick();
    if (form_->ownShipUpdates != before) {
      updates.push_back(t);
      lats.push_back(OwnShipState.ownLat);
    }
  }
  EXPECT_EQ(updates, (std::vector<int>{20, 28, 36}));
  ASSERT_EQ(lats.size(), 3u);
  EXPECT_NEAR(lats[0], 54 + 2.0 / 60, 1e-6) << "the sentence of tick 20";
  EXPECT_NEAR(lats[1], 54 + 2.8 / 60, 1e-6);
  EXPECT_NEAR(lats[2], 54 + 3.6 / 60, 1e-6);
  EXPECT_EQ(steps_[20], (std::vector<std::string>{"sensor input", "own-ship update", "output signal"}));
  EXPECT_TRUE(form_->positionKnown);
  StartupComplete = false;
}

TEST_F(TickTest, NetworkFloodIsDroppedAndCounted) {
  const uint64_t before = NetworkInputDrops.totalChars;
  NetInputLines[0] = std::string(200 * 1024, 'x');
  Tick();
  EXPECT_TRUE(NetInputLines[0].empty());
  EXPECT_EQ(NetworkInputDrops.totalChars - before, 71u * 1024);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OwnShipState = OwnShip_typ{};
    for (auto& r : PositionSources) r = PosSource_typ{};
    ShipOffsets = ShipOffsets_typ{};
    OwnShipPoint = GeoPoint{};
  }
  // Normalised points are whole units of about 5e-6 NM.
  static constexpr double kUnitsNm = 2e-5;
  static double DistanceNm(const GeoPoint& a, const GeoPoint& b) {
    double d = 0;
    InvPosComputation(a, b, &d);
    return d;
  }
};

TEST_F(PlacementTest, DisplayLeadOnlyAboveOneKnot) {
  OwnShipState.ownLat = 54;
  OwnShipState.ownLon = 10;
  OwnShipState.ownSourceIndex = 0;
  OwnShipState.DisplayHeading = 90;
  const GeoPoint p{deg2nrm(10), deg2nrm(54)};
  struct Case {
    float sog;
    bool repeated;
    double leadNm;
  };
  const Case cases[] = {{1.0f, false, 0}, {1.01f, false, 1.01 / 7200}, {12, false, 12.0 / 7200}, {12, true, 12.0 / 2400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sog);
    OwnShipState.ownSog = c.sog;
    PlaceOwnShip(c.repeated);
    EXPECT_NEAR(DistanceNm(p, ShipPlacement.antenna[0]), c.leadNm, kUnitsNm);
    EXPECT_EQ(ShipPlacement.antenna[1], ShipPlacement.antenna[0]) << "no secondary: the primary antenna";
    EXPECT_EQ(OwnShipPoint, ShipPlacement.antenna[0]) << "no antenna offset";
  }
}

TEST_F(PlacementTest, ReferencePointFromTheAntennaOffset) {
  OwnShipState.ownLat = 54;
  OwnShipState.ownLon = 10;
  OwnShipState.ownSourceIndex = 1;
  OwnShipState.DisplayHeading = 0;
  PositionSources[1].antennaDistance = 0.05f;
  PositionSources[1].antennaAngle = static_cast<float>(M_PI);  // antenna 0.05 NM ahead: reference astern of it
  ShipOffsets.depth = {0.02f, 0};
  PlaceOwnShip(false);
  EXPECT_NEAR(DistanceNm(ShipPlacement.antenna[0], OwnShipPoint), 0.05, kUnitsNm);
  EXPECT_LT(OwnShipPoint.y, ShipPlacement.antenna[0].y) << "south of the antenna";
  EXPECT_GT(ShipPlacement.sensorPoints[0].y, ShipPlacement.antenna[0].y) << "the transducer ahead of it";
  // Latitude exactly 0: the antenna takes the reference point as it is.
  OwnShipState.ownLat = 0;
  OwnShipPoint = GeoPoint{123, 456};
  PlaceOwnShip(false);
  EXPECT_EQ(ShipPlacement.antenna[0], (GeoPoint{123, 456}));
}

// The radar antennas the target sentences are measured from follow the
// ship: the antenna in use and the other one at their offsets from the
// position antenna, so a radar target lies at its range and bearing from
// the ship, not from 0 N 0 E.
TEST_F(PlacementTest, RadarAntennasFollowTheShip) {
  OwnShipState.ownLat = 59.07;
  OwnShipState.ownLon = 10.67;
  OwnShipState.ownSourceIndex = 0;
  OwnShipState.DisplayHeading = 0;
  ShipOffsets.radarInUse = {0.01f, 0};                                 // 0.01 NM ahead
  ShipOffsets.radarOther = {0.02f, static_cast<float>(M_PI)};          // 0.02 NM astern
  PlaceOwnShip(false);
  const GeoPoint antenna{deg2nrm(10.67), deg2nrm(59.07)};
  EXPECT_EQ(OwnShipState.radarAntenna1, ShipPlacement.sensorPoints[1]);
  EXPECT_EQ(OwnShipState.radarAntenna2, ShipPlacement.sensorPoints[2]);
  EXPECT_NEAR(DistanceNm(antenna, OwnShipState.radarAntenna1), 0.01, kUnitsNm);
  EXPECT_GT(OwnShipState.radarAntenna1.y, antenna.y);
  EXPECT_NEAR(DistanceNm(antenna, OwnShipState.radarAntenna2), 0.02, kUnitsNm);
  EXPECT_LT(OwnShipState.radarAntenna2.y, antenna.y);
  // The ship moves on: so do the antennas.
  OwnShipState.ownLat = 59.08;
  PlaceOwnShip(false);
  EXPECT_NEAR(DistanceNm(GeoPoint{deg2nrm(10.67), deg2nrm(59.08)}, OwnShipState.radarAntenna1), 0.01, kUnitsNm);
}

TEST_F(PlacementTest, TargetsLedOnFromTheirLastReport) {
  InitTargetTable();
  const GeoPoint last{deg2nrm(10), deg2nrm(54)};
  struct Case {
    float sog, cog;
    int age;
    double movedNm;  // -1: stays where it was
  };
  const Case cases[] = {{10, 0, 6, 10 * 6 / 3600.0}, {10, 0, 12, 10 * 12 / 3600.0}, {10, 0, 13, -1},
                        {1023, 0, 6, -1},           {10, 1023, 6, -1}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    Arpa_typ& t = TargetTable[i];
    t.sog = cases[i].sog;
    t.cog = cases[i].cog;
    t.ageSeconds = cases[i].age;
    t.lastPos = last;
    t.pos = GeoPoint{deg2nrm(11), deg2nrm(55)};
  }
  ExtrapolateTargets(false, 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    if (cases[i].movedNm < 0)
      EXPECT_EQ(TargetTable[i].pos, (GeoPoint{deg2nrm(11), deg2nrm(55)}));
    else
      EXPECT_NEAR(DistanceNm(last, TargetTable[i].pos), cases[i].movedNm, kUnitsNm);
  }
  InitTargetTable();
}

TEST_F(PlacementTest, LinesOfPositionAgeAndAreDroppedAfterADay) {
  for (auto& p : LopPointsA) p = GeoPoint{};
  for (auto& p : LopPointsB) p = GeoPoint{};
  std::fill(std::begin(LopAges), std::end(LopAges), 0);
  OwnShipState.ownSog = 3600;  // one NM a second
  OwnShipState.ownCog = 90;
  LopPointsA[0] = GeoPoint{deg2nrm(10), deg2nrm(54)};
  LopPointsB[0] = GeoPoint{deg2nrm(10.1), deg2nrm(54)};
  LopPointsA[1] = LopPointsA[0];
  LopPointsB[1] = LopPointsB[0];
  LopPointsA[2] = LopPointsA[0];  // B unset: no line
  AgeLinesOfPosition(1);          // the calculator takes line 1
  EXPECT_EQ(LopAges[0], 1);
  EXPECT_EQ(LopAges[1], 0);
  EXPECT_EQ(LopAges[2], 0);
  EXPECT_NEAR(DistanceNm(LopPointsA[0], LopPointsA[6]), 1.0, kUnitsNm);
  OwnShipState.ownSog = 0;
  LopAges[0] = kLopMaxAgeSeconds - 1;
  AgeLinesOfPosition(-1);
  EXPECT_NE(LopPointsA[0].y, 0) << "86400 is kept";
  AgeLinesOfPosition(-1);
  EXPECT_EQ(LopPointsA[0].y, 0) << "86401 is dropped";
  EXPECT_EQ(LopPointsB[0].y, 0);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST(ScaleLevelTest, FirstLevelAtLeastTheScale) {
  const std::pair<double, int> cases[] = {{0, 0},        {1500, 0},         {1501, 1},        {3000000, 16},
                                          {3000001, 17}, {20000000, 18},    {20000001, 18},   {1e9, 18}};
  for (auto [scale, level] : cases) EXPECT_EQ(ScaleLevelForScale(scale), level) << scale;
}

// A shown scene's level goes up to 20 (above 1:100,000,000).
TEST(ScaleLevelTest, SceneLevel) {
  const std::pair<uint32_t, int> cases[] = {{0, 0},          {1500, 0},          {1501, 1},
                                            {40000000, 19},  {40000001, 20},    {100000000, 20},
                                            {100000001, 20}, {0xFFFFFFFFu, 20}};
  for (auto [scale, level] : cases) EXPECT_EQ(SceneScaleLevel(scale), level) << scale;
}

TEST(DepthLabelTest, Formats) {
  EXPECT_EQ(FormatDepthLabel(12.34f, 30), "12.3");
  EXPECT_EQ(FormatDepthLabel(99.94f, 1), "99.9");
  EXPECT_EQ(FormatDepthLabel(100.4f, 30), "100");
  EXPECT_EQ(FormatDepthLabel(12.3f, 0), "---") << "not fresh";
}

// Set and drift: the current is the difference of the water and ground
// velocities; its speed the mean of the last 15 updates.
TEST(DriftTest, CurrentFromWaterAndGroundVelocities) {
  DriftEstimate d;
  // Heading north at 10 kn through the water and 10 kn over ground on 090:
  // a current of 14.1 kn setting south-east.
  d.Update(0, 10, 90, 10);
  EXPECT_NEAR(d.samples[0], std::sqrt(200.0), 1e-9);
  EXPECT_NEAR(d.speed, std::sqrt(200.0) / 15, 1e-9) << "one sample of fifteen";
  EXPECT_NEAR(d.direction, 135, 1e-6);
  for (int i = 0; i < 20; ++i) d.Update(0, 10, 90, 10);
  EXPECT_NEAR(d.speed, std::sqrt(200.0), 1e-9) << "fifteen equal samples";
  // A current from the other side: ground course west of the heading.
  DriftEstimate w;
  w.Update(0, 10, 270, 10);
  EXPECT_NEAR(w.direction, 225, 1e-6);
  // Course over ground equal to the heading: no drift computed, samples kept.
  d.Update(45, 8, 45, 10);
  EXPECT_EQ(d.speed, 0);
  EXPECT_EQ(d.direction, 0);
  EXPECT_NEAR(d.samples[0], std::sqrt(200.0), 1e-9);
  // No speed over ground: none either.
  w.Update(0, 10, 90, 0);
  EXPECT_EQ(w.speed, 0);
}

}  // namespace
}  // namespace kovren
