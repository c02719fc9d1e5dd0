// Iteration over the objects of one dataset.
#pragma once

#include <cstdint>

#include "platform/zeza/IEnumerators.h"

namespace kovren::zeza {

class IGeoDataSet;
class IGeoObject;

// Walks the objects of a dataset in the order they were imported. The
// objects are read from the database in small batches as the walk goes on;
// a dataset replaced or removed meanwhile ends the walk early (the objects
// already handed out stay valid). The walk: IKeyWalk (IEnumerators.h);
// NextKeys answers E_FAIL when the database cannot be read (the position
// stays). One thread at a time per iterator; clones are independent.
class IGeoObjectIterator : public IKeyWalk<IGeoObjectIterator, IGeoObject> {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{406D7143-4C51-486C-B7F8-FCDBE3957537}");

  // The dataset walked, one reference.
  virtual HRESULT GetDataSet(IGeoDataSet** dataSet) = 0;

 protected:
  ~IGeoObjectIterator() = default;
};

}  // namespace kovren::zeza
