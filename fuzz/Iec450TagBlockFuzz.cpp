// fuzz-deps: sensors
// IEC 61162-450 tag blocks on outside text: the framing walk, every tag
// block parameter and the move of the sentence to the front of the line
// buffer stay inside the line; a passing line leaves a sentence (or, with
// tag blocks only, the line) no longer than it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "sensors/TagBlocks.h"

using namespace kovren::iec450;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // The input may be empty with no buffer at all (data null): a view of
  // it is still valid where strnlen's argument is not.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string line(bytes.substr(0, bytes.find('\0')));
  for (bool keep : {false, true}) {
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    tag_data tag;
    error_counters errors;
    const bool ok = ParseTagBlocks(buffer.data(), buffer.data(), tag, errors, "EI9999", keep);
    const size_t left = std::strlen(buffer.data());
    if (left > line.size()) __builtin_trap();
    if (ok && (!tag.valid || left == 0)) __builtin_trap();
    if (tag.lineCount != -1 && (tag.lineCount < 1 || tag.lineCount > 999)) __builtin_trap();
    if (tag.groupId != -1 && (tag.groupId < 1 || tag.groupId > 99 || tag.groupTotal < tag.groupNumber)) __builtin_trap();
    if (std::strlen(tag.source) > 6 || std::strlen(tag.destination) > 6) __builtin_trap();
  }
  // One block alone, as the parser is handed it.
  std::vector<char> block(line.begin(), line.end());
  block.push_back(0);
  tag_data tag;
  error_counters errors;
  ParseTagBlock(block.data(), tag, errors, nullptr);
  return 0;
}
