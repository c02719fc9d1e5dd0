// Device-independent bitmap descriptions (BITMAPINFO + bits) as pixel
// buffers, and the blit engine. Private to platform/gdi.
#pragma once

#include <vector>

#include "platform/gdi/Dc_p.h"

namespace kovren::gdi {

// Checks a BITMAPINFO header for a BI_RGB (or standard 32-bit BI_BITFIELDS)
// bitmap of 1, 4, 8, 16, 24 or 32 bits; gives its colour table (palette
// indexes resolved through `pal` for DIB_PAL_COLORS) and the number of bytes
// header + table occupy.
bool ReadDibInfo(const BITMAPINFO* info, UINT usage, const PaletteObject* pal,
                 std::vector<RGBQUAD>* table, size_t* headerBytes);
// A pixel buffer over `lines` rows of DIB bits (top row first in the buffer,
// whatever the DIB's orientation). The table must outlive the buffer.
PixelBuffer DibRows(const BITMAPINFOHEADER& h, const void* bits, int lines,
                    const std::vector<RGBQUAD>& table);

// Source of a blit: pixels and the colour that maps to 1 when copied into a
// monochrome destination.
struct BlitSource {
  PixelBuffer buf;
  uint32_t bkRgb = 0x00FFFFFF;
};

// Blit in device coordinates: destination corners (dx0, dy0)-(dx1, dy1),
// source corners likewise; extents of opposite sign mirror. `transparent`
// (0x00RRGGBB, or -1 for none) skips source pixels of that colour.
bool BlitDevice(DeviceContext* dst, int dx0, int dy0, int dx1, int dy1, const BlitSource* src,
                int sx0, int sy0, int sx1, int sy1, DWORD rop, long long transparent = -1);

}  // namespace kovren::gdi
