// Runs a fuzz harness over seed files, so every harness builds and runs in
// the ordinary test suite. Arguments: files or folders of seeds. A folder
// that does not exist counts as empty; the harness still runs once on an
// empty input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

static void RunFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

int main(int argc, char** argv) {
  LLVMFuzzerTestOneInput(nullptr, 0);
  size_t n = 0;
  for (int i = 1; i < argc; ++i) {
    fs::path p(argv[i]);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (const auto& e : fs::recursive_directory_iterator(p, ec))
        if (e.is_regular_file()) {
          RunFile(e.path());
          ++n;
        }
    } else if (fs::is_regular_file(p, ec)) {
      RunFile(p);
      ++n;
    }
  }
  std::printf("ran %zu seed files\n", n);
  return 0;
}
