// s57_senc_converter [--certificates <S63SYS/CERT>] [--keep <database file>]
//                    [--cells <kept cells folder>] [--cells-out <folder>]
//                    <output database file> <source folder>...
//
// The SDK's converter program: reads the S-57 exchange sets in the source
// folders into a new SENC database file for the SENC builder, which starts
// it and reads its report lines from standard output:
//   P <source> <sources> <stage> <step> <steps> <percent>
//   M <kind> <error 0|1> <code hex> <text>
//   R <cells read> <producer code or ->
// Exit code 0 when the file was written, 1 otherwise (the file is removed).
// --certificates names the S-63 certificate folder whose station opens
// encrypted S-63 cells; without it they are refused. --keep names the
// installed database file whose cells the sources do not carry are kept;
// --cells the source files kept with it (updates of those cells are
// applied to them) and --cells-out where the new database's go.
#include <cpl_error.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/navtor/SencConvert.h"

namespace {

std::atomic<bool> stopRequested{false};

class StdoutSink final : public sdk::gdb::senc::ConvertSink {
 public:
  void Progress(uint32_t source, uint32_t sources, uint32_t stage, uint32_t step, uint32_t steps,
                uint32_t percent) override {
    std::printf("P %u %u %u %u %u %u\n", source, sources, stage, step, steps, percent);
    std::fflush(stdout);
  }
  void Message(uint32_t kind, bool error, sdk::SDKResult code, const std::string& text) override {
    std::string line = text;
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    std::printf("M %u %d %x %s\n", kind, error ? 1 : 0, static_cast<unsigned>(code), line.c_str());
    std::fflush(stdout);
  }
  bool Cancelled() override { return stopRequested.load(); }
};

}  // namespace

int main(int argc, char** argv) {
  sdk::gdb::senc::ConvertOptions options;
  int first = 1;
  for (; first + 1 < argc; first += 2) {
    const std::string option = argv[first];
    if (option == "--certificates") options.certificateFolder = argv[first + 1];
    else if (option == "--keep") options.keepFrom = argv[first + 1];
    else if (option == "--cells") options.keptCells = argv[first + 1];
    else if (option == "--cells-out") options.cellsOut = argv[first + 1];
    else break;
  }
  if (argc - first < 2) {
    std::fprintf(stderr,
                 "usage: %s [--certificates <folder>] [--keep <file>] <output database file> "
                 "<source folder>...\n",
                 argv[0]);
    return 1;
  }
  // A stop request ends the conversion between cells; the output is removed.
  struct sigaction sa {};
  sa.sa_handler = [](int) { stopRequested = true; };
  sigaction(SIGTERM, &sa, nullptr);
  CPLSetErrorHandler(CPLQuietErrorHandler);
  std::vector<std::string> sources(argv + first + 1, argv + argc);
  StdoutSink sink;
  auto r = sdk::gdb::senc::ConvertExchangeSets(sources, argv[first], sink, options);
  if (!r) {
    sink.Message(sdk::gdb::senc::kMessageConverter, true, sdk::SDK_E_INTERNAL, r.error());
    return 1;
  }
  std::printf("R %u %s\n", r.value().cells, r.value().producer.empty() ? "-" : r.value().producer.c_str());
  return 0;
}
