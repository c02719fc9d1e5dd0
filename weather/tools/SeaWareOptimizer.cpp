// SeaWareOptimizer: answers weather routing requests in an exchange folder.
//
//   SeaWareOptimizer --exchange DIR [--forecast FILE] [--once]
//                    [--poll-ms N] [--delay-ms N] [--late-ms N]
//                    [--displacement T] [--draught M] [--admiralty C]
//
// Without --once it watches the folder until it is stopped (SIGTERM/SIGINT).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "weather/tools/optimizer/Optimizer.h"

namespace {
// A signal handler may portably do little more than set a flag of this type; volatile makes the
// loop in main read it afresh each time.
volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: SeaWareOptimizer --exchange DIR [--forecast FILE] [--once] [--poll-ms N]\n"
               "       [--delay-ms N] [--late-ms N] [--displacement T] [--draught M] [--admiralty C]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace kovren::weather::optimizer;
  Options options;
  bool once = false;
  int pollMs = 500;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument as the option's value and moves i past it. It runs only after
    // the option's name has matched, and a missing value makes it false, so the chain falls
    // through to the usage text.
    auto next = [&](const char*& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--once") {
      once = true;
    } else if (a == "--exchange" && next(v)) {
      options.exchange = v;
    } else if (a == "--forecast" && next(v)) {
      options.forecast = v;
    } else if (a == "--poll-ms" && next(v)) {
      // atoi gives 0 for text that is no number, which the lower limit turns into 10 ms.
      pollMs = std::max(10, std::atoi(v));
    } else if (a == "--delay-ms" && next(v)) {
      options.delayMs = std::atoi(v);
    } else if (a == "--late-ms" && next(v)) {
      options.lateMs = std::atoi(v);
    } else if (a == "--displacement" && next(v)) {
      options.ship.displacement = std::atof(v);
    } else if (a == "--draught" && next(v)) {
      options.ship.draught = std::atof(v);
    } else if (a == "--admiralty" && next(v)) {
      options.ship.admiralty = std::atof(v);
    } else {
      return Usage();
    }
  }
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (options.exchange.empty() || !(options.ship.admiralty > 0)) return Usage();
  Optimizer optimizer(options);
  std::string error;
  if (!optimizer.LoadForecast(error)) {
    std::fprintf(stderr, "SeaWareOptimizer: %s\n", error.c_str());
    return 1;
  }
  if (once) {
    optimizer.RunOnce();
    return 0;
  }
  // Handlers are set for watching only; with --once the signals keep their default effect.
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  // The flag is read between rounds, so a round under way is finished before the program ends.
  while (!g_stop) {
    optimizer.RunOnce();
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return 0;
}
