#include "platform/zeza/WeatherSymbology.h"

#include "platform/util/Text.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/GeoVisibleObjects.h"

namespace kovren::zeza::weather {

namespace {

// The table's colours in this order, named as in Weather.pal.
constexpr struct {
  const char* name;
  COLORREF WeatherColours::*member;
} kColours[kWeatherColourCount] = {
    {"Isobar", &WeatherColours::isobar},   {"Barb", &WeatherColours::barb},
    {"Hatch", &WeatherColours::hatch},     {"Cyclone", &WeatherColours::cyclone},
    {"Track", &WeatherColours::track},     {"HighLow", &WeatherColours::highLow},
};

// Day Bright, Day Blackback, Day Whiteback, Dusk, Night.
constexpr WeatherPalette kPaletteOf[kWeatherPaletteCount] = {WeatherPalette::Day, WeatherPalette::Day,
                                                             WeatherPalette::Day, WeatherPalette::Dusk,
                                                             WeatherPalette::Night};

constexpr const char* kLibraryName = "Kovren weather presentation 1.0";

}  // namespace

WeatherPalette WeatherPaletteOf(int32_t chartPalette) {
  if (chartPalette < 0 || chartPalette >= kWeatherPaletteCount) return WeatherPalette::Day;
  return kPaletteOf[chartPalette];
}

WeatherSymbology::WeatherSymbology(const WeatherTopicColours& colours, int32_t densityX, int32_t densityY)
    : densityX_(densityX), densityY_(densityY) {
  for (int32_t p = 0; p < kWeatherPaletteCount; ++p) {
    const WeatherColours& c = colours[static_cast<size_t>(kPaletteOf[p])];
    for (uint32_t i = 0; i < kWeatherColourCount; ++i) tables_[p][i] = c.*kColours[i].member;
  }
}

HRESULT WeatherSymbology::DrawObject(const GeoCanvas*, IGeoObject*, const com::DISPPARAMS*) { return E_NOTIMPL; }

HRESULT WeatherSymbology::FillArea(const GeoCanvas*, const POINT*, uint32_t, int32_t) { return E_NOTIMPL; }

HRESULT WeatherSymbology::GetVisibleObjectsExt(IGeoDatabaseQuery* const* queries, uint32_t count,
                                               const GeoCanvas* canvas, const com::DISPPARAMS* params,
                                               IEnumVisibleObjects** objects) {
  if (!objects || !canvas || (count && !queries)) return E_POINTER;
  auto e = com::MakeCom<GeoVisibleObjects>(std::vector<com::ComPtr<IGeoDatabaseQuery>>{}, *canvas,
                                           DisplaySettings::From(params));
  *objects = e.Detach();
  return S_OK;
}

HRESULT WeatherSymbology::GetPaletteCount(uint32_t* count) {
  if (!count) return E_POINTER;
  *count = kWeatherPaletteCount;
  return S_OK;
}

HRESULT WeatherSymbology::GetColourCount(uint32_t* count) {
  if (!count) return E_POINTER;
  *count = kWeatherColourCount;
  return S_OK;
}

HRESULT WeatherSymbology::GetColours(int32_t palette, uint32_t count, GeoColourEntry* out) {
  if (count && !out) return E_POINTER;
  if (palette < 0 || palette >= kWeatherPaletteCount || count > kWeatherColourCount) return E_INVALIDARG;
  std::lock_guard lk(lock_);
  for (uint32_t i = 0; i < count; ++i) out[i] = GeoColourEntry{tables_[palette][i], 0};
  return S_OK;
}

HRESULT WeatherSymbology::GetColourName(uint32_t index, std::string* name) {
  if (!name) return E_POINTER;
  if (index >= kWeatherColourCount) return E_INVALIDARG;
  *name = kColours[index].name;
  return S_OK;
}

HRESULT WeatherSymbology::SetColours(int32_t palette, uint32_t count, const GeoColourEntry* in) {
  if (count && !in) return E_POINTER;
  if (palette < 0 || palette >= kWeatherPaletteCount || count > kWeatherColourCount) return E_INVALIDARG;
  std::lock_guard lk(lock_);
  for (uint32_t i = 0; i < count; ++i) tables_[palette][i] = in[i].colour & 0xFFFFFFu;
  return S_OK;
}

HRESULT WeatherSymbology::SetColourIndexTable(uint32_t count, const uint16_t* indices) {
  if (count && !indices) return E_POINTER;
  std::lock_guard lk(lock_);
  indexTable_.assign(indices, indices + count);
  return S_OK;
}

HRESULT WeatherSymbology::GetColourIndexTable(uint32_t capacity, uint16_t* out, uint32_t* count) {
  if (!count || (capacity && !out)) return E_POINTER;
  std::lock_guard lk(lock_);
  *count = static_cast<uint32_t>(indexTable_.size());
  for (uint32_t i = 0; i < capacity && i < indexTable_.size(); ++i) out[i] = indexTable_[i];
  return S_OK;
}

HRESULT WeatherSymbology::GetClassId(std::u16string* text) {
  if (!text) return E_POINTER;
  *text = util::AnsiToUtf16(CLSID_WeatherSymbology.ToString());
  return S_OK;
}

HRESULT WeatherSymbology::GetPresentationName(std::u16string* name) {
  if (!name) return E_POINTER;
  *name = util::AnsiToUtf16(kWeatherTopic);
  return S_OK;
}

HRESULT WeatherSymbology::GetTypeGuid(std::u16string* text) {
  if (!text) return E_POINTER;
  *text = util::AnsiToUtf16(kWeatherDataSetType.ToString());
  return S_OK;
}

HRESULT WeatherSymbology::GetPixelDensity(int32_t* x, int32_t* y) {
  if (!x || !y) return E_POINTER;
  *x = densityX_;
  *y = densityY_;
  return S_OK;
}

HRESULT WeatherSymbology::GetName(std::u16string* name) {
  if (!name) return E_POINTER;
  *name = util::AnsiToUtf16(kWeatherTopic);
  return S_OK;
}

HRESULT WeatherSymbology::SetProperty(int32_t id, const com::Variant&) {
  return id == 4 ? E_ACCESSDENIED : E_INVALIDARG;
}

HRESULT WeatherSymbology::GetProperty(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  if (id != 4) return E_INVALIDARG;
  *value = com::Variant::Text(kLibraryName);
  return S_OK;
}

WeatherColours WeatherSymbology::Colours(int32_t chartPalette) const {
  if (chartPalette < 0 || chartPalette >= kWeatherPaletteCount) chartPalette = 0;
  WeatherColours c{};
  std::lock_guard lk(lock_);
  for (uint32_t i = 0; i < kWeatherColourCount; ++i) c.*kColours[i].member = tables_[chartPalette][i];
  return c;
}

}  // namespace kovren::zeza::weather
