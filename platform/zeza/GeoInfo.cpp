/*
 * Keeps the record of one drawn frame: per database, the datasets shown with their device regions,
 * drawn object keys, depth areas and safety contour. AddDataSet fills it, SetDrawnSafetyContour
 * then completes a dataset already there, and the Get methods answer from the result until Clear
 * empties it. Public methods that touch the record hold lock_ throughout, while Find and
 * FindDataSet take no lock themselves and count on their caller holding it. Datasets are matched
 * by bytes 8 to 15 of their key, so an object's key finds its dataset too.
 */
#include "platform/zeza/GeoInfo.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Portrayal_p.h"

namespace kovren::zeza {

namespace {

// Copies only the dataset name half, so an object's key passed as a dataset key does not bring its
// long name into the record.
ObjectKey NormalDataSetKey(const ObjectKey& k) {
  ObjectKey out;
  std::memcpy(out.bytes.data() + 8, k.bytes.data() + 8, 8);
  return out;
}

// The region of RGNDATA bytes; null for none or malformed bytes.
HRGN RegionOf(const std::vector<uint8_t>& bytes) {
  // ExtCreateRegion reads the header, so shorter input is turned away first. The caller owns the
  // handle and must free it with DeleteObject.
  if (bytes.size() < sizeof(RGNDATAHEADER)) return nullptr;
  return ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()),
                         reinterpret_cast<const RGNDATA*>(bytes.data()));
}

}  // namespace

uint32_t DatabaseHandle(IGeoDatabase* database) {
  uint32_t h = 0;
  if (!database || FAILED(database->GetHandle(&h))) return 0;
  return h;
}

com::ComPtr<GeoInfo> GeoInfo::Create() { return com::MakeCom<GeoInfo>(); }

com::ComPtr<GeoInfo> GeoInfo::From(com::IUnknown* source) {
  if (!source) return nullptr;
  com::ComPtr<IGeoInfo> info;
  if (FAILED(source->QueryInterface(IGeoInfo::iid, reinterpret_cast<void**>(info.ReleaseAndGetAddressOf()))))
    return nullptr;
  return com::ComPtr<GeoInfo>(dynamic_cast<GeoInfo*>(info.get()));
}

// A database matches by a non-zero handle or by pointer, so two objects with the same handle share
// one entry. With handle 0 only the same pointer matches. The result points into databases_ and
// holds only until that vector grows or is cleared.
GeoInfo::Database* GeoInfo::Find(IGeoDatabase* database) {
  uint32_t h = DatabaseHandle(database);
  for (Database& d : databases_)
    if ((h && d.handle == h) || d.database.get() == database) return &d;
  return nullptr;
}

GeoInfo::DataSet* GeoInfo::FindDataSet(IGeoDatabase* database, const ObjectKey& key) {
  Database* d = Find(database);
  if (!d) return nullptr;
  for (DataSet& s : d->dataSets)
    if (SameDataSetName(s.key, key)) return &s;
  return nullptr;
}

HRESULT GeoInfo::Clear() {
  std::lock_guard lk(lock_);
  databases_.clear();
  catalogueFilter_ = CATALOGUE_FILTER_NONE;
  return S_OK;
}

HRESULT GeoInfo::GetState(int32_t* state) {
  if (!state) return E_POINTER;
  std::lock_guard lk(lock_);
  *state = catalogueFilter_;
  return S_OK;
}

void GeoInfo::NoteFilteredObject() {
  std::lock_guard lk(lock_);
  catalogueFilter_ = CATALOGUE_FILTER_OBJECTS_HIDDEN;
}

HRESULT GeoInfo::GetDatabaseCount(uint32_t* count) {
  if (!count) return E_POINTER;
  std::lock_guard lk(lock_);
  *count = static_cast<uint32_t>(databases_.size());
  return S_OK;
}

