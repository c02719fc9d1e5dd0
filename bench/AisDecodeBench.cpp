// bench-deps: targets sensors
// AIS message decoding on a fixed traffic picture: 2000 stations around the
// own ship (class A position reports, class B position reports, static and
// voyage data, class B static data, aids to navigation), 100,000 joined
// payloads in a fixed order. BM_AisDecodeOnly stops at the target table's
// gate (the decoding alone); BM_AisDecodeIntoTable also finds or takes the
// slot and updates it, as the input does on a ship.
// BM_AisStationsIntoTable: class A position reports of 200, 2,000 and
// 20,000 stations into the 2,000-slot table, side by side; with 20,000
// most stations find the table full, and each such report must be turned
// away as cheaply as a known station is updated.
#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/AisPayloadBuilder.h"
#include "platform/zeza/Geodesy.h"
#include "targets/AisDecoder.h"
#include "targets/table/TargetRecords.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

using namespace kovren;

namespace {

constexpr double kOwnLat = 53.5, kOwnLon = 8.5;
constexpr int kStations = 2000;
constexpr int kMessages = 100000;

struct Station {
  int32_t mmsi;
  double lat, lon;
  bool classB, aton;
};

std::vector<std::string> Traffic() {
  std::mt19937 rng(20240);
  std::uniform_real_distribution<double> dlat(-0.6, 0.6), dlon(-1.0, 1.0);
  std::vector<Station> stations;
  for (int i = 0; i < kStations; ++i)
    stations.push_back({211000000 + i * 37, kOwnLat + dlat(rng), kOwnLon + dlon(rng), i % 4 == 1, i % 50 == 7});
  std::vector<std::string> out;
  out.reserve(kMessages);
  for (int m = 0; m < kMessages; ++m) {
    const Station& s = stations[rng() % kStations];
    const int kind = static_cast<int>(rng() % 10);
    bench::AisPayloadBuilder b;
    if (s.aton) {
      b.U(21, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(14, 5).T("BUOY " + std::to_string(s.mmsi % 1000), 20).U(1, 1);
      b.S(std::llround(s.lon * 600000), 28).S(std::llround(s.lat * 600000), 27);
      b.U(5, 9).U(5, 9).U(2, 6).U(2, 6).U(1, 4).U(60, 6).U(0, 1).U(0, 8).U(0, 4);
    } else if (kind == 9 && !s.classB) {
      b.U(5, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(0, 2).U(9000000 + s.mmsi % 1000, 30);
      b.T("CALL", 7).T("SHIP " + std::to_string(s.mmsi), 20).U(70, 8).U(100, 9).U(20, 9).U(8, 6).U(8, 6);
      b.U(1, 4).U(6, 4).U(1, 5).U(12, 5).U(30, 6).U(80, 8).T("HAMBURG", 20).U(0, 2);
    } else if (kind == 9) {
      b.U(24, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(0, 2).T("YACHT " + std::to_string(s.mmsi % 100), 20);
    } else if (s.classB) {
      b.U(18, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(0, 8).U(55, 10).U(1, 1);
      b.S(std::llround(s.lon * 600000), 28).S(std::llround(s.lat * 600000), 27);
      b.U(1234, 12).U(123, 9).U(m % 60, 6).U(0, 29);
    } else {
      b.U(1, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(0, 4).S(0, 8).U(125, 10).U(1, 1);
      b.S(std::llround(s.lon * 600000), 28).S(std::llround(s.lat * 600000), 27);
      b.U(2345, 12).U(234, 9).U(m % 60, 6).U(0, 25);
    }
    out.push_back(b.Armoured());
  }
  return out;
}

void Prepare(bool ready) {
  InitTargetTable();
  ResetTargetRecords();
  TargetConnector.Clear();
  MainWindowReady = ready;
  Settings.aisSleepingRangeNm = 9999;
  Settings.aisClassBRangeNm = 9999;
  Settings.aisActivationRangeNm = 6;
  OwnShipState.ownLat = kOwnLat;
  OwnShipState.ownLon = kOwnLon;
}

void Run(benchmark::State& state, bool intoTable) {
  const std::vector<std::string> traffic = Traffic();
  int64_t stored = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Prepare(intoTable);
    state.ResumeTiming();
    stored = 0;
    for (const std::string& p : traffic) {
      const int r = DecodeAisMessage(kAisFromVdm, 'A', p);
      stored += r;
      benchmark::DoNotOptimize(r);
    }
  }
  // Every position report and aid to navigation lands in the table; static
  // data never reports a store.
  if (intoTable && stored == 0) state.SkipWithError("nothing reached the target table");
  if (!intoTable && stored != 0) state.SkipWithError("the table took reports before the main window was ready");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
  state.counters["stored"] = static_cast<double>(stored / 2);
}

void BM_AisDecodeOnly(benchmark::State& state) { Run(state, false); }
void BM_AisDecodeIntoTable(benchmark::State& state) { Run(state, true); }

// Position reports of `stations` stations spread over a circle of 20 NM,
// each station in turn in a shuffled order, kMessages in all.
std::vector<std::string> StationTraffic(int stations) {
  std::mt19937 rng(4711);
  std::uniform_real_distribution<double> dlat(-0.3, 0.3), dlon(-0.5, 0.5);
  std::vector<std::string> reports;
  reports.reserve(static_cast<size_t>(stations));
  for (int i = 0; i < stations; ++i) {
    bench::AisPayloadBuilder b;
    b.U(1, 6).U(0, 2).U(static_cast<uint64_t>(230000000 + i * 13), 30).U(0, 4).S(0, 8).U(125, 10).U(1, 1);
    b.S(std::llround((kOwnLon + dlon(rng)) * 600000), 28).S(std::llround((kOwnLat + dlat(rng)) * 600000), 27);
    b.U(2345, 12).U(234, 9).U(i % 60, 6).U(0, 25);
    reports.push_back(b.Armoured());
  }
  std::vector<std::string> out;
  out.reserve(kMessages);
  std::vector<int> order(static_cast<size_t>(stations));
  for (int i = 0; i < stations; ++i) order[static_cast<size_t>(i)] = i;
  while (static_cast<int>(out.size()) < kMessages) {
    std::shuffle(order.begin(), order.end(), rng);
    for (int i : order) {
      if (static_cast<int>(out.size()) == kMessages) break;
      out.push_back(reports[static_cast<size_t>(i)]);
    }
  }
  return out;
}

void BM_AisStationsIntoTable(benchmark::State& state) {
  const int stations = static_cast<int>(state.range(0));
  const std::vector<std::string> traffic = StationTraffic(stations);
  int64_t stored = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Prepare(true);
    state.ResumeTiming();
    stored = 0;
    for (const std::string& p : traffic) stored += DecodeAisMessage(kAisFromVdm, 'A', p);
  }
  if (stored == 0) state.SkipWithError("nothing reached the target table");
  int used = 0;
  for (int i = 0; i < kTargetSlotCount; ++i) used += TargetTable[i].number != -1;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
  state.counters["slots_used"] = used;
}

BENCHMARK(BM_AisDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AisStationsIntoTable)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AisDecodeIntoTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
