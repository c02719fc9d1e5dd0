// MapManager: symbologies (presentation topics), palettes and the .pal
// colour files.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "chartview/CalibratedPalettes.h"
#include "chartview/ChartFunctions.h"
#include "chartview/ColorCalibrator.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoProperties.h"

namespace kovren {

namespace {

constexpr HRESULT OLE_E_BLANK = static_cast<HRESULT>(0x80040007u);
constexpr const char* kPaletteKeys[5] = {"Day Bright", "Day Blackback", "Day Whiteback", "Dusk",
                                         "Night"};
constexpr uint8_t PC_RESERVED_FLAG = 1;
constexpr uint8_t PC_EXPLICIT_FLAG = 2;

std::string TopicsKey(const com::Guid& type) {
  return "SOFTWARE\\Z-Eza\\Topics\\" + type.ToString() + "\\Pres";
}

com::Guid DefaultType() { return zeza::GEODB_TYPE_DEFAULT; }

// A palette under construction: up to 1024 entries.
struct PaletteBuild {
  int32_t index = 0;
  std::string file;
  std::vector<PALETTEENTRY> entries;

  int Find(COLORREF c) const {
    for (size_t i = 0; i < entries.size(); ++i) {
      const PALETTEENTRY& e = entries[i];
      if (e.peFlags & PC_EXPLICIT_FLAG) continue;
      if (e.peRed == GetRValue(c) && e.peGreen == GetGValue(c) && e.peBlue == GetBValue(c))
        return static_cast<int>(i);
    }
    return -1;
  }
};

// The .pal file of a symbology's topic: "<Path>\<topic>.pal" of the first
// registered topic of its database type whose "Name" is the topic; empty
// when there is none or it names no folder.
std::string TopicPalFile(const TMapSymbolization& s) {
  const com::Guid type = s.type == com::Guid{} ? DefaultType() : s.type;
  const std::string key = TopicsKey(type);
  std::vector<std::string> topics;
  ReadRegistryKeyNames(key, topics);
  for (const std::string& t : topics) {
    if (ReadRegistryString(key + "\\" + t, "Name") != s.topic) continue;
    std::string folder = util::ToPosixSeparators(ReadRegistryString(key + "\\" + t, "Path"));
    if (folder.empty()) return {};
    if (!folder.ends_with('/')) folder += '/';
    return folder + s.topic + ".pal";
  }
  return {};
}

HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
  if (entries.empty()) return nullptr;
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(entries.size());
  std::memcpy(lp->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
  return CreatePalette(lp);
}

HPALETTE CopyPalette(HPALETTE p) {
  if (!p) return nullptr;
  UINT n = GetPaletteEntries(p, 0, 0, nullptr);
  std::vector<PALETTEENTRY> entries(n);
  if (n == 0 || GetPaletteEntries(p, 0, n, entries.data()) != n) return nullptr;
  return MakePalette(entries);
}

// One "RGB(r,g,b)" or hexadecimal entry; nullopt when it does not read.
std::optional<COLORREF> ParsePalEntry(std::string_view piece) {
  std::string upper = util::AnsiUpperCase(piece);
  if (upper.starts_with("RGB(")) {
    std::string inner(piece.substr(4));
    if (!inner.empty()) inner.pop_back();  // the closing parenthesis
    int values[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
      size_t end = inner.find(',', start);
      std::string part = util::Trim(inner.substr(start, end == std::string::npos ? std::string::npos : end - start));
      auto n = util::ParseInt32(part);
      if (!n || *n < 0 || *n > 255) return COLORREF{0};
      values[i] = static_cast<int>(*n);
      if (end == std::string::npos && i < 2) return COLORREF{0};
      start = end + 1;
    }
    return RGB(static_cast<uint8_t>(values[0]), static_cast<uint8_t>(values[1]),
               static_cast<uint8_t>(values[2]));
  }
  std::string text = util::Trim(piece);
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return value;
}

}  // namespace

int32_t ReadPalFile(int32_t index, const std::string& section, std::vector<PalColour>& colours,
                    int32_t* startIndex, const std::string& file) {
  if (index < 0 || index > 4 || file.empty()) return 0;
  util::TIniFile ini(file);
  if (ini.ReadInteger(section, "Colors", 0) == 0) return 0;
  if (startIndex) *startIndex = ini.ReadInteger(section, "StartIndex", 0);
  std::string text = ini.ReadString(section, kPaletteKeys[index], "");
  if (text.empty()) return 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    if (util::Trim(piece).empty()) continue;
    auto colour = ParsePalEntry(piece);
    if (!colour) {
      util::OutputDebugString("<ReadPalFile> " + file + " [" + section + "] " + kPaletteKeys[index] +
                              ": entry \"" + piece + "\" is no colour, taken as black");
      colour = 0;
    }
    colours.push_back({*colour, 0});
  }
  return static_cast<int32_t>(colours.size());
}

