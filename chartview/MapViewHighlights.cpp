// Danger-zone highlight: the zones the anti-grounding check and the route
// check published are marked on the chart. Point objects get a square
// marker, lines are drawn thick inside the zone, areas get the outline of
// their part inside the zone (with the dot pattern for depth and land
// areas); a zone whose check found too many objects is dot-filled. The
// drawing pass marks the route-check zones of a frame, the window copy the
// anti-grounding zone over the frame on show.
//
// Every failing object is skipped alone; pens, brushes, bitmaps and
// regions live for one call.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chartview/HighlightedObject.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/MapViewGdi.h"
#include "chartview/RegionTracer.h"
#include "chartview/ZoneGeometry.h"
#include "chartview/ZoneHighlight.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/TMapMetrics.h"

namespace kovren {

namespace {

// The cast cuts the fraction off: at 3780 pixels per metre 0.9 mm is 3.402 and gives 3. A coarse
// device can give 0, which CreatePen takes as a pen one pixel wide.
int HighlightPx(double pixelsPerMetre, double mm) { return static_cast<int>(pixelsPerMetre * 0.001 * mm); }

// The result is an index into whatever palette the device context has selected, not an RGB value.
// An entry past the end of the map falls back to its own number, so a short or empty map still
// yields a colour.
COLORREF IndexColour(const std::vector<uint16_t>& map, size_t n) {
  return PALETTEINDEX(n < map.size() ? map[n] : static_cast<uint16_t>(n));
}

// Whether the zone's cover crosses the view's geographic rectangle; true
// when the projection cannot tell that rectangle.
bool ZoneInView(const ZoneDangerObjects* zone, const zeza::GeoCanvas* ctx) {
  // The context's rectangle is in window coordinates, while the projection works on the map before
  // the view's turn. It is therefore turned back first; if that fails, the unturned rectangle is
  // used.
  RECT map = ctx->rect;
  if (ctx->viewport) {
    RECT turned;
    if (SUCCEEDED(ctx->viewport->WinToMapRects(1, &ctx->rect, &turned))) map = turned;
  }
  GeoRect view = GeoRect::World();
  if (FAILED(ctx->projection->MapToGeoRects(1, &map, &view))) return true;
  return cross__GeoRect_GeoRect(zone->cover, view);
}

std::vector<GeoPoint> ZonePoints(const ZoneDangerObjects* zone) {
  auto p = zone->zone.points();
  return {p.begin(), p.end()};
}

// The zone's regions: device pixels (line clipping, the size test) and
// logical (area clipping).
struct ZoneRegions {
  // Both handles are owned here and deleted on leaving the scope, so an object of this type must
  // not be copied. A null handle means the region was not asked for or not made.
  HRGN device = nullptr, logical = nullptr;
  ~ZoneRegions() {
    if (device) DeleteObject(device);
    if (logical) DeleteObject(logical);
  }
};

// Makes the regions and tests the device region's box: wider and higher
// than 5 pixels and strictly overlapping the client area, which the draw
// context's centre-origin rectangle gives as x from left + right to
// 2 * right and y from top + bottom to 2 * bottom.
bool BuildZoneRegions(const ZoneDangerObjects* zone, HDC dc, const zeza::GeoCanvas* ctx,
                      ZoneRegions* r, bool logical) {
  // Size test and line clipping need just the device region; the logical one is made on request,
  // for cutting areas.
  if (MakePolygonRegions(ZonePoints(zone), dc, *ctx, &r->device, logical ? &r->logical : nullptr) != 1)
    return false;
  RECT box{};
  GetRgnBox(r->device, &box);
  // A box from 0 to 5 is 5 wide and fails, one from 0 to 6 passes. Both sides have to pass, so a
  // long but very thin zone is rejected too.
  if (box.right - box.left <= 5 || box.bottom - box.top <= 5) return false;
  // With a rectangle from -400 to 400 the client area runs from -400 + 400 = 0 to 2 * 400 = 800. A
  // box that ends exactly at 0 or starts exactly at 800 merely touches it and does not count.
  const RECT& c = ctx->rect;
  return box.left < 2 * c.right && box.right > c.left + c.right && box.top < 2 * c.bottom &&
         box.bottom > c.top + c.bottom;
}

// Geographic points to the DC's logical points (projection, viewport).
bool Project(const zeza::GeoCanvas* ctx, const GeoPoint* in, uint32_t n, POINT* out) {
  // The projection writes straight into the output, the turn goes through a second buffer and is
  // copied back. After a false return the output may hold points that were projected but not
  // turned, so callers must drop it.
  if (FAILED(ctx->projection->GeoToMap(n, in, out))) return false;
  if (!ctx->viewport) return true;
  std::vector<POINT> turned(n);
  if (FAILED(ctx->viewport->MapToWinPoints(n, out, turned.data()))) return false;
  std::memcpy(out, turned.data(), n * sizeof(POINT));
  return true;
}

// The object's geometry in the DC's logical points (projection, then the
// view's turn) as metrics: a point (false outside the clip rectangle), a
// line's parts, an area's rings. Projected point by point: the kernel's
// clipped screen metrics prepare a projection table per call, which costs
// far more than the few points of the many small objects of a zone; the
// clip regions of the drawing cut what lies outside.
bool ProjectObject(zeza::IGeoObject* object, const zeza::GeoCanvas* ctx, const RECT& clip, TMapMetrics* m) {
  auto g = ReadObjectGeometry(object, nullptr);
  if (!g) return false;
  // Appends one line part or ring. Its points and its count go in together or not at all, which
  // keeps the sum of the counts equal to the number of points; the GDI poly calls walk the point
  // array by these counts.
  auto add = [&](const std::vector<GeoPoint>& pts) {
    if (pts.empty()) return;
    std::vector<POINT> p(pts.size());
    if (!Project(ctx, pts.data(), static_cast<uint32_t>(pts.size()), p.data())) return;
    for (const POINT& q : p) m->points.push_back(TMapPoint{q.x, q.y});
    m->polyPoints.push_back(static_cast<uint32_t>(p.size()));
  };
  switch (g->kind) {
    case zeza::GEOKIND_POINT: {
      POINT p;
      if (FAILED(ctx->projection->GeoToMap(1, &g->point, &p))) return false;
      // The test comes before the turn because the clip rectangle was turned back to map
      // coordinates by the caller. Points exactly on the border are kept. Lines and areas ignore
      // the rectangle.
      if (p.x < clip.left || p.x > clip.right || p.y < clip.top || p.y > clip.bottom) return false;
      if (ctx->viewport) {
        POINT t;
        if (FAILED(ctx->viewport->MapToWinPoints(1, &p, &t))) return false;
        p = t;
      }
      m->primitive = PMM_POINT;
      m->point = TMapPoint{p.x, p.y};
      return true;
    }
    case zeza::GEOKIND_LINE:
      m->primitive = PMM_LINE;
      for (const zeza::GeoEdge& edge : g->edges) add(edge.points);
      break;
    case zeza::GEOKIND_AREA:
      m->primitive = PMM_AREA;
      for (const auto& face : AreaRings(*g))
        for (const auto& ring : face) add(ring);
      break;
    // Other kinds succeed with no primitive, so the caller has to compare the primitive as well as
    // the kind before it reads points.
    default:
      m->primitive = PMM_NONE;
      return true;
  }
  m->polyCount = static_cast<uint32_t>(m->polyPoints.size());
  return true;
}

std::vector<POINT> MetricPoints(const TMapMetrics& m) {
  std::vector<POINT> pts(m.points.size());
  for (size_t i = 0; i < pts.size(); ++i) pts[i] = {m.points[i].x, m.points[i].y};
  return pts;
}

// Tests the two low bits of the brush style: solid is 0 and gives false, hatched is 2 and pattern
// is 3 and both give true, and so does the hollow style, 1. A null brush gives false, which sends
// the area drawing down its plain polygon path.
bool IsTransparentBrush(HBRUSH brush) {
  LOGBRUSH lb{};
  return brush && GetObject(brush, sizeof lb, &lb) != 0 && (lb.lbStyle & 3u) != 0;
}

// Falls back to 0, black, when there is no pen or it cannot be read as a LOGPEN.
COLORREF HighlightPenColour(HPEN pen) {
  LOGPEN lp{};
  return pen && GetObject(pen, sizeof lp, &lp) != 0 ? lp.lopnColor : 0;
}

// The pens, brush and marker size of one entry list, deleted at the end.
struct ListTools {
  HPEN pen = nullptr, outer = nullptr;
  HBRUSH brush = nullptr;
  HBITMAP bits = nullptr;
  ~ListTools() {
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(outer),
                      static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(bits)})
      if (o) DeleteObject(o);
  }
};

}  // namespace

