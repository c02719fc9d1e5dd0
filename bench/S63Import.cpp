// Import of an S-63 exchange set of the NOAA test cell (US4MD81M with its
// three updates): permits opened with the HW_ID, signatures checked under
// the SA certificate, cells Blowfish-decrypted and unzipped in memory and
// imported from /vsimem/. Beside it the import of the plain cell, so the
// cost of the protection shows as the difference.
// bench-deps: platform_zeza zeza_exchangeset
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/util/FileIo.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/S57MemoryImport.h"
#include "platform/zeza/S63.h"
#include "platform/zeza/tools/ExchangeSetWriter.h"
#include "testsupport/TestData.h"

namespace {

using namespace kovren;
using namespace kovren::zeza;

constexpr size_t kObjects = 7339;
const s63::HwId kHwId{0x10, 0x20, 0x30, 0x40, 0x50};

std::string NoaaFolder() { return kovren::testing::TestDataDir().string() + "/enc/US4MD81M"; }

std::string MakeFolder() {
  char tmpl[] = "/tmp/s63bench-XXXXXX";
  return mkdtemp(tmpl) ? std::string(tmpl) : std::string();
}

// The S-63 set, made once with throwaway keys; its SA certificate PEM.
struct S63Set {
  std::string root, saPem;
  ~S63Set() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(std::filesystem::path(root).parent_path(), ec);
  }
};
// A static object, so that its folder goes when the program ends.
const S63Set* TheSet() {
  static S63Set made;
  static S63Set* set = [] {
    S63Set* s = &made;
    static s63::DsaKeyPair sa = s63::DsaKeyPair::Generate(512).value();
    static s63::DsaKeyPair ds = s63::DsaKeyPair::Generate(512).value();
    s->saPem = sa.SelfSignedCertificatePem("Bench SA", 30).value();
    ExchangeSetCell cell;
    cell.name = "US4MD81M";
    for (const char* ext : {".000", ".001", ".002", ".003"}) cell.files.push_back(NoaaFolder() + "/US4MD81M" + ext);
    ExchangeSetOptions o;
    o.layout = ExchangeSetLayout::S63;
    o.dataServerKey = &ds;
    o.saKey = &sa;
    o.hwId = kHwId;
    std::string folder = MakeFolder();
    auto r = WriteExchangeSet(folder + "/set", {cell}, o);
    if (!r) return s;
    s->root = r->root;
    return s;
  }();
  return set;
}

void BM_ImportNoaaCellPlain(benchmark::State& state) {
  if (!std::filesystem::exists(NoaaFolder() + "/US4MD81M.000")) {
    state.SkipWithError(kovren::testing::NoNoaaCell().c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = MakeFolder();
    state.ResumeTiming();
    auto store = ChartStore::Open(folder + "/db", true);
    auto report = store ? ImportS57Cell(**store, NoaaFolder() + "/US4MD81M.000")
                        : util::Result<S57ImportReport>(util::MakeError(store.error()));
    if (!report || report->objectCount != kObjects) {
      state.SkipWithError("import failed");
      break;
    }
    state.PauseTiming();
    store = util::MakeError("closed");
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportNoaaCellPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ImportNoaaS63Set(benchmark::State& state) {
  if (!std::filesystem::exists(NoaaFolder() + "/US4MD81M.000")) {
    state.SkipWithError(kovren::testing::NoNoaaCell().c_str());
    return;
  }
  const S63Set* set = TheSet();
  if (set->root.empty()) {
    state.SkipWithError("S-63 set not made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = MakeFolder();
    state.ResumeTiming();
    // The station: permits of the medium, the SA certificate.
    s63::S63Station station;
    station.hwId = kHwId;
    station.today = "20261217";
    std::string permits;
    util::ReadFileString(set->root + "/PERMIT.TXT", permits);
    station.permits = s63::ParsePermitFile(permits).value();
    station.sa = s63::Certificate::Parse(set->saPem).value();
    std::vector<MemoryCellFile> files;
    for (const char* ext : {".000", ".001", ".002", ".003"}) {
      std::string name = std::string("US4MD81M") + ext;
      auto c = s63::OpenS63Cell(station, set->root + "/ENC_ROOT/US4MD81M/" + name);
      if (c.sse != s63::SseOk) {
        state.SkipWithError(c.text.c_str());
        return;
      }
      files.push_back({name, std::move(c.clear)});
    }
    auto store = ChartStore::Open(folder + "/db", true);
    auto report = store ? ImportS57CellFromMemory(**store, files)
                        : util::Result<S57ImportReport>(util::MakeError(store.error()));
    if (!report || report->objectCount != kObjects) {
      state.SkipWithError("import failed");
      break;
    }
    state.PauseTiming();
    store = util::MakeError("closed");
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportNoaaS63Set)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The protection alone: permits, signatures, decryption and unzip of the
// four files, no import.
void BM_OpenNoaaS63Files(benchmark::State& state) {
  const S63Set* set = std::filesystem::exists(NoaaFolder() + "/US4MD81M.000") ? TheSet() : nullptr;
  if (!set || set->root.empty()) {
    state.SkipWithError("no NOAA test cells or no S-63 set");
    return;
  }
  std::string permits;
  util::ReadFileString(set->root + "/PERMIT.TXT", permits);
  for (auto _ : state) {
    s63::S63Station station;
    station.hwId = kHwId;
    station.today = "20261217";
    station.permits = s63::ParsePermitFile(permits).value();
    station.sa = s63::Certificate::Parse(set->saPem).value();
    for (const char* ext : {".000", ".001", ".002", ".003"}) {
      auto c = s63::OpenS63Cell(station, set->root + "/ENC_ROOT/US4MD81M/US4MD81M" + ext);
      if (c.sse != s63::SseOk) {
        state.SkipWithError(c.text.c_str());
        return;
      }
      benchmark::DoNotOptimize(c.clear.data());
    }
  }
}
BENCHMARK(BM_OpenNoaaS63Files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
