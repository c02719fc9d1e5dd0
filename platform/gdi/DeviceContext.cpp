#include "platform/gdi/DeviceContext.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/Dc_p.h"

namespace kovren::gdi {

namespace {

// Hatch cells, one byte per row, bit 7 is column 0.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal (\)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal (/)
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

std::mutex g_screenLock;
std::shared_ptr<Surface> g_screen;
SIZE g_screenSize{0, 0};
WindowDCProvider g_windowDCs;

// Surface DCs and the thread that made each: GdiFlush tells the calling
// thread's surfaces that their pixels are ready.
std::mutex g_surfaceDcLock;
std::unordered_map<DeviceContext*, std::thread::id> g_surfaceDcs;

// The screen when the GUI layer has not given one: black pixels.
class PlainSurface final : public Surface {
 public:
  PlainSurface(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h), 0u) {}
  uint8_t* bits() override { return reinterpret_cast<uint8_t*>(px_.data()); }
  int width() const override { return w_; }
  int height() const override { return h_; }
  int stride() const override { return w_ * 4; }

 private:
  int w_, h_;
  std::vector<uint32_t> px_;
};

std::shared_ptr<Surface> ScreenSurface() {
  {
    std::lock_guard<std::mutex> g(g_screenLock);
    if (g_screen) return g_screen;
  }
  SIZE sz = ScreenSize();
  std::lock_guard<std::mutex> g(g_screenLock);
  if (!g_screen) g_screen = std::make_shared<PlainSurface>(sz.cx, sz.cy);
  return g_screen;
}

LONG ClampCoord(int64_t v) {
  constexpr int64_t kLimit = int64_t(1) << 30;
  return static_cast<LONG>(std::clamp<int64_t>(v, -kLimit, kLimit));
}

}  // namespace

DeviceContext::DeviceContext() {
  s.pen = static_cast<PenObject*>(StockObject(BLACK_PEN));
  s.brush = static_cast<BrushObject*>(StockObject(WHITE_BRUSH));
  s.font = DefaultFont();
  s.palette = DefaultPalette();
}

DeviceContext::~DeviceContext() {
  for (DcState& st : saved) releaseState(st);
  saved.clear();
  if (s.bitmap) s.bitmap->selectedIn.fetch_sub(1);
  releaseState(s);
  magic_ = 0;
}

DeviceContext* DcFromHandle(HDC h) {
  if (!h) return nullptr;
  auto* dc = reinterpret_cast<DeviceContext*>(h);
  return dc->magic_ == DeviceContext::kMagic ? dc : nullptr;
}

PixelBuffer DeviceContext::target() const {
  if (memory) return s.bitmap ? s.bitmap->buffer() : PixelBuffer{};
  PixelBuffer b;
  if (!surface || !surface->bits()) return b;
  b.row0 = surface->bits();
  b.pitch = surface->stride();
  b.width = surface->width();
  b.height = surface->height();
  b.bpp = 32;
  return b;
}

POINT DeviceContext::toDevice(int x, int y) const {
  int64_t dx = (int64_t(x) - s.winOrg.x) * s.vpExt.cx / s.winExt.cx + s.vpOrg.x;
  int64_t dy = (int64_t(y) - s.winOrg.y) * s.vpExt.cy / s.winExt.cy + s.vpOrg.y;
  return POINT{ClampCoord(dx), ClampCoord(dy)};
}

POINT DeviceContext::toLogical(int x, int y) const {
  int64_t lx = (int64_t(x) - s.vpOrg.x) * s.winExt.cx / s.vpExt.cx + s.winOrg.x;
  int64_t ly = (int64_t(y) - s.vpOrg.y) * s.winExt.cy / s.vpExt.cy + s.winOrg.y;
  return POINT{ClampCoord(lx), ClampCoord(ly)};
}

int DeviceContext::lengthToDevice(int len) const {
  int64_t v = int64_t(len) * s.vpExt.cx / s.winExt.cx;
  if (v < 0) v = -v;
  return static_cast<int>(std::min<int64_t>(v, 1 << 24));
}

