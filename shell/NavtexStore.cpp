#include "shell/NavtexStore.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

navtexmsgtyp NavtexTable[kNavtexTableSize];
int32_t NavtexNewestIndex = kNavtexRingSize - 1;
bool NavtexAreaSelection[kNavtexMaskFlags] = {};
bool NavtexTypeSelection[kNavtexMaskFlags] = {};
std::map<std::string, navtexmask> NavtexMasks;

std::string NavtexFilePath() { return util::ProgramPath("Navtex.txt"); }

// ---------------------------------------------------------------------------
// Navtex.txt

bool SaveNavtexMessages(const std::string& path) {
  if (NavtexNewestIndex < 0) NavtexNewestIndex = 0;
  if (NavtexNewestIndex >= kNavtexRingSize) NavtexNewestIndex = kNavtexRingSize - 1;

  std::string out;
  for (int step = 0; step < kNavtexRingSize; ++step) {
    int slot = NavtexNewestIndex - step;
    if (slot < 0) slot += kNavtexRingSize;
    const navtexmsgtyp& m = NavtexTable[slot];
    if (m.text.empty()) continue;
    char code[sizeof m.code + 1] = {};
    std::memcpy(code, m.code, sizeof m.code);
    out += util::Format("## %2d %d %4s %f %d %d %d %ld %ld %d\r\r\n", m.id, m.badChars, code,
                        m.received, m.keep ? 1 : 0, m.read ? 1 : 0, m.freq,
                        static_cast<long>(m.pos.y), static_cast<long>(m.pos.x),
                        static_cast<int>(m.text.size()));
    for (char c : m.text) {
      if (c == '\n') out += '\r';
      out += c;
    }
  }
  util::FileResult r = util::WriteFileAtomic(path, out);
  if (!r) util::OutputDebugString("<SaveNavtexMessages> " + r.message);
  return r.ok();
}

bool SaveNavtexMessages() { return SaveNavtexMessages(NavtexFilePath()); }

namespace {

bool IsScanBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Where the plain decimal "[+-]digits[.digits]" that starts at `i` of `s`
// ends; npos when it holds no digit.
size_t DecimalEnd(std::string_view s, size_t i) {
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  return digits == 0 ? std::string_view::npos : i;
}

// Reads the decimal `t` (a leading '+' allowed); true when all of it is a
// number in range.
bool ReadDecimal(std::string_view t, double& out) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && p == t.data() + t.size();
}

// A cursor over one header line with the conversions of the scanf form
// "%2s%d%d%4s%lf%d%d%d%d%d%d": each conversion skips blanks first; a
// failed conversion fails the whole header.
class HeaderScanner {
 public:
  explicit HeaderScanner(std::string_view line) : s_(line) {}

  bool word(size_t maxChars, std::string& out) {
    skipBlanks();
    size_t start = pos_;
    while (pos_ < s_.size() && pos_ - start < maxChars && !IsScanBlank(s_[pos_])) ++pos_;
    if (pos_ == start) return false;
    out.assign(s_.substr(start, pos_ - start));
    return true;
  }

  bool integer(int32_t& out) {
    skipBlanks();
    size_t start = pos_;
    if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
    size_t digits = pos_;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    if (pos_ == digits) return false;
    std::string_view t = s_.substr(start, pos_ - start);
    if (t.front() == '+') t.remove_prefix(1);
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size();
  }

  bool real(double& out) {
    skipBlanks();
    const size_t start = pos_;
    const size_t end = DecimalEnd(s_, start);
    if (end == std::string_view::npos) return false;
    pos_ = end;
    return ReadDecimal(s_.substr(start, end - start), out) && std::isfinite(out);
  }

 private:
  void skipBlanks() {
    while (pos_ < s_.size() && IsScanBlank(s_[pos_])) ++pos_;
  }
  std::string_view s_;
  size_t pos_ = 0;
};

struct NavtexHeader {
  std::string mark;
  int32_t id = 0, badChars = 0;
  std::string code;
  double received = 0;
  int32_t keep = 0, read = 0, freq = 0, lat = 0, lon = 0, length = 0;
};

