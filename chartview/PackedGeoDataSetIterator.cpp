#include "chartview/PackedGeoDataSetIterator.h"

#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDataSet.h"

namespace kovren {

HRESULT PackedGeoDataSetIterator::GetDatabase(zeza::IGeoDatabase** out) {
  if (!out) return E_POINTER;
  *out = database.get();
  if (*out) (*out)->AddRef();
  return S_OK;
}

HRESULT PackedGeoDataSetIterator::NextKeys(uint32_t count, ObjectKey* out, uint32_t* fetched) {
  if (fetched) *fetched = 0;
  if (count && !out) return E_POINTER;
  for (uint32_t i = 0; i < count; ++i) {
    if (position >= keys.size()) return S_FALSE;
    out[i] = keys[position++];
    if (fetched) ++*fetched;
  }
  return S_OK;
}

HRESULT PackedGeoDataSetIterator::Next(uint32_t count, zeza::IGeoDataSet** out, uint32_t* fetched) {
  if (fetched) *fetched = 0;
  if (!database || (count && !out)) return E_POINTER;
  uint32_t given = 0;
  while (given < count) {
    if (position >= keys.size()) return S_FALSE;
    zeza::IGeoDataSet* ds = nullptr;
    if (SUCCEEDED(database->OpenDataSet(keys[position], &ds)) && ds) {
      out[given++] = ds;
      if (fetched) ++*fetched;
    }
    ++position;  // a dataset that cannot be opened is passed over
  }
  return S_OK;
}

HRESULT PackedGeoDataSetIterator::Skip(uint32_t count) {
  if (static_cast<uint64_t>(position) + count > keys.size()) {
    position = static_cast<uint32_t>(keys.size());
    return S_FALSE;
  }
  position += count;
  return S_OK;
}

HRESULT PackedGeoDataSetIterator::Reset() {
  position = 0;
  return S_OK;
}

HRESULT PackedGeoDataSetIterator::Clone(zeza::IGeoDataSetIterator** out) {
  if (!out) return E_POINTER;
  auto copy = com::MakeCom<PackedGeoDataSetIterator>();
  copy->database = database;
  copy->keys = keys;
  copy->position = position;
  *out = copy.Detach();
  return S_OK;
}

com::ComPtr<zeza::IGeoDataSetIterator> MakePackedDataSetIterator(zeza::IGeoDataSetIterator* source) {
  if (!source) return nullptr;
  auto packed = com::MakeCom<PackedGeoDataSetIterator>();
  source->GetDatabase(packed->database.ReleaseAndGetAddressOf());
  for (;;) {
    ObjectKey key;
    if (source->NextKeys(1, &key, nullptr) != S_OK) break;
    packed->keys.push_back(key);
  }
  return packed;
}

}  // namespace kovren
