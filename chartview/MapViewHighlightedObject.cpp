// The highlighted object and the view aids: the object the operator
// picked is marked over every frame copied to the window (with an optional
// icon above it), drawing can be limited to one dataset's coverage, the
// view can be centred on a chart at its compilation scale, and the view
// draws its own scale indicator and tells whether the scale changes
// noticeably across it.
#include <cmath>
#include <cstring>

#include "chartview/ChartKernelFunctions.h"
#include "chartview/HighlightedObject.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/MapViewGdi.h"
#include "chartview/RegionTracer.h"
#include "chartview/ZoneGeometry.h"
#include "chartview/ZoneHighlight.h"
#include "platform/com/SafeArray.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Icons.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoInfo.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoObjectIterator.h"
#include "platform/zeza/TMapMetrics.h"

namespace kovren {

// --- multipoint reader -------------------------------------------------------------

C3DObjectHelper::C3DObjectHelper(zeza::IGeoObject* object) {
  if (!object) throw C3DObjectHelperError(E_POINTER);
  int32_t kind = 0;
  if (FAILED(object->GetGeometryKind(&kind)) || kind != zeza::GEOKIND_MULTIPOINT)
    throw C3DObjectHelperError(E_INVALIDARG);
  GetObjectSoundings(object, &points_);
}

HRESULT C3DObjectHelper::GetDepth(uint32_t index, double* depth) const {
  if (index >= points_.size() || !depth) return E_INVALIDARG;
  *depth = points_[index].depthM;
  return S_OK;
}

HRESULT C3DObjectHelper::GetScreenPoint(POINT* out, uint32_t index, zeza::IGeoProjection* projection,
                                        zeza::IMapViewport* viewport) const {
  if (index >= points_.size() || !out) return E_INVALIDARG;
  if (!projection) return E_POINTER;
  POINT p;
  HRESULT hr = projection->GeoToMap(1, &points_[index].position, &p);
  if (FAILED(hr)) return hr;
  if (viewport) {
    POINT turned;
    hr = viewport->MapToWinPoints(1, &p, &turned);
    if (FAILED(hr)) return hr;
    p = turned;
  }
  *out = p;
  return S_OK;
}

namespace {

int Px(double pixelsPerMetre, double mm) { return static_cast<int>(pixelsPerMetre * 0.001 * mm); }

bool ProjectPoint(const zeza::GeoCanvas* ctx, GeoPoint g, POINT* out) {
  POINT p;
  if (!ctx->projection || FAILED(ctx->projection->GeoToMap(1, &g, &p))) return false;
  if (ctx->viewport) {
    POINT t;
    if (FAILED(ctx->viewport->MapToWinPoints(1, &p, &t))) return false;
    p = t;
  }
  *out = p;
  return true;
}

bool HasPosition(GeoPoint p) { return p.x != INT32_MAX && p.y != INT32_MAX; }

// The geographic rectangle on the screen (inclusive bounds); everything for
// the whole world or when it cannot be projected.
RECT ScreenRectOf(const GeoRect& g, const zeza::GeoCanvas* ctx) {
  RECT area{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  if (g == GeoRect::World()) return area;
  RECT mapped;
  if (FAILED(ctx->projection->GeoToMapRects(1, &g, &mapped))) return area;
  area = mapped;
  if (ctx->viewport) {
    RECT turned;
    if (SUCCEEDED(ctx->viewport->MapToWinRects(1, &mapped, &turned))) area = turned;
  }
  return area;
}

// Metric points through the viewport, in place.
void MapToWindow(const zeza::GeoCanvas* ctx, std::vector<POINT>& pts) {
  if (!ctx->viewport || pts.empty()) return;
  std::vector<POINT> t(pts.size());
  if (SUCCEEDED(ctx->viewport->MapToWinPoints(static_cast<uint32_t>(pts.size()), pts.data(), t.data())))
    pts.swap(t);
}

// The polygons filled with the monochrome pattern brush so that the chart
// shows through its clear bits: the set bits are masked out first, then
// merged in the highlight colour.
void FillWithPattern(HDC dc, std::vector<POINT>& pts, std::vector<int>& counts, HBRUSH brush, COLORREF colour) {
  SelectObject(dc, brush);
  const COLORREF text = SetTextColor(dc, RGB(255, 255, 255));
  const COLORREF back = SetBkColor(dc, RGB(0, 0, 0));
  SetROP2(dc, R2_MASKPEN);
  PolyPolygon(dc, pts.data(), counts.data(), static_cast<int>(counts.size()));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, colour);
  SetROP2(dc, R2_MERGEPEN);
  PolyPolygon(dc, pts.data(), counts.data(), static_cast<int>(counts.size()));
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  SetROP2(dc, R2_COPYPEN);
}

// The icon 16 pixels left of and 32 above the logical point, upright
// whatever the device context's mapping.
void DrawIconAbove(HDC dc, POINT at, HICON icon) {
  LPtoDP(dc, &at, 1);
  const int plain = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  DrawIcon(dc, at.x - 16, at.y - 32, icon);
  RestoreDC(dc, plain);
}

}  // namespace

// --- representative point and dataset clip ------------------------------------------

bool MapView::GetRepresentativePoint(const zeza::GeoCanvas* ctx, zeza::IGeoObject* object, POINT* out) {
  if (out) *out = POINT{-1, -1};
  if (!ctx || !object || !out) return false;
  auto geometry = ReadObjectGeometry(object, nullptr);
  if (!geometry) return false;
  GeoPoint first;
  bool found = false;
  if (geometry->kind == zeza::GEOKIND_LINE) {
    std::vector<GeoPoint> line = LinePoints(geometry->edges);
    if (!line.empty()) first = line.front(), found = true;
  } else if (geometry->kind == zeza::GEOKIND_AREA) {
    auto rings = AreaRings(*geometry);
    if (!rings.empty() && !rings.front().empty() && !rings.front().front().empty())
      first = rings.front().front().front(), found = true;
  }
  if (!found || !HasPosition(first)) return false;
  return ProjectPoint(ctx, first, out);
}

void MapView::ClipToDatasetCoverage(HDC dc, const RECT* rect, zeza::IGeoDataSet* dataSet,
                                    const zeza::GeoCanvas* ctx) {
  if (!dc || !dataSet || !ctx) return;
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  if (!result) return;
  bool added = false;
  com::ComPtr<zeza::IGeoDatabase> database;
  ObjectKey key;
  com::ComPtr<zeza::IGeoInfo> info;
  if (ctx->info)
    ctx->info->QueryInterface(zeza::IGeoInfo::iid, reinterpret_cast<void**>(info.ReleaseAndGetAddressOf()));
  if (info && SUCCEEDED(dataSet->GetDatabase(database.ReleaseAndGetAddressOf())) && database &&
      SUCCEEDED(dataSet->GetKey(&key))) {
    com::SafeArray coverage;
    if (SUCCEEDED(info->GetDataSetBounds(database.get(), &key, 0, &coverage)) && coverage.data()) {
      std::span<const uint8_t> bytes(static_cast<const uint8_t*>(coverage.data()),
                                     coverage.size() * coverage.GetElemsize());
      int32_t flag = 0;
      if (bytes.size() > 4) std::memcpy(&flag, bytes.data(), 4);
      if (flag) {
        if (HRGN r = PolygonRegionFromRects(bytes.subspan(4))) {
          CombineRgn(result, result, r, RGN_OR);
          DeleteObject(r);
          added = true;
        }
      }
    }
  }
  if (!added) {
    // The dataset's coverage areas, drawn now.
    com::ComPtr<zeza::IGeoObjectIterator> objects;
    RECT clip = rect ? *rect : ctx->rect;
    if (ctx->viewport) {
      RECT turned;
      if (SUCCEEDED(ctx->viewport->WinToMapRects(1, &clip, &turned))) clip = turned;
    }
    if (ctx->projection && SUCCEEDED(dataSet->GetCoverageObjects(objects.ReleaseAndGetAddressOf())) && objects) {
      com::ComPtr<zeza::IGeoObject> o;
      uint32_t fetched = 0;
      while (objects->Next(1, o.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1 && o) {
        TMapMetrics m;
        if (o->GetScreenMetrics(ctx->projection, &clip, &m) != S_OK || m.primitive != PMM_AREA) continue;
        std::vector<POINT> pts(m.points.size());
        for (size_t i = 0; i < pts.size(); ++i) pts[i] = {m.points[i].x, m.points[i].y};
        if (ctx->viewport && !pts.empty()) {
          std::vector<POINT> t(pts.size());
          if (SUCCEEDED(ctx->viewport->MapToWinPoints(static_cast<uint32_t>(pts.size()), pts.data(), t.data())))
            pts.swap(t);
        }
        if (pts.empty() || !LPtoDP(dc, pts.data(), static_cast<int>(pts.size()))) continue;
        std::vector<int> counts(m.polyPoints.begin(), m.polyPoints.end());
        HRGN r = CreatePolyPolygonRgn(pts.data(), counts.data(), static_cast<int>(counts.size()), ALTERNATE);
        if (!r) continue;
        CombineRgn(result, result, r, RGN_OR);
        DeleteObject(r);
        added = true;
      }
    }
  }
  if (added) ExtSelectClipRgn(dc, result, RGN_AND);
  DeleteObject(result);
}

// --- the highlighted object -----------------------------------------------------------

void MapView::DrawHighlightedObject(HDC dc, const RECT* rect, const zeza::GeoCanvas* ctx) {
  if (!dc || !ctx || !ctx->projection) return;
  const double ppm = pixelsPerMetreX;
  const int markerSize = Px(ppm, 11.74);
  CSelectPalette palette(dc, palette_);
  if (highlighted_.isNone()) return;
  com::ComPtr<zeza::IGeoObject> object;
  if (FAILED(FindObjectById(highlighted_, object.ReleaseAndGetAddressOf())) || !object) return;
  const int saved = SaveDC(dc);
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HBITMAP bits = nullptr;
  try {
    RECT r = rect ? *rect : ctx->rect;
    RECT bounds;
    if (SUCCEEDED(ctx->projection->GetBounds(&bounds, nullptr))) {
      r.left = std::max(r.left, bounds.left);
      r.top = std::max(r.top, bounds.top);
      r.right = std::min(r.right, bounds.right);
      r.bottom = std::min(r.bottom, bounds.bottom);
    }
    com::ComPtr<zeza::IGeoDataSet> dataSet;
    if (SUCCEEDED(object->GetDataSet(dataSet.ReleaseAndGetAddressOf())) && dataSet)
      ClipToDatasetCoverage(dc, &r, dataSet.get(), ctx);
    RECT clip = r;
    if (ctx->viewport) {
      RECT turned;
      if (SUCCEEDED(ctx->viewport->WinToMapRects(1, &r, &turned))) clip = turned;
    }
    TMapMetrics m;
    if (object->GetScreenMetrics(ctx->projection, &clip, &m) != S_OK) throw 0;
    const RECT area = ScreenRectOf(highlightRect, ctx);
    const COLORREF colour =
        PALETTEINDEX(colourMap_.size() > 36 ? colourMap_[36] : static_cast<uint16_t>(36));
    pen = CreatePen(PS_SOLID, Px(ppm, 1.2), colour);
    bits = MakeHighlightPatternBitmap();
    brush = bits ? CreatePatternBrush(bits) : CreateHatchBrush(HS_DIAGCROSS, colour);
    if (!pen || !brush) throw 0;
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_COPYPEN);
    double depthLimit = 999.0;
    com::Variant p1;
    if (GetDisplayParam(1, &p1) == S_OK) {
      if (auto f = p1.As<VT_R4>()) depthLimit = *f;
    }
    auto turn = [ctx](std::vector<POINT>& points) { MapToWindow(ctx, points); };
    std::vector<POINT> pts(m.points.size());
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = {m.points[i].x, m.points[i].y};
    turn(pts);
    POINT icon{-1, -1};
    auto marker = [&](POINT p) { DrawMarkerBox(dc, p, markerSize, pen, nullptr, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))); };
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    int32_t kind = 0;
    object->GetGeometryKind(&kind);
    if (m.primitive == PMM_POINT) {
      std::vector<POINT> one{{m.point.x, m.point.y}};
      turn(one);
      icon = one[0];
      marker(icon);
    } else if (m.primitive == PMM_LINE) {
      GetRepresentativePoint(ctx, object.get(), &icon);
      std::vector<DWORD> counts(m.polyPoints.begin(), m.polyPoints.end());
      PolyPolyline(dc, pts.data(), counts.data(), static_cast<DWORD>(counts.size()));
    } else if (m.primitive == PMM_AREA) {
      GetRepresentativePoint(ctx, object.get(), &icon);
      std::vector<int> counts(m.polyPoints.begin(), m.polyPoints.end());
      FillWithPattern(dc, pts, counts, brush, colour);
      SelectObject(dc, pen);
    } else if (kind == zeza::GEOKIND_MULTIPOINT) {
      C3DObjectHelper soundings(object.get());
      int32_t code = -1;
      object->GetClassCode(&code);
      auto draw = [&](uint32_t index, bool testArea) {
        POINT p;
        if (soundings.GetScreenPoint(&p, index, ctx->projection, ctx->viewport) != S_OK) return;
        if (icon.x == -1 && icon.y == -1) icon = p;
        if (testArea && (p.x < area.left || p.x > area.right || p.y < area.top || p.y > area.bottom)) return;
        marker(p);
      };
      if (soundings.count() > 0) {
        POINT first;
        if (soundings.GetScreenPoint(&first, 0, ctx->projection, ctx->viewport) == S_OK) icon = first;
      }
      if (highlightedGeometry_.empty()) {
        for (uint32_t i = 0; i < soundings.count(); ++i) draw(i, true);
      } else {
        for (uint32_t index : highlightedGeometry_) {
          if (code == 129) {
            double depth = 0;
            if (soundings.GetDepth(index, &depth) != S_OK || depth > depthLimit) continue;
          }
          draw(index, false);
        }
      }
    }
    SelectClipRgn(dc, nullptr);
    if (highlightIcon && !(icon.x == -1 && icon.y == -1)) DrawIconAbove(dc, icon, highlightIcon);
  } catch (...) {
  }
  RestoreDC(dc, saved);
  SelectClipRgn(dc, nullptr);
  if (pen) DeleteObject(pen);
  if (brush) DeleteObject(brush);
  if (bits) DeleteObject(bits);
}

