// fuzz-deps: platform_zeza
// The data-centre control reads reply files imported by hand and the web
// service's list of delivered files: both must refuse anything malformed
// (and any name with a folder part) without reading past the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/zeza/DataCentreControl.h"
#include "platform/zeza/DataCentreHttp_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  kovren::zeza::DataCentreReply reply;
  if (kovren::zeza::DecodeReplyFile(text, reply, error)) {
    for (const auto& [name, bytes] : reply.files)
      if (name.find('/') != std::string::npos || name == "..") __builtin_trap();
    // What decodes encodes back to the same reply.
    kovren::zeza::DataCentreReply again;
    if (!kovren::zeza::DecodeReplyFile(kovren::zeza::EncodeReplyFile(reply), again, error) ||
        again.status != reply.status || again.files != reply.files)
      __builtin_trap();
  }
  std::vector<std::pair<std::string, uint64_t>> files;
  if (kovren::zeza::ParseDeliveryList(text, files, error))
    for (const auto& f : files)
      if (!kovren::zeza::IsPlainTransferName(f.first)) __builtin_trap();
  return 0;
}
