// Reading an LST line file into user objects.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "routes/LineFiles.h"

namespace kovren {

namespace {

// Colour numbers 0..13 to the user-object colour codes.
constexpr uint16_t kColourTable[14] = {6, 1, 2, 3, 4, 5, 6, 6, 2, 5, 1, 3, 6, 4};

// Symbol kinds that draw with another symbol number.
struct SymbolRemap {
  int from, to;
};
// A number is mapped once and never chained. In both places that use the table, numbers still
// above 30 then drop by 12, so 19 becomes 72 and is stored as 60, while 62 becomes 18 and stays
// 18.
constexpr SymbolRemap kSymbolRemap[] = {{15, 48}, {16, 10}, {17, 15}, {18, 16},
                                        {19, 72}, {48, 17}, {62, 18}, {66, 62}};

// S kinds that are not symbols.
struct ObjectKind {
  int kind;
  uint16_t type;
  // The S line is followed by two P lines, and the second of them supplies lat2 and lon2.
  bool twoPositions;
};
constexpr ObjectKind kObjectKinds[] = {
    {20, kObjLine, false},         {30, kObjLine, false},        {21, kObjField, true},
    {22, kObjZone, true},          {23, kObjPositionLine, true}, {24, kObjListObject, true},
    {25, kObjRouteAttached, true},
};

enum class Tag { None, Route, Track, Single, Point, Info };
struct TagName {
  const char* text;
  Tag tag;
};
constexpr TagName kTags[] = {{"$PKVRR", Tag::Route}, {"$PKVRT", Tag::Track}, {"$PKVRS", Tag::Single},
                             {"$PKVRP", Tag::Point}, {"$PKVRI", Tag::Info}};

// The tag may stand anywhere in the piece, and the table order decides if several occur. The add
// mode line $PKVRAD matches no entry and gives None, so inside a group it ends the group.
Tag TagOf(std::string_view line) {
  for (const TagName& t : kTags)
    if (line.find(t.text) != std::string_view::npos) return t.tag;
  return Tag::None;
}

// The line's pieces as the reader takes them: at most 127 characters, a
// line end (CR LF or LF) read as one '\n' that ends its piece.
class PieceReader {
 public:
  explicit PieceReader(std::string_view text) : text_(text) {}
  // Cuts the next piece from the text. A line of 200 characters comes as 127 and then 73 plus its
  // line end. That second piece normally holds no tag, so it is dispatched as None or ends the
  // group being read.
  bool Next(std::string& piece) {
    piece.clear();
    while (pos_ < text_.size() && piece.size() < kLstLinePiece) {
      char c = text_[pos_++];
      // The CR of a CR LF pair is dropped here, so the pair counts as one character towards the
      // limit. A CR without LF stays in the piece as an ordinary character.
      if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') c = text_[pos_++];
      piece.push_back(c);
      if (c == '\n') break;
    }
    // A blank line still yields a piece holding '\n', so an empty piece can only mean the end of
    // the text.
    if (piece.empty()) return false;
    // From column 13 on, the DOS letters Æ, Ø and Å as the Windows ones.
    for (size_t i = 13; i < piece.size(); ++i) {
      const auto b = static_cast<unsigned char>(piece[i]);
      if (b == 0x92) piece[i] = static_cast<char>(0xC6);
      if (b == 0x9D) piece[i] = static_cast<char>(0xD8);
      if (b == 0x8F) piece[i] = static_cast<char>(0xC5);
    }
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The record and info lines lose their last character (the line end).
std::string Chopped(std::string line) {
  if (!line.empty()) line.pop_back();
  return line;
}

// Splits at each comma and keeps empty fields, so "a,,b" gives three. The views point into `line`,
// which must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

// A missing field reads as empty, so short lines need no length checks: numbers taken from it are
// 0 and letters are 0.
std::string_view Field(const std::vector<std::string_view>& f, size_t i) { return i < f.size() ? f[i] : std::string_view(); }

// "%d": leading blanks, a sign and digits; `ok` false when there are none.
int64_t ParseInt(std::string_view s, bool* ok = nullptr) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t value = 0;
  const size_t first = i;
  // Stopping once the value reaches 10^11 keeps the result below 10^12, so no run of digits can
  // overflow 64 bits or the later conversions to double.
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && value < 100000000000LL)
    value = value * 10 + (s[i++] - '0');
  if (ok) *ok = i > first;
  return negative ? -value : value;
}

double ParseReal(std::string_view s) {
  // strtod needs a terminated string, which a view into the line does not give. Text without a
  // number, and infinities or NaN, give 0.
  const std::string copy(s.substr(0, 64));
  const double v = std::strtod(copy.c_str(), nullptr);
  return std::isfinite(v) ? v : 0.0;
}

char FirstLetter(std::string_view s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return c;
  return 0;
}

// Degrees (the first `degreeDigits` characters) and minutes (the rest, as a
// 32-bit float) in units; S or W negates.
int32_t ParseCoordinate(std::string_view value, std::string_view hemisphere, size_t degreeDigits, int bias) {
  size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  value.remove_prefix(i);
  const int64_t degrees = ParseInt(value.substr(0, std::min(degreeDigits, value.size())));
  const float minutes = static_cast<float>(ParseReal(value.substr(std::min(degreeDigits, value.size()))));
  double units = std::trunc(static_cast<double>(degrees) * kUnitsPerDegree + static_cast<double>(minutes) * 10000.0 + bias);
  // The limits are symmetrical, so neither the negation below nor the cast to 32 bits can
  // overflow.
  units = std::clamp(units, -2147483647.0, 2147483647.0);
  // Any other letter, or none, counts as north or east. A caller that needs a valid hemisphere has
  // to test it itself.
  const char h = FirstLetter(hemisphere);
  return static_cast<int32_t>(h == 'S' || h == 'W' ? -units : units);
}

// Within 90 degrees of latitude and 180 of longitude (S positions, without
// the P lines' bias).
bool OnTheGlobe(int32_t lat, int32_t lon) {
  constexpr int32_t kMaxLat = 90 * 600000, kMaxLon = 180 * 600000;
  return lat >= -kMaxLat && lat <= kMaxLat && lon >= -kMaxLon && lon <= kMaxLon;
}

// A value taken to the nearest integer in a 16-bit field.
uint16_t Word(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<uint16_t>(static_cast<int32_t>(std::lround(std::clamp(value, -32768.0, 65535.0))));
}

// Sets the seconds to 1, as ApplyNameText does for a time typed in a name, so both sources give
// times of the same form. If the local time cannot be worked out, the time is returned unchanged.
int64_t MinuteOf(int64_t unixTime) {
  const time_t t = static_cast<time_t>(unixTime);
  tm local{};
  if (!localtime_r(&t, &local)) return unixTime;
  return LocalTimeToUnix(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, 1);
}

bool Digits(std::string_view s, size_t from, size_t n) {
  for (size_t i = from; i < from + n; ++i)
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}
// Does no bounds or digit check of its own: call it only on positions that Digits has accepted.
int TwoDigits(std::string_view s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

// Name and time from a name text: "DDMMYY HHMM " then the name, else the
// whole text and the file's time.
void ApplyNameText(IdRecord& record, std::string_view text, int64_t fileTime) {
  // "050324 1430 Harbour" gives 5 March 2024 14:30:01 and the name "Harbour", which starts at
  // offset 12. The separators at offsets 6 and 11 are not checked.
  if (Digits(text, 0, 6) && Digits(text, 7, 4)) {
    const int day = TwoDigits(text, 0), month = TwoDigits(text, 2), year = TwoDigits(text, 4);
    // A day or month of 00 makes the whole text the name. There is no upper check, so mktime
    // carries larger values over: month 13 becomes January of the next year.
    if (day >= 1 && month >= 1) {
      // Two-digit years split at 70: 69 is 2069 and 70 is 1970.
      const int fullYear = year < 70 ? 2000 + year : 1900 + year;
      record.time = static_cast<uint32_t>(
          LocalTimeToUnix(fullYear, month, day, TwoDigits(text, 7), TwoDigits(text, 9), 1));
      record.SetName(text.size() > 12 ? text.substr(12) : std::string_view());
      return;
    }
  }
  record.time = static_cast<uint32_t>(MinuteOf(fileTime));
  record.SetName(text);
}

// The text after the n-th comma (empty when there are fewer).
std::string_view TextAfterComma(std::string_view line, int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    at = line.find(',', at);
    if (at == std::string_view::npos) return {};
    ++at;
  }
  return line.substr(at);
}

// One import, driven line by line. A handler that reads ahead and meets a line it does not own
// puts it in pending_, and Run dispatches that line before reading another. The options and the
// store are held by reference and must outlive the object.
class LstImport {
 public:
  LstImport(std::string_view text, const LineFileOptions& options, LineFileStore& store)
      : in_(text), options_(options), store_(store), addMode_(options.singleRoute) {}

