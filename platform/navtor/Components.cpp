/*
 * Builds a new list on each call, pairing four component ids from the geodatabase, SENC, scene and
 * SDL namespaces with the functions that create them; another built-in component needs its own
 * pair here.
 */
#include "platform/navtor/Components_p.h"

#include "platform/navtor/Graphics.h"
#include "platform/navtor/SencBuilder.h"
#include "platform/navtor/Sdl.h"
#include "platform/navtor/SencWorkspace.h"

namespace sdk::detail {

std::vector<std::pair<std::string, SDKComponentFactory>> BuiltInComponents() {
  return {
      {gdb::kSencWorkspaceFactoryCID, gdb::CreateSencWorkspaceFactory},
      {gdb::senc::kSencBuilderCID, gdb::senc::CreateSencBuilder},
      {vis::scene::kGraphicContextFactoryCID, vis::scene::CreateGraphicContextFactory},
      {vis::sdl::kSDLCatalogFactoryID, vis::sdl::CreateSymbolSetCatalogFactory},
  };
}

}  // namespace sdk::detail
