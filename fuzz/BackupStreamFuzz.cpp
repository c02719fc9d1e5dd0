// fuzz-deps: routes
// The object stream of a backup ("morvov.dat") comes out of archives made
// elsewhere or received from another station: the reader must take any
// bytes, never read past them, stop with a result code of its steps, and
// hand on only what the stream's limits allow.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "routes/UserBackup.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct CheckingStore : kovren::BackupStore {
  uint32_t stored = 0;
  bool StoreObject(kovren::IdRecord& r, int rangeCode) override {
    Check(rangeCode == 0 || rangeCode == 2 || rangeCode == 9);
    Check(r.type >= 1 && r.type <= 10 && r.type != 4 && r.kind != 0);
    ++stored;
    return (r.lat1 & 3) != 0;  // some stores fail, as a declined duplicate does
  }
  bool StoreReplicatedRoute(kovren::IdRecord& r, bool) override {
    Check(r.type == kovren::kObjRoute);
    ++stored;
    return (r.lat1 & 1) == 0;
  }
  void StorePoint(const kovren::PointRecord&) override { Check(stored > 0); }
  void StoreInfo(uint32_t, uint16_t, std::string_view text) override {
    Check(text.size() < kovren::kBackupMaxInfo);
  }
  void DeleteObject(uint16_t, uint32_t) override {}
  void DeleteAttached(uint32_t) override {}
  void AddAttached(kovren::IdRecord& r) override { Check(r.type == kovren::kObjRouteAttached); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  for (int mode = 0; mode < 4; ++mode) {
    kovren::BackupReadOptions o;
    o.ftpReceived = (mode & 1) != 0;
    o.oldFormat = (mode & 2) != 0;
    o.foreign = mode == 3;
    o.primaryRouteId = 77;
    CheckingStore store;
    const kovren::BackupReadResult r = kovren::ReadBackupStream(stream, o, store);
    Check(r.result >= 0 && r.result <= 8);
    Check(r.stopOffset <= size);
    Check(r.routes + r.tracks + r.symbols + r.lines <= static_cast<int>(store.stored));
    // Every object takes at least its 64-byte record.
    Check(store.stored <= size / 64);
  }
  return 0;
}
