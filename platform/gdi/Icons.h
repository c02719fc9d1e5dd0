// Icons and cursors made from bitmaps, and their drawing.
//
// An icon (or cursor) is an image, its AND mask and, for a cursor, a hot
// spot. A monochrome icon has no colour bitmap; its mask bitmap is twice as
// high: the AND mask above the XOR mask. Per pixel: AND 1 keeps the
// destination (transparent), AND 0 paints the colour (or the XOR bit:
// 0 black, 1 white), AND 1 with XOR 1 inverts the destination.
//
// The GUI layer turns cursors into its own cursor objects with
// GetIconInfo (or IconPixels, which gives ARGB pixels directly).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

// Copies the bitmaps; the caller still owns and deletes its own.
HICON CreateIconIndirect(const ICONINFO* info);
// A monochrome cursor from AND and XOR bits (WORD-aligned rows, top first).
HCURSOR CreateCursor(void* instance, int xHotspot, int yHotspot, int width, int height,
                     const void* andBits, const void* xorBits);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
inline BOOL DestroyCursor(HCURSOR c) { return DestroyIcon(c); }
// New copies of the icon's bitmaps, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);

// Draws the icon at its own size with its top-left corner at (x, y).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// width/height 0: the icon's own size. flags DI_NORMAL, DI_MASK, DI_IMAGE.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFree, UINT flags);

namespace kovren::gdi {

// The icon as 32-bit ARGB pixels (0xAARRGGBB, top row first): transparent
// pixels have alpha 0; pixels that invert the screen are reported in
// `inverted` (one byte per pixel) and drawn black.
struct IconImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  bool isCursor = false;
  std::vector<uint32_t> argb;
  std::vector<uint8_t> inverted;
};
bool IconPixels(HICON icon, IconImage* out);

}  // namespace kovren::gdi
