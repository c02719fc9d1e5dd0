// fuzz-deps: routes
// LST line files come from other systems and from users: the reader must
// take any bytes without reading past them, and every object and point it
// hands on must respect the format's limits (names cut to 29 characters,
// point numbers in range, stored points below 85 degrees north and off the
// zero position).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "routes/LineFiles.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct CheckingStore : kovren::LineFileStore {
  uint32_t nextId = 1;
  bool StoreObject(kovren::IdRecord& record, int rangeCode, bool) override {
    Check(rangeCode == 2 || rangeCode == 9);
    Check(strnlen(record.name, sizeof record.name) <= 29);
    record.id = nextId++;
    return (record.id & 7) != 0;  // some stores fail, as a declined duplicate does
  }
  void StorePoint(const kovren::PointRecord& p) override {
    Check(p.id > 0 && p.id < nextId);
    Check(p.number >= 1);
    Check(p.lat < kovren::kLstPolarLimit);
    Check(p.lat != 0 || p.lon != 0);
  }
  void AppendInfo(uint32_t id, uint16_t, std::string_view text) override {
    Check(id > 0 && id < nextId);
    Check(text.size() < kovren::kLstLinePiece);
  }
  void AddAttached(kovren::IdRecord& record) override { Check(record.time > 0 && record.time < nextId); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int mode = 0; mode < 2; ++mode) {
    CheckingStore store;
    kovren::LineFileOptions options;
    options.singleRoute = mode == 1;
    options.fileName = "Fuzz.lst";
    options.fileTime = 1500000000;
    const kovren::LineFileCounts counts = kovren::ReadLineFile(text, options, store);
    Check(counts.routes >= 0 && counts.tracks >= 0 && counts.symbols >= 0 && counts.lines >= 0);
    Check(counts.routes + counts.tracks + counts.symbols + counts.lines < static_cast<int>(store.nextId));
  }
  kovren::LstPoint p = kovren::ParsePointLine(text.substr(0, 256));
  (void)p;
  return 0;
}
