#include "mainwindow/StationLink.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"

namespace kovren {

int ScreenDumpRequests = 0;
int ScreenDumpPalette = 0;

namespace {

constexpr const char* kRadar1Addresses[] = {"172.31.3.6", "192.168.31.101"};
constexpr const char* kRadar2Addresses[] = {"172.31.3.7", "192.168.31.102"};

bool IsOneOf(const std::string& text, const char* const (&list)[2]) {
  return text == list[0] || text == list[1];
}

bool IsIpv4(std::string_view text) {
  if (text.empty() || text.size() > 15) return false;
  const std::string s(text);
  in_addr a{};
  return ::inet_pton(AF_INET, s.c_str(), &a) == 1;
}

bool IsHostName(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  size_t label = 0;
  bool allDigitsOrDots = true;
  for (char c : text) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-') return false;
    if (!std::isdigit(u)) allDigitsOrDots = false;
    if (++label > 63) return false;
  }
  // A trailing dot ends the name; numbers alone are an address, not a name.
  return !allDigitsOrDots && (label > 0 || text.size() > 1);
}

// The fields after the command digit, commas read as blanks.
std::string FieldsAfterCommand(std::string_view command) {
  std::string rest(command.size() > 8 ? command.substr(8) : std::string_view{});
  for (char& c : rest)
    if (c == ',') c = ' ';
  return rest;
}

// Reads the next blank-separated word.
bool NextWord(const std::string& text, size_t& pos, std::string& word) {
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  const size_t start = pos;
  while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  word = text.substr(start, pos - start);
  return !word.empty();
}

bool ToLong(const std::string& word, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(word.c_str(), &end, 10);
  return errno == 0 && end && *end == 0;
}

bool ToDouble(const std::string& word, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(word.c_str(), &end);
  return errno == 0 && end && *end == 0 && out == out;
}

// "DDMM.mmm" style angle split as the position command sends it: `degreeDigits`
// digits of degrees, then minutes.
bool ReadAngle(const std::string& word, size_t degreeDigits, double limit, double& out) {
  if (word.size() <= degreeDigits) return false;
  for (size_t i = 0; i < degreeDigits; ++i)
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
  double minutes = 0;
  if (!ToDouble(word.substr(degreeDigits), minutes) || minutes < 0 || minutes >= 60) return false;
  out = std::atoi(word.substr(0, degreeDigits).c_str()) + minutes / 60.0;
  return out <= limit;
}

}  // namespace

bool KeepInputText(const char* bytes, int count, std::string& buffer) {
  if (count < kMinInputRead) return false;
  const std::string_view data(bytes, static_cast<size_t>(count));
  const size_t start = data.find_first_of("$!");
  if (start == std::string_view::npos) return false;
  if (buffer.size() > kNetInputCap) return false;
  std::string_view text = data.substr(start);
  text = text.substr(0, text.find('\0'));
  buffer.append(text);
  return true;
}

int RadarBufferForDatagram(const std::string& fromAddr, const std::string& fromPort, int radarPort) {
  if (fromPort != std::to_string(radarPort)) return -1;
  if (IsOneOf(fromAddr, kRadar1Addresses)) return kRadar1Buffer;
  if (IsOneOf(fromAddr, kRadar2Addresses)) return kRadar2Buffer;
  return -1;
}

// The unspecified address 0.0.0.0 names no station (it would reach this
// station itself).
bool StationAddressSet(std::string_view address) {
  if (IsIpv4(address)) {
    in_addr a{};
    ::inet_pton(AF_INET, std::string(address).c_str(), &a);
    return a.s_addr != 0;
  }
  return IsHostName(address);
}

std::vector<std::string> RemoteCommandBuffer::Feed(std::string_view bytes) {
  std::vector<std::string> commands;
  for (char c : bytes) {
    if (c == '\n') {
      if (!text_.empty() && text_.back() == '\r') text_.pop_back();
      if (!text_.empty()) commands.push_back(std::move(text_));
      text_.clear();
      continue;
    }
    if (text_.size() >= kRemoteCommandCap) {
      // No line end within the cap: not a command of this server.
      ++overflowed_;
      text_.clear();
    }
    text_.push_back(c);
  }
  return commands;
}

std::optional<std::string> RemoteCommandBuffer::TakeWholeCommand() {
  const std::optional<RemoteCommand> c = ParseRemoteCommand(text_);
  if (!c) return std::nullopt;
  bool whole = false;
  if (c->letter == 'Q' && c->digit == '1') {
    whole = true;
  } else if (c->letter == 'Q' && c->digit == '2') {
    const std::optional<RemotePosition> p = ParseRemotePosition(text_);
    whole = p && (p->hasPosition || p->mode == 0 || p->mode == 1);
  } else if (c->letter == 'Z') {
    // The numbers of each view command: decimals, then integers.
    static constexpr struct {
      char digit;
      int reals, ints;
    } kViewCommands[] = {{'1', 0, 7}, {'2', 4, 14}, {'3', 0, 4}};
    for (const auto& v : kViewCommands)
      if (c->digit == v.digit) whole = ParseRemoteNumbers(text_, v.reals, v.ints).has_value();
  }
  if (!whole) return std::nullopt;
  std::string command = std::move(text_);
  text_.clear();
  while (!command.empty() && command.back() == '\r') command.pop_back();
  return command;
}

