#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/gdi/Objects_p.h"
#include "platform/gdi/Dib_p.h"
#include "platform/gdi/Raster_p.h"

namespace kovren::gdi {

namespace {

std::atomic<uint64_t> g_fontSerial{1};

// The 20 static colours of the Windows default palette.
constexpr std::array<PALETTEENTRY, 20> kDefaultPalette = {{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

// Windows defaults of the system colours (indexes 0..30; 25 is unused).
std::array<COLORREF, 31> g_sysColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // background
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(51, 153, 255),   // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(67, 78, 84),     // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(0, 0, 0),        // (unused)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};
std::mutex g_sysColorLock;

PenObject* MakeStockPen(COLORREF c, UINT style) {
  auto* p = new PenObject(true);
  p->style = style;
  p->width = 0;
  p->color = c;
  return p;
}

BrushObject* MakeStockBrush(COLORREF c, UINT style) {
  auto* b = new BrushObject(true);
  b->style = style;
  b->color = c;
  return b;
}

FontObject* MakeStockFont(int height, int weight, const char* face, BYTE pitch) {
  auto* f = new FontObject(true);
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfPitchAndFamily = pitch;
  std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

struct Stock {
  std::array<GdiObject*, 20> objects{};
  BitmapObject* monoBitmap = nullptr;
  std::array<BrushObject*, 31> sysBrushes{};
  Stock() {
    objects[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255), BS_SOLID);
    objects[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192), BS_SOLID);
    objects[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128), BS_SOLID);
    objects[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64), BS_SOLID);
    objects[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0), BS_SOLID);
    objects[NULL_BRUSH] = MakeStockBrush(0, BS_NULL);
    objects[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255), PS_SOLID);
    objects[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0), PS_SOLID);
    objects[NULL_PEN] = MakeStockPen(0, PS_NULL);
    objects[OEM_FIXED_FONT] = MakeStockFont(12, FW_NORMAL, "Terminal", FIXED_PITCH | FF_MODERN);
    objects[ANSI_FIXED_FONT] = MakeStockFont(12, FW_NORMAL, "Courier", FIXED_PITCH | FF_MODERN);
    objects[ANSI_VAR_FONT] = MakeStockFont(12, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
    objects[SYSTEM_FONT] = MakeStockFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS);
    objects[DEVICE_DEFAULT_FONT] = MakeStockFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS);
    objects[SYSTEM_FIXED_FONT] = MakeStockFont(15, FW_NORMAL, "Fixedsys", FIXED_PITCH | FF_MODERN);
    objects[DEFAULT_GUI_FONT] = MakeStockFont(-11, FW_NORMAL, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS);
    auto* pal = new PaletteObject(true);
    pal->entries.assign(kDefaultPalette.begin(), kDefaultPalette.end());
    objects[DEFAULT_PALETTE] = pal;
    objects[DC_BRUSH] = MakeStockBrush(RGB(255, 255, 255), BS_SOLID);
    objects[DC_PEN] = MakeStockPen(RGB(0, 0, 0), PS_SOLID);

    monoBitmap = new BitmapObject(true);
    monoBitmap->width = 1;
    monoBitmap->height = 1;
    monoBitmap->bpp = 1;
    monoBitmap->colorTable = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    monoBitmap->allocate();
    for (int i = 0; i < 31; ++i) sysBrushes[i] = MakeStockBrush(g_sysColors[i], BS_SOLID);
  }
};

Stock& TheStock() {
  static Stock* s = new Stock();  // never freed: stock objects outlive every DC
  return *s;
}

}  // namespace

// --- handle table -------------------------------------------------------------

