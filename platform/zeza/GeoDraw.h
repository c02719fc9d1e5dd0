// The drawing object of the presentation (IGeoDraw): collects a frame
// dataset by dataset, plays it into a device context, keeps its display
// list and queues single objects drawn in queue mode.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoProperties.h"

namespace kovren::zeza {

class GeoPresentation;

namespace detail {
struct ChartFeature;
struct Instr;
}  // namespace detail

// IGeoDraw with IDisplayList (the frame being drawn) and IGeoProperties
// (properties 1 to 4, IGeoDraw.h). One thread at a time.
class GeoDraw final : public com::ComObject<IGeoDraw, IDisplayList, IGeoProperties> {
 public:
  // Colours come from the presentation's S-52 symbology (null: the
  // built-in colours).
  explicit GeoDraw(com::ComPtr<GeoPresentation> presentation);
  ~GeoDraw() override;

  // The GeoDraw behind an IGeoDraw; null for another implementation.
  static GeoDraw* From(IGeoDraw* draw);

  HRESULT Play(const GeoCanvas* canvas, const com::DISPPARAMS* params) override;
  HRESULT Finish() override;
  HRESULT Advise(com::IUnknown* sink, uint32_t* cookie) override;
  HRESULT Unadvise(uint32_t cookie) override;
  HRESULT DrawDisplayList(const GeoCanvas* canvas, const com::DISPPARAMS* params) override;
  HRESULT Reset() override;
  HRESULT GetDisplayList(IDisplayList** list) override;

  HRESULT IsDrawn(IGeoObject* object, int32_t* drawn) override;
  HRESULT GetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                           com::SafeArray* regionData) override;
  HRESULT SetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                           const com::SafeArray* regionData) override;

  HRESULT SetProperty(int32_t id, const com::Variant& value) override;
  HRESULT GetProperty(int32_t id, com::Variant* value) override;

  // IGeoDataSet::QueryDrawExt of the kernel's datasets: adds what the
  // queries select of `dataSet` to the frame (starting one when none is
  // being collected).
  HRESULT CollectDataSet(const DatabaseContext& context, const StoredDataSet& dataSet,
                         IGeoDatabaseQuery* const* queries, uint32_t count,
                         const GeoCanvas& canvas, const com::DISPPARAMS* params);
  // Single-object drawing in queue mode.
  void Queue(std::shared_ptr<const detail::ChartFeature> feature,
             std::vector<detail::Instr> instructions, uint32_t database, const ObjectKey& dataSet);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace kovren::zeza
