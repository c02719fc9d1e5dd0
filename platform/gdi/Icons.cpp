#include "platform/gdi/Icons.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Dib_p.h"
#include "platform/gdi/GdiObjects.h"

namespace kovren::gdi {

IconObject* IconFromHandle(HICON h) {
  if (!h) return nullptr;
  auto* o = reinterpret_cast<IconObject*>(h);
  return o->magic == 0x49434F4E ? o : nullptr;
}

namespace {

// A new bitmap with the same size, depth, colour table and pixels.
HBITMAP CopyBitmap(HBITMAP src) {
  auto* b = As<BitmapObject>(src, OBJ_BITMAP);
  if (!b || !b->bits) return nullptr;
  auto* c = new BitmapObject();
  c->width = b->width;
  c->height = b->height;
  c->bpp = b->bpp;
  c->stride = b->stride;
  c->topDown = b->topDown;
  c->dibSection = false;
  c->colorTable = b->colorTable;
  if (!c->allocate()) {
    delete c;
    return nullptr;
  }
  std::memcpy(c->bits, b->bits, b->byteCount);
  return ToHandle<HBITMAP>(c);
}

}  // namespace

}  // namespace kovren::gdi

using namespace kovren::gdi;

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmMask) return nullptr;
  auto* mask = As<BitmapObject>(info->hbmMask, OBJ_BITMAP);
  if (!mask) return nullptr;
  auto* color = info->hbmColor ? As<BitmapObject>(info->hbmColor, OBJ_BITMAP) : nullptr;
  if (info->hbmColor && !color) return nullptr;
  auto* icon = new IconObject();
  icon->isIcon = info->fIcon != 0;
  icon->width = mask->width;
  icon->height = color ? mask->height : mask->height / 2;
  if (color) {
    icon->width = color->width;
    icon->height = color->height;
  }
  if (icon->width <= 0 || icon->height <= 0) {
    delete icon;
    return nullptr;
  }
  // Icons take their hot spot from the centre, cursors from the record.
  icon->hotX = icon->isIcon ? icon->width / 2 : static_cast<int>(info->xHotspot);
  icon->hotY = icon->isIcon ? icon->height / 2 : static_cast<int>(info->yHotspot);
  icon->mask = CopyBitmap(info->hbmMask);
  icon->color = color ? CopyBitmap(info->hbmColor) : nullptr;
  if (!icon->mask || (color && !icon->color)) {
    DeleteObject(icon->mask);
    DeleteObject(icon->color);
    delete icon;
    return nullptr;
  }
  return reinterpret_cast<HICON>(icon);
}

HCURSOR CreateCursor(void*, int xHotspot, int yHotspot, int width, int height,
                     const void* andBits, const void* xorBits) {
  if (width <= 0 || height <= 0 || !andBits || !xorBits) return nullptr;
  int rowBytes = ((width + 15) / 16) * 2;
  std::vector<uint8_t> bits(size_t(rowBytes) * size_t(height) * 2);
  std::memcpy(bits.data(), andBits, size_t(rowBytes) * height);
  std::memcpy(bits.data() + size_t(rowBytes) * height, xorBits, size_t(rowBytes) * height);
  HBITMAP mask = CreateBitmap(width, height * 2, 1, 1, bits.data());
  if (!mask) return nullptr;
  ICONINFO ii;
  ii.fIcon = FALSE;
  ii.xHotspot = static_cast<DWORD>(std::max(0, xHotspot));
  ii.yHotspot = static_cast<DWORD>(std::max(0, yHotspot));
  ii.hbmMask = mask;
  HICON c = CreateIconIndirect(&ii);
  DeleteObject(mask);
  return c;
}

HICON CopyIcon(HICON icon) {
  ICONINFO ii;
  if (!GetIconInfo(icon, &ii)) return nullptr;
  HICON c = CreateIconIndirect(&ii);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  return c;
}

BOOL DestroyIcon(HICON h) {
  IconObject* icon = IconFromHandle(h);
  if (!icon) return FALSE;
  DeleteObject(icon->mask);
  DeleteObject(icon->color);
  icon->magic_clear();
  delete icon;
  return TRUE;
}

BOOL GetIconInfo(HICON h, ICONINFO* info) {
  IconObject* icon = IconFromHandle(h);
  if (!icon || !info) return FALSE;
  info->fIcon = icon->isIcon ? TRUE : FALSE;
  info->xHotspot = static_cast<DWORD>(icon->hotX);
  info->yHotspot = static_cast<DWORD>(icon->hotY);
  info->hbmMask = CopyBitmap(icon->mask);
  info->hbmColor = icon->color ? CopyBitmap(icon->color) : nullptr;
  return TRUE;
}

