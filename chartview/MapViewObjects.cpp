// MapView: chart objects by key: finding them in the view's databases,
// showing them (centre and scale) and their representative position.
#include <algorithm>
#include <cstring>

#include "chartview/ChartKernelFunctions.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ZoneGeometry.h"
#include "platform/util/Text.h"
#include "platform/com/SafeArray.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObjectIterator.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IMapViewport.h"

namespace kovren {

namespace {

// The centre of a rectangle; one across 180 degrees (west > east) has its
// centre on the far side of the date line.
GeoPoint BoxCentre(const GeoRect& b) {
  const uint32_t width = static_cast<uint32_t>(b.east) - static_cast<uint32_t>(b.west);
  return GeoPoint{static_cast<int32_t>(static_cast<uint32_t>(b.west) + width / 2),
                  static_cast<int32_t>((static_cast<int64_t>(b.south) + b.north) / 2)};
}

// The representative position and kind of a geometry: a point itself
// (kind 1), the centre of the bounds of a line (2), of an area's or a
// multipoint's (3); kind 0 and (0, 0) for an empty geometry.
void Representative(const zeza::GeoGeometry& g, GeoPoint* position, int* kind) {
  *position = GeoPoint{0, 0};
  *kind = 0;
  switch (g.kind) {
    case zeza::GEOKIND_POINT:
      *position = g.point;
      *kind = 1;
      return;
    case 2:
      *kind = 2;
      break;
    case 3:
    case zeza::GEOKIND_MULTIPOINT:
      *kind = 3;
      break;
    default:
      return;
  }
  if (zeza::GeometryPoints(g).empty()) {
    *kind = 0;
    return;
  }
  *position = BoxCentre(zeza::GeometryBounds(g));
}

bool StartsWithNoCase(const std::u16string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = s[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    char p = prefix[i];
    if (p >= 'A' && p <= 'Z') p = static_cast<char>(p - 'A' + 'a');
    if (c != static_cast<char16_t>(p)) return false;
  }
  return true;
}

std::optional<zeza::DatasetInfo> ReadDatasetInfo(zeza::IGeoDatabase* db, const ObjectKey& key) {
  com::SafeArray record;
  if (!db || FAILED(db->GetDataSetInfo(key, &record)) || !record.data()) return std::nullopt;
  return zeza::DatasetInfo::FromBytes(
      std::span<const uint8_t>(static_cast<const uint8_t*>(record.data()), record.size()));
}

}  // namespace

HRESULT MapView::FindObjectById(const ObjectKey& key, zeza::IGeoObject** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    for (const auto& d : databases_) {
      if (!d.database) continue;
      com::ComPtr<zeza::IGeoObject> o;
      if (SUCCEEDED(d.database->GetObject(key, o.ReleaseAndGetAddressOf())) && o) {
        *out = o.Detach();
        return S_OK;
      }
    }
  } catch (...) {
    return DISP_E_EXCEPTION;
  }
  return E_FAIL;
}

int MapView::ShowObject(zeza::IGeoObject* object, bool move) {
  int result = 1;
  try {
    com::ComPtr<zeza::IGeoDataSet> dataset;
    uint32_t datasetScale = 0;
    if (!object || FAILED(object->GetDataSet(dataset.ReleaseAndGetAddressOf())) || !dataset ||
        FAILED(GetDatasetScales(dataset.get(), &datasetScale, nullptr, nullptr)))
      return 1;
    // Extra-scale datasets are told apart only with the scene's catalogue.
    bool extraScale = false;
    if (catalogue_) {
      std::u16string name;
      dataset->GetName(&name);
      com::ComPtr<zeza::IGeoDatabase> db;
      dataset->GetDatabase(db.ReleaseAndGetAddressOf());
      extraScale = StartsWithNoCase(name, "extrascl") || IsSeparateQueryDatabase(db.get());
    }
    result = 0;
    if (!move) return 0;
    result = 1;
    const ViewInsets in = GetViewInsets(this);
    RECT device = CentreRect(ClientRect());
    device.left += in.left;
    device.right -= in.right;
    device.bottom -= in.top;  // y up: the upper edge is `bottom`
    device.top += in.bottom;
    RECT logical = device;
    if (canvasViewport_) canvasViewport_->WinToMapRects(1, &device, &logical);
    if (SUCCEEDED(object->Fit(&logical, canvasProjection_.get())) && extraScale) return 1;
    auto g = ReadObjectGeometry(object, nullptr);
    if (!g) return 1;
    GeoPoint at;
    int kind = 0;
    Representative(*g, &at, &kind);
    if (kind == 1)
      centre = at;
    else if (kind != 0)
      centre = CentreForInsets(at);
    if (datasetScale != 0 && datasetScale != 0xFFFFFFFFu && !extraScale && datasetScale < scale) {
      scale = datasetScale;
      scaleD_ = datasetScale;
    }
    ApplyViewState();  // the caller redraws
    return 0;
  } catch (...) {
    return result;
  }
}

int MapView::SetHighlightedGeometry(const ObjectKey& key, bool redraw,
                                    const std::vector<uint32_t>* geometry) {
  com::Variant p49;
  int32_t v = 0;
  if (GetDisplayParam(49, &p49) == S_OK)
    if (auto i = p49.As<VT_I4>()) v = *i;
  highlighted_ = key;
  if (geometry)
    highlightedGeometry_ = *geometry;
  else
    highlightedGeometry_.clear();
  com::ComPtr<zeza::IGeoObject> o;
  if (SUCCEEDED(FindObjectById(key, o.ReleaseAndGetAddressOf())) && o) {
    const bool moved = ShowObject(o.get(), redraw) == 0 && redraw;
    if (redraw && (moved || v != 0)) {
      BeginUpdate();
      EndUpdate();
    }
  }
  return 1;
}

