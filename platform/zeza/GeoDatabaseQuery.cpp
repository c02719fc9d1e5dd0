/*
 * Delivers the stored objects that match an area, a scale, classes and a caller's filter, working
 * through one dataset at a time. Prepare chooses and orders the datasets, and Next hands out
 * objects from a queue that LoadNextDataSet refills when it runs empty. Objects are narrowed in
 * stages: by dataset, by the store's search, by Passes and last by the filter. Changing the area,
 * the dataset names or the classes clears prepared_, so the next fetch prepares again and starts
 * from the first dataset.
 */
#include "platform/zeza/GeoDatabaseQuery.h"

#include <algorithm>
#include <unordered_set>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/ComCalls.h"
#include "platform/zeza/GeoDataSet.h"
#include "platform/zeza/GeoDataSetIterator.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoObject.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/Portrayal_p.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

namespace {

// The whole world as one rectangle the spatial index can search.
constexpr GeoRect kEverywhere{INT32_MIN, -0x40000000, INT32_MAX, 0x40000000};

}  // namespace

GeoDatabaseQuery::GeoDatabaseQuery(DatabaseContext context) : context_(std::move(context)) {}

HRESULT GeoDatabaseQuery::GetDatabase(IGeoDatabase** database) {
  if (!database) return E_POINTER;
  *database = context_.database->geoDatabase();
  (*database)->AddRef();
  return S_OK;
}

HRESULT GeoDatabaseQuery::RestrictDataSets(std::span<const com::Variant> dataSets) {
  // Names are gathered aside, so a value of the wrong type leaves the earlier restriction
  // untouched. An empty span lifts the restriction.
  std::vector<std::string> names;
  for (const com::Variant& v : dataSets) {
    const com::Variant* value = &v;
    if (v.refVariant()) value = v.refVariant();
    const std::u16string* text = value->bstr();
    if (!text) return DISP_E_TYPEMISMATCH;
    std::string ansi = util::Utf16ToAnsi(*text);
    // Text that parses as a GUID is taken as a dataset key and turned into its name; other text is
    // used as the name itself.
    if (auto key = com::Guid::Parse(ansi))
      names.push_back(DataSetNameOf(key->ToKey()));
    else
      names.push_back(ansi);
  }
  setup_.dataSetNames = std::move(names);
  prepared_ = false;
  return S_OK;
}

HRESULT GeoDatabaseQuery::SetFilter(IGeoDatabaseQueryFilter* filter) {
  // The run stays prepared: Next asks the filter about each object as it leaves the queue, so a
  // new filter also applies to objects already read.
  filter_ = com::ComPtr<IGeoDatabaseQueryFilter>(filter);
  return S_OK;
}

HRESULT GeoDatabaseQuery::SetArea(const GeoCover* cover, uint32_t queryScale, uint32_t displayScale,
                                  uint32_t overrideScale) {
  setup_.cover = cover ? std::optional<GeoCover>(*cover) : std::nullopt;
  // Replaces whatever SetAreaByUsage set, including its usage range, so the later of the two calls
  // decides.
  setup_.byUsage = false;
  setup_.queryScale = queryScale;
  setup_.displayScale = displayScale;
  setup_.overrideScale = overrideScale;
  prepared_ = false;
  return S_OK;
}

HRESULT GeoDatabaseQuery::SetAreaByUsage(const GeoCover* cover, uint32_t usage,
                                         uint32_t lowestUsage, uint32_t highestUsage) {
  setup_.cover = cover ? std::optional<GeoCover>(*cover) : std::nullopt;
  setup_.byUsage = true;
  setup_.usage = usage;
  // The bounds may come in either order: 5 and 2 give the range 2 to 5, both included.
  setup_.lowestUsage = std::min(lowestUsage, highestUsage);
  setup_.highestUsage = std::max(lowestUsage, highestUsage);
  // A query scale of 0 turns off the scale limits in Passes, so here the usage range alone does
  // that choosing.
  setup_.queryScale = 0;
  prepared_ = false;
  return S_OK;
}

