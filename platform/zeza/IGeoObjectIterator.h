// Iteration over the objects of one dataset.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

class IGeoDataSet;
class IGeoObject;

// Walks the objects of a dataset in the order they were imported. The
// objects are read from the database in small batches as the walk goes on;
// a dataset replaced or removed meanwhile ends the walk early (the objects
// already handed out stay valid). One thread at a time per iterator; clones
// are independent.
class IGeoObjectIterator : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{406D7143-4C51-486C-B7F8-FCDBE3957537}");

  // The dataset walked, one reference.
  virtual HRESULT GetDataSet(IGeoDataSet** dataSet) = 0;
  // Up to `count` keys of the next objects into keys[0..count-1]: S_OK when
  // all `count` were given, S_FALSE when the end came first; *fetched (may
  // be null) receives the number given. E_FAIL when the database cannot be
  // read (the position stays).
  virtual HRESULT NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) = 0;
  // The same with the objects (one reference each).
  virtual HRESULT Next(uint32_t count, IGeoObject** objects, uint32_t* fetched) = 0;
  // Moves on by `count` objects: S_FALSE when that passes the end.
  virtual HRESULT Skip(uint32_t count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IGeoObjectIterator** out) = 0;

 protected:
  ~IGeoObjectIterator() = default;
};

}  // namespace kovren::zeza