// Gives the on-screen width of the zone's lane in logical units, rounded up, or 0 when the zone is
// invalid, out of view or too small. It projects the first zone point and a second one two half
// widths away and measures between them; offsets of 3 and -4 give 5. The straight distance makes
// the result independent of the view's turn.
int MapView::GetZoneScreenSize(const ZoneDangerObjects* zone, HDC dc, const zeza::GeoCanvas* ctx) {
  // The negated comparison also rejects a half width that is not a number, which a plain "<= 0"
  // would let through.
  if (!zone || zone->zone.count() < 3 || !(zone->laneHalfWidth > 0) || !ctx || !ctx->projection || !dc)
    return 0;
  try {
    if (!ZoneInView(zone, ctx)) return 0;
    ZoneRegions regions;
    if (!BuildZoneRegions(zone, dc, ctx, &regions, false)) return 0;
    GeoPoint ends[2] = {zone->zone.point(0), {}};
    ends[1] = DirPosComputation(ends[0], 0.0, 2 * zone->laneHalfWidth);
    POINT p[2];
    if (!Project(ctx, ends, 2, p)) return 0;
    return static_cast<int>(std::ceil(std::hypot(double(p[1].x - p[0].x), double(p[1].y - p[0].y))));
  } catch (...) {
    return 0;
  }
}

