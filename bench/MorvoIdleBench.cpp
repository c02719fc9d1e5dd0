// bench-deps: platform_util
// The whole program as a bridge computer runs it: start-up to the
// maximised main window, and the processor time morvo3 takes while it only
// watches (the demo voyage's ship under way at 6 knots, its AIS vessels
// about), on the demo's one cell and on a database of 500 cells (the demo
// cell repeated over a grid of 25 x 20, written by the project's cell tool
// and imported by the demo folder's maker when the benchmark starts).
//
//   BM_MorvoStartUp/<cells>   seconds from the launch to the start-up line
//   BM_MorvoIdleCpu/<cells>   counter "cores": processor time over 60 s of
//                             wall time, in cores (goal: under 0.05)
//   BM_MorvoMemory/<seconds>  the memory of morvo3 on the demo folder with
//                             the voyage's own-ship sentences on COM1 and
//                             2,000 AIS vessels (each reporting every 10 s)
//                             on a network input (UDP on loopback): counters "peak_MB" (the
//                             peak resident size, VmHWM, 30 s after the
//                             start-up), "start_MB" and "end_MB" (resident
//                             size then and <seconds> later) and
//                             "growth_pct", and "max_MB" (the highest
//                             resident size seen, read every second over
//                             the <seconds>), "slope_kB_min" (the
//                             least-squares slope of those readings, kB a
//                             minute; /600 runs ten minutes); goals: peak within 150 MB,
//                             growth within 5 % over an hour (/3600; run
//                             it alone with --benchmark_filter)
//
// Both run the real programs of this build (bin/), under Xvfb for the idle
// one (the chart is drawn as on a screen).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/times.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/AisPayloadBuilder.h"
#include "platform/util/FileIo.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Ports.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/Xvfb.h"

namespace {

using namespace std::chrono_literals;
using kovren::testing::ChildProcess;

constexpr const char* kStartUpLine = "<TForm1::RunStartupStages> start-up complete, the window is maximised";

// The programs of this build, or of another one named by
// KOVREN_BENCH_BIN_DIR (to measure a change side by side with the state
// before it).
const std::string& Bin() {
  static const std::string bin = std::getenv("KOVREN_BENCH_BIN_DIR") ? std::getenv("KOVREN_BENCH_BIN_DIR") : KOVREN_BIN_DIR;
  return bin;
}

// The sample cell's description moved by (dLon, dLat) and named `name`.
std::string ShiftedCell(const std::string& sample, const std::string& name, double dLon, double dLat) {
  std::string out;
  std::istringstream lines(sample.substr(0, sample.find("\nupdate")));
  static const std::regex pair(R"((\d+\.\d+),(\d+\.\d+))");
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("cell ", 0) == 0) {
      out += "cell " + name + line.substr(line.find(' ', 5)) + "\n";
      continue;
    }
    std::string shifted;
    auto from = line.cbegin();
    for (std::sregex_iterator m(line.begin(), line.end(), pair), end; m != end; ++m) {
      shifted.append(from, line.cbegin() + m->position());
      char buf[48];
      std::snprintf(buf, sizeof buf, "%.3f,%.3f", std::stod((*m)[1]) + dLon, std::stod((*m)[2]) + dLat);
      shifted += buf;
      from = line.cbegin() + m->position() + m->length();
    }
    shifted.append(from, line.cend());
    out += shifted + "\n";
  }
  return out;
}

bool Run(const std::vector<std::string>& argv, const std::string& log) {
  ChildProcess p(argv, {"QT_QPA_PLATFORM=offscreen"}, ".", log);
  return p.WaitExit(600s).value_or(-1) == 0;
}

