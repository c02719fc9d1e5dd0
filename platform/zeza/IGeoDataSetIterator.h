// Iteration over the datasets of a chart database or of a query.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/util/SharedTypes.h"

struct GeoCover;

namespace kovren::zeza {

class IGeoDatabase;
class IGeoDataSet;

// The iterator walks a list of dataset keys taken from the database when the
// walk starts (the first NextKeys, Next or Skip after creation, Select or
// Reset), ordered by dataset name. Datasets added or removed later show at
// the next Reset. The iterator of a database also answers IGeoProperties:
// property 4 (VT_I4) restricts the walk to datasets of that type (record
// offset 56); VT_EMPTY lifts the restriction.
// One thread at a time per iterator; clones are independent.
class IGeoDataSetIterator : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F1309-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // The database, one reference (null when the iterator has none).
  // E_POINTER for a null out.
  virtual HRESULT GetDatabase(IGeoDatabase** database) = 0;
  // Restricts the walk to the datasets whose bounds meet `cover` (null: no
  // area restriction) and whose compilation scale lies in
  // [minScale, maxScale], and goes back to the start.
  virtual HRESULT Select(const GeoCover* cover, uint32_t minScale, uint32_t maxScale) = 0;
  // Up to `count` dataset keys into keys[0..count-1]: S_OK when all `count`
  // were given, S_FALSE when the end came first; *fetched (may be null)
  // receives the number given.
  virtual HRESULT NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) = 0;
  // The same with the datasets opened (one reference each); a dataset that
  // can no longer be opened is passed over.
  virtual HRESULT Next(uint32_t count, IGeoDataSet** dataSets, uint32_t* fetched) = 0;
  // Moves on by `count`: S_FALSE when that passes the end (the position is
  // then at the end).
  virtual HRESULT Skip(uint32_t count) = 0;
  // Back to the first key; the list is taken from the database again.
  virtual HRESULT Reset() = 0;
  // An independent iterator with the same database, restriction, position
  // and key list.
  virtual HRESULT Clone(IGeoDataSetIterator** out) = 0;

 protected:
  ~IGeoDataSetIterator() = default;
};

}  // namespace kovren::zeza