// Paints the dots over the chart without covering what lies between them, by drawing the same
// polygon twice with different raster operations. The regions built here serve the size test
// alone; the polygon itself uses the projected zone points.
void MapView::FillZonePattern(const ZoneDangerObjects* zone, HDC dc, const zeza::GeoCanvas* ctx) {
  if (!zone || zone->zone.count() < 3 || !dc || !ctx || !ctx->projection) return;
  try {
    if (!ZoneInView(zone, ctx)) return;
    ZoneRegions regions;
    if (!BuildZoneRegions(zone, dc, ctx, &regions, false)) return;
    std::vector<GeoPoint> geo = ZonePoints(zone);
    std::vector<POINT> pts(geo.size());
    if (!Project(ctx, geo.data(), static_cast<uint32_t>(geo.size()), pts.data())) return;
    ListTools tools;
    tools.bits = MakeDotPatternBitmap();
    tools.brush = tools.bits ? CreatePatternBrush(tools.bits) : nullptr;
    if (!tools.brush) return;
    HGDIOBJ oldBrush = SelectObject(dc, tools.brush);
    // Without a pen the polygon gets no border, which the raster operations would otherwise blend
    // into the chart.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // A one-bit pattern shows its 0 bits in the text colour and its 1 bits in the background
    // colour. This first pass ANDs: white leaves the chart under the 0 bits as it is, black clears
    // the pixels under the 1 bits.
    const COLORREF text = SetTextColor(dc, RGB(255, 255, 255));
    const COLORREF back = SetBkColor(dc, RGB(0, 0, 0));
    const int rop = SetROP2(dc, R2_MASKPEN);
    Polygon(dc, pts.data(), static_cast<int>(pts.size()));
    // The second pass ORs: black changes nothing under the 0 bits, and the colour lands on the
    // pixels just cleared under the 1 bits. Without the first pass the colour would mix with the
    // chart.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, IndexColour(colourMap_, 4));
    SetROP2(dc, R2_MERGEPEN);
    Polygon(dc, pts.data(), static_cast<int>(pts.size()));
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    SetROP2(dc, rop);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  } catch (...) {
  }
}