namespace {

// A handle is (generation << 32) | (slot << 4) | kHandleTag. Its value is
// at least 2^32, so it never equals a small number such as the
// (HBRUSH)(COLOR_WINDOW + 1) system colour brushes, and its low bits are
// never those of an allocated address.
static_assert(sizeof(uintptr_t) == 8, "handles hold a 32-bit generation and a slot");
constexpr uintptr_t kHandleTag = 0x9;
constexpr unsigned kSlotBits = 12;
constexpr uint32_t kSlotsPerChunk = 1u << kSlotBits;
constexpr uint32_t kChunks = 4096;  // 16.7 million live objects

struct HandleSlot {
  std::atomic<GdiObject*> object{nullptr};
  std::atomic<uint32_t> generation{1};
};

// Chunks are made as the table grows and never freed, so a look-up reads a
// slot without a lock; making and freeing take the lock.
class HandleTable {
 public:
  uintptr_t Add(GdiObject* o) {
    std::lock_guard<std::mutex> g(lock_);
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (next_ == kChunks * kSlotsPerChunk) throw std::bad_alloc();
      index = next_++;
      if ((index & (kSlotsPerChunk - 1)) == 0)
        chunks_[index >> kSlotBits].store(new HandleSlot[kSlotsPerChunk], std::memory_order_release);
    }
    HandleSlot& s = Slot(index);
    s.object.store(o, std::memory_order_release);
    return uintptr_t(s.generation.load(std::memory_order_relaxed)) << 32 | uintptr_t(index) << 4 | kHandleTag;
  }

  void Remove(const GdiObject* o) {
    const uint32_t index = IndexOf(o->handle);
    std::lock_guard<std::mutex> g(lock_);
    HandleSlot& s = Slot(index);
    if (s.object.load(std::memory_order_relaxed) != o) return;  // removed already
    s.object.store(nullptr, std::memory_order_release);
    uint32_t next = s.generation.load(std::memory_order_relaxed) + 1;
    s.generation.store(next == 0 ? 1 : next, std::memory_order_release);
    free_.push_back(index);
  }

  GdiObject* Find(uintptr_t h) const {
    if ((h & 0xF) != kHandleTag) return nullptr;
    const uint32_t index = IndexOf(h), generation = static_cast<uint32_t>(h >> 32);
    if (index >= kChunks * kSlotsPerChunk) return nullptr;
    const HandleSlot* chunk = chunks_[index >> kSlotBits].load(std::memory_order_acquire);
    if (!chunk) return nullptr;
    const HandleSlot& s = chunk[index & (kSlotsPerChunk - 1)];
    if (s.generation.load(std::memory_order_acquire) != generation) return nullptr;
    GdiObject* o = s.object.load(std::memory_order_acquire);
    // Freed (and perhaps made again) meanwhile: the generation moved on.
    if (s.generation.load(std::memory_order_acquire) != generation) return nullptr;
    return o;
  }

 private:
  static uint32_t IndexOf(uintptr_t h) { return static_cast<uint32_t>((h & 0xFFFFFFFFu) >> 4); }
  HandleSlot& Slot(uint32_t index) {
    return chunks_[index >> kSlotBits].load(std::memory_order_relaxed)[index & (kSlotsPerChunk - 1)];
  }

  std::mutex lock_;
  std::array<std::atomic<HandleSlot*>, kChunks> chunks_{};
  uint32_t next_ = 0;
  std::vector<uint32_t> free_;
};

HandleTable& Handles() {
  static HandleTable* t = new HandleTable();  // never freed, as the stock objects in it
  return *t;
}

}  // namespace

// --- object lifetime --------------------------------------------------------

GdiObject::GdiObject(DWORD type, bool stock) : type(type), stock(stock), handle(Handles().Add(this)) {}

GdiObject::~GdiObject() { Handles().Remove(this); }

GdiObject* ObjectFromHandle(const void* h) { return h ? Handles().Find(reinterpret_cast<uintptr_t>(h)) : nullptr; }

void Retain(GdiObject* o) {
  if (o && !o->stock) o->uses.fetch_add(1);
}

