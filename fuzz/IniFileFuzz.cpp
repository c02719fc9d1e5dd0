// fuzz-deps: platform_util
// INI files come from other programs and from people (language files,
// settings edited by hand). The parser must take any bytes in any of its
// encodings; reads must keep to the caller's buffer; a write must change
// only what it names and read back as written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/util/IniFile_p.h"

using namespace kovren::util;
using namespace kovren::util::detail;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every (section, key) a read can reach, with the value it reads.
std::vector<std::pair<std::pair<std::string, std::string>, std::string>> Visible(const IniDoc& d) {
  std::vector<std::pair<std::pair<std::string, std::string>, std::string>> out;
  for (const IniSection& s : d.sections)
    for (size_t li : s.keyLines)
      out.push_back({{s.name, d.lines[li].name}, ReadIniValue(&d, s.name, d.lines[li].name, "<none>", 2048)});
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  auto doc = ParseIni(bytes);
  Check(doc->bodyEnd <= doc->raw.size());
  for (const IniLine& l : doc->lines) {
    Check(l.rawBegin <= l.rawContentEnd && l.rawContentEnd <= l.rawEnd && l.rawEnd <= doc->bodyEnd);
    Check(l.value.find_first_of("\r\n") == std::string::npos);
  }
  for (const IniSection& s : doc->sections) {
    Check(s.headerLine < s.endLine && s.endLine <= doc->lines.size());
    for (size_t li : s.keyLines) {
      Check(ReadIniValue(doc.get(), s.name, doc->lines[li].name, "", 8).size() <= 7);
      Check(ReadIniValue(doc.get(), s.name, doc->lines[li].name, "", 0).empty());
    }
  }
  const auto before = Visible(*doc);

  // Set a key: it reads back, and every other key reads as before.
  if (auto edited = EditIni(doc.get(), "FuzzSection", "FuzzKey", "v1\r\n[Injected]\r\nx=1")) {
    auto after = ParseIni(std::move(*edited));
    Check(ReadIniValue(after.get(), "FuzzSection", "FuzzKey", "<none>", 2048) == "v1");
    Check(after->sections.size() == doc->sections.size() + (doc->findSection("FuzzSection") ? 0 : 1));
    for (const auto& [where, value] : before)
      if (FoldName(where.first) != FoldName("FuzzSection") || FoldName(where.second) != FoldName("FuzzKey"))
        Check(ReadIniValue(after.get(), where.first, where.second, "<none>", 2048) == value);
  }

  // Delete the first section and the first key seen: they are gone, the
  // rest stays readable.
  if (!doc->sections.empty()) {
    const IniSection& first = doc->sections.front();
    if (IsStorableSection(first.name)) {
      if (auto edited = EditIni(doc.get(), first.name, nullptr, nullptr)) {
        auto after = ParseIni(std::move(*edited));
        Check(after->sections.size() + 1 == doc->sections.size());
      }
      if (!first.keyLines.empty()) {
        const std::string key = doc->lines[first.keyLines.front()].name;
        // The write interface takes C strings: a name holding a NUL byte
        // cannot be named through it.
        if (IsStorableKey(key) && key.find('\0') == std::string::npos)
          if (auto edited = EditIni(doc.get(), first.name, key.c_str(), nullptr)) {
            auto after = ParseIni(std::move(*edited));
            Check(after->findKey(first.name, key) == nullptr);
          }
      }
    }
  }
  return 0;
}
