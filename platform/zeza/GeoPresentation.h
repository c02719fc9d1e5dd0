// The presentation object (class CLSID_GeoPresentation): drawing objects,
// symbologies and the palette builder.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/GeoSymbology.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/SymbologyParts.h"

namespace kovren::zeza {

// IGeoPresentation, IPaletteBuilder and ISymbologyInfo (presentation name
// "S52"). Any thread may call it, several at once.
class GeoPresentation final
    : public com::ComObject<IGeoPresentation, IPaletteBuilder, SymbologyInfoOf> {
 public:
  GeoPresentation();
  static com::ComPtr<GeoPresentation> Create();

  // IGeoPresentation
  HRESULT GetDrawObject(IGeoDraw** draw) override;
  HRESULT CreateSymbology(const com::Guid& type, const char* topic, const int32_t* pixelDensity,
                          IGeoSymbology** symbology) override;
  // IPaletteBuilder
  HRESULT BuildPalette(HPALETTE* palette, int32_t index, int32_t a, int32_t b, int32_t c,
                       int32_t d) override;
  HRESULT SetPalFilePath(const char16_t* path) override;

  // The S-52 symbology made last; null when none was made.
  com::ComPtr<GeoSymbology> S52() const;
  // Tells every symbology the palette of the frame being drawn.
  void NotePalette(int32_t palette) const;

 private:
  mutable std::mutex lock_;
  std::vector<com::ComPtr<GeoSymbology>> symbologies_;
  std::string palPath_;
};

}  // namespace kovren::zeza
