// The presentation topic "Weather" of the weather data set type: the
// symbology the chart manager registers for the weather layer. The layer
// draws itself over the chart (WeatherDraw), so the symbology draws no chart
// object; it carries the layer's colour table of the five palettes (the
// three day palettes share the day colours) under the colour names of
// Weather.pal, so the palette files and the calibration treat the weather
// colours like any other topic's.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/SymbologyParts.h"
#include "platform/zeza/WeatherTopic.h"

namespace kovren::zeza::weather {

// The weather data set's type (its identifier).
inline constexpr com::Guid kWeatherDataSetType = com::Guid::Literal("{23038BC5-A41F-4B6E-B4FE-59A5C75B023F}");
// The class of the weather symbology (ISymbologyInfo::GetClassId).
inline constexpr com::CLSID CLSID_WeatherSymbology = com::Guid::Literal("{6B1E3C52-9A0D-4E27-8F1B-2C5D7A40E913}");
inline constexpr const char* kWeatherTopic = "Weather";
inline constexpr int32_t kWeatherPaletteCount = 5;
inline constexpr uint32_t kWeatherColourCount = 6;

// The weather palette (day, dusk, night) of a chart palette index 0..4.
WeatherPalette WeatherPaletteOf(int32_t chartPalette);

class WeatherSymbology final
    : public com::ComObject<IGeoSymbology, SymbologyColourTable<kWeatherPaletteCount, kWeatherColourCount>,
                            SymbologyInfoOf, IGeoProperties> {
 public:
  WeatherSymbology(const WeatherTopicColours& colours, int32_t densityX, int32_t densityY);

  // IGeoSymbology: no chart object is drawn by it.
  HRESULT DrawObject(const GeoCanvas* canvas, IGeoObject* object, const com::DISPPARAMS* params) override;
  HRESULT FillArea(const GeoCanvas* canvas, const POINT* points, uint32_t count, int32_t fillCode) override;
  // An empty enumeration: the weather layer has no pickable chart objects.
  HRESULT GetVisibleObjectsExt(IGeoDatabaseQuery* const* queries, uint32_t count, const GeoCanvas* canvas,
                               const com::DISPPARAMS* params, IEnumVisibleObjects** objects) override;
  // IGeoProperties: 4 the library's name (read only).
  HRESULT SetProperty(int32_t id, const com::Variant& value) override;
  HRESULT GetProperty(int32_t id, com::Variant* value) override;

  // The layer's colours of a chart palette 0..4 as the table holds them now.
  WeatherColours Colours(int32_t chartPalette) const;

 private:
  const char* ColourNameOf(uint32_t index) const override;

};

}  // namespace kovren::zeza::weather
