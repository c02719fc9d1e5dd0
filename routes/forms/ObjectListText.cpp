/*
 * Reads tagged fields from route texts, compares and searches names, lays out list lines and
 * converts typed positions to integer units. Characters pass through Byte before any comparison,
 * and names are upper-cased by Upper before Weight ranks them. Searching uses the narrower
 * SearchFold, so two letters that sort as equal may still differ in a search. Both position
 * parsers read fixed columns through PartValue and share Units for the result.
 */
#include "routes/forms/ObjectListText.h"

#include <algorithm>
#include <cstdio>

namespace kovren {

namespace {

constexpr unsigned char kLowerAe = 0xE6, kUpperAe = 0xC6;
constexpr unsigned char kLowerOslash = 0xF8, kUpperOslash = 0xD8;
constexpr unsigned char kLowerAring = 0xE5, kUpperAring = 0xC5;

// Where char is signed, 0xE5 would be negative and would never equal the letter constants.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Upper case of a Windows-1252 letter: a..z and the Latin-1 letters
// 0xE0..0xFE (not the division sign 0xF7).
unsigned char Upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

// Expects upper-cased input; 0xD7 is left out because it is the multiplication sign.
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C || c == 0x8E;
}

// The collation weight of an upper-cased character.
int Weight(unsigned char c) {
  enum Group { kSigns = 0, kDigits = 1, kLatin = 2, kOtherLetters = 3 };
  if (c >= '0' && c <= '9') return kDigits * 256 + c;
  if (c >= 'A' && c <= 'Z') return kLatin * 256 + (c - 'A');
  if (c == kUpperAe) return kLatin * 256 + 26;
  if (c == kUpperOslash) return kLatin * 256 + 27;
  if (c == kUpperAring) return kLatin * 256 + 28;
  if (IsLetter(c)) return kOtherLetters * 256 + c;
  return kSigns * 256 + c;
}

// The search comparison folds a..z and the three Norwegian letters only.
unsigned char SearchFold(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (c == kLowerAe) return kUpperAe;
  if (c == kLowerOslash) return kUpperOslash;
  if (c == kLowerAring) return kUpperAring;
  return c;
}

// The decimal value of a fixed-column part of a typed position: blanks
// around it are ignored; anything else that is not a digit makes it 0.
int PartValue(std::string_view cell, size_t first, size_t count) {
  // Also keeps substr from throwing on a cell shorter than the column. A cell that ends inside the
  // part gives the digits present.
  if (first >= cell.size()) return 0;
  std::string_view part = cell.substr(first, count);
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  if (part.empty()) return 0;
  int value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return 0;
    // Cannot overflow with the two or three characters the parsers ask for.
    value = value * 10 + (c - '0');
  }
  return value;
}

// A missing character reads as a blank, so a cell cut short before its hemisphere letter counts as
// north or east.
char CharAt(std::string_view cell, size_t pos) { return pos < cell.size() ? cell[pos] : ' '; }

std::string DegreesText(int degrees, int minutes, int thousandths) {
  char text[48];
  std::snprintf(text, sizeof text, "%d\xB0 %02d.%03d'", degrees, minutes, thousandths);
  return text;
}

constexpr int32_t kListUnitsPerDegree = 600000;
constexpr int32_t kUnitsPerMinute = 10000;
constexpr int32_t kUnitsPerThousandth = 10;

// 59 degrees 30.500 minutes gives 35400000 + 300000 + 5000 = 35705000. The result fits 32 bits for
// the degrees passed here, at most 99 for latitude and 180 for longitude.
int32_t Units(int degrees, int minutes, int thousandths) {
  return degrees * kListUnitsPerDegree + minutes * kUnitsPerMinute + thousandths * kUnitsPerThousandth;
}

}  // namespace

