// The per-object question a query asks its caller.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace kovren::zeza {

class IGeoObject;

enum GeoFilterVerdict : int32_t {
  GEOFILTER_INCLUDE = 0,
  GEOFILTER_EXCLUDE = 1,
  GEOFILTER_STOP = 2,  // exclude this object and end the query
};

// Implemented by the caller of a query (a chart view) and handed to the
// query with IGeoDatabaseQuery::SetFilter. The query calls it on the thread
// that asks the query for objects, once per object that passed the query's
// own area and scale tests.
class IGeoDatabaseQueryFilter : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F1311-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // Sets *verdict to a GeoFilterVerdict for `object`. A failure result, or a
  // verdict left unset or outside the three values, includes the object.
  virtual HRESULT QueryObjectVisibility(IGeoObject* object, int32_t* verdict) = 0;

 protected:
  ~IGeoDatabaseQueryFilter() = default;
};

}  // namespace kovren::zeza
