#include "platform/win/LoadedLibrary.h"

#include "platform/util/DynamicLibrary.h"
#include "platform/win/EventLogLibrary.h"
#include "platform/win/NameBaseLibrary.h"
#include "platform/win/PanelDriverLibrary.h"

namespace kovren::win {

const util::DynamicLibrary* LoadedLibrary::Open(std::string_view name) {
  lib_ = util::DynamicLibrary::Load(name, &error_);
  return lib_.get();
}

// Each entry is the export named as its pointer with a leading "_"; one the
// library lacks stays null.
#define TAKE(type, member) table.member = lib.Get<type>("_" #member);

EventLogLibrary EventLogLibrary::Load(std::string_view name) {
  return LoadTable<EventLogLibrary>(
      name, [](const util::DynamicLibrary& lib, EventLogLibrary& table) { TAKE(PutMessage, tePutMessage) });
}

NameBaseLibrary NameBaseLibrary::Load(std::string_view name) {
  return LoadTable<NameBaseLibrary>(
      name, [](const util::DynamicLibrary& lib, NameBaseLibrary& table) { KOVREN_NAME_BASE_ENTRIES(TAKE) });
}

PanelDriverLibrary PanelDriverLibrary::Load(std::string_view name) {
  return LoadTable<PanelDriverLibrary>(
      name, [](const util::DynamicLibrary& lib, PanelDriverLibrary& table) { KOVREN_PANEL_DRIVER_ENTRIES(TAKE) });
}

#undef TAKE

}  // namespace kovren::win
