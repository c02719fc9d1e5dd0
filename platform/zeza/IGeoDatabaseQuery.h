// A query for the objects of a chart database in an area.
#pragma once

#include <cstdint>
#include <span>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

struct GeoCover;

namespace kovren::zeza {

class IGeoDatabase;
class IGeoDataSet;
class IGeoDataSetIterator;
class IGeoDatabaseQueryFilter;
class IGeoObject;

// Query options (IGeoProperties of the query).
enum GeoQueryOption : int32_t {
  // VT_UI4, default 0x202; the presentation that runs the query reads it.
  GEOQUERY_OPTION_FLAGS = 0,
};

// Made by IGeoDatabase::CreateQuery. The caller sets it up (datasets, area
// and scales, filter), prepares it and takes the objects with Next:
//
// - datasets: all datasets of the database whose bounds meet the area,
//   narrowed by RestrictDataSets and, in the usage form of the area, by
//   the datasets' intended usage (record offset 572);
// - objects: the objects of those datasets whose bounds meet the area (read
//   through the database's spatial index: nothing outside the area is read
//   from disk), with an S-57 SCAMIN not below the query scale and a SCAMAX
//   not above it (when they have them and the query scale is not 0), then
//   the filter's verdict, and, when a viewing-group filter was applied
//   (IViewingGroupFilter::ApplyToQuery), a class drawn in a viewing group
//   that is on. Objects without geometry are never in an area.
//   Objects come dataset by dataset (in dataset name order), each object
//   once.
//
// Changing the set-up after Prepare takes effect at the next Prepare. One
// thread at a time per query; clones are independent.
class IGeoDatabaseQuery : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{DF033C26-06F1-4A52-AA34-1DB854CEA30D}");

  virtual HRESULT GetDatabase(IGeoDatabase** database) = 0;
  // Restricts the query to the datasets named in `dataSets`: each value a
  // VT_BSTR holding a dataset name ("US4MD81M") or a dataset key as GUID
  // text (matched by key bytes 8 to 15). An empty list lifts the
  // restriction. DISP_E_TYPEMISMATCH (and no change) when a value is not a
  // string.
  virtual HRESULT RestrictDataSets(std::span<const com::Variant> dataSets) = 0;
  // The filter asked about every object (one reference kept until replaced,
  // SetFilter(nullptr) or End).
  virtual HRESULT SetFilter(IGeoDatabaseQueryFilter* filter) = 0;
  // The area (copied; null = the whole world) and the scales: queryScale is
  // the scale denominator the SCAMIN and SCAMAX tests use (0: no test);
  // displayScale and overrideScale (0xFFFFFFFF = none) are kept for the
  // presentation.
  virtual HRESULT SetArea(const GeoCover* cover, uint32_t queryScale, uint32_t displayScale,
                          uint32_t overrideScale) = 0;
  // The area with a range of intended usages instead of scales: only
  // datasets whose intended usage lies in [lowestUsage, highestUsage] are
  // queried; `usage` is the one wanted most. No SCAMIN or SCAMAX test.
  virtual HRESULT SetAreaByUsage(const GeoCover* cover, uint32_t usage, uint32_t lowestUsage,
                                 uint32_t highestUsage) = 0;
  // Chooses the datasets and goes to the first object. E_FAIL when the
  // database cannot be read.
  virtual HRESULT Prepare() = 0;
  // Back to the first object of the prepared datasets.
  virtual HRESULT Reset() = 0;
  // Up to `count` objects (one reference each): S_OK when all `count` were
  // delivered, S_FALSE when the query ended first (last object, or a filter
  // said stop); *fetched (may be null) receives the number delivered.
  // Prepares the query first when it is not prepared.
  virtual HRESULT Next(uint32_t count, IGeoObject** objects, uint32_t* fetched) = 0;
  // The query's dataset when it covers exactly one (S_OK); S_FALSE and null
  // when it covers none or several. Prepares the query when needed.
  virtual HRESULT GetDataSet(IGeoDataSet** dataSet) = 0;
  // An iterator over the datasets the prepared query covers.
  virtual HRESULT GetDataSetIterator(IGeoDataSetIterator** iterator) = 0;
  // A new query with the same set-up, not prepared.
  virtual HRESULT Clone(IGeoDatabaseQuery** out) = 0;
  // Ends the query: the filter is released and Next answers S_FALSE until
  // the next Prepare.
  virtual HRESULT End() = 0;
  // The class of the symbology that draws the query's objects
  // (CLSID_S52Symbology for the S-57 databases of this kernel): the views
  // group queries by it.
  virtual HRESULT GetOwner(com::Guid* classId) = 0;

 protected:
  ~IGeoDatabaseQuery() = default;
};

}  // namespace kovren::zeza