// Chooses pens, brush and marker size for one of the zone's two lists. Bit 17 of the categories
// stands for the contour list; the hazard list needs at least one other bit. The tools are owned
// here and outlive the list drawing, which takes them out of the device context before it returns.
void MapView::DrawZoneObjects(const ZoneDangerObjects* zone, bool contourList, HDC dc, const RECT* rect,
                              const zeza::GeoCanvas* ctx, uint32_t categories) {
  if (!zone || !dc || !ctx) return;
  const double ppm = pixelsPerMetreX;
  try {
    ListTools tools;
    if (contourList) {
      if (!(categories & (1u << 17))) return;
      const COLORREF colour = IndexColour(colourMap_, 18);
      tools.pen = CreatePen(PS_SOLID, HighlightPx(ppm, 0.9), colour);
      tools.bits = MakeDotPatternBitmap();
      // If the dot bitmap cannot be made, a diagonal cross hatch in the list's own colour stands
      // in, so contour areas remain filled.
      tools.brush = tools.bits ? CreatePatternBrush(tools.bits) : CreateHatchBrush(HS_DIAGCROSS, colour);
      DrawZoneObjectList(zone, true, dc, tools.pen, nullptr, tools.brush, HighlightPx(ppm, 10), rect, ctx, categories);
    } else {
      if (categories == 0 || categories == (1u << 17)) return;
      tools.pen = CreatePen(PS_SOLID, HighlightPx(ppm, 0.6), IndexColour(colourMap_, 16));
      // The wider second pen is drawn under the first and shows as a rim. At 4000 pixels per metre
      // the widths are 4 and 2 pixels, which leaves one on either side. With another palette, or
      // no owner, the pen stays null and the rim is left out.
      if (owner_ && owner_->currentPalette() == 0)
        tools.outer = CreatePen(PS_SOLID, HighlightPx(ppm, 1.2), IndexColour(colourMap_, 2));
      DrawZoneObjectList(zone, false, dc, tools.pen, tools.outer, nullptr, HighlightPx(ppm, 11.74), rect, ctx,
                         categories);
    }
  } catch (...) {
  }
}

