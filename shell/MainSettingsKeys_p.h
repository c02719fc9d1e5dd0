// The keys of Pelagrin.ini as one table: per section, each key with the
// field of `Settings` behind it, its default, whether it is read, written or
// both, its place in the written order, the window it needs, the limits
// applied once the file is read and, for a key with logic of its own, the
// small function that reads or writes it. The reader (MainSettingsRead.cpp)
// and the writer (MainSettingsWrite.cpp) are one loop each over this table.
//
// Private to shell/: the table is MainSettingsKeys.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/util/IniFile.h"
#include "shell/Settings.h"

namespace kovren::mainsettings {

// The storage of one field: the key's type follows from it (a double is a
// real number or, with kDate, a date-time; a char array a text cut to the
// field; a bool array a text of "0"/"1", one character per flag).
using FieldRef = std::variant<bool*, uint8_t*, int16_t*, int32_t*, double*, std::string*,
                              std::span<char>, std::span<bool>>;
// The field behind a key for the key's number n (0 for a key without one).
using Field = std::function<FieldRef(Settings_typ&, int n)>;

template <class T>
FieldRef RefTo(T& v) {
  if constexpr (std::is_array_v<T>)
    return std::span<std::remove_extent_t<T>>(v, std::extent_v<T>);
  else
    return &v;
}
// The member itself.
template <class M>
Field Of(M Settings_typ::*m) {
  return [m](Settings_typ& s, int) { return RefTo(s.*m); };
}
// Element n - base of an array member.
template <class E, size_t N>
Field Element(E (Settings_typ::*m)[N], int base = 0) {
  return [m, base](Settings_typ& s, int n) { return RefTo((s.*m)[n - base]); };
}

enum KeyFlag : uint8_t {
  kRead = 1,
  kWrite = 2,
  kDate = 4,       // a double held as a date-time
  kForcedOff = 8,  // not taken from the file: false at every start
};

using ReadFn = std::function<void(const util::TIniFile& ini, const char* section, const std::string& key)>;
using WriteFn = std::function<void(util::TMemIniFile& ini, const char* section, const std::string& key)>;

struct Key {
  Key(const char* keyName, Field f) : name(keyName), field(std::move(f)) {}

  const char* name;  // printf form with "%d" for a numbered key; null for a step
  Field field;       // null for a key with its own read and write
  uint8_t flags = kRead | kWrite;
  int first = 0, last = 0;            // numbered keys: n = first..last
  std::optional<double> fixedDefault; // instead of the field's current value
  std::optional<std::string> textDefault;
  Field defaultFrom;                  // the default is this field's current value
  int writeRank = 0;                  // keys of equal rank are written in table order
  bool (*when)() = nullptr;           // the key is read and written only when this holds
  std::optional<std::pair<int32_t, int32_t>> limits;  // applied once the file is read
  std::function<void(Settings_typ&, int n)> afterRead;
  std::function<void(Settings_typ&)> derive;          // after the limits
  ReadFn read;    // reads the key in place of the plain read
  WriteFn write;  // writes the key in place of the plain write

  Key& ReadOnly() { flags = static_cast<uint8_t>(flags & ~kWrite); return *this; }
  Key& WriteOnly() { flags = static_cast<uint8_t>(flags & ~kRead); return *this; }
  Key& Date() { flags |= kDate; return *this; }
  Key& ForcedOff() { flags |= kForcedOff; return *this; }
  Key& Numbered(int from, int to) { first = from; last = to; return *this; }
  Key& Default(double v) { fixedDefault = v; return *this; }
  Key& Default(int v) { fixedDefault = v; return *this; }
  Key& Default(const char* text) { textDefault = text; return *this; }
  Key& DefaultFrom(Field f) { defaultFrom = std::move(f); return *this; }
  Key& WrittenAt(int rank) { writeRank = rank; return *this; }
  Key& When(bool (*condition)()) { when = condition; return *this; }
  Key& Limits(int32_t low, int32_t high) { limits = {low, high}; return *this; }
  Key& After(std::function<void(Settings_typ&, int)> f) { afterRead = std::move(f); return *this; }
  Key& Derive(std::function<void(Settings_typ&)> f) { derive = std::move(f); return *this; }
  Key& ReadWith(ReadFn f) { read = std::move(f); return *this; }
  Key& WriteWith(WriteFn f) { write = std::move(f); return *this; }
};

// A step of the reading or the writing at its place among the keys.
inline Key ReadStep(ReadFn f) {
  Key k(nullptr, nullptr);
  k.flags = kRead;
  k.read = std::move(f);
  return k;
}
inline Key WriteStep(WriteFn f) {
  Key k(nullptr, nullptr);
  k.flags = kWrite;
  k.write = std::move(f);
  return k;
}

struct Section {
  const char* name;
  std::vector<Key> keys;
  bool (*when)() = nullptr;  // the section is read and written only when this holds
};

// The sections in the order they are read and written.
const std::vector<Section>& MainSettingsTable();

// The key's name for number n.
std::string KeyName(const Key& key, int n);
// Whether the key (of a section that holds) is read or written now.
bool Applies(const Key& key);

// "0"/"1" per flag.
std::string FlagsText(std::span<const bool> flags);

// The plain read and write of one key for number n.
void ReadKey(const util::TIniFile& ini, const char* section, const Key& key, int n);
void WriteKey(util::TMemIniFile& ini, const char* section, const Key& key, int n);

// The written step of [SelectedChartDBs]: one key per chart database listed
// in the main window (MainSettingsWrite.cpp).
void WriteSelectedChartDbs(util::TMemIniFile& ini, const char* section, const std::string&);

}  // namespace kovren::mainsettings