HRESULT GeoInfo::GetDatabases(uint32_t count, IGeoDatabase** out) {
  if (count && !out) return E_POINTER;
  std::lock_guard lk(lock_);
  // Slots past the end become null and the result S_FALSE: with 2 databases and count 3, out gets
  // two references for the caller to release, then a null.
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = nullptr;
    if (i < databases_.size()) {
      out[i] = databases_[i].database.get();
      if (out[i]) out[i]->AddRef();
    }
  }
  return count <= databases_.size() ? S_OK : S_FALSE;
}

HRESULT GeoInfo::GetDataSetCount(IGeoDatabase* database, uint32_t* count) {
  if (!count) return E_POINTER;
  std::lock_guard lk(lock_);
  Database* d = Find(database);
  *count = d ? static_cast<uint32_t>(d->dataSets.size()) : 0;
  return S_OK;
}

HRESULT GeoInfo::GetDataSets(IGeoDatabase* database, uint32_t count, ObjectKey* out) {
  if (count && !out) return E_POINTER;
  std::lock_guard lk(lock_);
  Database* d = Find(database);
  uint32_t n = d ? static_cast<uint32_t>(d->dataSets.size()) : 0;
  for (uint32_t i = 0; i < count; ++i) out[i] = i < n ? d->dataSets[i].key : ObjectKey{};
  return count <= n ? S_OK : S_FALSE;
}

HRESULT GeoInfo::GetDataSetAt(POINT device, IGeoDatabase** database, ObjectKey* dataSet) {
  if (!database || !dataSet) return E_POINTER;
  *database = nullptr;
  *dataSet = ObjectKey{};
  std::lock_guard lk(lock_);
  // Datasets are tried in the order they were added, and the first region holding the pixel wins.
  // Each test builds a GDI region from the stored bytes and frees it before the possible return.
  for (Database& d : databases_)
    for (DataSet& s : d.dataSets) {
      HRGN r = RegionOf(s.region);
      bool in = r && PtInRegion(r, device.x, device.y);
      if (r) DeleteObject(r);
      if (in) {
        *database = d.database.get();
        if (*database) (*database)->AddRef();
        *dataSet = s.key;
        return S_OK;
      }
    }
  return S_FALSE;
}

HRESULT GeoInfo::GetDrawnObjects(IGeoDatabase* database, const ObjectKey& dataSet,
                                 com::SafeArray* keys) {
  if (!keys) return E_POINTER;
  std::lock_guard lk(lock_);
  DataSet* s = FindDataSet(database, dataSet);
  size_t n = s ? s->drawn.size() : 0;
  // Keys go out back to back, 16 bytes each and in sorted order: 3 keys make 48 bytes. An unknown
  // dataset gives an empty array and still S_OK.
  com::SafeArray a(VT_UI1, static_cast<uint32_t>(n * 16));
  void* data = nullptr;
  if (n && SUCCEEDED(a.AccessData(&data))) {
    for (size_t i = 0; i < n; ++i)
      std::memcpy(static_cast<uint8_t*>(data) + 16 * i, s->drawn[i].bytes.data(), 16);
    a.UnaccessData();
  }
  *keys = std::move(a);
  return S_OK;
}

HRESULT GeoInfo::GetDepthAt(IGeoDatabase* database, const ObjectKey* dataSet,
                            const GeoPoint& position, com::Variant* depth) {
  if (!depth) return E_POINTER;
  std::lock_guard lk(lock_);
  double best = DBL_MAX;
  const detail::S57Codes& codes = detail::S57Codes::Get();
  int32_t drval1 = codes.Attr("DRVAL1");
  auto search = [&](const DataSet& s) {
    double least = DBL_MAX;
    // The least DRVAL1 among the areas at the position counts: 5 and 10 give 5. An area without
    // that value counts as -1, so it wins over any positive depth.
    for (const auto& f : s.depthAreas)
      if (detail::AreaContains(*f, position))
        least = std::min(least, f->Number(drval1).value_or(-1.0));
    return least;
  };
  for (Database& d : databases_) {
    if (database && Find(database) != &d) continue;
    for (DataSet& s : d.dataSets) {
      if (dataSet && !SameDataSetName(s.key, *dataSet)) continue;
      // DBL_MAX doubles as the mark for nothing found. The first dataset with an area at the
      // position ends the whole search, and DBL_MAX reaches the caller when none has one.
      best = search(s);
      if (best != DBL_MAX) break;
    }
    if (best != DBL_MAX) break;
  }
  *depth = com::Variant::Of<VT_R8>(best);
  return S_OK;
}

