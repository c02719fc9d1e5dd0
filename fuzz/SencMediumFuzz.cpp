// fuzz-deps: charts
// A SENC database folder on a medium (a NavStick's SENC folder or a
// database folder chosen in the chart loader) names itself in root.cat:
// any bytes must read or fail cleanly, a name is used only when it is one
// plain folder name, and its compile date reads or gives 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "charts/NavtorS63Manager.h"
#include "platform/navtor/SencBuilder.h"
#include "testsupport/TempFolder.h"

namespace senc = sdk::gdb::senc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kovren::testing::TempFolder scratch("sencfuzz");
  if (!scratch.ok()) {
    std::fprintf(stderr, "SencMediumFuzz: cannot make a scratch folder in the temporary folder\n");
    std::abort();
  }
  if (FILE* f = std::fopen((scratch.str() + "/root.cat").c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  senc::SencDatabaseInfo info;
  if (senc::ReadSencDatabaseInfo(scratch.str(), &info)) {
    const bool plain = senc::IsSencDatabaseName(info.name);
    if (plain && (info.name.find('/') != std::string::npos || info.name == ".." || info.name == "."))
      __builtin_trap();
    const double date = kovren::NavtorS63Manager::CompileDate(info.compiled);
    if (date < 0) __builtin_trap();
  }
  kovren::NavtorS63Manager::CompileDate(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
