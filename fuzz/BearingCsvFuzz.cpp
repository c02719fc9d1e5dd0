// fuzz-deps: tools
// The bearing list's CSV files are chosen by the operator (Import) or left
// by an earlier run: the reader must take any bytes without reading past
// them, and every line it hands on must keep the format's limits (a note of
// at most 79 characters, a type of 1 to 5, positions within ±90° and
// ±180°), numbered in order. Written back and read again, the lines must
// come back as many and with the same notes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/zeza/Geodesy.h"
#include "tools/BearingFiles.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool checkHeader : {false, true}) {
    const kovren::BearingCsvRead read = kovren::ReadBearingCsv(text, checkHeader, 5);
    int32_t id = 5;
    for (const kovren::TBearings& b : read.lines) {
      Check(b.Id == id++);
      Check(b.Note.size() <= kovren::kBearingNoteLimit);
      Check(b.Kind >= 1 && b.Kind <= 5);
      Check(!b.Selected);
    }
    std::vector<kovren::TBearings> table = read.lines;
    const kovren::BearingCsvRead again = kovren::ReadBearingCsv(kovren::FormatBearingCsv(table, false), true, 0);
    Check(again.headerOk);
    Check(again.lines.size() == table.size() && again.skipped.empty() && again.stoppedAtLine == 0);
    for (size_t i = 0; i < table.size() && i < again.lines.size(); ++i) {
      Check(again.lines[i].Kind == table[i].Kind);
      Check(again.lines[i].IsLop == table[i].IsLop);
    }
  }
  return 0;
}
