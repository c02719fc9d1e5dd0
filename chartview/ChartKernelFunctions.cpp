/*
 * Reads chart datasets' information records and answers questions about them, tests object classes
 * against fixed sets, and holds two small helpers for drawing and docking speeds. The readers and
 * both database tests go through ReadInfo, where a missing database, a failed call and an
 * unreadable record all come out as an empty result. GetFirstDatasetOfficialFlag and
 * IsOfficialDatabase walk the dataset keys one at a time until a record settles the answer.
 * Callers with a dataset object go through GetDatasetScales, which first asks it for its database
 * and key. No state is kept between calls.
 */
#include "chartview/ChartKernelFunctions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "platform/com/SafeArray.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {

namespace {

// The last entry is -1 read as unsigned; IsOfficialDatabase casts the signed source agency before
// it searches here.
constexpr uint32_t kForeignSources[] = {3000, 3001, 3005, 3008, 3011, 65535, 4294967295u};
constexpr int32_t kHazardClasses[] = {5,  6,  7,  8,  9,  11, 14, 15, 16,  17,  18,  19,  21,  34,  39, 55,
                                      66, 76, 77, 80, 84, 86, 87, 89, 90, 93, 98, 129, 153, 159, 163};
constexpr int32_t kAreaClasses[] = {4, 27, 68, 82, 83, 88, 112, 120, 133, 135, 150};

std::optional<zeza::DatasetInfo> ReadInfo(zeza::IGeoDatabase* db, const ObjectKey& key) {
  if (!db) return std::nullopt;
  com::SafeArray record;
  if (FAILED(db->GetDataSetInfo(key, &record)) || !record.data()) return std::nullopt;
  // The span only views the array's bytes, so the record must stay alive until FromBytes has
  // returned.
  return zeza::DatasetInfo::FromBytes(
      std::span<const uint8_t>(static_cast<const uint8_t*>(record.data()), record.size()));
}

// Lets the readers take null for outputs the caller does not want.
template <typename T>
void Put(T* out, T v) {
  if (out) *out = v;
}

}  // namespace

HRESULT QueryGeoDatabase(com::IUnknown* object, zeza::IGeoDatabase** out) {
  if (!object || !out) return E_INVALIDARG;
  *out = nullptr;
  // Asked before IGeoDatabase, so an object that offers both interfaces yields the database it is
  // attached to.
  com::ComPtr<zeza::IManualUpdate> manual;
  if (SUCCEEDED(object->QueryInterface(zeza::IManualUpdate::iid,
                                       reinterpret_cast<void**>(manual.ReleaseAndGetAddressOf()))) &&
      manual)
    return manual->GetDatabase(out, nullptr);
  return object->QueryInterface(zeza::IGeoDatabase::iid, reinterpret_cast<void**>(out));
}

uint32_t GetFirstDatasetOfficialFlag(zeza::IGeoDatabase* db, const GeoRect& area) {
  if (!db) return 0;
  try {
    com::ComPtr<zeza::IGeoDataSetIterator> it;
    if (FAILED(db->GetDataSetIterator(it.ReleaseAndGetAddressOf())) || !it) return 0;
    GeoCover cover;
    // The rectangle becomes a cover because Select takes one; the iterator then walks the selected
    // datasets.
    GeoCover__asn_GeoRect(&cover, &area);
    it->Reset();
    if (FAILED(it->Select(&cover, 0, 0xFFFFFFFFu))) return 0;
    for (;;) {
      ObjectKey key;
      uint32_t fetched = 0;
      // The count is tested as well as the result, because a call that succeeds may still deliver
      // no key.
      if (FAILED(it->NextKeys(1, &key, &fetched)) || fetched == 0) return 0;
      if (auto info = ReadInfo(db, key)) return info->unofficial == 0 ? kOfficialFirstDatasetFlag : 0;
    }
  } catch (...) {
    // An exception gives the same 0 as unofficial data, so callers need no handler.
    return 0;
  }
}

HRESULT GetDatasetInfoEx(zeza::IGeoDatabase* db, const ObjectKey& dataset, uint32_t* scale,
                         int32_t* band, int32_t* unofficial, int32_t* sourceAgency) {
  // The record is read before an output is written, so on failure the caller's variables keep
  // their values.
  auto info = ReadInfo(db, dataset);
  if (!info) return E_INVALIDARG;
  Put(scale, info->scale);
  Put(band, info->band);
  Put(unofficial, info->unofficial);
  Put(sourceAgency, info->sourceAgency);
  return S_OK;
}

