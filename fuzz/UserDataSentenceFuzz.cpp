// fuzz-deps: routes
// "$PKVRS" and "$PKVRP" sentences arrive on an NMEA input from another
// system: each line of the input goes to the handler as the sentence input
// hands it on, against a real user database in a scratch folder. Nothing
// may be stored outside the records' limits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/util/Paths.h"
#include "routes/ReceivedUserObjects.h"
#include "routes/UserDatabase.h"
#include "testsupport/TempFolder.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One scratch folder per process in the temporary folder ($TMPDIR when
  // set), removed at exit; the database starts afresh every 500 inputs.
  static const kovren::testing::TempFolder scratch("userdatafuzz");
  static int runs = 0;
  if (!scratch.ok()) {
    std::fprintf(stderr, "UserDataSentenceFuzz: cannot make a scratch folder in the temporary folder\n");
    std::abort();
  }
  if (runs++ % 500 == 0) {
    kovren::CloseUserDatabase();
    std::error_code ec;
    std::filesystem::remove_all(scratch.path() / "Data_A", ec);
    kovren::util::SetProgramFolder(scratch.str());
    if (!kovren::InitUserDatabase()) std::abort();
  }
  kovren::ResetReceivedUserObjects();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (kovren::ReceiveUserDataSentence(line.substr(0, 200))) {
      const kovren::IdRecord& r = kovren::IdBuffer;
      Check(r.type >= 1 && r.type <= 10);
      Check(strnlen(r.name, sizeof r.name) <= 29);
    }
    (void)kovren::PrepareUserDataSentence(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}