bool MapManager::EnsurePresentation() {
  if (presentation_) return true;
  return SUCCEEDED(CreateKernelObject(zeza::CLSID_GeoPresentation, presentation_));
}

HRESULT MapManager::EnumTopics(const com::Guid& type, bool handToViews) {
  if (!EnsurePresentation()) throw std::runtime_error("presentation object");
  std::vector<std::string> topics;
  ReadRegistryKeyNames(TopicsKey(type), topics);
  HRESULT result = S_OK;
  const int32_t density[2] = {densityX_, densityY_};
  for (const std::string& topic : topics) {
    if (FindSymbology(type, topic) != -1) continue;
    std::string display = util::AnsiLowerCase(topic) == "z-eza" ? "Z-Eza" : topic;
    com::ComPtr<zeza::IGeoSymbology> s;
    result = presentation_->CreateSymbology(type, display.c_str(), density, s.ReleaseAndGetAddressOf());
    if (FAILED(result)) continue;
    symbs_.push_back({s, display, nullptr, type});
    if (handToViews)
      for (MapView* v : views_) v->AddSymbology(s.get());
  }
  if (type != DefaultType()) EnsureS52Symbology();
  return result;
}

HRESULT MapManager::EnsureS52Symbology() {
  for (const auto& s : symbs_)
    if (s.topic == "S52") return S_OK;
  if (!EnsurePresentation()) return E_NOINTERFACE;
  const int32_t density[2] = {densityX_, densityY_};
  com::ComPtr<zeza::IGeoSymbology> s;
  HRESULT hr = presentation_->CreateSymbology(DefaultType(), "S52", density, s.ReleaseAndGetAddressOf());
  if (FAILED(hr)) hr = presentation_->CreateSymbology(DefaultType(), "Z-Eza", density, s.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  symbs_.push_back({s, "S52", nullptr, DefaultType()});
  return hr;
}

HRESULT MapManager::LoadSymbologies() {
  if (!EnsurePresentation()) return 1;
  for (auto& s : symbs_)
    if (s.palette) DeleteObject(s.palette);
  symbs_.clear();
  try {
    EnumTopics(DefaultType(), false);
    for (const auto& r : databases_)
      if (r.database && r.type != DefaultType()) EnumTopics(r.type, false);
    if (com::Guid weather; weatherDataSet && weatherDataSet(&weather)) EnumTopics(weather, false);
  } catch (const std::exception&) {
    return 1;
  }
  CalibratePaletteFiles();
  LoadPalette(paletteIndex_);
  return symbs_.empty() ? OLE_E_BLANK : S_OK;
}

HRESULT MapManager::GetSymbology(const std::string& topic, com::IUnknown** out) {
  if (!out || topic.empty()) return E_INVALIDARG;
  *out = nullptr;
  for (const auto& s : symbs_) {
    if (s.topic != topic) continue;
    *out = s.symbology.get();
    return S_OK;
  }
  return E_NOINTERFACE;
}

int MapManager::FindSymbology(const com::Guid& type, const std::string& topic) const {
  for (size_t i = 0; i < symbs_.size(); ++i)
    if (symbs_[i].type == type && symbs_[i].topic == topic) return static_cast<int>(i);
  return -1;
}

HRESULT MapManager::SetViewPresentation(const std::string& topic, MapView* view) {
  if (!view || !view->initialised() || !view->attached()) return 1;
  com::Guid type = DefaultType();
  zeza::IGeoDatabase* db = nullptr;
  if (SUCCEEDED(GetDatabaseInterface("", &db, nullptr)) && db) {
    com::Guid t;
    if (SUCCEEDED(db->GetTypeGuid(&t))) type = t;
  }
  std::vector<std::string> topics;
  ReadRegistryKeyNames(TopicsKey(type), topics);
  bool registered = std::any_of(topics.begin(), topics.end(),
                                [&](const std::string& t) { return util::AnsiSameText(t, topic); });
  if (!registered) return E_INVALIDARG;
  com::IUnknown* s = nullptr;
  if (FAILED(GetSymbology(topic, &s))) return E_INVALIDARG;
  view->BeginUpdate();
  view->SetInterface(MVI_SYMBOLOGY, s);
  view->setPresentationName(topic);
  HPALETTE palette = nullptr;
  GetSymbologyPalette(s, &palette);
  view->SetPalette(palette, paletteIndex_);
  view->EndUpdate();
  return S_OK;
}

int32_t MapManager::GetPresentationName(std::string* out) {
  if (!out) return E_POINTER;
  if (!presentationNameCache_.empty()) {
    *out = presentationNameCache_;
    return S_OK;
  }
  out->clear();
  if (symbs_.empty()) return E_FAIL;
  for (const auto& s : symbs_) {
    if (s.topic != "S52") continue;
    com::ComPtr<zeza::IGeoProperties> props;
    if (FAILED(s.symbology.As(props))) continue;
    com::Variant v;
    if (FAILED(props->GetProperty(4, &v))) continue;
    const std::u16string* text = v.bstr();
    if (v.vt() != VT_BSTR || !text || text->empty()) continue;
    *out = util::Utf16ToAnsi(*text);
    presentationNameCache_ = *out;
    break;
  }
  return out->empty() ? 1 : S_OK;
}

// --- palettes -------------------------------------------------------------------------

std::string MapManager::PaletteFilePath() const {
  return util::ProgramPath(productPalette_ ? ".\\Color\\Brisca.pal" : ".\\Color\\Standard.pal");
}

void MapManager::CalibratePaletteFiles() {
  const std::string folder = util::ProgramPath(".\\Color\\");
  try {
    ApplyCalibratedPalettes(util::ProgramPath(".\\Color\\Standard.pal"), folder, &symbs_, false);
    ApplyCalibratedPalettes(util::ProgramPath(".\\Color\\Brisca.pal"), folder, &symbs_, true);
  } catch (const std::exception& e) {
    Log(std::string("<MapManager::CalibratePaletteFiles> ") + e.what());
  }
}

bool MapManager::UpdateSystemColours(int32_t palette, std::vector<COLORREF>* table, uint8_t mode) {
  if (!table) return false;
  table->resize(20, 0);
  std::vector<tagCALCOLOR> calibrated;
  if (ColorCalibrator::GetCalibratedTable(static_cast<unsigned>(palette), &calibrated, mode == 0 ? 1 : 0) != 0 ||
      calibrated.empty()) {
    table->clear();
    return false;
  }
  // Entry -> system colour; the entries not named are the window text.
  static constexpr std::pair<size_t, int> kEntries[] = {
      {0, COLOR_WINDOWTEXT}, {7, COLOR_BTNFACE},     {8, COLOR_BTNSHADOW}, {15, COLOR_WINDOW},
      {16, COLOR_WINDOWTEXT}, {17, COLOR_BTNSHADOW}, {18, COLOR_BTNFACE},  {19, COLOR_WINDOW}};
  std::fill(table->begin(), table->end(), static_cast<COLORREF>(GetSysColor(COLOR_WINDOWTEXT)));
  for (const auto& [entry, index] : kEntries) (*table)[entry] = GetSysColor(index);
  return true;
}

void MapManager::UseProductPalette(bool on) {
  if (on == productPalette_) return;
  productPalette_ = on;
  if (initialised_) LoadPalette(paletteIndex_);
}

// The own route: the symbologies' colours from the .pal file (else the
// kernel's tables) merged into one palette; each symbology's colour-index
// table points into it.
HRESULT MapManager::BuildOwnPalette(int32_t index, HPALETTE* out) {
  PaletteBuild build;
  build.index = index;
  build.file = PaletteFilePath();
  for (const auto& s : symbs_) {
    if ((index != 0 && (s.topic == "CSI" || s.topic == "SeaRoutes")) ||
        (index == 4 && s.topic == "TestS52"))
      continue;
    com::ComPtr<zeza::ISymbologyColourTable> table;
    if (FAILED(s.symbology.As(table))) continue;
    std::vector<PalColour> colours;
    int32_t start = 0;
    int32_t n = ReadPalFile(index, s.topic, colours, &start, build.file);
    if (n == 0) {
      // The topic's own colour file, where the kernel registered the topic.
      const std::string own = TopicPalFile(s);
      colours.clear();
      if (!own.empty()) n = ReadPalFile(index, s.topic, colours, &start, own);
    }
    if (n == 0) {
      colours.clear();
      uint32_t count = 0;
      if (SUCCEEDED(table->GetColourCount(&count)) && count) {
        std::vector<zeza::GeoColourEntry> entries(count);
        if (SUCCEEDED(table->GetColours(index, count, entries.data())))
          for (const auto& e : entries) colours.push_back({e.colour, e.flags});
      }
    }
    if (colours.empty()) continue;
    std::vector<uint16_t> indexTable(colours.size(), 0);
    for (size_t i = 0; i < colours.size(); ++i) {
      COLORREF& c = colours[i].colour;
      if ((c & 0xFFFFFF) == 0xFFFFFF) c = RGB(224, 224, 224);
      if ((c & 0xFFFFFF) == 0) c = RGB(1, 1, 1);
      int at = build.Find(c);
      if (at < 0 && build.entries.size() < 1024) {
        build.entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), PC_RESERVED_FLAG});
        at = static_cast<int>(build.entries.size()) - 1;
      }
      if (at >= 0) indexTable[i] = static_cast<uint16_t>(at);
    }
    table->SetColourIndexTable(static_cast<uint32_t>(indexTable.size()), indexTable.data());
  }
  *out = MakePalette(build.entries);
  return *out ? S_OK : E_FAIL;
}