  LineFileCounts Run() {
    std::string line;
    bool have = in_.Next(line);
    while (have) {
      // Cleared before each dispatch, so a line is only taken again if this very call handed it
      // back.
      pending_.reset();
      Dispatch(line);
      if (pending_) {
        line = std::move(*pending_);
      } else {
        have = in_.Next(line);
      }
    }
    return counts_;
  }

 private:
  void Dispatch(const std::string& line) {
    // Add mode is never switched off again. Objects stored before the $PKVRAD line were still
    // handled without it, unless the import began in single-route mode, which starts with it on.
    if (!addMode_ && line.find("$PKVRAD") != std::string::npos) addMode_ = true;
    switch (TagOf(line)) {
      case Tag::Single: SingleObject(Chopped(line)); break;
      case Tag::Route: Group(Chopped(line), true); break;
      case Tag::Track: Group(Chopped(line), false); break;
      // Outside a group, info text belongs to the object itself (number 0). With nothing stored it
      // is dropped.
      case Tag::Info:
        if (lastStored_) store_.AppendInfo(lastStored_, 0, TextAfterComma(Chopped(line), 1));
        break;
      default: break;
    }
  }

  // Reads the next line; at the end of the file false and nothing pending.
  bool Read(std::string& line) { return in_.Next(line); }

