/*
 * Holds one shared hook table, built empty on first use.
 */
#include "chartview/ChartCatalogueLayer.h"

namespace kovren {

ChartCatalogueLayerHooks& CatalogueLayerHooks() {
  static ChartCatalogueLayerHooks hooks;
  return hooks;
}

}  // namespace kovren
