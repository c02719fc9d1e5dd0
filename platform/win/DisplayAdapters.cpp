#include "platform/win/DisplayAdapters.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"

namespace kovren::win {

namespace {

namespace fs = std::filesystem;

std::string DisplaySetting(const char* key, const char* fallback) {
  return util::Trim(util::GetPrivateProfileString("Display", key, fallback, util::kIniReadBufferLen,
                                                  util::ProgramFolder() + "/Platform.ini"));
}

// A sysfs number file ("0x10de\n"); nullopt when unreadable.
std::optional<unsigned> ReadHexFile(const fs::path& file) {
  std::string text;
  if (!util::ReadFileString(file.string(), text)) return std::nullopt;
  text = util::Trim(text);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
  unsigned v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string IdsDatabase() {
  std::string path = DisplaySetting("PciIds", "");
  if (path.empty()) {
    std::error_code ec;
    for (const char* p : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"})
      if (fs::is_regular_file(p, ec)) {
        path = p;
        break;
      }
  }
  std::string text;
  if (path.empty() || !util::ReadFileString(path, text)) return {};
  return text;
}

// "10de  NVIDIA Corporation" (or with a tab before for a device line):
// the four hexadecimal digits and the name after them.
bool IdLine(std::string_view line, unsigned& id, std::string& name) {
  if (line.size() < 6) return false;
  const auto r = std::from_chars(line.data(), line.data() + 4, id, 16);
  if (r.ec != std::errc() || r.ptr != line.data() + 4 || (line[4] != ' ' && line[4] != '\t')) return false;
  name = util::Trim(line.substr(5));
  return !name.empty();
}

}  // namespace

std::string PciDeviceName(const std::string& ids, unsigned vendor, unsigned device) {
  std::string vendorName;
  size_t pos = 0;
  while (pos < ids.size()) {
    size_t end = ids.find('\n', pos);
    if (end == std::string::npos) end = ids.size();
    std::string_view line(ids.data() + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    unsigned id = 0;
    std::string name;
    if (line[0] != '\t') {
      if (!vendorName.empty()) break;  // the vendor's devices ended
      // The device classes follow the vendors ("C 03  Display controller").
      if (line[0] == 'C' && line.size() > 1 && line[1] == ' ') break;
      if (IdLine(line, id, name) && id == vendor) vendorName = name;
    } else if (!vendorName.empty() && line.size() > 1 && line[1] != '\t' && IdLine(line.substr(1), id, name) &&
               id == device) {
      return vendorName + " " + name;
    }
  }
  return vendorName;
}

std::string DisplayAdapterSource() {
  return "display controllers of " + (fs::path(DisplaySetting("SysfsRoot", "/sys")) / "bus" / "pci" / "devices").string();
}

std::vector<DisplayAdapter> DisplayAdapters() {
  std::vector<DisplayAdapter> adapters;
  const fs::path devices = fs::path(DisplaySetting("SysfsRoot", "/sys")) / "bus" / "pci" / "devices";
  std::error_code ec;
  for (fs::directory_iterator it(devices, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path dir = it->path();
    const auto cls = ReadHexFile(dir / "class");
    if (!cls || ((*cls >> 16) & 0xFF) != 0x03) continue;
    const auto vendor = ReadHexFile(dir / "vendor");
    const auto device = ReadHexFile(dir / "device");
    if (!vendor || !device) continue;
    DisplayAdapter a;
    a.slot = dir.filename().string();
    a.vendor = *vendor;
    a.device = *device;
    adapters.push_back(std::move(a));
  }
  std::sort(adapters.begin(), adapters.end(),
            [](const DisplayAdapter& x, const DisplayAdapter& y) { return x.slot < y.slot; });
  const std::string ids = adapters.empty() ? std::string() : IdsDatabase();
  for (DisplayAdapter& a : adapters) {
    a.name = ids.empty() ? std::string() : PciDeviceName(ids, a.vendor, a.device);
    if (a.name.empty()) a.name = util::Format("%04x:%04x", a.vendor, a.device);
  }
  return adapters;
}

}  // namespace kovren::win
