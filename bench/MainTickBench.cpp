// bench-deps: mainwindow
// The main window's 100 ms tick on a busy bridge: each tick finds one
// tick's worth of sentences in a network input buffer (position, course,
// heading, rate of turn and depth at 10 Hz, and 30 AIS position reports),
// with 1000 AIS targets in the table and the AIS targets shown, so the
// own-ship update (every 8th tick) leads every target on. Measured per tick
// over many ticks (the update's share included), and the own-ship update
// alone. The goal is well under the tick's period of 100 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/AisPayloadBuilder.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceInput.h"
#include "targets/TargetTableUpdate.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "targets/table/TargetTable.h"

using namespace kovren;

namespace {

constexpr int kNetworkPort = 13;  // network buffer 0
constexpr int kTargets = 1000;
constexpr int kAisPerTick = 30;

std::string PositionReport(int32_t mmsi, double lat, double lon) {
  bench::AisPayloadBuilder b;
  b.U(1, 6).U(0, 2).U(static_cast<uint64_t>(mmsi), 30).U(0, 4).S(-128, 8).U(100, 10).U(1, 1);
  b.S(std::llround(lon * 600000), 28).S(std::llround(lat * 600000), 27);
  b.U(900, 12).U(511, 9).U(30, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
  return WithNmeaChecksum("!AIVDM,1,1,,A," + b.Armoured() + ",0");
}

// One tick's sentences; `tick` varies the AIS stations.
std::string TickInput(int tick) {
  std::string s;
  s += WithNmeaChecksum("$GPGGA,120000,5402.500,N,01003.250,E,1,08,0.9,,M,,M,,");
  s += WithNmeaChecksum("$GPRMC,120000,A,5402.500,N,01003.250,E,12.0,45.0,171226,,,A");
  s += WithNmeaChecksum("$GPVTG,45.0,T,,M,12.0,N,22.2,K,A");
  s += WithNmeaChecksum("$HEHDT,44.5,T");
  s += WithNmeaChecksum("$HEROT,2.5,A");
  s += WithNmeaChecksum("$SDDPT,25.3,0.5");
  for (int k = 0; k < kAisPerTick; ++k) {
    const int n = (tick * kAisPerTick + k) % kTargets;
    s += PositionReport(211000000 + n, 54.0 + (n % 40) * 0.003, 10.0 + (n / 40) * 0.004);
  }
  return s;
}

struct World {
  TForm1* form = nullptr;
  std::string inputs[8];
  World() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("KOVREN_QUIET", "1", 0);
    Settings.sensor[kEntryPosition1].port = kNetworkPort;
    Settings.sensor[kEntryPosition1].id = 1;
    Settings.sensor[kEntryCogSog1].port = kNetworkPort;
    Settings.sensor[kEntryAis].port = kNetworkPort;
    InitTargetTable();
    InstallTargetReportHooks();
    InitSensorSupervision();
    form = new TForm1(nullptr);
    form->AisBtn->Down = true;
    MainLoopReady = true;
    MainWindowReady = true;
    for (int t = 0; t < 8; ++t) inputs[t] = TickInput(t);
    // Fill the table.
    for (int t = 0; t < kTargets / kAisPerTick + 1; ++t) {
      NetInputLines[0] = TickInput(t);
      form->iTimers1Timer1(nullptr);
    }
    // Reports some seconds old, as between the 1 s ticks: each target is
    // really led on.
    for (int i = 0; i < kTargetSlotCount; ++i) TargetTable[i].ageSeconds = 6;
  }
};

World& TheWorld() {
  static World* w = new World;
  return *w;
}

void BM_MainTick(benchmark::State& state) {
  World& w = TheWorld();
  int tick = 0;
  for (auto _ : state) {
    NetInputLines[0] = w.inputs[tick++ % 8];
    w.form->iTimers1Timer1(nullptr);
  }
  int inTable = 0;
  for (int i = 0; i < kTargetSlotCount; ++i) inTable += TargetTable[i].number > 0 ? 1 : 0;
  state.counters["targets"] = inTable;
}
BENCHMARK(BM_MainTick)->Unit(benchmark::kMicrosecond);

void BM_OwnShipUpdate(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.form->UpdateOwnShip();
  state.counters["led_on"] = w.form->AisBtn->Down ? 1 : 0;
}
BENCHMARK(BM_OwnShipUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