HRESULT GetDatasetInfo(zeza::IGeoDatabase* db, const ObjectKey& dataset, uint32_t* scale,
                       int32_t* band, int32_t* unofficial) {
  return GetDatasetInfoEx(db, dataset, scale, band, unofficial, nullptr);
}

HRESULT GetDatasetScaleBand(zeza::IGeoDatabase* db, const ObjectKey& dataset, uint32_t* scale,
                            int32_t* band) {
  return GetDatasetInfoEx(db, dataset, scale, band, nullptr, nullptr);
}

HRESULT GetDatasetScales(zeza::IGeoDataSet* dataset, uint32_t* scale, int32_t* band, int32_t* unofficial) {
  if (!dataset) return E_INVALIDARG;
  com::ComPtr<zeza::IGeoDatabase> db;
  ObjectKey key;
  if (FAILED(dataset->GetDatabase(db.ReleaseAndGetAddressOf())) || FAILED(dataset->GetKey(&key)))
    return E_INVALIDARG;
  return GetDatasetInfo(db.get(), key, scale, band, unofficial);
}

HRESULT GetDatasetScaleAndBand(zeza::IGeoDataSet* dataset, uint32_t* scale, int32_t* band) {
  return GetDatasetScales(dataset, scale, band, nullptr);
}

bool IsOfficialDatabase(zeza::IGeoDatabase* db) {
  if (!db) return false;
  try {
    com::ComPtr<zeza::IGeoDataSetIterator> it;
    if (FAILED(db->GetDataSetIterator(it.ReleaseAndGetAddressOf())) || !it) return false;
    it->Reset();
    for (;;) {
      ObjectKey key;
      uint32_t fetched = 0;
      if (FAILED(it->NextKeys(1, &key, &fetched)) || fetched == 0) return false;
      auto info = ReadInfo(db, key);
      // Unreadable records and other types are passed over; the first readable record of type 0
      // decides for the whole database, and later ones are not looked at.
      if (!info || info->type != 0) continue;
      const auto source = static_cast<uint32_t>(info->sourceAgency);
      return info->unofficial == 0 &&
             std::find(std::begin(kForeignSources), std::end(kForeignSources), source) ==
                 std::end(kForeignSources);
    }
  } catch (...) {
    return false;
  }
}

bool IsHazardClass(int32_t c) {
  return std::find(std::begin(kHazardClasses), std::end(kHazardClasses), c) != std::end(kHazardClasses);
}

bool IsAreaClass(int32_t c) {
  return std::find(std::begin(kAreaClasses), std::end(kAreaClasses), c) != std::end(kAreaClasses);
}

bool IsHazardOrAreaClass(zeza::IGeoObject* object) {
  int32_t code = 0;
  if (!object || FAILED(object->GetClassCode(&code))) return false;
  return IsHazardClass(code) || IsAreaClass(code);
}

void FillRectColour(HDC dc, int left, int top, int width, int height, COLORREF colour) {
  if (!dc) return;
  // Right and bottom lie outside the filled area, so left 10 and width 5 fill columns 10 to 14.
  const RECT r{left, top, left + width, top + height};
  const COLORREF old = SetBkColor(dc, colour);
  ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
  // Puts the caller's background colour back, since the context is shared with other drawing.
  SetBkColor(dc, old);
}

TransverseSpeeds ComputeTransverseSpeeds(double cog, double sog, double heading, double secondHeading,
                                         double distanceM) {
  constexpr double kRad = std::numbers::pi / 180.0;
  // Nautical miles per second. Without speed both components are exactly 0, whatever the course
  // holds.
  const double v = sog / 3600.0;
  const double a = (cog - heading) * kRad;
  const double transverse = v == 0 ? 0.0 : v * std::sin(a);
  const double longitudinal = v == 0 ? 0.0 : v * std::cos(a);
  // The turning part for the distance between the points: 185.2 m is 0.1 nautical miles, and a
  // heading change of 1 degree (0.01745 rad) gives 0.001745, or 6.28 knots after the factor 3600.
  // It is added at the bow and subtracted at the stern.
  const double r = distanceM / 1852.0 * ((secondHeading - heading) * kRad);
  return {(transverse + r) * 3600.0, (transverse - r) * 3600.0, longitudinal * 3600.0};
}

}  // namespace kovren
