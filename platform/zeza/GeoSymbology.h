// A symbology of the presentation (IGeoSymbology): the S-52 presentation of
// one topic, its colour table and names.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/SymbologyParts.h"

namespace kovren::zeza {

namespace detail {
struct ColourSet;
}

// Any thread may call it, several at once.
class GeoSymbology final
    : public com::ComObject<IGeoSymbology, SymbologyColourTable<s52::kPaletteCount, s52::kColourCount>,
                            SymbologyInfoOf, IGeoProperties> {
 public:
  GeoSymbology(const com::Guid& type, std::string topic, int32_t densityX, int32_t densityY);

  // IGeoSymbology
  HRESULT DrawObject(const GeoCanvas* canvas, IGeoObject* object,
                     const com::DISPPARAMS* params) override;
  HRESULT FillArea(const GeoCanvas* canvas, const POINT* points, uint32_t count,
                   int32_t fillCode) override;
  HRESULT GetVisibleObjectsExt(IGeoDatabaseQuery* const* queries, uint32_t count,
                               const GeoCanvas* canvas, const com::DISPPARAMS* params,
                               IEnumVisibleObjects** objects) override;
  // IGeoProperties: 4 (read only) and 5.
  HRESULT SetProperty(int32_t id, const com::Variant& value) override;
  HRESULT GetProperty(int32_t id, com::Variant* value) override;

  // The colours drawn with palette `palette` (0..4): PALETTEINDEX entries
  // when `paletteIndexes` and a colour-index table is set, else RGB.
  void FillColours(int32_t palette, bool paletteIndexes, detail::ColourSet* out) const;
  // The table's colours of a palette.
  s52::ColourTable Table(int32_t palette) const;
  // The palette FillArea draws in when the device context has no palette
  // selected: that of the last frame or object drawn (0..4).
  void NotePalette(int32_t palette) { lastPalette_ = palette; }
  const std::string& topic() const { return names_.name; }
  int32_t densityX() const { return names_.densityX; }

  // The presentation library's name (property 4).
  static constexpr const char* kLibraryName = "Kovren S-52 presentation 1.0";

 private:
  const char* ColourNameOf(uint32_t index) const override;

  std::atomic<int32_t> queueMode_{0};
  std::atomic<int32_t> lastPalette_{0};
};

// The built-in colours of a palette as drawn (RGB).
void DefaultColours(int32_t palette, detail::ColourSet* out);

}  // namespace kovren::zeza
