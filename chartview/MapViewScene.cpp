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
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoInfo.h"
#include "platform/zeza/IGeoInfo.h"

namespace kovren {

namespace {
// Returned by ZoomToArea while there is no window, viewport or projection to measure with.
constexpr HRESULT kOleBlank = static_cast<HRESULT>(0x80040007);

// Reads the dataset's info record as raw bytes and parses it. A null database, a failed call or a
// record without data gives nullopt, which the callers take as a dataset they cannot judge.
std::optional<zeza::DatasetInfo> DatasetInfoOf(zeza::IGeoDatabase* db, const ObjectKey& key) {
  com::SafeArray record;
  if (!db || FAILED(db->GetDataSetInfo(key, &record)) || !record.data()) return std::nullopt;
  return zeza::DatasetInfo::FromBytes(
      std::span<const uint8_t>(static_cast<const uint8_t*>(record.data()), record.size()));
}

// Identifies a database by handle, with 0 for a null pointer or a failed call.
uint32_t HandleOf(zeza::IGeoDatabase* db) {
  uint32_t handle = 0;
  return db && SUCCEEDED(db->GetHandle(&handle)) ? handle : 0;
}

// Chart datasets: the types whose compilation scales the scale questions
// compare.
bool IsChartDatasetType(int32_t type) { return type == 0 || type == 1 || type == 2 || type == 189; }

// Official needs both a cleared unofficial field and an agency outside the list. The cast makes an
// agency of -1 compare equal to the entry 4294967295.
bool OfficialInfo(const zeza::DatasetInfo& info) {
  static constexpr uint32_t kForeign[] = {3000, 3001, 3005, 3008, 3011, 65535, 4294967295u};
  if (info.unofficial != 0) return false;
  return std::find(std::begin(kForeign), std::end(kForeign), static_cast<uint32_t>(info.sourceAgency)) ==
         std::end(kForeign);
}
}  // namespace

// Both outputs are cleared once the pointers are checked, so a miss leaves nothing stale behind.
// On S_OK the caller holds a reference to the database and must release it. Every miss after the
// argument check, off-screen or without a scene, gives E_NOINTERFACE.
HRESULT MapView::GetChartAt(double longitude, double latitude, zeza::IGeoDatabase** database,
                            ObjectKey* dataset) {
  if (!database || !dataset) return E_INVALIDARG;
  *database = nullptr;
  *dataset = ObjectKey{};
  int x = 0, y = 0;
  if (GeoToScreenDeg(latitude, longitude, &x, &y) != S_OK) return E_NOINTERFACE;
  com::ComPtr<zeza::IGeoInfo> info;
  {
    // The lock covers only the copying of the pointer. The reference taken here keeps the scene's
    // info alive if the scenes are swapped during the lookup below.
    std::lock_guard<util::CritSection> guard(*swapLock_);
    if (front_.dc) info = front_.info;
  }
  if (!info) return E_NOINTERFACE;
  // The scene tells the dataset on top at the pixel; of the attached
  // databases the first in drawing order that has one there answers.
  com::ComPtr<zeza::IGeoDatabase> drawn;
  ObjectKey key;
  if (info->GetDataSetAt(POINT{x, y}, drawn.ReleaseAndGetAddressOf(), &key) != S_OK || !drawn)
    return E_NOINTERFACE;
  for (const auto& d : databases_) {
    // Databases are matched by handle because the scene may hand back another interface pointer
    // than the one attached to the view. The attached one is returned.
    if (!d.database || HandleOf(d.database.get()) != HandleOf(drawn.get())) continue;
    *database = d.database.get();
    (*database)->AddRef();
    *dataset = key;
    return S_OK;
  }
  return E_NOINTERFACE;
}

// Scales are denominators, so a larger number is a coarser chart. With the view at 50000, a drawn
// 100000 chart gives 1; if 25000 charts are the only others drawn, the result is -1. 0 means that
// no chart differs from the view's scale or none was found, while a view without a drawn scene
// gives 1.
int MapView::CompareDrawnChartScales() {
  com::ComPtr<zeza::IGeoInfo> info;
  {
    std::lock_guard<util::CritSection> guard(*swapLock_);
    if (front_.dc) info = front_.info;
  }
  if (!info) return 1;
  int result = 0;
  for (const auto& d : databases_) {
    if (!d.database) continue;
    uint32_t n = 0;
    if (FAILED(info->GetDataSetCount(d.database.get(), &n)) || n == 0) continue;
    // The count sizes the key buffer, so it has to be asked before GetDataSets fills it.
    std::vector<ObjectKey> keys(n);
    if (FAILED(info->GetDataSets(d.database.get(), n, keys.data()))) continue;
    for (const ObjectKey& k : keys) {
      auto i = DatasetInfoOf(d.database.get(), k);
      if (!i || !IsChartDatasetType(i->type)) continue;
      if (i->scale > scale) return 1;  // an overscaled chart on screen decides
      if (i->scale < scale) result = -1;
    }
  }
  return result;
}

// Gives 1 when the view is zoomed in past the best scale (view 25000, best 50000), -1 when it is
// coarser and 0 when equal. A best scale of 0 means none is known, and the caller's default is
// returned.
int MapView::CompareWithBestScale(const GeoPoint* position, int byDefault) {
  uint32_t best = GetBestScale(position);
  if (best == 0) return byDefault;
  return scale < best ? 1 : scale > best ? -1 : 0;
}

// A null position stands for the view's centre. The answer comes through GetChartAt, so a position
// where no chart is drawn counts as not official.
bool MapView::IsCatalogueChartOfficial(const GeoPoint* position) {
  GeoPoint p = position ? *position : centre;
  com::ComPtr<zeza::IGeoDatabase> db;
  ObjectKey key;
  if (GetChartAt(nrm2deg(p.x), nrm2deg(p.y), db.ReleaseAndGetAddressOf(), &key) != S_OK)
    return false;
  auto info = DatasetInfoOf(db.get(), key);
  return info && OfficialInfo(*info);
}

// Changes only the scale: centre, rotation and query override are read from the view and handed
// back to PutView. The result is scaleD_ read after the change and cut to a whole number, or 0 for
// a zero request or a refused view.
uint32_t MapView::ZoomToScale(uint32_t chartScale) {
  if (chartScale == 0) return 0;
  double current = 0, rotation = 0;
  GeoPoint at;
  uint32_t queryOverride = 0;
  GetView(&current, &at.x, &at.y, &rotation, &queryOverride);
  if (PutView(chartScale, at, rotation, queryOverride) != 0) return 0;
  return static_cast<uint32_t>(scaleD_);
}

uint32_t MapView::ZoomToBestScale(const GeoPoint* position) {
  if (!initialised_ || !attached_) return 0;
  // When no best scale is found the 0 passes through ZoomToScale, which leaves the view as it is
  // and returns 0.
  return ZoomToScale(GetBestScale(position));
}

uint32_t MapView::ZoomToLargestChartScale(bool excludeWorld, const GeoPoint* position) {
  if (!initialised_ || !attached_) return 0;
  return ZoomToScale(GetLargestChartScale(position, excludeWorld));
}

// Sets the longer span against the shorter window side, so the area fits whichever way it lies,
// and 1.25 leaves a margin. Spans of 2000 by 1000 pixels at 10000 in a window of 1000 by 800 give
// 10000 * 1.25 * 2000 / 800 = 31250, where the long span takes 640 of the 800 pixels. A result of
// 0 means that nothing could be measured.
double FitAreaScale(uint32_t triedScale, double spanX, double spanY, int clientWidth,
                    int clientHeight) {
  const double numerator = triedScale * 1.25 * std::max(spanX, spanY);
  double divisor = std::min(clientWidth, clientHeight);
  if (divisor == 0) divisor = numerator;
  if (numerator == 0) return 0;
  return std::clamp(numerator / divisor, 1.0, static_cast<double>(kLargestScale));
}

HRESULT MapView::ZoomToArea(double lat1, double lon1, double lat2, double lon2, bool fit) {
  if (!window_ || !canvasViewport_ || !canvasProjection_) return kOleBlank;
  const RECT client = ClientRect();
  const int w = client.right - client.left, h = client.bottom - client.top;
  // The arguments come as latitude, longitude in degrees, while GeoPoint holds longitude in x and
  // latitude in y.
  const GeoPoint a{deg2nrm(lon1), deg2nrm(lat1)}, b{deg2nrm(lon2), deg2nrm(lat2)};
  if (a == b) {
    // One point: moved into the uncovered part of the view only when it
    // lies outside the window.
    int x = 0, y = 0;
    if (GeoToScreen(a.y, a.x, &x, &y) == S_OK && x >= 0 && x < w && y >= 0 && y < h) return S_OK;
    BeginUpdate();
    GeoPoint target = CentreForInsets(a);
    CenterAt(&target);
    EndUpdate();
    return S_OK;
  }
  // The sum is formed in 64 bits because two 32-bit coordinates of the same sign can overflow when
  // added.
  const GeoPoint mid{static_cast<int32_t>((int64_t(a.x) + b.x) / 2),
                     static_cast<int32_t>((int64_t(a.y) + b.y) / 2)};
  BeginUpdate();
  double newScale = scaleD_;
  if (fit) {
    // The area's size in pixels at the first trial scale that shows it
    // wider and higher than a pixel, taken on a copy of the projection.
    static constexpr uint32_t kTrialScales[] = {10000, 50000, 300000, 500000, 3000000, 40000000};
    zeza::TGeoProjectionInit trial;
    canvasProjection_->GetInit(&trial);
    trial.centre = mid;
    // This pointer shares the projection object, which is projection2_ or else canvasProjection_
    // itself. Its settings are therefore saved here and must be put back after the trials.
    com::ComPtr<zeza::IGeoProjection> copy = projection2_ ? projection2_ : canvasProjection_;
    zeza::TGeoProjectionInit saved;
    copy->GetInit(&saved);
    uint32_t tried = 0;
    double spanX = 0, spanY = 0;
    for (uint32_t s : kTrialScales) {
      tried = s;
      trial.scale = s;
      copy->SetInit(&trial);
      const GeoPoint corners[2] = {a, b};
      POINT px[2]{};
      copy->GeoToMap(2, corners, px);
      spanX = std::abs(double(px[1].x) - px[0].x);
      spanY = std::abs(double(px[1].y) - px[0].y);
      // Leaves tried and the spans as a matching pair, which FitAreaScale relies on to convert
      // pixels into a scale.
      if (spanX != 0 && spanY != 0) break;
    }
    copy->SetInit(&saved);
    // A 0 keeps the current scale, so the view is then only recentred.
    if (double s = FitAreaScale(tried, spanX, spanY, w, h); s != 0) newScale = s;
  }
  PutView(newScale, mid, rotation_, queryScaleOverride_);
  EndUpdate();
  return S_OK;
}

// Asks the attached databases, not the drawn scene. One database whose dataset has the status bit
// or an up-to-date value other than -1 is enough; properties that cannot be read count for
// nothing.
bool MapView::HasChartData(const GeoPoint* position) {
  GeoPoint p = position ? *position : centre;
  for (const auto& d : databases_) {
    ObjectKey key;
    if (!d.database || !SmallestScaleDatasetAt(d.database.get(), p, &key)) continue;
    com::ComPtr<zeza::IGeoDataSet> ds;
    if (FAILED(d.database->OpenDataSet(key, ds.ReleaseAndGetAddressOf())) || !ds) continue;
    com::Variant status, upToDate;
    if (SUCCEEDED(ds->GetProperty(zeza::GEODS_PROP_STATUS, &status)))
      if (auto v = status.Get<VT_I4>(); v && (*v & 2)) return true;
    if (SUCCEEDED(ds->GetProperty(zeza::GEODS_PROP_UP_TO_DATE, &upToDate)))
      if (auto v = upToDate.Get<VT_I4>(); v && *v != -1) return true;
  }
  return false;
}

int32_t MapView::GetCatalogueFilterState() {
  com::ComPtr<zeza::IGeoInfo> info;
  {
    std::lock_guard<util::CritSection> guard(*swapLock_);
    if (front_.dc) info = front_.info;
  }
  if (!info) return 0;
  void* raw = nullptr;
  if (FAILED(info->QueryInterface(zeza::ICatalogueFilterState::iid, &raw)) || !raw) return 0;
  com::ComPtr<zeza::ICatalogueFilterState> state;
  // QueryInterface has already added a reference, so Attach takes it over without adding a second
  // one.
  state.Attach(static_cast<zeza::ICatalogueFilterState*>(raw));
  int32_t value = 0;
  return SUCCEEDED(state->GetState(&value)) ? value : 0;
}

int MapView::GetScaleLevels(std::vector<TMapScaleLevelItem>* items, bool excludeWorld,
                            const GeoPoint* position) {
  if (!items) return 0;
  {
    std::lock_guard<std::mutex> guard(scaleLevelLock_);
    const bool hasPos = position != nullptr;
    // A hit needs the same exclude flag and exactly the same position, or no position in both
    // cases. An empty cached list does not count as a hit, so it is computed again.
    if (scaleLevelCacheValid_ && !scaleLevelCache_.empty() && scaleLevelCacheExclude_ == excludeWorld &&
        scaleLevelCacheHasPos_ == hasPos && (!hasPos || *position == scaleLevelCachePos_)) {
      *items = scaleLevelCache_;
      return 1;
    }
  }
  items->clear();
  return ComputeScaleLevels(items, excludeWorld, position);
}

int MapView::GetVisibleArea(GeoRect* out) {
  if (!out || !window_) return 0;
  RECT client = ClientRect();
  ViewInsets insets = GetViewInsets(this);
  // Only the part of the window left free by the insets counts as visible. The output is written
  // only if the conversion succeeds.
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
  // Held for the whole comparison so that the scenes cannot be swapped while one is being checked.
  std::lock_guard<util::CritSection> guard(*swapLock_);
  const Scene& s = which == 0 ? front_ : back_;
  return s.IsValidFor(ClientRect(), CurrentKey()) ? 1 : 0;
}

HRESULT MapView::RunQueries(TMapViewQueries& list, int flag, com::IUnknown*) {
  // Held through a pointer because drawLock_ may be null and a lock_guard cannot be created empty.
  // It is destroyed after ReleaseQueries has returned, so the lock spans the whole call.
  std::unique_ptr<std::lock_guard<util::CritSection>> guard;
  if (drawLock_) guard = std::make_unique<std::lock_guard<util::CritSection>>(*drawLock_);
  return ReleaseQueries(list, flag != 0, nullptr);
}

}  // namespace kovren