RECT DeviceContext::rectToDevice(const RECT& r) const {
  POINT a = toDevice(r.left, r.top);
  POINT b = toDevice(r.right, r.bottom);
  RECT d{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return d;
}

uint32_t DeviceContext::devicePixel(const PixelBuffer& b, COLORREF c) const {
  return RgbToPixel(b, rgb(c));
}

bool DeviceContext::brushPaint(const PixelBuffer& b, const BrushObject* br, int rop2,
                               Paint* out) const {
  if (!br || br->style == BS_NULL) return false;
  out->rop2 = rop2;
  out->orgX = s.brushOrg.x;
  out->orgY = s.brushOrg.y;
  out->patterned = false;
  if (br->style == BS_SOLID) {
    out->pixel = devicePixel(b, IsDcBrush(br) ? s.dcBrushColor : br->color);
    return true;
  }
  out->patterned = true;
  if (br->style == BS_HATCHED) {
    out->patW = out->patH = 8;
    out->pat.assign(64, 0);
    uint32_t fg = devicePixel(b, br->color);
    uint32_t bg = devicePixel(b, s.bkColor);
    bool transparent = s.bkMode == TRANSPARENT;
    if (transparent) out->patOpaque.assign(64, 0);
    int h = std::clamp(br->hatch, 0, 5);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool on = (kHatch[h][y] >> (7 - x)) & 1;
        out->pat[y * 8 + x] = on ? fg : bg;
        if (transparent) out->patOpaque[y * 8 + x] = on ? 1 : 0;
      }
    return true;
  }
  // Pattern brushes.
  if (br->patWidth <= 0 || br->patHeight <= 0) return false;
  out->patW = br->patWidth;
  out->patH = br->patHeight;
  size_t n = size_t(out->patW) * size_t(out->patH);
  out->pat.resize(n);
  if (br->patMono) {
    uint32_t zero = devicePixel(b, s.textColor);
    uint32_t one = devicePixel(b, s.bkColor);
    for (size_t i = 0; i < n; ++i) out->pat[i] = br->patMonoBits[i] ? one : zero;
  } else {
    for (size_t i = 0; i < n; ++i) out->pat[i] = RgbToPixel(b, br->patColors[i]);
  }
  return true;
}

bool DeviceContext::penPaint(const PixelBuffer& b, int rop2, Paint* out) const {
  const PenObject* p = s.pen;
  if (!p || p->isNull()) return false;
  out->rop2 = rop2;
  out->patterned = false;
  COLORREF c = IsDcPen(p) ? s.dcPenColor : p->color;
  if (p->extended && p->brushStyle == BS_HATCHED) {
    BrushObject hb;
    hb.style = BS_HATCHED;
    hb.color = c;
    hb.hatch = static_cast<int>(p->hatch);
    return brushPaint(b, &hb, rop2, out);
  }
  out->pixel = devicePixel(b, c);
  return true;
}

void DeviceContext::select(PenObject* p) {
  Retain(p);
  Release(s.pen);
  s.pen = p;
}
void DeviceContext::select(BrushObject* b) {
  Retain(b);
  Release(s.brush);
  s.brush = b;
}
void DeviceContext::select(FontObject* f) {
  Retain(f);
  Release(s.font);
  s.font = f;
}
void DeviceContext::select(PaletteObject* p) {
  Retain(p);
  Release(s.palette);
  s.palette = p;
}
bool DeviceContext::select(BitmapObject* b) {
  if (!memory) return false;
  if (b != s.bitmap) {
    if (!b->stock && b->selectedIn.load() > 0) return false;
    b->selectedIn.fetch_add(1);
    if (s.bitmap) s.bitmap->selectedIn.fetch_sub(1);
  }
  Retain(b);
  Release(s.bitmap);
  s.bitmap = b;
  return true;
}

void DeviceContext::retainState(DcState& st) {
  Retain(st.pen);
  Retain(st.brush);
  Retain(st.font);
  Retain(st.palette);
  Retain(st.bitmap);
}

void DeviceContext::releaseState(DcState& st) {
  Release(st.pen);
  Release(st.brush);
  Release(st.font);
  Release(st.palette);
  Release(st.bitmap);
  st.pen = nullptr;
  st.brush = nullptr;
  st.font = nullptr;
  st.palette = nullptr;
  st.bitmap = nullptr;
}

void DeviceContext::recomputeIsotropic() {
  if (s.mapMode != MM_ISOTROPIC) return;
  // Equal units on both axes: shrink the viewport extent of the axis with
  // the larger scale.
  double sx = std::abs(double(s.vpExt.cx) / s.winExt.cx);
  double sy = std::abs(double(s.vpExt.cy) / s.winExt.cy);
  if (sx > sy) {
    int v = static_cast<int>(std::lround(std::abs(double(s.winExt.cx)) * sy));
    s.vpExt.cx = (s.vpExt.cx < 0 ? -1 : 1) * std::max(1, v);
  } else if (sy > sx) {
    int v = static_cast<int>(std::lround(std::abs(double(s.winExt.cy)) * sx));
    s.vpExt.cy = (s.vpExt.cy < 0 ? -1 : 1) * std::max(1, v);
  }
}

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface) {
  if (!surface) return nullptr;
  auto* dc = new DeviceContext();
  dc->surface = std::move(surface);
  std::lock_guard<std::mutex> g(g_surfaceDcLock);
  g_surfaceDcs.emplace(dc, std::this_thread::get_id());
  return ToHdc(dc);
}

