// The registry's keys in memory and their text file form (see Registry.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::win::reg {

struct Value {
  std::string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct Key {
  std::string name;
  std::vector<Value> values;                // creation order
  std::vector<std::unique_ptr<Key>> keys;   // sorted by name without regard to case

  Key* Find(std::string_view child) const;
  // The child, created in its sorted place when missing.
  Key* Ensure(std::string_view child, bool* created = nullptr);
  bool Remove(std::string_view child);
  Value* FindValue(std::string_view valueName);
  // Sets a value: an existing one keeps its place, a new one goes last.
  void SetValue(std::string_view valueName, uint32_t type, std::vector<uint8_t> data);
  bool RemoveValue(std::string_view valueName);
};

inline constexpr size_t kMaxKeyNameBytes = 255;
inline constexpr size_t kMaxValueNameBytes = 16383;
inline constexpr size_t kMaxDepth = 512;
inline constexpr size_t kMaxFileBytes = 64u << 20;

// A key name the registry accepts: 1..255 bytes, no '\', no control
// character.
bool ValidKeyName(std::string_view name);

// Splits "a\b\c" into names; a leading or trailing '\' is ignored. False
// for an empty name between separators or an invalid name.
bool SplitPath(std::string_view path, std::vector<std::string>& names);

std::string Format(const Key& root);

struct ParseResult {
  std::unique_ptr<Key> root;  // always set: what could be read
  std::string error;          // empty when the whole text was read
};
ParseResult Parse(std::string_view text);

}  // namespace kovren::win::reg
