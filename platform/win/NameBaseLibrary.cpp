#include "platform/win/NameBaseLibrary.h"

#include "platform/util/DynamicLibrary.h"

namespace kovren::win {

NameBaseLibrary NameBaseLibrary::Load(std::string_view name) {
  NameBaseLibrary n;
  const util::DynamicLibrary* lib = n.Open(name);
  if (!lib) return n;
  KOVREN_TAKE_ENTRY(lib, n, TPutWPos);
  KOVREN_TAKE_ENTRY(lib, n, TPutLimit);
  KOVREN_TAKE_ENTRY(lib, n, TGetActive);
  KOVREN_TAKE_ENTRY(lib, n, TGetMark);
  KOVREN_TAKE_ENTRY(lib, n, TPut_Cursor);
  KOVREN_TAKE_ENTRY(lib, n, TPutActive);
  return n;
}

}  // namespace kovren::win
