/*
 * Keeps the last loaded forecast grids and storms together as one immutable content object and
 * answers item, time and value requests from it. A load reads its file without holding the content
 * lock, builds new content that carries over the half it did not load, and swaps the pointer under
 * that lock. Readers take the pointer once and work on it for the whole call, so one answer does
 * not mix old and new data. Times are stored as data times; the offset is added when times are
 * given out and subtracted when a query comes in.
 */
#include "platform/zeza/WeatherDataSet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/util/DebugOutput.h"

namespace kovren::zeza::weather {

namespace {

// The position in this list is the index GetItemProperty takes, so the order is part of the
// contract: grid classes first, then the two cyclone items.
std::vector<WeatherItem> BuildItems(const WeatherGrids* grids, const CycloneSet* cyclones) {
  std::vector<WeatherItem> items;
  if (grids != nullptr) {
    for (int32_t cls : grids->Classes()) {
      WeatherItem item;
      item.type = cls;
      item.hasTimes = grids->TimeRange(cls, item.first, item.last);
      items.push_back(item);
    }
  }
  if (cyclones != nullptr && !cyclones->cyclones.empty()) {
    WeatherItem item;
    // Track and cyclone share one time range, so the same item is pushed twice with only its type
    // changed.
    item.hasTimes = cyclones->TimeRange(item.first, item.last);
    item.type = kCycloneTrack;
    items.push_back(item);
    item.type = kCyclone;
    items.push_back(item);
  }
  return items;
}

// The forecast file of a delivery folder: its one *.grb file.
std::string ForecastInFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  // With an error code, a folder that cannot be opened gives an empty loop instead of an
  // exception, and the caller sees an empty name.
  std::error_code ec;
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    // The match is case-sensitive and needs at least one character before the dot: "a.grb" counts,
    // "A.GRB" and ".grb" do not.
    if (e.is_regular_file(ec) && name.size() > 4 && name.compare(name.size() - 4, 4, ".grb") == 0)
      found.push_back(e.path().string());
  }
  std::sort(found.begin(), found.end());
  // Two matching files give the same empty answer as none, since nothing here could choose between
  // them.
  return found.size() == 1 ? found.front() : std::string();
}

// The first storm in set order that lies within the tolerance answers, even when a later one is
// nearer.
void AnswerCyclone(const CycloneSet& set, double time, WeatherQueryRecord& r) {
  for (const Cyclone& c : set.cyclones) {
    std::optional<CycloneFix> at = CyclonePositionAt(c, time);
    if (!at) continue;
    double dlon = std::fabs(at->lon - r.lon);
    // Takes the short way round the globe: longitudes 179 and -179 differ by 358, which becomes 2.
    if (dlon > 180) dlon = 360 - dlon;
    // Longitude degrees shrink with latitude: at 60 north, 2 degrees of longitude count as 1
    // degree of distance.
    const double dist = std::hypot(dlon * std::cos(r.lat * M_PI / 180.0), at->lat - r.lat);
    if (dist > r.tolerance) continue;
    switch (r.valueId) {
      case kValCycloneTime: r.value = com::Variant::Of<VT_DATE>(at->time); break;
      case kValCycloneStatus: r.value = com::Variant::Of<VT_I2>(at->status); break;
      case kValCycloneName: r.value = com::Variant::Text(c.name); break;
      case kValCycloneCategory: r.value = com::Variant::Of<VT_I2>(c.category); break;
      case kValCycloneWmoHeader: r.value = com::Variant::Text(c.wmoHeader); break;
      case kValDirection: r.value = com::Variant::Of<VT_R8>(at->course); break;
      case kValSpeed: r.value = com::Variant::Of<VT_R8>(at->speed); break;
      case kValCycloneMaxWind: r.value = com::Variant::Of<VT_R8>(at->maxWind); break;
      case kValCycloneMaxGust: r.value = com::Variant::Of<VT_R8>(at->maxGust); break;
      default: break;
    }
    return;
  }
}

}  // namespace

void AnswerRecord(const WeatherContent& content, WeatherQueryRecord& r) {
  // Cleared first, so each path below that finds nothing leaves an empty value, not the answer of
  // an earlier query.
  r.value.Clear();
  const double dataTime = r.time - content.timeOffset;
  if (r.cls == kCyclone) {
    if (content.cyclones) AnswerCyclone(*content.cyclones, dataTime, r);
    return;
  }
  if (!content.grids) return;
  std::optional<double> v = InterpolateValue(*content.grids, r.cls, r.valueId, dataTime, r.lon, r.lat);
  if (v) r.value = com::Variant::Of<VT_R8>(*v);
}

WeatherDataSet::WeatherDataSet(WeatherLimits limits) : limits_(limits) {
  // Content exists from the start, so Snapshot() gives a valid pointer before the first load.
  content_ = std::make_shared<WeatherContent>();
}

