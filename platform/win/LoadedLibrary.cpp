#include "platform/win/LoadedLibrary.h"

#include "platform/util/DynamicLibrary.h"

namespace kovren::win {

const util::DynamicLibrary* LoadedLibrary::Open(std::string_view name) {
  lib_ = util::DynamicLibrary::Load(name, &error_);
  return lib_.get();
}

}  // namespace kovren::win