// --- centring on a chart -----------------------------------------------------------------

HRESULT MapView::ShowChart(const std::string& databaseName, const ObjectKey* dataSetKey) {
  if (!owner_ || !initialised_ || !attached_) return 1;
  if (!dataSetKey) return E_INVALIDARG;
  HRESULT result = 1;
  for (const CheckedDatabase& d : CheckedDatabases()) {
    if (d.name != databaseName || !d.database) continue;
    com::ComPtr<zeza::IGeoDataSet> dataSet;
    HRESULT hr = d.database->OpenDataSet(*dataSetKey, dataSet.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    com::ComPtr<zeza::IGeoObjectIterator> objects;
    hr = dataSet->GetCoverageObjects(objects.ReleaseAndGetAddressOf());
    if (FAILED(hr) || !objects) return E_INVALIDARG;
    com::ComPtr<zeza::IGeoObject> o;
    uint32_t fetched = 0;
    bool found = false;
    GeoPoint middle;
    while (!found && objects->Next(1, o.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1 && o) {
      int32_t kind = 0;
      GeoRect b;
      if (FAILED(o->GetGeometryKind(&kind)) || kind != zeza::GEOKIND_AREA || o->GetBounds(&b) != S_OK) continue;
      middle.y = static_cast<int32_t>((int64_t(b.south) + b.north) / 2);
      middle.x = static_cast<int32_t>(b.west + (int64_t(b.east) - b.west) / 2);
      found = true;
    }
    if (!found) return 1;
    uint32_t scale = 0;
    int32_t band = 0, unofficial = 0;
    BeginUpdate();
    if (SUCCEEDED(GetDatasetScales(dataSet.get(), &scale, &band, &unofficial)) && scale > 0)
      SetScale(scale, queryScaleOverride_);
    CenterAt(&middle);
    EndUpdate(false);
    return 0;
  }
  return result;
}

// --- scale indicator ------------------------------------------------------------------

double MapView::GetScaleVariation() {
  GeoRect r;
  if (!GetVisibleArea(&r)) return 0;
  const double north = nrm2deg(r.north), south = nrm2deg(r.south);
  if (north > 70.0 || south < -70.0) return 6.0;
  int32_t a = r.south, b = r.north;
  if (a < 0 && b > 0) {
    if (std::abs(double(a)) < std::abs(double(b))) a = 0;
    else if (std::abs(double(b)) < std::abs(double(a))) b = 0;
  }
  const GeoPoint top{r.east, b}, bottom{r.east, a};
  double d = 0;
  InvPosComputation(top, bottom, &d);
  const GeoPoint belowTop = DirPosComputation(top, M_PI, d / 10);
  const GeoPoint aboveBottom = DirPosComputation(bottom, 0.0, d / 10);
  POINT p[4];
  const GeoPoint g[4] = {top, belowTop, bottom, aboveBottom};
  for (int i = 0; i < 4; ++i)
    if (!kovren::GeoToScreen(this, g[i], &p[i])) return 0;
  const double upper = std::hypot(double(p[1].x - p[0].x), double(p[1].y - p[0].y));
  const double lower = std::hypot(double(p[3].x - p[2].x), double(p[3].y - p[2].y));
  const double longer = std::max(upper, lower), shorter = std::min(upper, lower);
  if (!(shorter > 0)) return 0;
  return (longer / shorter - 1) * 100;
}

int MapView::DrawScaleIndicator(HDC dc, const RECT& area, const COLORREF colours[5], double labelFontScale,
                                COLORREF labelColour, double mainViewVariation) {
  if (!dc || !colours || !canvasProjection_) return 0;
  zeza::TGeoProjectionInit init;
  if (FAILED(canvasProjection_->GetInit(&init)) || init.pixelsPerMetreY <= 0) return 0;
  const double ppm = init.pixelsPerMetreY, x = ppm * 0.001;
  const int left = static_cast<int>(2.4 * x), bottomMargin = static_cast<int>(3 * x),
            width = static_cast<int>(1.2 * x);
  const bool mileBar = init.scale <= 80000;
  const int segments = mileBar ? 10 : 5;
  const double barNm = mileBar ? 1.0 : 10.0;
  const GeoPoint north = DirPosComputation(init.centre, 0.0, barNm / 2);
  const GeoPoint south = DirPosComputation(init.centre, M_PI, barNm / 2);
  POINT pn, ps;
  if (FAILED(canvasProjection_->GeoToMap(1, &north, &pn)) || FAILED(canvasProjection_->GeoToMap(1, &south, &ps)))
    return 0;
  const int t = static_cast<int>(std::hypot(double(pn.x - ps.x), double(pn.y - ps.y)));
  if (t * 1000.0 / ppm < 8) return 0;
  const int base = area.bottom - bottomMargin;
  FillRectColour(dc, area.left + left, base - t, width, t, mileBar ? colours[0] : colours[3]);
  const COLORREF stripe = mileBar ? colours[2] : colours[1];
  for (int i = 0; i < segments; i += 2)
    FillRectColour(dc, area.left + left, base - (i + 1) * t / segments, width, t / segments, stripe);
  if (mainViewVariation > 5) {
    HFONT font = CreateFont(static_cast<int>(15 * labelFontScale), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0,
                            0, 0, "Arial Narrow");
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previous = SetTextColor(dc, labelColour);
    const UINT align = SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
    TextOut(dc, area.left + left + width + static_cast<int>(2 * x), base, "at Centre", 9);
    SetTextAlign(dc, align);
    SetTextColor(dc, previous);
    SetBkMode(dc, mode);
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
  }
  return t;
}

}  // namespace kovren
