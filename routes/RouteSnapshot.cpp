#include "routes/RouteSnapshot.h"

#include <cstring>
#include <exception>
#include <filesystem>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "routes/LineFiles.h"
#include "routes/RouteTypes.h"

namespace kovren {

bool SnapshotMade = false;

bool SaveRouteSnapshot(int slot, const std::string& operation) {
  if (slot != 3) {
    util::OutputDebugString(util::Format("SaveRouteSnapshot: slot %d refused (3)", slot));
    return false;
  }
  const R_typ* route = ActiveRoute;
  if (!route || route->number == 0 || route->count <= 1) return false;
  try {
    const std::string idPath = util::ProgramPath("\\Data\\RouteSnapshot.id");
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(idPath).parent_path(), ec);
    std::string name(route->name, strnlen(route->name, sizeof route->name));
    if (name.find("id: ") != std::string::npos) name.clear();
    util::TIniFile ini(idPath);
    ini.WriteInteger("RouteSnapshot", "route_num", route->number);
    ini.WriteString("RouteSnapshot", "route_name", name);
    ini.WriteString("RouteSnapshot", "route_operation", operation);
    ini.WriteBool("RouteSnapshot", "route_restored", false);
    RoutePathBuffer = util::ProgramPath("\\Data\\RouteSnapshot.lst");
    if (!WriteRouteLst(3)) return false;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("SaveRouteSnapshot: ") + e.what());
    return false;
  }
  SnapshotMade = true;
  return true;
}

}  // namespace kovren