void WeatherDataSet::Publish(std::shared_ptr<const WeatherGrids> grids,
                             std::shared_ptr<const CycloneSet> cyclones, double offset) {
  auto next = std::make_shared<WeatherContent>();
  // The items must be built before the two pointers are moved from in the next lines.
  next->items = BuildItems(grids.get(), cyclones.get());
  next->grids = std::move(grids);
  next->cyclones = std::move(cyclones);
  next->timeOffset = offset;
  std::lock_guard lock(mutex_);
  content_ = std::move(next);
}

std::shared_ptr<const WeatherContent> WeatherDataSet::Snapshot() const {
  std::lock_guard lock(mutex_);
  return content_;
}

std::string WeatherDataSet::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

HRESULT WeatherDataSet::Open() { return S_OK; }

HRESULT WeatherDataSet::LoadForecast(const std::string& path) {
  // Does not wait: a second load started meanwhile is refused at once and leaves lastError_
  // untouched.
  std::unique_lock load(loadMutex_, std::try_to_lock);
  if (!load.owns_lock()) return E_ACCESSDENIED;  // another load runs
  std::string file = path;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    file = ForecastInFolder(path);
    if (file.empty()) {
      std::lock_guard lock(mutex_);
      lastError_ = path + ": the folder holds no single .grb forecast file";
      util::OutputDebugString("<Weather::LoadForecast> " + lastError_);
      return kWxCannotAccess;
    }
  }
  GribReadResult r = ReadGribForecast(file, limits_);
  if (r.hr != S_OK) {
    std::lock_guard lock(mutex_);
    lastError_ = r.error;
    return r.hr;
  }
  std::shared_ptr<const WeatherContent> now = Snapshot();
  Publish(std::move(r.grids), now->cyclones, now->timeOffset);
  return S_OK;
}

HRESULT WeatherDataSet::LoadCyclones(const std::string& path) {
  std::unique_lock load(loadMutex_, std::try_to_lock);
  if (!load.owns_lock()) return E_ACCESSDENIED;
  CycloneReadResult r = ReadCycloneFile(path, limits_);
  if (r.hr < 0) {
    std::lock_guard lock(mutex_);
    lastError_ = path + ": " + r.error;
    return r.hr;
  }
  // loadMutex_ is still held, so no forecast load can replace the grids between this snapshot and
  // the publish.
  std::shared_ptr<const WeatherContent> now = Snapshot();
  Publish(now->grids, std::move(r.cyclones), now->timeOffset);
  return r.hr;
}

HRESULT WeatherDataSet::SetTimeOffset(double days) {
  if (!std::isfinite(days)) return E_INVALIDARG;
  std::lock_guard lock(mutex_);
  // Copies only pointers, items and offset; grids and storms stay shared. Items hold data times,
  // so they need no rebuild. content_ is read directly because Snapshot() would lock mutex_ a
  // second time.
  auto next = std::make_shared<WeatherContent>(*content_);
  next->timeOffset = days;
  content_ = std::move(next);
  return S_OK;
}

HRESULT WeatherDataSet::SetProperty(int32_t id, const com::Variant& value) {
  switch (id) {
    case kPropForecastPath:
    // Both forecast ids feed the same slot, so setting one replaces what the other loaded.
    case kPropForecastPath500:
    case kPropCyclonePath: {
      std::optional<std::string> text = value.text();
      if (!text) return DISP_E_TYPEMISMATCH;
      return id == kPropCyclonePath ? LoadCyclones(*text) : LoadForecast(*text);
    }
    case kPropTimeOffset: {
      std::optional<double> days = value.As<VT_R8>();
      if (!days) return DISP_E_TYPEMISMATCH;
      return SetTimeOffset(*days);
    }
    default:
      return E_INVALIDARG;
  }
}

HRESULT WeatherDataSet::GetProperty(int32_t id, com::Variant& out) const {
  if (id != kPropItemCount) return E_INVALIDARG;
  out = com::Variant::Of<VT_I4>(static_cast<int32_t>(Snapshot()->items.size()));
  return S_OK;
}

HRESULT WeatherDataSet::GetItemProperty(int32_t index, int32_t id, com::Variant& out) const {
  // The index check and the read use one snapshot, so a load finishing in between cannot shrink
  // the list under the index.
  std::shared_ptr<const WeatherContent> c = Snapshot();
  if (index < 0 || static_cast<size_t>(index) >= c->items.size()) return E_INVALIDARG;
  const WeatherItem& item = c->items[static_cast<size_t>(index)];
  switch (id) {
    case kItemPropType: out = com::Variant::Of<VT_I4>(item.type); return S_OK;
    case kItemPropFirstTime:
    case kItemPropLastTime:
      if (!item.hasTimes) return E_FAIL;
      out = com::Variant::Of<VT_DATE>(
          (id == kItemPropFirstTime ? item.first : item.last) + c->timeOffset);
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

HRESULT WeatherDataSet::QueryValues(std::span<WeatherQueryRecord> records) const {
  // One snapshot serves the whole batch, so its records agree on grids, storms and offset.
  std::shared_ptr<const WeatherContent> c = Snapshot();
  for (WeatherQueryRecord& r : records) AnswerRecord(*c, r);
  return S_OK;
}

}  // namespace kovren::zeza::weather