HRESULT GeoInfo::GetDataSetBounds(IGeoDatabase* database, const ObjectKey* dataSet, int32_t flags,
                                  com::SafeArray* bounds) {
  if (!bounds || !dataSet) return E_POINTER;
  if (flags != 0) return E_INVALIDARG;
  std::lock_guard lk(lock_);
  DataSet* s = FindDataSet(database, *dataSet);
  std::vector<uint8_t> region;
  int32_t flag = 0;
  if (s && s->region.size() >= sizeof(RGNDATAHEADER)) {
    region = s->region;
    flag = 1;
  } else {
    RGNDATAHEADER empty;
    region.resize(sizeof empty);
    std::memcpy(region.data(), &empty, sizeof empty);
  }
  // The array is a 4-byte flag, 1 when a region is recorded, followed by the region bytes: a
  // region of 48 bytes makes an array of 52.
  com::SafeArray a(VT_UI1, static_cast<uint32_t>(4 + region.size()));
  void* data = nullptr;
  if (FAILED(a.AccessData(&data))) return E_OUTOFMEMORY;
  std::memcpy(data, &flag, 4);
  std::memcpy(static_cast<uint8_t*>(data) + 4, region.data(), region.size());
  a.UnaccessData();
  *bounds = std::move(a);
  return S_OK;
}

void GeoInfo::AddDataSet(IGeoDatabase* database, const ObjectKey& dataSet,
                         std::vector<uint8_t> region, std::vector<ObjectKey> drawn,
                         std::vector<std::shared_ptr<const detail::ChartFeature>> depthAreas) {
  std::lock_guard lk(lock_);
  Database* d = Find(database);
  if (!d) {
    databases_.push_back(Database{com::ComPtr<IGeoDatabase>(database), DatabaseHandle(database), {}});
    // push_back may move the entries, so the pointer is taken afterwards.
    d = &databases_.back();
  }
  std::sort(drawn.begin(), drawn.end());
  ObjectKey key = NormalDataSetKey(dataSet);
  for (DataSet& s : d->dataSets)
    if (SameDataSetName(s.key, key)) {
      // A second collection of the same dataset in one frame adds to it.
      std::vector<ObjectKey> merged;
      // Both lists must be sorted here, which the sort above ensures for the new one. Merging {A,
      // C} with {B, C} gives {A, B, C, C}, and unique then drops the second C because equal keys
      // stand side by side.
      std::merge(s.drawn.begin(), s.drawn.end(), drawn.begin(), drawn.end(),
                 std::back_inserter(merged));
      merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
      s.drawn = std::move(merged);
      s.depthAreas.insert(s.depthAreas.end(), depthAreas.begin(), depthAreas.end());
      if (!region.empty()) s.region = std::move(region);
      return;
    }
  d->dataSets.push_back(DataSet{key, std::move(region), std::move(drawn), std::move(depthAreas), std::nullopt});
}

void GeoInfo::SetDrawnSafetyContour(IGeoDatabase* database, const ObjectKey& dataSet, double metres) {
  std::lock_guard lk(lock_);
  if (DataSet* s = FindDataSet(database, NormalDataSetKey(dataSet))) s->safetyContour = metres;
}

std::optional<double> GeoInfo::DrawnSafetyContour(IGeoDatabase* database, const ObjectKey& dataSet) {
  std::lock_guard lk(lock_);
  const DataSet* s = FindDataSet(database, NormalDataSetKey(dataSet));
  return s ? s->safetyContour : std::nullopt;
}

}  // namespace kovren::zeza
