#include "platform/zeza/DatasetRegions.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/ComCalls.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IMapViewport.h"
#include "platform/zeza/SafetyGeometry_p.h"
#include "platform/zeza/Strings_p.h"
#include "platform/zeza/ListEnumerators.h"

namespace kovren::zeza {

namespace {

class DatasetRegion final : public com::ComObject<IDatasetRegion> {
 public:
  DatasetRegion(HRGN region, const ObjectKey& key, com::ComPtr<IGeoDatabase> database)
      : region_(region), key_(key), database_(std::move(database)) {}
  ~DatasetRegion() override {
    if (region_) DeleteObject(region_);
  }

  HRESULT GetRegion(HRGN* region) override {
    return GiveOut(region, region_);
  }
  HRESULT GetDataSetKey(ObjectKey* key) override {
    return GiveOut(key, key_);
  }
  HRESULT GetDatabase(IGeoDatabase** database) override {
    return GiveOut(database, com::ComPtr<IGeoDatabase>(database_).Detach());
  }

 private:
  HRGN region_;
  ObjectKey key_;
  com::ComPtr<IGeoDatabase> database_;
};

using DatasetRegionList = BatchList<IEnumDatasetRegions, IDatasetRegion>;

// The coverage rings of a dataset (property 13); false with the cause in
// `error` when the dataset gives none that can be read.
bool CoverageOf(IGeoDataSet* dataSet, std::vector<std::vector<GeoPoint>>& rings,
                std::string& error) {
  com::Variant v;
  HRESULT hr = dataSet->GetProperty(GEODS_PROP_COVERAGE, &v);
  if (FAILED(hr)) {
    error = "no coverage property";
    return false;
  }
  const com::SafeArray* a = v.array();
  if (!a || v.vt() != (VT_ARRAY | VT_I4) || a->GetDim() != 1) {
    error = "coverage is not a VT_ARRAY | VT_I4";
    return false;
  }
  const auto* data = static_cast<const int32_t*>(a->data());
  if (!data) {
    error = "empty coverage array";
    return false;
  }
  return detail::ReadCoverageRings(std::span(data, a->size()), rings, &error);
}

// The device region of the rings, or null with the cause in `error`.
HRGN DeviceRegion(const std::vector<std::vector<GeoPoint>>& rings, const GeoCanvas& canvas,
                  std::string& error) {
  std::vector<POINT> points;
  std::vector<int> counts;
  for (const auto& ring : rings) {
    if (ring.empty()) continue;
    std::vector<POINT> map(ring.size());
    if (FAILED(canvas.projection->GeoToMap(static_cast<uint32_t>(ring.size()), ring.data(),
                                           map.data()))) {
      error = "the projection failed";
      return nullptr;
    }
    if (canvas.viewport) {
      std::vector<POINT> turned(map.size());
      if (FAILED(canvas.viewport->MapToWinPoints(static_cast<uint32_t>(map.size()), map.data(),
                                                 turned.data()))) {
        error = "the viewport failed";
        return nullptr;
      }
      map.swap(turned);
    }
    points.insert(points.end(), map.begin(), map.end());
    counts.push_back(static_cast<int>(map.size()));
  }
  if (points.empty()) return CreateRectRgn(0, 0, 0, 0);
  LPtoDP(canvas.dc, points.data(), static_cast<int>(points.size()));
  HRGN region = CreatePolyPolygonRgn(points.data(), counts.data(), static_cast<int>(counts.size()),
                                     ALTERNATE);
  if (!region) error = "no region could be made";
  return region;
}

// The calculator's calls: false (E_POINTER) for a null out, source, canvas,
// device context or projection; the out is cleared first.
template <class Out, class Source>
bool Prepared(Out** out, Source* source, const GeoCanvas* canvas) {
  if (!out) return false;
  *out = nullptr;
  return source && canvas && canvas->dc && canvas->projection;
}

// The database of a dataset or of a dataset iterator (null when it has none).
template <class Source>
com::ComPtr<IGeoDatabase> DatabaseOf(Source* source) {
  com::ComPtr<IGeoDatabase> database;
  source->GetDatabase(database.ReleaseAndGetAddressOf());
  return database;
}

}  // namespace

std::atomic<int> DatasetRegionsCalculator::made_{0};

DatasetRegionsCalculator::DatasetRegionsCalculator() { made_.fetch_add(1); }

com::ComPtr<DatasetRegionsCalculator> DatasetRegionsCalculator::Shared() {
  static std::mutex lock;
  static com::ComPtr<DatasetRegionsCalculator> shared;
  std::lock_guard guard(lock);
  if (!shared) shared = com::MakeCom<DatasetRegionsCalculator>();
  return shared;
}

int DatasetRegionsCalculator::Made() { return made_.load(); }

HRESULT DatasetRegionsCalculator::RegionOf(IGeoDataSet* dataSet, IGeoDatabase* database,
                                           const GeoCanvas& canvas,
                                           com::ComPtr<IDatasetRegion>* out) {
  ObjectKey key;
  dataSet->GetKey(&key);
  std::string error;
  std::vector<std::vector<GeoPoint>> rings;
  if (!CoverageOf(dataSet, rings, error)) {
    util::OutputDebugString(detail::Cat(
        {"DatasetRegionsCalculator: data set ", DataSetNameOf(key), " left out: ", error}));
    return E_INVALIDARG;
  }
  HRGN region = DeviceRegion(rings, canvas, error);
  if (!region) {
    util::OutputDebugString(
        detail::Cat({"DatasetRegionsCalculator: data set ", DataSetNameOf(key), ": ", error}));
    return E_FAIL;
  }
  *out = com::ComPtr<IDatasetRegion>(
      com::MakeCom<DatasetRegion>(region, key, com::ComPtr<IGeoDatabase>(database)).get());
  return S_OK;
}

HRESULT DatasetRegionsCalculator::GetRegions(IGeoDataSetIterator* dataSets, const GeoCanvas* canvas,
                                             IEnumDatasetRegions** regions) {
  if (!Prepared(regions, dataSets, canvas)) return E_POINTER;
  com::ComPtr<IGeoDatabase> database = DatabaseOf(dataSets);
  std::vector<com::ComPtr<IDatasetRegion>> list;
  com::ComPtr<IGeoDataSet> dataSet;
  uint32_t fetched = 0;
  while (dataSets->Next(1, dataSet.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
    com::ComPtr<IDatasetRegion> region;
    HRESULT hr = RegionOf(dataSet.get(), database.get(), *canvas, &region);
    if (hr == E_INVALIDARG) continue;  // coverage unreadable: left out
    if (FAILED(hr)) return hr;
    list.push_back(std::move(region));
  }
  *regions = com::MakeCom<DatasetRegionList>(std::move(list)).Detach();
  return S_OK;
}

HRESULT DatasetRegionsCalculator::GetDataSetRegion(IGeoDataSet* dataSet, const GeoCanvas* canvas,
                                                   IDatasetRegion** region) {
  if (!Prepared(region, dataSet, canvas)) return E_POINTER;
  com::ComPtr<IDatasetRegion> out;
  HRESULT hr = RegionOf(dataSet, DatabaseOf(dataSet).get(), *canvas, &out);
  if (SUCCEEDED(hr)) *region = out.Detach();
  return hr;
}

}  // namespace kovren::zeza
