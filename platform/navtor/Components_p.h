// The SDK's own components, registered by id before the first creation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/navtor/SdkBase.h"

namespace sdk::detail {
std::vector<std::pair<std::string, SDKComponentFactory>> BuiltInComponents();
}  // namespace sdk::detail
