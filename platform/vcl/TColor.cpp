#include "platform/vcl/TColor.h"

#include "platform/gdi/GdiObjects.h"

namespace kovren::vcl {

COLORREF ColorToRGB(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color);
}

}  // namespace kovren::vcl