HRESULT MapManager::LoadPalette(int32_t index, bool) {
  if (symbs_.empty()) return 1;
  if (index < 0 || index > 4) return E_INVALIDARG;
  HPALETTE result = nullptr;
  if (presentation_) {
    com::ComPtr<zeza::IPaletteBuilder> builder;
    if (SUCCEEDED(presentation_.As(builder))) {
      std::u16string path = util::Utf8ToUtf16(PaletteFilePath());
      builder->SetPalFilePath(path.c_str());
      if (FAILED(builder->BuildPalette(&result, index, 0, 0, 0, 0))) result = nullptr;
    }
  }
  if (!result) BuildOwnPalette(index, &result);
  for (auto& s : symbs_) {
    if (s.palette) DeleteObject(s.palette);
    s.palette = CopyPalette(result);
  }
  if (result) DeleteObject(result);
  paletteIndex_ = index;
  for (MapView* v : views_) {
    com::IUnknown* item = nullptr;
    if (FAILED(v->GetInterface(MVI_SYMBOLOGY, &item)) || !item) continue;
    HPALETTE p = nullptr;
    if (SUCCEEDED(GetSymbologyPalette(item, &p))) v->SetPalette(p, index);
    item->Release();
  }
  return S_OK;
}

HRESULT MapManager::GetSymbologyPalette(com::IUnknown* symbology, HPALETTE* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!symbology) return E_INVALIDARG;
  com::ComPtr<com::IUnknown> holder(symbology);
  com::ComPtr<zeza::IGeoSymbology> identity;
  if (FAILED(holder.As(identity))) return E_INVALIDARG;
  for (const auto& s : symbs_) {
    com::ComPtr<zeza::IGeoSymbology> other;
    if (SUCCEEDED(s.symbology.As(other)) && other.get() == identity.get()) {
      *out = s.palette;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

}  // namespace kovren