void SetWindowDCProvider(WindowDCProvider p) {
  std::lock_guard<std::mutex> g(g_screenLock);
  g_windowDCs = p;
}

void SetScreenSurface(std::shared_ptr<Surface> screen) {
  std::lock_guard<std::mutex> g(g_screenLock);
  g_screen = std::move(screen);
  if (g_screen) g_screenSize = SIZE{g_screen->width(), g_screen->height()};
}

SIZE ScreenSize() {
  {
    std::lock_guard<std::mutex> g(g_screenLock);
    if (g_screenSize.cx > 0) return g_screenSize;
  }
  // The offscreen platform's screen is a placeholder; headless processes
  // get a common full-HD screen instead.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
      QGuiApplication::platformName() != QLatin1String("offscreen")) {
    if (QScreen* sc = QGuiApplication::primaryScreen()) {
      QRect g = sc->geometry();
      if (g.width() > 0 && g.height() > 0) {
        std::lock_guard<std::mutex> lk(g_screenLock);
        g_screenSize = SIZE{g.width(), g.height()};
        return g_screenSize;
      }
    }
  }
  return SIZE{1920, 1080};
}

void SetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> g(g_screenLock);
  g_screenSize = SIZE{std::max(1, width), std::max(1, height)};
}

void ForgetSurfaceDc(DeviceContext* dc) {
  if (dc->surface) {
    dc->surface->flush();
    std::lock_guard<std::mutex> g(g_surfaceDcLock);
    g_surfaceDcs.erase(dc);
  }
}

}  // namespace kovren::gdi

using namespace kovren::gdi;

// --- creation -------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  auto* dc = new DeviceContext();
  dc->memory = true;
  BitmapObject* mono = StockMonoBitmap();
  dc->s.bitmap = mono;
  mono->selectedIn.fetch_add(1);
  return ToHdc(dc);
}

HDC CreateSharedBitmapDC(HDC h) {
  DeviceContext* from = DcFromHandle(h);
  if (!from || !from->memory || !from->s.bitmap || from->s.bitmap->stock) return nullptr;
  auto* dc = new DeviceContext();
  dc->memory = true;
  dc->s = from->s;
  dc->retainState(dc->s);
  dc->s.bitmap->selectedIn.fetch_add(1);
  return ToHdc(dc);
}

BOOL DeleteDC(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  ForgetSurfaceDc(dc);
  delete dc;
  return TRUE;
}

HDC GetDC(HWND window) {
  if (!window) return CreateSurfaceDC(ScreenSurface());
  WindowDCProvider p;
  {
    std::lock_guard<std::mutex> g(g_screenLock);
    p = g_windowDCs;
  }
  return p.get ? p.get(window) : nullptr;
}

HDC GetWindowDC(HWND window) { return GetDC(window); }

int ReleaseDC(HWND window, HDC h) {
  if (window) {
    WindowDCProvider p;
    {
      std::lock_guard<std::mutex> g(g_screenLock);
      p = g_windowDCs;
    }
    if (p.release) return p.release(window, h);
  }
  return DeleteDC(h) ? 1 : 0;
}

