/*
 * Builds a private copy of GDAL's S-57 catalogue with the program's own rows added and points GDAL
 * at it. The first call of UseProgramS57Catalogue runs Build, which finds a base folder, copies
 * each file of kFiles into a new temporary folder with the rows MissingRows picks, and sets the
 * option last. The folder name and its owner's process id are kept in globals for RemoveFolder,
 * which runs at exit.
 */
#include "platform/s57/S57Catalogue.h"

#include <cpl_conv.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unistd.h>

#include "platform/util/FileIo.h"

namespace kovren::s57 {

namespace {

// Rows appended to GDAL's catalogue files, in their column orders:
// objects "Code","ObjectClass","Acronym","Attribute_A","Attribute_B",
// "Attribute_C","Class","Primitives"; attributes "Code","Attribute",
// "Acronym","Attributetype","Class".
constexpr std::string_view kExtraClasses =
    "58600,Piracy incident,pirinc,pirtx1;pirtx2;pirtx4;pirtyp;DATSTA;TIMSTA;NATION;OBJNAM;,INFORM;,SORDAT;,G,Point;\n"
    "58601,Piracy information,pirinf,OBJNAM;,INFORM;,,G,Point;Area;\n"
    "21384,AIO no information,aionin,ENCAFF;NOBJNM;OBJNAM;,INFORM;NINFOM;NTXTDS;PICREP;"
    "SCAMAX;SCAMIN;TXTDSC;,RECDAT;RECIND;SORDAT;SORIND;,G,Point;Line;Area;\n"
    "21385,AIO temporary notice,aiotmp,ENCAFF;NOBJNM;OBJNAM;,INFORM;NINFOM;NTXTDS;PICREP;"
    "SCAMAX;SCAMIN;TXTDSC;,RECDAT;RECIND;SORDAT;SORIND;,G,Point;Line;Area;\n"
    "21386,AIO preliminary notice,aioprl,ENCAFF;NOBJNM;OBJNAM;,INFORM;NINFOM;NTXTDS;PICREP;"
    "SCAMAX;SCAMIN;TXTDSC;,RECDAT;RECIND;SORDAT;SORIND;,G,Point;Line;Area;\n";
// The class rows above name these acronyms. Codes 58600 and 58601 occur in both tables without
// clashing, as each table is checked against its own file.
constexpr std::string_view kExtraAttributes =
    "58600,Incident text 1,pirtx1,S,F\n"
    "58601,Incident text 2,pirtx2,S,F\n"
    "58602,Incident text 4,pirtx4,S,F\n"
    "58603,Incident type,pirtyp,E,F\n"
    "22284,ENC affected,ENCAFF,S,F\n";

struct CatalogueFile {
  const char* name;
  std::string_view extra;
};
// Files without extra rows are copied too, since the option names one folder for the whole
// catalogue. Build fails if one of them cannot be read.
constexpr CatalogueFile kFiles[] = {
    {"s57objectclasses.csv", kExtraClasses},
    {"s57attributes.csv", kExtraAttributes},
    {"s57expectedinput.csv", {}},
    {"s57agencies.csv", {}},
};

std::string folderToRemove;
// A forked child inherits both the exit handler and folderToRemove; only the process id tells it
// apart from the maker.
pid_t folderOwner = 0;

// At exit of the process that made the folder (a forked child leaving
// through exit() keeps it).
void RemoveFolder() {
  std::error_code ec;
  if (!folderToRemove.empty() && getpid() == folderOwner) std::filesystem::remove_all(folderToRemove, ec);
}

// The rows of `extra` whose code (the first field) the catalogue text does
// not hold yet.
std::string MissingRows(const std::string& text, std::string_view extra) {
  std::string out;
  while (!extra.empty()) {
    const size_t end = extra.find('\n');
    std::string_view row = extra.substr(0, end == std::string_view::npos ? extra.size() : end + 1);
    extra.remove_prefix(row.size());
    // The code keeps its comma and is sought after a line break, so "58600," matches neither a
    // longer code nor a number inside a row.
    const std::string code(row.substr(0, row.find(',') + 1));
    if (text.find("\n" + code) == std::string::npos) out += row;
  }
  return out;
}

// Gives an empty string on success, otherwise the reason.
std::string Build() {
  // A catalogue folder named already (by the environment) is the base.
  std::string source;
  if (const char* current = CPLGetConfigOption("S57_CSV", nullptr); current && *current) {
    source = current;
  } else {
    const char* found = CPLFindFile("gdal", "s57objectclasses.csv");
    if (!found) return "GDAL's S-57 catalogue (s57objectclasses.csv) was not found";
    source = std::filesystem::path(found).parent_path().string();
  }
  std::error_code ec;
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "kovren-s57-XXXXXX").string();
  if (ec) pattern = "/tmp/kovren-s57-XXXXXX";
  if (!mkdtemp(pattern.data())) return "no folder for the S-57 catalogue: " + pattern;
  // Recorded before any file is written, so a folder left half filled by a later failure is
  // removed as well.
  folderToRemove = pattern;
  folderOwner = getpid();
  std::atexit(RemoveFolder);
  for (const CatalogueFile& f : kFiles) {
    std::string text;
    if (!util::ReadFileString(source + "/" + f.name, text))
      return std::string("GDAL's S-57 catalogue file ") + f.name + " was not read";
    // Without this, the first added row would run on from an unterminated last row.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += MissingRows(text, f.extra);
    if (!util::WriteFileAtomic(pattern + "/" + f.name, text))
      return std::string("the S-57 catalogue file ") + f.name + " was not written";
  }
  // Reached only when all files are written; after a failure GDAL's option is as it was.
  CPLSetConfigOption("S57_CSV", pattern.c_str());
  return {};
}

}  // namespace

util::Result<std::string> UseProgramS57Catalogue() {
  static std::once_flag once;
  static std::string failure;
  // A failure is kept and reported again, not retried. Both strings are read only after call_once
  // returns, so they need no lock.
  std::call_once(once, [] { failure = Build(); });
  if (!failure.empty()) return util::MakeError(failure);
  return folderToRemove;
}

}  // namespace kovren::s57