bool ScanHeader(std::string_view line, NavtexHeader& h) {
  HeaderScanner sc(line);
  return sc.word(2, h.mark) && sc.integer(h.id) && sc.integer(h.badChars) && sc.word(4, h.code) &&
         sc.real(h.received) && sc.integer(h.keep) && sc.integer(h.read) && sc.integer(h.freq) &&
         sc.integer(h.lat) && sc.integer(h.lon) && sc.integer(h.length);
}

// The file as a text-mode read gives it: CR LF becomes LF.
std::string TextModeBytes(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += raw[i];
  }
  return out;
}

}  // namespace

NavtexLoadResult LoadNavtexText(std::string_view raw) {
  NavtexLoadResult result;
  const std::string data = TextModeBytes(raw);
  constexpr size_t kMaxLine = 127;

  size_t pos = 0;
  int slot = kNavtexRingSize - 1;
  while (slot >= 0 && pos < data.size()) {
    size_t eol = data.find('\n', pos);
    size_t lineEnd = eol == std::string::npos ? data.size() : eol;
    std::string_view line(data.data() + pos, lineEnd - pos);
    pos = eol == std::string::npos ? data.size() : eol + 1;

    NavtexHeader h;
    if (line.size() > kMaxLine || !ScanHeader(line, h)) {
      result.stoppedOnBadHeader = true;
      result.error = "bad header line '" + std::string(line.substr(0, 40)) + "'";
      break;
    }
    if (h.length < 1) continue;
    if (h.mark != "##") {
      result.stoppedOnBadHeader = true;
      result.error = "line does not begin with ##";
      break;
    }
    if (h.length > kNavtexMaxTextLength) {
      result.stoppedOnBadHeader = true;
      result.error = util::Format("text length %d > %d", h.length, kNavtexMaxTextLength);
      break;
    }

    navtexmsgtyp& m = NavtexTable[slot];
    m.id = h.id;
    m.badChars = h.badChars;
    std::memset(m.code, 0, sizeof m.code);
    std::memcpy(m.code, h.code.data(), h.code.size());
    m.received = h.received;
    m.keep = h.keep == 1;
    m.read = h.read == 1;
    m.freq = static_cast<uint8_t>(h.freq & 0xFF);
    m.pos = GeoPoint{h.lon, h.lat};
    m.positions.clear();
    m.screenPositions.clear();

    const size_t length = static_cast<size_t>(h.length);
    if (length <= data.size() - pos) {
      m.text.assign(data, pos, length);
      pos += length;
    } else {
      // Cut short by the end of the file: the slot keeps no text, and none
      // of an earlier message either.
      m.text.clear();
      pos = data.size();
    }

    std::vector<GeoPoint> found;
    if (ExtractPositionsFromText(m.text, found)) {
      m.pos = found.front();
      if (found.size() >= 2) m.positions = std::move(found);
    }
    ++result.loaded;
    --slot;
  }
  return result;
}

NavtexLoadResult LoadNavtexMessages(const std::string& path) {
  std::string raw;
  util::FileResult r = util::ReadFileString(path, raw);
  if (!r) {
    if (r.status != util::FileStatus::Missing)
      util::OutputDebugString("<LoadNavtexMessages> " + r.message);
    return NavtexLoadResult{};
  }
  NavtexLoadResult result = LoadNavtexText(raw);
  if (!result.error.empty())
    util::OutputDebugString("<LoadNavtexMessages> " + path + ": " + result.error);
  return result;
}

NavtexLoadResult LoadNavtexMessages() { return LoadNavtexMessages(NavtexFilePath()); }

// ---------------------------------------------------------------------------
// Positions in a text

namespace {

// The padded text of the search, read only through at(): an index outside
// it reads as a space.
class PaddedText {
 public:
  explicit PaddedText(std::string_view text) {
    p_.assign(5, ' ');
    for (char c : text) p_ += c == ',' ? '.' : c;
    p_.append(8, ' ');
  }
  long size() const { return static_cast<long>(p_.size()); }
  char at(long i) const { return i >= 0 && i < size() ? p_[static_cast<size_t>(i)] : ' '; }
  // Characters first..last, both included.
  std::string range(long first, long last) const {
    std::string s;
    for (long i = first; i <= last; ++i) s += at(i);
    return s;
  }

 private:
  std::string p_;
};

// A whole decimal number (blanks around it allowed): "30.5", " 58", "-3".
bool StrictNumber(const std::string& s, double& out) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  if (b == e) return false;
  const std::string_view trimmed = std::string_view(s).substr(0, e);
  if (DecimalEnd(trimmed, b) != e) return false;
  return ReadDecimal(trimmed.substr(b), out);
}

