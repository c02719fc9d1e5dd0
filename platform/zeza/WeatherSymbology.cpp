/*
 * Keeps the weather layer's colours in a table of five chart palettes by six colours and answers
 * the presentation interfaces without drawing. The constructor fills the table from the day, dusk
 * and night colours, and Colours reads one palette back under the inherited lock. The order of
 * kColours links a table column to its name and its WeatherColours member, so filling, naming and
 * reading all go through it.
 */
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

// An index outside 0..4 falls back to the day palette, which keeps the array access in range.
WeatherPalette WeatherPaletteOf(int32_t chartPalette) {
  if (chartPalette < 0 || chartPalette >= kWeatherPaletteCount) return WeatherPalette::Day;
  return kPaletteOf[chartPalette];
}

// Palettes 0, 1 and 2 each get their own copy of the day colours, 3 gets dusk and 4 night. No lock
// is taken because no other caller can hold the object during construction.
WeatherSymbology::WeatherSymbology(const WeatherTopicColours& colours, int32_t densityX, int32_t densityY) {
  names_ = SymbologyNames{CLSID_WeatherSymbology, kWeatherTopic, kWeatherDataSetType, kWeatherTopic, densityX, densityY};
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
  // A null queries pointer is accepted as long as count is 0.
  if (!objects || !canvas || (count && !queries)) return E_POINTER;
  // The enumeration is built from an empty query list whatever the caller passed in. Detach then
  // hands the reference to the caller, who must release it.
  auto e = com::MakeCom<GeoVisibleObjects>(std::vector<com::ComPtr<IGeoDatabaseQuery>>{}, *canvas,
                                           DisplaySettings::From(params));
  *objects = e.Detach();
  return S_OK;
}

const char* WeatherSymbology::ColourNameOf(uint32_t index) const {
  return index < kWeatherColourCount ? kColours[index].name : nullptr;
}

// The one known property is refused as read only, an unknown id as a bad argument.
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
  // Falls back to palette 0, a day palette, in line with WeatherPaletteOf.
  if (chartPalette < 0 || chartPalette >= kWeatherPaletteCount) chartPalette = 0;
  WeatherColours c{};
  // The lock is held over the whole loop so that the six colours belong to the same state of the
  // table.
  std::lock_guard lk(lock_);
  for (uint32_t i = 0; i < kWeatherColourCount; ++i) c.*kColours[i].member = tables_[chartPalette][i];
  return c;
}

}  // namespace kovren::zeza::weather
