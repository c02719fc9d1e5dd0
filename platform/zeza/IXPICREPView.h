// The chart kernel's picture view (the PICREP pictures of chart notices):
// the default interface of the TXPICREPView control.
//
// Properties:
//   1  VT_BSTR  the picture file's full path; an empty text (or VT_EMPTY)
//               clears the view. A file that does not decode or exceeds
//               the size caps (PicrepPicture.h) leaves the view empty and
//               fails with E_FAIL.
//   2  VT_I4    the zoom in percent, held within 10 to 1000 (100 at start).
// Another property number gives E_INVALIDARG.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

namespace kovren::zeza {

inline constexpr int32_t kPicrepPropertyFile = 1;
inline constexpr int32_t kPicrepPropertyZoom = 2;
inline constexpr int32_t kPicrepMinZoom = 10;
inline constexpr int32_t kPicrepMaxZoom = 1000;

class IXPICREPView : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{3E6B1F52-9A40-4C7D-8E21-5F0A7C93D4B6}");

  virtual HRESULT set_Property(int32_t id, const com::Variant& value) = 0;
  virtual HRESULT get_Property(int32_t id, com::Variant* value) = 0;
  // The darkening of the picture's colours for a palette: `index` 0 is the
  // picture's own colour set (the only one), `shading` 0 (as stored) to 100
  // (black) percent; values outside are held within. E_INVALIDARG for
  // another index.
  virtual HRESULT SetPalIdxShading(int32_t index, int32_t shading) = 0;

 protected:
  ~IXPICREPView() = default;
};

}  // namespace kovren::zeza
