#include "shell/CursorFromBitmap.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Icons.h"

namespace kovren {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

}  // namespace

bool SplitTransparentBitmap(HBITMAP bitmap, COLORREF transparent, HBITMAP* mask, HBITMAP* colour) {
  *mask = nullptr;
  *colour = nullptr;
  BITMAP info{};
  if (!bitmap || GetObject(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
    return false;
  const int width = info.bmWidth;
  const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;

  HDC screen = GetDC(0);
  HDC source = CreateCompatibleDC(screen);
  HDC maskDc = CreateCompatibleDC(screen);
  HDC colourDc = CreateCompatibleDC(screen);
  HBITMAP m = CreateCompatibleBitmap(screen, width, height);
  HBITMAP c = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldSource = source ? SelectObject(source, bitmap) : nullptr;
  HGDIOBJ oldMask = maskDc && m ? SelectObject(maskDc, m) : nullptr;
  HGDIOBJ oldColour = colourDc && c ? SelectObject(colourDc, c) : nullptr;
  const bool ready = oldSource && oldMask && oldColour;
  if (ready) {
    const COLORREF see = transparent & 0xFFFFFF;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const COLORREF p = GetPixel(source, x, y);
        const bool clear = (p & 0xFFFFFF) == see;
        SetPixel(maskDc, x, y, clear ? kWhite : kBlack);
        SetPixel(colourDc, x, y, clear ? kBlack : p);
      }
  }
  if (oldSource) SelectObject(source, oldSource);
  if (oldMask) SelectObject(maskDc, oldMask);
  if (oldColour) SelectObject(colourDc, oldColour);
  for (HDC dc : {source, maskDc, colourDc})
    if (dc) DeleteDC(dc);
  if (screen) ReleaseDC(0, screen);
  if (!ready) {
    if (m) DeleteObject(m);
    if (c) DeleteObject(c);
    return false;
  }
  *mask = m;
  *colour = c;
  return true;
}

HCURSOR CreateCursorFromBitmap(HBITMAP bitmap, COLORREF transparent, int hotX, int hotY) {
  if (!bitmap) return nullptr;
  HBITMAP mask = nullptr, colour = nullptr;
  HCURSOR cursor = nullptr;
  if (SplitTransparentBitmap(bitmap, transparent, &mask, &colour) && mask && colour) {
    ICONINFO icon;
    icon.fIcon = FALSE;
    icon.xHotspot = static_cast<DWORD>(hotX);
    icon.yHotspot = static_cast<DWORD>(hotY);
    icon.hbmMask = mask;
    icon.hbmColor = colour;
    cursor = CreateIconIndirect(&icon);
  }
  if (mask) DeleteObject(mask);
  if (colour) DeleteObject(colour);
  return cursor;
}

}  // namespace kovren
