#include "platform/gdi/Regions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/Draw_p.h"

namespace kovren::gdi {

namespace {

RegionObject* Rgn(HRGN h) { return As<RegionObject>(h, OBJ_REGION); }

HRGN NewRegion(Region r) {
  auto* o = new RegionObject();
  o->rgn = std::move(r);
  return ToHandle<HRGN>(o);
}

// The region of polygons: the pixels their fill would paint.
Region PolygonRegion(const POINT* pts, const int* counts, int polygons, int fillMode) {
  PolygonScanner& sc = ScratchScanner();
  size_t k = 0;
  for (int i = 0; i < polygons; ++i) {
    sc.addPolygon(pts + k, size_t(counts[i]));
    k += size_t(counts[i]);
  }
  Region::Builder b;
  int top, bottom;
  sc.rowRange(&top, &bottom);
  sc.scan(fillMode, top, bottom, [&](int y, int x0, int x1) {
    Region::Span s{x0, x1};
    b.addRow(y, &s, 1);
  });
  return b.finish();
}

// The whole surface of a DC as a region (what an absent clip region means).
Region SurfaceRegion(const DeviceContext* dc) {
  PixelBuffer b = dc->target();
  return Region::FromRect(0, 0, b.width, b.height);
}

// What drawing can reach: the surface, cut to the clip region if any.
Region VisibleRegion(const DeviceContext* dc) {
  Region vis = SurfaceRegion(dc);
  if (dc->s.clip) vis = Region::Combine(vis, *dc->s.clip, RGN_AND);
  return vis;
}

int ClipKind(const DeviceContext* dc) {
  if (!dc->s.clip) return SIMPLEREGION;
  return VisibleRegion(dc).kind();
}

}  // namespace

}  // namespace kovren::gdi

using namespace kovren::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(Region::FromRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (!r) return nullptr;
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  if (!pts || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  return NewRegion(PolygonRegion(pts, &count, 1, fillMode));
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const int* counts, int polygons, int fillMode) {
  if (!pts || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING))
    return nullptr;
  for (int i = 0; i < polygons; ++i)
    if (counts[i] < 2) return nullptr;
  return NewRegion(PolygonRegion(pts, counts, polygons, fillMode));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The pixels Ellipse fills without a pen: the ring of the box one pixel
  // smaller, inclusive.
  Region::Builder bld;
  if (right - left >= 2 && bottom - top >= 2) {
    FigureBox f{double(left), double(top), double(right - 2), double(bottom - 2), false};
    for (const RingRow& r : EllipseRingRows(f)) {
      int lo = std::min(r.l0, r.r0), hi = std::max(r.l1, r.r1);
      if (lo > hi) continue;
      Region::Span sp{lo, hi + 1};
      bld.addRow(r.y, &sp, 1);
    }
  }
  return NewRegion(bld.finish());
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  if (!r) return nullptr;
  return CreateEllipticRgn(r->left, r->top, r->right, r->bottom);
}

HRGN ExtCreateRegion(const void* xform, DWORD size, const RGNDATA* data) {
  if (xform || !data || size < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER& h = data->rdh;
  if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return nullptr;
  // The rectangles must lie inside the given size.
  uint64_t need = uint64_t(h.dwSize) + uint64_t(h.nCount) * sizeof(RECT);
  if (need > size) return nullptr;
  std::vector<RECT> rects(h.nCount);
  if (h.nCount)
    std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + h.dwSize,
                size_t(h.nCount) * sizeof(RECT));
  return NewRegion(Region::FromRects(rects));
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int op) {
  RegionObject* d = Rgn(dst);
  RegionObject* ra = Rgn(a);
  if (!d || !ra || op < RGN_AND || op > RGN_COPY) return ERROR;
  if (op == RGN_COPY) {
    d->rgn = ra->rgn;
    return d->rgn.kind();
  }
  RegionObject* rb = Rgn(b);
  if (!rb) return ERROR;
  d->rgn = Region::Combine(ra->rgn, rb->rgn, op);
  return d->rgn.kind();
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  RegionObject* r = Rgn(rgn);
  if (!r) return FALSE;
  r->rgn = Region::FromRect(left, top, right, bottom);
  return TRUE;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObject* r = Rgn(rgn);
  if (!r) return ERROR;
  r->rgn.offset(dx, dy);
  return r->rgn.kind();
}

int GetRgnBox(HRGN rgn, RECT* box) {
  RegionObject* r = Rgn(rgn);
  if (!r || !box) return ERROR;
  *box = r->rgn.box();
  return r->rgn.kind();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  RegionObject* r = Rgn(rgn);
  return r && r->rgn.contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  RegionObject* r = Rgn(rgn);
  if (!r || !rc) return FALSE;
  RECT n = *rc;
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  return r->rgn.intersects(n) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObject* ra = Rgn(a);
  RegionObject* rb = Rgn(b);
  if (!ra || !rb) return ERROR;
  return ra->rgn == rb->rgn ? TRUE : FALSE;
}

DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* out) {
  RegionObject* r = Rgn(rgn);
  if (!r) return 0;
  std::vector<RECT> rects = r->rgn.rects();
  DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!out) return need;
  if (size < need) return 0;
  RGNDATAHEADER h;
  h.dwSize = sizeof(RGNDATAHEADER);
  h.iType = RDH_RECTANGLES;
  h.nCount = static_cast<DWORD>(rects.size());
  h.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  h.rcBound = r->rgn.box();
  std::memcpy(static_cast<void*>(out), &h, sizeof h);
  if (!rects.empty())
    std::memcpy(reinterpret_cast<char*>(out) + sizeof h, rects.data(), rects.size() * sizeof(RECT));
  return size;
}

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  DeviceContext* dc = DcFromHandle(h);
  RegionObject* r = Rgn(rgn);
  if (!dc || !r) return FALSE;
  Target t(dc);
  Paint paint;
  if (!BrushHandlePaint(dc, t.buf, brush, dc->s.rop2, &paint)) {
    // A null brush paints nothing.
    auto* br = As<BrushObject>(brush, OBJ_BRUSH);
    return br ? TRUE : FALSE;
  }
  if (!t.ok()) return TRUE;
  if (dc->isIdentity())
    FillRegionSpans(t, r->rgn, paint);
  else
    FillRegionSpans(t, RegionToDevice(dc, r->rgn), paint);
  return TRUE;
}

BOOL PaintRgn(HDC h, HRGN rgn) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  return FillRgn(h, rgn, ToHandle<HBRUSH>(dc->s.brush));
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int width, int height) {
  DeviceContext* dc = DcFromHandle(h);
  RegionObject* r = Rgn(rgn);
  if (!dc || !r || width < 0 || height < 0) return FALSE;
  Target t(dc);
  Paint paint;
  if (!BrushHandlePaint(dc, t.buf, brush, dc->s.rop2, &paint)) return FALSE;
  if (!t.ok()) return TRUE;
  Region dev = RegionToDevice(dc, r->rgn);
  int w = std::max(1, dc->lengthToDevice(width));
  int hh = std::max(1, static_cast<int>(std::lround(std::abs(height * dc->scaleY()))));
  Region frame = Region::Combine(dev, dev.eroded(w, hh), RGN_DIFF);
  FillRegionSpans(t, frame, paint);
  return TRUE;
}

BOOL InvertRgn(HDC h, HRGN rgn) {
  DeviceContext* dc = DcFromHandle(h);
  RegionObject* r = Rgn(rgn);
  if (!dc || !r) return FALSE;
  Target t(dc);
  Paint inv;
  inv.rop2 = R2_NOT;
  if (t.ok()) FillRegionSpans(t, RegionToDevice(dc, r->rgn), inv);
  return TRUE;
}

int SelectClipRgn(HDC h, HRGN rgn) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return ERROR;
  if (!rgn) {
    dc->s.clip.reset();
    return SIMPLEREGION;
  }
  RegionObject* r = Rgn(rgn);
  if (!r) return ERROR;
  dc->s.clip = r->rgn;
  return ClipKind(dc);
}

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) return SelectClipRgn(h, rgn);
  RegionObject* r = Rgn(rgn);
  if (!r) return ERROR;
  Region cur = dc->s.clip ? *dc->s.clip : SurfaceRegion(dc);
  dc->s.clip = Region::Combine(cur, r->rgn, mode);
  return ClipKind(dc);
}

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return ERROR;
  RECT d = dc->rectToDevice(RECT{left, top, right, bottom});
  Region rr = Region::FromRect(d.left, d.top, d.right, d.bottom);
  dc->s.clip = dc->s.clip ? Region::Combine(*dc->s.clip, rr, RGN_AND) : rr;
  return ClipKind(dc);
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return ERROR;
  RECT d = dc->rectToDevice(RECT{left, top, right, bottom});
  Region rr = Region::FromRect(d.left, d.top, d.right, d.bottom);
  Region cur = dc->s.clip ? *dc->s.clip : SurfaceRegion(dc);
  dc->s.clip = Region::Combine(cur, rr, RGN_DIFF);
  return ClipKind(dc);
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return ERROR;
  if (dc->s.clip) {
    int ddx = static_cast<int>(std::lround(dx * dc->scaleX()));
    int ddy = static_cast<int>(std::lround(dy * dc->scaleY()));
    dc->s.clip->offset(ddx, ddy);
  }
  return ClipKind(dc);
}

int GetClipBox(HDC h, RECT* box) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !box) return ERROR;
  Region vis = VisibleRegion(dc);
  RECT d = vis.box();
  POINT a = dc->toLogical(d.left, d.top);
  POINT b = dc->toLogical(d.right, d.bottom);
  *box = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return vis.kind();
}

int GetClipRgn(HDC h, HRGN rgn) {
  DeviceContext* dc = DcFromHandle(h);
  RegionObject* r = Rgn(rgn);
  if (!dc || !r) return -1;
  if (!dc->s.clip) return 0;
  r->rgn = *dc->s.clip;
  return 1;
}

BOOL PtVisible(HDC h, int x, int y) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  Target t(dc);
  POINT d = dc->toDevice(x, y);
  return t.clip.visible(d.x, d.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC h, const RECT* r) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !r) return FALSE;
  RECT d = dc->rectToDevice(*r);
  return VisibleRegion(dc).intersects(d) ? TRUE : FALSE;
}
