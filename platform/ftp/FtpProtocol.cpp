#include "platform/ftp/FtpProtocol.h"

#include <cctype>
#include <charconv>

namespace kovren::ftp {

namespace {
std::string_view StripLineEnd(std::string_view s) {
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  return s;
}
bool HasControl(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}
}  // namespace

std::optional<FtpCommand> ParseFtpCommand(std::string_view line) {
  if (line.size() > kMaxCommandLine) return std::nullopt;
  line = StripLineEnd(line);
  if (line.empty() || HasControl(line)) return std::nullopt;
  size_t sp = line.find(' ');
  std::string_view verb = line.substr(0, sp);
  if (verb.size() < 3 || verb.size() > 4) return std::nullopt;
  FtpCommand cmd;
  for (char c : verb) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    cmd.verb += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (sp != std::string_view::npos) cmd.arg = std::string(line.substr(sp + 1));
  return cmd;
}

std::string FtpBaseName(std::string_view clientName) {
  size_t cut = clientName.find_last_of("/\\:");
  std::string_view base = cut == std::string_view::npos ? clientName : clientName.substr(cut + 1);
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  while (!base.empty() && base.front() == ' ') base.remove_prefix(1);
  if (base.empty() || base == "." || base == ".." || HasControl(base)) return {};
  return std::string(base);
}

std::optional<FtpReplyLine> ParseFtpReplyLine(std::string_view line) {
  if (line.size() > kMaxReplyLine) return std::nullopt;
  line = StripLineEnd(line);
  FtpReplyLine r;
  if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
      std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2])) &&
      (line.size() == 3 || line[3] == ' ' || line[3] == '-')) {
    int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    if (code >= 100 && code <= 599) {
      r.code = code;
      r.multiLine = line.size() > 3 && line[3] == '-';
      r.text = std::string(line.size() > 4 ? line.substr(4) : std::string_view());
      return r;
    }
  }
  r.text = std::string(line);  // a line inside a multi-line reply
  return r;
}

std::optional<int> FtpReplyReader::Feed(std::string_view line) {
  if (failed_) return std::nullopt;
  auto parsed = ParseFtpReplyLine(line);
  if (!parsed) {
    failed_ = true;
    return std::nullopt;
  }
  std::string_view plain = StripLineEnd(line);
  if (pendingCode_ == 0) {
    if (parsed->code == 0) {
      failed_ = true;  // a reply must start with its code
      return std::nullopt;
    }
    text_ = std::string(plain);
    lines_ = 1;
    if (!parsed->multiLine) return parsed->code;
    pendingCode_ = parsed->code;
    return std::nullopt;
  }
  if (++lines_ > kMaxReplyLines) {
    failed_ = true;
    return std::nullopt;
  }
  text_ += "\r\n";
  text_ += plain;
  if (parsed->code == pendingCode_ && !parsed->multiLine) {
    int code = pendingCode_;
    pendingCode_ = 0;
    return code;
  }
  return std::nullopt;
}

std::optional<PassiveAddress> ParsePasvReply(std::string_view text) {
  // The six numbers follow the first digit after the code and its text;
  // servers differ in the parentheses, so only the numbers count.
  size_t pos = text.find('(');
  if (pos == std::string_view::npos) {
    pos = text.size() > 4 ? 4 : text.size();
    while (pos < text.size() && !std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
  } else {
    ++pos;
  }
  int n[6];
  for (int i = 0; i < 6; ++i) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    unsigned v = 0;
    auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), v);
    if (ec != std::errc() || v > 255 || end == text.data() + pos || end - (text.data() + pos) > 3)
      return std::nullopt;
    n[i] = static_cast<int>(v);
    pos = static_cast<size_t>(end - text.data());
    if (i < 5) {
      if (pos >= text.size() || text[pos] != ',') return std::nullopt;
      ++pos;
    }
  }
  PassiveAddress a;
  a.host = std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]) + "." +
           std::to_string(n[3]);
  a.port = static_cast<uint16_t>(n[4] * 256 + n[5]);
  if (a.port == 0) return std::nullopt;
  return a;
}

std::string FormatPasvReply(std::string_view dottedAddress, uint16_t port) {
  std::string a(dottedAddress);
  for (char& c : a)
    if (c == '.') c = ',';
  return "227 Entering Passive Mode (" + a + "," + std::to_string(port / 256) + "," + std::to_string(port % 256) +
         ").";
}

}  // namespace kovren::ftp
