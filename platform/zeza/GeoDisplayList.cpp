#include "platform/zeza/GeoDisplayList.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/zeza/GeoInfo.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren::zeza {

GeoDisplayList::GeoDisplayList(std::vector<DataSet> dataSets, std::vector<Drawn> drawn)
    : dataSets_(std::move(dataSets)), drawn_(std::move(drawn)) {}

HRESULT GeoDisplayList::IsDrawnIn(const std::vector<Drawn>& drawn, IGeoObject* object,
                                  int32_t* out) {
  if (!object || !out) return E_POINTER;
  *out = 0;
  Drawn d;
  if (FAILED(object->GetKey(&d.key))) return E_FAIL;
  com::ComPtr<IGeoDatabase> db;
  if (SUCCEEDED(object->GetDatabase(db.ReleaseAndGetAddressOf()))) d.database = DatabaseHandle(db.get());
  *out = std::binary_search(drawn.begin(), drawn.end(), d) ? 1 : 0;
  return S_OK;
}

HRESULT GeoDisplayList::GetRegionIn(std::vector<DataSet>& dataSets, IGeoDatabase* database,
                                    const ObjectKey& dataSet, com::SafeArray* out) {
  if (!out) return E_POINTER;
  uint32_t h = DatabaseHandle(database);
  for (const DataSet& d : dataSets)
    if (d.database == h && SameDataSetName(d.key, dataSet)) {
      const std::vector<uint8_t>& bytes = d.replaced.empty() ? d.region : d.replaced;
      com::SafeArray a(VT_UI1, static_cast<uint32_t>(bytes.size()));
      void* data = nullptr;
      if (!bytes.empty() && SUCCEEDED(a.AccessData(&data))) {
        std::memcpy(data, bytes.data(), bytes.size());
        a.UnaccessData();
      }
      *out = std::move(a);
      return S_OK;
    }
  *out = com::SafeArray();
  return S_FALSE;
}

HRESULT GeoDisplayList::SetRegionIn(std::vector<DataSet>& dataSets, IGeoDatabase* database,
                                    const ObjectKey& dataSet, const com::SafeArray* data) {
  std::vector<uint8_t> bytes;
  if (data && data->size() > 0) {
    if (data->vt() != VT_UI1 || !data->data()) return E_INVALIDARG;
    const auto* p = static_cast<const uint8_t*>(data->data());
    bytes.assign(p, p + data->size());
    // Only bytes that make a region are taken.
    HRGN r = bytes.size() >= sizeof(RGNDATAHEADER)
                 ? ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()),
                                   reinterpret_cast<const RGNDATA*>(bytes.data()))
                 : nullptr;
    if (!r) return E_INVALIDARG;
    DeleteObject(r);
  }
  uint32_t h = DatabaseHandle(database);
  for (DataSet& d : dataSets)
    if (d.database == h && SameDataSetName(d.key, dataSet)) {
      d.replaced = std::move(bytes);
      return S_OK;
    }
  if (bytes.empty()) return S_OK;
  DataSet d;
  d.database = h;
  std::memcpy(d.key.bytes.data() + 8, dataSet.bytes.data() + 8, 8);
  d.replaced = std::move(bytes);
  dataSets.push_back(std::move(d));
  return S_OK;
}

HRESULT GeoDisplayList::IsDrawn(IGeoObject* object, int32_t* drawn) {
  std::lock_guard lk(lock_);
  return IsDrawnIn(drawn_, object, drawn);
}

HRESULT GeoDisplayList::GetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                                         com::SafeArray* regionData) {
  std::lock_guard lk(lock_);
  return GetRegionIn(dataSets_, database, dataSet, regionData);
}

HRESULT GeoDisplayList::SetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                                         const com::SafeArray* regionData) {
  std::lock_guard lk(lock_);
  return SetRegionIn(dataSets_, database, dataSet, regionData);
}

}  // namespace kovren::zeza