// Resolves each entry to its object, filters it by category and branches on its geometry kind.
// Null pens and brush are allowed and are replaced by the stock null objects. From SaveDC on
// nothing returns early, so the device context's state and the cached regions are dealt with on
// the exception path as well.
void MapView::DrawZoneObjectList(const ZoneDangerObjects* zone, bool contourList, HDC dc, HPEN pen,
                                 HPEN outerPen, HBRUSH brush, int markerSize, const RECT* rect,
                                 const zeza::GeoCanvas* ctx, uint32_t categories) {
  if (!zone || !dc || !ctx || !ctx->projection) return;
  const auto& list = contourList ? zone->contourEntries : zone->hazardEntries;
  if (list.empty()) return;
  ZoneRegions zoneRegions;
  try {
    if (!ZoneInView(zone, ctx)) return;
    if (!BuildZoneRegions(zone, dc, ctx, &zoneRegions, true)) return;
  } catch (...) {
    return;
  }
  // The clip rectangle of the metrics: the drawing rectangle within the
  // projection's screen rectangle, before the view's turn.
  RECT clip = rect ? *rect : ctx->rect;
  RECT bounds;
  if (SUCCEEDED(ctx->projection->GetBounds(&bounds, nullptr))) {
    clip.left = std::max(clip.left, bounds.left);
    clip.top = std::max(clip.top, bounds.top);
    clip.right = std::min(clip.right, bounds.right);
    clip.bottom = std::min(clip.bottom, bounds.bottom);
  }
  // The clip rectangle is turned back so that ProjectObject can compare it with points that are
  // projected but not yet turned.
  if (ctx->viewport) {
    RECT turned;
    if (SUCCEEDED(ctx->viewport->WinToMapRects(1, &clip, &turned))) clip = turned;
  }
  const int saved = SaveDC(dc);
  const int bkMode = GetBkMode(dc), rop = GetROP2(dc);
  HGDIOBJ oldPen = GetCurrentObject(dc, OBJ_PEN), oldBrush = GetCurrentObject(dc, OBJ_BRUSH);
  HGDIOBJ nullPen = GetStockObject(NULL_PEN), nullBrush = GetStockObject(NULL_BRUSH);
  ZoneCoverageMap coverage;  // logical, per dataset
  try {
    // The highlight colours are palette indices, so the chart palette has to be selected before
    // the pens and brush are used. The selection is scoped to the try block and ends before the
    // old objects are put back.
    CSelectPalette palette(dc, palette_);
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : nullPen);
    SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : nullBrush);
    DataSetRegions regions(*zone, ctx);
    auto marker = [&](POINT p) { DrawMarkerBox(dc, p, markerSize, pen, outerPen, brush); };
    for (const ZoneObjectEntry& entry : list) {
      com::ComPtr<zeza::IGeoObject> object;
      if (!entry.database || FAILED(entry.database->GetObject(entry.key, object.ReleaseAndGetAddressOf())) ||
          !object)
        continue;
      if (!IsAlertAreaClass(object.get(), categories, 0)) continue;
      int32_t kind = 0;
      if (FAILED(object->GetGeometryKind(&kind))) continue;
      TMapMetrics m;
      // Multipoint objects are not projected as a whole; their soundings are placed one at a time
      // further down.
      if (kind != zeza::GEOKIND_MULTIPOINT && !ProjectObject(object.get(), ctx, clip, &m)) continue;
      if (kind == zeza::GEOKIND_POINT && m.primitive == PMM_POINT) {
        marker(POINT{m.point.x, m.point.y});
      } else if (kind == zeza::GEOKIND_LINE && m.primitive == PMM_LINE) {
        // Lines are cut by clipping: the zone's device region, narrowed by the dataset's cover if
        // there is one. The zone region is copied first because the next line needs it unchanged.
        // SelectClipRgn works on a copy, so the handle can be deleted at once.
        HRGN lineClip = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(lineClip, zoneRegions.device, nullptr, RGN_COPY);
        com::ComPtr<zeza::IGeoDataSet> dataSet;
        if (SUCCEEDED(object->GetDataSet(dataSet.ReleaseAndGetAddressOf())))
          if (HRGN cover = regions.GetRegion(dataSet.get())) CombineRgn(lineClip, lineClip, cover, RGN_AND);
        SelectClipRgn(dc, lineClip);
        DeleteObject(lineClip);
        std::vector<POINT> pts = MetricPoints(m);
        std::vector<DWORD> counts(m.polyPoints.begin(), m.polyPoints.end());
        // The rim goes first; drawn afterwards it would hide the narrower line.
        if (outerPen) {
          SelectObject(dc, outerPen);
          PolyPolyline(dc, pts.data(), counts.data(), static_cast<DWORD>(counts.size()));
        }
        SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : nullPen);
        PolyPolyline(dc, pts.data(), counts.data(), static_cast<DWORD>(counts.size()));
        // Clipping must end with the line, or the markers of later entries would be cut at this
        // line's zone and dataset.
        SelectClipRgn(dc, nullptr);
      } else if (kind == zeza::GEOKIND_AREA) {
        DrawZoneArea(zone, object.get(), m, dc, pen, outerPen, brush, marker, zoneRegions.logical, regions,
                     coverage, ctx);
      } else if (kind == zeza::GEOKIND_MULTIPOINT) {
        int32_t code = -1;
        if (FAILED(object->GetClassCode(&code))) code = -1;
        // The zone keeps the indices of the soundings concerned per object; an object without such
        // a list gets no marker.
        auto found = zone->soundings.find(entry.key);
        if (found == zone->soundings.end()) continue;
        C3DObjectHelper soundings(object.get());
        for (int32_t index : found->second) {
          if (index < 0) continue;
          // For class code 129 a sounding deeper than the safety contour is passed over: with a
          // contour of 10, a depth of 12 is skipped and 10 is marked. An unreadable depth is
          // skipped too. Other classes, and objects whose class cannot be read, have all listed
          // soundings marked without a depth test.
          if (code == 129) {
            double depth = 0;
            if (soundings.GetDepth(static_cast<uint32_t>(index), &depth) != S_OK || depth > zone->safetyContour)
              continue;
          }
          POINT p;
          if (soundings.GetScreenPoint(&p, static_cast<uint32_t>(index), ctx->projection, ctx->viewport) == S_OK)
            marker(p);
        }
      }
    }
  } catch (...) {
    // The rest of the list is left out; the device context comes back below.
  }
  // The cache owns its regions. An entry may be null, where no logical region could be made for
  // the dataset.
  for (auto& [key, region] : coverage)
    if (region) DeleteObject(region);
  SetBkMode(dc, bkMode);
  SetROP2(dc, rop);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  RestoreDC(dc, saved);
  // The device context is handed back without a clip region, whatever it had on entry.
  SelectClipRgn(dc, nullptr);
}

