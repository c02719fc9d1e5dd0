/*
 * Defines three process-wide atomic flags, all false at program start.
 */
#include "charts/LoaderFlags.h"

namespace kovren {

std::atomic<bool> LoaderBusy{false};
std::atomic<bool> StopRequested{false};
std::atomic<bool> NavtorLoadingMode{false};

}  // namespace kovren
