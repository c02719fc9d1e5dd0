#include "platform/win/EventLogLibrary.h"

#include "platform/util/DynamicLibrary.h"

namespace kovren::win {

EventLogLibrary EventLogLibrary::Load(std::string_view name) {
  EventLogLibrary e;
  const util::DynamicLibrary* lib = e.Open(name);
  if (!lib) return e;
  KOVREN_TAKE_ENTRY(lib, e, tePutMessage);
  return e;
}

}  // namespace kovren::win
