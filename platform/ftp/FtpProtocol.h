// The text of the FTP exchange between stations (an RFC 959 subset): the
// parsing of command lines and replies, with explicit bounds, shared by the
// server and the client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovren::ftp {

// Longest command line the server takes, line end included (RFC 959
// leaves it open; 512 is the common server limit).
inline constexpr size_t kMaxCommandLine = 512;
// Longest reply line and most lines of one reply the client takes.
inline constexpr size_t kMaxReplyLine = 4096;
inline constexpr int kMaxReplyLines = 200;

struct FtpCommand {
  std::string verb;  // upper case, 3 or 4 letters
  std::string arg;   // the text after one space; may be empty
};

// Parses one command line ("STOR TransferData.zip\r\n"; the CR LF or a
// lone LF is optional). Fails on an empty or over-long line, a verb that is
// not 3-4 letters, or control characters (NUL, CR or LF inside, ...).
std::optional<FtpCommand> ParseFtpCommand(std::string_view line);

// The base name of a file name sent by a client: what follows the last
// '/', '\' or ':' ("../x" -> "x", "C:\Temp\a.zip" -> "a.zip"). Empty when
// nothing usable is left ("", ".", "..", "dir/").
std::string FtpBaseName(std::string_view clientName);

// One reply line of a server: "226 Transfer complete." or the first line
// of a multi-line reply "220-Hello" (multiLine), or another line of one.
struct FtpReplyLine {
  int code = 0;           // 100..599; 0 for a line inside a multi-line reply
  bool multiLine = false; // "ddd-"
  std::string text;       // after the code and separator
};
std::optional<FtpReplyLine> ParseFtpReplyLine(std::string_view line);

// Assembles replies from lines: Feed returns the complete reply's code once
// its last line has come (an "ddd " line with the code of its first line).
// After a malformed first line or a reply over kMaxReplyLines lines it
// fails for good (Failed()).
class FtpReplyReader {
 public:
  // Feeds one line (line end optional). Returns the reply code when a reply
  // is complete, else nothing.
  std::optional<int> Feed(std::string_view line);
  bool Failed() const { return failed_; }
  // The complete reply's lines joined with CR LF, without the last CR LF.
  const std::string& Text() const { return text_; }

 private:
  int pendingCode_ = 0;
  int lines_ = 0;
  bool failed_ = false;
  std::string text_;
};

// Reads "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)": the address as
// dotted text and the port. Fails unless six numbers 0..255 are found.
struct PassiveAddress {
  std::string host;
  uint16_t port = 0;
};
std::optional<PassiveAddress> ParsePasvReply(std::string_view text);

// The reply of the server to PASV for an address and port.
std::string FormatPasvReply(std::string_view dottedAddress, uint16_t port);

}  // namespace kovren::ftp
