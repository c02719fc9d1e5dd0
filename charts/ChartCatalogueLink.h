// The chart catalogue layer for the views: the program calls this at start
// so that every view makes its layer (its object of kind 15) on demand.
#pragma once

namespace kovren {

void InstallChartCatalogueLayer();

}  // namespace kovren
