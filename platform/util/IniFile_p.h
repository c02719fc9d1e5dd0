// The INI parser and editor behind IniFile.h, on bytes in memory: the file
// functions add the cache and the atomic write; the fuzz harness drives
// these directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/util/Text.h"

namespace kovren::util::detail {

// The form in which section and key names are compared: blanks around it
// removed, Windows-1252 upper case.
std::string FoldName(std::string_view name);

struct IniLine {
  enum Kind { Other, Section, Key };
  Kind kind = Other;
  size_t rawBegin = 0;       // first byte of the line
  size_t rawContentEnd = 0;  // first byte of its line end (or of the next line)
  size_t rawEnd = 0;         // first byte of the next line
  size_t rawValueBegin = 0;  // key lines: first byte after "=" and its blanks
  std::string name;          // section or key name, blanks around it removed
  std::string value;         // key lines: the value, blanks around it removed
};

struct IniSection {
  std::string name;
  size_t headerLine = 0;
  size_t endLine = 0;  // one past the section's last line
  std::vector<size_t> keyLines;
  std::unordered_map<std::string, size_t> firstKey;  // folded name -> line
};

// One parsed file. Immutable once built, so readers share it freely.
struct IniDoc {
  std::vector<uint8_t> raw;
  TextEncoding encoding = TextEncoding::Ansi;
  size_t bodyEnd = 0;  // end of the whole code units (UTF-16: an odd last byte is not text)
  std::vector<IniLine> lines;
  std::vector<IniSection> sections;
  std::unordered_map<std::string, size_t> firstSection;  // folded name -> section

  const IniSection* findSection(std::string_view section) const;
  const IniLine* findKey(std::string_view section, std::string_view key) const;
};

std::shared_ptr<IniDoc> ParseIni(std::vector<uint8_t> raw);

// A read by the private-profile rules; `doc` null stands for a missing file.
std::string ReadIniValue(const IniDoc* doc, std::string_view section, std::string_view key,
                         std::string_view defaultValue, size_t bufferLen);

// Names a write can store without changing the file's structure.
bool IsStorableSection(std::string_view section);
bool IsStorableKey(std::string_view key);

// The file's bytes after a WritePrivateProfileString with these arguments
// (names already checked), or nullopt when nothing changes. `doc` null
// stands for a missing file.
std::optional<std::vector<uint8_t>> EditIni(const IniDoc* doc, std::string_view section,
                                            const char* key, const char* value);

}  // namespace kovren::util::detail