namespace {
void FreeObject(GdiObject* o) {
  if (!o->freed.exchange(true)) {
    Handles().Remove(o);  // its handles are dead before the object goes
    delete o;
  }
}
}  // namespace

void Release(GdiObject* o) {
  if (!o || o->stock) return;
  if (o->uses.fetch_sub(1) == 1 && o->deletePending.load()) FreeObject(o);
}

bool Destroy(GdiObject* o) {
  if (!o || o->stock) return false;
  if (o->deletePending.exchange(true)) return false;  // deleted twice
  if (o->uses.load() == 0) FreeObject(o);
  return true;
}

GdiObject* StockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return TheStock().objects[index];
}

PaletteObject* DefaultPalette() {
  return static_cast<PaletteObject*>(TheStock().objects[DEFAULT_PALETTE]);
}

FontObject* DefaultFont() { return static_cast<FontObject*>(TheStock().objects[SYSTEM_FONT]); }

BitmapObject* StockMonoBitmap() { return TheStock().monoBitmap; }

bool IsDcBrush(const BrushObject* b) { return b == TheStock().objects[DC_BRUSH]; }
bool IsDcPen(const PenObject* p) { return p == TheStock().objects[DC_PEN]; }

FontObject::FontObject(bool stock) : GdiObject(OBJ_FONT, stock), serial(g_fontSerial.fetch_add(1)) {}
FontObject::~FontObject() = default;

uint32_t PaletteObject::pixelAt(unsigned index) const {
  std::lock_guard<std::mutex> g(lock);
  if (entries.empty()) return 0;
  if (index >= entries.size()) index = 0;
  const PALETTEENTRY& e = entries[index];
  return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}

std::vector<PALETTEENTRY> PaletteObject::snapshot() const {
  std::lock_guard<std::mutex> g(lock);
  return entries;
}

uint32_t ResolveColor(COLORREF c, const PaletteObject* palette) {
  if ((c >> 24) == 0x01) {
    const PaletteObject* p = palette ? palette : DefaultPalette();
    return p->pixelAt(c & 0xFFFF);
  }
  return SwapRB(c & 0x00FFFFFFu);
}

BitmapObject::~BitmapObject() { std::free(bits); }

PixelBuffer BitmapObject::buffer() const {
  PixelBuffer b;
  if (!bits) return b;
  b.width = width;
  b.height = height;
  b.bpp = bpp;
  if (topDown) {
    b.row0 = bits;
    b.pitch = stride;
  } else {
    b.row0 = bits + size_t(stride) * size_t(height - 1);
    b.pitch = -ptrdiff_t(stride);
  }
  b.colors = colorTable.empty() ? nullptr : colorTable.data();
  b.colorCount = static_cast<int>(colorTable.size());
  return b;
}

bool BitmapObject::allocate() {
  if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000) return false;
  if (stride == 0) stride = ((width * bpp + 31) / 32) * 4;
  byteCount = size_t(stride) * size_t(height);
  bits = static_cast<uint8_t*>(std::calloc(byteCount, 1));
  return bits != nullptr;
}

// --- system colours ---------------------------------------------------------

COLORREF SysColorValue(int index) {
  std::lock_guard<std::mutex> g(g_sysColorLock);
  if (index < 0 || index >= int(g_sysColors.size())) return 0;
  return g_sysColors[index];
}

}  // namespace kovren::gdi

using namespace kovren::gdi;

