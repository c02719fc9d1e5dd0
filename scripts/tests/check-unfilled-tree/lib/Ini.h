// A settings file and the key table, as the tree's own are shaped.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace kovren::util {
class TIniFile {
 public:
  explicit TIniFile(std::string path);
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
};
}  // namespace kovren::util

namespace kovren::mainsettings {
struct Options {
  int tableUsed = 0;
  int tableUnused = 0;
};
using Field = std::function<int*(Options&)>;
template <class M>
Field Of(M Options::*m) {
  return [m](Options& o) { return &(o.*m); };
}
struct Key {
  Key(const char* keyName, Field f) : name(keyName), field(std::move(f)) {}
  const char* name;
  Field field;
};
}  // namespace kovren::mainsettings
