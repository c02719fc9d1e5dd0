// Scene: preparation, validity, exchange and freeing of a view's off-screen
// pictures, and the DIB sections they draw into.
#include "chartview/Scene.h"

#include <stdexcept>
#include <utility>

#include "chartview/KernelAccess.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoInfo.h"

namespace kovren {

// A width or height of 0 takes the screen's. The positive height makes the DIB sections bottom-up,
// so the first row in memory is the lowest of the picture. Null when GDI refuses.
HBITMAP CreateDibSection(HDC dc, int32_t width, int32_t height, int32_t bitsPerPixel, void** bits) {
  int deviceBits = GetDeviceCaps(dc, BITSPIXEL);
  if (width == 0) width = GetSystemMetrics(SM_CXSCREEN);
  if (height == 0) height = GetSystemMetrics(SM_CYSCREEN);
  if (bitsPerPixel == 8) {
    // Palette indices 0..255 as the colour table (DIB_PAL_COLORS).
    struct {
      BITMAPINFOHEADER header;
      uint16_t indices[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) info.indices[i] = static_cast<uint16_t>(i);
    void* ignored = nullptr;
    return CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&info), DIB_PAL_COLORS,
                            &ignored, nullptr, 0);
  }
  // On a device with fewer than 16 bits per pixel the picture is a device-dependent bitmap
  // instead, and bits is left untouched.
  if (deviceBits >= 16) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<uint16_t>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
  }
  return CreateCompatibleBitmap(dc, width, height);
}

// True when the picture can be shown again as it is: same size and key, and not dirty. Size is
// compared but not position, so a moved rectangle stays valid. With sameGeneration false, a
// picture of an older generation is accepted too.
bool Scene::IsValidFor(const RECT& rect, const Key& key, bool sameGeneration) const {
  return dc && rect.right - rect.left == width && rect.bottom - rect.top == height &&
         key.centre.x == centre.x && key.centre.y == centre.y && key.scale == scale &&
         key.rotation == rotation && key.pixelDensity == pixelDensity && key.palette == palette &&
         key.databaseCount == databaseCount && (!sameGeneration || key.generation == generation) && !Dirty();
}

namespace {
void FreeBitmap(Scene& s) {
  if (!s.dc) return;
  // A bitmap cannot be deleted while it is selected into a DC, so the DC's original one goes back
  // in first.
  SelectObject(s.dc, s.previousBitmap);
  if (s.bitmap) DeleteObject(s.bitmap);
  DeleteDC(s.dc);
  s.dc = nullptr;
  s.bitmap = nullptr;
  s.previousBitmap = nullptr;
  s.bits = nullptr;
}
}  // namespace

// Makes the scene ready for drawing with this key and returns its DC, or null on failure. *changed
// is false when the existing picture is still valid and need not be drawn again.
HDC Scene::Prepare(HDC reference, const RECT& rect, const Key& key, bool* changed) {
  bool localChanged = true;
  if (!changed) changed = &localChanged;
  *changed = true;
  int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  // Refused only when both sides are below 4 pixels: 3 by 3 is refused, 3 by 200 is not.
  if (w < 4 && h < 4) return nullptr;
  try {
    // A new size needs a new bitmap. If making it fails, width and height keep their old values,
    // but dc is null and IsValidFor rejects the scene.
    if (dc && (w != width || h != height)) FreeBitmap(*this);
    if (bitmap && dc && IsValidFor(rect, key)) {
      *changed = false;
    } else if (!dc) {
      HDC made = CreateCompatibleDC(reference);
      if (!made) throw std::runtime_error("CreateCompatibleDC");
      HPALETTE old = nullptr;
      if (key.palette && reference) {
        old = SelectPalette(reference, key.palette, FALSE);
        RealizePalette(reference);
      }
      bitsPerPixel = 32;
      void* madeBits = nullptr;
      HBITMAP made2 = bitmap ? bitmap : CreateDibSection(reference, w, h, 32, &madeBits);
      if (old) SelectPalette(reference, old, FALSE);
      if (!made2) {
        // The new DC is not yet stored in the scene, so FreeBitmap would not find it; it is
        // deleted here.
        DeleteDC(made);
        throw std::runtime_error("CreateDibSection");
      }
      dc = made;
      bitmap = made2;
      bits = madeBits;
      screenWidth = GetSystemMetrics(SM_CXSCREEN);
      screenHeight = GetSystemMetrics(SM_CYSCREEN);
      // The DC's original bitmap is kept for FreeBitmap to select back.
      previousBitmap = SelectObject(dc, bitmap);
    }
  } catch (const std::exception&) {
    return nullptr;
  }
  width = w;
  height = h;
  centre = key.centre;
  scale = key.scale;
  rotation = key.rotation;
  pixelDensity = key.pixelDensity;
  palette = key.palette;
  databaseCount = key.databaseCount;
  generation = key.generation;
  state = kStatePrepared;
  displayList = nullptr;
  // Made once and kept for later calls. A failure here does not fail Prepare: the scene goes on
  // without it.
  if (!info && FAILED(CreateKernelObject(zeza::CLSID_GeoInfo, info))) info = nullptr;
  return dc;
}

// Exchanges handles and descriptions together, so no pixels are copied and each picture keeps the
// key it was drawn for. Afterwards a is marked as the front picture, whatever state b had; b takes
// a's former state.
void Scene::Swap(Scene& a, Scene& b) {
  std::swap(a.dc, b.dc);
  std::swap(a.bitmap, b.bitmap);
  std::swap(a.previousBitmap, b.previousBitmap);
  std::swap(a.screenWidth, b.screenWidth);
  std::swap(a.screenHeight, b.screenHeight);
  std::swap(a.width, b.width);
  std::swap(a.height, b.height);
  std::swap(a.centre, b.centre);
  std::swap(a.scale, b.scale);
  std::swap(a.rotation, b.rotation);
  std::swap(a.pixelDensity, b.pixelDensity);
  std::swap(a.state, b.state);
  a.info.Swap(b.info);
  a.displayList.Swap(b.displayList);
  std::swap(a.drawnRect, b.drawnRect);
  std::swap(a.palette, b.palette);
  std::swap(a.databaseCount, b.databaseCount);
  std::swap(a.generation, b.generation);
  std::swap(a.bits, b.bits);
  std::swap(a.bitsPerPixel, b.bitsPerPixel);
  a.state = kStateFront;
}

// Returns the scene to its empty state. It can be called twice: the handles are null by then and
// FreeBitmap does nothing without a DC. Prepare can fill the scene again.
void Scene::Free() {
  displayList = nullptr;
  if (info) {
    info->Clear();
    info = nullptr;
  }
  FreeBitmap(*this);
  screenWidth = screenHeight = width = height = 0;
  centre = GeoPoint{0, 0};
  scale = 0;
  rotation = 0;
  pixelDensity = 0;
  state = kStateEmpty;
  drawnRect = RECT{0, 0, 0, 0};
  palette = nullptr;
  databaseCount = 0;
  generation = 0;
  bitsPerPixel = 0;
}

}  // namespace kovren
