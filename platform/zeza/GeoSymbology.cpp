#include "platform/zeza/GeoSymbology.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/util/Text.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/GeoDraw.h"
#include "platform/zeza/GeoInfo.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoObject.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/GeoVisibleObjects.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/MapViewport.h"
#include "platform/zeza/Portrayal_p.h"
#include "platform/zeza/Renderer_p.h"

namespace kovren::zeza {

namespace {

// Fill codes of FillArea.
constexpr int32_t kFillNoData = 22;
constexpr int32_t kFillNoDataPattern = 23;

bool DcHasPalette(HDC dc) {
  HGDIOBJ pal = GetCurrentObject(dc, OBJ_PAL);
  return pal && pal != GetStockObject(DEFAULT_PALETTE);
}

TGeoProjectionInit DefaultProjection() {
  TGeoProjectionInit i;
  i.scale = 10000;
  i.pixelsPerMetreX = i.pixelsPerMetreY = 3779;
  return i;
}

}  // namespace

void DefaultColours(int32_t palette, detail::ColourSet* out) {
  const s52::ColourTable& t = s52::DefaultTable(palette);
  for (int i = 0; i < s52::kColourCount; ++i) out->draw[i] = out->rgb[i] = t[i];
}

GeoSymbology::GeoSymbology(const com::Guid& type, std::string topic, int32_t densityX,
                           int32_t densityY) {
  names_ = SymbologyNames{CLSID_S52Symbology, kS52Topic, type, std::move(topic), densityX, densityY};
  for (int p = 0; p < s52::kPaletteCount; ++p) tables_[p] = s52::DefaultTable(p);
}

void GeoSymbology::FillColours(int32_t palette, bool paletteIndexes, detail::ColourSet* out) const {
  std::lock_guard lk(lock_);
  int32_t p = palette >= 0 && palette < s52::kPaletteCount ? palette : 0;
  bool indexes = paletteIndexes && indexTable_.size() >= static_cast<size_t>(s52::kColourCount);
  for (int i = 0; i < s52::kColourCount; ++i) {
    out->rgb[i] = tables_[p][i];
    out->draw[i] = indexes ? PALETTEINDEX(indexTable_[i]) : tables_[p][i];
  }
}

s52::ColourTable GeoSymbology::Table(int32_t palette) const {
  std::lock_guard lk(lock_);
  return tables_[palette >= 0 && palette < s52::kPaletteCount ? palette : 0];
}

HRESULT GeoSymbology::DrawObject(const GeoCanvas* canvas, IGeoObject* object,
                                 const com::DISPPARAMS* params) {
  if (!canvas || !object) return E_POINTER;
  auto* go = dynamic_cast<GeoObject*>(object);
  if (!go) return E_INVALIDARG;
  DisplaySettings settings = DisplaySettings::From(params);
  NotePalette(settings.palette);
  auto feature = detail::DecodeFeature(go->row(), go->dataSetName());
  detail::PortrayalContext ctx;
  ctx.settings = &settings;
  ctx.safetyContourM = settings.safetyContourM;
  std::vector<detail::Instr> all, shown;
  detail::Portray(*feature, ctx, all);
  for (detail::Instr& in : all)
    if (detail::CategoryShows(settings, in)) shown.push_back(std::move(in));
  if (shown.empty()) return S_FALSE;
  std::stable_sort(shown.begin(), shown.end(), [](const detail::Instr& a, const detail::Instr& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.layer < b.layer;
  });
  com::ComPtr<IGeoDatabase> db;
  go->GetDatabase(db.ReleaseAndGetAddressOf());
  ObjectKey dataSetKey = DataSetKey(go->dataSetName());
  if (queueMode_.load() != 0) {
    GeoDraw* draw = canvas->draw ? GeoDraw::From(canvas->draw) : nullptr;
    if (!draw) return E_INVALIDARG;
    draw->Queue(feature, std::move(shown), DatabaseHandle(db.get()), dataSetKey);
    return S_OK;
  }
  if (!canvas->dc) return E_POINTER;
  auto init = ProjectionState(canvas->projection);
  if (!init) return E_INVALIDARG;
  detail::FrameTransform t(*init, ViewportRotation(canvas->viewport), canvas->rect);
  detail::ColourSet colours;
  FillColours(settings.palette, DcHasPalette(canvas->dc), &colours);
  int32_t density = settings.pixelsPerMetre ? settings.pixelsPerMetre : init->pixelsPerMetreX;
  detail::Renderer renderer(canvas->dc, t, canvas->rect, colours, density, settings);
  renderer.SetSafetyDepth(settings.safetyDepthM);
  for (const detail::Instr& in : shown) renderer.Draw(*feature, in);
  renderer.FlushText();
  return S_OK;
}

HRESULT GeoSymbology::FillArea(const GeoCanvas* canvas, const POINT* points, uint32_t count,
                               int32_t fillCode) {
  if (!canvas || !canvas->dc || !points) return E_POINTER;
  if (count < 3 || (fillCode != kFillNoData && fillCode != kFillNoDataPattern)) return E_INVALIDARG;
  std::vector<POINT> pts(points, points + count);
  RECT clip = canvas->rect;
  if (clip.right <= clip.left || clip.bottom <= clip.top) {
    clip = RECT{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const POINT& p : pts) {
      clip.left = std::min(clip.left, p.x);
      clip.right = std::max(clip.right, p.x);
      clip.top = std::min(clip.top, p.y);
      clip.bottom = std::max(clip.bottom, p.y);
    }
  }
  auto init = ProjectionState(canvas->projection).value_or(DefaultProjection());
  detail::FrameTransform t(init, 0, clip);
  detail::ColourSet colours;
  FillColours(lastPalette_.load(), DcHasPalette(canvas->dc), &colours);
  DisplaySettings settings;
  detail::Renderer renderer(canvas->dc, t, clip, colours, names_.densityX > 0 ? names_.densityX : 3779,
                            settings);
  std::vector<int> counts{static_cast<int>(count)};
  if (fillCode == kFillNoData)
    renderer.FillPolygons(pts, counts, s52::NODTA, 0);
  else
    renderer.FillPolygons(pts, counts, s52::CHGRD, detail::PAT_NODATA);
  return S_OK;
}

HRESULT GeoSymbology::GetVisibleObjectsExt(IGeoDatabaseQuery* const* queries, uint32_t count,
                                           const GeoCanvas* canvas, const com::DISPPARAMS* params,
                                           IEnumVisibleObjects** objects) {
  if (!objects || !canvas || (count && !queries)) return E_POINTER;
  *objects = nullptr;
  std::vector<com::ComPtr<IGeoDatabaseQuery>> list;
  for (uint32_t i = 0; i < count; ++i)
    if (queries[i]) list.emplace_back(queries[i]);
  auto e = com::MakeCom<GeoVisibleObjects>(std::move(list), *canvas, DisplaySettings::From(params));
  *objects = e.Detach();
  return S_OK;
}

const char* GeoSymbology::ColourNameOf(uint32_t index) const {
  return s52::ColourName(static_cast<int>(index));
}

HRESULT GeoSymbology::SetProperty(int32_t id, const com::Variant& value) {
  if (id == 4) return E_ACCESSDENIED;
  if (id != 5) return E_INVALIDARG;
  auto v = value.As<VT_I4>();
  if (!v) return DISP_E_TYPEMISMATCH;
  queueMode_ = *v != 0 ? 1 : 0;
  return S_OK;
}

HRESULT GeoSymbology::GetProperty(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  if (id == 4) {
    *value = com::Variant::Text(kLibraryName);
    return S_OK;
  }
  if (id == 5) {
    *value = com::Variant::Of<VT_I4>(queueMode_.load());
    return S_OK;
  }
  return E_INVALIDARG;
}

}  // namespace kovren::zeza
