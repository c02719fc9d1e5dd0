// fuzz-deps: platform_zeza
// S-63 texts come from chart media and data suppliers: permit files,
// signature files, certificates and the encrypted cells. Any bytes must give
// a result or a refusal; a refused cell leaves no clear bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/zeza/S63.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::zeza::s63;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto permits = ParsePermitFile(text);
  if (permits.ok()) {
    const HwId hw{1, 2, 3, 4, 5};
    for (const auto& p : permits->permits) {
      if (p.permit.size() != 64 || p.cellName.size() != 8) __builtin_trap();
      CellKeys keys;
      (void)OpenCellPermit(p, hw, keys);
    }
  }
  auto sig = ParseSignatureFile(text);
  if (sig.ok() && (sig->p.empty() || sig->y.empty())) __builtin_trap();
  (void)Certificate::Parse(text);
  (void)ParseHwId(text);
  std::string clear;
  const CellKeys keys{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
  if (DecryptCell(text, keys, clear, nullptr, 1 << 20) != SseOk && !clear.empty()) __builtin_trap();
  return 0;
}
