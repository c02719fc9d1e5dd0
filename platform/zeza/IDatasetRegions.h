// Dataset regions: where on the device each dataset's coverage lies in a
// frame, for clipping the redraw of chart objects to their datasets.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IEnumerators.h"

namespace kovren::zeza {

class IGeoDatabase;
class IGeoDataSet;
class IGeoDataSetIterator;
struct GeoCanvas;

inline constexpr com::CLSID CLSID_DatasetRegionsCalculator =
    com::Guid::Literal("{BD13D32C-6EED-4F9D-AAED-E60B1C432F74}");

// One dataset's region. The region handle belongs to the object (valid as
// long as the object lives; callers copy it to keep it).
class IDatasetRegion : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{F86B87B9-54F3-40E1-ABF8-493FBA986B17}");

  // The device region of the dataset's coverage (borrowed).
  virtual HRESULT GetRegion(HRGN* region) = 0;
  // The dataset key (IGeoDatabase.h: bytes 8 to 15 the dataset name).
  virtual HRESULT GetDataSetKey(ObjectKey* key) = 0;
  // The dataset's database, one reference (null when the iterator had none).
  virtual HRESULT GetDatabase(IGeoDatabase** database) = 0;

 protected:
  ~IDatasetRegion() = default;
};

// The regions, in batches (IEnumerators.h).
class IEnumDatasetRegions : public IEnumBatches<IDatasetRegion> {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{F86B87BA-54F3-40E1-ABF8-493FBA986B17}");

 protected:
  ~IEnumDatasetRegions() = default;
};

// The calculator. The class factory hands out one process-wide calculator,
// made on the first request under a lock, so callers on several threads
// that each create "the" calculator share it; any thread may call it,
// several at once.
class IDatasetRegionsCalculator : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{F86B87B8-54F3-40E1-ABF8-493FBA986B17}");

  // The regions of the datasets the iterator walks from where it stands
  // (in its order), each dataset's coverage (property 13) projected with
  // the canvas's projection (IGeoProjection::GeoToMap), turned by its
  // viewport (IMapViewport::MapToWinPoints; none: not turned) and mapped
  // to device pixels by its device context (LPtoDP), filled even-odd.
  // Datasets whose coverage cannot be read are left out (named in the
  // debug output). E_POINTER for a null iterator, canvas, device context,
  // projection or out; E_FAIL when the projection fails.
  virtual HRESULT GetRegions(IGeoDataSetIterator* dataSets, const GeoCanvas* canvas,
                             IEnumDatasetRegions** regions) = 0;
  // The region of one dataset, the same way. E_INVALIDARG when its
  // coverage cannot be read; the other failures as GetRegions.
  virtual HRESULT GetDataSetRegion(IGeoDataSet* dataSet, const GeoCanvas* canvas,
                                   IDatasetRegion** region) = 0;

 protected:
  ~IDatasetRegionsCalculator() = default;
};

}  // namespace kovren::zeza
