// MapView drawing pass: one complete frame of a view into its back scene,
// on the view's drawing thread. Every chart kernel failure costs at most
// the dataset or the step it happened in; each is logged with the step's
// "<MapView->BackgroundDraw>" line and the pass goes on.
#include <algorithm>
#include <cfenv>
#include <cmath>

#include "chartview/ChartCatalogueLayer.h"
#include "chartview/ChartFunctions.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ProgramColours.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/Text.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoInfo.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IMapViewport.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/IViewingGroupFilter.h"

namespace kovren {

namespace {
// The frame values of the per-frame display parameters, in their order.
struct FrameValue {
  com::DISPID id;
  enum Source { kZero, kWidthLess1, kHeightLess1, kZeroFloat, kRadar, kViewingGroups } source;
};
constexpr FrameValue kFrameValues[] = {
    {27, FrameValue::kZero},        {12, FrameValue::kZero},      {90, FrameValue::kWidthLess1},
    {91, FrameValue::kHeightLess1}, {31, FrameValue::kZeroFloat}, {118, FrameValue::kRadar},
    {131, FrameValue::kViewingGroups},
};

// The frame centre as the log lines give it (FormatLatLonText).
std::string CentreText(const zeza::TGeoProjectionInit& p) {
  return FormatLatLonText(nrm2deg(p.centre.y), nrm2deg(p.centre.x));
}

// Rectangles of step 2: r the drawing rectangle, q the query rectangle (the
// square over the diagonal when the frame is rotated), both 10 pixels wider
// on every side.
void FrameRectangles(const zeza::GeoCanvas* ctx, RECT r, RECT* drawRect, RECT* queryRect) {
  RECT bounds;
  if (ctx->projection && ctx->projection->GetBounds(&bounds, nullptr) >= 0) {
    r.left = std::max(r.left, bounds.left);
    r.top = std::max(r.top, bounds.top);
    r.right = std::min(r.right, bounds.right);
    r.bottom = std::min(r.bottom, bounds.bottom);
  }
  RECT q = r;
  double rotation = 0;
  if (ctx->viewport && SUCCEEDED(ctx->viewport->GetRotation(&rotation)) && rotation != 0) {
    int s = static_cast<int>(std::hypot(double(r.right - r.left), double(r.bottom - r.top)));
    q = RECT{-(s / 2), -(s / 2), s / 2, s / 2};
  }
  auto widen = [](RECT x) { return RECT{x.left - 10, x.top - 10, x.right + 10, x.bottom + 10}; };
  *drawRect = widen(r);
  *queryRect = widen(q);
}
}  // namespace

HRESULT MapView::SetFrameDisplayParam(com::DISPID id, const com::Variant& value) {
  if (SetDispParam(&frameParams_, id, &value) == S_OK) return S_OK;
  return AddDispParam(&frameParams_, id, &value);
}

namespace {

// The frame's view object for the catalogue layer: its projection and
// viewport, borrowed for one call (the object lives on the stack).
class FrameViewObject final : public com::IUnknown {
 public:
  explicit FrameViewObject(const zeza::GeoCanvas* ctx) : ctx_(ctx) {}
  HRESULT QueryInterface(const com::IID& riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    com::IUnknown* p = nullptr;
    if (riid == zeza::IGeoProjection::iid) p = ctx_->projection;
    if (riid == zeza::IMapViewport::iid) p = ctx_->viewport;
    if (!p) return E_NOINTERFACE;
    p->AddRef();
    *out = p;
    return S_OK;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

 private:
  const zeza::GeoCanvas* ctx_;
};

}  // namespace

void MapView::DrawCatalogueLayer(HDC dc, const RECT& area, zeza::GeoCanvas* ctx) {
  IChartCatalogueLayer* layer = catalogueLayer_.load();
  if (!layer || !ctx->projection) return;
  // Outlines in the user information colour (UINFM), titles in CHBLK, as
  // palette entries of the view's colour table.
  const auto entry = [this](size_t n) {
    return PALETTEINDEX(n < colourMap_.size() ? colourMap_[n] : static_cast<uint16_t>(n));
  };
  HPALETTE oldPalette = palette_ ? SelectPalette(dc, palette_, FALSE) : nullptr;
  if (palette_) RealizePalette(dc);
  try {
    FrameViewObject view(ctx);
    layer->Draw(dc, &view, area.left, area.top, area.right, area.bottom, entry(kUINFM), entry(kCHBLK),
                entry(kCHBLK));
  } catch (...) {
    Report("<MapView->BackgroundDraw> Boundary Drawing exception");
  }
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
}

void MapView::BackgroundDraw(HDC* dcIn, const RECT* rectangle, zeza::GeoCanvas* ctx, Scene* scene) {
  std::feclearexcept(FE_ALL_EXCEPT);
  if (!dcIn || !rectangle || !ctx || !scene) return;
  HDC dc = *dcIn;
  RECT r, q;
  FrameRectangles(ctx, *rectangle, &r, &q);
  ctx->rect = r;
  ctx->dc = dc;
  int saved = SaveDC(dc);
  TMapViewQueries queries;
  com::ComPtr<zeza::IGeoPresentation> presentation = presentation_;
  uint32_t viewingGroups = 0;
  zeza::TGeoProjectionInit frame;
  if (ctx->projection) ctx->projection->GetInit(&frame);
  FrameHighlights highlights;
  try {
    // The backdrop first: it is the frame's whole background (DrawOneFrame
    // fills nothing before it when it covers the window).
    DrawBackdrop(dc, presentation.get());
    if (queryFilters_[0]) ApplyViewingGroups(&viewingGroups);
    createQueries(queries, q, 0, ctx->projection);
    if (ctx->info) {
      try {
        com::ComPtr<zeza::IGeoInfo> info;
        if (SUCCEEDED(ctx->info->QueryInterface(zeza::IGeoInfo::iid, reinterpret_cast<void**>(info.ReleaseAndGetAddressOf()))) && info)
          info->Clear();
      } catch (...) {
        Report("<MapView->BackgroundDraw> IGeoInfo::Clear exception");
      }
    }
    PrepareFrameHighlights(&highlights, frame.scale);
    DrawQueries(queries, ctx, frame, viewingGroups, scene);
    // Objects changed by chart updates within the viewing date range, and
    // the earlier states of those deleted or moved: their marks join the
    // frame through the presentation object.
    if (viewingDateOn_ && symbology_) {
      std::vector<UpdatedObject> updated;
      std::vector<com::ComPtr<zeza::IGeoObject>> previous;
      CollectUpdatedObjects(&updated, &previous, ctx->info);
      if ((!updated.empty() || !previous.empty()) && ctx->draw) {
        com::ComPtr<zeza::IGeoSymbology> layer = symbology_;
        UpdateDatasetRegions(layer.get(), ctx, frameParams_, updated, previous);
        ctx->draw->DrawDisplayList(ctx, frameParams_.dispParams());
      }
    }
    if (ctx->draw) {
      com::ComPtr<zeza::IDisplayList> list;
      if (SUCCEEDED(ctx->draw->QueryInterface(zeza::IDisplayList::iid, reinterpret_cast<void**>(list.ReleaseAndGetAddressOf()))))
        scene->displayList = list;
      MeasureAndRedrawZones(&highlights, ctx, scene);
      HRESULT hr = E_FAIL;
      try {
        hr = ctx->draw->Play(ctx, frameParams_.dispParams());
      } catch (...) {
        Report(util::Format("<MapView->BackgroundDraw> Play threw an exception (Pos=%s Scl=%d)",
                            CentreText(frame).c_str(), static_cast<int>(frame.scale)));
      }
      // The information overlay's layers that no drawing step reached.
      if (aioShown.load())
        for (int layer = 0; layer < 2; ++layer) {
          if (aioLayerDrawn[layer].exchange(true)) continue;
          if (aioLayerHook)
            aioLayerHook(dc, layer);
          else
            DrawAioLayer(dc, layer);
        }
      if (hr < 0)
        Report(util::Format("<MapView->BackgroundDraw> Play FAILED (Result=%#8.8x Pos=%s Scl=%d)",
                            static_cast<unsigned>(hr), CentreText(frame).c_str(),
                            static_cast<int>(frame.scale)));
    }
    if (!databases_.empty()) ReleaseQueries(queries, false, nullptr);
    scene->drawnRect = r;
  } catch (...) {
    Report("<MapView->BackgroundDraw> QueryDraw Common exception");
  }
  RestoreDC(dc, saved);
  DrawFrameZoneMarks(highlights, ctx);
  // Chart boundaries: the chart catalogue layer, when the view holds one,
  // over the frame's drawing rectangle.
  DrawCatalogueLayer(dc, ctx->rect, ctx);
  if (ctx->draw) ctx->draw->Finish();
  {
    HPALETTE oldPalette = palette_ ? SelectPalette(dc, palette_, FALSE) : nullptr;
    if (palette_) RealizePalette(dc);
    try {
      if (displayOptions_[1]) DrawNorthArrow(ctx);
    } catch (...) {
      Report("<MapView->BackgroundDraw> North Arrow Drawing exception");
    }
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  }
  GdiFlush();
  queries.entries.clear();
  std::feclearexcept(FE_ALL_EXCEPT);
}

// Steps 7.1 to 7.6: the frame's display parameters, then each dataset's
// share of the queries handed to the kernel.
void MapView::DrawQueries(TMapViewQueries& queries, zeza::GeoCanvas* ctx,
                          const zeza::TGeoProjectionInit& frame, uint32_t viewingGroups, Scene* scene) {
  try {
    {
      std::lock_guard<std::mutex> guard(paramsLock_);
      CopyDispParams(&frameParams_, &displayParams_);
      // The viewing-group display object's own parameters, when it gives
      // a whole list.
      if (zeza::IViewingGroupFilter* filter = queryFilters_[0].get()) {
        std::vector<com::DISPID> ids;
        std::vector<com::Variant> values;
        if (SUCCEEDED(filter->GetDisplayParameters(&ids, &values)) && !ids.empty() && ids.size() == values.size()) {
          try {
            CopyDispParams(&frameParams_, &displayParams_);
            for (size_t i = 0; i < ids.size(); ++i) SetFrameDisplayParam(ids[i], values[i]);
          } catch (...) {
            CopyDispParams(&frameParams_, &displayParams_);
          }
        }
      }
    }
    const int width = scene->width, height = scene->height;
    for (const FrameValue& f : kFrameValues) {
      com::Variant v;
      switch (f.source) {
        case FrameValue::kZero: v = com::Variant::Of<VT_I4>(0); break;
        case FrameValue::kWidthLess1: v = com::Variant::Of<VT_I4>(width - 1); break;
        case FrameValue::kHeightLess1: v = com::Variant::Of<VT_I4>(height - 1); break;
        case FrameValue::kZeroFloat: v = com::Variant::Of<VT_R4>(0.0f); break;
        case FrameValue::kRadar: v = com::Variant::Of<VT_I4>(radarOverlayMode_ != 0 ? 1 : 0); break;
        case FrameValue::kViewingGroups: v = com::Variant::Of<VT_I4>(static_cast<int32_t>(viewingGroups)); break;
      }
      SetFrameDisplayParam(f.id, v);
    }
    scene->displayList = nullptr;
    SetKeepClearRegion(ctx, scene);
    for (auto& entry : queries.entries) {
      for (auto& query : entry.queries) {
        if (!query) continue;
        com::ComPtr<zeza::IGeoDataSetIterator> it;
        if (FAILED(query->GetDataSetIterator(it.ReleaseAndGetAddressOf())) || !it) continue;
        zeza::IGeoDatabaseQuery* one[1] = {query.get()};
        com::ComPtr<zeza::IGeoDataSet> ds;
        uint32_t fetched = 0;
        while (it->Next(1, ds.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
          HRESULT hr;
          try {
            hr = ds->QueryDrawExt(one, 1, ctx, frameParams_.dispParams());
          } catch (...) {
            hr = E_FAIL;
          }
          if (hr < 0)
            Report(util::Format("<MapView->BackgroundDraw> QueryDrawExt FAILED (Array size=%d Result=0x%8x",
                                1, static_cast<unsigned>(hr)));
        }
      }
    }
  } catch (...) {
    Report(util::Format("<MapView->BackgroundDraw> QueryDraw exception Pos=%s Scl=%d",
                        CentreText(frame).c_str(), static_cast<int>(frame.scale)));
  }
}

// Draw properties 1, 2, 4 (the anchor), 3 (the keep-clear region around
// the own ship, a region handle as VT_UI8; VT_UI4 0 clears it) and 6 (the
// safety filter).
void MapView::SetKeepClearRegion(zeza::GeoCanvas* ctx, Scene* scene) {
  if (!ctx->draw) return;
  com::ComPtr<zeza::IGeoProperties> props;
  if (FAILED(ctx->draw->QueryInterface(zeza::IGeoProperties::iid, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf()))) || !props)
    return;
  const bool released = safetyFilterReleased_.load();
  if (SUCCEEDED(props->SetProperty(6, com::Variant::Of<VT_I4>(released ? 0 : 1))))
    frameSafetyFilterReleased_ = released;
  POINT anchor;
  if (AnchorToScreen(ctx, &anchor) == S_OK) {
    props->SetProperty(1, com::Variant::Of<VT_I4>(anchor.x));
    props->SetProperty(2, com::Variant::Of<VT_I4>(anchor.y));
    props->SetProperty(4, com::Variant::Of<VT_I4>(1));
  }
  HRGN region = nullptr;
  try {
    if (ownShipSet_ && ctx->projection) {
      GeoRect shown{-2147483647, -1073741824, 2147483647, 1073741824};
      RECT drawn = scene->drawnRect, map = drawn;
      if (ctx->viewport) ctx->viewport->WinToMapRects(1, &drawn, &map);
      ctx->projection->MapToGeoRects(1, &map, &shown);
      if (cross__GeoPoint_GeoRect(&ownShip_, &shown)) {
        POINT p;
        ctx->projection->GeoToMap(1, &ownShip_, &p);
        if (ctx->viewport) ctx->viewport->MapToWinPoints(1, &p, &p);
        int h = static_cast<int>(ppmY_ / 1000.0 * 20.0) + 12;
        POINT diamond[4] = {{p.x - h, p.y}, {p.x, p.y + h}, {p.x + h, p.y}, {p.x, p.y - h}};
        LPtoDP(ctx->dc, diamond, 4);
        region = CreatePolygonRgn(diamond, 4, WINDING);
      }
    }
  } catch (...) {
    region = nullptr;
  }
  if (region) {
    props->SetProperty(3, com::Variant::Of<VT_UI8>(reinterpret_cast<uint64_t>(region)));
    DeleteObject(region);
  } else {
    props->SetProperty(3, com::Variant::Of<VT_UI4>(0u));
  }
}

void MapView::SetSafetyFilter(bool inPlace) {
  if (safetyFilterReleased_.exchange(!inPlace) == !inPlace) return;
  BeginUpdate();
  EndUpdate();
}

RECT MapView::BackdropRect(int screenX, int screenY, int originX, int originY, int width, int height) {
  const auto half = [](int screen, int origin, int size) {
    const int full = screen / 2;
    if (size <= 0) return full;
    const int need = std::max(origin, size - origin);
    if (need >= full) return full;
    return full - (full - need) / 64 * 64;
  };
  const int hx = half(screenX, originX, width), hy = half(screenY, originY, height);
  return RECT{-hx, -hy, hx, hy};
}

void MapView::DrawBackdrop(HDC dc, zeza::IGeoPresentation* presentation) {
  const RECT s = BackdropRect(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), frameOriginX_,
                              frameOriginY_, frameWidth_, frameHeight_);
  if (!(displayOptions_[2] && presentation)) {
    FillBackground(dc, &s);
    return;
  }
  Scene::Key key;
  key.scale = 1;
  key.pixelDensity = static_cast<int32_t>(pixelsPerMetreX);
  key.palette = palette_;
  bool changed = false;
  HDC b = backdrop_.Prepare(dc, s, key, &changed);
  if (!b) {
    FillBackground(dc, &s);
    return;
  }
  if (changed) {
    SetMapMode(b, MM_ANISOTROPIC);
    SetWindowExtEx(b, 1, 1, nullptr);
    SetViewportExtEx(b, 1, -1, nullptr);
    SetViewportOrgEx(b, (s.right - s.left) / 2, (s.bottom - s.top) / 2, nullptr);
    if (palette_) {
      SelectPalette(b, palette_, FALSE);
      RealizePalette(b);
    }
    zeza::GeoCanvas canvas;
    canvas.dc = b;
    canvas.rect = s;
    canvas.projection = threadProjection_.get();
    POINT outline[5] = {{s.left, s.top}, {s.right, s.top}, {s.right, s.bottom}, {s.left, s.bottom}, {s.left, s.top}};
    com::ComPtr<zeza::IGeoSymbology> symbology = symbology_;
    bool filled = symbology && presentationName_ == "S52" &&
                  SUCCEEDED(symbology->FillArea(&canvas, outline, 5, 22));
    if (filled) symbology->FillArea(&canvas, outline, 5, 23);
    else FillBackground(b, &s);
  }
  BitBlt(dc, s.left, s.top, s.right - s.left, s.bottom - s.top, b, s.left, s.top, SRCCOPY);
}

HRESULT MapView::AnchorToScreen(const zeza::GeoCanvas* ctx, POINT* out) {
  if (!ctx || !ctx->projection) return E_NOINTERFACE;
  if (!window_ || !out) return 1;
  RECT client = ClientRect();
  auto convert = [&](GeoPoint g) {
    POINT p;
    ctx->projection->GeoToMap(1, &g, &p);
    if (ctx->viewport) ctx->viewport->MapToWinPoints(1, &p, &p);
    return POINT{p.x + (client.right - client.left) / 2, (client.bottom - client.top) / 2 - p.y};
  };
  POINT p = convert(centreAtScaleChange_);
  if (std::abs(p.x) > 10000 || std::abs(p.y) > 10000) {
    centreAtScaleChange_ = centre;
    p = convert(centreAtScaleChange_);
  }
  *out = p;
  return S_OK;
}

void MapView::DrawNorthArrow(const zeza::GeoCanvas* ctx) {
  if (!ctx || !ctx->dc) return;
  double theta = 0;
  if (ctx->viewport) ctx->viewport->GetRotation(&theta);
  HDC dc = ctx->dc;
  int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  const double tx = 31 * std::sin(theta) + 50, ty = 31 * std::cos(theta) + 50;
  POINT tail{static_cast<int>(tx), static_cast<int>(ty)};
  auto at = [&](double r, double a) {
    return POINT{static_cast<int>(tail.x - r * std::sin(theta + a)), static_cast<int>(tail.y - r * std::cos(theta + a))};
  };
  COLORREF colour = PALETTEINDEX(colourMap_.size() > 13 ? colourMap_[13] : 13);
  HPEN pen = CreatePen(PS_SOLID, 3, colour);
  HBRUSH brush = CreateSolidBrush(colour);
  if (!pen || !brush) {
    if (pen) DeleteObject(pen);
    if (brush) DeleteObject(brush);
    RestoreDC(dc, saved);
    throw std::runtime_error("north arrow pen or brush");
  }
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  POINT tip = at(62, 0);
  MoveToEx(dc, tail.x, tail.y, nullptr);
  LineTo(dc, tip.x, tip.y);
  const double head = std::atan(4.0 / 33.0);
  POINT triangle[3] = {tip, at(42 / std::cos(head), head), at(42 / std::cos(head), -head)};
  Polygon(dc, triangle, 3);
  const double a1 = std::atan(1.0 / 3.0), a2 = std::atan(1.0 / 5.0);
  POINT n[4] = {at(21 / std::cos(a1), a1), at(35 / std::cos(a2), a2), at(21 / std::cos(a1), -a1),
                at(35 / std::cos(a2), -a2)};
  Polyline(dc, n, 4);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  RestoreDC(dc, saved);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace kovren
