// Iteration over the datasets of a chart database or of a query.
#pragma once

#include <cstdint>

#include "platform/zeza/IEnumerators.h"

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
// The walk itself: IKeyWalk (IEnumerators.h); Next passes over a dataset
// that can no longer be opened, Reset takes the list from the database
// again, Clone keeps the database, the restriction, the position and the
// key list. One thread at a time per iterator; clones are independent.
class IGeoDataSetIterator : public IKeyWalk<IGeoDataSetIterator, IGeoDataSet> {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F1309-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // The database, one reference (null when the iterator has none).
  // E_POINTER for a null out.
  virtual HRESULT GetDatabase(IGeoDatabase** database) = 0;
  // Restricts the walk to the datasets whose bounds meet `cover` (null: no
  // area restriction) and whose compilation scale lies in
  // [minScale, maxScale], and goes back to the start.
  virtual HRESULT Select(const GeoCover* cover, uint32_t minScale, uint32_t maxScale) = 0;

 protected:
  ~IGeoDataSetIterator() = default;
};

}  // namespace kovren::zeza