// The leading number of a text, 0 when it has none (as atof reads).
double LeadingNumber(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const size_t end = DecimalEnd(s, i);
  if (end == std::string_view::npos) return 0;
  double v = 0;
  ReadDecimal(std::string_view(s).substr(i, end - i), v);
  return v;
}

float Single(double v) { return static_cast<float>(v); }

GeoPoint PointOf(double lonDeg, double latDeg) { return GeoPoint{deg2nrm(lonDeg), deg2nrm(latDeg)}; }

constexpr int kHemisphereOffsets[] = {3, 5, 6, 7, 8};

// The width of the number before the hemisphere letter at the first of the
// offsets from k that holds it; 0 when none does.
long WidthBefore(const PaddedText& P, long k, char letter) {
  for (int j : kHemisphereOffsets)
    if (P.at(k + j) == letter) return j - 1;
  return 0;
}

// Degrees and minutes, each a plain number, as one coordinate (negative
// unless `positive`); false, and `value` untouched, when one is not a number.
bool StrictDegreesMinutes(const std::string& degrees, const std::string& minutes, bool positive, double& value) {
  double deg = 0, min = 0;
  if (!StrictNumber(degrees, deg) || !StrictNumber(minutes, min)) return false;
  value = deg + Single(min) / 60.0;
  if (!positive) value = -value;
  return true;
}

// A search for positions in a text: the widths found for the latitude (w)
// and the longitude (v), the hemispheres and the coordinates read so far.
struct PositionScan {
  long w = 0, v = 0;
  double lat = 0, lon = 0;
  bool north = true, east = true;

  // Once both coordinates are read: the point is taken, the search starts
  // over and skips the position's text.
  bool TakeWhenComplete(std::vector<GeoPoint>& out, long& k) {
    if (lat == 0 || lon == 0) return false;
    out.push_back(PointOf(lon, lat));
    *this = PositionScan{};
    k += 9;
    return true;
  }
};

// Degrees and minutes with the hemisphere letter after the minutes.
void SearchDegreesMinutes(const PaddedText& P, std::vector<GeoPoint>& out) {
  PositionScan s;
  for (long k = 7; k <= P.size() - 10;) {
    bool justSet = false;
    if (s.w == 0) {
      if ((P.at(k) == '-' || P.at(k) == ' ') && (P.at(k + 3) == '.' || P.at(k + 8) == '-')) {
        s.w = WidthBefore(P, k, 'N');
        if (s.w == 0 && (s.w = WidthBefore(P, k, 'S')) > 0) s.north = false;
        justSet = s.w > 0;
      }
    }
    if (!justSet && s.w > 0 && s.v == 0) {
      if ((P.at(k) == '-' || P.at(k) == ' ') && (P.at(k + 3) == '.' || P.at(k - 8) == '-')) {
        s.v = WidthBefore(P, k, 'E');
        if (s.v == 0 && (s.v = WidthBefore(P, k, 'W')) > 0) s.east = false;
      }
    }
    // A coordinate that does not read starts its search over.
    if (s.w > 0 && s.lat == 0 &&
        !StrictDegreesMinutes(P.range(k - 2, k - 1), P.range(k + 1, k + s.w), s.north, s.lat)) {
      s.w = 0;
      s.north = true;
    }
    if (s.v > 0 && s.lon == 0 &&
        !StrictDegreesMinutes(P.range(k - 3, k - 1), P.range(k + 1, k + s.v), s.east, s.lon)) {
      s.v = 0;
      s.east = true;
    }
    if (s.TakeWhenComplete(out, k)) continue;
    ++k;
  }
}