std::optional<RemoteCommand> ParseRemoteCommand(std::string_view text) {
  if (text.size() < 8 || text.substr(0, 5) != "$PKVR") return std::nullopt;
  return RemoteCommand{text[5], text[7]};
}

std::optional<RemotePosition> ParseRemotePosition(std::string_view command) {
  const std::string fields = FieldsAfterCommand(command);
  size_t pos = 0;
  std::string word;
  RemotePosition p;
  long mode = 0;
  if (!NextWord(fields, pos, word) || !ToLong(word, mode)) return std::nullopt;
  p.mode = static_cast<int>(mode);
  std::string lat, ns, lon, ew;
  if (NextWord(fields, pos, lat) && NextWord(fields, pos, ns) && NextWord(fields, pos, lon) &&
      NextWord(fields, pos, ew) && (ns == "N" || ns == "S") && (ew == "E" || ew == "W") &&
      ReadAngle(lat, 2, 90.0, p.lat) && ReadAngle(lon, 3, 180.0, p.lon)) {
    if (ns == "S") p.lat = -p.lat;
    if (ew == "W") p.lon = -p.lon;
    p.hasPosition = true;
  }
  return p;
}

std::optional<RemoteNumbers> ParseRemoteNumbers(std::string_view command, int reals, int ints) {
  const std::string fields = FieldsAfterCommand(command);
  size_t pos = 0;
  std::string word;
  RemoteNumbers n;
  for (int i = 0; i < reals; ++i) {
    double v = 0;
    if (!NextWord(fields, pos, word) || !ToDouble(word, v)) return std::nullopt;
    n.reals.push_back(v);
  }
  for (int i = 0; i < ints; ++i) {
    long v = 0;
    if (!NextWord(fields, pos, word) || !ToLong(word, v)) return std::nullopt;
    n.ints.push_back(v);
  }
  return n;
}

std::vector<uint32_t> RouteConfirmationIds(std::string_view text) {
  constexpr std::string_view kTag = "$PKVRZ,8";
  std::vector<uint32_t> ids;
  for (size_t at = text.find(kTag); at != std::string_view::npos; at = text.find(kTag, at + kTag.size())) {
    size_t p = at + kTag.size();
    while (p < text.size() && (text[p] == ',' || text[p] == ' ')) ++p;
    size_t end = p;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && end - p < 10) ++end;
    if (end == p) continue;
    const unsigned long long id = std::strtoull(std::string(text.substr(p, end - p)).c_str(), nullptr, 10);
    if (id <= UINT32_MAX) ids.push_back(static_cast<uint32_t>(id));
  }
  return ids;
}

bool RemoteViewerAllowed(const std::string& peer, const std::string& station5, const std::string& station6,
                         const std::vector<std::string>& allowedViewers) {
  if (peer.empty()) return false;
  for (const std::string* s : {&station5, &station6})
    if (StationAddressSet(*s) && *s == peer) return true;
  for (const std::string& v : allowedViewers)
    if (v == peer) return true;
  return false;
}

StationExchangeSettings ReadStationExchangeSettings(const std::string& folder) {
  StationExchangeSettings s;
  const std::string platform = folder + "/Platform.ini";
  util::TIniFile ini(platform);
  // A port number 1..65535 of `section` `key`, else `fallback` (logged).
  const auto readPort = [&](const char* section, const char* key, int fallback) {
    const std::string text = ini.ReadString(section, key, std::to_string(fallback));
    long number = 0;
    if (ToLong(text, number) && number >= 1 && number <= 65535) return static_cast<int>(number);
    util::OutputDebugString("<StationExchange> " + platform + " [" + section + "] " + key + " \"" + text +
                            "\": not a port number 1..65535; " + std::to_string(fallback) + " is used");
    return fallback;
  };
  s.ftpPort = std::to_string(readPort("StationExchange", "FtpPort", 21));
  s.remoteViewPort = readPort("StationExchange", "RemoteViewPort", s.remoteViewPort);
  s.conningPort = readPort("Conning", "Port", s.conningPort);
  std::string viewers = ini.ReadString("StationExchange", "RemoteViewers", "");
  for (char& c : viewers)
    if (c == ',' || c == ';') c = ' ';
  size_t pos = 0;
  std::string word;
  while (NextWord(viewers, pos, word)) {
    if (IsIpv4(word))
      s.remoteViewers.push_back(word);
    else
      util::OutputDebugString("<StationExchange> " + platform + " [StationExchange] RemoteViewers: \"" + word +
                              "\" is not an IPv4 address; left out");
  }

  const std::string route = ini.ReadString("Radar", "RouteAddress", s.radarRouteAddress);
  if (IsIpv4(route))
    s.radarRouteAddress = route;
  else
    util::OutputDebugString("<StationExchange> " + platform + " [Radar] RouteAddress \"" + route +
                            "\": not an IPv4 address; " + s.radarRouteAddress + " is used");

  const std::string login = folder + "/StationLogin.ini";
  struct stat st {};
  if (::stat(login.c_str(), &st) != 0) return s;
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    util::OutputDebugString("<StationExchange> " + login +
                            ": readable by group or others; the station login is not used until it is "
                            "readable by its owner only");
    return s;
  }
  util::TIniFile loginIni(login);
  s.user = loginIni.ReadString("Login", "User", "");
  s.password = loginIni.ReadString("Login", "Password", "");
  return s;
}

}  // namespace kovren
