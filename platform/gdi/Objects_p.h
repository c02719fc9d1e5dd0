// The objects behind the GDI handles. Private to platform/gdi.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region_p.h"

namespace kovren::gdi {

// Base of every GDI object. `uses` counts the device contexts (and their
// SaveDC levels) holding the object; DeleteObject on a used object only
// marks it, and the last release frees it.
//
// Handles are not the objects' addresses: each object takes a slot of the
// handle table when it is made, and its handle names the slot and the
// slot's generation. Freeing the object empties the slot and moves the
// generation on, so a handle kept past its object's end (the old pen a
// caller selects back after the DC freed it) looks up nothing, and no other
// object made later in the same memory or slot answers to it. A look-up
// never reads through the handle value itself.
class GdiObject {
 public:
  // Throws std::bad_alloc when the handle table is full.
  GdiObject(DWORD type, bool stock);
  virtual ~GdiObject();
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const DWORD type;
  const bool stock;
  const uintptr_t handle;  // the value of its handles (never 0)
  std::atomic<int> uses{0};
  std::atomic<bool> deletePending{false};
  std::atomic<bool> freed{false};
};

// Checked conversion of a handle to its object: null for null, for a value
// that is no live object's handle (a freed object's, a foreign pointer, a
// small number) or for another object type.
GdiObject* ObjectFromHandle(const void* h);
template <class T>
T* As(const void* h, DWORD type) {
  GdiObject* o = ObjectFromHandle(h);
  return (o && o->type == type) ? static_cast<T*>(o) : nullptr;
}
template <class H>
H ToHandle(const GdiObject* o) {
  return o ? reinterpret_cast<H>(o->handle) : H{};
}

void Retain(GdiObject* o);
void Release(GdiObject* o);
// DeleteObject: false for stock objects and null; frees now or when released.
bool Destroy(GdiObject* o);

// A pattern of device colours tiled from the brush origin. `opaque` is empty
// when every cell is drawn; otherwise a 0 cell leaves the destination
// (the gaps of a hatch brush in transparent background mode).
struct Pattern {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  std::vector<uint8_t> opaque;
};

class BitmapObject;

class PenObject final : public GdiObject {
 public:
  PenObject(bool stock = false) : GdiObject(OBJ_PEN, stock) {}
  UINT style = PS_SOLID;       // full style word (type, caps, joins, dash style)
  int width = 1;               // logical units; 0 = one pixel whatever the mapping
  COLORREF color = 0;
  bool extended = false;       // made by ExtCreatePen
  UINT brushStyle = BS_SOLID;  // geometric pens: brush of the line
  ULONG_PTR hatch = 0;
  std::vector<DWORD> userStyle;  // PS_USERSTYLE dash lengths

  UINT dashStyle() const { return style & PS_STYLE_MASK; }
  bool isNull() const { return dashStyle() == PS_NULL; }
  bool isGeometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

class BrushObject final : public GdiObject {
 public:
  BrushObject(bool stock = false) : GdiObject(OBJ_BRUSH, stock) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // Pattern brushes keep a copy of the bitmap: 1 bit per pixel cells use the
  // text and background colours of the DC they draw in.
  int patWidth = 0;
  int patHeight = 0;
  bool patMono = false;
  std::vector<uint8_t> patMonoBits;   // one byte per cell, 0 or 1
  std::vector<uint32_t> patColors;    // 0x00RRGGBB per cell
  ULONG_PTR patHandle = 0;            // the HBITMAP given, reported by GetObject
};

struct ResolvedFont;

class FontObject final : public GdiObject {
 public:
  FontObject(bool stock = false);
  ~FontObject() override;
  LOGFONTA lf;
  uint64_t serial;  // identifies the font in per-thread caches; never reused
};

class PaletteObject final : public GdiObject {
 public:
  PaletteObject(bool stock = false) : GdiObject(OBJ_PAL, stock) {}
  mutable std::mutex lock;
  std::vector<PALETTEENTRY> entries;

  // Entry `index` as 0x00RRGGBB; index 0 when out of range (Windows draws
  // an unknown palette index with entry 0).
  uint32_t pixelAt(unsigned index) const;
  std::vector<PALETTEENTRY> snapshot() const;
};

// Pixel memory of a bitmap: rows of `bpp` bits (1, 4, 8, 24 or 32), `pitch`
// bytes from one row to the next below it (negative for bottom-up DIBs, so
// that row0 always points at the top row).
struct PixelBuffer {
  uint8_t* row0 = nullptr;
  ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  int bpp = 0;
  const RGBQUAD* colors = nullptr;  // colour table of 1/4/8-bit buffers
  int colorCount = 0;

  uint8_t* row(int y) const { return row0 + pitch * y; }
  bool valid() const { return row0 && width > 0 && height > 0; }
};

class BitmapObject final : public GdiObject {
 public:
  BitmapObject(bool stock = false) : GdiObject(OBJ_BITMAP, stock) {}
  ~BitmapObject() override;

  int width = 0;
  int height = 0;
  int bpp = 0;
  int stride = 0;         // bytes per row, positive
  bool topDown = true;
  bool dibSection = false;
  uint8_t* bits = nullptr;  // lowest address of the pixel memory
  size_t byteCount = 0;
  std::vector<RGBQUAD> colorTable;  // 1/4/8-bit bitmaps
  std::atomic<int> selectedIn{0};   // memory DCs holding it (Windows allows one)

  PixelBuffer buffer() const;
  // Allocates zeroed pixel memory for the geometry set above.
  bool allocate();
};

class RegionObject final : public GdiObject {
 public:
  RegionObject() : GdiObject(OBJ_REGION, false) {}
  Region rgn;
};

// Stock objects (created once, never freed).
GdiObject* StockObject(int index);
PaletteObject* DefaultPalette();
FontObject* DefaultFont();
BitmapObject* StockMonoBitmap();  // the 1 x 1 bitmap of new memory DCs
bool IsDcBrush(const BrushObject* b);
bool IsDcPen(const PenObject* p);
COLORREF SysColorValue(int index);

// COLORREF to 0x00RRGGBB for 24/32-bit pixels, resolving PALETTEINDEX
// through `palette` (the default palette when null).
uint32_t ResolveColor(COLORREF c, const PaletteObject* palette);

// Icons and cursors (HICON): an image with its AND mask and hot spot.
class IconObject {
 public:
  uint32_t magic = 0x49434F4E;  // "ICON"
  void magic_clear() { magic = 0; }
  bool isIcon = true;
  int hotX = 0;
  int hotY = 0;
  int width = 0;
  int height = 0;
  // Copies the bitmaps were made from (the caller keeps its own).
  HBITMAP mask = nullptr;   // 1 bpp; twice the height when color is null
  HBITMAP color = nullptr;  // null for a monochrome icon
};
IconObject* IconFromHandle(HICON h);

}  // namespace kovren::gdi
