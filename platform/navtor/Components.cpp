#include "platform/navtor/Components_p.h"

namespace sdk::detail {

std::vector<std::pair<std::string, SDKComponentFactory>> BuiltInComponents() {
  return {};
}

}  // namespace sdk::detail
