// MakeDemoFolder: fills a demo program folder for morvo3.
//   MakeDemoFolder <demo folder> <cell folder> <settings folder> [--charts]
// - the settings files of <settings folder> (Pelagrin.ini, Network.ini,
//   SWRouting.ini with the weather routing client switched on) and
//   the two language files (english.lng, norsk.lng) are copied with CR LF
//   line ends, as the program's settings files are kept, and so is the
//   object-type catalogue of manual corrections (ManUpdate.htm), which
//   also goes to SYSTEM\HTML under the chart kernel's folder (registry
//   "KeyPath", the demo's "Kernel" folder when none is registered);
// - Ports.ini maps COM1..COM12 to paths inside the demo folder that are no
//   devices, so a port switched on by hand touches nothing of the machine;
// - every base cell (*.000, with its updates) of <cell folder> is imported
//   into the chart database "(S57)" in <demo folder>/Charts/S57, which is
//   registered as the default database in the folder's registry (the chart
//   manager tells imported S-57 data by the name's "(S57" start); the
//   folder may be an exchange set (CATALOG.031 in it or in its ENC_ROOT:
//   the base cells it lists, a cell whose file does not have the
//   catalogue's CRC left out) or a folder of cell folders (every *.000
//   below it). Each import shows its progress; a cell that cannot be read
//   (an encrypted cell without its permit, say) is named with the reason
//   and left out, and only a folder with no cell imported fails;
// - with --charts the cells are the user's charts: the route generator's
//   ports and passages of the built-in chart are not written;
// - the colour files go to <demo folder>/Color (the presentation's own
//   palette files, and the colour calibration's monitor, colour and palette
//   files of an sRGB display) and the presentation topic is registered,
//   with the bridge display's calibration profile OrbendalDisplayProfile.ini
//   (demo/DemoDisplayProfile.h) that Huemold turns into the Auto_ files;
// - the skin archive osv2.dat holds the default skins of the docking
//   conning window and the autopilot panel;
// - the settings block dta4.res is a new station's block with the AIS,
//   ARPA 1 and Track buttons down, so the first start shows the targets,
//   the radar's tracked targets (where the station has that input) and the
//   past track (the program keeps the buttons' states there between runs),
//   and with the own-ship sign and the CPA/TCPA limits of Pelagrin.ini.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "chartview/tools/ColourFileWriter.h"
#include "demo/DemoDisplayProfile.h"
#include "chartview/tools/SkinArchiveWriter.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/ExchangeCatalogue.h"
#include "platform/zeza/WeatherTopic.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/S57Import.h"
#include "platform/win/Registry.h"
#include "shell/SettingsBlock.h"

namespace fs = std::filesystem;
using namespace kovren;

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "MakeDemoFolder: %s\n", what.c_str());
  return 1;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A name ending in ".000", any letter case.
bool IsBaseCellName(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".000") == 0;
}

// Leaves out of a sorted list of *.000 files the signature files of S-63
// cells ("S" and the name of a cell beside it), which are no cells.
void DropSignatureFiles(std::vector<fs::path>& cells) {
  const std::vector<fs::path> all = cells;
  std::erase_if(cells, [&](const fs::path& p) {
    const std::string name = p.filename().string();
    return name.size() > 1 && (name[0] == 'S' || name[0] == 's') &&
           std::binary_search(all.begin(), all.end(), p.parent_path() / name.substr(1));
  });
}