// The program folder of `cells` cells (1: the demo's own), made once per
// run, with the demo's sensors on COM1. With `aisPort`, network input 1
// listens on that loopback port (the demo's own radar port left to the
// demo) and AIS sentences are taken from it as well as from COM1.
const std::string& DemoFolder(int cells, uint16_t aisPort = 0) {
  static kovren::testing::TempFolder root("kovren-idle-bench");
  static std::map<std::pair<int, uint16_t>, std::string> made;
  if (auto it = made.find({cells, aisPort}); it != made.end()) return it->second;
  const std::string base = (root / (std::to_string(cells) + (aisPort ? "-ais" : ""))).string();
  const std::string cellFolder = base + "/Cells", folder = base + "/folder";
  std::filesystem::create_directories(cellFolder);
  const std::string source = KOVREN_SOURCE_DIR;
  std::string sample;
  kovren::util::ReadFileString(source + "/platform/zeza/tools/sample-cell.txt", sample);
  bool ok = true;
  if (cells == 1) {
    ok = Run({Bin() + "/MakeS57Cell", source + "/platform/zeza/tools/sample-cell.txt", cellFolder}, base + "/cell.log");
  } else {
    // Cells a tenth of a degree apart in longitude and 0.06 in latitude;
    // the demo's own cell at the grid's middle (12, 10).
    for (int n = 0; n < cells && ok; ++n) {
      const int i = n % 25, j = n / 25;
      char name[16];
      std::snprintf(name, sizeof name, "XX5G%04d", n);
      const std::string desc = base + "/" + name + ".txt";
      kovren::util::WriteFileAtomic(desc, ShiftedCell(sample, name, (i - 12) * 0.1, (j - 10) * 0.06));
      ok = Run({Bin() + "/MakeS57Cell", desc, cellFolder}, base + "/cell.log");
    }
  }
  ok = ok && Run({Bin() + "/MakeDemoFolder", folder, cellFolder, source + "/demo"}, base + "/make.log");
  std::string ini, sensors;
  ok = ok && kovren::util::ReadFileString(folder + "/Pelagrin.ini", ini).ok() &&
       kovren::util::ReadFileString(source + "/demo/DemoSensors.ini", sensors).ok();
  if (ok && aisPort) {
    auto set = [&](const std::string& key, const std::string& value) {
      const size_t at = sensors.find("\n" + key + "=");
      if (at == std::string::npos) return false;
      const size_t end = sensors.find_first_of("\r\n", at + 1);
      sensors.replace(at + 1, end - at - 1, key + "=" + value);
      return true;
    };
    // Address 0.0.0.0: the input listens for UDP datagrams (another
    // address would make it a TCP client of that host).
    ok = set("tcp_adr_1", "0.0.0.0") && set("tcp_port_1", std::to_string(aisPort));
  }
  std::string all = ini + sensors;
  if (ok && aisPort) {
    // AIS sentences taken from every input (the COM1 station's and the
    // network's).
    if (const size_t at = all.find("ais_multiport_input="); at != std::string::npos)
      all.replace(at, all.find_first_of("\r\n", at) - at, "ais_multiport_input=1");
    else if (const size_t options = all.find("[Options]"); options != std::string::npos)
      all.insert(all.find('\n', options) + 1, "ais_multiport_input=1\r\n");
    else
      all += "[Options]\r\nais_multiport_input=1\r\n";
  }
  ok = ok && kovren::util::WriteFileAtomic(folder + "/Pelagrin.ini", all).ok();
  return made[{cells, aisPort}] = ok ? folder : std::string();
}

std::vector<std::string> MorvoEnv(const std::string& folder, const std::string& platform) {
  return {"MORVO_FOLDER=" + folder, kovren::testing::TestBusVariable(), "QT_QPA_PLATFORM=" + platform,
          "KOVREN_LIBRARY_PATH=" + Bin()};
}

void Close(ChildProcess& morvo) {
  morvo.Kill();
  morvo.WaitExit(30s);
}

double ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string f;
  double ticks = 0;
  for (int i = 3; fields >> f; ++i)
    if (i == 14 || i == 15) ticks += std::stod(f);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void BM_MorvoStartUp(benchmark::State& state) {
  const std::string& folder = DemoFolder(static_cast<int>(state.range(0)));
  if (folder.empty()) return state.SkipWithError("the demo folder could not be made");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ChildProcess morvo({Bin() + "/morvo3", "/NOSPLASH"}, MorvoEnv(folder, "offscreen"), ".", folder + "/startup.log");
    if (!morvo.WaitForLog(kStartUpLine, 120s)) {
      Close(morvo);
      return state.SkipWithError("no start-up line");
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Close(morvo);
  }
}
BENCHMARK(BM_MorvoStartUp)->Arg(1)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The demo voyage's player on COM1, an X server of its own and morvo3 on
// `folder` drawing on it, up to the start-up line; all stopped when it
// goes. `error` says what failed (empty when running).
class RunningMorvo {
 public:
  RunningMorvo(const std::string& folder, const std::string& log)
      : player_({Bin() + "/PlayDemoVoyage", folder + "/Ports.ini", "1"}, {}, ".", folder + "/player.log") {
    kovren::testing::WaitForPlayerOnCom1(folder, 10s);
    if (!xvfb_.ok()) {
      error_ = "no X server";
      return;
    }
    std::vector<std::string> env = MorvoEnv(folder, "xcb");
    env.push_back(xvfb_.DisplayVariable());
    morvo_ = std::make_unique<ChildProcess>(std::vector<std::string>{Bin() + "/morvo3", "/NOSPLASH"}, env, ".", log);
    if (!morvo_->WaitForLog(kStartUpLine, 120s)) error_ = "no start-up line";
  }
  ~RunningMorvo() {
    if (morvo_) Close(*morvo_);
    player_.Kill();
    player_.WaitExit(10s);
  }
  const char* error() const { return error_.empty() ? nullptr : error_.c_str(); }
  pid_t pid() const { return morvo_->pid(); }

 private:
  ChildProcess player_;
  kovren::testing::Xvfb xvfb_;
  std::unique_ptr<ChildProcess> morvo_;
  std::string error_;
};