  void SingleObject(const std::string& line);
  void ReadLinePoints(const IdRecord& object, int kind, bool stored);
  void Group(const std::string& line, bool route);
  void GroupPoint(const LstPoint& point, const std::vector<std::string_view>& f, IdRecord& object, bool route);
  bool StoreGroupObject(IdRecord& object, bool route);
  PointRecord RoutePoint(const LstPoint& point, const std::vector<std::string_view>& f);

  PieceReader in_;
  const LineFileOptions& options_;
  LineFileStore& store_;
  LineFileCounts counts_;
  std::optional<std::string> pending_;  // a line that ended a group, to dispatch next
  bool addMode_;
  // 0 means none. SingleObject and Group clear it first, so the info lines of a refused object
  // cannot end up on the one before it.
  uint32_t lastStored_ = 0;
  bool routeStored_ = false, trackStored_ = false;
  // Route defaults: lane, turn radius, speed; pending until a point takes them.
  int defLane_ = 10, defTurn_ = 10, defSpeed_ = 100;
  bool defaultsPending_ = false;
  // The group's state.
  bool stored_ = false;
  // Number of the last point stored in the current object; 0 until its first point is in.
  int pointNumber_ = 0;
  int previousKind_ = -1;
  int32_t kind11Lat_ = 0, kind11Lon_ = 0;
};

// Reads one S line and, for some kinds, the P lines behind it. After a refusal those P lines reach
// Dispatch one by one and are ignored there.
void LstImport::SingleObject(const std::string& line) {
  lastStored_ = 0;
  const std::string_view text = TextAfterComma(line, 7);
  const auto f = Fields(line);
  bool kindOk = false, colourOk = false;
  const int64_t kind = ParseInt(Field(f, 1), &kindOk);
  const int64_t colour = ParseInt(Field(f, 2), &colourOk);
  const char ew = FirstLetter(Field(f, 6));
  if (!kindOk || !colourOk || kind < 0 || kind > 99 || colour < 0 || colour > 99 || (ew != 'E' && ew != 'W')) {
    util::OutputDebugString(util::Format("LST: S line refused (kind %lld, colour %lld, hemisphere '%c')",
                                         static_cast<long long>(kind), static_cast<long long>(colour), ew ? ew : ' '));
    return;
  }
  IdRecord object;
  object.type = kObjSymbol;
  // For single objects `kind` holds the colour code, while the symbol or kind number goes into
  // `count`.
  object.kind = LstColourCode(static_cast<int>(colour));
  object.lat1 = ParseCoordinate(Field(f, 3), Field(f, 4), 2, 0);
  object.lon1 = ParseCoordinate(Field(f, 5), Field(f, 6), 3, 0);
  // A position past the 32-bit range is held at the limit: off the globe,
  // it is no place to store (nor to move north from in add mode).
  if (!OnTheGlobe(object.lat1, object.lon1)) {
    util::OutputDebugString("LST: S line refused (position " + std::string(Field(f, 3)) + " " +
                            std::string(Field(f, 4)) + ", " + std::string(Field(f, 5)) + " " +
                            std::string(Field(f, 6)) + " off the globe)");
    return;
  }
  int symbol = static_cast<int>(kind);
  const ObjectKind* other = nullptr;
  for (const ObjectKind& k : kObjectKinds)
    if (k.kind == kind) other = &k;
  if (other) {
    object.type = other->type;
  } else {
    for (const SymbolRemap& r : kSymbolRemap)
      if (r.from == symbol) {
        symbol = r.to;
        // Without this stop 15 would turn into 48 and then, further down the table, into 17.
        break;
      }
    if (symbol > 30) symbol -= 12;
  }
  object.count = static_cast<uint16_t>(symbol);
  // Three forms of text: "@12.57" gives the name "@" and length 125 (tenths, cut off), a single
  // blank sets only the time, and anything else is read as a name with an optional time.
  if (!text.empty() && text[0] == '@') {
    object.SetName("@");
    object.length = Word(std::trunc(ParseReal(text.substr(1)) * 10));
    object.time = static_cast<uint32_t>(MinuteOf(options_.fileTime));
  } else if (text == " ") {
    object.time = static_cast<uint32_t>(MinuteOf(options_.fileTime));
  } else {
    ApplyNameText(object, text, options_.fileTime);
  }
  // The position of the first P line is not used, since lat1 and lon1 come from the S line. If the
  // file ends or another line comes before the second P line, the object is not stored.
  if (other && other->twoPositions) {
    std::string first, second;
    if (!Read(first)) return;
    if (TagOf(first) != Tag::Point) return void(pending_ = first);
    if (!Read(second)) return;
    if (TagOf(second) != Tag::Point) return void(pending_ = second);
    const LstPoint end = ParsePointLine(second);
    object.lat2 = end.lat;
    object.lon2 = end.lon;
  }
  // Chooses the option and the counter: fields, zones and the other kinds from 21 to 25 count as
  // lines here, not as symbols.
  const bool lineClass = kind >= 20 && kind <= 30;
  bool stored = false;
  if (lineClass ? options_.lines : options_.symbols) {
    // Kind 30 shares its type with kind 20 but has its colour code raised by 10: colour number 1
    // is stored as 11.
    if (kind == 30) object.kind += 10;
    // The store is asked without its add mode, and the loop makes room instead: in add mode each
    // refusal moves the object one unit north, for at most 20 tries and never past the pole.
    // Otherwise the first refusal is final.
    for (int attempt = 0; attempt < 20 && !stored; ++attempt) {
      stored = store_.StoreObject(object, 9, false);
      if (!stored && (!addMode_ || !OnTheGlobe(object.lat1 + 1, object.lon1))) break;
      if (!stored) object.lat1 += 1;
    }
    if (stored) {
      lastStored_ = object.id;
      ++(lineClass ? counts_.lines : counts_.symbols);
    }
  }
  // Called even when the object was not stored, so that its P lines are consumed.
  if (kind == 20 || kind == 30) ReadLinePoints(object, static_cast<int>(kind), stored && options_.lines);
}

void LstImport::ReadLinePoints(const IdRecord& object, int kind, bool stored) {
  std::string line;
  uint16_t number = 0;
  while (Read(line)) {
    if (TagOf(line) != Tag::Point) return void(pending_ = line);
    const LstPoint p = ParsePointLine(line);
    // Skipped points are still read, so they do not end the object. The test on the number stops
    // the 16-bit counter from wrapping to 0.
    if (!stored || (p.lat == 0 && p.lon == 0) || p.lat >= kLstPolarLimit || number == 0xFFFF) continue;
    PointRecord point;
    point.id = object.id;
    point.number = ++number;
    point.lat = p.lat;
    point.lon = p.lon;
    point.time = object.time;
    if (kind == 30) point.w[kPtCpValue] = 9999;
    store_.StorePoint(point);
  }
}

void LstImport::Group(const std::string& line, bool route) {
  lastStored_ = 0;
  // Single-route mode takes the first stored route and the first stored track. The lines of a
  // later group then fall through Dispatch without effect.
  if (options_.singleRoute && (route ? routeStored_ : trackStored_)) return;
  IdRecord head;
  head.type = route ? kObjRoute : kObjTrack;
  std::string name(TextAfterComma(line, 3));
  if (options_.singleRoute) {
    // In single-route mode a name containing "id: " counts as no name. The file name replaces it,
    // without its .lst ending and cut to 30 characters.
    if (name.find("id: ") != std::string::npos) name.clear();
    if (name.empty()) {
      name = options_.fileName;
      if (name.size() >= 4 && util::AnsiSameText(name.substr(name.size() - 4), ".lst")) name.resize(name.size() - 4);
      if (name.size() > 30) name.resize(30);
      if (name.find("RouteSnapshot") != std::string::npos) name.clear();
    }
  }
  ApplyNameText(head, name, options_.fileTime);
  const auto f = Fields(line);
  head.length = Word(std::trunc(ParseReal(Field(f, 1)) * 10));
  head.count = Word(static_cast<double>(ParseInt(Field(f, 2))));
  // `head` stays as read from the header, because storing changes the id and perhaps the latitude
  // of `object`. Each segment starts again from this copy.
  IdRecord object = head;
  stored_ = false;
  pointNumber_ = 0;
  previousKind_ = -1;
  std::string next;
  while (Read(next)) {
    const Tag tag = TagOf(next);
    // Inside a group, info text goes to the point stored last, by its number.
    if (tag == Tag::Info) {
      if (stored_) store_.AppendInfo(object.id, static_cast<uint16_t>(pointNumber_), TextAfterComma(Chopped(next), 1));
      continue;
    }
    if (tag != Tag::Point) return void(pending_ = next);
    const LstPoint point = ParsePointLine(next);
    // A break ends the object but not the group: the next usable point opens another object with
    // the same name and time, numbered from 1. A track with one break thus becomes two.
    if (point.segmentBreak) {
      pointNumber_ = 0;
      stored_ = false;
      object = head;
      continue;
    }
    GroupPoint(point, Fields(next), object, route);
  }
}

// In add mode a refused object is tried again one unit further north, up to 100 times. Only the
// header's latitude moves; the points keep their own positions.
bool LstImport::StoreGroupObject(IdRecord& object, bool route) {
  bool stored = false;
  for (int attempt = 0; attempt < 100 && !stored; ++attempt) {
    stored = store_.StoreObject(object, route ? 2 : 9, addMode_);
    if (!stored && !addMode_) break;
    if (!stored) object.lat1 += 1;
  }
  if (!stored) return false;
  lastStored_ = object.id;
  if (route) {
    ++counts_.routes;
    routeStored_ = true;
    store_.RouteStored(object.id, object.Name());
  } else {
    ++counts_.tracks;
    trackStored_ = true;
  }
  return true;
}

void LstImport::GroupPoint(const LstPoint& point, const std::vector<std::string_view>& f, IdRecord& object,
                           bool route) {
  const int kind = point.kind;
  const int previous = previousKind_;
  // Updated before any of the returns below, so that a kind-12 line can tell whether the P line
  // just before it was kind 11.
  previousKind_ = kind;
  // For routes, kinds 8, 11 and 12 are not waypoints and must return before the code that opens
  // the object. In a track the same field is a colour number.
  if (route && kind == 8) {
    defLane_ = Word(point.value1);
    defTurn_ = Word(ParseReal(Field(f, 7)));
    defSpeed_ = Word(ParseReal(Field(f, 8)));
    defaultsPending_ = true;
    return;
  }
  if (route && kind == 11) {
    kind11Lat_ = point.lat;
    kind11Lon_ = point.lon;
    return;
  }
  if (route && kind == 12) {
    // Kinds 11 and 12 are a pair giving the two positions of an attached object. The route must
    // already be stored, because the object needs its id.
    if (previous != 11 || !stored_) return;
    IdRecord attached;
    attached.type = kObjRouteAttached;
    attached.lat1 = kind11Lat_;
    attached.lon1 = kind11Lon_;
    attached.lat2 = point.lat;
    attached.lon2 = point.lon;
    attached.kind = Word(ParseReal(Field(f, 8)));
    attached.count = Word(point.value1);
    // For an attached object `time` holds the id of its route, which is the link between the two.
    attached.time = object.id;
    store_.AddAttached(attached);
    return;
  }
  // The object is stored only when its first usable point is known, because that point supplies
  // the position. A point at or above 85 degrees north does not open it; a later one can.
  if (pointNumber_ == 0 && !stored_ && (route ? options_.routes : options_.tracks)) {
    object.lat1 = point.lat;
    object.lon1 = point.lon;
    object.kind = route ? (RouteReplicationOn ? 27 : 2) : LstColourCode(kind);
    if ((point.lat != 0 || point.lon != 0) && point.lat < kLstPolarLimit) stored_ = StoreGroupObject(object, route);
  }
  // A kind-13 point can open the route with its position but is not stored as a point.
  if (route && kind == 13) return;
  if (!stored_ || (point.lat == 0 && point.lon == 0) || point.lat >= kLstPolarLimit) return;
  // Kind-10 points are numbered from 501, apart from the waypoints: after 12 waypoints the next
  // kind-10 point is 501, not 13.
  if (route && kind == 10 && pointNumber_ < 500) pointNumber_ = 500;
  if (pointNumber_ >= 0xFFFF) return;
  PointRecord record = route ? RoutePoint(point, f) : PointRecord{};
  if (!route) {
    // Track values are kept in tenths, rounded: 4.27 is stored as 43.
    record.w[kPtDepth] = Word(point.value1 * 10);
    record.w[kPtDepth2] = record.w[kPtDepth];
  }
  record.id = object.id;
  record.number = static_cast<uint16_t>(pointNumber_ + 1);
  record.lat = point.lat;
  record.lon = point.lon;
  record.time = object.time;
  store_.StorePoint(record);
  // Raised only after storing, because RoutePoint recognises the first point by 0 and following
  // info lines use the new value.
  ++pointNumber_;
}

PointRecord LstImport::RoutePoint(const LstPoint& point, const std::vector<std::string_view>& f) {
  PointRecord r;
  const char leg = FirstLetter(Field(f, 10));
  const char warning = FirstLetter(Field(f, 11));
  r.w[kPtLane] = Word(point.value1);
  r.w[kPtTurnRadius] = Word(ParseReal(Field(f, 7)));
  r.w[kPtSpeed] = Word(ParseReal(Field(f, 8)));
  r.w[kPtDelay] = Word(ParseReal(Field(f, 9)));
  r.w[kPtCpValue] = Word(ParseReal(Field(f, 12)));
  r.w[kPtLegType] = leg == 'G' ? 1 : 0;
  if (point.kind == 10) r.w[kPtSafety] = Word(ParseReal(Field(f, 8)));
  // The first point's own turn radius, speed, delay and v5 are overwritten. The lane default goes
  // into the kPtCpKind word and the speed default into kPtCpValue, so these two words mean
  // something else here than on later points.
  if (pointNumber_ == 0) {
    // The route's first point holds the route defaults.
    r.w[kPtTurnRadius] = static_cast<uint16_t>(defTurn_);
    r.w[kPtCpKind] = static_cast<uint16_t>(defLane_);
    r.w[kPtCpValue] = static_cast<uint16_t>(defSpeed_);
    r.w[kPtSpeed] = 0;
    r.w[kPtDelay] = 0;
    defaultsPending_ = false;
  }
  if (warning == 'T') r.w[kPtCpKind] = 1;
  if (warning == 'D') r.w[kPtCpKind] = 2;
  return r;
}

}  // namespace

uint16_t LstColourCode(int colourNumber) {
  if (colourNumber < 0 || colourNumber >= static_cast<int>(std::size(kColourTable))) return kLstUnlistedColourCode;
  return kColourTable[colourNumber];
}

// With n = 2, "a,b,c" becomes "a b c" and the result is 4, the offset of "c". With too few commas,
// those found are blanked all the same.
size_t BlankFirstCommas(int n, std::string& line) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    const size_t comma = line.find(',', at);
    if (comma == std::string::npos) return line.size();
    line[comma] = ' ';
    at = comma + 1;
  }
  return at;
}

