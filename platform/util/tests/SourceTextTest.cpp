// The tree's text encoding rule: sources are UTF-8 and every literal with a
// character beyond ASCII is converted to Windows-1252 where it is written
// (the _ansi suffix of Cp1252.h); language files are Windows-1252.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/util/Cp1252.h"
#include "platform/util/Text.h"

namespace kovren::util {
namespace {

namespace fs = std::filesystem;

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    size_t len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

bool HasHighBytes(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return true;
  return false;
}

struct Literal {
  int line;
  std::string prefix;  // "", "u8", "u", "U", "L" (with R for raw ones)
  std::string body;    // as written between the quotes
  std::string suffix;  // user-defined literal suffix
};

// The string and character literals of a C++ source, comments skipped.
std::vector<Literal> Literals(std::string_view src) {
  std::vector<Literal> out;
  int line = 1;
  auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t i = 0; i < src.size();) {
    char c = src[i];
    if (c == '\n') {
      ++line, ++i;
    } else if (src.substr(i, 2) == "//") {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (src.substr(i, 2) == "/*") {
      size_t end = src.find("*/", i + 2);
      end = end == std::string_view::npos ? src.size() : end + 2;
      for (size_t k = i; k < end; ++k) line += src[k] == '\n';
      i = end;
    } else if (c == '"' || c == '\'') {
      // The prefix: the identifier characters just before the quote.
      size_t p = i;
      while (p > 0 && isIdent(src[p - 1])) --p;
      std::string prefix(src.substr(p, i - p));
      const bool raw = !prefix.empty() && prefix.back() == 'R';
      const bool isPrefix = prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L" ||
                            prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
      if (!isPrefix) prefix.clear();  // a digit separator or the end of a name: not a prefix
      if (c == '\'' && p < i && std::isdigit(static_cast<unsigned char>(src[p]))) {
        ++i;  // 1'000
        continue;
      }
      Literal lit{line, prefix, "", ""};
      size_t j = i + 1;
      if (raw && c == '"') {
        size_t open = src.find('(', j);
        std::string delim = ")" + std::string(src.substr(j, open - j)) + "\"";
        size_t end = src.find(delim, open);
        if (end == std::string_view::npos) end = src.size();
        lit.body = std::string(src.substr(open + 1, end - open - 1));
        j = std::min(src.size(), end + delim.size());
      } else {
        while (j < src.size() && src[j] != c && src[j] != '\n') {
          if (src[j] == '\\' && j + 1 < src.size()) ++j;
          ++j;
        }
        lit.body = std::string(src.substr(i + 1, j - i - 1));
        if (j < src.size() && src[j] == c) ++j;
      }
      size_t s = j;
      while (j < src.size() && isIdent(src[j])) ++j;
      lit.suffix = std::string(src.substr(s, j - s));
      for (char b : lit.body) line += b == '\n';
      out.push_back(lit);
      i = j;
    } else {
      ++i;
    }
  }
  return out;
}

// What breaks the rule in one source, one line per fault.
std::vector<std::string> SourceFaults(std::string_view src) {
  std::vector<std::string> faults;
  if (!IsUtf8(src)) faults.push_back("not UTF-8");
  for (const Literal& lit : Literals(src)) {
    if (!HasHighBytes(lit.body)) continue;
    const std::string where = "line " + std::to_string(lit.line) + ": \"" + lit.body + "\"";
    const bool unicodeType = lit.prefix.starts_with("u") || lit.prefix.starts_with("U") || lit.prefix.starts_with("L");
    if (unicodeType) continue;  // a Unicode literal of its own type
    if (lit.suffix != "_ansi") {
      faults.push_back(where + " holds characters beyond ASCII without _ansi");
      continue;
    }
    // Every character has its Windows-1252 byte, and back.
    if (AnsiToUtf8(Utf8ToAnsi(lit.body)) != lit.body) faults.push_back(where + " has no Windows-1252 form");
  }
  return faults;
}

TEST(SourceText, TheRuleFindsTheLiteralsThatBreakIt) {
  struct Case {
    const char* source;
    size_t faults;
  };
  const Case cases[] = {
      {"const char* a = \"\xC2\xB1 1 m\";", 1},                      // UTF-8 read as 1252 on the screen
      {"const char* a = \"\xC2\xB1 1 m\"_ansi;", 0},                 // converted where written
      {"auto a = u\"\xC2\xB0\"; auto b = u8\"\xC2\xB0\";", 0},       // Unicode literals
      {"// 59\xC2\xB0" "05' N in a comment\nint x = 1'000;", 0},    // comments, digit separators
      {"/* \xC2\xB1 */ const char* a = R\"(\xC2\xB0)\";", 1},        // raw literal, comment skipped
      {"const char* a = \"\xB1 1 m\";", 2},                          // a Windows-1252 source
      {"const char* a = \"\xCE\xA9\"_ansi;", 1},                     // omega: no 1252 byte
      {"const char* a = \"x\"\n\"\xC2\xB1\"_ansi;", 0},              // the suffix of a concatenation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<std::string> f = SourceFaults(c.source);
    EXPECT_EQ(f.size(), c.faults);
  }
  // A concatenation carries one suffix for its parts: the first part above
  // counts as ASCII, so it needs none.
  static_assert(std::string_view("\xC2\xB1 1 m"_ansi) == "\xB1 1 m");
  static_assert(std::string_view("\xE2\x82\xAC \xC5\x93"_ansi) == "\x80 \x9C");
}

std::vector<fs::path> TreeFiles(const std::vector<std::string>& extensions) {
  std::vector<fs::path> files;
  const fs::path root = KOVREN_SOURCE_DIR;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with(".") || name == "build" || name.starts_with("build-") ||
                               it->path() == root / "fuzz" / "seeds")) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    for (const std::string& e : extensions)
      if (it->path().extension() == e) files.push_back(it->path());
  }
  return files;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SourceText, EveryTextOfTheSourcesRoundTripsThroughWindows1252) {
  std::vector<std::string> faults;
  size_t texts = 0;
  for (const fs::path& p : TreeFiles({".cpp", ".h", ".hpp", ".cc"})) {
    const std::string src = Slurp(p);
    if (!HasHighBytes(src)) continue;
    for (const Literal& lit : Literals(src)) texts += HasHighBytes(lit.body) && lit.suffix == "_ansi";
    for (const std::string& f : SourceFaults(src))
      faults.push_back(fs::relative(p, KOVREN_SOURCE_DIR).string() + " " + f);
  }
  std::string list;
  for (const std::string& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " texts break the encoding rule:" << list;
  EXPECT_GT(texts, 0u);  // the scan saw the converted literals
}

TEST(SourceText, EveryNonAsciiTextOfTheLanguageFilesRoundTrips) {
  std::vector<std::string> faults;
  size_t files = 0;
  for (const fs::path& p : TreeFiles({".lng"})) {
    ++files;
    std::istringstream in(Slurp(p));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (!HasHighBytes(line)) continue;
      const std::string where = fs::relative(p, KOVREN_SOURCE_DIR).string() + ":" + std::to_string(n) + " ";
      // A language file is Windows-1252; a line that is multi-byte UTF-8
      // would show its bytes ("Ã¥" for "å").
      if (IsUtf8(line)) faults.push_back(where + "UTF-8 in a Windows-1252 file: " + line);
      if (Utf8ToAnsi(AnsiToUtf8(line)) != line) faults.push_back(where + "does not round-trip");
    }
  }
  std::string list;
  for (const std::string& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << list;
  EXPECT_GT(files, 0u);
  // Every byte of the code page converts and comes back as itself.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(one)), one) << b;
    EXPECT_EQ(CodePointToCp1252(Cp1252ToCodePoint(uint8_t(b))), b);
  }
}

}  // namespace
}  // namespace kovren::util
