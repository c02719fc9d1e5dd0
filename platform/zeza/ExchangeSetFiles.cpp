// Serial, product, media and status files of an exchange set (see
// ExchangeSetFiles.h).
#include "platform/zeza/ExchangeSetFiles.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "platform/zeza/TextLines_p.h"

namespace kovren::zeza {

using util::MakeError;
using util::Result;

namespace {

constexpr size_t kMaxLines = 200'000;

std::string_view Trim(std::string_view s) { return TrimSpace(s); }

// Calls `line(number, text)` for each line, trimmed, empty ones skipped.
// Error when over the caps.
template <class F>
Result<void> ForEachLine(std::string_view text, F line) {
  if (text.size() > kExchangeTextCap) return MakeError(std::to_string(text.size()) + " bytes, over the cap");
  size_t pos = 0;
  int n = 0;
  while (pos < text.size()) {
    std::string_view l = NextLine(text, pos);
    if (static_cast<size_t>(++n) > kMaxLines) return MakeError("more than 200,000 lines");
    l = Trim(l);
    if (!l.empty()) line(n, l);
  }
  return {};
}

// The comma-separated fields of a line, trimmed; at most maxParts.
std::vector<std::string_view> Split(std::string_view line, size_t maxParts) {
  std::vector<std::string_view> parts = SplitAt(line, ',', maxParts);
  for (std::string_view& p : parts) p = Trim(p);
  return parts;
}

bool ToInt(std::string_view s, int& v) { return WholeNumber(s, v); }

bool ToDouble(std::string_view s, double& v) {
  std::istringstream in{std::string(s)};
  in.imbue(std::locale::classic());
  in >> v;
  return !in.fail() && in.eof();
}

bool IsDate(std::string_view s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string Where(int line) { return "line " + std::to_string(line) + ": "; }

std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

std::string Real(double v) {
  std::ostringstream o;
  o.imbue(std::locale::classic());
  o.precision(9);
  o << v;
  return o.str();
}

}  // namespace

// ---- SERIAL.ENC ----

Result<SerialFile> ParseSerialFile(std::string_view text) {
  if (text.size() > 4096) return MakeError("serial file over 4 KiB");
  std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  if (line.size() < 39) return MakeError("line 1: " + std::to_string(line.size()) + " characters, 39 expected");
  SerialFile s;
  s.dataServer = std::string(Trim(line.substr(0, 2)));
  s.week = std::string(Trim(line.substr(2, 10)));
  s.date = std::string(line.substr(12, 8));
  s.kind = std::string(Trim(line.substr(20, 10)));
  s.version = std::string(line.substr(30, 5));
  if (s.dataServer.size() != 2 || !std::isalnum(static_cast<unsigned char>(s.dataServer[0])) ||
      !std::isalnum(static_cast<unsigned char>(s.dataServer[1])))
    return MakeError("line 1 columns 1-2: data server code is not two letters or digits");
  if (!IsDate(s.date)) return MakeError("line 1 columns 13-20: issue date is not YYYYMMDD");
  if (s.kind != "BASE" && s.kind != "UPDATE") return MakeError("line 1 columns 21-30: kind is not BASE or UPDATE");
  if (!ToInt(Trim(line.substr(35, 2)), s.setNumber) || !ToInt(Trim(line.substr(37, 2)), s.setCount) ||
      s.setNumber < 1 || s.setCount < s.setNumber)
    return MakeError("line 1 columns 36-39: set number and count are not numbers with number <= count");
  return s;
}

std::string WriteSerialFile(const SerialFile& s) {
  char sets[8];
  std::snprintf(sets, sizeof sets, "%02d%02d", s.setNumber % 100, s.setCount % 100);
  return Pad(s.dataServer, 2) + Pad(s.week, 10) + Pad(s.date, 8) + Pad(s.kind, 10) + Pad(s.version, 5) + sets +
         "\r\n";
}

// ---- PRODUCTS.TXT ----

std::string MediumName(const std::string& week, int setNumber, int setCount) {
  return week + " " + std::to_string(setNumber) + "/" + std::to_string(setCount);
}

namespace {

constexpr size_t kMaxBaseMedia = 99;

// ":BASE WK40-26 1/2": the medium's name, or an error naming the field.
Result<std::string> ParseBaseMedium(std::string_view value) {
  const size_t blank = value.find(' ');
  if (blank == std::string_view::npos) return MakeError("base medium is not \"<week> <set>/<sets>\"");
  const std::string_view week = value.substr(0, blank), sets = Trim(value.substr(blank + 1));
  const bool weekShape = week.size() == 7 && week.starts_with("WK") && week[4] == '-' &&
                         std::isdigit(static_cast<unsigned char>(week[2])) &&
                         std::isdigit(static_cast<unsigned char>(week[3])) &&
                         std::isdigit(static_cast<unsigned char>(week[5])) &&
                         std::isdigit(static_cast<unsigned char>(week[6]));
  if (!weekShape) return MakeError("base medium week is not WKww-yy");
  const size_t slash = sets.find('/');
  int number = 0, count = 0;
  if (slash == std::string_view::npos || !ToInt(sets.substr(0, slash), number) ||
      !ToInt(sets.substr(slash + 1), count) || number < 1 || count < number || count > 99)
    return MakeError("base medium set is not <set>/<sets> with 1 <= set <= sets <= 99");
  return MediumName(std::string(week), number, count);
}

}  // namespace

Result<ProductsFile> ParseProductsFile(std::string_view text) {
  ProductsFile f;
  bool inEnc = false;
  auto r = ForEachLine(text, [&](int n, std::string_view l) {
    if (l.starts_with(":BASE")) {
      auto b = ParseBaseMedium(Trim(l.substr(5)));
      if (!b) f.refused.push_back(Where(n) + b.error());
      else if (f.baseMedia.size() >= kMaxBaseMedia) f.refused.push_back(Where(n) + "more than 99 base media");
      else f.baseMedia.push_back(std::move(b).value());
      return;
    }
    if (l.front() == ':') {
      if (l.starts_with(":DATE")) f.date = std::string(Trim(l.substr(5)));
      else if (l.starts_with(":VERSION")) f.version = std::string(Trim(l.substr(8)));
      inEnc = l == ":ENC";
      return;
    }
    if (!inEnc) return;  // other product kinds
    auto p = Split(l, 10);
    if (p.size() != 10) {
      f.refused.push_back(Where(n) + std::to_string(p.size()) + " fields, 10 expected");
      return;
    }
    ProductEntry e;
    e.cell = std::string(p[0]);
    int cancelled = 0;
    if (e.cell.empty() || e.cell.size() > 8) f.refused.push_back(Where(n) + "cell name empty or over 8 characters");
    else if (!ToInt(p[1], e.edition) || !ToInt(p[2], e.update) || e.edition < 0 || e.update < 0)
      f.refused.push_back(Where(n) + "edition or update not a number");
    else if (!IsDate(p[3]) || (!p[4].empty() && !IsDate(p[4])))
      f.refused.push_back(Where(n) + "issue or update application date not YYYYMMDD");
    else if (!ToInt(p[5], cancelled) || (cancelled != 0 && cancelled != 1))
      f.refused.push_back(Where(n) + "cancelled flag not 0 or 1");
    else if (!ToDouble(p[6], e.south) || !ToDouble(p[7], e.west) || !ToDouble(p[8], e.north) ||
             !ToDouble(p[9], e.east))
      f.refused.push_back(Where(n) + "a coverage limit is not a number");
    else {
      e.issueDate = std::string(p[3]);
      e.updateApplicationDate = std::string(p[4]);
      e.cancelled = cancelled == 1;
      f.cells.push_back(std::move(e));
    }
  });
  if (!r) return MakeError("PRODUCTS.TXT: " + r.error());
  return f;
}

std::string WriteProductsFile(const ProductsFile& f) {
  std::string out = ":DATE " + f.date + "\r\n:VERSION " + (f.version.empty() ? "1" : f.version) + "\r\n";
  for (const auto& b : f.baseMedia) out += ":BASE " + b + "\r\n";
  out += ":ENC\r\n";
  for (const auto& e : f.cells)
    out += e.cell + "," + std::to_string(e.edition) + "," + std::to_string(e.update) + "," + e.issueDate + "," +
           e.updateApplicationDate + "," + (e.cancelled ? "1" : "0") + "," + Real(e.south) + "," + Real(e.west) + "," +
           Real(e.north) + "," + Real(e.east) + "\r\n";
  return out;
}

// ---- MEDIA.TXT ----

Result<MediaFile> ParseMediaFile(std::string_view text) {
  MediaFile f;
  auto r = ForEachLine(text, [&](int n, std::string_view l) {
    if (l.starts_with(":NAME")) f.name = std::string(Trim(l.substr(5)));
    else if (l.starts_with(":DATE")) f.date = std::string(Trim(l.substr(5)));
    else if (l.starts_with(":REGION")) f.region = std::string(Trim(l.substr(7)));
    else if (l.front() == ':') f.refused.push_back(Where(n) + "unknown heading");
    else {
      auto p = Split(l, 2);
      std::string_view folder = p[0];
      if (folder.empty() || folder.size() > 64 || folder.find_first_of("/\\:") != std::string_view::npos ||
          folder == "." || folder == "..")
        f.refused.push_back(Where(n) + "medium folder empty, too long or not a plain name");
      else f.media.push_back({std::string(folder), p.size() > 1 ? std::string(p[1]) : std::string()});
    }
  });
  if (!r) return MakeError("MEDIA.TXT: " + r.error());
  if (f.media.empty()) return MakeError("MEDIA.TXT: no medium listed");
  return f;
}

std::string WriteMediaFile(const MediaFile& f) {
  std::string out = ":NAME " + f.name + "\r\n:DATE " + f.date + "\r\n:REGION " + f.region + "\r\n";
  for (const auto& m : f.media) out += m.folder + "," + m.description + "\r\n";
  return out;
}

// ---- STATUS.LST ----

Result<StatusList> ParseStatusList(std::string_view text) {
  StatusList s;
  auto r = ForEachLine(text, [&](int n, std::string_view l) {
    auto p = Split(l, 4);
    StatusEntry e;
    if (p.size() != 4) s.refused.push_back(Where(n) + std::to_string(p.size()) + " fields, 4 expected");
    else if (p[1] != "BASE" && p[1] != "UPDATE") s.refused.push_back(Where(n) + "kind is not BASE or UPDATE");
    else if (!ToInt(p[3], e.cells) || e.cells < 0) s.refused.push_back(Where(n) + "cell count not a number");
    else if (p[0].empty() || p[0].find_first_of("/\\:") != std::string_view::npos || p[0] == "..")
      s.refused.push_back(Where(n) + "medium folder not a plain name");
    else {
      e.folder = std::string(p[0]);
      e.kind = std::string(p[1]);
      e.week = std::string(p[2]);
      s.media.push_back(std::move(e));
    }
  });
  if (!r) return MakeError("STATUS.LST: " + r.error());
  return s;
}

std::string WriteStatusList(const StatusList& s) {
  std::string out;
  for (const auto& e : s.media) out += e.folder + "," + e.kind + "," + e.week + "," + std::to_string(e.cells) + "\r\n";
  return out;
}

}  // namespace kovren::zeza
