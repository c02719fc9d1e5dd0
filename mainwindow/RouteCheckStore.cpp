#include <cstdint>
#include <vector>

#include "mainwindow/RouteCheckFrontEnd.h"
#include "platform/isam/IsamFile.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"

namespace kovren {

int StoreRouteCheckResults(const R_typ& route, bool forward, uint16_t safetyValue) {
  if (route.number <= 0 || route.count <= 0 || !UserDb.point.isOpen()) return -1;
  const uint32_t id = static_cast<uint32_t>(route.number);
  std::vector<PointRecord> changed;
  ReadObjectPoints(id, [&](const PointRecord& p) {
    if (p.number < 1 || p.number > route.count) return p.number < 1;
    const int index = forward ? p.number - 1 : route.count - p.number;
    const uint16_t flags = route.wp[index].dangerFlags;
    if (p.w[kPtSafety] == safetyValue && p.w[kPtFlags] == flags) return true;
    PointRecord updated = p;
    updated.w[kPtSafety] = safetyValue;
    updated.w[kPtFlags] = flags;
    changed.push_back(updated);
    return true;
  });
  for (const PointRecord& p : changed) {
    PointBuffer = p;
    if (SavePoint() == SavePointResult::Failed) {
      util::OutputDebugString(util::Format("<route check> results of route %u not stored at point %u", id, p.number));
      return -1;
    }
  }
  return static_cast<int>(changed.size());
}

}  // namespace kovren
