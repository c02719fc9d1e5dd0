#include "platform/win/EventLogLibrary.h"

#include "platform/util/DynamicLibrary.h"

namespace kovren::win {

EventLogLibrary EventLogLibrary::Load(std::string_view name) {
  EventLogLibrary e;
  std::unique_ptr<util::DynamicLibrary> lib = util::DynamicLibrary::Load(name, &e.error_);
  if (!lib) return e;
  e.tePutMessage = lib->Get<PutMessage>("_tePutMessage");
  e.lib_ = std::move(lib);
  return e;
}

}  // namespace kovren::win