HRESULT GeoDatabaseQuery::Prepare() {
  // Stays false until the end, so after a failed read of the datasets the next call to Next tries
  // again.
  prepared_ = false;
  ended_ = false;
  failed_ = false;
  dataSets_.clear();
  pending_.clear();
  nextDataSet_ = 0;
  auto rows = context_.store->DataSets();
  if (!rows) {
    util::OutputDebugString(detail::Cat({"GeoDatabaseQuery: ", rows.error()}));
    return E_FAIL;
  }
  for (const StoredDataSet& d : *rows.value())
    if (TakesDataSet(d)) dataSets_.push_back(d);
  // Best data first: a drawing claims each dataset's coverage in this
  // order, so a harbour chart must come before the overview around it
  // (the store lists its datasets by name, which puts the smaller usage
  // bands first).
  std::stable_sort(dataSets_.begin(), dataSets_.end(), [](const StoredDataSet& a, const StoredDataSet& b) {
    if (a.info.intendedUsage != b.info.intendedUsage) return a.info.intendedUsage > b.info.intendedUsage;
    // Scales are denominators, so within one usage band 12000 comes before 50000. A scale of 0
    // counts as the largest number and goes last instead of first; equal entries keep the store's
    // order.
    const uint64_t sa = a.info.scale ? a.info.scale : UINT64_MAX, sb = b.info.scale ? b.info.scale : UINT64_MAX;
    return sa < sb;
  });
  prepared_ = true;
  return S_OK;
}

// Rewinds over the dataset list already chosen, so a dataset stored since the last Prepare is not
// seen. It also clears ended_, which lets a query stopped by its filter run again.
HRESULT GeoDatabaseQuery::Reset() {
  if (!prepared_) return Prepare();
  ended_ = false;
  failed_ = false;
  pending_.clear();
  nextDataSet_ = 0;
  return S_OK;
}

bool GeoDatabaseQuery::TakesDataSet(const StoredDataSet& d) const {
  if (!setup_.dataSetNames.empty() &&
      std::find(setup_.dataSetNames.begin(), setup_.dataSetNames.end(), d.name) ==
          setup_.dataSetNames.end())
    return false;
  if (setup_.byUsage) {
    auto u = static_cast<uint32_t>(d.info.intendedUsage);
    if (u < setup_.lowestUsage || u > setup_.highestUsage) return false;
  }
  // Compares with the dataset's bounds only, so a dataset can pass here and still yield no object.
  if (setup_.cover && !cross__GeoCover_GeoRect(*setup_.cover, d.info.bounds)) return false;
  return true;
}

std::vector<GeoRect> GeoDatabaseQuery::AreaRects() const {
  if (!setup_.cover) return {kEverywhere};
  return std::vector<GeoRect>(setup_.cover->rects().begin(), setup_.cover->rects().end());
}

bool GeoDatabaseQuery::Passes(const StoredObject& o) const {
  if (setup_.viewingGroups &&
      !setup_.viewingGroups->AnyOn(detail::ClassViewingGroups(o.classCode)))
    return false;
  // A larger number means a smaller scale. With scaleMin 50000 and scaleMax 10000, a query at
  // 25000 passes, one at 60000 fails the first test and one at 8000 the second. A limit of 0 is no
  // limit.
  uint32_t q = setup_.queryScale;
  if (q == 0) return true;
  // S-57: an object is for scales not smaller than 1:SCAMIN and not larger
  // than 1:SCAMAX.
  if (o.scaleMin != 0 && q > o.scaleMin) return false;
  if (o.scaleMax != 0 && q < o.scaleMax) return false;
  return true;
}

bool GeoDatabaseQuery::LoadNextDataSet() {
  // Goes on past datasets that leave nothing in the queue, so false means either the end or a read
  // error; failed_ tells Next which.
  while (nextDataSet_ < dataSets_.size()) {
    const StoredDataSet& d = dataSets_[nextDataSet_++];
    int64_t ids[] = {d.id};
    std::unordered_set<int64_t> seen;
    for (const GeoRect& r : AreaRects()) {
      auto found = context_.store->ObjectsInRect(r, ids, setup_.classes);
      if (!found) {
        util::OutputDebugString(detail::Cat({"GeoDatabaseQuery: ", found.error()}));
        failed_ = true;
        return false;
      }
      for (StoredObject& o : found.value()) {
        // An object that touches two rectangles of the area is found twice, but its id enters the
        // set once, so it is queued once.
        if (!seen.insert(o.id).second || !Passes(o)) continue;
        pending_.push_back(std::move(o));
      }
    }
    // The index gives no order; the objects come in import order.
    std::sort(pending_.begin(), pending_.end(),
              [](const StoredObject& a, const StoredObject& b) { return a.id < b.id; });
    pendingDataSetName_ = d.name;
    if (!pending_.empty()) return true;
  }
  return false;
}