int MapView::GetObjectGeometry(const char16_t* id, GeoPoint* position, int* kind,
                               zeza::IGeoObject** object) {
  if (!position || !kind) return 0;
  *kind = 0;
  if (object) *object = nullptr;
  if (!id) return 0;
  auto guid = com::Guid::Parse(util::Utf16ToAnsi(id));
  if (!guid) return 0;
  com::ComPtr<zeza::IGeoObject> o;
  if (FAILED(FindObjectById(guid->ToKey(), o.ReleaseAndGetAddressOf())) || !o) return 0;
  std::string error;
  auto g = ReadObjectGeometry(o.get(), &error);
  if (!g) {
    Report("<MapView::GetObjectGeometry> geometry of " + guid->ToString() + " not read: " + error);
    return 0;
  }
  Representative(*g, position, kind);
  if (object) *object = o.Detach();
  return 1;
}

// One dataset's compilation-scale areas in the order of its objects, with
// the dataset record they were read under.
struct MapView::CompiledScaleAreas {
  struct Area {
    std::vector<std::vector<std::vector<GeoPoint>>> faces;
    uint32_t scale = 0;
  };
  struct DataSet {
    com::ComPtr<zeza::IGeoDatabase> database;
    ObjectKey key;
    zeza::DatasetInfo info;
    std::vector<Area> areas;
  };
  std::vector<DataSet> dataSets;
};

uint32_t MapView::CompiledScaleAt(GeoPoint p) {
  com::ComPtr<zeza::IGeoDatabase> bestDb;
  ObjectKey bestKey;
  zeza::DatasetInfo bestInfo;
  uint32_t bestScale = 0;
  for (const auto& d : databases_) {
    com::ComPtr<zeza::IGeoDataSetIterator> it;
    if (!d.database || FAILED(d.database->GetDataSetIterator(it.ReleaseAndGetAddressOf())) || !it) continue;
    GeoRect point{p.x, p.y, p.x, p.y};
    GeoCover cover;
    GeoCover__asn_GeoRect(&cover, &point);
    it->Reset();
    if (FAILED(it->Select(&cover, 0, 0xFFFFFFFFu))) continue;
    for (;;) {
      ObjectKey key;
      uint32_t fetched = 0;
      if (FAILED(it->NextKeys(1, &key, &fetched)) || fetched == 0) break;
      if (!IsInDatasetCoverage(p, key, d.database.get())) continue;
      auto info = ReadDatasetInfo(d.database.get(), key);
      if (!info || info->type != 0 || info->scale == 0) continue;
      if (bestDb && info->scale >= bestScale) continue;
      const uint32_t scale = info->scale;
      bestDb = d.database;
      bestKey = key;
      bestInfo = *info;
      bestScale = scale;
    }
  }
  if (!bestDb) return 0;
  std::lock_guard<std::mutex> guard(compiledScaleLock_);
  if (!compiledScaleAreas_) compiledScaleAreas_ = std::make_shared<CompiledScaleAreas>();
  std::vector<CompiledScaleAreas::DataSet>& known = compiledScaleAreas_->dataSets;
  auto entry = std::find_if(known.begin(), known.end(), [&](const CompiledScaleAreas::DataSet& k) {
    return k.database.get() == bestDb.get() && k.key == bestKey && k.info == bestInfo;
  });
  if (entry == known.end()) {
    CompiledScaleAreas::DataSet read;
    read.database = bestDb;
    read.key = bestKey;
    read.info = bestInfo;
    com::ComPtr<zeza::IGeoDataSet> ds;
    com::ComPtr<zeza::IGeoObjectIterator> objects;
    if (FAILED(bestDb->OpenDataSet(bestKey, ds.ReleaseAndGetAddressOf())) || !ds ||
        FAILED(ds->GetObjectIterator(objects.ReleaseAndGetAddressOf())) || !objects)
      return bestScale;
    for (;;) {
      com::ComPtr<zeza::IGeoObject> o;
      uint32_t fetched = 0;
      if (FAILED(objects->Next(1, o.ReleaseAndGetAddressOf(), &fetched)) || fetched == 0 || !o) break;
      int32_t code = 0;
      if (FAILED(o->GetClassCode(&code)) || code != 301) continue;
      CompiledScaleAreas::Area area;
      if (!GetObjectAreaRings(o.get(), &area.faces)) continue;
      com::ComPtr<zeza::IGeoAttribute> a;
      com::Variant v;
      if (FAILED(o->GetAttribute(80, a.ReleaseAndGetAddressOf())) || !a || FAILED(a->GetValue(&v))) continue;
      auto s = v.As<VT_UI4>();
      if (!s || *s == 0) continue;
      area.scale = *s;
      read.areas.push_back(std::move(area));
    }
    // A few datasets are looked into at a time (the ones at own ship and
    // the view's centre); the oldest goes when many have been.
    constexpr size_t kKept = 32;
    if (known.size() >= kKept) known.erase(known.begin());
    known.push_back(std::move(read));
    entry = known.end() - 1;
  }
  for (const CompiledScaleAreas::Area& area : entry->areas)
    for (const auto& face : area.faces)
      if (!face.empty() && IsPointInRing(p, face.front().data(), face.front().size())) return area.scale;
  return bestScale;
}

}  // namespace kovren
