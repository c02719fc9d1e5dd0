// The dataset regions calculator (IDatasetRegions.h).
#pragma once

#include <atomic>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IDatasetRegions.h"

namespace kovren::zeza {

class DatasetRegionsCalculator final : public com::ComObject<IDatasetRegionsCalculator> {
 public:
  // The process-wide calculator, made on the first call under a lock.
  static com::ComPtr<DatasetRegionsCalculator> Shared();
  // How many calculators the process has made (1 once Shared ran).
  static int Made();

  HRESULT GetRegions(IGeoDataSetIterator* dataSets, const GeoCanvas* canvas,
                     IEnumDatasetRegions** regions) override;

  DatasetRegionsCalculator();

 private:
  static std::atomic<int> made_;
};

}  // namespace kovren::zeza
