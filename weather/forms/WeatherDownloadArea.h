// The download area's geometry: the size of a rectangle in square degrees
// and the reduction of a rectangle that is too large for a model, placed
// about the chart's centre and kept inside the model's coverage.
//
// Rectangles are in normalised units (west, south, east, north); a west
// above east crosses 180 degrees. Pure functions; any thread.
#pragma once

#include "platform/util/SharedTypes.h"

namespace kovren {

// (north - south) x (east - west) in degrees, 360 added to a negative
// width (across 180 degrees). The convergence of meridians is ignored.
double DownloadAreaSquareDegrees(const GeoRect& r);

// `area` reduced to just below `maxSquareDegrees` with its proportions
// kept (height h' = sqrt(h x M / w) - 0.0001, width w' = w x h' / h -
// 0.0001) when w x h >= M and both are non-zero; else `area` itself.
// Without a centre it shrinks about its own centre; with one it is placed
// about that centre and kept inside `coverage`.
GeoRect ReduceDownloadArea(const GeoRect& area, const GeoRect& coverage, double maxSquareDegrees,
                           const GeoPoint* centre);

}  // namespace kovren
