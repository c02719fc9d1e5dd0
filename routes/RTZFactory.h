// The factory of the RTZ binding: one creating operation per class, in the
// binding's order (class identifier 7801 + index).
#pragma once

#include <memory>

#include "routes/RtzElements.h"

namespace RTZ {

#define RTZ_XML_CLASSES(X)          \
  X(0, route, Route)                \
  X(1, RouteInfoType, RouteInfoType) \
  X(2, ExtensionsType, ExtensionsType) \
  X(3, WaypointsType, WaypointsType) \
  X(4, DefaultWaypointType, DefaultWaypointType) \
  X(5, WaypointType, WaypointType)  \
  X(6, LegType, LegType)            \
  X(7, GM_PointType, GM_PointType)  \
  X(8, SchedulesType, SchedulesType) \
  X(9, ScheduleType, ScheduleType)  \
  X(10, ManualType, ManualType)     \
  X(11, CalculatedType, CalculatedType) \
  X(12, ScheduleElementType, ScheduleElementType) \
  X(13, RouteType, RouteType)

// Creates empty elements. Stateless; any thread.
class RTZFactory {
 public:
#define RTZ_XML_NEW(index, Class, Name) \
  std::unique_ptr<Class> New##Name() const { return std::make_unique<Class>(); }
  RTZ_XML_CLASSES(RTZ_XML_NEW)
#undef RTZ_XML_NEW

  static constexpr int kClassCount = 14;
  static std::unique_ptr<xmlBBase> NewByIndex(int index);
};

}  // namespace RTZ
