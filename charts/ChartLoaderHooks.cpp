#include "charts/ChartLoaderHooks.h"

namespace kovren {

ChartLoaderMainWindow ChartLoaderHooks;

}  // namespace kovren