// --- pens --------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
  UINT st = static_cast<UINT>(style) & PS_STYLE_MASK;
  if (st > PS_ALTERNATE) return nullptr;
  if (st == PS_USERSTYLE || st == PS_ALTERNATE) st = PS_SOLID;  // extended pens only
  if (width < 0) width = 0;
  if (width > 1 && st >= PS_DASH && st <= PS_DASHDOTDOT) st = PS_SOLID;
  auto* p = new PenObject();
  p->style = st;
  p->width = width;
  p->color = color;
  return ToHandle<HPEN>(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styleEntries) {
  if (!brush) return nullptr;
  UINT type = style & PS_TYPE_MASK;
  UINT dash = style & PS_STYLE_MASK;
  if (type == PS_COSMETIC && width != 1) return nullptr;
  if (dash == PS_USERSTYLE) {
    if (styleCount == 0 || styleCount > 16 || !styleEntries) return nullptr;
  } else if (styleCount != 0) {
    return nullptr;
  }
  if (dash == PS_ALTERNATE && type != PS_COSMETIC) return nullptr;
  if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_HATCHED && brush->lbStyle != BS_NULL &&
      type == PS_COSMETIC)
    return nullptr;
  auto* p = new PenObject();
  p->extended = true;
  p->style = style;
  p->width = static_cast<int>(std::min<DWORD>(width, INT_MAX));
  p->color = brush->lbColor;
  p->brushStyle = brush->lbStyle;
  p->hatch = brush->lbHatch;
  if (brush->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
  if (dash == PS_USERSTYLE) p->userStyle.assign(styleEntries, styleEntries + styleCount);
  return ToHandle<HPEN>(p);
}

// --- brushes -------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObject();
  b->style = BS_SOLID;
  b->color = color;
  return ToHandle<HBRUSH>(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* b = new BrushObject();
  b->style = BS_HATCHED;
  b->color = color;
  b->hatch = hatch;
  return ToHandle<HBRUSH>(b);
}

namespace {

// Copies the cells of a bitmap into a pattern brush.
bool LoadPattern(BrushObject* b, const PixelBuffer& buf) {
  if (!buf.valid()) return false;
  b->patWidth = buf.width;
  b->patHeight = buf.height;
  b->patMono = buf.bpp == 1;
  size_t n = size_t(buf.width) * size_t(buf.height);
  if (b->patMono) {
    b->patMonoBits.resize(n);
    for (int y = 0; y < buf.height; ++y)
      for (int x = 0; x < buf.width; ++x)
        b->patMonoBits[size_t(y) * buf.width + x] = static_cast<uint8_t>(ReadPixel(buf, x, y));
  } else {
    b->patColors.resize(n);
    for (int y = 0; y < buf.height; ++y)
      for (int x = 0; x < buf.width; ++x)
        b->patColors[size_t(y) * buf.width + x] = PixelToRgb(buf, ReadPixel(buf, x, y));
  }
  return true;
}

}  // namespace

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* bmp = As<BitmapObject>(bitmap, OBJ_BITMAP);
  if (!bmp) return nullptr;
  auto* b = new BrushObject();
  b->style = BS_PATTERN;
  b->patHandle = reinterpret_cast<ULONG_PTR>(bitmap);
  if (!LoadPattern(b, bmp->buffer())) {
    delete b;
    return nullptr;
  }
  return ToHandle<HBRUSH>(b);
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  std::vector<RGBQUAD> table;
  size_t headerBytes = 0;
  const auto* info = static_cast<const BITMAPINFO*>(packedDib);
  if (!ReadDibInfo(info, usage, nullptr, &table, &headerBytes)) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  PixelBuffer buf = DibRows(h, static_cast<const uint8_t*>(packedDib) + headerBytes,
                            h.biHeight < 0 ? -h.biHeight : h.biHeight, table);
  auto* b = new BrushObject();
  b->style = BS_DIBPATTERNPT;
  b->patHandle = reinterpret_cast<ULONG_PTR>(packedDib);
  if (!LoadPattern(b, buf)) {
    delete b;
    return nullptr;
  }
  // A DIB pattern is a colour pattern even at 1 bit: its table decides.
  if (b->patMono) {
    b->patMono = false;
    b->patColors.resize(b->patMonoBits.size());
    for (size_t i = 0; i < b->patMonoBits.size(); ++i)
      b->patColors[i] = PixelToRgb(buf, b->patMonoBits[i]);
    b->patMonoBits.clear();
  }
  return ToHandle<HBRUSH>(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN:
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch),
                                     static_cast<UINT>(lb->lbColor & 0xFFFF));
    default: return nullptr;
  }
}

