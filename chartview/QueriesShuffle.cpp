#include "chartview/QueriesShuffle.h"

#include <algorithm>

#include "platform/com/Guid.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseQuery.h"

namespace kovren {

namespace {

bool Official(const ShuffleRecord& r) {
  return r.unofficial == 0 && r.source != 65535 && r.source != 4294967295u;
}

// -1 x first, +1 y first, 0 undecided: within 20 % the scales are equal.
int ScaleRule(const ShuffleRecord& x, const ShuffleRecord& y) {
  if (x.scale < static_cast<uint32_t>(0.8 * y.scale)) return -1;
  if (y.scale < static_cast<uint32_t>(0.8 * x.scale)) return 1;
  return 0;
}

int Smaller(uint32_t a, uint32_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

int CompareShuffleRecords(const ShuffleRecord& x, const ShuffleRecord& y, uint32_t referenceScale,
                          bool byScale) {
  const uint32_t lx = x.layer == 189 ? 0 : x.layer, ly = y.layer == 189 ? 0 : y.layer;
  if (lx < 100 && ly >= 100) return -1;
  if (ly < 100 && lx >= 100) return 1;
  const bool ox = Official(x), oy = Official(y);
  int c = 0;
  if (ox && oy) {
    if ((c = ScaleRule(x, y))) return c;
    return Smaller(x.layer, y.layer);
  }
  auto scaleOrBand = [&] { return byScale ? ScaleRule(x, y) : Smaller(y.band, x.band); };
  if (!ox && !oy) {
    if ((c = scaleOrBand())) return c;
    if ((c = Smaller(x.layer, y.layer))) return c;
    const bool sx = x.layer == 189, sy = y.layer == 189;
    if (sx != sy) return sx ? -1 : 1;
    return Smaller(x.scale, y.scale);
  }
  const ShuffleRecord& unofficial = ox ? y : x;
  if (unofficial.scale >= referenceScale) return ox ? -1 : 1;
  if ((c = scaleOrBand())) return c;
  if ((c = Smaller(x.layer, y.layer))) return c;
  return ox ? -1 : 1;
}

bool ShuffleRecordLess(const ShuffleRecord& x, const ShuffleRecord& y, uint32_t referenceScale,
                       bool byScale) {
  int c = CompareShuffleRecords(x, y, referenceScale, byScale);
  if (c) return c < 0;
  if (x.key1 != y.key1) return x.key1 > y.key1;
  if (x.key2 != y.key2) return x.key2 > y.key2;
  return x.queryIndex < y.queryIndex;
}

namespace {

// The chart datasets of a query as records; a dataset whose information
// cannot be read is skipped.
// The chart datasets of the query into `out`; the keys of its other datasets
// (tide stations, piracy incidents, ...), which take no part in the priority
// order, into `others`.
HRESULT Collect(zeza::IGeoDatabaseQuery* q, uint32_t index, std::vector<ShuffleRecord>& out,
                std::vector<ObjectKey>& others) {
  com::ComPtr<zeza::IGeoDataSetIterator> it;
  HRESULT hr = q->GetDataSetIterator(it.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  it->Reset();
  for (;;) {
    com::ComPtr<zeza::IGeoDataSet> ds;
    uint32_t fetched = 0;
    hr = it->Next(1, ds.ReleaseAndGetAddressOf(), &fetched);
    if (FAILED(hr)) return hr;
    if (fetched == 0) return S_OK;
    ShuffleRecord r;
    r.queryIndex = index;
    com::Variant layer;
    if (SUCCEEDED(ds->GetProperty(zeza::GEODS_PROP_TYPE, &layer)))
      if (auto v = layer.As<VT_UI1>()) r.layer = *v;
    com::Variant record;
    if (FAILED(ds->GetDescription(&record)) || !record.array() || !record.array()->data()) continue;
    auto info = zeza::DatasetInfo::FromBytes(std::span<const uint8_t>(
        static_cast<const uint8_t*>(record.array()->data()), record.array()->size()));
    if (!info) continue;
    if (info->type != 0 && info->type != 1 && info->type != 2 && info->type != 189) {
      ObjectKey key;
      if (SUCCEEDED(ds->GetKey(&key))) others.push_back(key);
      continue;
    }
    r.band = static_cast<uint32_t>(info->band);
    r.scale = info->scale;
    r.unofficial = static_cast<uint32_t>(info->unofficial);
    r.source = static_cast<uint32_t>(info->sourceAgency);
    r.key1 = info->edition;
    r.key2 = info->update;
    com::Variant update;
    if (SUCCEEDED(ds->GetProperty(zeza::GEODS_PROP_UPDATE_NUMBER, &update)))
      if (auto v = update.Get<VT_UI4>()) r.key2 = *v;
    ds->GetKey(&r.key);
    out.push_back(r);
  }
}

}  // namespace

HRESULT CM93v3_QueriesShuffle(uint32_t* count, zeza::IGeoDatabaseQuery* const* queries,
                              std::vector<com::ComPtr<zeza::IGeoDatabaseQuery>>* out,
                              uint32_t referenceScale, bool byScale) {
  if (!count) return E_POINTER;
  if (*count == 0) return S_FALSE;
  if (!queries || !out) return E_POINTER;
  out->clear();
  std::vector<ShuffleRecord> records;
  // Per query, its datasets outside the chart order: kept, drawn after the
  // charts by a query of their own.
  std::vector<std::vector<ObjectKey>> others(*count);
  if (*count > 1) {
    for (uint32_t i = 0; i < *count; ++i) {
      if (!queries[i]) return E_POINTER;
      HRESULT hr = Collect(queries[i], i, records, others[i]);
      if (FAILED(hr)) return hr;
    }
    bool anyOthers = false;
    for (const auto& keys : others) anyOthers = anyOthers || !keys.empty();
    if (records.empty() && !anyOthers) return E_FAIL;
    std::stable_sort(records.begin(), records.end(), [&](const ShuffleRecord& a, const ShuffleRecord& b) {
      return ShuffleRecordLess(a, b, referenceScale, byScale);
    });
  }
  const bool inOrder = std::is_sorted(records.begin(), records.end(),
                                      [](const ShuffleRecord& a, const ShuffleRecord& b) {
                                        return a.queryIndex < b.queryIndex;
                                      });
  if (inOrder) {
    for (uint32_t i = 0; i < *count; ++i) out->emplace_back(queries[i]);
    return S_FALSE;
  }
  std::vector<com::ComPtr<zeza::IGeoDatabaseQuery>> made;
  auto restricted = [&](uint32_t queryIndex, const std::vector<ObjectKey>& keys) -> HRESULT {
    com::ComPtr<zeza::IGeoDatabaseQuery> clone;
    HRESULT hr = queries[queryIndex]->Clone(clone.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    std::vector<com::Variant> names;
    for (const ObjectKey& key : keys) names.push_back(com::Variant::Text(com::Guid::FromKey(key).ToString()));
    if (FAILED(hr = clone->RestrictDataSets(names))) return hr;
    made.push_back(std::move(clone));
    return S_OK;
  };
  for (size_t start = 0; start < records.size();) {
    size_t end = start;
    std::vector<ObjectKey> keys;
    for (; end < records.size() && records[end].queryIndex == records[start].queryIndex; ++end)
      keys.push_back(records[end].key);
    if (HRESULT hr = restricted(records[start].queryIndex, keys); FAILED(hr)) return hr;
    start = end;
  }
  for (uint32_t i = 0; i < *count; ++i) {
    if (others[i].empty()) continue;
    if (HRESULT hr = restricted(i, others[i]); FAILED(hr)) return hr;
  }
  *out = std::move(made);
  *count = static_cast<uint32_t>(out->size());
  return S_OK;
}

}  // namespace kovren
