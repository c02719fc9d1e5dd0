#include "charts/ManualUpdateAccess.h"

#include "chartview/MapManager.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren::charts {

HRESULT GetManualUpdateInterface(zeza::IManualUpdate** out, const std::string& databaseName) {
  MapManager* manager = MapManagerInstance;
  if (!manager || manager->detachMode() != 0) return E_POINTER;
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  zeza::IGeoDatabase* database = nullptr;  // borrowed from the map manager
  if (FAILED(manager->GetDatabaseInterface(databaseName, &database, nullptr)) || !database) return E_NOINTERFACE;
  return database->QueryInterface(zeza::IManualUpdate::iid, reinterpret_cast<void**>(out));
}

}  // namespace kovren::charts
