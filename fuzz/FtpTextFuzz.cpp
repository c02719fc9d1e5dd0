// fuzz-deps: platform_ftp
// Command lines and file names come from the partner station's FTP client,
// replies from its server: every parser of that text must refuse what it
// cannot use without reading past it, and a file name must never come out
// holding a path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ftp/FtpProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::ftp;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto cmd = ParseFtpCommand(text)) {
    if (cmd->verb.size() < 3 || cmd->verb.size() > 4) __builtin_trap();
    const std::string base = FtpBaseName(cmd->arg);
    if (base.find_first_of("/\\:") != std::string::npos || base == "." || base == "..") __builtin_trap();
  }
  const std::string base = FtpBaseName(text);
  if (base.find_first_of("/\\:") != std::string::npos || base == "." || base == "..") __builtin_trap();
  if (auto pasv = ParsePasvReply(text)) {
    auto again = ParsePasvReply(FormatPasvReply(pasv->host, pasv->port));
    if (!again || again->host != pasv->host || again->port != pasv->port) __builtin_trap();
  }
  FtpReplyReader reader;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    if (auto code = reader.Feed(text.substr(pos, end - pos))) {
      if (*code < 100 || *code > 599) __builtin_trap();
    }
    pos = end + 1;
  }
  return 0;
}