// Checks less than SingleObject does: the ranges of kind and colour and the position on the globe
// are left to the caller. The numbers are filled in even when ok is false.
LstSingleFields ParseSingleLine(std::string_view line) {
  const auto f = Fields(line);
  LstSingleFields out;
  bool kindOk = false, colourOk = false;
  out.kind = ParseInt(Field(f, 1), &kindOk);
  out.colour = ParseInt(Field(f, 2), &colourOk);
  const char ew = FirstLetter(Field(f, 6));
  out.lat = ParseCoordinate(Field(f, 3), Field(f, 4), 2, 0);
  out.lon = ParseCoordinate(Field(f, 5), Field(f, 6), 3, 0);
  out.ok = kindOk && colourOk && (ew == 'E' || ew == 'W');
  return out;
}

// Applies the same mapping as SingleObject, so a change to one belongs in the other. Kinds in
// kObjectKinds keep their own number as count.
void ApplySingleKind(int kind, IdRecord& object) {
  object.type = kObjSymbol;
  int symbol = kind;
  for (const ObjectKind& k : kObjectKinds) {
    if (k.kind != kind) continue;
    object.type = k.type;
    object.count = static_cast<uint16_t>(kind);
    return;
  }
  for (const SymbolRemap& r : kSymbolRemap)
    if (r.from == symbol) {
      symbol = r.to;
      break;
    }
  if (symbol > 30) symbol -= 12;
  object.count = static_cast<uint16_t>(symbol);
}

