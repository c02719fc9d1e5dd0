// A dataset iterator over keys copied out of another iterator: the safety
// search's enumerator of the datasets it touched is only valid until its
// next search, so the route check packs the keys once and walks them later
// through the kernel's own iterator interface.
#pragma once

#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IGeoDataSetIterator.h"

namespace kovren {

// One thread at a time; the reference count is atomic.
class PackedGeoDataSetIterator final : public com::ComObject<zeza::IGeoDataSetIterator> {
 public:
  HRESULT GetDatabase(zeza::IGeoDatabase** database) override;
  HRESULT Select(const GeoCover*, uint32_t, uint32_t) override { return E_NOTIMPL; }
  HRESULT NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) override;
  // E_POINTER when the iterator has no database to open the datasets in.
  HRESULT Next(uint32_t count, zeza::IGeoDataSet** dataSets, uint32_t* fetched) override;
  HRESULT Skip(uint32_t count) override;
  HRESULT Reset() override;
  HRESULT Clone(zeza::IGeoDataSetIterator** out) override;

  com::ComPtr<zeza::IGeoDatabase> database;
  std::vector<ObjectKey> keys;
  uint32_t position = 0;
};

// Packs the keys of `source` (which is left at its end); null for a null
// source.
com::ComPtr<zeza::IGeoDataSetIterator> MakePackedDataSetIterator(zeza::IGeoDataSetIterator* source);

}  // namespace kovren