// Cuts the area to the zone and the dataset's cover as a region, traces that region's outline and
// draws it. The outline therefore follows the zone's edge where the zone cuts the object. If
// nothing can be traced, a marker may take its place, so that a tiny hit still shows.
void MapView::DrawZoneArea(const ZoneDangerObjects* zone, zeza::IGeoObject* object, const TMapMetrics& m,
                           HDC dc, HPEN pen, HPEN outerPen, HBRUSH brush,
                           const std::function<void(POINT)>& marker, HRGN zoneLogical,
                           const DataSetRegions& regions, ZoneCoverageMap& coverage,
                           const zeza::GeoCanvas* ctx) {
  SelectClipRgn(dc, nullptr);
  HRGN area = nullptr;
  if (m.primitive == PMM_AREA && !m.polyPoints.empty()) {
    std::vector<POINT> pts = MetricPoints(m);
    std::vector<int> counts(m.polyPoints.begin(), m.polyPoints.end());
    // Under the winding rule an inner ring is left out only if it runs against the outer one, so
    // the direction of the rings matters here.
    area = CreatePolyPolygonRgn(pts.data(), counts.data(), static_cast<int>(counts.size()), WINDING);
  }
  // An empty region stands in for missing geometry. Nothing can be traced from it, and the search
  // for a hit point below takes over.
  if (!area) area = CreateRectRgn(0, 0, 0, 0);
  if (!area) return;
  // The dataset's coverage inside the zone, in logical coordinates, made
  // at the dataset's first area object.
  HRGN limit = zoneLogical;
  com::ComPtr<zeza::IGeoDataSet> dataSet;
  com::ComPtr<zeza::IGeoDatabase> database;
  ObjectKey dataSetKey;
  if (SUCCEEDED(object->GetDataSet(dataSet.ReleaseAndGetAddressOf())) && dataSet &&
      SUCCEEDED(dataSet->GetKey(&dataSetKey)) &&
      SUCCEEDED(dataSet->GetDatabase(database.ReleaseAndGetAddressOf()))) {
    auto key = std::make_pair(static_cast<const void*>(database.get()), dataSetKey);
    auto it = coverage.find(key);
    // A null result is cached as well, so a dataset without a usable region is tried once and its
    // areas are then limited by the zone alone.
    if (it == coverage.end()) {
      HRGN logical = DeviceRegionToLogical(dc, regions.GetRegion(database.get(), dataSetKey));
      if (logical) CombineRgn(logical, logical, zoneLogical, RGN_AND);
      it = coverage.emplace(key, logical).first;
    }
    if (it->second) limit = it->second;
  }
  // The result goes into the area's own region; the limit is shared with later objects and must
  // not change.
  CombineRgn(area, area, limit, RGN_AND);
  CRastrTool tool;
  int outlineCount = 0, pointCount = 0;
  const int32_t* counts = nullptr;
  const POINT* points = nullptr;
  std::vector<uint8_t> bytes = RegionBytes(area);
  const bool traced = RegionDataToSpans(bytes, &tool) &&
                      tool.TraceOutlines(&outlineCount, &counts, &points, &pointCount) && outlineCount > 0;
  if (traced) {
    std::vector<DWORD> lineCounts(counts, counts + outlineCount);
    if (outerPen) {
      SelectObject(dc, outerPen);
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      PolyPolyline(dc, points, lineCounts.data(), static_cast<DWORD>(outlineCount));
    }
    SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    // Hatch and pattern brushes are filled through the region in the pen's colour, and the outline
    // is then drawn by itself. Otherwise PolyPolygon does both in one call, and with no brush it
    // leaves just the outline.
    if (IsTransparentBrush(brush)) {
      FillRegionWithBrush(dc, area, brush, HighlightPenColour(pen));
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      PolyPolyline(dc, points, lineCounts.data(), static_cast<DWORD>(outlineCount));
    } else {
      std::vector<int> polyCounts(counts, counts + outlineCount);
      PolyPolygon(dc, points, polyCounts.data(), outlineCount);
    }
  } else {
    RECT box{};
    const int kindOfRegion = GetRgnBox(area, &box);
    // An empty intersection does not prove that the object misses the zone, since a small or thin
    // one can vanish in whole units. The geographic test decides, and its hit point is projected
    // for the marker.
    if (kindOfRegion == NULLREGION || box.right <= box.left || box.bottom <= box.top) {
      GeoPoint hit;
      POINT p;
      if (GetZoneHitPoint(&zone->zone, object, zone->safetyContour, &hit) && Project(ctx, &hit, 1, &p))
        marker(p);
    } else if (std::max(box.right - box.left, box.bottom - box.top) <= 2) {
      // A box from (10, 20) to (12, 21) is at most 2 units long and gets its marker at (11, 20). A
      // larger region that could not be traced is left unmarked.
      marker(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    }
  }
  DeleteObject(area);
}

// --- redraw through the presentation ----------------------------------------------------

void MapView::RedrawZoneObjects(const ZoneDangerObjects* zone, zeza::IGeoSymbology* presentation,
                                const zeza::GeoCanvas* ctx, const CMDispParams& params,
                                zeza::IDisplayList* sceneList, uint32_t categories, bool rememberDrawn,
                                int /*mode: selects nothing*/) {
  if (!zone || !presentation || !ctx || !ctx->dc || !ctx->projection) return;
  CMDispParams local(params);
  com::ComPtr<zeza::IDisplayList> displayList;
  if (ctx->draw)
    ctx->draw->QueryInterface(zeza::IDisplayList::iid, reinterpret_cast<void**>(displayList.ReleaseAndGetAddressOf()));
  ZoneRegions zoneRegions;
  try {
    if (!BuildZoneRegions(zone, ctx->dc, ctx, &zoneRegions, false)) return;
  } catch (...) {
    return;
  }
  com::ComPtr<zeza::IGeoProperties> props;
  presentation->QueryInterface(zeza::IGeoProperties::iid, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf()));
  if (props) props->SetProperty(5, com::Variant::Of<VT_I4>(1));
  // What the display list held for one dataset before this call. Without a previous region, null
  // is passed back instead of the empty array.
  struct Restore {
    com::SafeArray previous;
    bool hadPrevious = false;
    com::ComPtr<zeza::IGeoDatabase> database;
    ObjectKey dataSet;
  };
  std::vector<Restore> restore;
  // False covers both a dataset whose region has been set and one without a known cover; in either
  // case its objects are drawn.
  std::map<std::pair<const void*, ObjectKey>, bool, DataSetKeyLess> seen;  // true: outside the zone
  try {
    DataSetRegions regions(*zone, ctx);
    const bool perDatasetClip = viewId_ != 28;
    for (int pass = 0; pass < 2; ++pass) {
      const bool contour = pass == 1;
      // The first pass takes the hazards, the second the contours. With bit 17 alone the first is
      // skipped, without bit 17 the second.
      if (!contour && (categories & ~(1u << 17)) == 0) continue;
      if (contour && !(categories & (1u << 17))) continue;
      for (const ZoneObjectEntry& entry : contour ? zone->contourEntries : zone->hazardEntries) {
        com::ComPtr<zeza::IGeoObject> object;
        if (!entry.database ||
            FAILED(entry.database->GetObject(entry.key, object.ReleaseAndGetAddressOf())) || !object)
          continue;
        if (!IsAlertAreaClass(object.get(), categories, 0)) continue;
        // If a scene list is given, objects it does not report as drawn are left out.
        if (sceneList) {
          int32_t drawn = 0;
          if (FAILED(sceneList->IsDrawn(object.get(), &drawn)) || drawn == 0) continue;
        }
        // Objects remembered from earlier calls are not drawn twice. With remembering on, this
        // also covers an entry that occurs in both lists.
        if (std::find(DrawnObjects.begin(), DrawnObjects.end(), entry.key) != DrawnObjects.end()) continue;
        com::ComPtr<zeza::IGeoDataSet> dataSet;
        ObjectKey dataSetKey;
        if (perDatasetClip && displayList && SUCCEEDED(object->GetDataSet(dataSet.ReleaseAndGetAddressOf())) &&
            dataSet && SUCCEEDED(dataSet->GetKey(&dataSetKey))) {
          auto key = std::make_pair(static_cast<const void*>(entry.database.get()), dataSetKey);
          auto [it, inserted] = seen.emplace(key, false);
          if (inserted) {
            if (HRGN cover = regions.GetRegion(dataSet.get())) {
              HRGN inside = CreateRectRgn(0, 0, 0, 0);
              const int kind = inside ? CombineRgn(inside, cover, zoneRegions.device, RGN_AND) : ERROR;
              // The dataset has no part inside the zone, or the intersection failed. The mark
              // makes its later objects drop out without another region test.
              if (kind == ERROR || kind == NULLREGION) {
                if (inside) DeleteObject(inside);
                it->second = true;
                continue;
              }
              std::vector<uint8_t> bytes = RegionBytes(inside);
              DeleteObject(inside);
              com::SafeArray data(VT_UI1, static_cast<uint32_t>(bytes.size()));
              void* raw = nullptr;
              if (!bytes.empty() && SUCCEEDED(data.AccessData(&raw))) {
                std::memcpy(raw, bytes.data(), bytes.size());
                data.UnaccessData();
              }
              Restore r;
              r.database = entry.database;
              r.dataSet = dataSetKey;
              // The old region has to be read before the new one replaces it. Any result other
              // than S_OK counts as having had none.
              r.hadPrevious = displayList->GetDataSetRegion(entry.database.get(), dataSetKey, &r.previous) == S_OK;
              displayList->SetDataSetRegion(entry.database.get(), dataSetKey, &data);
              restore.push_back(std::move(r));
            }
          } else if (it->second) {
            continue;
          }
        }
        presentation->DrawObject(ctx, object.get(), local.dispParams());
        if (rememberDrawn) DrawnObjects.push_back(entry.key);
      }
    }
    // The list must be drawn while the narrowed dataset regions are still in force, thus before
    // the loop that restores them.
    if (ctx->draw) {
      ctx->draw->DrawDisplayList(ctx, local.dispParams());
      ctx->draw->Reset();
    }
  } catch (...) {
  }
  // Entries are added only when the display list exists, so the pointer needs no test here.
  for (Restore& r : restore)
    displayList->SetDataSetRegion(r.database.get(), r.dataSet, r.hadPrevious ? &r.previous : nullptr);
  if (props) props->SetProperty(5, com::Variant::Of<VT_I4>(0));
}

// An active radar overlay switches both highlights off, whatever the caller asks for. The view is
// updated when the first flag changes and the view is initialised; a change to the window flag
// alone is stored without an update. Both flags are set before the update so that it sees the new
// state.
void MapView::SetAlarmHighlight(bool on, bool windowHighlight) {
  const bool radar = radarOverlayMode_ != 0;
  const bool now = on && !radar;
  const bool changed = now != presentationHighlight_;
  presentationHighlight_ = now;
  windowPresentationHighlight_ = windowHighlight && !radar;
  if (changed && initialised_) {
    BeginUpdate();
    EndUpdate(false);
  }
}

}  // namespace kovren
