// A dataset (chart cell) of a chart database.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/DispParams.h"
#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

class IGeoDatabase;
class IGeoDatabaseQuery;
class IGeoObjectIterator;
struct GeoCanvas;

// Dataset property numbers (GetProperty, IGeoDatabase2::GetDataSetProperty).
enum GeoDataSetProperty : int32_t {
  GEODS_PROP_UPDATE_NUMBER = 2,    // VT_UI4: number of the last update applied
  GEODS_PROP_TYPE = 4,             // VT_I4: dataset type (0 = chart), as record offset 56
  GEODS_PROP_COVERAGE = 13,        // VT_ARRAY | VT_I4: coverage polygons, below
  GEODS_PROP_STATUS = 257,         // VT_I4: bit 0 withdrawn, bit 1 newer edition available
  GEODS_PROP_COVERAGE_TYPE = 258,  // VT_I4: dataset type again; 0 and 189 have a coverage
  GEODS_PROP_UPDATE_DATE = 260,    // VT_DATE: update application date (UTC)
  GEODS_PROP_UP_TO_DATE = 261,     // VT_I4: -1 = up to date, else not
};
// Coverage polygons (property 13): int32 values: the polygon count, then per
// polygon its hole count, the outer ring's point count and points (x, y
// pairs), then per hole its point count and points. Rings are closed (last
// point = first). Taken from the cell's coverage objects (M_COVR with
// CATCOV = 1); the dataset's bounds when it has none.

// Elements of the header (GetHeader), a VT_ARRAY | VT_VARIANT of 13:
//   0 VT_BSTR  dataset key as GUID text     7 VT_I4   update number
//   1 VT_I4    dataset type                 8 VT_DATE issue date
//   2 VT_BSTR  dataset name                 9 VT_DATE update application date
//   3 VT_UI4   compilation scale           10 VT_I4   producing agency
//   4 VT_I4    scale band (0..7)           11 VT_BSTR data set file name
//   5 VT_I4    intended usage              12 VT_I2   status (property 257)
//   6 VT_I4    edition number

// A dataset is a snapshot of its row taken when it was opened; its object
// iterators read the objects from the database as they go. Any thread may
// call it, several at once. It holds a reference on its database.
class IGeoDataSet : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{B68D81B1-6C12-4BD6-B537-3FC37C608458}");

  // The database, one reference (the IGeoDatabase pointer it was opened
  // through).
  virtual HRESULT GetDatabase(IGeoDatabase** database) = 0;
  // The dataset key: bytes 0 to 7 zero, bytes 8 to 15 the 8-character name.
  virtual HRESULT GetKey(ObjectKey* key) = 0;
  virtual HRESULT GetName(std::u16string* name) = 0;
  // Compilation scale denominator (record offset 16).
  virtual HRESULT GetCompilationScale(uint32_t* scale) = 0;
  // The dataset information record (DatasetInfo.h) as VT_ARRAY | VT_UI1.
  virtual HRESULT GetDescription(com::Variant* record) = 0;
  // The header described above.
  virtual HRESULT GetHeader(com::Variant* header) = 0;
  // A new iterator over all objects of the dataset, at the first.
  virtual HRESULT GetObjectIterator(IGeoObjectIterator** iterator) = 0;
  // A new iterator over the dataset's coverage objects: classes 302 (M_COVR)
  // and 53355 (seamless coverage).
  virtual HRESULT GetCoverageObjects(IGeoObjectIterator** iterator) = 0;
  // A GeoDataSetProperty; E_INVALIDARG for another number.
  virtual HRESULT GetProperty(int32_t id, com::Variant* value) = 0;
  // Adds to the frame canvas->draw is collecting (IGeoDraw.h) what the
  // queries (`count` of them, of this dataset's database) select of this
  // dataset, presented with the display parameters `params`
  // (DisplayParameters.h); the objects' keys, the dataset and its depth
  // areas go into canvas->info. The dataset shows only where no dataset
  // collected before it in the frame has coverage. The objects are read
  // from the store only when the drawing object does not hold them from an
  // earlier frame. E_POINTER for a null canvas, draw interface or device
  // context; E_INVALIDARG for a draw interface of another kernel or a
  // canvas without a usable projection; E_FAIL when the store cannot be
  // read. Queries of other implementations are passed over.
  virtual HRESULT QueryDrawExt(IGeoDatabaseQuery* const* queries, uint32_t count,
                               const GeoCanvas* canvas, const com::DISPPARAMS* params) = 0;

 protected:
  ~IGeoDataSet() = default;
};

}  // namespace kovren::zeza
