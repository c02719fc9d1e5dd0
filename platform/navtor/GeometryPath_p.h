// The drawing side's view of a geometry path (for the render targets).
#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <vector>

#include "platform/navtor/GeometryPath.h"

namespace sdk::geometry::detail {

// The areas and lines of a geometry path made by this layer; false for
// other objects. An infinite path gives `infinite` and nothing else.
bool PathContent(ISDKComponent* path, QPainterPath& areas, std::vector<QPolygonF>& lines,
                 bool& infinite);

}  // namespace sdk::geometry::detail
