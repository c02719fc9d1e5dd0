#include "platform/win/NameBaseLibrary.h"

#include "platform/util/DynamicLibrary.h"

namespace kovren::win {

NameBaseLibrary NameBaseLibrary::Load(std::string_view name) {
  NameBaseLibrary n;
  std::unique_ptr<util::DynamicLibrary> lib = util::DynamicLibrary::Load(name, &n.error_);
  if (!lib) return n;
  n.TPutWPos = lib->Get<PutWPos>("_TPutWPos");
  n.TPutLimit = lib->Get<PutLimit>("_TPutLimit");
  n.TGetActive = lib->Get<GetActive>("_TGetActive");
  n.TGetMark = lib->Get<GetMark>("_TGetMark");
  n.TPut_Cursor = lib->Get<PutCursor>("_TPut_Cursor");
  n.TPutActive = lib->Get<PutActive>("_TPutActive");
  n.lib_ = std::move(lib);
  return n;
}

}  // namespace kovren::win