// Degrees and minutes separated by blanks, a dash between latitude and
// longitude: "58 30N - 010 20E".
void SearchSpacedDegreesMinutes(const PaddedText& P, std::vector<GeoPoint>& out) {
  PositionScan s;
  for (long k = 7; k <= P.size() - 10;) {
    if (s.w == 0 && P.at(k) == '-' && P.at(k - 1) == ' ' && P.at(k + 1) == ' ' &&
        P.at(k + 5) == ' ' && (P.at(k - 2) == 'N' || P.at(k - 2) == 'S')) {
      s.north = P.at(k - 2) == 'N';
      for (long d = 5; d <= 10; ++d)
        if (P.at(k - d) == ' ') {
          s.w = d;
          break;
        }
      for (long c = 2; c <= 7; ++c) {
        char h = P.at(k + 6 + c);
        if (h == 'E' || h == 'W') {
          s.v = c;
          s.east = h == 'E';
          break;
        }
      }
    }
    if (s.w > 0 && s.lat == 0) {
      s.lat = Single(LeadingNumber(P.range(k - s.w - 2, k - s.w - 1))) +
              Single(LeadingNumber(P.range(k - s.w + 1, k - 3))) / 60.0;
      if (!s.north) s.lat = -s.lat;
    }
    if (s.v > 0 && s.lon == 0) {
      s.lon = Single(LeadingNumber(P.range(k + 2, k + 4))) +
              Single(LeadingNumber(P.range(k + 6, k + 5 + s.v))) / 60.0;
      if (!s.east) s.lon = -s.lon;
    }
    if (s.TakeWhenComplete(out, k)) continue;
    ++k;
  }
}

// Decimal degrees: "58.50N - 010.25E".
void SearchDecimalDegrees(const PaddedText& P, std::vector<GeoPoint>& out) {
  for (long k = 7; k <= P.size() - 10;) {
    const char ns = P.at(k - 2), ew = P.at(k + 8);
    if (P.at(k) == '-' && P.at(k - 1) == ' ' && P.at(k + 1) == ' ' && (ns == 'N' || ns == 'S') &&
        (ew == 'E' || ew == 'W')) {
      double lat = Single(LeadingNumber(P.range(k - 7, k - 3)));
      double lon = Single(LeadingNumber(P.range(k + 2, k + 7)));
      if (ns == 'S') lat = -lat;
      if (ew == 'W') lon = -lon;
      if (lat != 0 && lon != 0) {
        out.push_back(PointOf(lon, lat));
        k += 9;
        continue;
      }
    }
    ++k;
  }
}

}  // namespace

bool ExtractPositionsFromText(std::string_view text, std::vector<GeoPoint>& positions) {
  positions.clear();
  const PaddedText P(text);
  SearchDegreesMinutes(P, positions);
  if (positions.empty()) SearchSpacedDegreesMinutes(P, positions);
  if (positions.empty()) SearchDecimalDegrees(P, positions);
  return !positions.empty();
}

// ---------------------------------------------------------------------------
// Letter masks

void DecodeLetterMask(std::string_view mask, bool flags[kNavtexMaskFlags], bool defaultValue) {
  for (int i = 0; i < 26; ++i) flags[i] = defaultValue;
  const size_t n = mask.size();
  for (size_t i = 0; i < n && i < kNavtexMaskFlags / 4; ++i) {
    const char c = mask[n - 1 - i];
    int value;
    if (c >= '0' && c <= '9')
      value = c - '0';
    else if (c >= 'A' && c <= 'F')
      value = c - 'A' + 10;
    else
      continue;
    for (int b = 0; b < 4; ++b) flags[4 * i + b] = (value >> b) & 1;
  }
}

std::string EncodeLetterMask(const bool* flags, int count) {
  std::string out;
  for (int g = 0; g + 3 < count; g += 4) {
    int digit = (flags[g] ? 1 : 0) + (flags[g + 1] ? 2 : 0) + (flags[g + 2] ? 4 : 0) +
                (flags[g + 3] ? 8 : 0);
    out.insert(out.begin(), "0123456789ABCDEF"[digit]);
  }
  return out;
}

std::string FormatLetterMask(std::string_view mask) {
  bool flags[kNavtexMaskFlags] = {};
  DecodeLetterMask(mask, flags, true);
  std::string out;
  for (int i = 0; i < 26;) {
    if (!flags[i]) {
      ++i;
      continue;
    }
    int j = i;
    while (j + 1 < 26 && flags[j + 1]) ++j;
    if (!out.empty()) out += ", ";
    const char first = static_cast<char>('A' + i), last = static_cast<char>('A' + j);
    if (j == i) {
      out += first;
    } else if (j == i + 1) {
      out += first;
      out += ", ";
      out += last;
    } else {
      out += first;
      out += '-';
      out += last;
    }
    i = j + 1;
  }
  return out.empty() ? "<empty>" : out;
}

}  // namespace kovren
