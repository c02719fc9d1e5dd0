// bench-deps: platform_util
//
// The language switch reads a language file key by key: about 36 sections
// and a few thousand keys, each through the INI class. These programs time
// that pattern on a file of the same shape, with the parsed file cached and
// right after the file changed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"

namespace {

constexpr int kSections = 36;
constexpr int kKeysPerSection = 80;

struct LanguageFile {
  std::string path;
  std::vector<std::pair<std::string, std::string>> keys;  // section, key

  LanguageFile() {
    path = (std::filesystem::temp_directory_path() / "kovren-bench-lang.lng").string();
    std::string text;
    for (int s = 0; s < kSections; ++s) {
      std::string section = "Section" + std::to_string(s);
      text += "[" + section + "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k) {
        std::string key = (k % 3 == 0 ? "h" : "") + std::to_string(k) + (k % 5 == 0 ? "b" : "");
        text += key + "=Caption text number " + std::to_string(k) + " of the form|second line\r\n";
        keys.emplace_back(section, key);
      }
      text += "\r\n";
    }
    kovren::util::WriteFileAtomic(path, text);
  }
  ~LanguageFile() { std::remove(path.c_str()); }
};

const LanguageFile& File() {
  static LanguageFile f;
  return f;
}

size_t ReadAll(const LanguageFile& f) {
  kovren::util::TIniFile ini(f.path);
  size_t found = 0;
  for (const auto& [section, key] : f.keys) {
    std::string v = ini.ReadString(section, key, "!");
    found += v != "!";
    benchmark::DoNotOptimize(v);
  }
  return found;
}

void BM_ReadEveryKeyCached(benchmark::State& state) {
  const LanguageFile& f = File();
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(f));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.keys.size()));
  if (ReadAll(f) != f.keys.size()) state.SkipWithError("keys not found");
}
BENCHMARK(BM_ReadEveryKeyCached)->Unit(benchmark::kMillisecond);

// One key after each change of the file: the parse of the whole file.
void BM_FirstReadAfterChange(benchmark::State& state) {
  const LanguageFile& f = File();
  kovren::util::TIniFile ini(f.path);
  std::string text;
  kovren::util::ReadFileString(f.path, text);
  for (auto _ : state) {
    state.PauseTiming();
    kovren::util::WriteFileAtomic(f.path, text);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ini.ReadString("Section0", "h0b", ""));
  }
  if (ini.ReadString("Section35", "1", "") != "Caption text number 1 of the form|second line")
    state.SkipWithError("wrong value");
}
BENCHMARK(BM_FirstReadAfterChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
