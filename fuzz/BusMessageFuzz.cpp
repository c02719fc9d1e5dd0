// fuzz-deps: platform_win
// Requests and replies of the message bus come from other programs of the
// user; decoding must refuse anything malformed without reading past it or
// reserving memory the bytes do not justify.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/win/MessageBus_p.h"

using namespace kovren::win;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  if (auto q = bus::DecodeRequest(bytes); q.ok()) {
    // A decoded request encodes back to the same bytes.
    auto again = bus::EncodeRequest(*q);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
    if (q->block.size() > kMaxCopyDataBytes) __builtin_trap();
  }
  if (auto r = bus::DecodeReply(bytes); r.ok()) {
    if (r->windows.size() > bus::kMaxListedWindows) __builtin_trap();
    for (const auto& w : r->windows)
      if (w.className.size() > kMaxWindowTextBytes || w.title.size() > kMaxWindowTextBytes) __builtin_trap();
  }
  return 0;
}
