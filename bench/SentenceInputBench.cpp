// bench-deps: sensors
// The sentence input on a fixed mix of own-ship sentences: line assembly,
// checksum, talker and sentence tables and the own-ship handlers, fed in
// reads of 1024 bytes as a serial port delivers them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SentenceInput.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

using namespace kovren;

namespace {

// Joins `count` sentences drawn from eight bodies. The constant seed makes each run time the same
// bytes.
std::string Mix(size_t count) {
  const char* bodies[] = {
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A",
      "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A",
      "$HEHDT,123.4,T",
      "$HEROT,-12.5,A",
      "$SDDPT,12.5,0.5",
      "$WIMWV,45.0,R,10.0,N,A",
      "$VWVHW,,T,,M,10.5,N,19.4,K",
  };
  std::mt19937 rng(42);
  std::string out;
  // The divisor must equal the number of bodies: a larger one would index past the array, a
  // smaller one would leave some out.
  for (size_t i = 0; i < count; ++i) out += WithNmeaChecksum(bodies[rng() % 8]);
  return out;
}

void Configure() {
  auto entry = [](int n, int id) {
    Settings.sensor[n].port = 1;
    Settings.sensor[n].id = static_cast<uint8_t>(id);
  };
  entry(kEntryPosition1, 1);
  entry(kEntryPosition2, 3);
  entry(kEntryCogSog1, 10);
  entry(kEntryHeading1, 20);
  entry(kEntryWaterSpeed, 40);
  entry(kEntryDepth, 30);
  entry(kEntryRelWind, 0);
  OwnShipState.ownSourceIndex = 0;
}

void BM_OwnShipSentences(benchmark::State& state) {
  // Static because AlarmManagerInstance still points at it after the function returns, and the
  // library may call the function several times.
  static AlarmManager manager;
  AlarmManagerInstance = &manager;
  Configure();
  const std::string input = Mix(100000);
  uint64_t sentences = 0;
  for (auto _ : state) {
    ResetSentenceInput();
    for (size_t pos = 0; pos < input.size(); pos += 1024) {
      // Reads are cut without regard to sentence ends, so the parser has to join a sentence split
      // between two of them. The last read takes what remains.
      const size_t n = std::min<size_t>(1024, input.size() - pos);
      benchmark::DoNotOptimize(ParseNmeaInput(0, std::span<const char>(input.data() + pos, n)));
    }
    // Overwritten on each pass, so the check after the loop judges the last one. It expects
    // exactly 100000, which needs counts that start from zero at ResetSentenceInput.
    sentences = 0;
    for (uint64_t c : SentenceCounts) sentences += c;
  }
  if (sentences != 100000) state.SkipWithError("not every sentence was handled");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_OwnShipSentences)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
