#include "platform/zeza/GeoVisibleObjects.h"

#include <algorithm>

#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/GeoDatabaseQuery.h"
#include "platform/zeza/GeoObject.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/MapViewport.h"
#include "platform/zeza/Portrayal_p.h"
#include "platform/zeza/Renderer_p.h"

namespace kovren::zeza {

GeoVisibleObjects::GeoVisibleObjects(std::vector<com::ComPtr<IGeoDatabaseQuery>> queries,
                                     const GeoCanvas& canvas, DisplaySettings settings)
    : queries_(std::move(queries)),
      projection_(canvas.projection),
      viewport_(canvas.viewport),
      rect_(canvas.rect),
      settings_(std::move(settings)) {}

HRESULT GeoVisibleObjects::Open() {
  found_.clear();
  next_ = 0;
  open_ = true;
  std::optional<detail::FrameTransform> transform;
  bool useRect = rect_.right > rect_.left && rect_.bottom > rect_.top;
  if (useRect) {
    auto init = ProjectionState(projection_.get());
    if (!init) return E_INVALIDARG;
    transform.emplace(*init, ViewportRotation(viewport_.get()), rect_);
  }
  detail::PortrayalContext ctx;
  ctx.settings = &settings_;
  ctx.safetyContourM = settings_.safetyContourM;
  for (auto& q : queries_) {
    if (!q) continue;
    if (FAILED(q->Reset())) return E_FAIL;
    auto* impl = dynamic_cast<GeoDatabaseQuery*>(q.get());
    const detail::ViewingGroupState* groups = impl ? impl->viewingGroups().get() : nullptr;
    HRESULT hr = ForEachGeoObject(*q, [&](com::ComPtr<IGeoObject>& object, GeoObject& go) {
      auto f = detail::DecodeFeature(go.row(), go.dataSetName());
      std::vector<detail::Instr> ins;
      detail::Portray(*f, ctx, ins);
      bool shown = false;
      for (const detail::Instr& in : ins)
        if (groups ? groups->IsOn(in.group) : detail::CategoryShows(settings_, in)) shown = true;
      if (!shown) return;
      if (transform) {
        // The object's bounds on the screen must meet the rectangle.
        const GeoRect& b = f->bounds;
        GeoPoint corners[4] = {{b.west, b.south}, {b.east, b.south}, {b.east, b.north}, {b.west, b.north}};
        RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const GeoPoint& g : corners) {
          POINT p = transform->ProjectRounded(g);
          box.left = std::min(box.left, p.x);
          box.right = std::max(box.right, p.x);
          box.top = std::min(box.top, p.y);
          box.bottom = std::max(box.bottom, p.y);
        }
        if (box.right < rect_.left || box.left > rect_.right || box.bottom < rect_.top ||
            box.top > rect_.bottom)
          return;
        if (f->kind == 3) {
          // An area counts when it holds the rectangle's centre or a
          // corner of its outline lies in the rectangle: its bounds
          // alone may meet the rectangle from outside.
          GeoPoint centre = transform->Unproject((rect_.left + rect_.right) / 2.0,
                                                 (rect_.top + rect_.bottom) / 2.0);
          bool hit = detail::AreaContains(*f, centre);
          for (size_t r = 0; !hit && r < f->rings.size(); ++r)
            for (const GeoPoint& g : f->rings[r].points) {
              POINT p = transform->ProjectRounded(g);
              if (p.x >= rect_.left && p.x <= rect_.right && p.y >= rect_.top && p.y <= rect_.bottom) {
                hit = true;
                break;
              }
            }
          if (!hit) return;
        }
      }
      found_.push_back(std::move(object));
    });
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT GeoVisibleObjects::Next(IGeoObject** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!open_) return E_UNEXPECTED;
  if (next_ >= found_.size()) return S_FALSE;
  *object = found_[next_++].get();
  (*object)->AddRef();
  return S_OK;
}

HRESULT GeoVisibleObjects::Close() {
  open_ = false;
  found_.clear();
  next_ = 0;
  return S_OK;
}

}  // namespace kovren::zeza