std::string InfoField(std::string_view text, std::string_view tag) {
  // The first occurrence counts. Only a line end closes the value, so a second tag on the same
  // line would become part of it.
  const size_t at = text.find(tag);
  if (at == std::string_view::npos) return {};
  const size_t start = at + tag.size();
  const size_t end = text.find_first_of("\r\n", start);
  return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

RouteInfoFields ParseRouteInfo(std::string_view text) {
  RouteInfoFields f;
  f.from = InfoField(text, "{FR}");
  f.to = InfoField(text, "{TO}");
  f.owner = InfoField(text, "{OW}");
  f.tags = InfoField(text, "{TG}");
  f.sw = InfoField(text, "{SW}");
  f.image = InfoField(text, "{IM}");
  return f;
}

std::string UnnamedRouteName(uint32_t id) {
  char text[16];
  // Id 42 gives å, seven blanks and "42". Blanks weigh less than digits in CompareRouteNames, so
  // padded ids of up to nine digits sort by number.
  std::snprintf(text, sizeof text, "\xE5%9u", id);
  return text;
}

int CompareRouteNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int wa = Weight(Upper(Byte(a[i])));
    const int wb = Weight(Upper(Byte(b[i])));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  // After an equal common part the shorter name comes first, "Oslo" before "Oslo 2". Zero does not
  // mean identical texts: names differing only in case also compare equal.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SearchFieldMatches(std::string_view field, std::string_view text) {
  // Tested before the search text, so an empty field is left out even when nothing has been typed.
  if (field.empty()) return false;
  if (text.empty()) return true;
  const auto it = std::search(field.begin(), field.end(), text.begin(), text.end(),
                              [](char x, char y) { return SearchFold(Byte(x)) == SearchFold(Byte(y)); });
  return it != field.end();
}

std::string RouteListLine(std::string_view name, double lengthNm, unsigned wpCount, std::string_view dateText,
                          bool markUnnamed) {
  std::string shown(name);
  if (markUnnamed && !shown.empty() && Byte(shown[0]) == kLowerAring) shown[0] = '#';
  // Pads but never cuts; a longer name pushes the columns after it to the right.
  if (shown.size() < 30) shown.resize(30, ' ');
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%7.1fNM %3uwp ", lengthNm, wpCount);
  return shown + numbers + std::string(dateText);
}

std::string RouteFieldLine(std::string_view name, std::string_view field) {
  std::string line(name);
  if (line.size() < 30) line.resize(30, ' ');
  line += ' ';
  line += field;
  return line;
}

TypedPosition ParseTypedLatitude(std::string_view cell) {
  const int degrees = PartValue(cell, 1, 2);
  const int minutes = PartValue(cell, 5, 2);
  const int thousandths = PartValue(cell, 8, 3);
  TypedPosition p;
  // Parts that cannot be read count as 0, so an unreadable cell and the equator itself both come
  // back as Zero.
  if (degrees == 0 && minutes == 0 && thousandths == 0) return p;
  const bool south = CharAt(cell, 13) == 'S';
  if (minutes > 59) {
    p.result = TypedPositionResult::OutOfRange;
    p.reason = "latitude " + DegreesText(degrees, minutes, thousandths) + ": minutes above 59";
    return p;
  }
  const int32_t units = Units(degrees, minutes, thousandths);
  // Exactly 90 degrees passes; one thousandth of a minute more, 54000010 units, is refused. The
  // sign is applied afterwards, so one test serves both hemispheres.
  if (units > 90 * kListUnitsPerDegree) {
    p.result = TypedPositionResult::OutOfRange;
    p.reason = "latitude " + DegreesText(degrees, minutes, thousandths) + ": beyond 90 degrees";
    return p;
  }
  p.result = TypedPositionResult::Value;
  p.units = south ? -units : units;
  return p;
}

TypedPosition ParseTypedLongitude(std::string_view cell) {
  int degrees = PartValue(cell, 0, 3);
  int minutes = PartValue(cell, 5, 2);
  int thousandths = PartValue(cell, 8, 3);
  TypedPosition p;
  // Checked before the degrees are reduced, so 185 degrees with 75 minutes is refused and not
  // turned into 179.
  if (minutes > 59) {
    p.result = TypedPositionResult::OutOfRange;
    p.reason = "longitude " + DegreesText(degrees, minutes, thousandths) + ": minutes above 59";
    return p;
  }
  // 180 degrees with minutes lies beyond the antimeridian just as 181 does.
  if (degrees > 180 || (degrees == 180 && (minutes != 0 || thousandths != 0))) {
    const bool wholeDegrees = minutes == 0 && thousandths == 0;
    degrees = 179;
    if (wholeDegrees) {
      minutes = 59;
      thousandths = 999;
    }
  }
  if (degrees == 0 && minutes == 0 && thousandths == 0) return p;
  const int32_t units = Units(degrees, minutes, thousandths);
  p.result = TypedPositionResult::Value;
  p.units = CharAt(cell, 13) == 'W' ? -units : units;
  return p;
}

}  // namespace kovren