LstPoint ParsePointLine(std::string_view line) {
  const auto f = Fields(line);
  LstPoint p;
  const int64_t kind = ParseInt(Field(f, 1));
  p.kind = static_cast<int>(std::clamp<int64_t>(kind, -1000000, 1000000));
  p.lat = ParseCoordinate(Field(f, 2), Field(f, 3), 2, 5);
  // Parsed a second time without the bias, because with it 90 degrees north would read as 54000005
  // and never equal the break value.
  p.segmentBreak = ParseCoordinate(Field(f, 2), Field(f, 3), 2, 0) == kLstSegmentBreak;
  p.lon = ParseCoordinate(Field(f, 4), Field(f, 5), 3, 5);
  p.value1 = ParseReal(Field(f, 6));
  return p;
}

int64_t LocalTimeToUnix(int year, int month, int day, int hour, int minute, int second) {
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  // mktime works in the process's time zone, carries over fields that are out of range, and
  // returns -1 for a time it cannot represent.
  return static_cast<int64_t>(mktime(&t));
}

LineFileCounts ReadLineFile(std::string_view text, const LineFileOptions& options, LineFileStore& store) {
  // A new importer per call, so add mode, route defaults and the single-route flags do not carry
  // over from one file to the next.
  return LstImport(text, options, store).Run();
}

}  // namespace kovren