// --- palettes -------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0 || lp->palNumEntries > 1024)
    return nullptr;
  auto* p = new PaletteObject();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return ToHandle<HPALETTE>(p);
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out) {
  auto* p = As<PaletteObject>(pal, OBJ_PAL);
  if (!p) return 0;
  std::lock_guard<std::mutex> g(p->lock);
  UINT n = static_cast<UINT>(p->entries.size());
  if (!out) return n;
  if (start >= n) return 0;
  UINT c = std::min(count, n - start);
  std::copy_n(p->entries.begin() + start, c, out);
  return c;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in) {
  auto* p = As<PaletteObject>(pal, OBJ_PAL);
  if (!p || !in || p->stock) return 0;
  std::lock_guard<std::mutex> g(p->lock);
  UINT n = static_cast<UINT>(p->entries.size());
  if (start >= n) return 0;
  UINT c = std::min(count, n - start);
  std::copy_n(in, c, p->entries.begin() + start);
  return c;
}

BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in) {
  auto* p = As<PaletteObject>(pal, OBJ_PAL);
  if (!p || !in || p->stock) return FALSE;
  std::lock_guard<std::mutex> g(p->lock);
  UINT n = static_cast<UINT>(p->entries.size());
  if (start >= n) return FALSE;
  UINT c = std::min(count, n - start);
  for (UINT i = 0; i < c; ++i) {
    PALETTEENTRY& e = p->entries[start + i];
    if (e.peFlags & PC_RESERVED) e = PALETTEENTRY{in[i].peRed, in[i].peGreen, in[i].peBlue, e.peFlags};
  }
  return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color) {
  auto* p = As<PaletteObject>(pal, OBJ_PAL);
  if (!p) return CLR_INVALID;
  if ((color >> 24) == 0x01) return color & 0xFFFF;
  std::lock_guard<std::mutex> g(p->lock);
  int r = GetRValue(color), gr = GetGValue(color), b = GetBValue(color);
  UINT best = 0;
  int bestDist = INT_MAX;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    int d = (r - e.peRed) * (r - e.peRed) + (gr - e.peGreen) * (gr - e.peGreen) +
            (b - e.peBlue) * (b - e.peBlue);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

BOOL ResizePalette(HPALETTE pal, UINT count) {
  auto* p = As<PaletteObject>(pal, OBJ_PAL);
  if (!p || p->stock || count == 0 || count > 1024) return FALSE;
  std::lock_guard<std::mutex> g(p->lock);
  p->entries.resize(count);
  return TRUE;
}

// --- all objects --------------------------------------------------------------

HGDIOBJ GetStockObject(int index) { return ToHandle<HGDIOBJ>(StockObject(index)); }

BOOL DeleteObject(HGDIOBJ obj) { return Destroy(ObjectFromHandle(obj)) ? TRUE : FALSE; }

DWORD GetObjectType(HGDIOBJ obj) {
  GdiObject* o = ObjectFromHandle(obj);
  if (!o) return 0;
  if (o->type == OBJ_PEN && static_cast<PenObject*>(o)->extended) return OBJ_EXTPEN;
  return o->type;
}

int GetObjectA(HGDIOBJ obj, int size, void* out) {
  GdiObject* o = ObjectFromHandle(obj);
  if (!o || size < 0) return 0;
  auto copy = [&](const void* src, int n) -> int {
    if (!out) return n;
    int c = std::min(size, n);
    std::memcpy(out, src, size_t(c));
    return c;
  };
  switch (o->type) {
    case OBJ_PEN: {
      auto* p = static_cast<PenObject*>(o);
      if (!p->extended) {
        LOGPEN lp;
        lp.lopnStyle = p->style;
        lp.lopnWidth.x = p->width;
        lp.lopnColor = p->color;
        return copy(&lp, sizeof lp);
      }
      size_t n = offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * std::max<size_t>(1, p->userStyle.size());
      std::vector<uint8_t> buf(n, 0);
      auto* e = reinterpret_cast<EXTLOGPEN*>(buf.data());
      e->elpPenStyle = p->style;
      e->elpWidth = static_cast<DWORD>(p->width);
      e->elpBrushStyle = p->brushStyle;
      e->elpColor = p->color;
      e->elpHatch = p->hatch;
      e->elpNumEntries = static_cast<DWORD>(p->userStyle.size());
      for (size_t i = 0; i < p->userStyle.size(); ++i) e->elpStyleEntry[i] = p->userStyle[i];
      size_t want = offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * p->userStyle.size();
      return copy(buf.data(), static_cast<int>(want));
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<BrushObject*>(o);
      LOGBRUSH lb;
      lb.lbStyle = b->style;
      lb.lbColor = b->color;
      lb.lbHatch = b->style == BS_HATCHED ? ULONG_PTR(b->hatch) : b->patHandle;
      return copy(&lb, sizeof lb);
    }
    case OBJ_FONT: return copy(&static_cast<FontObject*>(o)->lf, sizeof(LOGFONTA));
    case OBJ_PAL: {
      auto* p = static_cast<PaletteObject*>(o);
      WORD n;
      {
        std::lock_guard<std::mutex> g(p->lock);
        n = static_cast<WORD>(p->entries.size());
      }
      return copy(&n, sizeof n);
    }
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapObject*>(o);
      DIBSECTION ds;
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b->width;
      ds.dsBm.bmHeight = b->height;
      ds.dsBm.bmWidthBytes = b->dibSection ? b->stride : ((b->width * b->bpp + 15) / 16) * 2;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->bpp);
      ds.dsBm.bmBits = b->dibSection ? b->bits : nullptr;
      if (!b->dibSection || (out && size < int(sizeof(DIBSECTION))))
        return copy(&ds.dsBm, sizeof(BITMAP));
      ds.dsBmih.biWidth = b->width;
      ds.dsBmih.biHeight = b->topDown ? -b->height : b->height;
      ds.dsBmih.biBitCount = static_cast<WORD>(b->bpp);
      ds.dsBmih.biCompression = BI_RGB;
      ds.dsBmih.biSizeImage = static_cast<DWORD>(b->byteCount);
      ds.dsBmih.biClrUsed = static_cast<DWORD>(b->colorTable.size());
      return copy(&ds, sizeof ds);
    }
    case OBJ_REGION: return 0;
    default: return 0;
  }
}

BOOL UnrealizeObject(HGDIOBJ obj) { return ObjectFromHandle(obj) ? TRUE : FALSE; }

// --- system colours -------------------------------------------------------------

DWORD GetSysColor(int index) { return SysColorValue(index); }

namespace {
std::atomic<void (*)()> g_sysColorsChanged{nullptr};
}  // namespace

void kovren::gdi::SetSysColorsChangedHandler(void (*handler)()) { g_sysColorsChanged.store(handler); }

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!indexes || !colors))) return FALSE;
  Stock& st = TheStock();
  {
    std::lock_guard<std::mutex> g(g_sysColorLock);
    for (int i = 0; i < count; ++i) {
      int idx = indexes[i];
      if (idx < 0 || idx >= int(g_sysColors.size())) continue;
      g_sysColors[idx] = colors[i] & 0x00FFFFFFu;
      st.sysBrushes[idx]->color = g_sysColors[idx];
    }
  }
  if (auto handler = g_sysColorsChanged.load()) handler();
  return TRUE;
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 31) return nullptr;
  return ToHandle<HBRUSH>(TheStock().sysBrushes[index]);
}