int SaveDC(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  dc->retainState(dc->saved.back());
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  int target = level < 0 ? n + level + 1 : level;  // 1-based level to return to
  if (target < 1 || target > n) return FALSE;
  while (static_cast<int>(dc->saved.size()) > target) {
    dc->releaseState(dc->saved.back());
    dc->saved.pop_back();
  }
  DcState st = std::move(dc->saved.back());
  dc->saved.pop_back();
  // The bitmap selection moves with the state.
  if (st.bitmap != dc->s.bitmap) {
    if (dc->s.bitmap) dc->s.bitmap->selectedIn.fetch_sub(1);
    if (st.bitmap) st.bitmap->selectedIn.fetch_add(1);
  }
  dc->releaseState(dc->s);
  dc->s = std::move(st);
  return TRUE;
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  DeviceContext* dc = DcFromHandle(h);
  GdiObject* o = ObjectFromHandle(obj);
  if (!dc || !o || o->deletePending.load()) return nullptr;
  switch (o->type) {
    case OBJ_PEN: {
      HGDIOBJ old = ToHandle<HGDIOBJ>(dc->s.pen);
      dc->select(static_cast<PenObject*>(o));
      return old;
    }
    case OBJ_BRUSH: {
      HGDIOBJ old = ToHandle<HGDIOBJ>(dc->s.brush);
      dc->select(static_cast<BrushObject*>(o));
      return old;
    }
    case OBJ_FONT: {
      HGDIOBJ old = ToHandle<HGDIOBJ>(dc->s.font);
      dc->select(static_cast<FontObject*>(o));
      return old;
    }
    case OBJ_BITMAP: {
      HGDIOBJ old = ToHandle<HGDIOBJ>(dc->s.bitmap);
      if (!dc->select(static_cast<BitmapObject*>(o))) return nullptr;
      return old;
    }
    case OBJ_REGION: {
      const Region& r = static_cast<RegionObject*>(o)->rgn;
      dc->s.clip = r;
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r.kind()));
    }
    default: return nullptr;  // palettes go through SelectPalette
  }
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return ToHandle<HGDIOBJ>(dc->s.pen);
    case OBJ_BRUSH: return ToHandle<HGDIOBJ>(dc->s.brush);
    case OBJ_FONT: return ToHandle<HGDIOBJ>(dc->s.font);
    case OBJ_PAL: return ToHandle<HGDIOBJ>(dc->s.palette);
    case OBJ_BITMAP: return ToHandle<HGDIOBJ>(dc->s.bitmap);
    default: return nullptr;
  }
}

HPALETTE SelectPalette(HDC h, HPALETTE pal, BOOL) {
  DeviceContext* dc = DcFromHandle(h);
  auto* p = As<PaletteObject>(pal, OBJ_PAL);
  if (!dc || !p || p->deletePending.load()) return nullptr;
  HPALETTE old = ToHandle<HPALETTE>(dc->s.palette);
  dc->select(p);
  return old;
}

UINT RealizePalette(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return GDI_ERROR;
  if (!dc->s.palette) return 0;
  std::lock_guard<std::mutex> g(dc->s.palette->lock);
  return static_cast<UINT>(dc->s.palette->entries.size());
}

// --- mapping -------------------------------------------------------------------

int SetMapMode(HDC h, int mode) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->s.mapMode;
  dc->s.mapMode = mode;
  // Units per inch of the fixed metric modes; the device has 96 pixels per inch.
  int upi = 0;
  switch (mode) {
    case MM_TEXT:
      dc->s.winExt = SIZE{1, 1};
      dc->s.vpExt = SIZE{1, 1};
      break;
    case MM_LOMETRIC: upi = 254; break;
    case MM_HIMETRIC: upi = 2540; break;
    case MM_LOENGLISH: upi = 100; break;
    case MM_HIENGLISH: upi = 1000; break;
    case MM_TWIPS: upi = 1440; break;
    case MM_ISOTROPIC:
      if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC) {
        dc->s.winExt = SIZE{1, 1};
        dc->s.vpExt = SIZE{1, 1};
      }
      dc->recomputeIsotropic();
      break;
    default: break;  // MM_ANISOTROPIC keeps the current extents
  }
  if (upi) {
    dc->s.winExt = SIZE{upi, upi};
    dc->s.vpExt = SIZE{96, -96};
  }
  return old;
}

int GetMapMode(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  return dc ? dc->s.mapMode : 0;
}

namespace {
bool ExtentsSettable(const DeviceContext* dc) {
  return dc->s.mapMode == MM_ISOTROPIC || dc->s.mapMode == MM_ANISOTROPIC;
}
}  // namespace

BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* old) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  if (old) *old = dc->s.winExt;
  if (!ExtentsSettable(dc)) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->s.winExt = SIZE{x, y};
  dc->recomputeIsotropic();
  return TRUE;
}

BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* old) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  if (old) *old = dc->s.vpExt;
  if (!ExtentsSettable(dc)) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->s.vpExt = SIZE{x, y};
  dc->recomputeIsotropic();
  return TRUE;
}

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  if (old) *old = dc->s.winOrg;
  dc->s.winOrg = POINT{x, y};
  return TRUE;
}

BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  if (old) *old = dc->s.vpOrg;
  dc->s.vpOrg = POINT{x, y};
  return TRUE;
}

BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  if (old) *old = dc->s.winOrg;
  dc->s.winOrg.x += dx;
  dc->s.winOrg.y += dy;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  if (old) *old = dc->s.vpOrg;
  dc->s.vpOrg.x += dx;
  dc->s.vpOrg.y += dy;
  return TRUE;
}

BOOL GetWindowExtEx(HDC h, SIZE* ext) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !ext) return FALSE;
  *ext = dc->s.winExt;
  return TRUE;
}

BOOL GetViewportExtEx(HDC h, SIZE* ext) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !ext) return FALSE;
  *ext = dc->s.vpExt;
  return TRUE;
}

BOOL GetWindowOrgEx(HDC h, POINT* org) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !org) return FALSE;
  *org = dc->s.winOrg;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC h, POINT* org) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !org) return FALSE;
  *org = dc->s.vpOrg;
  return TRUE;
}

BOOL LPtoDP(HDC h, POINT* pts, int count) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || count < 0 || (count > 0 && !pts)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = dc->toDevice(pts[i].x, pts[i].y);
  return TRUE;
}

BOOL DPtoLP(HDC h, POINT* pts, int count) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || count < 0 || (count > 0 && !pts)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = dc->toLogical(pts[i].x, pts[i].y);
  return TRUE;
}

// --- attributes -----------------------------------------------------------------

COLORREF SetTextColor(HDC h, COLORREF c) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->s.textColor, c);
}

COLORREF GetTextColor(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  return dc ? dc->s.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC h, COLORREF c) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->s.bkColor, c);
}

COLORREF GetBkColor(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  return dc ? dc->s.bkColor : CLR_INVALID;
}

int SetBkMode(HDC h, int mode) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->s.bkMode, mode);
}

int GetBkMode(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  return dc ? dc->s.bkMode : 0;
}

int SetROP2(HDC h, int rop2) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return std::exchange(dc->s.rop2, rop2);
}

int GetROP2(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  return dc ? dc->s.rop2 : 0;
}

int SetPolyFillMode(HDC h, int mode) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  return std::exchange(dc->s.polyFillMode, mode);
}

int GetPolyFillMode(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  return dc ? dc->s.polyFillMode : 0;
}

UINT SetTextAlign(HDC h, UINT align) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return GDI_ERROR;
  return std::exchange(dc->s.textAlign, align);
}

UINT GetTextAlign(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  return dc ? dc->s.textAlign : GDI_ERROR;
}

int SetStretchBltMode(HDC h, int mode) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->s.stretchMode, mode);
}

int GetStretchBltMode(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  return dc ? dc->s.stretchMode : 0;
}

int SetArcDirection(HDC h, int dir) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || (dir != AD_COUNTERCLOCKWISE && dir != AD_CLOCKWISE)) return 0;
  return std::exchange(dc->s.arcDirection, dir);
}

int GetArcDirection(HDC h) {
  DeviceContext* dc = DcFromHandle(h);
  return dc ? dc->s.arcDirection : 0;
}

BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  if (old) *old = dc->s.brushOrg;
  dc->s.brushOrg = POINT{x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC h, POINT* org) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !org) return FALSE;
  *org = dc->s.brushOrg;
  return TRUE;
}

COLORREF SetDCBrushColor(HDC h, COLORREF c) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->s.dcBrushColor, c);
}

COLORREF SetDCPenColor(HDC h, COLORREF c) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->s.dcPenColor, c);
}

BOOL MoveToEx(HDC h, int x, int y, POINT* old) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  if (old) *old = dc->s.curPos;
  dc->s.curPos = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, POINT* pos) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !pos) return FALSE;
  *pos = dc->s.curPos;
  return TRUE;
}

int GetDeviceCaps(HDC h, int index) {
  if (h && !DcFromHandle(h)) return 0;
  SIZE sc = ScreenSize();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return MulDiv(sc.cx, 254, 960);
    case VERTSIZE: return MulDiv(sc.cy, 254, 960);
    case HORZRES:
    case DESKTOPHORZRES: return sc.cx;
    case VERTRES:
    case DESKTOPVERTRES: return sc.cy;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
  }
}

BOOL GdiFlush() {
  std::vector<DeviceContext*> mine;
  {
    std::lock_guard<std::mutex> g(g_surfaceDcLock);
    for (auto& [dc, owner] : g_surfaceDcs)
      if (owner == std::this_thread::get_id()) mine.push_back(dc);
  }
  for (DeviceContext* dc : mine) dc->surface->flush();
  return TRUE;
}
