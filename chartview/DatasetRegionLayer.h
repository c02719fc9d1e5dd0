// The dataset-region layer of a chart view: the datasets drawn in a frame
// with their on-screen coverage regions (from the kernel's dataset regions
// calculator), kept until the next frame's hand-over and outlined on
// request. MapView::UpdateDatasetRegions fills it.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispParams.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoProperties.h"

namespace kovren {

// Asked about a whole dataset before its region is handed over (the
// dataset question of a view's query filters).
class IDataSetQueryFilter : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{6C1B0E51-3F0A-4E7B-9D4A-2B8E5F7C1A10}");

  // *verdict: GEOFILTER_INCLUDE, or not 0 to leave the dataset out.
  virtual HRESULT QueryDataSetVisibility(zeza::IGeoDatabase* database, const ObjectKey& dataSet,
                                         int32_t* verdict) = 0;

 protected:
  ~IDataSetQueryFilter() = default;
};

// The region layer's method the view calls per dataset.
class IDatasetRegionLayer : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{6C1B0E52-3F0A-4E7B-9D4A-2B8E5F7C1A10}");

  // The dataset `dataSet` of `database` was drawn in the frame of `canvas`;
  // `params` carry the view's event parameters with 120 (a frame dataset),
  // 121 (flagged: a frame dataset with its flag set, or an extra dataset)
  // and 122 (a region hand-over) set to 1.
  virtual HRESULT AddDataSetRegion(zeza::IGeoDatabase* database, const ObjectKey& dataSet,
                                   const zeza::GeoCanvas* canvas,
                                   const com::DISPPARAMS* params) = 0;

 protected:
  ~IDatasetRegionLayer() = default;
};

// Property 5 (VT_I4): 1 starts a hand-over (the regions of the last one
// are dropped as the first dataset of the new one arrives), 0 ends it.
inline constexpr int32_t REGION_LAYER_PROP_HANDOVER = 5;

// The layer the views use. Any thread may call it, several at once.
class DatasetRegionLayer final : public com::ComObject<IDatasetRegionLayer, zeza::IGeoProperties> {
 public:
  struct Entry {
    com::ComPtr<zeza::IGeoDatabase> database;
    ObjectKey dataSet;
    bool frameDataSet = false;  // parameter 120
    bool flagged = false;       // parameter 121
    HRGN region = nullptr;      // device pixels; null when the coverage was unreadable
  };

  DatasetRegionLayer() = default;
  ~DatasetRegionLayer() override;

  HRESULT AddDataSetRegion(zeza::IGeoDatabase* database, const ObjectKey& dataSet,
                           const zeza::GeoCanvas* canvas, const com::DISPPARAMS* params) override;
  HRESULT SetProperty(int32_t id, const com::Variant& value) override;
  HRESULT GetProperty(int32_t id, com::Variant* value) override;

  // A copy of the entries of the last hand-over (regions copied: the
  // caller deletes them with FreeEntries).
  std::vector<Entry> Entries() const;
  static void FreeEntries(std::vector<Entry>& entries);
  // Outlines every region, 1 pixel, flagged datasets in `flagged`, the
  // others in `plain`. Regions are device pixels: `dc` is a device context
  // without a mapping (a window's or a bitmap's as made).
  void Draw(HDC dc, COLORREF plain, COLORREF flagged) const;

 private:
  void DropLocked();

  mutable std::mutex lock_;
  bool handover_ = false;
  bool startNew_ = false;
  std::vector<Entry> entries_;
};

}  // namespace kovren
