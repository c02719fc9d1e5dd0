// bench-deps: sensors
// The IEC 61162-450 receiver on a fixed mix of datagrams as a busy network
// delivers them: header, line split, tag blocks, sentence and field checks,
// tag groups and the per-source queues, which the sentence input empties
// every 100 datagrams. The capture ring must be drained faster than the
// network fills it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "sensors/NmeaChecksum.h"
#include "sensors/T450Receiver.h"

using namespace kovren::iec450;

namespace {

std::string Tag(const std::string& parameters) {
  unsigned char sum = 0;
  for (char c : parameters) sum ^= static_cast<unsigned char>(c);
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  return "\\" + parameters + "*" + hex + "\\";
}

std::string Line(const std::string& tag, const std::string& body) {
  std::string s = kovren::WithNmeaChecksum(body);
  s.resize(s.size() - 2);
  return Tag(tag) + s + "\r\n";
}

std::vector<std::string> Datagrams(size_t count) {
  const char* bodies[] = {
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,S",
      "$HEHDT,123.4,T",
      "$HEROT,-12.5,A",
      "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0",
      "$RATTM,05,1.5,045.0,T,10.0,090.0,T,0.5,3.0,N,TGT,T,,123519,A",
  };
  const char* sources[] = {"GP0001", "GP0001", "HE0001", "HE0001", "AI0001", "RA0001"};
  std::mt19937 rng(42);
  std::vector<std::string> out;
  int n = 1;
  for (size_t i = 0; i < count; ++i) {
    std::string d("UdPbC", 5);
    d.push_back('\0');
    const int lines = 1 + static_cast<int>(rng() % 3);
    for (int l = 0; l < lines; ++l) {
      const int k = static_cast<int>(rng() % 6);
      d += Line(std::string("s:") + sources[k] + ",n:" + std::to_string(n), bodies[k]);
      n = n % 999 + 1;
    }
    out.push_back(d);
  }
  return out;
}

void BM_ParseDatagrams(benchmark::State& state) {
  const std::vector<std::string> datagrams = Datagrams(1000);
  T450Receiver rx;
  rx.AddQueue(60004, "GP0001");
  rx.AddQueue(60004, "HE0001");
  rx.AddQueue(60004, "AI0001");
  rx.AddQueue(60004, "RA0001");
  char buffer[1023];
  size_t bytes = 0;
  for (auto _ : state) {
    int i = 0;
    for (const std::string& d : datagrams) {
      const int32_t length = static_cast<int32_t>(d.size());
      rx.ParseDatagram(60004, reinterpret_cast<const uint8_t*>(d.c_str()), length, 0, false, nullptr);
      bytes += d.size();
      if (++i % 100 == 0) {
        for (int q = 0; q < rx.QueueCount(); ++q) {
          int size = sizeof buffer;
          while (size = sizeof buffer, rx.ReadQueue(q, buffer, size)) benchmark::DoNotOptimize(buffer);
        }
      }
    }
  }
  error_counters c;
  rx.GetCounters(c);
  // Every datagram is valid and forwarded: a fast but wrong build shows here.
  if (c[kNoErrorForwarded] != static_cast<int32_t>(state.iterations() * datagrams.size()) ||
      StatusOfCounters(c) != kStatusForwarded)
    state.SkipWithError("datagrams were not all forwarded");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * datagrams.size()));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ParseDatagrams);

}  // namespace

BENCHMARK_MAIN();