// The base cells of a chart source: those an exchange set's catalogue
// lists (with the files whose CRC differs from it in `refused`), or every
// *.000 below the folder, in name order.
std::vector<fs::path> BaseCells(const fs::path& source, std::vector<std::string>* refused) {
  std::vector<fs::path> out;
  const std::string catalogue = zeza::FindCatalogue031(source.string());
  if (!catalogue.empty()) {
    auto read = zeza::ReadCatalogue031(fs::path(catalogue).parent_path().string());
    if (!read) {
      refused->push_back(catalogue + ": " + read.error());
    } else {
      for (const auto& r : read->refused) refused->push_back(r.file + ": " + r.reason);
      for (const zeza::CatalogueEntry& e : read->entries) {
        if (!e.IsCellFile() || !IsBaseCellName(e.BaseName())) continue;
        if (e.path.empty()) refused->push_back(e.file + ": listed in the catalogue but not on the medium");
        else if (!e.CrcMatches()) refused->push_back(e.file + ": its CRC is not the catalogue's (damaged file)");
        else out.push_back(e.path);
      }
      std::sort(out.begin(), out.end());
      DropSignatureFiles(out);
      return out;
    }
  }
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(source, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    if (it->is_regular_file(ec) && ext == ".000") out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  DropSignatureFiles(out);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool userCharts = argc == 5 && std::string(argv[4]) == "--charts";
  if (argc != 4 && !userCharts) {
    std::fprintf(stderr, "usage: %s <demo folder> <cell folder> <settings folder> [--charts]\n", argv[0]);
    return 2;
  }
  const fs::path demo = fs::absolute(argv[1]);
  const fs::path cells = argv[2];
  const fs::path settings = argv[3];
  if (!util::ForceFolders(demo.string())) return Fail("cannot create " + demo.string());
  util::SetProgramFolder(demo.string());

  for (const char* name : {"Pelagrin.ini", "Network.ini", "SWRouting.ini", "english.lng", "norsk.lng"}) {
    std::string text;
    if (!util::ReadFileString((settings / name).string(), text)) return Fail("cannot read " + (settings / name).string());
    if (!util::WriteFileAtomic((demo / name).string(), WithCrLf(text)))
      return Fail("cannot write " + (demo / name).string());
  }
  {
    std::string text;
    if (!util::ReadFileString(KOVREN_CATALOGUE_FILE, text)) return Fail(std::string("cannot read ") + KOVREN_CATALOGUE_FILE);
    if (!util::WriteFileAtomic((demo / "ManUpdate.htm").string(), WithCrLf(text)))
      return Fail("cannot write ManUpdate.htm");
    // And under the chart kernel's folder (registry "KeyPath", the folder
    // with its trailing separator), where the manual corrections look when
    // the program folder has none. A kernel folder registered before is
    // kept; otherwise the demo folder's "Kernel" is the kernel's.
    std::string kernel = win::RegReadString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath")
                             .value_or("");
    if (kernel.empty()) {
      kernel = util::AnsiFromNative((demo / "Kernel").string()) + "/";
      if (win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath", kernel) != 0)
        return Fail("cannot register the chart kernel's folder");
    }
    const fs::path html = util::NativeFromAnsi(util::ToPosixSeparators(kernel + "SYSTEM\\HTML"));
    if (!util::ForceFolders(html.string()) || !util::WriteFileAtomic((html / "ManUpdate.htm").string(), WithCrLf(text)))
      return Fail("cannot write " + (html / "ManUpdate.htm").string());
  }
  std::string ports = "; Serial ports of the demo: paths that are no devices.\r\n[Ports]\r\n";
  for (int n = 1; n <= 12; ++n)
    ports += "COM" + std::to_string(n) + "=" + (demo / "NoDevice" / ("COM" + std::to_string(n))).string() + "\r\n";
  if (!util::WriteFileAtomic((demo / "Ports.ini").string(), ports)) return Fail("cannot write Ports.ini");

  const fs::path charts = demo / "Charts" / "S57";
  auto store = zeza::ChartStore::Open(charts.string(), true);
  if (!store) return Fail(store.error());
  std::vector<std::string> refused;
  const std::vector<fs::path> bases = BaseCells(cells, &refused);
  for (const std::string& r : refused) std::printf("left out: %s\n", r.c_str());
  if (bases.empty()) return Fail("no base cell (*.000) in " + cells.string());
  size_t imported = 0, number = 0;
  for (const fs::path& base : bases) {
    ++number;
    // The import's progress in tenths, on one line.
    int shown = -1;
    std::printf("importing %s (%zu of %zu):", base.filename().c_str(), number, bases.size());
    std::fflush(stdout);
    auto report = zeza::ImportS57Cell(**store, base.string(), [&](size_t done, size_t total) {
      const int tenth = total ? int(done * 10 / total) : 10;
      if (tenth != shown) {
        shown = tenth;
        std::printf(" %d%%", tenth * 10);
        std::fflush(stdout);
      }
      return true;
    });
    std::printf("\n");
    if (!report) {
      std::printf("left out: %s: %s\n", base.string().c_str(), report.error().c_str());
      continue;
    }
    ++imported;
    std::printf("%s: %s edition %u update %u, %zu objects\n", base.filename().c_str(), report->dataSetName.c_str(),
                report->edition, report->update, report->objectCount);
    if (report->updateRefused)
      std::printf("%s: NOT UP TO DATE: %s\n", base.filename().c_str(),
                  zeza::S57UpdateRefusalText(*report->updateRefused).c_str());
  }
  if (imported == 0) return Fail("no cell of " + cells.string() + " could be imported");
  if (!zeza::RegisterInstalledDatabase({"(S57)", charts.string(), zeza::GEODB_TYPE_DEFAULT, 1}, true))
    return Fail("cannot register the chart database");
  // The route generator's ports and passages around the demo cell's island
  // (zovidiz-ports.txt, zovidiz-passages.txt beside the store), and its
  // settings binding it to the demo database (kept when there: the
  // generator's options are written to it).
  if (!userCharts && !util::WriteFileAtomic((charts / "zovidiz-ports.txt").string(),
                             "# name;country;latitude;longitude;max depth;size;flags;web;email\n"
                             "Kovholmen North;Norway;59.115;10.650;12;2;3;www.kovholmen.no;havn@kovholmen.no\n"
                             "Kovholmen South;Norway;59.070;10.650;15;4;65\n"
                             "Kovik;Norway;59.090;10.610;4.5;1;1\n"
                             "Kovsund;Sweden;59.100;10.690;9;2;1\n"))
    return Fail("cannot write the route generator's ports");
  if (!userCharts && !util::WriteFileAtomic((charts / "zovidiz-passages.txt").string(),
                             "# name;closed;outline (lat,lon ...)\n"
                             "Kovholmen East;0;59.085,10.670 59.085,10.700 59.110,10.700 59.110,10.670\n"
                             "Kovholmen West;0;59.085,10.600 59.085,10.630 59.110,10.630 59.110,10.600\n"))
    return Fail("cannot write the route generator's passages");
  if (!fs::exists(demo / "CRoutes.ini") &&
      !util::WriteFileAtomic((demo / "CRoutes.ini").string(), "[Config]\r\nuse_database=(S57)\r\n"))
    return Fail("cannot write CRoutes.ini");

  const fs::path colours = demo / "Color";
  if (!util::ForceFolders(colours.string())) return Fail("cannot create " + colours.string());
  if (auto r = zeza::WriteDefaultPalFiles(colours.string()); !r) return Fail(r.error());
  if (auto r = colourfiles::WriteColourFolder(colours.string(), colourfiles::SrgbDisplay()); !r)
    return Fail(r.error());
  // The bridge display's calibration profile, for the profile converter.
  if (auto r = demo::WriteDemoDisplayProfile(colours.string()); !r) return Fail(r.error());
  if (auto r = skinarchive::WriteSkinArchive((demo / "osv2.dat").string(), skinarchive::DefaultSkins()); !r)
    return Fail(r.error());
  if (auto r = zeza::RegisterPresentationTopics(colours.string()); !r) return Fail(r.error());
  if (auto r = zeza::weather::RegisterWeatherTopic(colours.string()); !r) return Fail(r.error());
  // The kernel's system identity, which the weather download hands to the
  // data-centre control.
  {
    win::HKEY key = 0;
    const std::string id = "DEMO-STATION-0001";
    if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", win::KEY_ALL_ACCESS, &key) !=
            win::ERROR_SUCCESS ||
        win::RegSetValueEx(key, "SystemID", win::REG_SZ, reinterpret_cast<const uint8_t*>(id.c_str()),
                           static_cast<win::DWORD>(id.size() + 1)) != win::ERROR_SUCCESS)
      return Fail("cannot register the system identity");
    win::RegCloseKey(key);
  }
  // The block as the program makes it without a file (or the folder's own
  // block), with the buttons down, saved as the program saves it. A block
  // file that does not load whole is left as it is.
  {
    const std::string path = (demo / "dta4.res").string();
    static SettingsBlock_typ block{};
    const BlockLoadResult loaded = LoadSettingsBlock(block, path, true);
    if (loaded.outcome != BlockLoadOutcome::Missing && loaded.outcome != BlockLoadOutcome::Loaded)
      return Fail(path + " does not load whole (checksum or read failure) and is left as it is" +
                  (loaded.report.empty() ? std::string() : ": " + loaded.report));
    block.aisButtonDown = 1;
    block.arpa1ButtonDown = 1;
    block.trackButtonDown = 1;
    // The own-ship sign and the CPA/TCPA limits as Pelagrin.ini has them.
    block.shipsign = 1;
    block.shipoutline = 1;
    block.cpa_dist = 10;
    block.cpa_time = 12;
    block.ais_alarm_cpa = 1;
    std::string error;
    if (!SaveSettingsBlock(block, path, &error)) return Fail("cannot write dta4.res: " + error);
  }
  std::printf("demo folder ready: %s\n", demo.c_str());
  return 0;
}
