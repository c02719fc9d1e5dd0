// MapView: database queries for an area and the object search at a
// position.
#include <algorithm>
#include <cstring>

#include "chartview/ChartFunctions.h"
#include "chartview/ChartKernelFunctions.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/QueriesShuffle.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/IViewingGroupFilter.h"
#include "platform/zeza/ObjectEntry.h"

namespace kovren {

namespace {

struct BandRow {
  uint32_t from;
  int32_t band;
};
constexpr BandRow kBands[] = {{5000001, 7}, {1500001, 8}, {500001, 1}, {150001, 2},
                              {50001, 3},   {15001, 4},   {5001, 5},   {0, 6}};

}  // namespace

int32_t ScaleBand(uint32_t scale) {
  for (const BandRow& r : kBands)
    if (scale >= r.from) return r.band;
  return 6;
}

uint32_t LevelQueryScale(uint32_t e, uint32_t g, const std::vector<TMapScaleLevelItem>& levels,
                         uint32_t fallback) {
  if (g == 0 || levels.empty()) return fallback;
  uint32_t above = 0xFFFFFFFFu;  // the smallest level scale not below g
  uint32_t below = 1;            // the largest level scale below g
  for (const TMapScaleLevelItem& l : levels) {
    if (l.scale == 0) continue;
    if (l.scale >= g)
      above = std::min(above, l.scale);
    else
      below = std::max(below, l.scale);
  }
  const double w = static_cast<double>(g) / below;
  const double a = static_cast<double>(above) / g;
  if (w < a && w < 2.5) return static_cast<uint32_t>(static_cast<double>(e) / w);
  return fallback;
}

TMapViewQueries::~TMapViewQueries() = default;

void TMapViewQueries::AddQuery(com::ComPtr<zeza::IGeoDatabaseQuery> q) {
  com::Guid owner;
  if (!q || FAILED(q->GetOwner(&owner))) return;  // a query without owner is released
  AddQueryWithKey(owner, std::move(q));
}

void TMapViewQueries::AddQueryWithKey(const com::Guid& key, com::ComPtr<zeza::IGeoDatabaseQuery> q) {
  for (auto& e : entries)
    if (e.classId == key) {
      e.queries.push_back(std::move(q));
      return;
    }
  entries.push_back({key, {std::move(q)}});
}

HRESULT MapView::SetUpQuery(zeza::IGeoDatabaseQuery* q, const TMapViewDatabase& d,
                            const GeoCover& cover, uint32_t queryScale, uint32_t scale,
                            int64_t override, int32_t band, int32_t flags, bool is3, bool is2) {
  HRESULT hr = S_OK;
  if (!d.datasetNames.empty()) {
    std::vector<com::Variant> names;
    for (const auto& n : d.datasetNames) names.push_back(com::Variant::Text(n));
    hr = q->RestrictDataSets(names);
  }
  com::ComPtr<com::IUnknown> holder(q);
  com::ComPtr<zeza::IGeoProperties> options;
  if (SUCCEEDED(hr) && SUCCEEDED(holder.As(options))) {
    bool separate = d.datasetKind || (mixed_ && scale <= 5000000);
    uint32_t value = separate ? 0x212u : 0x202u;
    // Official data first in the area: the kernel is told so.
    if (!cover.rects().empty()) value |= GetFirstDatasetOfficialFlag(d.database.get(), cover.rects().front());
    options->SetProperty(zeza::GEOQUERY_OPTION_FLAGS, com::Variant::Of<VT_UI4>(value));
  }
  zeza::IViewingGroupFilter* filter = nullptr;
  if (is3 && queryFilters_[1]) filter = queryFilters_[1].get();
  else if (is2 && queryFilters_[2]) filter = queryFilters_[2].get();
  else filter = queryFilters_[0].get();
  if (SUCCEEDED(hr) && filter) {
    // The view's filter is reset and refilled by every frame and search
    // (ApplyViewingGroups); a query takes it whole, never half refilled.
    util::AutoLockCritSection lock(*viewingGroupLock_);
    hr = filter->ApplyToQuery(q);
  }
  if (SUCCEEDED(hr) && QueryFilterAttached()) hr = q->SetFilter(this);
  if (SUCCEEDED(hr)) {
    const bool wideOverride = override > 7200001 && wideScaleLimit_;
    if (override < 0)
      hr = q->SetArea(&cover, queryScale, scale, 0xFFFFFFFFu);
    else if (wideOverride)
      hr = q->SetArea(&cover, queryScale, static_cast<uint32_t>(override), static_cast<uint32_t>(override));
    else
      hr = q->SetAreaByUsage(&cover, static_cast<uint32_t>(band),
                             static_cast<uint32_t>(override <= 1000000 && band > 1 ? band - 1 : band),
                             static_cast<uint32_t>(band));
  }
  if (SUCCEEDED(hr) && (flags & 1) == 0) hr = q->Prepare();
  return hr;
}

HRESULT MapView::createQueries(TMapViewQueries& list, const RECT& area, int type,
                               zeza::IGeoProjection* projection) {
  if (!queryLock_) return E_UNEXPECTED;
  util::AutoLockCritSection lock(*queryLock_);
  if (databases_.empty()) {
    std::lock_guard<std::mutex> guard(scaleLevelLock_);
    scaleLevelCache_.clear();
    return list.entries.empty() ? E_NOINTERFACE : S_OK;
  }
  if (!projection) projection = canvasProjection_.get();
  if (!projection) return E_NOINTERFACE;
  GeoRect geo = GeoRect::World();
  projection->MapToGeoRects(1, &area, &geo);
  if (type == 1) lastQueryArea_ = geo;
  GeoCover cover;
  GeoCover__asn_GeoRect(&cover, &geo);
  uint32_t g = 0;
  projection->GetScale(&g);
  uint32_t e = g;
  int64_t override = -1;
  int32_t band = 0;
  if (queryScaleOverride_ != 0) {
    e = queryScaleOverride_;
    override = queryScaleOverride_;
    band = ScaleBand(queryScaleOverride_);
  }
  uint32_t q = static_cast<uint32_t>(e * 0.83333333333333336);
  // The view's scale levels at its position, stored for GetScaleLevels; the
  // smallest official compilation scale among them is the distribution's
  // reference.
  const uint32_t referenceScale = RefreshQueryScaleLevels(projection, area);
  {
    std::lock_guard<std::mutex> guard(scaleLevelLock_);
    q = LevelQueryScale(e, g, scaleLevelCache_, q);
  }
  const int32_t flags = type == 0 ? 0 : 1;
  // One database, and databases that want queries of their own: a query
  // each. The others are pooled and re-cut by chart priority.
  std::vector<com::ComPtr<zeza::IGeoDatabaseQuery>> pool;
  const bool single = databases_.size() == 1;
  for (const auto& d : databases_) {
    if (!d.database) continue;
    const bool own = single || IsSeparateQueryDatabase(d.database.get());
    com::ComPtr<zeza::IGeoDatabaseQuery> query;
    if (FAILED(d.database->CreateQuery(query.ReleaseAndGetAddressOf())) || !query) continue;
    if (FAILED(SetUpQuery(query.get(), d, cover, q, e, override, band, own ? flags : 8, type == 3,
                          type == 2)))
      continue;
    if (own)
      list.AddQuery(std::move(query));
    else
      pool.push_back(std::move(query));
  }
  if (!pool.empty()) {
    std::vector<zeza::IGeoDatabaseQuery*> raw;
    for (auto& p : pool) {
      p->Prepare();
      raw.push_back(p.get());
    }
    uint32_t count = static_cast<uint32_t>(raw.size());
    std::vector<com::ComPtr<zeza::IGeoDatabaseQuery>> shuffled;
    HRESULT hr = CM93v3_QueriesShuffle(&count, raw.data(), &shuffled, referenceScale, mixed_);
    if (FAILED(hr))
      Report(util::Format("<MapView::createQueries> CM93v3_QueriesShuffle FAILED (cQueries=%d Result=0x%8x)",
                          static_cast<int>(raw.size()), static_cast<unsigned>(hr)),
             3, 2);
    for (auto& sq : shuffled) {
      if (type == 0) sq->Prepare();
      list.AddQuery(sq);
    }
  }
  return list.entries.empty() ? E_NOINTERFACE : S_OK;
}

HRESULT MapView::ReleaseQueries(TMapViewQueries& list, bool keepOpen, zeza::IViewingGroupFilter* filter) {
  std::unique_ptr<util::AutoLockCritSection> lock;
  if (queryLock_) lock = std::make_unique<util::AutoLockCritSection>(*queryLock_);
  for (auto& e : list.entries)
    for (auto& q : e.queries) {
      if (filter) filter->DetachFromQuery(q.get());
      if (!keepOpen) q->End();
    }
  list.entries.clear();
  return S_OK;
}

HRESULT MapView::SearchObjects(GeoPoint p, int radius, std::vector<zeza::ObjectEntry>* results,
                               SpecialSearch* special, std::vector<ObjectKey>* specialList,
                               bool onlyCoverage, const char* caller) {
  if (!window_) return E_FAIL;
  const DisplayParameters saved = displayParameters_;
  HRESULT result = E_FAIL;
  bool found = false;
  if (symbology_ && canvasProjection_) {
    POINT logical;
    canvasProjection_->GeoToMap(1, &p, &logical);
    RECT area{logical.x - radius, logical.y - radius, logical.x + radius, logical.y + radius};
    // The first filter carries the view's viewing groups, as for a frame.
    uint32_t textFlags = 0;
    ApplyViewingGroups(&textFlags);
    TMapViewQueries queries;
    HDC dc = CreateCompatibleDC(nullptr);
    if (SUCCEEDED(createQueries(queries, area, 1)) && dc) {
      zeza::GeoCanvas canvas;
      canvas.dc = dc;
      canvas.rect = area;
      canvas.draw = canvasDraw_.get();
      canvas.projection = canvasProjection_.get();
      canvas.viewport = canvasViewport_.get();
      result = S_OK;
      for (auto& entry : queries.entries) {
        com::ComPtr<zeza::IGeoSymbology> symbology;
        for (auto& s : symbs_)
          if (s.classId == entry.classId) s.symbology.As(symbology);
        if (!symbology || entry.queries.empty()) continue;
        std::vector<zeza::IGeoDatabaseQuery*> raw;
        for (auto& q : entry.queries) raw.push_back(q.get());
        com::ComPtr<zeza::IEnumVisibleObjects> objects;
        const com::DISPPARAMS* params;
        {
          std::lock_guard<std::mutex> l(paramsLock_);
          params = displayParams_.dispParams();
        }
        HRESULT hr = symbology->GetVisibleObjectsExt(raw.data(), static_cast<uint32_t>(raw.size()), &canvas,
                                                     params, objects.ReleaseAndGetAddressOf());
        if (FAILED(hr)) {
          Report(util::Format("%s GetVisibleObjectsExt FAILED (Array size=%d Result=0x%8x", caller,
                              static_cast<int>(raw.size()), static_cast<unsigned>(hr)));
          continue;
        }
        if (FAILED(hr = objects->Open())) {
          Report(util::Format("%s pIEnumVisibleObjects->Open FAILED (Array size=%d Result=0x%8x", caller,
                              static_cast<int>(raw.size()), static_cast<unsigned>(hr)));
          continue;
        }
        for (;;) {
          com::ComPtr<zeza::IGeoObject> o;
          if (objects->Next(o.ReleaseAndGetAddressOf()) != S_OK || !o) break;
          int32_t code = -1;
          o->GetClassCode(&code);
          if (special || specialList) {
            if (special && code >= 53360 && code <= 53363) {
              o->GetKey(&special->key);
              special->stream = code != 53362;
              found = true;
            }
            if (specialList && code == 58600) {
              ObjectKey k;
              o->GetKey(&k);
              specialList->push_back(k);
            }
            continue;
          }
          if (onlyCoverage && code != 301) continue;
          ObjectKey key;
          o->GetKey(&key);
          com::ComPtr<zeza::IGeoDatabase> db;
          o->GetDatabase(db.ReleaseAndGetAddressOf());
          if (results) results->push_back(zeza::MakeObjectEntry(db.get(), key));
        }
        objects->Close();
      }
    }
    ReleaseQueries(queries, true, queryFilters_[0].get());
    if (dc) DeleteDC(dc);
  }
  displayParameters_ = saved;
  if (special) return found ? S_OK : E_FAIL;
  return result;
}

bool MapView::GetObjectsAt(const GeoPoint* p, int radius, com::Variant* out) {
  if (!out) return false;
  // No objects: nothing left of an earlier answer either.
  out->Clear();
  if (radius <= 0) return false;
  if (!p || !symbology_ || !canvasProjection_) return false;
  std::vector<zeza::ObjectEntry> found;
  if (FAILED(SearchObjects(*p, radius, &found, nullptr, nullptr, false)) || found.empty()) return false;
  com::SafeArray array(VT_UI1, static_cast<uint32_t>(found.size() * zeza::ObjectEntry::kSize));
  void* data = nullptr;
  if (FAILED(array.AccessData(&data)) || !data) return false;
  for (size_t i = 0; i < found.size(); ++i) {
    auto bytes = found[i].ToBytes();
    std::memcpy(static_cast<uint8_t*>(data) + i * zeza::ObjectEntry::kSize, bytes.data(), bytes.size());
  }
  array.UnaccessData();
  *out = com::Variant::Array(std::move(array));
  return true;
}

int MapView::GetObjectsNear(const GeoPoint* p, int radius, SpecialSearch* special,
                            std::vector<ObjectKey>* specialList) {
  if (!p || radius <= 0 || (!special && !specialList)) return 0;
  return SUCCEEDED(SearchObjects(*p, radius, nullptr, special, specialList, false)) ? 1 : 0;
}

uint32_t MapView::GetChartScaleAt(const GeoPoint* p) {
  if (!symbology_ || !canvasProjection_) return 0;
  GeoPoint at = p ? *p : centre;
  std::vector<zeza::ObjectEntry> found;
  // The kernel's search yields only portrayed objects, and M_CSCL is meta
  // data: the datasets at the position answer instead.
  if (FAILED(SearchObjects(at, 1, &found, nullptr, nullptr, true)) || found.empty())
    return CompiledScaleAt(at);
  com::ComPtr<zeza::IGeoDatabase> db = zeza::GeoDatabaseHandles::Lookup(found.front().database);
  if (!db) return 0;
  com::ComPtr<zeza::IGeoObject> o;
  if (FAILED(db->GetObject(found.front().key, o.ReleaseAndGetAddressOf()))) return 0;
  com::ComPtr<zeza::IGeoAttribute> a;
  com::Variant v;
  if (FAILED(o->GetAttribute(80, a.ReleaseAndGetAddressOf())) || !a || FAILED(a->GetValue(&v))) return 0;
  auto s = v.Get<VT_UI4>();
  return s ? *s : 0;
}

ManualUpdatePickHooks ManualUpdatePickLink;

int MapView::SetHighlightedObject(const char16_t* text, bool redraw,
                                  const std::vector<uint32_t>* geometry, bool notifyManualUpdate) {
  highlightedGeometry_.clear();
  if (!text) {
    if (!highlighted_.isNone()) {
      highlighted_ = ObjectKey{};
      if (redraw) {
        BeginUpdate();
        EndUpdate();
      }
    }
    return 1;
  }
  std::string t = util::Utf16ToAnsi(text);
  if (t.empty()) {
    highlighted_ = ObjectKey{};
    return 1;
  }
  auto guid = com::Guid::Parse(t);
  if (!guid) return 0;
  const ObjectKey key = guid->ToKey();
  const int result = SetHighlightedGeometry(key, redraw, geometry);
  const ManualUpdatePickHooks& link = ManualUpdatePickLink;
  if (!notifyManualUpdate || !link.selectObject || (link.managerExists && !link.managerExists())) return result;
  // The last of the view's databases that knows the key.
  for (auto d = databases_.rbegin(); d != databases_.rend(); ++d) {
    if (!d->database) continue;
    com::ComPtr<zeza::IGeoObject> o;
    if (SUCCEEDED(d->database->GetObject(key, o.ReleaseAndGetAddressOf())) && o) {
      link.selectObject(d->name, key);
      break;
    }
  }
  return result;
}

}  // namespace kovren