BOOL DrawIconEx(HDC h, int x, int y, HICON hi, int width, int height, UINT, HBRUSH, UINT flags) {
  DeviceContext* dc = DcFromHandle(h);
  IconObject* icon = IconFromHandle(hi);
  if (!dc || !icon) return FALSE;
  if (width == 0) width = icon->width;
  if (height == 0) height = icon->height;
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  auto* mask = As<BitmapObject>(icon->mask, OBJ_BITMAP);
  auto* color = icon->color ? As<BitmapObject>(icon->color, OBJ_BITMAP) : nullptr;
  POINT a = dc->toDevice(x, y), b = dc->toDevice(x + width, y + height);
  // Monochrome bits become black (0) and white (1) while the icon is drawn.
  COLORREF oldText = dc->s.textColor, oldBk = dc->s.bkColor;
  dc->s.textColor = RGB(0, 0, 0);
  dc->s.bkColor = RGB(255, 255, 255);
  BlitSource ms;
  ms.buf = mask->buffer();
  int ih = icon->height;
  bool ok = true;
  if ((flags & DI_NORMAL) == DI_IMAGE) {
    // The image alone, copied.
    if (color) {
      BlitSource cs;
      cs.buf = color->buffer();
      ok = BlitDevice(dc, a.x, a.y, b.x, b.y, &cs, 0, 0, icon->width, ih, SRCCOPY);
    } else {
      ok = BlitDevice(dc, a.x, a.y, b.x, b.y, &ms, 0, ih, icon->width, 2 * ih, SRCCOPY);
    }
  } else {
    ok = BlitDevice(dc, a.x, a.y, b.x, b.y, &ms, 0, 0, icon->width, ih,
                    (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
    if (ok && (flags & DI_IMAGE)) {
      if (color) {
        BlitSource cs;
        cs.buf = color->buffer();
        ok = BlitDevice(dc, a.x, a.y, b.x, b.y, &cs, 0, 0, icon->width, ih, SRCINVERT);
      } else {
        ok = BlitDevice(dc, a.x, a.y, b.x, b.y, &ms, 0, ih, icon->width, 2 * ih, SRCINVERT);
      }
    }
  }
  dc->s.textColor = oldText;
  dc->s.bkColor = oldBk;
  return ok ? TRUE : FALSE;
}

BOOL DrawIcon(HDC h, int x, int y, HICON icon) {
  return DrawIconEx(h, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

namespace kovren::gdi {

bool IconPixels(HICON h, IconImage* out) {
  IconObject* icon = IconFromHandle(h);
  if (!icon || !out) return false;
  auto* mask = As<BitmapObject>(icon->mask, OBJ_BITMAP);
  auto* color = icon->color ? As<BitmapObject>(icon->color, OBJ_BITMAP) : nullptr;
  if (!mask) return false;
  PixelBuffer mb = mask->buffer();
  PixelBuffer cb = color ? color->buffer() : PixelBuffer{};
  out->width = icon->width;
  out->height = icon->height;
  out->hotX = icon->hotX;
  out->hotY = icon->hotY;
  out->isCursor = !icon->isIcon;
  out->argb.assign(size_t(icon->width) * icon->height, 0);
  out->inverted.assign(out->argb.size(), 0);
  for (int y = 0; y < icon->height; ++y)
    for (int x = 0; x < icon->width; ++x) {
      size_t i = size_t(y) * icon->width + x;
      bool andBit = x < mb.width && y < mb.height && PixelToRgb(mb, ReadPixel(mb, x, y)) != 0;
      uint32_t img;
      if (color) {
        img = (x < cb.width && y < cb.height) ? PixelToRgb(cb, ReadPixel(cb, x, y)) : 0;
      } else {
        int yx = y + icon->height;
        img = (x < mb.width && yx < mb.height) ? PixelToRgb(mb, ReadPixel(mb, x, yx)) : 0;
      }
      if (!andBit) {
        out->argb[i] = 0xFF000000u | img;
      } else if (img != 0) {
        // Screen inverted where the image is not black under a set mask bit.
        out->inverted[i] = 1;
        out->argb[i] = 0xFF000000u;
      }
    }
  return true;
}

}  // namespace kovren::gdi
