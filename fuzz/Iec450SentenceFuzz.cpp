// fuzz-deps: sensors
// The IEC 61162-450 sentence check and its field checks on outside text, in
// both programs' variants: no read past the line, and a line that passes
// is left as it came, 8 to 80 characters long.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "sensors/SentenceCheck.h"

using namespace kovren::iec450;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // The line runs to its first NUL, as the receiver cuts it.
  // The input may be empty with no buffer at all (data null): a view of
  // it is still valid where strnlen's argument is not.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string line(bytes.substr(0, bytes.find('\0')));
  for (ProgramVariant variant : {ProgramVariant::Main, ProgramVariant::Setup}) {
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    sentence_info info;
    error_counters errors;
    const bool ok = CheckNmeaSentence(buffer.data(), buffer.data(), info, errors, variant);
    const int32_t faults = errors[kNmeaSyntaxError] + errors[kNmeaChecksumError];
    if (ok != (faults == 0) || faults > 1) __builtin_trap();
    if (ok && (std::string(buffer.data()) != line || line.size() < 8 || line.size() > 80)) __builtin_trap();
    if (ok && (IsStateSentence(info.formatterNumber) && info.formatterNumber > kFormatterCount)) __builtin_trap();
    SentenceCategory(info.formatterNumber);
  }
  return 0;
}
