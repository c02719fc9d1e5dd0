// bench-deps: platform_isam
// The user database's hot paths: storing one track point (one durable
// transaction each) and drawing's batch read of 500 points of one object.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/isam/IsamFile.h"

using namespace kovren::isam;

namespace {

IsamFileDef PointDef(const std::string& path) {
  return {path, 38, false, 0x42, {{5, false, {{2, 4, SegmentMode::SignedInt}, {6, 2, SegmentMode::SignedInt}}}}};
}

std::vector<uint8_t> Point(int32_t id, int16_t no) {
  std::vector<uint8_t> r(38, 0);
  std::memcpy(&r[2], &id, 4);
  std::memcpy(&r[6], &no, 2);
  std::memcpy(&r[8], &id, 4);
  return r;
}

struct TempFile {
  TempFile() {
    char tmpl[] = "/tmp/isambench.XXXXXX";
    if (const char* made = mkdtemp(tmpl)) dir = made;
  }
  ~TempFile() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::string dir;
};

void BM_AddTrackPoint(benchmark::State& state) {
  TempFile tmp;
  if (tmp.dir.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  IsamFile f;
  if (f.Create(PointDef(tmp.dir + "/point")) != NoError) state.SkipWithError("create failed");
  int32_t id = 1;
  int16_t no = 0;
  for (auto _ : state) {
    if (++no == 30000) {
      no = 1;
      ++id;
    }
    if (f.AddRecord(Point(id, no)) != NoError) state.SkipWithError("add failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddTrackPoint)->Unit(benchmark::kMicrosecond);

void BM_BatchRead500(benchmark::State& state) {
  TempFile tmp;
  if (tmp.dir.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto def = PointDef(tmp.dir + "/point");
  {
    // Three objects of 1000 points; the middle one is read.
    IsamFile f;
    if (f.Create(def) != NoError) state.SkipWithError("create failed");
    for (int32_t id = 1; id <= 3; ++id)
      for (int16_t no = 1; no <= 1000; ++no) f.AddRecord(Point(id, no));
  }
  IsamFile f;
  if (f.Open(def) != NoError) state.SkipWithError("open failed");
  std::vector<uint8_t> buf(21000);
  int32_t id = 2;
  std::vector<uint8_t> idBytes(4);
  std::memcpy(idBytes.data(), &id, 4);
  const auto prefix = f.TransformKey(5, idBytes);
  uint32_t count = 0, total = 0;
  for (auto _ : state) {
    f.DoBatch(BatchMode::First, prefix, buf, count);
    total += count;
    benchmark::DoNotOptimize(buf.data());
  }
  if (total != 500 * state.iterations()) state.SkipWithError("wrong batch size");
  state.SetItemsProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_BatchRead500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
