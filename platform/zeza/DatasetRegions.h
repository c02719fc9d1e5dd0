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
  HRESULT GetDataSetRegion(IGeoDataSet* dataSet, const GeoCanvas* canvas,
                           IDatasetRegion** region) override;

  DatasetRegionsCalculator();

 private:
  // The region of one dataset; E_INVALIDARG for an unreadable coverage,
  // E_FAIL when the projection fails (the cause in the debug output).
  static HRESULT RegionOf(IGeoDataSet* dataSet, IGeoDatabase* database, const GeoCanvas& canvas,
                          com::ComPtr<IDatasetRegion>* out);
  static std::atomic<int> made_;
};

}  // namespace kovren::zeza
