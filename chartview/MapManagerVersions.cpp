// MapManager: the versions of the presentation libraries it has loaded.
#include "chartview/MapManager.h"
#include "platform/zeza/ChartKernelVersion.h"

namespace kovren {

std::string MapManager::GetPresLibVersion(const std::string& topic) const {
  if (topic != "S52") return {};
  for (const TMapSymbolization& s : symbs_)
    if (s.topic == topic) return zeza::kPresentationLibraryVersion;
  return {};
}

}  // namespace kovren
