#include "chartview/MapViewGdi.h"

#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IMapViewport.h"

namespace kovren {

namespace {

// Hollow, hatched and pattern brushes: style bit 0 or 1.
bool IsTransparentStyle(HBRUSH brush) {
  LOGBRUSH lb{};
  if (!brush || GetObject(brush, sizeof lb, &lb) == 0) return false;
  return (lb.lbStyle & 3u) != 0;
}

COLORREF PenColour(HPEN pen) {
  LOGPEN lp{};
  if (pen && GetObject(pen, sizeof lp, &lp) != 0) return lp.lopnColor;
  return 0;
}

}  // namespace

void FillRegionWithBrush(HDC dc, HRGN region, HBRUSH brush, COLORREF colour) {
  if (!dc || !region || !brush) return;
  if (!IsTransparentStyle(brush)) {
    SelectObject(dc, brush);
    FillRgn(dc, region, brush);
    return;
  }
  const COLORREF text = SetTextColor(dc, RGB(255, 255, 255));
  const COLORREF back = SetBkColor(dc, RGB(0, 0, 0));
  const int mix = SetROP2(dc, R2_MASKPEN);
  FillRgn(dc, region, brush);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, colour);
  SetROP2(dc, R2_MERGEPEN);
  FillRgn(dc, region, brush);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  SetROP2(dc, mix);
}

void DrawMarkerBox(HDC dc, POINT c, int size, HPEN pen, HPEN framePen, HBRUSH brush) {
  if (!dc) return;
  const int h = size / 2;
  const RECT box{c.x - h, c.y - h, c.x + h, c.y + h};
  HGDIOBJ nullBrush = GetStockObject(NULL_BRUSH);
  if (framePen) {
    // The frame leaves the null brush selected: a solid box drawn below
    // with the selected brush is an outline over the frame.
    SelectObject(dc, nullBrush);
    SelectObject(dc, framePen);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
  }
  if (pen) SelectObject(dc, pen);
  if (IsTransparentStyle(brush)) {
    SelectObject(dc, nullBrush);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, brush);
    HRGN r = CreateRectRgn(box.left, box.top, box.right, box.bottom);
    FillRegionWithBrush(dc, r, brush, PenColour(pen));
    if (r) DeleteObject(r);
  } else {
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
  }
}

int MakePolygonRegions(const std::vector<GeoPoint>& points, HDC dc, const zeza::GeoCanvas& canvas,
                       HRGN* windowRegion, HRGN* canvasRegion) {
  if (points.empty() || !canvas.projection) return 0;
  const auto n = static_cast<uint32_t>(points.size());
  std::vector<POINT> pts(n);
  if (FAILED(canvas.projection->GeoToMap(n, points.data(), pts.data()))) return 0;
  if (canvas.viewport) {
    std::vector<POINT> device(n);
    if (FAILED(canvas.viewport->MapToWinPoints(n, pts.data(), device.data()))) return 0;
    pts.swap(device);
  }
  auto replace = [](HRGN* holder, HRGN made) {
    if (*holder) DeleteObject(*holder);
    *holder = made;
  };
  if (canvasRegion) {
    HRGN r = CreatePolygonRgn(pts.data(), static_cast<int>(n), ALTERNATE);
    if (!r) return 0;
    replace(canvasRegion, r);
  }
  if (windowRegion) {
    std::vector<POINT> window = pts;
    if (!dc || !LPtoDP(dc, window.data(), static_cast<int>(n))) return 0;
    HRGN r = CreatePolygonRgn(window.data(), static_cast<int>(n), ALTERNATE);
    if (!r) return 0;
    replace(windowRegion, r);
  }
  return 1;
}

HRESULT FindEnumeratedItem(const std::function<HRESULT(EnumItem*)>& next, uint64_t key,
                           const std::function<HRESULT(const EnumItem&, int32_t*)>& value, int32_t* out) {
  if (out) *out = 0;
  if (!next || !value) return E_INVALIDARG;
  for (;;) {
    EnumItem item{};
    if (next(&item) != S_OK) return E_NOINTERFACE;
    uint64_t k = 0;
    std::memcpy(&k, item.data() + 8, 8);
    if (k == key) return value(item, out);
  }
}

}  // namespace kovren
