// Where the danger highlights meet the frames: the drawing pass of a frame
// measures the route-check zones it shows, redraws their objects through
// the presentation (when that switch is on) and marks them after Play; the
// copy of the front scene to a window marks the anti-grounding zone of
// the global record and the highlighted object over it.
#include "chartview/MapView.h"
#include "chartview/ZoneDangerObjects.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/zeza/IGeoInfo.h"
#include "platform/zeza/IGeoPresentation.h"

namespace kovren {

namespace {
template <typename F>
void ForEachZone(const std::vector<MapView::RouteHighlightMap>& maps, F&& f) {
  for (const auto& map : maps)
    for (const auto& [waypoint, pieces] : map)
      for (const auto& [piece, zone] : pieces)
        if (zone && !f(zone.get())) return;
}

bool AnyZone(const std::vector<MapView::RouteHighlightMap>& maps) {
  for (const auto& m : maps)
    if (!m.empty()) return true;
  return false;
}
}  // namespace

void MapView::PrepareFrameHighlights(FrameHighlights* h, uint32_t frameScale) {
  h->copies.clear();
  h->draw = false;
  if (dangerHighlightMode_.load() == 0 || frameScale > highlightScaleLimit) return;
  try {
    if (bothRoutes_.load()) {
      h->copies.push_back(RouteHighlightCopy(1));
      h->copies.push_back(RouteHighlightCopy(2));
    } else {
      h->copies.push_back(RouteHighlightCopy(selectedRoute_.load() == 2 ? 2 : 1));
    }
  } catch (...) {
  }
}

void MapView::MeasureAndRedrawZones(FrameHighlights* h, zeza::GeoCanvas* ctx, Scene* scene) {
  const uint32_t mode = static_cast<uint32_t>(dangerHighlightMode_.load());
  if (mode == 0 || !ctx || !ctx->dc) return;
  const bool something = AnyZone(h->copies) || !DrawnObjects.empty();
  if (!something) return;
  ForEachZone(h->copies, [&](ZoneDangerObjects* zone) {
    if (GetZoneScreenSize(zone, ctx->dc, ctx) > 20) h->draw = true;
    return !h->draw;
  });
  if (!h->draw || !presentationHighlight_ || radarOverlayMode_ != 0) return;
  com::ComPtr<zeza::IGeoSymbology> presentation = symbology_;
  if (!presentation) return;
  try {
    std::unique_ptr<std::lock_guard<util::CritSection>> blit;
    if (drawLock_) blit = std::make_unique<std::lock_guard<util::CritSection>>(*drawLock_);
    DrawnObjects.clear();
    ForEachZone(h->copies, [&](ZoneDangerObjects* zone) {
      if (!zone->tooMany)
        RedrawZoneObjects(zone, presentation.get(), ctx, frameParams_, scene ? scene->displayList.get() : nullptr,
                          mode, true, presentationHighlight_ ? 1 : 0);
      return true;
    });
  } catch (...) {
  }
}

void MapView::DrawFrameZoneMarks(const FrameHighlights& h, zeza::GeoCanvas* ctx) {
  if (!h.draw || h.copies.empty() || h.copies.front().empty() || !ctx || !ctx->draw) return;
  const uint32_t mode = static_cast<uint32_t>(dangerHighlightMode_.load());
  for (bool contour : {true, false})
    ForEachZone(h.copies, [&](ZoneDangerObjects* zone) {
      if (zone->tooMany)
        FillZonePattern(zone, ctx->dc, ctx);
      else
        DrawZoneObjects(zone, contour, ctx->dc, &ctx->rect, ctx, mode);
      return true;
    });
}

com::ComPtr<zeza::IGeoInfo> MapView::FrontSceneInfo() const {
  if (!swapLock_) return nullptr;
  std::lock_guard<util::CritSection> guard(*swapLock_);
  return front_.dc ? front_.info : nullptr;
}

void MapView::DrawWindowHighlights(HDC dc, int width, int height) {
  highlightDrawn_ = false;
  if (!dc || !canvasProjection_) return;
  const int saved = SaveDC(dc);
  PrepareDC(dc, (width + 1) / 2, height / 2);
  zeza::GeoCanvas ctx;
  ctx.dc = dc;
  ctx.rect = CentreRect(RECT{0, 0, width, height});
  ctx.draw = canvasDraw_.get();
  ctx.projection = canvasProjection_.get();
  ctx.viewport = canvasViewport_.get();
  ctx.info = front_.info.get();
  const uint32_t categories = static_cast<uint32_t>(windowCategories_);
  if (!drawing_.load() && categories != 0 && ownShipSet_) {
    try {
      util::AutoLockCritSection lock(GlobalDangerListLock());
      ZoneDangerObjects& zone = GlobalZoneDangerObjects();
      if (!zone.contourEntries.empty() || !zone.hazardEntries.empty()) {
        highlightDrawn_ = true;
        if (windowPresentationHighlight_ && radarOverlayMode_ == 0 && canvasDraw_ && symbology_) {
          CMDispParams params;
          {
            std::lock_guard<std::mutex> guard(paramsLock_);
            params = displayParams_;
          }
          RedrawZoneObjects(&zone, symbology_.get(), &ctx, params, front_.displayList.get(), categories, false,
                            1);
        }
        if (!zone.contourEntries.empty()) DrawZoneObjects(&zone, true, dc, &ctx.rect, &ctx, categories);
        if (!zone.hazardEntries.empty()) DrawZoneObjects(&zone, false, dc, &ctx.rect, &ctx, categories);
      } else if (zone.tooMany) {
        highlightDrawn_ = true;
        FillZonePattern(&zone, dc, &ctx);
      }
    } catch (...) {
    }
  }
  DrawHighlightedObject(dc, &ctx.rect, &ctx);
  RestoreDC(dc, saved);
}

}  // namespace kovren