void BM_MorvoIdleCpu(benchmark::State& state) {
  if (!kovren::testing::Xvfb::Installed()) return state.SkipWithError("Xvfb is not installed");
  const std::string& folder = DemoFolder(static_cast<int>(state.range(0)));
  if (folder.empty()) return state.SkipWithError("the demo folder could not be made");
  for (auto _ : state) {
    RunningMorvo morvo(folder, folder + "/idle.log");
    if (morvo.error()) return state.SkipWithError(morvo.error());
    std::this_thread::sleep_for(10s);  // the first frames and the first fixes
    const double before = ProcessCpuSeconds(morvo.pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(60s);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cores = (ProcessCpuSeconds(morvo.pid()) - before) / wall;
    state.SetIterationTime(wall);
    state.counters["cores"] = cores;
  }
}
BENCHMARK(BM_MorvoIdleCpu)->Arg(1)->Arg(500)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// A field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"), 0 when unknown.
double StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}

// 2,000 AIS vessels around the demo's waters, each sending a class A
// position report every 10 s (200 datagrams a second), as UDP datagrams of
// one VDM sentence to 127.0.0.1:`port`, until `stop`.
void SendAisTraffic(uint16_t port, const std::atomic<bool>& stop) {
  const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (sock < 0) return;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  constexpr int kVessels = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (long tick = 0; !stop.load(); ++tick) {
    // One tenth of the fleet every 100 ms, the vessels creeping north-east.
    const double minutes = static_cast<double>(tick) / 600.0;
    for (int i = static_cast<int>(tick % 100) * kVessels / 100, end = i + kVessels / 100; i < end; ++i) {
      // A grid of 40 by 50 vessels over some 14 by 9 NM around the voyage.
      const double lat = 59.00 + 0.15 * (i / 40) / 50.0 + minutes * 0.0002;
      const double lon = 10.45 + 0.45 * (i % 40) / 40.0 + minutes * 0.0003;
      kovren::bench::AisPayloadBuilder b;
      b.U(1, 6).U(0, 2).U(static_cast<uint64_t>(257200000 + i), 30).U(0, 4).S(0, 8).U(100, 10).U(1, 1);
      b.S(std::llround(lon * 600000), 28).S(std::llround(lat * 600000), 27);
      b.U(450, 12).U(45, 9).U(static_cast<uint64_t>(tick / 10 % 60), 6).U(0, 25);
      std::string body = "AIVDM,1,1,,A," + b.Armoured() + "," + std::to_string(b.FillBits());
      uint8_t sum = 0;
      for (char c : body) sum ^= static_cast<uint8_t>(c);
      char tail[8];
      std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
      const std::string line = "!" + body + tail;
      ::sendto(sock, line.data(), line.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(100 * (tick + 1)));
  }
  ::close(sock);
}

void BM_MorvoMemory(benchmark::State& state) {
  if (!kovren::testing::Xvfb::Installed()) return state.SkipWithError("Xvfb is not installed");
  const uint16_t aisPort = kovren::testing::FreeLoopbackPort(SOCK_DGRAM);
  const std::string& folder = DemoFolder(1, aisPort);
  if (folder.empty()) return state.SkipWithError("the demo folder could not be made");
  for (auto _ : state) {
    RunningMorvo morvo(folder, folder + "/memory.log");
    if (morvo.error()) return state.SkipWithError(morvo.error());
    std::atomic<bool> stop{false};
    std::thread traffic(SendAisTraffic, aisPort, std::cref(stop));
    // The first fixes, frames and the whole fleet's first reports.
    std::this_thread::sleep_for(30s);
    const double peak = StatusKb(morvo.pid(), "VmHWM"), first = StatusKb(morvo.pid(), "VmRSS");
    const auto start = std::chrono::steady_clock::now();
    // The resident size every second: the kernel's high-water mark is
    // only brought up to date now and then, so it can read lower later.
    double highest = std::max(peak, first);
    // The slope of a least-squares line through the readings (kB a minute):
    // steady growth shows in it long before it does in the end's reading.
    double n = 0, st = 0, sr = 0, stt = 0, str = 0;
    for (const auto end = start + std::chrono::seconds(state.range(0)); std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(1s);
      const double rss = StatusKb(morvo.pid(), "VmRSS");
      highest = std::max({highest, rss, StatusKb(morvo.pid(), "VmHWM")});
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
      n += 1, st += t, sr += rss, stt += t * t, str += t * rss;
    }
    const double last = StatusKb(morvo.pid(), "VmRSS");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    stop = true;
    traffic.join();
    state.counters["peak_MB"] = peak / 1024;
    state.counters["max_MB"] = highest / 1024;
    state.counters["start_MB"] = first / 1024;
    state.counters["end_MB"] = last / 1024;
    state.counters["growth_pct"] = first > 0 ? (last - first) * 100 / first : 0;
    const double spread = n * stt - st * st;
    state.counters["slope_kB_min"] = n > 1 && spread > 0 ? (n * str - st * sr) / spread : 0;
  }
}
BENCHMARK(BM_MorvoMemory)->Arg(120)->Arg(600)->Arg(3600)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
