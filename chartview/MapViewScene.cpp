// MapView questions answered from the drawn scene (the front scene's record
// of what was drawn where), the zoom operations built on them, the visible
// area and the scale-level cache.
#include <algorithm>
#include <cmath>

#include "chartview/MapView.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoInfo.h"

namespace kovren {

namespace {
constexpr HRESULT kOleBlank = static_cast<HRESULT>(0x80040007);

std::optional<zeza::DatasetInfo> DatasetInfoOf(zeza::IGeoDatabase* db, const ObjectKey& key) {
  com::SafeArray record;
  if (!db || FAILED(db->GetDataSetInfo(key, &record)) || !record.data()) return std::nullopt;
  return zeza::DatasetInfo::FromBytes(
      std::span<const uint8_t>(static_cast<const uint8_t*>(record.data()), record.size()));
}

bool OfficialInfo(const zeza::DatasetInfo& info) {
  static constexpr uint32_t kForeign[] = {3000, 3001, 3005, 3008, 3011, 65535, 4294967295u};
  if (info.unofficial != 0) return false;
  return std::find(std::begin(kForeign), std::end(kForeign), static_cast<uint32_t>(info.sourceAgency)) ==
         std::end(kForeign);
}
}  // namespace

HRESULT MapView::GetChartAt(double longitude, double latitude, zeza::IGeoDatabase** database,
                            ObjectKey* dataset) {
  if (!database || !dataset) return E_INVALIDARG;
  *database = nullptr;
  *dataset = ObjectKey{};
  int x = 0, y = 0;
  if (FAILED(GeoToScreenDeg(latitude, longitude, &x, &y))) return E_NOINTERFACE;
  com::ComPtr<zeza::IGeoInfo> info;
  {
    std::lock_guard<util::CritSection> guard(*swapLock_);
    info = front_.info;
    if (!front_.dc) info = nullptr;
  }
  if (!info) return E_NOINTERFACE;
  if (info->GetDataSetAt(POINT{x, y}, database, dataset) != S_OK || !*database) return E_NOINTERFACE;
  return S_OK;
}

int MapView::CompareDrawnChartScales() {
  com::ComPtr<zeza::IGeoInfo> info;
  {
    std::lock_guard<util::CritSection> guard(*swapLock_);
    if (front_.dc) info = front_.info;
  }
  if (!info) return 1;
  uint32_t count = 0;
  if (FAILED(info->GetDatabaseCount(&count)) || count == 0) return 0;
  std::vector<zeza::IGeoDatabase*> dbs(count, nullptr);
  info->GetDatabases(count, dbs.data());
  bool larger = false, smaller = false;
  for (zeza::IGeoDatabase* db : dbs) {
    if (!db) continue;
    uint32_t n = 0;
    if (SUCCEEDED(info->GetDataSetCount(db, &n)) && n) {
      std::vector<ObjectKey> keys(n);
      if (SUCCEEDED(info->GetDataSets(db, n, keys.data())))
        for (const ObjectKey& k : keys)
          if (auto i = DatasetInfoOf(db, k); i && i->scale) {
            larger |= i->scale > scale;
            smaller |= i->scale < scale;
          }
    }
    db->Release();
  }
  return larger ? 1 : smaller ? -1 : 0;
}

int MapView::CompareWithBestScale(const GeoPoint* position, int byDefault) {
  uint32_t best = GetBestScale(position);
  if (best == 0) return byDefault;
  return scale < best ? 1 : scale > best ? -1 : 0;
}

bool MapView::IsCatalogueChartOfficial(const GeoPoint* position) {
  GeoPoint p = position ? *position : centre;
  com::ComPtr<zeza::IGeoDatabase> db;
  ObjectKey key;
  if (GetChartAt(nrm2deg(p.x), nrm2deg(p.y), db.ReleaseAndGetAddressOf(), &key) != S_OK)
    return false;
  auto info = DatasetInfoOf(db.get(), key);
  return info && OfficialInfo(*info);
}

uint32_t MapView::ZoomToBestScale(const GeoPoint* position) {
  if (!initialised_ || !attached_) return 0;
  uint32_t best = GetBestScale(position);
  if (best == 0 || SetScale(best, 0) != 0) return 0;
  return static_cast<uint32_t>(GetScale());
}

uint32_t MapView::ZoomToLargestChartScale(bool excludeWorld, const GeoPoint* position) {
  if (!initialised_ || !attached_) return 0;
  uint32_t s = GetLargestChartScale(position, excludeWorld);
  if (s == 0 || SetScale(s, 0) != 0) return 0;
  return static_cast<uint32_t>(GetScale());
}

HRESULT MapView::ZoomToArea(double lat1, double lon1, double lat2, double lon2, bool fit) {
  if (!window_ || !canvasViewport_ || !canvasProjection_) return kOleBlank;
  RECT client = ClientRect();
  int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return kOleBlank;
  GeoPoint a{deg2nrm(lon1), deg2nrm(lat1)}, b{deg2nrm(lon2), deg2nrm(lat2)};
  GeoPoint mid{static_cast<int32_t>((int64_t(a.x) + b.x) / 2), static_cast<int32_t>((int64_t(a.y) + b.y) / 2)};
  BeginUpdate();
  CenterAt(&mid);
  POINT pa{}, pb{};
  canvasProjection_->GeoToMap(1, &a, &pa);
  canvasProjection_->GeoToMap(1, &b, &pb);
  double spanX = std::abs(double(pb.x) - pa.x), spanY = std::abs(double(pb.y) - pa.y);
  double ratio = std::max(spanX / w, spanY / h);
  if (fit && ratio > 0) SetScale(GetScale() * 1.25 * ratio, 0);
  EndUpdate();
  return S_OK;
}

bool MapView::HasChartData(const GeoPoint* position) {
  GeoPoint p = position ? *position : centre;
  for (const auto& d : databases_)
    if (d.database && GetLargestChartScale(&p, false) != 0) return true;
  return false;
}

int MapView::GetScaleLevels(std::vector<TMapScaleLevelItem>* items, bool excludeWorld,
                            const GeoPoint* position) {
  if (!items) return 0;
  bool hasPos = position != nullptr;
  GeoPoint pos = hasPos ? *position : GeoPoint{0, 0};
  if (!(scaleLevelCacheValid_ && scaleLevelCacheExclude_ == excludeWorld &&
        scaleLevelCacheHasPos_ == hasPos && (!hasPos || (pos.x == scaleLevelCachePos_.x && pos.y == scaleLevelCachePos_.y)))) {
    scaleLevelCache_.clear();
    ComputeScaleLevels(&scaleLevelCache_, excludeWorld, position);
    scaleLevelCacheValid_ = true;
    scaleLevelCacheExclude_ = excludeWorld;
    scaleLevelCacheHasPos_ = hasPos;
    scaleLevelCachePos_ = pos;
  }
  *items = scaleLevelCache_;
  return items->empty() ? 0 : 1;
}

int MapView::GetVisibleArea(GeoRect* out) {
  if (!out || !window_) return 0;
  RECT client = ClientRect();
  ViewInsets insets = GetViewInsets(this);
  RECT uncovered{client.left + insets.left, client.top + insets.top, client.right - insets.right,
                 client.bottom - insets.bottom};
  GeoRect r = GeoRect::World();
  return ScreenRectToGeo(&uncovered, &r) ? (*out = r, 1) : 0;
}

bool MapView::IsPointVisible(int32_t longitude, int32_t latitude) {
  GeoRect r;
  if (!GetVisibleArea(&r)) return false;
  GeoPoint p{longitude, latitude};
  return cross__GeoPoint_GeoRect(&p, &r) != 0;
}

int MapView::IsViewUnchanged(int which) {
  std::lock_guard<util::CritSection> guard(*swapLock_);
  const Scene& s = which == 0 ? front_ : back_;
  return s.IsValidFor(ClientRect(), CurrentKey()) ? 1 : 0;
}

HRESULT MapView::RunQueries(TMapViewQueries& list, int flag, com::IUnknown*) {
  std::unique_ptr<std::lock_guard<util::CritSection>> guard;
  if (drawLock_) guard = std::make_unique<std::lock_guard<util::CritSection>>(*drawLock_);
  return ReleaseQueries(list, flag != 0, nullptr);
}

}  // namespace kovren
