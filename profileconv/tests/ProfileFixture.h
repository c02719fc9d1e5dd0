// A program folder for the display profile converter: Color\ with a
// profile built from a valid one by the case's change, and a sysfs tree
// with the computer's display adapters that Platform.ini points at.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "testsupport/TempFolder.h"

namespace kovren::profileconv::testing {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The k-th colour line (0-based) of mode m: unique per token and mode.
inline std::string ColourLine(int mode, int k) { return util::Format("%d;%d;%d", k, 50 * mode + 1, 255 - k); }

inline Lines ColourSectionLines(const char* header, int mode, int count) {
  Lines l = {header};
  for (int k = 0; k < count; ++k) l.push_back(ColourLine(mode, k));
  return l;
}

// A profile that passes every check, for a "HB-23" display calibrated on an
// NVIDIA card.
inline Lines ValidProfile() {
  Lines p = {"ORBENDAL DISPLAY CALIBRATION 2026-11-30", "HB-23 rev 4", "",
             "[Graphical Interface]", "NVIDIA", "",
             "[Presentation Library]", "Pslb04_0.dai", "",
             "[OSD]", "BRT=70", "CNT=50", "COLTEMP=6500K", "R=120", "G=121", "B=122", ""};
  const char* modes[3] = {"[DAY]", "[DUSK]", "[NIGHT]"};
  for (int m = 0; m < 3; ++m) {
    for (std::string& l : ColourSectionLines(modes[m], m, 63)) p.push_back(l);
    p.push_back("");
  }
  for (const char* l : {"[BRT]", "DAY;200", "DUSK;120", "NIGHT;40", ""}) p.push_back(l);
  return p;
}

// Index of the header line `header` (exact), or the size when absent.
inline size_t SectionAt(const Lines& p, const std::string& header) {
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i] == header) return i;
  return p.size();
}

// Replaces the lines of section `header` (up to its blank line) with
// `lines` (header not included).
inline void ReplaceSection(Lines& p, const std::string& header, const Lines& lines) {
  size_t at = SectionAt(p, header) + 1;
  size_t end = at;
  while (end < p.size() && !p[end].empty()) ++end;
  p.erase(p.begin() + long(at), p.begin() + long(end));
  p.insert(p.begin() + long(at), lines.begin(), lines.end());
}

struct AdapterSpec {
  std::string slot, cls, vendor, device;
};

class ProfileFolder {
 public:
  explicit ProfileFolder(const std::vector<AdapterSpec>& adapters = {{"0000:01:00.0", "0x030000", "0x10de", "0x1c82"}}) {
    fs::create_directories(Color());
    const fs::path devices = folder_ / "sys/bus/pci/devices";
    fs::create_directories(devices);
    for (const AdapterSpec& a : adapters) {
      fs::create_directories(devices / a.slot);
      Write(devices / a.slot / "class", a.cls + "\n");
      Write(devices / a.slot / "vendor", a.vendor + "\n");
      Write(devices / a.slot / "device", a.device + "\n");
    }
    Write(folder_ / "pci.ids",
          "# a few lines of the PCI ID database\n"
          "102b  Matrox Electronics Systems Ltd.\n"
          "\t0536  Matrox MP-PCIe-2364\n"
          "\t0538  G200eV\n"
          "10de  NVIDIA Corporation\n"
          "\t1c82  GP107 [GeForce GTX 1050 Ti]\n"
          "\t\t1043 8613  Phoenix GeForce GTX 1050 Ti\n"
          "8086  Intel Corporation\n"
          "C 03  Display controller\n");
    Write(folder_ / "Platform.ini", "[Display]\r\nSysfsRoot=" + (folder_ / "sys").string() +
                                        "\r\nPciIds=" + (folder_ / "pci.ids").string() + "\r\n");
  }

  fs::path Root() const { return folder_.path(); }
  fs::path Color() const { return folder_ / "Color"; }
  fs::path Profile() const { return Color() / "OrbendalDisplayProfile.ini"; }
  void WriteProfile(const Lines& lines, const std::string& eol = "\r\n") {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? eol : "");
    Write(Profile(), text);
  }
  std::string Read(const std::string& name) const {
    std::string s;
    util::ReadFileString((Color() / name).string(), s);
    return s;
  }
  // The file's lines, each required to end with CR LF.
  Lines ReadLines(const std::string& name, bool* crlf = nullptr) const {
    const std::string s = Read(name);
    Lines l;
    bool all = !s.empty();
    for (size_t pos = 0; pos < s.size();) {
      size_t end = s.find("\r\n", pos);
      if (end == std::string::npos) {
        all = false;
        l.push_back(s.substr(pos));
        break;
      }
      l.push_back(s.substr(pos, end - pos));
      pos = end + 2;
    }
    if (crlf) *crlf = all;
    return l;
  }
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

 private:
  kovren::testing::TempFolder folder_{"huemold"};
};

}  // namespace kovren::profileconv::testing
