// Test helper: the chart kernel reports the given version while the scope
// lives (the weather components need one of at least 5.28).
#pragma once

#include "chartview/KernelAccess.h"

namespace kovren {

struct KernelVersion {
  explicit KernelVersion(int v) { SetChartKernelVersionOverride(v); }
  ~KernelVersion() { SetChartKernelVersionOverride(0); }
};

}  // namespace kovren