HRESULT GeoDatabaseQuery::Next(uint32_t count, IGeoObject** objects, uint32_t* fetched) {
  if (fetched) *fetched = 0;
  if (count > 0 && !objects) return E_POINTER;
  if (!prepared_) {
    HRESULT hr = Prepare();
    if (FAILED(hr)) return hr;
  }
  uint32_t n = 0;
  while (n < count && !ended_) {
    if (pending_.empty() && !LoadNextDataSet()) {
      // Objects already placed by this call stay with the caller, and fetched counts them.
      if (failed_) return E_FAIL;
      break;
    }
    auto object =
        com::MakeCom<GeoObject>(context_, pendingDataSetName_, std::move(pending_.front()));
    pending_.pop_front();
    if (filter_) {
      int32_t verdict = GEOFILTER_INCLUDE;
      HRESULT hr = filter_->QueryObjectVisibility(object.get(), &verdict);
      // The object that draws the stop verdict is dropped, not delivered. A filter call that fails
      // counts as include.
      if (SUCCEEDED(hr) && verdict == GEOFILTER_STOP) {
        ended_ = true;
        break;
      }
      if (SUCCEEDED(hr) && verdict == GEOFILTER_EXCLUDE) continue;
    }
    // Detach passes the reference to the caller, who has to release each object.
    objects[n++] = object.Detach();
    if (fetched) *fetched = n;
  }
  // S_FALSE means fewer objects than asked for, possibly none; a count of 0 gives S_OK.
  return n == count ? S_OK : S_FALSE;
}

HRESULT GeoDatabaseQuery::GetDataSet(IGeoDataSet** dataSet) {
  if (!dataSet) return E_POINTER;
  *dataSet = nullptr;
  if (!prepared_) {
    HRESULT hr = Prepare();
    if (FAILED(hr)) return hr;
  }
  // Answers only when the choice is down to one dataset. With none or several the pointer stays
  // null under a success code, so callers must test it.
  if (dataSets_.size() != 1) return S_FALSE;
  *dataSet = com::MakeCom<GeoDataSet>(context_, dataSets_.front()).Detach();
  return S_OK;
}

HRESULT GeoDatabaseQuery::GetDataSetIterator(IGeoDataSetIterator** iterator) {
  if (!iterator) return E_POINTER;
  *iterator = nullptr;
  if (!prepared_) {
    HRESULT hr = Prepare();
    if (FAILED(hr)) return hr;
  }
  *iterator = static_cast<IGeoDataSetIterator*>(
      com::MakeCom<GeoDataSetIterator>(context_, dataSets_).Detach());
  return S_OK;
}

HRESULT GeoDatabaseQuery::Clone(IGeoDatabaseQuery** out) {
  if (!out) return E_POINTER;
  // The clone gets the set-up and shares the filter, but not the position: it starts unprepared
  // and chooses its own datasets at first use.
  auto c = com::MakeCom<GeoDatabaseQuery>(context_);
  c->setup_ = setup_;
  c->filter_ = filter_;
  *out = static_cast<IGeoDatabaseQuery*>(c.Detach());
  return S_OK;
}

// Marking the query prepared keeps Next from preparing it on its own, and ended_ keeps its loop
// from running. A later SetArea clears that mark, and the query then starts anew without a filter.
HRESULT GeoDatabaseQuery::End() {
  filter_ = nullptr;
  ended_ = true;
  pending_.clear();
  prepared_ = true;  // Next answers S_FALSE until Prepare
  return S_OK;
}

HRESULT GeoDatabaseQuery::GetOwner(com::Guid* classId) {
  return GiveOut(classId, CLSID_S52Symbology);
}

HRESULT GeoDatabaseQuery::SetProperty(int32_t id, const com::Variant& value) {
  if (id != GEOQUERY_OPTION_FLAGS) return E_INVALIDARG;
  auto v = value.As<VT_UI4>();
  if (!v) return DISP_E_TYPEMISMATCH;
  // The flags are part of the set-up, so a clone takes them over; a run in progress goes on
  // undisturbed.
  setup_.options = *v;
  return S_OK;
}

HRESULT GeoDatabaseQuery::GetProperty(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  return id == GEOQUERY_OPTION_FLAGS ? GiveOut(value, com::Variant::Of<VT_UI4>(setup_.options)) : E_INVALIDARG;
}

}  // namespace kovren::zeza
