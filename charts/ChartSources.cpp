/*
 * Works out which kind of chart data a folder holds from the marker files, sub-folders and cell
 * names of each layout. ClassifyChartSource runs the ordered table from KindTests and, when no
 * test holds, may search for a CM93v3 database medium. The tests build on one another: the
 * NavStick, Nautisk and ChartCo tests require IsS63ExchangeSet to hold as well. Marker lookups go
 * through FindNoCase and FindPathNoCase, which give an empty string for no match, and IsFile and
 * IsFolder turn that into false.
 */
#include "charts/ChartSources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/util/Text.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsFile(const std::string& path) {
  // The error_code overload reports a missing or unreadable path as false instead of throwing.
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// The file in the folder or in its ENC_ROOT.
bool InFolderOrEncRoot(const std::string& folder, const std::string& name) {
  if (IsFile(FindNoCase(folder, name))) return true;
  return IsFile(FindPathNoCase(folder, "ENC_ROOT/" + name));
}

// An S-57 cell file name: 12 characters, "NAME1234.000" with a numeric
// extension.
bool IsCellName(const std::string& name) {
  // The dot at index 8 leaves exactly three characters for the extension: "GB5X01NE.001" passes,
  // while "CATALOG.031" has 11 characters and fails.
  if (name.size() != 12 || name[8] != '.') return false;
  return std::all_of(name.begin() + 9, name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// An S-63 encrypted cell is a zip archive after Blowfish: its first bytes
// are not an ISO 8211 leader (five digits of the record length). An AIO
// cell is named "GB" + "AIO" or "GB8" ... by the overlay's producer.
bool LooksEncrypted(const std::string& path) {
  char head[5] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  // Fewer than five bytes cannot hold the length digits, so a short file counts as encrypted,
  // while one that cannot be opened does not.
  if (n < 5) return true;
  return !std::all_of(head, head + 5, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool IsAioCellName(const std::string& name) {
  // IsCellName goes first and guarantees 12 characters, which keeps substr(2, 3) in range.
  return IsCellName(name) && Upper(name).rfind("GB", 0) == 0 && Upper(name).substr(2, 3) == "AIO";
}

struct KindTest {
  ChartSourceKind kind;
  std::function<bool(const std::string&, const ChartSourceContext&)> holds;
};

// The chart loader's order: the first test that holds decides.
const std::vector<KindTest>& KindTests() {
  // Special layouts must stand before general ones: a NavStick, Nautisk or ChartCo set also passes
  // the S63 test, and an S63 set has the CATALOG.031 that satisfies the S57 test. Moving S63 up
  // would hide the three before it.
  static const std::vector<KindTest> tests = {
      {ChartSourceKind::NavtorSencStick,
       [](const std::string& f, const ChartSourceContext& c) {
         // The callback is optional, and calling an empty std::function throws, so it is tested
         // before the call.
         return c.navtorReady && c.isSencNavStick && c.isSencNavStick(f);
       }},
      {ChartSourceKind::NavtorSencDatabase,
       [](const std::string& f, const ChartSourceContext& c) {
         return c.navtorReady && c.isSencDatabase && c.isSencDatabase(f);
       }},
      {ChartSourceKind::Aio, [](const std::string& f, const ChartSourceContext&) { return IsAIOExchangeSet(f); }},
      {ChartSourceKind::NavStick,
       [](const std::string& f, const ChartSourceContext&) { return IsNavStickExchangeSet(f); }},
      {ChartSourceKind::Nautisk,
       [](const std::string& f, const ChartSourceContext&) { return IsNautiskExchangeSet(f); }},
      {ChartSourceKind::ChartCo,
       [](const std::string& f, const ChartSourceContext&) { return IsChartCoExchangeSet(f); }},
      {ChartSourceKind::S63MediaListing,
       [](const std::string& f, const ChartSourceContext&) { return HasMediaListing(f); }},
      {ChartSourceKind::S63, [](const std::string& f, const ChartSourceContext&) { return IsS63ExchangeSet(f); }},
      {ChartSourceKind::S57,
       [](const std::string& f, const ChartSourceContext&) { return FindExchangeSetCatalogue(f); }},
  };
  return tests;
}

}  // namespace

const char* ChartSourceKindName(ChartSourceKind kind) {
  switch (kind) {
    case ChartSourceKind::None: return "none";
    case ChartSourceKind::NavtorSencStick: return "NAVTOR SENC stick";
    case ChartSourceKind::NavtorSencDatabase: return "NAVTOR SENC database";
    case ChartSourceKind::Aio: return "AIO";
    case ChartSourceKind::NavStick: return "NavStick";
    case ChartSourceKind::Nautisk: return "Nautisk";
    case ChartSourceKind::ChartCo: return "ChartCo";
    case ChartSourceKind::S63MediaListing: return "S-63 media listing";
    case ChartSourceKind::S63: return "S-63";
    case ChartSourceKind::S57: return "S-57";
    case ChartSourceKind::Cm93Database: return "CM93v3 database";
  }
  return "?";
}

std::string FindNoCase(const std::string& folder, const std::string& name) {
  std::error_code ec;
  const fs::path exact = fs::path(folder) / name;
  // The exact spelling is tried first, which saves reading the directory and wins where entries
  // differ only in case. Otherwise the first match in directory order is taken, and that order is
  // unspecified.
  if (fs::exists(exact, ec)) return exact.string();
  const std::string wanted = Upper(name);
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (Upper(e.path().filename().string()) == wanted) return e.path().string();
  return {};
}

std::string FindPathNoCase(const std::string& folder, const std::string& relative) {
  std::string current = folder;
  for (const auto& part : util::Split(relative, '/', true)) {
    current = FindNoCase(current, part);
    // Going on with an empty path would look up the next component in the working directory.
    if (current.empty()) return {};
  }
  return current;
}

bool IsS63ExchangeSet(const std::string& folder) {
  // The two files are located independently, so one may lie in the folder and the other in
  // ENC_ROOT.
  return InFolderOrEncRoot(folder, "SERIAL.ENC") && InFolderOrEncRoot(folder, "CATALOG.031");
}

bool IsAIOExchangeSet(const std::string& folder) {
  if (InFolderOrEncRoot(folder, "SERIAL.AIO") && InFolderOrEncRoot(folder, "CATALOG.031")) return true;
  // Without the serial and catalogue pair, a single AIO cell name is enough. The scan starts in
  // ENC_ROOT when that is a folder, else in the folder itself.
  std::string root = FindNoCase(folder, "ENC_ROOT");
  if (!IsFolder(root)) root = folder;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    // Depth counts from 0 for entries directly in root, so a folder at depth 3 is still entered
    // and its files at depth 4 are tested, but nothing deeper.
    if (it.depth() > 3) it.disable_recursion_pending();
    if (it->is_regular_file(ec) && IsAioCellName(it->path().filename().string())) return true;
  }
  return false;
}

bool IsNavStickExchangeSet(const std::string& folder) {
  return IsS63ExchangeSet(folder) && IsFile(FindPathNoCase(folder, "INFO/NAVTOR/OpArea.GML")) &&
         (IsFile(FindPathNoCase(folder, "INFO/NAVTOR/InternalDB/ENCSync.db3")) ||
          IsFile(FindPathNoCase(folder, "INFO/NAVTOR/InternalDB/NavSync.db3")));
}

bool IsNautiskExchangeSet(const std::string& folder) {
  return IsS63ExchangeSet(folder) && IsFolder(FindPathNoCase(folder, "INFO/NAUTISK/Master")) &&
         IsFolder(FindPathNoCase(folder, "INFO/NAUTISK/Backup"));
}

bool IsChartCoExchangeSet(const std::string& folder) {
  // With a trailing separator, as in "/media/CHARTCO/", filename() would be empty, so separators
  // are trimmed first. The size test keeps a lone "/" from becoming empty.
  std::string f = folder;
  while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  const std::string name = Upper(fs::path(f).filename().string());
  return name.find("CHARTCO") != std::string::npos && IsS63ExchangeSet(folder) &&
         IsFolder(FindPathNoCase(folder, kChartCoFolder));
}

bool HasMediaListing(const std::string& folder) { return IsFile(FindNoCase(folder, "MEDIA.TXT")); }

bool FindExchangeSetCatalogue(const std::string& folder) {
  if (InFolderOrEncRoot(folder, "CATALOG.031")) return true;
  std::string root = FindNoCase(folder, "ENC_ROOT");
  if (!IsFolder(root)) root = folder;
  std::error_code ec;
  int seen = 0;
  bool found = false;
  // Sub-folders and other files use up the limit too, not just cells.
  for (fs::recursive_directory_iterator it(root, ec), end; it != end && seen < kCellScanLimit;
       it.increment(ec)) {
    if (ec) break;
    ++seen;
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (!IsCellName(name)) continue;
    // One such cell decides against S-57 even after plain cells were seen, so found may only be
    // returned once the scan has ended.
    if (IsAioCellName(name) || LooksEncrypted(it->path().string())) return false;
    found = true;
  }
  return found;
}

ChartSourceKind ClassifyChartSource(const std::string& folder, const ChartSourceContext& context,
                                    std::string* databaseFolder) {
  if (!IsFolder(folder)) return ChartSourceKind::None;
  for (const auto& test : KindTests())
    if (test.holds(folder, context)) return test.kind;
  // The database search is skipped in NAVTOR loading mode and when the caller gave no callback for
  // it.
  if (context.navtorReady || !context.isDatabaseMedium) return ChartSourceKind::None;
  // A database medium in the folder or, failing that, in one of the first
  // entries below it.
  std::vector<std::string> candidates = {folder};
  std::error_code ec;
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(folder, ec)) entries.push_back(e.path());
  // Directory order is unspecified; sorting makes the choice of the first entries repeatable.
  std::sort(entries.begin(), entries.end());
  // The listing the search was made for counted "." and ".." among its
  // first entries; the same folders are searched here.
  const size_t limit = kDatabaseSearchEntries - 2;
  // The limit is 5 - 2 = 3 entries, and files take up places too: with "a.txt", "b", "c" and "d",
  // only "b" and "c" are tried after the folder itself.
  for (size_t i = 0; i < entries.size() && i < limit; ++i)
    candidates.push_back(entries[i].string());
  for (const auto& c : candidates) {
    if (!IsFolder(c) || !context.isDatabaseMedium(c)) continue;
    // Written only for a database hit; for every other result the caller's string keeps its old
    // value.
    if (databaseFolder) *databaseFolder = c;
    return ChartSourceKind::Cm93Database;
  }
  return ChartSourceKind::None;
}

}  // namespace kovren
