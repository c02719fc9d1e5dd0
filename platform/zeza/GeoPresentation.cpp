#include "platform/zeza/GeoPresentation.h"

#include <cstring>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoDraw.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/SymbologyParts.h"
#include "platform/zeza/WeatherSymbology.h"

namespace kovren::zeza {

GeoPresentation::GeoPresentation() {
  names_ = SymbologyNames{CLSID_GeoPresentation, kS52Topic, GEODB_TYPE_DEFAULT, kS52Topic, 3779, 3779};
}

com::ComPtr<GeoPresentation> GeoPresentation::Create() { return com::MakeCom<GeoPresentation>(); }

HRESULT GeoPresentation::GetDrawObject(IGeoDraw** draw) {
  if (!draw) return E_POINTER;
  auto d = com::MakeCom<GeoDraw>(com::ComPtr<GeoPresentation>(this));
  *draw = static_cast<IGeoDraw*>(d.Detach());
  return S_OK;
}

HRESULT GeoPresentation::CreateSymbology(const com::Guid& type, const char* topic,
                                         const int32_t* pixelDensity, IGeoSymbology** symbology) {
  if (!symbology || !topic) return E_POINTER;
  *symbology = nullptr;
  int32_t x = pixelDensity && pixelDensity[0] > 0 ? pixelDensity[0] : 3779;
  int32_t y = pixelDensity && pixelDensity[1] > 0 ? pixelDensity[1] : x;
  if (type == weather::kWeatherDataSetType) {
    if (!util::AnsiSameText(topic, weather::kWeatherTopic)) return E_INVALIDARG;
    auto w = com::MakeCom<weather::WeatherSymbology>(weather::LoadWeatherTopic(), x, y);
    *symbology = static_cast<IGeoSymbology*>(w.Detach());
    return S_OK;
  }
  bool defaultType = type == GEODB_TYPE_DEFAULT || type == com::Guid{};
  if (!defaultType || std::strcmp(topic, kS52Topic) != 0) return E_INVALIDARG;
  auto s = com::MakeCom<GeoSymbology>(GEODB_TYPE_DEFAULT, topic, x, y);
  {
    std::lock_guard lk(lock_);
    symbologies_.push_back(s);
  }
  *symbology = static_cast<IGeoSymbology*>(s.Detach());
  return S_OK;
}

com::ComPtr<GeoSymbology> GeoPresentation::S52() const {
  std::lock_guard lk(lock_);
  for (auto it = symbologies_.rbegin(); it != symbologies_.rend(); ++it)
    if ((*it)->topic() == kS52Topic) return *it;
  return nullptr;
}

void GeoPresentation::NotePalette(int32_t palette) const {
  std::lock_guard lk(lock_);
  for (const auto& s : symbologies_) s->NotePalette(palette);
}

HRESULT GeoPresentation::BuildPalette(HPALETTE* palette, int32_t index, int32_t a, int32_t b,
                                      int32_t c, int32_t d) {
  if (!palette) return E_POINTER;
  *palette = nullptr;
  if (index < 0 || index >= s52::kPaletteCount || a || b || c || d) return E_INVALIDARG;
  std::vector<com::ComPtr<GeoSymbology>> list;
  std::string path;
  {
    std::lock_guard lk(lock_);
    list = symbologies_;
    path = palPath_;
  }
  if (list.empty()) return E_FAIL;
  std::vector<PALETTEENTRY> entries;
  for (auto& s : list) {
    s52::ColourTable table = s->Table(index);
    std::vector<COLORREF> fromFile = ReadPalColours(path, s->topic(), index);
    // Without a section of its own there, the topic's registered file.
    if (fromFile.empty()) fromFile = ReadPalColours(RegisteredTopicPalFile(s->topic()), s->topic(), index);
    std::vector<GeoColourEntry> fileEntries;
    for (size_t i = 0; i < fromFile.size() && i < table.size(); ++i) {
      table[i] = fromFile[i];
      fileEntries.push_back(GeoColourEntry{fromFile[i], 0});
    }
    if (!fileEntries.empty())
      s->SetColours(index, static_cast<uint32_t>(fileEntries.size()), fileEntries.data());
    std::vector<uint16_t> indices(table.size(), 0);
    for (size_t i = 0; i < table.size(); ++i) {
      COLORREF col = table[i];
      // As the program's own palettes: pure white and pure black are
      // kept off the system's reserved entries.
      if (col == RGB(255, 255, 255)) col = RGB(224, 224, 224);
      if (col == RGB(0, 0, 0)) col = RGB(1, 1, 1);
      size_t at = entries.size();
      for (size_t k = 0; k < entries.size(); ++k)
        if (!(entries[k].peFlags & PC_EXPLICIT) && entries[k].peRed == GetRValue(col) &&
            entries[k].peGreen == GetGValue(col) && entries[k].peBlue == GetBValue(col)) {
          at = k;
          break;
        }
      if (at == entries.size()) {
        if (entries.size() >= 1024) break;
        entries.push_back(PALETTEENTRY{GetRValue(col), GetGValue(col), GetBValue(col), PC_RESERVED});
      }
      indices[i] = static_cast<uint16_t>(at);
    }
    s->SetColourIndexTable(static_cast<uint32_t>(indices.size()), indices.data());
  }
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(entries.size());
  std::memcpy(lp->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
  *palette = CreatePalette(lp);
  return *palette ? S_OK : E_FAIL;
}

HRESULT GeoPresentation::SetPalFilePath(const char16_t* path) {
  std::lock_guard lk(lock_);
  palPath_ = path ? util::Utf16ToAnsi(path) : std::string();
  return S_OK;
}

}  // namespace kovren::zeza
