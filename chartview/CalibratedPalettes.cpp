/*
 * Builds the whole palette file in memory and puts it in place in one step at the end.
 * ApplyCalibratedPalettes checks its arguments and the files it needs, turns three monitor levels
 * into brightening factors and walks the topics in order. Depending on the topic and on
 * calibration, WriteCalibratedTopic copies ready-made tables, or WriteKernelTopic takes colours
 * from the topic's own file and then from its symbology. Both write into the same PaletteFile, so
 * a failure before the final write leaves the target untouched.
 */
#include "chartview/CalibratedPalettes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "chartview/ChartFunctions.h"
#include "chartview/ColorCalibrator.h"
#include "chartview/MapManager.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/IGeoPresentation.h"

namespace kovren {

namespace {

// The index is the palette number handed to ReadPalFile and GetColours and also selects the entry
// of kPaletteBackground, so an entry cannot be moved here alone.
constexpr const char* kPaletteKeys[5] = {"Day Bright", "Day Blackback", "Day Whiteback", "Dusk", "Night"};
// The background level that brightens each palette.
constexpr int kPaletteBackground[5] = {0, 1, 2, 1, 2};  // BackDay, BackDusk, BackNight

// The error_code overload keeps a failing file query from throwing; such a path simply counts as
// absent.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// A file of the colour folder (the name matched without regard to case).
std::string InFolder(const std::string& folder, const std::string& name) {
  // Folder and name are joined as they stand, so the folder must already end in a separator.
  return util::ResolvePathNoCase(folder + name);
}

// The palette file under construction: sections and keys in write order,
// names compared without regard to case, as private-profile writes into a
// new file would leave them.
class PaletteFile {
 public:
  // A repeated key takes the new value but keeps its first place and spelling. WriteKernelTopic
  // relies on this when it replaces a "Colors" entry of 0.
  void Write(const std::string& section, const std::string& key, const std::string& value) {
    Section& s = Find(section);
    for (auto& [k, v] : s.keys)
      if (util::AnsiSameText(k, key)) {
        v = value;
        return;
      }
    s.keys.push_back({key, value});
  }
  // An absent section, an absent key and an empty value all give an empty string; WriteKernelTopic
  // takes each of them as a colour count of 0.
  std::string Read(const std::string& section, const std::string& key) const {
    for (const Section& s : sections_) {
      if (!util::AnsiSameText(s.name, section)) continue;
      for (const auto& [k, v] : s.keys)
        if (util::AnsiSameText(k, key)) return v;
    }
    return {};
  }
  // Names and values go out unescaped, so neither may contain a line break.
  std::string Text() const {
    std::string out;
    for (const Section& s : sections_) {
      out += "[" + s.name + "]\r\n";
      for (const auto& [k, v] : s.keys) out += k + "=" + v + "\r\n";
    }
    return out;
  }

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  // Adds the section when it is missing, which is why the const Read searches by itself. The
  // reference points into the vector and holds only until another section is added.
  Section& Find(const std::string& name) {
    for (Section& s : sections_)
      if (util::AnsiSameText(s.name, name)) return s;
    sections_.push_back({name, {}});
    return sections_.back();
  }
  std::vector<Section> sections_;
};

// A COLORREF has red in its lowest byte, then green, then blue: 0x00FF8040 becomes
// "RGB(64,128,255);". The high byte is ignored. The longest entry has 17 characters, well within
// the buffer.
std::string ColourText(const std::vector<COLORREF>& colours) {
  std::string text;
  char buffer[40];
  for (COLORREF c : colours) {
    std::snprintf(buffer, sizeof buffer, "RGB(%d,%d,%d);", static_cast<int>(c & 0xFF),
                  static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
    text += buffer;
  }
  return text;
}

// One calibrated topic (S52 or Z-Eza): its three tables into the section.
// False when a table cannot be read.
bool WriteCalibratedTopic(PaletteFile& file, const std::string& folder, const std::string& section, bool int1) {
  static constexpr const char* kTables[3] = {"DAY", "DUSK", "NIGHT"};
  // The keys each table's colours go to, in write order.
  static constexpr std::array<const char*, 2> kKeys[3] = {
      {"Day Bright", nullptr}, {"Dusk", "Day Whiteback"}, {"Night", "Day Blackback"}};
  for (int t = 0; t < 3; ++t) {
    const std::string name = kTables[t];
    std::string path;
    // An "Auto_" profile takes precedence over the plain S52 table, decided for each table
    // separately, so one topic can mix both kinds. INT1 tables have no such variant.
    if (!int1) {
      const std::string profile = InFolder(folder, "Auto_S52-" + name + ".PAL");
      if (FileExists(profile)) path = profile;
    }
    if (path.empty()) path = InFolder(folder, std::string(int1 ? "INT1-" : "S52-") + name + ".PAL");
    auto table = ColorCalibrator::ReadPalFile(path, name);
    // Tables handled before the failure are already in `file`; the caller has to discard it, as
    // ApplyCalibratedPalettes does.
    if (!table) return false;
    std::vector<tagCALCOLOR> list;
    ColorCalibrator::TableToCalColors(&*table, &list);
    // The section has one colour count for its five palettes, and it comes from the DAY table.
    if (t == 0) file.Write(section, "Colors", std::to_string(list.size()));
    // Each colour goes to the palette position of its token number; tokens
    // outside the token table (-1) come first.
    std::stable_sort(list.begin(), list.end(), [](const tagCALCOLOR& a, const tagCALCOLOR& b) {
      return a.ColourTokenNumber < b.ColourTokenNumber;
    });
    // From here on only the position tells the token: numbers 2, -1, 0 now stand as -1, 0, 2, and
    // colours with equal numbers kept their table order.
    std::vector<COLORREF> colours;
    for (const tagCALCOLOR& c : list) colours.push_back(c.colour);
    const std::string text = ColourText(colours);
    for (const char* key : kKeys[t])
      if (key) file.Write(section, key, text);
  }
  return true;
}

std::string LowerGuidText(const com::Guid& guid) { return util::AnsiLowerCase(guid.ToString()); }

// Any other topic: its own .pal file under its registered palette name,
// then the chart kernel's colours for the palettes still missing.
void WriteKernelTopic(PaletteFile& file, const TMapSymbolization& topic, bool calibrate,
                      const std::array<double, 3>& factors) {
  std::array<bool, 5> written{};
  // The single exit for colours from either source: brightens them if asked, writes them and marks
  // the palette as done, so the kernel pass does not overwrite what the topic's own file supplied.
  // With calibration the own file's colours are brightened too.
  auto finish = [&](std::vector<COLORREF> colours, int palette, const std::string& section) {
    const double k = factors[kPaletteBackground[palette]];
    if (calibrate && k != 1.0)
      for (COLORREF& c : colours) c = BrightenColour(c, k);
    file.Write(section, kPaletteKeys[palette], ColourText(colours));
    written[palette] = true;
  };

  // The topic's registered palette: the first subkey named like the topic.
  const std::string key = "SOFTWARE\\Z-Eza\\Topics\\" + LowerGuidText(topic.type) + "\\Pres";
  std::vector<std::string> subkeys;
  ReadRegistryKeyNames(key, subkeys);
  std::string path, paletteName;
  for (const std::string& sub : subkeys) {
    // The match is exact, including case. Without one, path and name stay empty, and the section
    // takes the topic's name further down.
    if (sub != topic.topic) continue;
    path = ReadRegistryString(key + "\\" + sub, "Path");
    paletteName = ReadRegistryString(key + "\\" + sub, "Name");
    break;
  }
  if (!path.empty()) {
    if (path.back() != '\\' && path.back() != '/') path += '/';
    const std::string own = util::ResolvePathNoCase(path + paletteName + ".pal");
    if (FileExists(own)) {
      for (int p = 0; p < 5; ++p) {
        std::vector<PalColour> read;
        const int32_t n = ReadPalFile(p, paletteName, read, nullptr, own);
        if (p == 0) file.Write(paletteName, "Colors", std::to_string(n));
        // A palette with no colours stays unmarked and is left to the kernel pass.
        if (n <= 0) continue;
        std::vector<COLORREF> colours;
        for (const PalColour& c : read) colours.push_back(c.colour);
        finish(std::move(colours), p, paletteName);
      }
    }
  }
  // A topic without symbology keeps whatever its own file gave, even if palettes are missing.
  if (std::all_of(written.begin(), written.end(), [](bool w) { return w; }) || !topic.symbology) return;

  const std::string section = paletteName.empty() ? topic.topic : paletteName;
  const int32_t already = util::StrToIntDef(file.Read(section, "Colors"), 0);
  com::ComPtr<zeza::ISymbologyColourTable> table;
  if (FAILED(topic.symbology.As(table)) || !table) return;
  uint32_t count = 0;
  if (FAILED(table->GetColourCount(&count))) return;
  // All palettes of a section share one "Colors" value, so the two sources are mixed only when
  // their counts agree. With 63 colours from the file and 64 in the kernel, the missing palettes
  // stay out.
  if (already != 0 && static_cast<uint32_t>(already) != count) return;
  if (already == 0) file.Write(section, "Colors", std::to_string(count));
  for (int p = 0; p < 5; ++p) {
    if (written[p]) continue;
    std::vector<zeza::GeoColourEntry> entries(count);
    // A palette the kernel refuses is left out of the file; the others still follow.
    if (FAILED(table->GetColours(p, count, entries.data()))) continue;
    std::vector<COLORREF> colours;
    for (const auto& e : entries) colours.push_back(e.colour);
    finish(std::move(colours), p, section);
  }
}

}  // namespace

double BackgroundFactor(const std::string& levelText) {
  const std::string text = util::Trim(levelText);
  int32_t level = 255;
  // Set again so that the result does not depend on what a failed conversion left in `level`. As
  // examples, "200" gives 1.275, while "abc" and "300" both give 1.0.
  if (!text.empty() && !util::TryStrToInt(text, level)) level = 255;
  // A level of 0 would divide by zero, one above 255 would darken.
  level = std::clamp(level, 1, 255);
  return 255.0 / level;
}

COLORREF BrightenColour(COLORREF colour, double factor) {
  // Returning here also spares the colour the trip through HSV and back, whose rounding could
  // shift it.
  if (factor == 1.0) return colour;
  int16_t h, s, v;
  ColorCalibrator::RgbToHsv(static_cast<int16_t>(colour & 0xFF), static_cast<int16_t>((colour >> 8) & 0xFF),
                            static_cast<int16_t>((colour >> 16) & 0xFF), &h, &s, &v);
  const double scaled = std::nearbyint(v * factor);  // halves to the even neighbour
  // The bound has to come before the narrowing: a value of 200 with the largest factor, 255, gives
  // 51000, which does not fit an int16_t. An ordinary case is 101 * 2.5 = 252.5, which becomes
  // 252.
  const int16_t value = static_cast<int16_t>(std::clamp(scaled, 0.0, 255.0));
  int16_t r = 0, g = 0, b = 0;
  ColorCalibrator::HsvToRgb(h, s, value, &r, &g, &b);
  return (colour & 0xFF000000u) | static_cast<COLORREF>(r & 0xFF) | static_cast<COLORREF>(g & 0xFF) << 8 |
         static_cast<COLORREF>(b & 0xFF) << 16;
}

HRESULT ApplyCalibratedPalettes(const std::string& palFile, const std::string& colourFolder,
                                const std::vector<TMapSymbolization>* topics, bool calibrate) {
  if (palFile.empty() || colourFolder.empty() || !topics || topics->empty()) return E_INVALIDARG;
  // All six tables are required even when `calibrate` is false or an "Auto_" profile would be used
  // instead.
  for (const char* name :
       {"S52-DAY.PAL", "S52-DUSK.PAL", "S52-NIGHT.PAL", "INT1-DAY.PAL", "INT1-DUSK.PAL", "INT1-NIGHT.PAL"})
    if (!FileExists(InFolder(colourFolder, name))) return E_ABORT;
  std::string monitor = InFolder(colourFolder, "Auto_Monitor.cfg");
  if (!FileExists(monitor)) monitor = InFolder(colourFolder, "monitor.cfg");
  if (!FileExists(monitor)) return E_ABORT;
  util::TIniFile settings(monitor);
  // Read in the order of the indexes in kPaletteBackground. Without calibration the factors are
  // computed but not applied.
  const std::array<double, 3> factors = {BackgroundFactor(settings.ReadString("Monitor", "BackDay", "")),
                                         BackgroundFactor(settings.ReadString("Monitor", "BackDusk", "")),
                                         BackgroundFactor(settings.ReadString("Monitor", "BackNight", ""))};
  const std::string target = util::ResolvePathNoCase(palFile);
  std::error_code ec;
  // A bare file name has an empty parent and passes without a folder check.
  const std::filesystem::path parent = std::filesystem::path(target).parent_path();
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return E_ABORT;

  PaletteFile file;
  for (const TMapSymbolization& topic : *topics) {
    if (calibrate && (topic.topic == "S52" || topic.topic == "Z-Eza")) {
      // A table that cannot be read ends the walk; the old file stays, as a
      // file without the later topics would lose their colours.
      if (!WriteCalibratedTopic(file, colourFolder, topic.topic, topic.topic == "Z-Eza")) return E_FAIL;
      continue;
    }
    // This topic gets no section, with or without calibration.
    if (topic.topic == "GeoImage") continue;
    WriteKernelTopic(file, topic, calibrate, factors);
  }
  // The only step that touches the target, reached once the walk over the topics is complete.
  if (const util::FileResult written = util::WriteFileAtomic(target, file.Text()); !written) {
    util::OutputDebugString("<ApplyCalibratedPalettes> cannot write " + target + ": " + written.message);
    return E_ABORT;
  }
  return S_OK;
}

}  // namespace kovren
