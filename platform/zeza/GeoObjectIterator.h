// Iteration over the objects of a dataset (IGeoObjectIterator).
#pragma once

#include <deque>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IGeoObjectIterator.h"

namespace kovren::zeza {

// Reads the dataset's objects in batches as the walk goes on. One thread at
// a time.
class GeoObjectIterator final : public com::ComObject<IGeoObjectIterator> {
 public:
  // `classes`: only objects of these classes; all when empty.
  GeoObjectIterator(DatabaseContext context, StoredDataSet dataSet,
                    std::vector<int32_t> classes = {});

  HRESULT GetDataSet(IGeoDataSet** dataSet) override;
  HRESULT NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) override;
  HRESULT Next(uint32_t count, IGeoObject** objects, uint32_t* fetched) override;
  HRESULT Skip(uint32_t count) override;
  HRESULT Reset() override;
  HRESULT Clone(IGeoObjectIterator** out) override;

 private:
  // Makes sure an object is buffered; false at the end, and on a read
  // error (then `failed_` is set).
  bool Fill();

  DatabaseContext context_;
  StoredDataSet dataSet_;
  std::vector<int32_t> classes_;
  int64_t lastId_ = 0;  // id of the last object read from the store
  std::deque<StoredObject> buffer_;
  bool atEnd_ = false;
  bool failed_ = false;
};

}  // namespace kovren::zeza
