#pragma once
// The marked chart position: a left click on the chart marks where it was
// made, the position dialog the typed position, the calculator's panning
// the position it moved the chart to. The cross of the position dialog and
// the calculator stands on it.
#include "platform/util/SharedTypes.h"

namespace kovren {

extern GeoPoint MarkedPosition;

}  // namespace kovren
