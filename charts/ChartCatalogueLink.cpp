#include "charts/ChartCatalogueLink.h"

#include "charts/catalogue/CXChartCatalogue.h"
#include "chartview/ChartCatalogueLayer.h"

namespace kovren {

void InstallChartCatalogueLayer() {
  CatalogueLayerHooks().create = []() -> IChartCatalogueLayer* { return new catalogue::CXChartCatalogue; };
}

}  // namespace kovren
