// The catalogue layer's frame: the outlines of the listed datasets that meet
// the view's area, clipped and projected through the geometry clipper and
// drawn with one PolyPolyline each, titled when wide enough.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "charts/catalogue/CGeoClipper.h"
#include "charts/catalogue/CXChartCatalogue.h"
#include "charts/catalogue/IntGeoObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IMapViewport.h"
#include "platform/zeza/TMapMetrics.h"

namespace kovren::catalogue {

namespace {

// Titles need an outline wider than this.
constexpr int32_t kTitleMinWidth = 15;

struct DcState {
  HDC dc;
  HGDIOBJ pen = nullptr;
  HGDIOBJ font = nullptr;
  COLORREF textColour = 0;
  int bkMode = 0;
  bool names = false;
};

// names is set only after the font is selected, because a zero colour or mode in the struct cannot
// tell a saved value from a default. Without it, a frame drawn without names would overwrite the
// DC's text settings.
void RestoreDcState(const DcState& s) {
  if (s.pen) SelectObject(s.dc, s.pen);
  if (s.names) {
    if (s.font) SelectObject(s.dc, s.font);
    SetTextColor(s.dc, s.textColour);
    SetBkMode(s.dc, s.bkMode);
  }
}

// The outline of one item's bounds as an area of one face, one edge.
void OutlineMetrics(const CatalogueItem& it, CMetricsEntry* m) {
  // The ring is closed by repeating the first corner. Bounds 10..30 east and 20..40 north give
  // (10,20), (10,40), (30,40), (30,20), (10,20).
  const GeoPoint pts[5] = {{it.west, it.south}, {it.west, it.north}, {it.east, it.north},
                           {it.east, it.south}, {it.west, it.south}};
  auto* face = new CFaceEntry;
  auto* ring = new CRingEntry;
  ring->edges.Append(new CEdgeEntry(0, 5, pts));
  // Must follow the Append, since the bounds are read from the points of the ring's edges; an
  // empty ring would keep its old bounds.
  ring->ComputeBounds();
  face->rings.Append(ring);
  m->Faces()->Append(face);
}

}  // namespace

HRESULT CXChartCatalogue::DrawItems(HDC dc, com::IUnknown* view, const RECT& area, const GeoRect& g,
                                    int fontHeight) {
  com::ComPtr<zeza::IGeoProjection> projection;
  view->QueryInterface(zeza::IGeoProjection::iid, reinterpret_cast<void**>(projection.ReleaseAndGetAddressOf()));
  GeoCover cover;
  GeoCover__asn_GeoRect(&cover, &g);
  TMapMetrics metrics;
  TMapMetrics__init(&metrics);
  std::vector<POINT> pts;
  std::vector<DWORD> counts;
  for (const CatalogueItem& it : list_.items) {
    if (!CatalogueBoundsMeet({it.west, it.south, it.east, it.north}, g)) continue;
    // OutlineMetrics appends to the face list, which MakeHolder allocates only for kPrimitiveArea.
    CMetricsEntry outline(kPrimitiveArea);
    OutlineMetrics(it, &outline);
    // An item that cannot be clipped is left out and the walk goes on, so one failure does not
    // cost the rest of the frame.
    if (FAILED(ClipToMetrics(&outline, projection.get(), cover, &metrics, 0))) continue;
    pts.clear();
    counts.clear();
    for (const TMapPoint& p : metrics.points) pts.push_back({p.x, p.y});
    for (uint32_t n : metrics.polyPoints) counts.push_back(n);
    if (counts.empty()) continue;
    PolyPolyline(dc, pts.data(), counts.data(), DWORD(counts.size()));
    // A title needs names switched on (a nonzero font height) and an outline that came out of the
    // clipper as a single piece of at least three points.
    if (!fontHeight || counts.size() != 1 || counts[0] <= 2) continue;
    int32_t left = pts[0].x, top = pts[0].y, right = pts[0].x;
    for (uint32_t i = 0; i < counts[0] && i < pts.size(); ++i) {
      left = std::min<int32_t>(left, pts[i].x);
      top = std::min<int32_t>(top, pts[i].y);
      right = std::max<int32_t>(right, pts[i].x);
    }
    // Keeps the title in view when the outline starts outside it. With area.left 0 and font height
    // 13, an outline from -200 to 40 gets left 13, and 27 remaining pixels pass the limit of 15;
    // one ending at 25 leaves 12 and gets no title.
    left = std::max<int32_t>(left, area.left + fontHeight);
    top = std::max<int32_t>(top, area.top + fontHeight);
    if (right - left > kTitleMinWidth)
      TextOut(dc, left + 2, top + fontHeight + 2, it.title.c_str(), int(it.title.size()));
  }
  GeoCover__clear(&cover);
  TMapMetrics__clear(&metrics);
  return S_OK;
}

HRESULT CXChartCatalogue::Draw(HDC dc, com::IUnknown* view, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, COLORREF outline, COLORREF second, COLORREF names) {
  if (!view) return E_FAIL;
  com::ComPtr<zeza::IGeoProjection> projection;
  HRESULT hr =
      view->QueryInterface(zeza::IGeoProjection::iid, reinterpret_cast<void**>(projection.ReleaseAndGetAddressOf()));
  if (FAILED(hr) || !projection) return FAILED(hr) ? hr : E_NOINTERFACE;
  com::ComPtr<zeza::IMapViewport> viewport;
  view->QueryInterface(zeza::IMapViewport::iid, reinterpret_cast<void**>(viewport.ReleaseAndGetAddressOf()));

  // The area as a centre-origin rectangle (y up, the lower edge first).
  const int32_t w = std::abs(right - left), h = std::abs(bottom - top);
  // A 640 by 480 area becomes {-320, -240, 320, 240}; an odd size loses one unit to the halving.
  // Without a viewport the rectangle goes to the projection as it is.
  RECT r{-(w / 2), -(h / 2), w / 2, h / 2};
  if (viewport && FAILED(hr = viewport->WinToMapRects(1, &r, &r))) return hr;
  GeoRect g = GeoRect::World();
  if (FAILED(hr = projection->MapToGeoRects(1, &r, &g))) return hr;

  // Held until the frame is finished, because DrawItems walks list_.items by reference.
  std::lock_guard guard(lock_);
  DcState state{dc};
  HPEN penSecond = CreatePen(PS_SOLID, 2, second);
  HPEN penOutline = CreatePen(PS_SOLID, 2, outline);
  HFONT font = nullptr;
  HRESULT result = hr;
  try {
    // This first selection returns the pen the DC came with; the result of the later one is
    // ignored, so the saved pen stays the caller's.
    state.pen = SelectObject(dc, penSecond);
    int fontHeight = 0;
    if (showNames_) {
      const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
      font = CreateFont(-MulDiv(10, dpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial Narrow");
      state.names = true;
      state.font = SelectObject(dc, font);
      state.bkMode = SetBkMode(dc, TRANSPARENT);
      state.textColour = SetTextColor(dc, names);
      fontHeight = 10 * dpi / 72;
    }
    SelectObject(dc, penOutline);
    DrawItems(dc, view, {left, top, right, bottom}, g, fontHeight);
  } catch (...) {
    result = E_UNEXPECTED;
  }
  // The old objects go back first, since GDI objects must not be deleted while selected into a DC.
  // The catch above makes an exception reach this point too.
  RestoreDcState(state);
  if (font) DeleteObject(font);
  DeleteObject(penOutline);
  DeleteObject(penSecond);
  return result;
}

}  // namespace kovren::catalogue
